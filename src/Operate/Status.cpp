/* The widget status stream: one little-endian record per widget, its
 * length given by the widget's type code. */
#include <cstring>

#include "Widget.h"
#include "hmi_api.h"

namespace {

// Converts widgets to packed little-endian records and applies such records back to widgets. On
// the way out, the live list is walked beside an optional reference list, and a widget equal to
// its reference copy is left out; after a record is written, the copy is brought up to date, so
// the next call reports later changes only. On the way in, a buffer is cut into records by type
// code, and each one is applied to the page widget with the same type and id. Both directions step
// by this table, indexed by type code 0 to 8, so an entry must cover the highest offset used for
// its type.
const long kRecSize[9] = {32, 108, 32, 128, 132, 312, 104, 52, 40};

inline void p16(uint8_t* b, int off, uint32_t v)
{
    b[off] = (uint8_t)v;
    b[off + 1] = (uint8_t)(v >> 8);
}
// The low half goes first, which keeps the whole value little-endian: 0x12345678 is stored as the
// bytes 78 56 34 12, whatever the byte order of the host.
inline void p32(uint8_t* b, int off, uint32_t v)
{
    p16(b, off, v & 0xFFFF);
    p16(b, off + 2, v >> 16);
}
inline uint16_t g16(const uint8_t* b, int off) { return (uint16_t)(b[off] | (b[off + 1] << 8)); }
inline uint32_t g32(const uint8_t* b, int off) { return g16(b, off) | ((uint32_t)g16(b, off + 2) << 16); }

// Packs the four sides into eight bytes, keeping the low 16 bits of each. A side from 0 to 65535
// therefore comes back from _rect2 unchanged.
void _rect4(uint8_t* b, int off, const RECT& r)
{
    p16(b, off, (uint32_t)r.lLeft & 0xFFFF);
    p16(b, off + 2, (uint32_t)r.lTop & 0xFFFF);
    p16(b, off + 4, (uint32_t)r.lRight & 0xFFFF);
    p16(b, off + 6, (uint32_t)r.lBottom & 0xFFFF);
}
RECT _rect2(const uint8_t* b, int off) { return RECT{g16(b, off), g16(b, off + 2), g16(b, off + 4), g16(b, off + 6)}; }

// Fills a fixed field of n + 1 code units: at most n from s, then zeros to the end, so there is at
// least one terminator. With n = 31 the field takes 64 bytes; a button's text at offset 52 thus
// ends just before the link number at 116.
void text4(uint8_t* b, int off, const WCHAR* s, int n)
{
    int i = 0;
    for (; i < n && s[i]; ++i)
        p16(b, off + 2 * i, s[i]);
    for (; i <= n; ++i)
        p16(b, off + 2 * i, 0);
}
// Copies n units without stopping at a zero and then terminates, so d needs room for n + 1 units.
// The callers pass 31 and 127 for text arrays of 32 and 128.
void text2(WCHAR* d, const uint8_t* b, int off, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = g16(b, off + 2 * i);
    d[n] = 0;
}

// Turns any nonzero BOOL into exactly one bit, so a flag holding a value other than 1 can't spill
// into its neighbours: bit(5, 2) is 4, not 20.
uint16_t bit(BOOL v, int n) { return v ? (uint16_t)(1u << n) : 0; }
bool has(uint16_t f, int n) { return (f >> n) & 1; }

// Fills one record whose bytes the caller has already zeroed; offsets not written here stay 0. The
// first 22 bytes have the same layout for each type: type, id, two rectangles and the flag word.
// The type code decides the cast, so nType must match the object that w really points to.
void write_record(uint8_t* b, const CWidget* w)
{
    p16(b, 0, (uint16_t)w->nType);
    p16(b, 2, (uint16_t)w->nID);
    _rect4(b, 4, w->rcShow);
    _rect4(b, 12, w->rcSrc);
    uint16_t f = bit(w->bRefresh, 0) | bit(w->bVisible, 1) | bit(w->bEnable, 2) | bit(w->bOwnerDraw, 3);
    switch (w->nType) {
    case WT_WINDOW: {
        auto* x = reinterpret_cast<const CWindow*>(w);
        p16(b, 22, (uint16_t)x->nBackBmp);
        p32(b, 24, x->crFore);
        p32(b, 28, x->crBack);
        p32(b, 32, x->crText);
        p16(b, 36, (uint16_t)x->nTextID);
        p16(b, 38, (uint16_t)x->nAlignType);
        p16(b, 40, (uint16_t)x->nFontSize);
        text4(b, 42, x->szText, 31);
        break;
    }
    case WT_PICTURE: {
        auto* x = reinterpret_cast<const CPicture*>(w);
        // Type-specific flags are added to the common ones in bits 0 to 3. A bit may be shared by
        // types that have the same flag, such as bit 6 for selection in buttons, edits and combo
        // boxes.
        f |= bit(x->bScreenShot, 4) | bit(x->bCanSelect, 5);
        p16(b, 22, (uint16_t)x->nBackBmp);
        p32(b, 24, x->crFore);
        p32(b, 28, x->crBack);
        break;
    }
    case WT_BUTTON: {
        auto* x = reinterpret_cast<const CButton*>(w);
        f |= bit(x->bSelect, 6) | bit(x->bSwitchOn, 7) | bit(x->bHide, 8) | bit(x->bTextHide, 9);
        p16(b, 22, (uint16_t)x->nBackBmp);
        p32(b, 24, x->crFore);
        p32(b, 28, x->crBack);
        p16(b, 38, (uint16_t)x->nMode);
        p16(b, 40, (uint16_t)x->nForeBmp);
        p16(b, 42, (uint16_t)x->nOrder);
        p16(b, 44, (uint16_t)x->nIcon);
        p16(b, 46, (uint16_t)x->nAlignType);
        p16(b, 48, (uint16_t)x->nFontSize);
        p16(b, 50, (uint16_t)x->nTextID);
        text4(b, 52, x->szText, 31);
        p16(b, 116, (uint16_t)x->nLinkParam);
        p16(b, 118, (uint16_t)x->nLinkVar);
        p32(b, 120, (uint32_t)x->lValue);
        p16(b, 124, (uint16_t)x->nPushDown);
        p16(b, 126, (uint16_t)x->nPushUp);
        break;
    }
    case WT_EDIT: {
        auto* x = reinterpret_cast<const CEdit*>(w);
        f |= bit(x->bSelect, 6) | bit(x->bHide, 8) | bit(x->bReadOnly, 10) | bit(x->bFirstInput, 11) |
             bit(x->bTextVisible, 12);
        p16(b, 22, (uint16_t)x->nBackBmp);
        p32(b, 24, x->crFore);
        p32(b, 28, x->crBack);
        p32(b, 32, x->crText);
        p16(b, 36, (uint16_t)x->nForeBmp);
        p16(b, 38, (uint16_t)x->nAlignType);
        p16(b, 40, (uint16_t)x->nFontSize);
        p16(b, 42, (uint16_t)x->nTextType);
        p16(b, 44, (uint16_t)x->nTextID);
        p16(b, 46, (uint16_t)x->nDecimal);
        p32(b, 48, (uint32_t)x->lMinValue);
        p32(b, 52, (uint32_t)x->lMaxValue);
        p32(b, 56, (uint32_t)x->lValue);
        text4(b, 60, x->szText, 31);
        p16(b, 124, (uint16_t)x->nLinkParam);
        p16(b, 126, (uint16_t)x->nLinkVar);
        p16(b, 128, (uint16_t)x->nPushDown);
        p16(b, 130, (uint16_t)x->nPushUp);
        break;
    }
    case WT_LABEL: {
        auto* x = reinterpret_cast<const CLabel*>(w);
        p16(b, 22, (uint16_t)x->nBackBmp);
        p32(b, 24, x->crFore);
        p32(b, 28, x->crBack);
        p32(b, 32, x->crText);
        p16(b, 38, (uint16_t)x->nLblStyle);
        p16(b, 40, (uint16_t)x->nAlignType);
        p16(b, 42, (uint16_t)x->nFontSize);
        p32(b, 44, (uint32_t)x->lValue);
        p16(b, 48, (uint16_t)x->nDecimal);
        p16(b, 50, (uint16_t)x->nLinkParam);
        p16(b, 52, (uint16_t)x->nLinkVar);
        p16(b, 54, (uint16_t)x->nTextID);
        // The longest text field: 128 units are 256 bytes, from offset 56 up to 312, which is
        // exactly the label's entry in kRecSize.
        text4(b, 56, x->szText, 127);
        break;
    }
    case WT_COMBOBOX: {
        auto* x = reinterpret_cast<const CComboBox*>(w);
        f |= bit(x->bSelect, 6);
        p16(b, 22, (uint16_t)x->nBackBmp);
        p32(b, 24, x->crFore);
        p32(b, 28, x->crBack);
        p32(b, 32, x->crText);
        p16(b, 38, (uint16_t)x->nForeBmp);
        p16(b, 40, (uint16_t)x->nFontSize);
        p16(b, 42, (uint16_t)x->nItemCount);
        p16(b, 44, 23);
        p16(b, 46, (uint16_t)x->nPushUp);
        // The selection is used as an index only when it lies within the 24 item slots. If the
        // index or the text id fails its check, or no text is found, the field keeps the zeros it
        // was cleared to.
        if (x->nCurSel >= 0 && x->nCurSel < 24 && x->nItemText[x->nCurSel] < 2000) {
            const WCHAR* t = GetTextAddr(x->nItemText[x->nCurSel]);
            if (t)
                text4(b, 48, t, 23);
        }
        p16(b, 96, (uint16_t)x->nLinkParam);
        p16(b, 98, (uint16_t)x->nLinkVar);
        p32(b, 100, (uint32_t)x->lValue);
        break;
    }
    case WT_SCROLLBAR: {
        auto* x = reinterpret_cast<const CScrollBar*>(w);
        p16(b, 22, (uint16_t)x->nBackBmp);
        p32(b, 24, x->crFore);
        p32(b, 28, x->crBack);
        p32(b, 32, x->crText);
        p16(b, 38, (uint16_t)x->nForeBmp);
        p16(b, 40, (uint16_t)x->nSrbStyle);
        p16(b, 42, (uint16_t)x->nScrollState);
        p16(b, 44, (uint16_t)x->nPageCount);
        p16(b, 46, (uint16_t)x->nCurPage);
        p16(b, 48, (uint16_t)x->nPushDown);
        p16(b, 50, (uint16_t)x->nPushUp);
        break;
    }
    case WT_PROGRESSBAR: {
        auto* x = reinterpret_cast<const CProgressBar*>(w);
        p16(b, 22, (uint16_t)x->nBackBmp);
        p32(b, 24, x->crFore);
        p32(b, 28, x->crBack);
        p32(b, 32, x->crText);
        p16(b, 36, (uint16_t)x->nPgbStyle);
        p16(b, 38, (uint16_t)x->nCurPercentage);
        break;
    }
    default: break;
    }
    // Written after the switch, because the cases above still add their own bits to f.
    p16(b, 20, f);
}

// Overwrites the widget's fields from one complete record; the caller has checked the length. The
// cast follows the type code in the record, which is correct only because the widget was looked up
// by that same code. No redraw or link update is made here, only the fields change.
void read_record(CWidget* w, const uint8_t* b)
{
    w->nType = (SHORT)g16(b, 0);
    w->nID = (SHORT)g16(b, 2);
    w->rcShow = _rect2(b, 4);
    w->rcSrc = _rect2(b, 12);
    uint16_t f = g16(b, 20);
    w->bVisible = has(f, 1);
    w->bEnable = has(f, 2);
    w->bOwnerDraw = has(f, 3);
    w->bRefresh = has(f, 1) && has(f, 8);
    switch (w->nType) {
    case WT_WINDOW: {
        auto* x = reinterpret_cast<CWindow*>(w);
        x->nBackBmp = (SHORT)g16(b, 22);
        x->crFore = g32(b, 24);
        x->crBack = g32(b, 28);
        x->crText = g32(b, 32);
        x->nTextID = (SHORT)g16(b, 36);
        x->nAlignType = (SHORT)g16(b, 38);
        x->nFontSize = (SHORT)g16(b, 40);
        text2(x->szText, b, 42, 31);
        break;
    }
    case WT_PICTURE: {
        auto* x = reinterpret_cast<CPicture*>(w);
        x->bScreenShot = has(f, 4);
        x->bCanSelect = has(f, 5);
        x->nBackBmp = (SHORT)g16(b, 22);
        x->crFore = g32(b, 24);
        x->crBack = g32(b, 28);
        break;
    }
    case WT_BUTTON: {
        auto* x = reinterpret_cast<CButton*>(w);
        x->bSelect = has(f, 6);
        x->bSwitchOn = has(f, 7);
        x->bHide = has(f, 8);
        x->bTextHide = has(f, 9);
        x->nBackBmp = (SHORT)g16(b, 22);
        x->crFore = g32(b, 24);
        x->crBack = g32(b, 28);
        x->nMode = (SHORT)g16(b, 38);
        x->nForeBmp = (SHORT)g16(b, 40);
        x->nOrder = (SHORT)g16(b, 42);
        x->nIcon = (SHORT)g16(b, 44);
        x->nAlignType = (SHORT)g16(b, 46);
        x->nFontSize = (SHORT)g16(b, 48);
        x->nTextID = (SHORT)g16(b, 50);
        text2(x->szText, b, 52, 31);
        x->nLinkParam = (SHORT)g16(b, 116);
        x->nLinkVar = (SHORT)g16(b, 118);
        x->lValue = (LONG)g32(b, 120);
        x->nPushDown = (SHORT)g16(b, 124);
        x->nPushUp = (SHORT)g16(b, 126);
        break;
    }
    case WT_EDIT: {
        auto* x = reinterpret_cast<CEdit*>(w);
        x->bSelect = has(f, 6);
        x->bHide = has(f, 8);
        x->bReadOnly = has(f, 10);
        x->bFirstInput = has(f, 11);
        x->bTextVisible = has(f, 12);
        x->nBackBmp = (SHORT)g16(b, 22);
        x->crFore = g32(b, 24);
        x->crBack = g32(b, 28);
        x->crText = g32(b, 32);
        x->nForeBmp = (SHORT)g16(b, 36);
        x->nAlignType = (SHORT)g16(b, 38);
        x->nFontSize = (SHORT)g16(b, 40);
        x->nTextType = (SHORT)g16(b, 42);
        x->nTextID = (SHORT)g16(b, 44);
        x->nDecimal = (SHORT)g16(b, 46);
        x->lMinValue = (LONG)g32(b, 48);
        x->lMaxValue = (LONG)g32(b, 52);
        x->lValue = (LONG)g32(b, 56);
        text2(x->szText, b, 60, 31);
        x->nLinkParam = (SHORT)g16(b, 124);
        x->nLinkVar = (SHORT)g16(b, 126);
        x->nPushDown = (SHORT)g16(b, 128);
        x->nPushUp = (SHORT)g16(b, 130);
        break;
    }
    case WT_LABEL: {
        auto* x = reinterpret_cast<CLabel*>(w);
        x->nBackBmp = (SHORT)g16(b, 22);
        x->crFore = g32(b, 24);
        x->crBack = g32(b, 28);
        x->crText = g32(b, 32);
        x->nLblStyle = (SHORT)g16(b, 38);
        x->nAlignType = (SHORT)g16(b, 40);
        x->nFontSize = (SHORT)g16(b, 42);
        x->lValue = (LONG)g32(b, 44);
        x->nDecimal = (SHORT)g16(b, 48);
        x->nLinkParam = (SHORT)g16(b, 50);
        x->nLinkVar = (SHORT)g16(b, 52);
        x->nTextID = (SHORT)g16(b, 54);
        text2(x->szText, b, 56, 127);
        break;
    }
    case WT_COMBOBOX: {
        auto* x = reinterpret_cast<CComboBox*>(w);
        x->bSelect = has(f, 6);
        x->nBackBmp = (SHORT)g16(b, 22);
        x->crFore = g32(b, 24);
        x->crBack = g32(b, 28);
        x->crText = g32(b, 32);
        x->nForeBmp = (SHORT)g16(b, 38);
        x->nFontSize = (SHORT)g16(b, 40);
        x->nItemCount = (SHORT)g16(b, 42);
        x->nCurSel = (SHORT)g16(b, 44);
        x->nPushUp = (SHORT)g16(b, 46);
        for (int i = 0; i < 23; ++i)
            x->nItemText[i] = (SHORT)g16(b, 48 + 2 * i);
        x->nItemText[23] = 0;
        x->nLinkParam = (SHORT)g16(b, 96);
        x->nLinkVar = (SHORT)g16(b, 98);
        x->lValue = (INT)g32(b, 100);
        break;
    }
    case WT_SCROLLBAR: {
        auto* x = reinterpret_cast<CScrollBar*>(w);
        x->nBackBmp = (SHORT)g16(b, 22);
        x->crFore = g32(b, 24);
        x->crBack = g32(b, 28);
        x->crText = g32(b, 32);
        x->nForeBmp = (SHORT)g16(b, 38);
        x->nSrbStyle = (SHORT)g16(b, 40);
        x->nScrollState = (SHORT)g16(b, 42);
        x->nPageCount = (SHORT)g16(b, 44);
        x->nCurPage = (SHORT)g16(b, 46);
        x->nPushDown = (SHORT)g16(b, 48);
        x->nPushUp = (SHORT)g16(b, 50);
        break;
    }
    case WT_PROGRESSBAR: {
        auto* x = reinterpret_cast<CProgressBar*>(w);
        x->nBackBmp = (SHORT)g16(b, 22);
        x->crFore = g32(b, 24);
        x->crBack = g32(b, 28);
        x->crText = g32(b, 32);
        x->nPgbStyle = (SHORT)g16(b, 36);
        x->nCurPercentage = (SHORT)g16(b, 38);
        break;
    }
    default: break;
    }
}

} // namespace

