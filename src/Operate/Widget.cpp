/* Pages and widgets: page building from script records, lookup, cloning,
 * accessors, the parameter block, script functions and text utilities. */
#include "Widget.h"

#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_set>

#include "Screen.h"
#include "gnapp_lcd.h"
#include "zv_trace.h"

// Builds a page's widgets from script records and gives the rest of the program access to them.
// InitParam must run first: CreatePage takes the page number from the parameter block, walks that
// page's records and appends widgets to g_pWidgetList, which GetWidget then searches by type and
// id. The accessors take untyped widget pointers, check the type code and ignore null or types
// that lack the field. Links tie widgets to parameters and variables by numbers counted from 1,
// with 0 meaning no link. FreePage must run before another CreatePage, which otherwise overwrites
// the old list's head and loses it.
INT* g_pParam = nullptr;
// g_pWidgetList owns the page's items and widgets. g_pPageWidgetList is set to the same head by
// CreatePage, so only one of the two may be freed.
PWidgetItem g_pWidgetList = nullptr, g_pPageWidgetList = nullptr, g_pKeyWidgetList = nullptr,
            g_pMsgWidgetList = nullptr;
SHORT g_nScriptKeyID = 0, g_nScriptMsgID = 0;
// Indexed by event id - 1. The entries point into the script's own records, so those must stay in
// memory while the table is used; only the table belongs to the page.
SCRIPT_CMD** g_pEvent = nullptr;
SHORT g_nEventMax = 0;
INT g_iTmpMacType = 0;
BOOL g_nSrpTextOfsEnable = 1, g_nSrpTextOffset = 1;
BOOL g_bWidgetBorder = 1, g_bEnableColor = 1, g_bRefreshTitle = 1, g_bClickBut = 0, g_bClearErrInfo = 0;
COLOR g_crWindowForeColor = 0, g_crMainWinColor = 0, g_crWinForeCrSet = 0;
SHORT g_nInfoID = 0;
INT g_nScreenWidth = 480, g_nScreenHeight = 272, g_nShowFontSize = 0, g_nCollectPageID = 0;
POINT g_ptThumbailMinSize, g_ptThumbailMaxSize, g_ptXSDTableXY, g_ptXSDMicroXY, g_ptLimitDataRangeMin,
    g_ptLimitDataRangeMax;
RECT g_rcErrorInfo, g_rcSystemTime;
SHORT g_nMsgQueue[50];
SHORT g_nHeadMsgPos = 0, g_nTailMsgPos = 0;

// Gives the allocation and copy size for a type code. The table's order must follow the codes,
// since creation, cloning and the status comparison rely on it. An unknown code gives 0, which
// ClonePage takes as nothing to copy.
size_t WidgetSize(int type)
{
    static const size_t sizes[9] = {sizeof(CWidget), sizeof(CWindow), sizeof(CPicture),
                                    sizeof(CButton), sizeof(CEdit), sizeof(CLabel),
                                    sizeof(CComboBox), sizeof(CScrollBar), sizeof(CProgressBar)};
    return type >= 0 && type <= 8 ? sizes[type] : 0;
}

/* ---- parameter block --------------------------------------------------------- */

void InitParam(void)
{
    if (!g_pParam) {
        g_pParam = static_cast<INT*>(calloc(PARAM_COUNT, sizeof(INT)));
        if (!g_pParam)
            return;
        // This is the page number that CreatePage reads. It is set only for a new block, so
        // calling InitParam again leaves the current page selected.
        g_pParam[1] = 8;
    }
    g_pParam[2] = 1;
    g_pParam[3] = 0;
    g_pParam[8] = 8;
    g_pParam[9] = 8;
    // Entries 20 to 25 receive 1 to 6. These are array indexes; the same entries have the numbers
    // 21 to 26 when a link or script function names them.
    for (int i = 0; i < 6; ++i)
        g_pParam[20 + i] = i + 1;
    g_pParam[30] = g_pParam[32] = g_pParam[33] = g_pParam[497] = 1;
    g_pParam[225] = 2018;
    g_pParam[226] = 1;
    g_pParam[227] = 1;
    g_pParam[228] = 20;
    g_iTmpMacType = 1;
    // The controller's own screen constants, not the frame buffer's size.
    g_nScreenWidth = 480;
    g_nScreenHeight = 272;
    g_nShowFontSize = 0;
    g_ptThumbailMinSize = {120, 80};
    g_ptThumbailMaxSize = {234, 152};
    // g_nShowFontSize was just set to 0, so the narrow width applies: 290 / 2 + 26 = 171. The left
    // edge is 480 / 4 + 10 = 130 and the right edge is 301.
    int ew = g_nShowFontSize == 0 ? 290 / 2 + 26 : 290;
    g_rcErrorInfo = {g_nScreenWidth / 4 + 10, 8, g_nScreenWidth / 4 + 10 + ew, 32};
    // Here the width is 233 / 2 - 3 = 113 and the left edge 480 - 113 - 65 = 302, so the rectangle
    // runs to 415 and starts just right of the error area, which ends at 301.
    int tw = g_nShowFontSize == 0 ? 233 / 2 - 3 : 233;
    g_rcSystemTime = {g_nScreenWidth - 113 - 65, 8, g_nScreenWidth - 113 - 65 + tw, 32};
    g_ptXSDTableXY.x = -87654321;
    g_ptXSDMicroXY.x = -87654321;
    g_nCollectPageID = 62;
    g_ptLimitDataRangeMin = {0, 0};
    // The product is formed unsigned, so a large parameter wraps instead of causing signed
    // overflow. In a fresh block both entries are 0 and so is the limit; a stored 5 gives 5000.
    g_ptLimitDataRangeMax = {(INT)((uint32_t)g_pParam[370] * 1000u), (INT)((uint32_t)g_pParam[372] * 1000u)};
    memset(g_nMsgQueue, 0, sizeof g_nMsgQueue);
    // Head and tail are put on the same position together with clearing the queue's slots, so no
    // old message position survives a reset.
    g_nHeadMsgPos = g_nTailMsgPos = 0;
}

// The null pointer left behind makes param_ok refuse each number and lets InitParam allocate a new
// block.
void FreeParam(void)
{
    free(g_pParam);
    g_pParam = nullptr;
}

// Numbers count from 1, so PARAM_COUNT itself is valid and callers subtract 1 to index. A missing
// block fails the test as well, which saves callers a separate null check.
static bool param_ok(int idx1) { return g_pParam && idx1 >= 1 && idx1 <= PARAM_COUNT; }
// The same rule for variables, whose upper limit is the run-time count g_nVarMax.
static bool var_ok(int idx1) { return g_pVar && idx1 >= 1 && idx1 <= g_nVarMax; }

/* ---- text utilities ------------------------------------------------------------ */

void InflateRect(RECT* r, INT dx, INT dy)
{
    r->lLeft -= dx;
    r->lTop -= dy;
    r->lRight += dx;
    r->lBottom += dy;
}

