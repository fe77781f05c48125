/* Types, widget structures and process-wide state of the HMI screen model. */
#ifndef HMI_GLOBAL_H
#define HMI_GLOBAL_H

#include <stddef.h>
#include <stdint.h>

#include "zv_base.h"

/* Fixes the memory layout of the widget records and declares the globals through which script
   data, widget lists and drawing settings are shared. Each widget structure starts with the same
   block of fields, so code can take an untyped pointer, read it as CWidget, test nType and then
   cast to the full structure. The drawing functions read these records and also write some back,
   such as refresh flags, formatted text and clamped page numbers. Field order and widths therefore
   matter, and the asserted sizes guard them. */
typedef int16_t SHORT;
typedef int32_t BOOL;
typedef int32_t INT;
typedef int32_t LONG;
/* Red is the low byte: 0x82004B is blue 0x82, green 0x00, red 0x4B. */
typedef uint32_t COLOR; /* 0x00BBGGRR */
typedef uint16_t WCHAR;
typedef WCHAR* PWCHAR;
typedef char CHAR;
typedef uint8_t BYTE;
typedef BYTE* PBYTE;
typedef void* PVOID;
typedef LONG* PLONG;

/* Width is lRight - lLeft with no extra 1. Calls that take inclusive corners, such as SetBmpColor,
   need lRight - 1 and lBottom - 1. */
typedef struct RECT {
    INT lLeft, lTop, lRight, lBottom; /* right and bottom exclusive */
} RECT;
typedef struct POINT {
    INT x, y;
} POINT;

/* DrawWidget picks the cast from these values, so a wrong code makes it read a record as another
   structure. */
enum WIDGET_TYPE {
    WT_WIDGET = 0,
    WT_WINDOW = 1,
    WT_PICTURE = 2,
    WT_BUTTON = 3,
    WT_EDIT = 4,
    WT_LABEL = 5,
    WT_COMBOBOX = 6,
    WT_SCROLLBAR = 7,
    WT_PROGRESSBAR = 8,
};

/* Must come first in each widget structure, because shared helpers cast to CWidget. rcShow is the
   place on the screen, rcSrc the part of the bitmap to copy. bOwnerDraw chooses painted shapes
   over that bitmap. Size: 4 + 4 * 4 + 2 * 16 = 52 bytes. */
#define CWIDGET_FIELDS                                                                                             \
    SHORT nType;                                                                                                   \
    SHORT nID;                                                                                                     \
    BOOL bRefresh;                                                                                                 \
    BOOL bVisible;                                                                                                 \
    BOOL bEnable;                                                                                                  \
    BOOL bOwnerDraw;                                                                                               \
    RECT rcShow;                                                                                                   \
    RECT rcSrc;

typedef struct CWidget {
    CWIDGET_FIELDS
} CWidget;

typedef struct CWindow {
    CWIDGET_FIELDS
    COLOR crFore, crBack, crText;
    /* Bitmap numbers count from 1; 0 or less draws nothing. */
    SHORT nBackBmp, nTextID, nAlignType, nFontSize;
    WCHAR szText[32];
} CWindow;

typedef struct CPicture {
    CWIDGET_FIELDS
    BOOL bScreenShot, bCanSelect;
    SHORT nBackBmp, nNil;
    COLOR crFore, crBack;
} CPicture;

typedef struct CButton {
    CWIDGET_FIELDS
    BOOL bSelect, bSwitchOn, bHide, bTextHide;
    /* nForeBmp is the idle picture and falls back to nBackBmp when it is 0. */
    SHORT nMode, nIcon, nForeBmp, nBackBmp;
    COLOR crFore, crBack, crText;
    SHORT nOrder, nAlignType, nFontSize, nTextID;
    WCHAR szText[32];
    /* With nLinkParam at least 1 or nLinkVar above 0, drawing overwrites szText with lValue. */
    SHORT nLinkParam, nLinkVar;
    LONG lValue;
    SHORT nPushDown, nPushUp;
    CHAR cEventSwitch, cNil[3];
} CButton;

typedef struct CEdit {
    CWIDGET_FIELDS
    BOOL bHide, bSelect, bReadOnly, bFirstInput;
    SHORT nForeBmp, nBackBmp;
    COLOR crFore, crBack, crText;
    /* nTextType 2 shows asterisks in place of the text. */
    SHORT nAlignType, nFontSize, nTextType, nTextID, nDecimal, nNil;
    BOOL bTextVisible;
    LONG lMinValue, lMaxValue, lValue;
    WCHAR szText[32];
    SHORT nLinkParam, nLinkVar, nPushDown, nPushUp;
} CEdit;

typedef struct CLabel {
    CWIDGET_FIELDS
    COLOR crFore, crBack, crText;
    LONG lValue;
    SHORT nLblStyle, nAlignType, nFontSize, nDecimal, nBackBmp, nLinkParam, nLinkVar, nTextID;
    WCHAR szText[128];
    SHORT nAttachShow, nNil;
} CLabel;