// Returns the number of bytes written, or -1 when the two lists are out of step. With a null clone
// each valid widget is written in full. With a clone, the lists are compared by position, so the
// clone must come from the same page in the same order.
long __GetWidgetsStatus(CHAR* pBuffer, LONG nMax, PWidgetItem item, PWidgetItem clone)
{
    auto* out = reinterpret_cast<uint8_t*>(pBuffer);
    long n = 0;
    for (; item; item = static_cast<PWidgetItem>(item->pNext)) {
        // The reference for this item is kept before clone moves on. Stepping here, ahead of the
        // continue statements below, keeps both lists aligned even when an item is skipped. Once
        // the clone list has run out, ref is null and the remaining widgets are written in full.
        PWidgetItem ref = clone;
        if (clone)
            clone = static_cast<PWidgetItem>(clone->pNext);
        auto* w = static_cast<CWidget*>(item->pWidget);
        if (!w || w->nType < 0 || w->nType > 8)
            continue;
        size_t sz = WidgetSize(w->nType);
        if (ref) {
            if (!ref->pWidget)
                continue;
            // A reference of another type is shorter or longer than the live
            // widget: it differs, and the lists are found out of step below.
            if (static_cast<CWidget*>(ref->pWidget)->nType == w->nType && !memcmp(ref->pWidget, w, sz))
                continue;
        }
        long rs = kRecSize[w->nType];
        // Stops at the first record that doesn't fit and returns what is complete. That widget's
        // reference has not been updated yet, so it still counts as changed on the next call with
        // the same lists. A null buffer ends here too, with 0 bytes.
        if (!out || n + rs > nMax)
            return n;
        // Clears gaps and unused tail bytes, so the record doesn't carry over old buffer contents.
        memset(out + n, 0, (size_t)rs);
        write_record(out + n, w);
        n += rs;
        if (ref) {
            auto* r = static_cast<CWidget*>(ref->pWidget);
            // A different type or id at the same position means the lists describe different
            // pages. Copying would then be wrong, and could overrun a smaller reference block, so
            // the call ends with -1 even though earlier records are already in the buffer.
            if (r->nType != w->nType || r->nID != w->nID)
                return -1;
            memcpy(r, w, sz);
        }
    }
    return n;
}

// Applies records in buffer order and returns false at the first malformed one; records before it
// have already taken effect. An empty buffer of size 0 is accepted. A window record followed by a
// progress bar record moves pos from 0 to 108 to 148.
bool SetWidgetsStatus(unsigned char* pBuffer, long nSize)
{
    if (!pBuffer || nSize < 0)
        return false;
    long pos = 0;
    while (pos < nSize) {
        // The type code itself takes two bytes, which must be present before it can be read to
        // find the record's length.
        if (nSize - pos < 2)
            return false;
        uint16_t type = g16(pBuffer + pos, 0);
        // The code is read unsigned, so this one test also refuses negative codes before they
        // could index kRecSize.
        if (type > 8)
            return false;
        long rs = kRecSize[type];
        if (nSize - pos < rs)
            return false; // an incomplete record
        SHORT id = (SHORT)g16(pBuffer + pos, 2);
        auto* w = static_cast<CWidget*>(GetWidget((SHORT)type, id));
        // A record for a widget that the current page lacks is stepped over, not treated as an
        // error.
        if (w)
            read_record(w, pBuffer + pos);
        pos += rs;
    }
    return true;
}