// Left and top belong to the rectangle, right and bottom don't. For sides 10 and 20, x = 10 is
// inside and x = 20 is outside, so two rectangles sharing an edge never both claim a point.
BOOL PointInRect(POINT pt, const RECT* r)
{
    return r->lLeft <= pt.x && pt.x < r->lRight && r->lTop <= pt.y && pt.y < r->lBottom;
}

// Has no length limit: dst must hold src with its terminator, and neither pointer may be null.
void StrCpy(WCHAR* dst, const WCHAR* src)
{
    while ((*dst++ = *src++) != 0) {
    }
}

// Here n doesn't count the terminator, so dst needs n + 1 units. Unlike the C library's strncpy,
// the result is always terminated and the rest isn't padded.
void StrNCpy(WCHAR* dst, const WCHAR* src, int n)
{
    int i = 0;
    for (; i < n && src[i]; ++i)
        dst[i] = src[i];
    dst[i] = 0;
}

int GetStrLen(const WCHAR* s)
{
    int n = 0;
    if (s)
        while (s[n])
            ++n;
    return n;
}

// Measures width in half-width columns: codes below 128 count 1, others 2. An ASCII letter
// followed by one Chinese character gives 3.
int GetBitLen(const WCHAR* s)
{
    int n = 0;
    for (; s && *s; ++s)
        n += *s < 128 ? 1 : 2;
    return n;
}

int GetStrNumCount(const WCHAR* s)
{
    int n = 0;
    for (; s && *s; ++s)
        n += *s >= '0' && *s <= '9';
    return n;
}

// Counts the digits after the first point and passes over other characters: "12.50" gives 2, while
// text without a point gives 0.
int GetStrDecimal(const WCHAR* s)
{
    for (; s && *s; ++s)
        if (*s == '.') {
            int n = 0;
            for (++s; *s; ++s)
                n += *s >= '0' && *s <= '9';
            return n;
        }
    return 0;
}

// Reads text as a fixed-point integer with nDecimal places. The point is skipped, and missing
// places are filled by multiplying: "-12.5" with nDecimal 2 goes from 125 to 1250 and then to
// -1250. Null or text without digits gives 0.
LONG GetStrValue(const WCHAR* s, int nDecimal)
{
    if (!s)
        return 0;
    uint32_t v = 0; // wraps instead of overflowing
    for (const WCHAR* p = s; *p; ++p)
        if (*p >= '0' && *p <= '9')
            v = v * 10u + (uint32_t)(*p - '0');
    for (int d = GetStrDecimal(s); d < nDecimal; ++d)
        v *= 10u;
    // Only a minus in the first position counts as a sign. The unsigned subtraction negates
    // without signed overflow.
    if (s[0] == '-')
        v = 0u - v;
    return (LONG)v;
}

// The reverse of GetStrValue: writes value with nDecimal places into a buffer of max units,
// terminator included. A null buffer or a max below 1 writes nothing; negative nDecimal counts as
// 0.
void FormatNumStr(WCHAR* dst, LONG value, int nDecimal, int max)
{
    if (!dst || max < 1)
        return;
    if (nDecimal < 0)
        nDecimal = 0;
    // The digits are placed as text, so more decimals than a 32-bit power of
    // ten holds still give the right value. A magnitude has at most ten
    // digits: with ten decimals more than the field holds, all it shows is
    // "0." and zeros, as it would with any larger count.
    if (nDecimal > max + 10)
        nDecimal = max + 10;
    // Widened before negation, because the most negative 32-bit number has no positive counterpart
    // in 32 bits.
    uint64_t mag = value < 0 ? (uint64_t)(-(int64_t)value) : (uint64_t)value;
    std::string digits = std::to_string(mag);
    if (nDecimal >= 1) {
        // Zeros are added until one digit stands before the point. For -5 with two decimals, "5"
        // becomes "005", then "0.05", and the sign is put in front last, giving "-0.05".
        if (digits.size() <= (size_t)nDecimal)
            digits.insert(0, (size_t)nDecimal + 1 - digits.size(), '0');
        digits.insert(digits.size() - (size_t)nDecimal, 1, '.');
    }
    if (value < 0)
        digits.insert(0, 1, '-');
    int i = 0;
    // One unit is kept for the terminator, so text that is too long loses its rightmost
    // characters.
    for (; i < (int)digits.size() && i < max - 1; ++i)
        dst[i] = (WCHAR)digits[i];
    dst[i] = 0;
}