typedef struct CComboBox {
    CWIDGET_FIELDS
    BOOL bSelect;
    SHORT nForeBmp, nBackBmp;
    COLOR crFore, crBack, crText;
    INT lValue;
    SHORT nFontSize;
    CHAR cItemMode, cNil;
    /* nItemText is drawn as 24 characters and needs no terminator of its own. */
    SHORT nItemCount, nCurSel, nItemText[24], nLinkParam, nLinkVar, nPushUp, nNil;
} CComboBox;

typedef struct CScrollBar {
    CWIDGET_FIELDS
    SHORT nForeBmp, nBackBmp;
    COLOR crFore, crBack, crText;
    /* nCurPage counts from 0 and is clamped below nPageCount when the thumb is drawn. */
    SHORT nSrbStyle, nScrollState, nPageCount, nCurPage, nPushDown, nPushUp;
} CScrollBar;

typedef struct CProgressBar {
    CWIDGET_FIELDS
    SHORT nForeBmp, nBackBmp;
    COLOR crFore, crBack, crText;
    SHORT nPgbStyle, nCurPercentage;
} CProgressBar;

/* The status stream's clone compare runs over these whole structures. */
static_assert(sizeof(CWidget) == 52 && sizeof(CWindow) == 136 && sizeof(CPicture) == 72 && sizeof(CButton) == 176 &&
                  sizeof(CEdit) == 184 && sizeof(CLabel) == 344 && sizeof(CComboBox) == 140 &&
                  sizeof(CScrollBar) == 80 && sizeof(CProgressBar) == 72,
              "widget structure sizes");

typedef struct CWidgetItem {
    /* Both pointers are untyped: cast pNext before following it, and read nType before using
       pWidget as a full widget. */
    PVOID pWidget;
    PVOID pNext;
} CWidgetItem, *PWidgetItem;

typedef struct SCRIPT_CMD {
    SHORT nCmd;
    SHORT nID;
    SHORT nData[6];
} SCRIPT_CMD;
static_assert(sizeof(SCRIPT_CMD) == 16, "script record");

typedef struct MESSAGE {
    SHORT nMsgType;
    SHORT nTextID;
} MESSAGE;

typedef struct FUNC_PARAM {
    PLONG pOut1;
    PLONG pOut2;
    INT pIn[10];
} FUNC_PARAM;

/* Size of a widget structure by type code; 0 above 8. */
size_t WidgetSize(int type);

#define PARAM_COUNT 2304

/* ---- process-wide state -------------------------------------------------- */
extern uint8_t* g_pScriptData;
extern size_t g_nScriptSize;
extern uint8_t* g_pSysScriptData;
extern size_t g_nSysScriptSize;
extern bool g_bScriptParsed;
extern SHORT g_nScriptVersion[6];
extern INT* g_pParam;
extern LONG* g_pVar;
extern SHORT g_nVarMax;
extern PWidgetItem g_pWidgetList, g_pPageWidgetList, g_pKeyWidgetList, g_pMsgWidgetList;
extern SHORT g_nScriptKeyID, g_nScriptMsgID;
extern WCHAR* g_pText;
extern LONG g_lTextSize; /* characters of g_pText */
extern LONG* g_pTextAddr;
extern LONG g_lTextSlots;
extern LONG g_lTextCharIndex;
extern MESSAGE* g_pMessage;
extern SHORT g_nMsgMax;
extern SCRIPT_CMD** g_pPage;
extern SHORT g_nPageCountMax;
extern SCRIPT_CMD** g_pEvent;
extern SHORT g_nEventMax;
extern SHORT g_nSysSrpText, g_nSysSrpMsg, g_nSysSrpPage;
extern INT g_iMachineType, g_iTmpMacType;
extern const uint8_t* g_pFontLattice;
extern int g_nCurSysLug;
extern BOOL g_nSrpTextOfsEnable, g_nSrpTextOffset;
/* g_bWidgetBorder selects square bevelled widgets; when it is 0, they get rounded corners. */
extern BOOL g_bWidgetBorder, g_bEnableColor, g_bRefreshTitle, g_bClickBut, g_bClearErrInfo;
/* g_crWinForeCrSet replaces the main window colour; 0 means no replacement. */
extern COLOR g_crWindowForeColor, g_crMainWinColor, g_crWinForeCrSet;
extern SHORT g_nInfoID;
extern INT g_nScreenWidth, g_nScreenHeight, g_nShowFontSize, g_nCollectPageID;
extern POINT g_ptThumbailMinSize, g_ptThumbailMaxSize, g_ptXSDTableXY, g_ptXSDMicroXY, g_ptLimitDataRangeMin,
    g_ptLimitDataRangeMax;
extern RECT g_rcErrorInfo, g_rcSystemTime;
extern SHORT g_nMsgQueue[50];
extern SHORT g_nHeadMsgPos, g_nTailMsgPos;

#endif
