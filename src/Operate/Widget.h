/* Pages, widgets, their accessors, the parameter block and the widget
 * status stream. */
#ifndef HMI_WIDGET_H
#define HMI_WIDGET_H

#include "Global.h"

/* Declares the free functions through which pages are built, widgets are looked up and their
   fields are read or changed. A widget travels as an untyped PVOID, found by a type and ID pair,
   and is then handed to the Set and Get functions, many of them stamped out by one macro. The
   compiler therefore cannot check that a handle is a widget or that its type has the field asked
   for. String and rectangle helpers, the FUNC_PARAM functions and the status writer share the same
   header. */
ZVAPI_EXPORT void InitParam(void);
ZVAPI_EXPORT void FreeParam(void);
ZVAPI_EXPORT bool CreatePage(void);
ZVAPI_EXPORT void FreePage(void);
/* Takes the list to free as an argument, whereas FreePage takes none and so must work on state
   kept elsewhere. */
ZVAPI_EXPORT void FreeWidgetList(PWidgetItem list);
ZVAPI_EXPORT PVOID GetWidget(SHORT nWidgetType, SHORT nID);
/* Searches the list the caller passes, where GetWidget is given only the type and ID. */
ZVAPI_EXPORT PVOID __GetWidget(PWidgetItem list, SHORT nWidgetType, SHORT nID);
ZVAPI_EXPORT PWidgetItem ClonePage(void);
ZVAPI_EXPORT PWCHAR GetTextAddr(SHORT nTextID);
ZVAPI_EXPORT bool ScriptPageRange(SHORT nPage, const SCRIPT_CMD** first, const SCRIPT_CMD** end);

ZVAPI_EXPORT void SetWidgetVisible(PVOID w, BOOL b);
ZVAPI_EXPORT BOOL GetWidgetVisible(PVOID w);
ZVAPI_EXPORT void SetWidgetEnable(PVOID w, BOOL b);
ZVAPI_EXPORT BOOL GetWidgetEnable(PVOID w);
ZVAPI_EXPORT void SetWidgetRefresh(PVOID w, BOOL b);
ZVAPI_EXPORT BOOL GetWidgetRefresh(PVOID w);
ZVAPI_EXPORT void SetWidgetValue(PVOID w, LONG v);
ZVAPI_EXPORT LONG GetWidgetValue(PVOID w);
ZVAPI_EXPORT void SetWidgetText(PVOID w, const WCHAR* text);
/* No buffer size is passed, so buf must already have room for the whole text and its terminator. */
ZVAPI_EXPORT void GetWidgetText(PVOID w, WCHAR* buf);
ZVAPI_EXPORT void SetWidgetTextID(PVOID w, SHORT id);
ZVAPI_EXPORT SHORT GetWidgetTextID(PVOID w);
ZVAPI_EXPORT bool SetWidgetAddString(PVOID w, SHORT textId);
ZVAPI_EXPORT void SetWidgetResetContent(PVOID w);
ZVAPI_EXPORT void SetWidgetCurSel(PVOID w, SHORT index);
ZVAPI_EXPORT SHORT GetWidgetCurSel(PVOID w);
ZVAPI_EXPORT SHORT GetWidgetItemCount(PVOID w);
ZVAPI_EXPORT SHORT GetWidgetStyle(PVOID w);
ZVAPI_EXPORT void SetWidgetStyle(PVOID w, SHORT s);
ZVAPI_EXPORT BOOL GetWidgetTextVisible(PVOID w);
ZVAPI_EXPORT void SetWidgetTextVisible(PVOID w, BOOL b);
ZVAPI_EXPORT void SetWidgetLinkVarValue(PVOID w, LONG v);
ZVAPI_EXPORT void SetWidgetSelect(PVOID w, BOOL b);
ZVAPI_EXPORT BOOL GetWidgetSelect(PVOID w);

/* Field accessors: a null widget or a type without the field does nothing
 * (setters) or gives 0 (getters). */
#define HMI_FIELD_PAIR(Name, T)                                                                                \
    ZVAPI_EXPORT void SetWidget##Name(PVOID w, T v);                                                           \
    ZVAPI_EXPORT T GetWidget##Name(PVOID w);