// Returns true for equal strings, the opposite sense of strcmp. Two null pointers are equal; null
// and an empty string are not.
BOOL CmpStr(const WCHAR* a, const WCHAR* b)
{
    if (!a || !b)
        return a == b;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

/* ---- accessors ---------------------------------------------------------------------- */

#define W(w) static_cast<CWidget*>(w)
// Reads the type code through the base class, so w must be non-null and point to the start of a
// widget. The accessors test for null before using it.
#define TYPE(w) (W(w)->nType)

// Requests a redraw even if the flag keeps its value, unlike ShowWidget, which passes over widgets
// already in the wanted state.
void SetWidgetVisible(PVOID w, BOOL b)
{
    if (w) {
        W(w)->bVisible = b;
        W(w)->bRefresh = 1;
    }
}
BOOL GetWidgetVisible(PVOID w) { return w ? W(w)->bVisible : 0; }
void SetWidgetEnable(PVOID w, BOOL b)
{
    if (w) {
        W(w)->bEnable = b;
        W(w)->bRefresh = 1;
    }
}
BOOL GetWidgetEnable(PVOID w) { return w ? W(w)->bEnable : 0; }
void SetWidgetRefresh(PVOID w, BOOL b)
{
    if (w)
        W(w)->bRefresh = b;
}
BOOL GetWidgetRefresh(PVOID w) { return w ? W(w)->bRefresh : 0; }

// Changes the flag only and doesn't set bRefresh, so a caller that wants the new state drawn must
// request that separately.
void SetWidgetSelect(PVOID w, BOOL b)
{
    if (!w)
        return;
    switch (TYPE(w)) {
    case WT_BUTTON: static_cast<CButton*>(w)->bSelect = b; break;
    case WT_EDIT: static_cast<CEdit*>(w)->bSelect = b; break;
    case WT_COMBOBOX: static_cast<CComboBox*>(w)->bSelect = b; break;
    default: break;
    }
}
BOOL GetWidgetSelect(PVOID w)
{
    if (!w)
        return 0;
    switch (TYPE(w)) {
    case WT_BUTTON: return static_cast<CButton*>(w)->bSelect;
    case WT_EDIT: return static_cast<CEdit*>(w)->bSelect;
    case WT_COMBOBOX: return static_cast<CComboBox*>(w)->bSelect;
    default: return 0;
    }
}

// For an edit the shown text is rebuilt from the number and a redraw requested: 1250 with two
// decimals shows "12.50". The other types only store the value, with negative combo box values
// raised to 0. Linked parameters and variables are not written.
void SetWidgetValue(PVOID w, LONG v)
{
    if (!w)
        return;
    switch (TYPE(w)) {
    case WT_EDIT: {
        auto* e = static_cast<CEdit*>(w);
        e->lValue = v;
        // 32 is the full size of the edit's text array, since FormatNumStr counts the terminator
        // in its limit.
        FormatNumStr(e->szText, v, e->nDecimal, 32);
        e->bRefresh = 1;
        break;
    }
    case WT_COMBOBOX: static_cast<CComboBox*>(w)->lValue = v < 0 ? 0 : v; break;
    case WT_BUTTON: static_cast<CButton*>(w)->lValue = v; break;
    case WT_LABEL: static_cast<CLabel*>(w)->lValue = v; break;
    default: break;
    }
}
LONG GetWidgetValue(PVOID w)
{
    if (!w)
        return 0;
    switch (TYPE(w)) {
    case WT_EDIT: return static_cast<CEdit*>(w)->lValue;
    case WT_COMBOBOX: return static_cast<CComboBox*>(w)->lValue;
    case WT_BUTTON: return static_cast<CButton*>(w)->lValue;
    case WT_LABEL: return static_cast<CLabel*>(w)->lValue;
    default: return 0;
    }
}

// Finds the text array of a type and its full size in units, terminator included. Callers pass
// size - 1 to StrNCpy, which adds the terminator itself. w must not be null, and size is left as
// it was when null is returned.
static WCHAR* text_field(PVOID w, int* size)
{
    switch (TYPE(w)) {
    case WT_WINDOW: *size = 32; return static_cast<CWindow*>(w)->szText;
    case WT_BUTTON: *size = 32; return static_cast<CButton*>(w)->szText;
    case WT_EDIT: *size = 32; return static_cast<CEdit*>(w)->szText;
    case WT_LABEL: *size = 128; return static_cast<CLabel*>(w)->szText;
    default: return nullptr;
    }
}

// Text longer than the field is cut to 31 units, or 127 for a label. Null text empties the field
// and still requests a redraw.
void SetWidgetText(PVOID w, const WCHAR* text)
{
    int size = 0;
    WCHAR* f = w ? text_field(w, &size) : nullptr;
    if (!f)
        return;
    if (!text)
        f[0] = 0;
    else
        StrNCpy(f, text, size - 1);
    W(w)->bRefresh = 1;
}

// The caller's buffer must hold up to 32 units, or 128 for a label. It stays untouched when the
// widget has no text field, so a caller should preset it.
void GetWidgetText(PVOID w, WCHAR* buf)
{
    int size = 0;
    WCHAR* f = w ? text_field(w, &size) : nullptr;
    if (!f || !buf)
        return;
    StrNCpy(buf, f, size - 1);
}

// Stores the id and copies its text into the widget at once, so a later change to the source text
// isn't seen until this is called again. An id of 0 or less changes nothing; an id without text
// empties the field.
void SetWidgetTextID(PVOID w, SHORT id)
{
    if (!w || id <= 0)
        return;
    switch (TYPE(w)) {
    case WT_WINDOW: static_cast<CWindow*>(w)->nTextID = id; break;
    case WT_BUTTON: static_cast<CButton*>(w)->nTextID = id; break;
    case WT_LABEL: static_cast<CLabel*>(w)->nTextID = id; break;
    // An edit returns before the text is copied, because its field shows the value formatted by
    // SetWidgetValue and would be overwritten.
    case WT_EDIT: static_cast<CEdit*>(w)->nTextID = id; return;
    default: return;
    }
    SetWidgetText(w, GetTextAddr(id));
}

SHORT GetWidgetTextID(PVOID w)
{
    if (!w)
        return 0;
    switch (TYPE(w)) {
    case WT_WINDOW: return static_cast<CWindow*>(w)->nTextID;
    case WT_BUTTON: return static_cast<CButton*>(w)->nTextID;
    case WT_LABEL: return static_cast<CLabel*>(w)->nTextID;
    case WT_EDIT: return static_cast<CEdit*>(w)->nTextID;
    default: return 0;
    }
}

// Appends a text id, not the text itself; the widget has 24 slots. Returns false for another
// widget type or a full list, leaving the widget as it was.
bool SetWidgetAddString(PVOID w, SHORT textId)
{
    if (!w || TYPE(w) != WT_COMBOBOX)
        return false;
    auto* c = static_cast<CComboBox*>(w);
    if (c->nItemCount < 0 || c->nItemCount >= 24)
        return false; // no room for a 25th item
    c->nItemText[c->nItemCount++] = textId;
    return true;
}

void SetWidgetResetContent(PVOID w)
{
    if (w && TYPE(w) == WT_COMBOBOX)
        memset(static_cast<CComboBox*>(w)->nItemText, 0, sizeof(static_cast<CComboBox*>(w)->nItemText));
}

// Also passes the selection on to the linked parameter or, if there is no parameter link, to the
// linked variable. An index outside the current items becomes 0 first, so that 0 is what the link
// receives. Items must therefore be added before a selection is made.
void SetWidgetCurSel(PVOID w, SHORT index)
{
    if (!w || TYPE(w) != WT_COMBOBOX)
        return;
    auto* c = static_cast<CComboBox*>(w);
    if (index < 0 || index >= c->nItemCount)
        index = 0;
    // A parameter link takes precedence even if its number is out of range; in that case nothing
    // is written and the variable isn't tried.
    if (c->nLinkParam >= 1) {
        if (param_ok(c->nLinkParam))
            g_pParam[c->nLinkParam - 1] = index;
    } else if (c->nLinkVar > 0 && var_ok(c->nLinkVar)) {
        g_pVar[c->nLinkVar - 1] = index;
    }
    c->nCurSel = index;
    c->bRefresh = 1;
}

SHORT GetWidgetCurSel(PVOID w) { return w && TYPE(w) == WT_COMBOBOX ? static_cast<CComboBox*>(w)->nCurSel : 0; }
SHORT GetWidgetItemCount(PVOID w)
{
    return w && TYPE(w) == WT_COMBOBOX ? static_cast<CComboBox*>(w)->nItemCount : 0;
}

SHORT GetWidgetStyle(PVOID w)
{
    if (!w)
        return 0;
    switch (TYPE(w)) {
    case WT_LABEL: return static_cast<CLabel*>(w)->nLblStyle;
    case WT_SCROLLBAR: return static_cast<CScrollBar*>(w)->nSrbStyle;
    case WT_PROGRESSBAR: return static_cast<CProgressBar*>(w)->nPgbStyle;
    // Types without a style field report 2, while a null widget reports 0.
    default: return 2;
    }
}
void SetWidgetStyle(PVOID w, SHORT s)
{
    if (!w)
        return;
    switch (TYPE(w)) {
    case WT_LABEL: static_cast<CLabel*>(w)->nLblStyle = s; break;
    case WT_SCROLLBAR: static_cast<CScrollBar*>(w)->nSrbStyle = s; break;
    case WT_PROGRESSBAR: static_cast<CProgressBar*>(w)->nPgbStyle = s; break;
    default: break;
    }
}
// Widgets other than edits have no such flag and count as visible, and so does a null pointer.
BOOL GetWidgetTextVisible(PVOID w) { return w && TYPE(w) == WT_EDIT ? static_cast<CEdit*>(w)->bTextVisible : 1; }
void SetWidgetTextVisible(PVOID w, BOOL b)
{
    if (w && TYPE(w) == WT_EDIT)
        static_cast<CEdit*>(w)->bTextVisible = b;
}

// Returns pointers to the widget's link fields, so a caller can test and follow them without
// knowing the type. Both are null for types that have no links; w itself must not be null.
static void links(PVOID w, SHORT** param, SHORT** var)
{
    *param = *var = nullptr;
    switch (TYPE(w)) {
    case WT_BUTTON: *param = &static_cast<CButton*>(w)->nLinkParam; *var = &static_cast<CButton*>(w)->nLinkVar; break;
    case WT_EDIT: *param = &static_cast<CEdit*>(w)->nLinkParam; *var = &static_cast<CEdit*>(w)->nLinkVar; break;
    case WT_LABEL: *param = &static_cast<CLabel*>(w)->nLinkParam; *var = &static_cast<CLabel*>(w)->nLinkVar; break;
    case WT_COMBOBOX:
        *param = &static_cast<CComboBox*>(w)->nLinkParam;
        *var = &static_cast<CComboBox*>(w)->nLinkVar;
        break;
    default: break;
    }
}

// Writes to the linked variable only. The widget's own value and a parameter link are left alone,
// and a number outside the variables is ignored.
void SetWidgetLinkVarValue(PVOID w, LONG v)
{
    SHORT *p, *var;
    if (!w)
        return;
    links(w, &p, &var);
    if (var && *var > 0 && var_ok(*var))
        g_pVar[*var - 1] = v;
}

/* ---- script functions ------------------------------------------------------------------ */

void SetParamValue(FUNC_PARAM* p)
{
    if (p && param_ok(p->pIn[0]))
        g_pParam[p->pIn[0] - 1] = (INT)(((uint32_t)p->pIn[2] << 16) + (uint32_t)p->pIn[1]);
}

void SetVarValue(FUNC_PARAM* p)
{
    if (p && var_ok(p->pIn[0]))
        g_pVar[p->pIn[0] - 1] = (LONG)(((uint32_t)p->pIn[2] << 16) + (uint32_t)p->pIn[1]);
}

// Shows or hides a run of widgets of one type with consecutive ids. pIn holds the type, the first
// id, the wanted state, the repaint choice for hiding and the count, where 0 means one widget. The
// values 3, 10, 0, 1, 3 hide buttons 10, 11 and 12.
void ShowWidget(FUNC_PARAM* p)
{
    if (!p)
        return;
    int count = p->pIn[4] == 0 ? 1 : p->pIn[4];
    for (int i = 0; i < count && i < 32767; ++i) {
        CWidget* w = W(GetWidget((SHORT)p->pIn[0], (SHORT)(p->pIn[1] + i)));
        BOOL show = p->pIn[2] != 0;
        // Ids missing from the page are passed over without ending the run, and a widget already
        // in the wanted state causes no redraw.
        if (!w || w->bVisible == show)
            continue;
        w->bVisible = show;
        w->bRefresh = 1;
        // A hidden widget's area is handed on for repainting only when pIn[3] is 1, and only on a
        // real change from shown to hidden.
        if (!show && p->pIn[3] == 1)
            HideRefresh(&w->rcShow, g_crWindowForeColor);
    }
}

/* ---- pages ------------------------------------------------------------------------------ */

PVOID __GetWidget(PWidgetItem list, SHORT type, SHORT id)
{
    if (id < 1)
        return nullptr;
    for (PWidgetItem it = list; it; it = static_cast<PWidgetItem>(it->pNext))
        if (it->pWidget && W(it->pWidget)->nType == type && W(it->pWidget)->nID == id)
            return it->pWidget;
    return nullptr;
}

PVOID GetWidget(SHORT type, SHORT id) { return __GetWidget(g_pWidgetList, type, id); }

// Frees a live list or one made by ClonePage, items and widgets alike. The next pointer is read
// before its item is freed. The caller's head pointer isn't cleared, so the caller must drop it.
void FreeWidgetList(PWidgetItem list)
{
    while (list) {
        PWidgetItem next = static_cast<PWidgetItem>(list->pNext);
        free(list->pWidget);
        free(list);
        list = next;
    }
}

// The page pointer is only cleared because it names the same list that is freed through
// g_pWidgetList. The event table is released without touching the records it points to. Clearing
// g_pEvent also matters to CreatePage, which allocates a table only when there is none.
void FreePage(void)
{
    g_pPageWidgetList = nullptr;
    FreeWidgetList(g_pWidgetList);
    g_pWidgetList = nullptr;
    free(g_pEvent);
    g_pEvent = nullptr;
    g_nEventMax = 0;
}

// Makes independent copies in the same order, as the status comparison needs. If a widget can't be
// copied, its item stays with a null pWidget and keeps the positions aligned; if an item can't be
// allocated, the clone ends there. The caller releases the result with FreeWidgetList.
PWidgetItem ClonePage(void)
{
    // tail points to the link that the next item goes into, at first head itself, so an empty list
    // needs no special case.
    PWidgetItem head = nullptr, *tail = &head;
    for (PWidgetItem it = g_pWidgetList; it; it = static_cast<PWidgetItem>(it->pNext)) {
        auto* n = static_cast<PWidgetItem>(calloc(1, sizeof(CWidgetItem)));
        if (!n)
            break;
        size_t sz = it->pWidget ? WidgetSize(W(it->pWidget)->nType) : 0;
        if (sz) {
            n->pWidget = malloc(sz);
            if (n->pWidget)
                memcpy(n->pWidget, it->pWidget, sz);
        }
        *tail = n;
        tail = reinterpret_cast<PWidgetItem*>(&n->pNext);
    }
    return head;
}

namespace {

// Both halves pass through uint16_t so that a negative low word doesn't spread its sign into the
// high half: 1 and -1 give 0x0001FFFF, which is 131071.
inline LONG hilo(SHORT hi, SHORT lo) { return (LONG)(((uint32_t)(uint16_t)hi << 16) | (uint16_t)lo); }
// Rectangles take words 2 to 5 of a record, which leaves words 0 and 1 free for bitmap ids or
// other fields.
inline RECT rc4(const SHORT* d) { return RECT{d[2], d[3], d[4], d[5]}; }
inline void colours(const SHORT* d, COLOR* f, COLOR* b, COLOR* t)
{
    *f = (COLOR)hilo(d[1], d[0]);
    if (b)
        *b = (COLOR)hilo(d[3], d[2]);
    if (t)
        *t = (COLOR)hilo(d[5], d[4]);
}
// A link to a parameter or variable that the screen does not have would show
// 0 as if it were a reading. Such a link is dropped, so the widget shows its
// own text, and traced with the page and widget, so the author can find it.
const char* type_name(int type)
{
    // Listed in type code order, as in WidgetSize, because the code is the index.
    static const char* const kNames[] = {"widget", "window", "picture", "button", "edit",
                                         "label", "combo box", "scroll bar", "progress bar"};
    return type >= 0 && type <= 8 ? kNames[type] : "widget";
}

int page_no() { return g_pParam ? (int)g_pParam[1] : 0; }

// Checks the link that would really be used: the variable matters only if there is no parameter
// link, the same precedence as in linked_value. With variable 500 and 200 variables present, the
// trace names 500 and 200. Both fields are then cleared, so later code sees an unlinked widget.
void check_link(PVOID w, SHORT* param, SHORT* var)
{
    const char* what = nullptr;
    int n = 0, have = 0;
    if (*param >= 1 && !param_ok(*param))
        what = "parameter", n = *param, have = PARAM_COUNT;
    else if (*param < 1 && *var > 0 && !var_ok(*var))
        what = "variable", n = *var, have = g_pVar ? g_nVarMax : 0;
    if (!what)
        return;
    zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_WARNING, "CreatePage",
                    "page %d: %s %d is linked to %s %d, but the screen has %d; the link is ignored", page_no(),
                    type_name(W(w)->nType), W(w)->nID, what, n, have);
    *param = *var = 0;
}

// Fetches the value behind a link, a parameter before a variable. No link gives 0, so a caller
// that must tell this from a real 0 has to test the numbers itself.
LONG linked_value(SHORT param, SHORT var)
{
    if (param >= 1)
        return param_ok(param) ? g_pParam[param - 1] : 0;
    if (var > 0)
        return var_ok(var) ? g_pVar[var - 1] : 0;
    return 0;
}

// Applies one record's six data words to a widget. The command's second hex digit is the type and
// its last two the record kind, so 0x3402 is the second kind for an edit. The casts aren't checked
// here: w must be of the command's type, which CreatePage ensures by keeping the last widget for
// each type.
void apply(PVOID w, const SCRIPT_CMD& c)
{
    const SHORT* d = c.nData;
    CWidget* b = W(w);
    switch (c.nCmd) {
    case 0x3101: {
        auto* x = static_cast<CWindow*>(w);
        b->bVisible = d[0], b->bEnable = d[1], b->bOwnerDraw = d[2];
        x->nAlignType = d[3], x->nFontSize = d[4];
        // The text is looked up and copied now, so the texts must be available before the page is
        // built.
        SetWidgetTextID(w, d[5]);
        break;
    }
    case 0x3102: static_cast<CWindow*>(w)->nBackBmp = d[1]; b->rcSrc = rc4(d); break;
    case 0x3103: b->rcShow = rc4(d); break;
    case 0x3104: { auto* x = static_cast<CWindow*>(w); colours(d, &x->crFore, &x->crBack, &x->crText); break; }
    case 0x3201: {
        auto* x = static_cast<CPicture*>(w);
        b->bVisible = d[0], b->bEnable = d[1], b->bOwnerDraw = d[2];
        x->bScreenShot = d[3], x->bCanSelect = d[4];
        break;
    }
    case 0x3202: static_cast<CPicture*>(w)->nBackBmp = d[1]; b->rcSrc = rc4(d); break;
    case 0x3203: b->rcShow = rc4(d); break;
    case 0x3204: { auto* x = static_cast<CPicture*>(w); colours(d, &x->crFore, &x->crBack, nullptr); break; }
    case 0x3301: {
        auto* x = static_cast<CButton*>(w);
        x->bSelect = 0, x->bSwitchOn = 0, x->nIcon = 0;
        b->bVisible = d[0], b->bEnable = d[1], b->bOwnerDraw = d[2];
        x->bHide = d[3], x->nMode = d[4], x->nOrder = d[5];
        break;
    }
    case 0x3302: {
        auto* x = static_cast<CButton*>(w);
        x->nAlignType = d[0], x->nFontSize = d[1];
        SetWidgetTextID(w, d[2]);
        x->bTextHide = d[3];
        break;
    }
    case 0x3303: {
        auto* x = static_cast<CButton*>(w);
        x->nForeBmp = d[0], x->nBackBmp = d[1];
        b->rcSrc = rc4(d);
        break;
    }
    case 0x3304: b->rcShow = rc4(d); break;
    case 0x3305: { auto* x = static_cast<CButton*>(w); colours(d, &x->crFore, &x->crBack, &x->crText); break; }
    case 0x3306: {
        auto* x = static_cast<CButton*>(w);
        x->nLinkParam = d[0], x->nLinkVar = d[1], x->nPushDown = d[2], x->nPushUp = d[3];
        check_link(w, &x->nLinkParam, &x->nLinkVar);
        break;
    }
    case 0x3401: {
        auto* x = static_cast<CEdit*>(w);
        x->bSelect = 0;
        b->bVisible = d[0], b->bEnable = d[1], b->bOwnerDraw = d[2];
        x->bReadOnly = d[3];
        // The lower limit sits in words 4 and 5, low word first. The upper limit comes in the same
        // words of the 0x3402 record.
        x->lMinValue = hilo(d[5], d[4]);
        break;
    }
    case 0x3402: {
        auto* x = static_cast<CEdit*>(w);
        x->nAlignType = d[0], x->nFontSize = d[1], x->nTextType = d[2], x->nDecimal = d[3];
        x->lMaxValue = hilo(d[5], d[4]);
        break;
    }
    case 0x3403: {
        auto* x = static_cast<CEdit*>(w);
        x->nForeBmp = d[0], x->nBackBmp = d[1];
        b->rcSrc = rc4(d);
        break;
    }
    case 0x3404: {
        auto* x = static_cast<CEdit*>(w);
        SetWidgetTextID(w, d[0]);
        x->bTextVisible = d[1];
        b->rcShow = rc4(d);
        break;
    }
    case 0x3405: { auto* x = static_cast<CEdit*>(w); colours(d, &x->crFore, &x->crBack, &x->crText); break; }
    case 0x3406: {
        auto* x = static_cast<CEdit*>(w);
        x->nLinkParam = d[0], x->nLinkVar = d[1];
        check_link(w, &x->nLinkParam, &x->nLinkVar);
        // Runs after check_link, so a dropped link leaves the value alone. The text is formatted
        // with the decimals known at this moment, so 0x3402 has to come before this record: 1250
        // would otherwise show as "1250" and not "12.50".
        if (x->nLinkParam >= 1 || x->nLinkVar > 0)
            SetWidgetValue(w, linked_value(x->nLinkParam, x->nLinkVar));
        x->nPushDown = d[2], x->nPushUp = d[3], x->bHide = d[4];
        break;
    }
    case 0x3501: {
        auto* x = static_cast<CLabel*>(w);
        b->bVisible = d[0], b->bEnable = d[1], b->bOwnerDraw = d[2];
        x->nLblStyle = d[3];
        break;
    }
    case 0x3502: {
        auto* x = static_cast<CLabel*>(w);
        x->nAlignType = d[0], x->nFontSize = d[1];
        SetWidgetTextID(w, d[2]);
        x->nDecimal = d[3];
        break;
    }
    case 0x3503: static_cast<CLabel*>(w)->nBackBmp = d[1]; b->rcSrc = rc4(d); break;
    case 0x3504: b->rcShow = rc4(d); break;
    case 0x3505: { auto* x = static_cast<CLabel*>(w); colours(d, &x->crFore, &x->crBack, &x->crText); break; }
    case 0x3506: {
        auto* x = static_cast<CLabel*>(w);
        x->nLinkParam = d[0], x->nLinkVar = d[1];
        check_link(w, &x->nLinkParam, &x->nLinkVar);
        break;
    }
    case 0x3601: {
        auto* x = static_cast<CComboBox*>(w);
        x->bSelect = 0;
        b->bVisible = d[0], b->bEnable = d[1], b->bOwnerDraw = d[2];
        x->nFontSize = d[3];
        break;
    }
    case 0x3602: {
        auto* x = static_cast<CComboBox*>(w);
        x->nForeBmp = d[0], x->nBackBmp = d[1];
        b->rcSrc = rc4(d);
        break;
    }
    case 0x3603: b->rcShow = rc4(d); break;
    case 0x3604: { auto* x = static_cast<CComboBox*>(w); colours(d, &x->crFore, &x->crBack, &x->crText); break; }
    case 0x3605: {
        auto* x = static_cast<CComboBox*>(w);
        x->nLinkParam = d[0], x->nLinkVar = d[1], x->nPushUp = d[2];
        check_link(w, &x->nLinkParam, &x->nLinkVar);
        // The linked selection is applied only if the record's item count equals the items added
        // so far, so the 0x3606 records must come first. SetWidgetCurSel also writes back to the
        // link: a linked value of 7 with 5 items becomes 0 in the parameter or variable too.
        if (d[3] == x->nItemCount)
            SetWidgetCurSel(w, (SHORT)linked_value(x->nLinkParam, x->nLinkVar));
        break;
    }
    case 0x3606:
        // A record carries up to six text ids and 0 ends it early. Longer lists use several
        // records, four for the full 24 items.
        for (int i = 0; i < 6 && d[i] != 0; ++i)
            SetWidgetAddString(w, d[i]);
        break;
    case 0x3701: {
        auto* x = static_cast<CScrollBar*>(w);
        b->bVisible = d[0], b->bEnable = d[1], b->bOwnerDraw = d[2];
        x->nSrbStyle = d[3], x->nPushDown = d[4], x->nPushUp = d[5];
        break;
    }
    case 0x3702: {
        auto* x = static_cast<CScrollBar*>(w);
        x->nForeBmp = d[0], x->nBackBmp = d[1];
        b->rcSrc = rc4(d);
        break;
    }
    case 0x3703: b->rcShow = rc4(d); break;
    case 0x3704: { auto* x = static_cast<CScrollBar*>(w); colours(d, &x->crFore, &x->crBack, &x->crText); break; }
    case 0x3801: {
        auto* x = static_cast<CProgressBar*>(w);
        b->bVisible = d[0], b->bEnable = d[1], b->bOwnerDraw = d[2];
        x->nPgbStyle = d[3];
        break;
    }
    case 0x3802: static_cast<CProgressBar*>(w)->nBackBmp = d[1]; b->rcSrc = rc4(d); break;
    case 0x3803: b->rcShow = rc4(d); static_cast<CProgressBar*>(w)->nCurPercentage = 0; break;
    case 0x3804: { auto* x = static_cast<CProgressBar*>(w); colours(d, &x->crFore, &x->crBack, &x->crText); break; }
    default: break;
    }
}

// What the renderer cannot show as the page's author meant it would
// otherwise only be missing from the screen: one trace line each.
void check_page()
{
    // A size that isn't positive switches off the off-screen test below.
    const int wmax = gnapp_lcd_width(), hmax = gnapp_lcd_height();
    std::unordered_set<uint32_t> seen;
    for (PWidgetItem it = g_pWidgetList; it; it = static_cast<PWidgetItem>(it->pNext)) {
        PVOID w = it->pWidget;
        const CWidget* b = W(w);
        const char* name = type_name(b->nType);
        // Each message uses up to two numbers; arguments beyond what the format asks for are
        // ignored by snprintf, so plain messages pass zeros.
        auto warn = [&](const char* fmt, int a, int c) {
            char what[160];
            snprintf(what, sizeof what, fmt, a, c);
            zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_WARNING, "CreatePage", "page %d: %s %d %s", page_no(),
                            name, b->nID, what);
        };
        // Type and id are packed into one key, so button 10 is 0x0003000A. insert reports false in
        // second when the key is already there, which marks the later widget of the pair.
        if (!seen.insert((uint32_t)(uint16_t)b->nType << 16 | (uint16_t)b->nID).second)
            warn("is there twice; lookups and status records reach the first one only", 0, 0);
        // An edit is left out because its text id is stored but never turned into text.
        const SHORT text = b->nType == WT_EDIT ? 0 : GetWidgetTextID(w);
        if (text > 0 && !GetTextAddr(text))
            warn("names text %d, which the screen does not have", text, 0);
        // Types without a font field report 0 and so pass this test.
        const SHORT font = GetWidgetFontSize(w);
        if (font < 0 || font > 2)
            warn("has font size code %d; only 0 (16 px), 1 (24 px) and 2 (32 px) exist", font, 0);
        const RECT& r = b->rcShow;
        // Position and size are judged only for widgets that start out visible; the text and font
        // checks above apply to hidden ones as well.
        if (!b->bVisible)
            continue;
        if (r.lRight <= r.lLeft || r.lBottom <= r.lTop)
            warn("has no size (%d x %d)", r.lRight - r.lLeft, r.lBottom - r.lTop);
        else if (wmax > 0 && hmax > 0 && (r.lRight <= 0 || r.lBottom <= 0 || r.lLeft >= wmax || r.lTop >= hmax))
            warn("lies wholly outside the %d x %d screen", wmax, hmax);
    }
}

} // namespace

// Builds the page named in the parameter block into g_pWidgetList, which must be empty. Returns
// false without a block or when neither that page nor page 8 exists. A true result can still mean
// an empty page, since unusable records are skipped.
bool CreatePage(void)
{
    if (!g_pParam)
        return false;
    const SCRIPT_CMD *rec, *end;
    if (!ScriptPageRange((SHORT)g_pParam[1], &rec, &end)) {
        zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_WARNING, "CreatePage", "no page");
        // The fallback page number is stored as well, so the block and the trace messages name the
        // page that is really loaded.
        g_pParam[1] = 8;
        if (!ScriptPageRange(8, &rec, &end))
            return false;
    }
    // Holds the newest widget of each type. Records of kinds 2 to 6 go to that widget without
    // their id being compared, so they must follow the record that creates it and precede the next
    // one of the same type.
    PVOID last[9] = {};
    PWidgetItem* tail = &g_pWidgetList;
    for (; rec < end; ++rec) {
        SCRIPT_CMD c;
        memcpy(&c, rec, sizeof c);
        // A zero command or 0x2202 with 1 in its first word ends the page before the end of the
        // range.
        if (c.nCmd == 0 || (c.nCmd == 0x2202 && c.nData[0] == 1))
            break;
        if (c.nCmd == 0x2301) {
            // Only the first positive count creates the table. Event records that come before it
            // are dropped, because there is no place yet to store them.
            if (c.nData[0] > 0 && !g_pEvent) {
                g_nEventMax = c.nData[0];
                g_pEvent = static_cast<SCRIPT_CMD**>(calloc((size_t)g_nEventMax, sizeof(SCRIPT_CMD*)));
            }
            continue;
        }
        if (c.nCmd == 0x2302) {
            if (c.nData[0] == 0 && g_pEvent && c.nID >= 1 && c.nID <= g_nEventMax)
                g_pEvent[c.nID - 1] = const_cast<SCRIPT_CMD*>(rec);
            continue;
        }
        // Splits the command into type and kind: 0x3402 gives 0x34 - 0x30 = 4, an edit, and kind
        // 2. Other commands are skipped, which also keeps type within the bounds of last.
        int type = (c.nCmd >> 8) - 0x30, sub = c.nCmd & 0xFF;
        if ((c.nCmd & 0xF000) != 0x3000 || type < 1 || type > 8 || sub < 1 || sub > 6)
            continue;
        if (sub == 1) {
            // Zeroed memory gives a defined 0 to each field that the script never sets, including
            // text and links.
            PVOID w = calloc(1, WidgetSize(type));
            auto* item = static_cast<PWidgetItem>(calloc(1, sizeof(CWidgetItem)));
            if (!w || !item) {
                free(w);
                free(item);
                continue;
            }
            W(w)->nType = (SHORT)type;
            W(w)->nID = c.nID;
            W(w)->bRefresh = 1;
            item->pWidget = w;
            *tail = item;
            tail = reinterpret_cast<PWidgetItem*>(&item->pNext);
            last[type] = w;
        }
        // The creating record is applied too, since it also carries the first properties. A record
        // whose type has no widget yet is ignored.
        if (last[type])
            apply(last[type], c);
    }
    // Runs once all records are applied, because text, font and rectangle may arrive in separate
    // records.
    check_page();
    g_pPageWidgetList = g_pWidgetList;
    return true;
}