/* This line declares void SetWidgetType(PVOID w, SHORT v) and SHORT GetWidgetType(PVOID w). The
   macro body ends in its own semicolon, so its uses take none, and a new pair must stand before
   the #undef. A getter's 0 can mean a stored zero or a missing field. */
HMI_FIELD_PAIR(Type, SHORT)
HMI_FIELD_PAIR(ID, SHORT)
HMI_FIELD_PAIR(OwnerDraw, BOOL)
HMI_FIELD_PAIR(ShowRect, RECT)
HMI_FIELD_PAIR(SrcRect, RECT)
HMI_FIELD_PAIR(ForeBmp, SHORT)
HMI_FIELD_PAIR(BackBmp, SHORT)
HMI_FIELD_PAIR(ForeColor, COLOR)
HMI_FIELD_PAIR(BackColor, COLOR)
HMI_FIELD_PAIR(TextColor, COLOR)
HMI_FIELD_PAIR(Hide, BOOL)
HMI_FIELD_PAIR(SwitchOn, BOOL)
HMI_FIELD_PAIR(Mode, SHORT)
HMI_FIELD_PAIR(Order, SHORT)
HMI_FIELD_PAIR(ReadOnly, BOOL)
HMI_FIELD_PAIR(FirstInput, BOOL)
HMI_FIELD_PAIR(TextType, SHORT)
HMI_FIELD_PAIR(MinValue, LONG)
HMI_FIELD_PAIR(MaxValue, LONG)
HMI_FIELD_PAIR(ScreenShot, BOOL)
HMI_FIELD_PAIR(CanSelect, BOOL)
HMI_FIELD_PAIR(AlignType, SHORT)
HMI_FIELD_PAIR(FontSize, SHORT)
HMI_FIELD_PAIR(Decimal, SHORT)
HMI_FIELD_PAIR(ScrollState, SHORT)
HMI_FIELD_PAIR(PageCount, SHORT)
HMI_FIELD_PAIR(CurPage, SHORT)
HMI_FIELD_PAIR(LinkParam, SHORT)
HMI_FIELD_PAIR(LinkVar, SHORT)
HMI_FIELD_PAIR(PushDown, SHORT) /* the getter gives 0 for a button whose event switch is set */
HMI_FIELD_PAIR(PushUp, SHORT)
#undef HMI_FIELD_PAIR
ZVAPI_EXPORT void SetWidgetIcon(PVOID w, SHORT icon);
/* __GetWidget on any list; null for a null list. Borrowed. */
ZVAPI_EXPORT PVOID GetWidgetListWidget(PWidgetItem list, SHORT nWidgetType, SHORT nID);

/* These three share one signature, so a single function pointer type can hold any of them. */
ZVAPI_EXPORT void SetParamValue(FUNC_PARAM* p);
ZVAPI_EXPORT void SetVarValue(FUNC_PARAM* p);
ZVAPI_EXPORT void ShowWidget(FUNC_PARAM* p);

/* Changes the caller's rectangle in place; PointInRect only reads its own. */
ZVAPI_EXPORT void InflateRect(RECT* r, INT dx, INT dy);
ZVAPI_EXPORT BOOL PointInRect(POINT pt, const RECT* r);
ZVAPI_EXPORT void StrCpy(WCHAR* dst, const WCHAR* src);
ZVAPI_EXPORT void StrNCpy(WCHAR* dst, const WCHAR* src, int n);
ZVAPI_EXPORT int GetStrLen(const WCHAR* s);
ZVAPI_EXPORT int GetBitLen(const WCHAR* s);
ZVAPI_EXPORT int GetStrNumCount(const WCHAR* s);
ZVAPI_EXPORT int GetStrDecimal(const WCHAR* s);
ZVAPI_EXPORT LONG GetStrValue(const WCHAR* s, int nDecimal);
/* Writes into a field of `max` characters (terminator included). */
ZVAPI_EXPORT void FormatNumStr(WCHAR* dst, LONG value, int nDecimal, int max);
ZVAPI_EXPORT BOOL CmpStr(const WCHAR* a, const WCHAR* b);

ZVAPI_EXPORT long __GetWidgetsStatus(CHAR* pBuffer, LONG nMax, PWidgetItem pWidgetItem,
                                     PWidgetItem pCloneWidgetItem);
/* Carries no ZVAPI_EXPORT, unlike the functions above, so it is not marked as part of the exported
   interface. */
bool HmiReady(void);

#endif