/* ---- field accessors -----------------------------------------------------------------
 * Most accessors reach one field that some widget types carry at a place of
 * their own; each pair below is one row: the field's type, the types that
 * carry it with its offset, and whether setting it asks for a redraw. */

namespace {

// One place where a field lives: the type code and the byte offset within that type's class.
struct FieldAt {
    SHORT type;
    size_t off;
};
#define AT(t, S, m) FieldAt{t, offsetof(S, m)}

template <class T>
T* field_of(PVOID w, std::initializer_list<FieldAt> at)
{
    if (!w)
        return nullptr;
    // Picks the offset listed for the widget's own type and returns null if there is none. T must
    // be the field's exact type, because the cast can't check it.
    for (const FieldAt& f : at)
        if (f.type == TYPE(w))
            return reinterpret_cast<T*>(static_cast<char*>(w) + f.off);
    return nullptr;
}

} // namespace

// Generates a setter and a getter from one row. For null or a type not in the row, the setter does
// nothing and the getter returns a zero value, which for a RECT means four zero sides. A caller
// can't tell this from a stored zero.
#define FIELD_PAIR(Name, T, refresh, ...)                                                                      \
    void SetWidget##Name(PVOID w, T v)                                                                       \
    {                                                                                                          \
        if (T* f = field_of<T>(w, {__VA_ARGS__})) {                                                            \
            *f = v;                                                                                            \
            if (refresh)                                                                                       \
                W(w)->bRefresh = 1;                                                                            \
        }                                                                                                      \
    }                                                                                                          \
    T GetWidget##Name(PVOID w)                                                                               \
    {                                                                                                          \
        const T* f = field_of<T>(w, {__VA_ARGS__});                                                            \
        return f ? *f : T{};                                                                                  \
    }

// Lists codes 0 to 8 with the same offset, for fields of the base class. A new widget type must be
// added here, or these accessors will ignore it.
#define ALL_TYPES(S, m)                                                                                        \
    AT(0, S, m), AT(1, S, m), AT(2, S, m), AT(3, S, m), AT(4, S, m), AT(5, S, m), AT(6, S, m), AT(7, S, m),   \
        AT(8, S, m)

FIELD_PAIR(Type, SHORT, false, ALL_TYPES(CWidget, nType))
FIELD_PAIR(ID, SHORT, false, ALL_TYPES(CWidget, nID))
FIELD_PAIR(OwnerDraw, BOOL, false, ALL_TYPES(CWidget, bOwnerDraw))
FIELD_PAIR(ShowRect, RECT, false, ALL_TYPES(CWidget, rcShow))
FIELD_PAIR(SrcRect, RECT, false, ALL_TYPES(CWidget, rcSrc))
FIELD_PAIR(ForeBmp, SHORT, false, AT(WT_BUTTON, CButton, nForeBmp), AT(WT_EDIT, CEdit, nForeBmp),
           AT(WT_COMBOBOX, CComboBox, nForeBmp), AT(WT_SCROLLBAR, CScrollBar, nForeBmp))
FIELD_PAIR(BackBmp, SHORT, false, AT(WT_WINDOW, CWindow, nBackBmp), AT(WT_PICTURE, CPicture, nBackBmp),
           AT(WT_BUTTON, CButton, nBackBmp), AT(WT_EDIT, CEdit, nBackBmp), AT(WT_LABEL, CLabel, nBackBmp),
           AT(WT_COMBOBOX, CComboBox, nBackBmp), AT(WT_SCROLLBAR, CScrollBar, nBackBmp),
           AT(WT_PROGRESSBAR, CProgressBar, nBackBmp))
FIELD_PAIR(BackColor, COLOR, false, AT(WT_WINDOW, CWindow, crBack), AT(WT_PICTURE, CPicture, crBack),
           AT(WT_BUTTON, CButton, crBack), AT(WT_EDIT, CEdit, crBack), AT(WT_LABEL, CLabel, crBack),
           AT(WT_COMBOBOX, CComboBox, crBack), AT(WT_SCROLLBAR, CScrollBar, crBack),
           AT(WT_PROGRESSBAR, CProgressBar, crBack))
FIELD_PAIR(Hide, BOOL, true, AT(WT_BUTTON, CButton, bHide), AT(WT_EDIT, CEdit, bHide))
FIELD_PAIR(SwitchOn, BOOL, false, AT(WT_BUTTON, CButton, bSwitchOn))
FIELD_PAIR(Mode, SHORT, false, AT(WT_BUTTON, CButton, nMode))
FIELD_PAIR(Order, SHORT, false, AT(WT_BUTTON, CButton, nOrder))
FIELD_PAIR(ReadOnly, BOOL, false, AT(WT_EDIT, CEdit, bReadOnly))
FIELD_PAIR(FirstInput, BOOL, false, AT(WT_EDIT, CEdit, bFirstInput))
FIELD_PAIR(TextType, SHORT, false, AT(WT_EDIT, CEdit, nTextType))
FIELD_PAIR(MinValue, LONG, false, AT(WT_EDIT, CEdit, lMinValue))
FIELD_PAIR(MaxValue, LONG, false, AT(WT_EDIT, CEdit, lMaxValue))
FIELD_PAIR(ScreenShot, BOOL, false, AT(WT_PICTURE, CPicture, bScreenShot))
FIELD_PAIR(CanSelect, BOOL, false, AT(WT_PICTURE, CPicture, bCanSelect))
FIELD_PAIR(AlignType, SHORT, false, AT(WT_WINDOW, CWindow, nAlignType), AT(WT_BUTTON, CButton, nAlignType),
           AT(WT_EDIT, CEdit, nAlignType), AT(WT_LABEL, CLabel, nAlignType))
FIELD_PAIR(FontSize, SHORT, false, AT(WT_WINDOW, CWindow, nFontSize), AT(WT_BUTTON, CButton, nFontSize),
           AT(WT_EDIT, CEdit, nFontSize), AT(WT_LABEL, CLabel, nFontSize), AT(WT_COMBOBOX, CComboBox, nFontSize))
FIELD_PAIR(Decimal, SHORT, false, AT(WT_EDIT, CEdit, nDecimal), AT(WT_LABEL, CLabel, nDecimal))
FIELD_PAIR(ScrollState, SHORT, false, AT(WT_SCROLLBAR, CScrollBar, nScrollState))
FIELD_PAIR(PageCount, SHORT, false, AT(WT_SCROLLBAR, CScrollBar, nPageCount))
FIELD_PAIR(CurPage, SHORT, false, AT(WT_SCROLLBAR, CScrollBar, nCurPage))
FIELD_PAIR(LinkParam, SHORT, false, AT(WT_BUTTON, CButton, nLinkParam), AT(WT_EDIT, CEdit, nLinkParam),
           AT(WT_LABEL, CLabel, nLinkParam), AT(WT_COMBOBOX, CComboBox, nLinkParam))
FIELD_PAIR(LinkVar, SHORT, false, AT(WT_BUTTON, CButton, nLinkVar), AT(WT_EDIT, CEdit, nLinkVar),
           AT(WT_LABEL, CLabel, nLinkVar), AT(WT_COMBOBOX, CComboBox, nLinkVar))

// A button's colour setters ask for a redraw; other types' do not.
#define FORE_COLOUR_AT                                                                                         \
    AT(WT_WINDOW, CWindow, crFore), AT(WT_PICTURE, CPicture, crFore), AT(WT_BUTTON, CButton, crFore),          \
        AT(WT_EDIT, CEdit, crFore), AT(WT_LABEL, CLabel, crFore), AT(WT_COMBOBOX, CComboBox, crFore),          \
        AT(WT_SCROLLBAR, CScrollBar, crFore), AT(WT_PROGRESSBAR, CProgressBar, crFore)
#define TEXT_COLOUR_AT                                                                                         \
    AT(WT_WINDOW, CWindow, crText), AT(WT_BUTTON, CButton, crText), AT(WT_EDIT, CEdit, crText),                \
        AT(WT_LABEL, CLabel, crText), AT(WT_COMBOBOX, CComboBox, crText), AT(WT_SCROLLBAR, CScrollBar, crText), \
        AT(WT_PROGRESSBAR, CProgressBar, crText)

static void set_colour(PVOID w, COLOR* f, COLOR c)
{
    // A null f means a null widget or a type without this colour, so the type is read only for a
    // real widget. This is a separate function because the redraw depends on the type, while
    // FIELD_PAIR takes one fixed choice per row.
    if (!f)
        return;
    *f = c;
    if (TYPE(w) == WT_BUTTON)
        W(w)->bRefresh = 1;
}
void SetWidgetForeColor(PVOID w, COLOR c) { set_colour(w, field_of<COLOR>(w, {FORE_COLOUR_AT}), c); }
COLOR GetWidgetForeColor(PVOID w)
{
    const COLOR* f = field_of<COLOR>(w, {FORE_COLOUR_AT});
    return f ? *f : 0;
}
// Pictures aren't in the text colour list, so setting has no effect on them and the getter returns
// 0.
void SetWidgetTextColor(PVOID w, COLOR c) { set_colour(w, field_of<COLOR>(w, {TEXT_COLOUR_AT}), c); }
COLOR GetWidgetTextColor(PVOID w)
{
    const COLOR* f = field_of<COLOR>(w, {TEXT_COLOUR_AT});
    return f ? *f : 0;
}

void SetWidgetIcon(PVOID w, SHORT icon)
{
    if (w && TYPE(w) == WT_BUTTON)
        static_cast<CButton*>(w)->nIcon = icon;
}

// Event ids: a button whose event switch is set reports none.
void SetWidgetPushDown(PVOID w, SHORT id)
{
    if (SHORT* f = field_of<SHORT>(w, {AT(WT_BUTTON, CButton, nPushDown), AT(WT_EDIT, CEdit, nPushDown),
                                       AT(WT_SCROLLBAR, CScrollBar, nPushDown)}))
        *f = id;
}
// The switch only masks the answer: the stored id stays and is reported again once the switch is
// cleared. Types without this event give 0 as well.
SHORT GetWidgetPushDown(PVOID w)
{
    if (w && TYPE(w) == WT_BUTTON && static_cast<CButton*>(w)->cEventSwitch)
        return 0;
    const SHORT* f = field_of<SHORT>(w, {AT(WT_BUTTON, CButton, nPushDown), AT(WT_EDIT, CEdit, nPushDown),
                                         AT(WT_SCROLLBAR, CScrollBar, nPushDown)});
    return f ? *f : 0;
}
void SetWidgetPushUp(PVOID w, SHORT id)
{
    if (SHORT* f = field_of<SHORT>(w, {AT(WT_BUTTON, CButton, nPushUp), AT(WT_EDIT, CEdit, nPushUp),
                                       AT(WT_COMBOBOX, CComboBox, nPushUp), AT(WT_SCROLLBAR, CScrollBar, nPushUp)}))
        *f = id;
}
// Works like GetWidgetPushDown, but combo boxes are included, since they carry only this one of
// the two events.
SHORT GetWidgetPushUp(PVOID w)
{
    if (w && TYPE(w) == WT_BUTTON && static_cast<CButton*>(w)->cEventSwitch)
        return 0;
    const SHORT* f = field_of<SHORT>(w, {AT(WT_BUTTON, CButton, nPushUp), AT(WT_EDIT, CEdit, nPushUp),
                                         AT(WT_COMBOBOX, CComboBox, nPushUp), AT(WT_SCROLLBAR, CScrollBar, nPushUp)});
    return f ? *f : 0;
}

// Searches the given list instead of the current page, so it also works on a list from ClonePage.
PVOID GetWidgetListWidget(PWidgetItem list, SHORT nWidgetType, SHORT nID)
{
    return list ? __GetWidget(list, nWidgetType, nID) : nullptr;
}
