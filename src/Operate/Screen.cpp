/* Widget drawing: colours and alignment codes converted for the LCD layer,
 * bevels, grey blends and one drawing function per widget type. */
#include "Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Widget.h"
#include "gnapp_font.h"
#include "gnapp_lcd.h"
#include "gnapp_rle.h"

// Draws widgets into the LCD layer's current target from the records in Global.h. DrawWidget is
// the entry: it checks that the widget is due, casts it by type to one drawing function, and
// clears its refresh flag. Those functions build each widget from back to front out of the small
// primitives, which convert colours and coordinates for the LCD. Main window drawing also stores
// the background colours that later widgets use for rounded corners and matching labels, so it has
// to come before them. Several functions write to the widget as well, replacing linked text or
// clamping positions.
uint16_t rtgui_color_to_565(COLOR c) { return gnapp_rgb565(c); }

// Codes outside 1 to 8 centre the text both ways; the progress bar relies on this by passing 0.
static int align_flags(int code)
{
    switch (code) {
    case 1: return RTGUI_ALIGN_LEFT | RTGUI_ALIGN_TOP;
    case 2: return RTGUI_ALIGN_LEFT | RTGUI_ALIGN_BOTTOM;
    case 3: return RTGUI_ALIGN_RIGHT | RTGUI_ALIGN_TOP;
    case 4: return RTGUI_ALIGN_RIGHT | RTGUI_ALIGN_BOTTOM;
    case 5: return RTGUI_ALIGN_LEFT | RTGUI_ALIGN_CENTER_VERTICAL;
    case 6: return RTGUI_ALIGN_RIGHT | RTGUI_ALIGN_CENTER_VERTICAL;
    case 7: return RTGUI_ALIGN_CENTER_HORIZONTAL | RTGUI_ALIGN_TOP;
    case 8: return RTGUI_ALIGN_CENTER_HORIZONTAL | RTGUI_ALIGN_BOTTOM;
    default: return RTGUI_ALIGN_CENTER;
    }
}

void DrawRect(INT l, INT t, INT r, INT b, COLOR c, BOOL fill)
{
    uint16_t col = rtgui_color_to_565(c);
    if (fill) {
        // Row b is exclusive, so the fill ends at b - 1. The test drops empty or inverted heights,
        // which would otherwise reach the LCD call as a reversed range.
        if (b > t)
            gnapp_lcd_fill_rect(l, t, r, b - 1, col);
    } else {
        gnapp_lcd_draw_rect(l, t, r, b, col);
    }
}

void DrawDot(INT x, INT y, COLOR c) { gnapp_lcd_draw_pixel(x, y, rtgui_color_to_565(c)); }

void DrawLine(INT x1, INT y1, INT x2, INT y2, COLOR c) { gnapp_lcd_draw_line(x1, y1, x2, y2, rtgui_color_to_565(c)); }

// The LCD's dotted line takes the COLOR itself and converts it there.
void DrawDotLine(INT x1, INT y1, INT x2, INT y2, COLOR c, int dot) { gnapp_lcd_draw_dotted_line(x1, y1, x2, y2, c, dot); }

void DrawRoundRect(INT l, INT t, INT r, INT b, int radius, COLOR c)
{
    gnapp_lcd_draw_round_rect(l, t, r, b, radius, rtgui_color_to_565(c));
}
void DrawFillRoundRect(INT l, INT t, INT r, INT b, int radius, COLOR c)
{
    gnapp_lcd_fill_round_rect(l, t, r, b, radius, rtgui_color_to_565(c));
}
void DrawFillCircle(INT x, INT y, int radius, COLOR c) { gnapp_lcd_fill_circle(x, y, radius, rtgui_color_to_565(c)); }

void DrawText(INT l, INT t, INT r, INT b, COLOR c, SHORT size, SHORT align, const WCHAR* text)
{
    // Null and empty text both draw nothing, so callers need not test.
    if (!text || !text[0])
        return;
    gnapp_lcd_draw_text(l, t, r, b, rtgui_color_to_565(c), size, align_flags(align), text);
}

void DrawBitmap(INT x, INT y, INT l, INT t, INT r, INT b, SHORT nBmp)
{
    // Widgets number bitmaps from 1 and the image table from 0. Number 0 means no bitmap, so it
    // must be stopped before the subtraction turns it into -1.
    if (nBmp <= 0)
        return;
    // The LCD rectangle holds 16-bit values. Clamping keeps 40000 at 32767, where a plain cast
    // would wrap it to -25536 and move the source window.
    auto cl = [](INT v) { return (int16_t)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
    rtgui_rect rc = {cl(l), cl(t), cl(r), cl(b)};
    gnapp_draw_bitmap(x, y, &rc, nBmp - 1);
}

// Paints a band 4 pixels wide along the left and top as two 2-pixel steps. The second step starts
// from a box shrunk on all sides, which gives the band stepped ends like a mitred corner.
void DrawLUEdge(INT l, INT t, INT r, INT b, COLOR c)
{
    for (int i = 0; i < 2; ++i) {
        DrawRect(l, t, l + 2, b, c, 1);
        DrawRect(l, t, r, t + 2, c, 1);
        l += 2, t += 2, r -= 2, b -= 2;
    }
}

// The right and bottom counterpart of DrawLUEdge. Both cover the top-right and bottom-left
// corners, so whichever is drawn last wins there.
void DrawRDEdge(INT l, INT t, INT r, INT b, COLOR c)
{
    for (int i = 0; i < 2; ++i) {
        DrawRect(r - 2, t, r, b, c, 1);
        DrawRect(l, b - 2, r, b, c, 1);
        l += 2, t += 2, r -= 2, b -= 2;
    }
}

static const COLOR kDark = 0x202020, kLight = 0xE0E0E0, kGrey = 0x808080, kGreyText = 0x666666;

// Light comes from the upper left: light left and top, dark right and bottom. Sunken swaps the
// two. The light edge goes last and takes the shared corners.
static void Raised(const RECT& rc)
{
    DrawRDEdge(rc.lLeft, rc.lTop, rc.lRight, rc.lBottom, kDark);
    DrawLUEdge(rc.lLeft, rc.lTop, rc.lRight, rc.lBottom, kLight);
}
static void Sunken(const RECT& rc)
{
    DrawRDEdge(rc.lLeft, rc.lTop, rc.lRight, rc.lBottom, kLight);
    DrawLUEdge(rc.lLeft, rc.lTop, rc.lRight, rc.lBottom, kDark);
}

// Blends pixels towards mid grey; the corners are inclusive. k is the share of the old pixel that
// stays: 15% for mode 1, 39% for mode 2, 56% for others. With k = 0.56, grey 16 and an old red of
// 31, the result is 0.44 * 16 + 0.56 * 31 = 24.4, stored as 24.
void SetBmpColor(INT l, INT t, INT r, INT b, int mode)
{
    double k = mode == 1 ? 0.15 : mode == 2 ? 0.39 : 0.56;
    const uint16_t grey = rtgui_color_to_565(0x808080);
    const int gr = grey >> 11, gg = (grey >> 5) & 0x3F, gb = grey & 0x1F;
    // Held over the whole walk, because the target's size and its pixel pointers must belong to
    // the same target.
    gnapp_lcd_lock();
    // Only the part on the target is walked: a rectangle from a status
    // stream may span billions of pixels off it.
    l = std::max<INT>(l, 0);
    t = std::max<INT>(t, 0);
    // The loops include r and b, so the limit is the last valid index. A target of width 0 gives
    // -1 and no pass.
    r = std::min<INT>(r, INT(gnapp_lcd_width()) - 1);
    b = std::min<INT>(b, INT(gnapp_lcd_height()) - 1);
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) {
            uint16_t* p = gnapp_lcd_get_pixel_ptr(x, y);
            if (!p)
                continue;
            int pr = *p >> 11, pg = (*p >> 5) & 0x3F, pb = *p & 0x1F;
            // The weights add up to 1, so each channel stays within its 5 or 6 bits and the shifts
            // below cannot spill into a neighbour.
            int nr = (int)((1 - k) * gr + k * pr), ng = (int)((1 - k) * gg + k * pg), nb = (int)((1 - k) * gb + k * pb);
            *p = (uint16_t)((nr << 11) | (ng << 5) | nb);
        }
    gnapp_lcd_unlock();
}

// Makes a square picture look rounded by painting its corners in the surrounding colour c. r and b
// are inclusive here: callers pass the RECT edges minus 1.
void DrawRoundBitmap(INT l, INT t, INT r, INT b, int radius, COLOR c)
{
    // Two nested one-pixel frames cover the outer edge. The + 1 turns the inclusive corners back
    // into exclusive edges.
    DrawRect(l, t, r + 1, b + 1, c, 0);
    DrawRect(l + 1, t + 1, r, b, c, 0);
    l += 2, t += 2, r -= 1, b -= 1;
    // The largest arc radius is the rounded diagonal of radius - 2. For 8: sqrt(2 * 36) = 8.49,
    // plus 0.5, cut to 8. Arcs of radius 8 down to 1 then fill the corner areas step by step.
    int n = (int)(std::sqrt(2.0 * (radius - 2) * (radius - 2)) + 0.5);
    for (int i = n; i >= 1; --i)
        DrawRoundRect(l, t, r, b, i, c);
    uint16_t col = rtgui_color_to_565(c);
    // The loop ends at radius 1, so the four corner pixels are set on their own.
    gnapp_lcd_draw_pixel(l, t, col);
    gnapp_lcd_draw_pixel(r, t, col);
    gnapp_lcd_draw_pixel(l, b, col);
    gnapp_lcd_draw_pixel(r, b, col);
}

// Returns the raw field, not scaled to 8 bits: blue (part 0) and red (2) run to 31, green (1) to
// 63. Other parts give 0.
int GetRGBValue(uint16_t c565, int part)
{
    switch (part) {
    case 0: return c565 & 0x1F;
    case 1: return (c565 >> 5) & 0x3F;
    case 2: return c565 >> 11;
    default: return 0;
    }
}

void ScreenFlush(INT l, INT t, INT r, INT b) { gnapp_lcd_flush_region(l, t, r, b); }
void ScreenFlushPrint(INT l, INT t, INT r, INT b) { gnapp_lcd_flush_region(l, t, r, b); }
void ScreenBackup(INT l, INT t, INT r, INT b, int index) { gnapp_lcd_backup_region(index, l, t, r, b); }
void ScreenRestore(INT l, INT t, INT r, INT b, int index) { gnapp_lcd_restore_region(index, l, t, r, b); }
// The controller printed and saved screens to its own media; this renderer has neither.
int ScreenPrint(const RECT*) { return 0; }
int ScreenSave(const RECT*, const char*) { return 0; }

void GetMainWindowColor(void)
{
    // If window 1 does not exist, the previous colour stays in force.
    if (auto* w = static_cast<CWindow*>(GetWidget(WT_WINDOW, 1)))
        g_crMainWinColor = w->crFore;
}

void HideRefresh(const RECT* rc, COLOR c)
{
    if (!rc)
        return;
    // The frame buffer is what callers copy, so the hidden widget goes from
    // it in any case; the flush only reaches a screen when a host gave one.
    DrawRect(rc->lLeft, rc->lTop, rc->lRight, rc->lBottom, c, 1);
    if (gnapp_lcd_get_screen())
        gnapp_lcd_flush_region(rc->lLeft, rc->lTop, rc->lRight, rc->lBottom);
}

// The square fill is meant to sit inside a bevel; without bevels the fill itself carries the
// rounded corners.
static void fill_box(const RECT& rc, COLOR c)
{
    if (g_bWidgetBorder)
        DrawRect(rc.lLeft, rc.lTop, rc.lRight, rc.lBottom, c, 1);
    else
        DrawFillRoundRect(rc.lLeft, rc.lTop, rc.lRight, rc.lBottom, 8, c);
}

// Only the top-left corner of box is used. The size drawn comes from rcSrc, so the picture is not
// stretched to fit.
static void bitmap(const void* wv, const RECT& box, SHORT bmp)
{
    const auto* w = static_cast<const CWidget*>(wv); // every widget begins with the CWidget fields
    DrawBitmap(box.lLeft, box.lTop, w->rcSrc.lLeft, w->rcSrc.lTop, w->rcSrc.lRight, w->rcSrc.lBottom, bmp);
}

// Gives 0 while no parameter table exists, so drawing does not depend on it.
static SHORT page_no() { return g_pParam ? (SHORT)g_pParam[1] : 0; }

// Writes the parameter's number to the right of the widget, outside rcShow. Values up to 256 have
// no label, and page 8 shows none. 300 gives "P44"; 1256 gives "1000" without the P.
static void DrawLinkParam(const void* wv, SHORT nLinkParam)
{
    const auto* w = static_cast<const CWidget*>(wv);
    if (page_no() == 8 || nLinkParam <= 256)
        return;
    WCHAR s[16];
    int n = nLinkParam - 256, i = 0;
    char tmp[12];
    snprintf(tmp, sizeof tmp, n >= 1000 ? "%d" : "P%d", n);
    for (; tmp[i]; ++i)
        s[i] = (WCHAR)tmp[i];
    s[i] = 0;
    // The label gets 50 pixels, fewer when the screen edge is nearer.
    INT r = w->rcShow.lRight + 51;
    if (r > g_nScreenWidth)
        r = g_nScreenWidth;
    DrawText(w->rcShow.lRight + 1, w->rcShow.lTop, r, w->rcShow.lBottom, 0x82004B, 0, 5, s);
}

static void DrawWindow(CWindow* w)
{
    // With the flag at 0, window 2 skips one draw and sets the flag again. DrawWidget still clears
    // bRefresh, so the title is painted only at its next refresh.
    if (w->nID == 2 && !g_bRefreshTitle) {
        g_bRefreshTitle = 1;
        return;
    }
    RECT box = w->rcShow;
    COLOR edge = w->crBack, fill = w->crFore;
    if (w->nID == 1) {
        // Two colours are kept: the one really painted, used to mask rounded corners, and the
        // window's own crFore, which DrawLabel compares with to find labels that should blend in.
        g_crWindowForeColor = g_crWinForeCrSet ? g_crWinForeCrSet : w->crFore;
        g_crMainWinColor = w->crFore;
        auto* title = static_cast<CWindow*>(GetWidget(WT_WINDOW, 2));
        // The main window starts below the title. Its offset is 35 with a key script loaded, else
        // the height of window 2, or 40 if there is no such window.
        INT th = g_nScriptKeyID ? 35 : title ? title->rcShow.lBottom - title->rcShow.lTop : 40;
        box.lTop += th;
        if (g_crWinForeCrSet) {
            fill = g_crWinForeCrSet;
            // The edge follows the replacement colour only if it matched the fill before; a
            // contrasting edge keeps its own colour.
            if (w->crFore == w->crBack)
                edge = g_crWinForeCrSet;
        }
    }
    if (w->bOwnerDraw) {
        DrawLUEdge(box.lLeft, box.lTop, box.lRight, box.lBottom, edge);
        DrawRDEdge(box.lLeft, box.lTop, box.lRight, box.lBottom, edge);
        InflateRect(&box, -4, -4);
        // Undoes the inset at the top for the main window, so the fill covers the upper edge band
        // and joins the title without a line.
        if (w->nID == 1)
            box.lTop -= 4;
        DrawRect(box.lLeft, box.lTop, box.lRight, box.lBottom, fill, 1);
    } else {
        bitmap(w, box, w->nBackBmp);
    }
    box.lLeft += 2;
    DrawText(box.lLeft, box.lTop, box.lRight, box.lBottom, w->crText, w->nFontSize, w->nAlignType, w->szText);
    if (w->nID == 2 && g_nInfoID == 59 && !g_bClearErrInfo)
        g_nInfoID = 1;
}

static void DrawPicture(CPicture* w)
{
    RECT box = w->rcShow;
    // A picture without a bitmap gets its frame even when widget borders are off.
    bool border = g_bWidgetBorder || w->nBackBmp == 0;
    if (w->bOwnerDraw) {
        if (border)
            InflateRect(&box, -4, -4);
        DrawRect(box.lLeft, box.lTop, box.lRight, box.lBottom, w->crFore, 1);
    } else {
        bitmap(w, box, w->nBackBmp);
    }
    if (border) {
        RECT o = w->rcShow;
        for (int i = 0; i < 4; ++i) {
            // The box grows before each outline, so the four frame lines lie 1 to 4 pixels outside
            // rcShow and can touch neighbouring widgets.
            InflateRect(&o, 1, 1);
            DrawRect(o.lLeft, o.lTop, o.lRight, o.lBottom, w->crBack, 0);
        }
    }
}

// The icon, the linked value and the text inside the button's inner box.
static void button_contents(CButton* w, RECT box, COLOR text, INT raise)
{
    // Source rectangles of the icons inside bitmap 5, each with the distance by which the text
    // moves right to make room.
    static const struct {
        INT l, t, r, b, ofs;
    } icons[4] = {{378, 109, 400, 136, 26}, {341, 106, 366, 136, 30}, {409, 108, 437, 136, 26}, {442, 106, 470, 136, 30}};
    if (w->nIcon >= 1 && w->nIcon <= 4) {
        const auto& ic = icons[w->nIcon - 1];
        // Centres the icon: icon 1 is 136 - 109 = 27 high, so in a box 50 high it starts (50 - 27)
        // / 2 = 11 rows down.
        INT y = box.lTop + ((box.lBottom - box.lTop) - (ic.b - ic.t)) / 2;
        DrawBitmap(box.lLeft, y, ic.l, ic.t, ic.r, ic.b, 5);
        box.lLeft += ic.ofs;
    }
    // The number is written into the widget's own szText, within its 32 characters, and the
    // earlier text is lost.
    if (w->nLinkParam >= 1 || w->nLinkVar > 0)
        FormatNumStr(w->szText, w->lValue, 0, 32);
    if (!w->bTextHide)
        DrawText(box.lLeft, box.lTop, box.lRight, box.lBottom - raise, text, w->nFontSize, w->nAlignType, w->szText);
}

// The order of layers matters: background, bevel, contents, then the pressed tint with the corner
// mask on top of everything.
static void DrawButton(CButton* w)
{
    if (w->bHide)
        return;
    // Grey needs a disabled button and pressed an enabled one, so the two never occur together.
    bool grey = !w->bEnable && g_bEnableColor, pressed = w->bEnable && w->bSelect;
    COLOR fill = grey ? kGrey : w->crFore, text = grey ? kGreyText : w->crText;
    RECT box = w->rcShow;
    if (w->bOwnerDraw) {
        RECT in = box;
        InflateRect(&in, g_bWidgetBorder ? -4 : -2, g_bWidgetBorder ? -4 : -2);
        fill_box(in, pressed ? w->crBack : fill);
    } else {
        if (pressed) {
            bitmap(w, box, w->nBackBmp);
            // Tints only the inside, leaving the 4-pixel bevel band alone. The corners are
            // inclusive, hence - 5 on the right and bottom.
            SetBmpColor(box.lLeft + 4, box.lTop + 4, box.lRight - 5, box.lBottom - 5, 2);
        } else {
            bitmap(w, box, w->nForeBmp ? w->nForeBmp : w->nBackBmp);
        }
        if (grey)
            SetBmpColor(box.lLeft, box.lTop, box.lRight - 1, box.lBottom - 1, 1);
        // A bitmap is rectangular, so its corners are masked with the window colour; the painted
        // variant already has round ones.
        if (!g_bWidgetBorder)
            DrawRoundBitmap(box.lLeft, box.lTop, box.lRight - 1, box.lBottom - 1, 8, g_crWindowForeColor);
    }
    if (g_bWidgetBorder)
        pressed ? Sunken(box) : Raised(box);
    InflateRect(&box, -4, -4);
    // Alignment 8 sits on the bottom line; raising the lower edge by 2 keeps that text off the
    // border.
    button_contents(w, box, text, w->nAlignType == 8 ? 2 : 0);
    if (!g_bWidgetBorder && pressed) {
        // This second tint runs after the contents and so dims icon and text too. It also greys
        // the masked corners, which is why the mask is painted again.
        SetBmpColor(w->rcShow.lLeft, w->rcShow.lTop, w->rcShow.lRight - 1, w->rcShow.lBottom - 1, 0);
        DrawRoundBitmap(w->rcShow.lLeft, w->rcShow.lTop, w->rcShow.lRight - 1, w->rcShow.lBottom - 1, 8,
                        g_crWindowForeColor);
    }
    if (pressed)
        g_bClickBut = 1;
}

/* The flat variant of the button: no borders or bevels, no grey blend when
 * pressed, corners rounded on the whole box. DrawWidget does not use it. */
void DrawButton3G(CButton* w)
{
    // Repeats the checks of DrawWidget and clears bRefresh itself, since it is called directly.
    // Unlike there, a hidden button keeps its bRefresh.
    if (!w || !w->bVisible || !w->bRefresh || w->bHide || !HmiReady())
        return;
    bool grey = !w->bEnable && g_bEnableColor, pressed = w->bEnable && w->bSelect;
    COLOR fill = grey ? kGrey : w->crFore, text = grey ? kGreyText : w->crText;
    RECT box = w->rcShow;
    if (w->bOwnerDraw) {
        RECT in = box;
        InflateRect(&in, -2, -2);
        DrawFillRoundRect(in.lLeft, in.lTop, in.lRight, in.lBottom, 8, pressed ? w->crBack : fill);
    } else {
        bitmap(w, box, pressed ? w->nBackBmp : (w->nForeBmp ? w->nForeBmp : w->nBackBmp));
        if (grey)
            SetBmpColor(box.lLeft, box.lTop, box.lRight - 1, box.lBottom - 1, 1);
    }
    InflateRect(&box, -4, -4);
    button_contents(w, box, text, 0);
    // Growing by 4 cancels the inset made for the contents and gives back the full button box for
    // the corner mask.
    RECT round = box;
    InflateRect(&round, 4, 4);
    DrawRoundBitmap(round.lLeft, round.lTop, round.lRight - 1, round.lBottom - 1, 8, g_crWindowForeColor);
    if (pressed)
        g_bClickBut = 1;
    w->bRefresh = 0;
}

static void DrawEdit(CEdit* w)
{
    if (w->bHide)
        return;
    bool grey = !w->bEnable && g_bEnableColor, sel = w->bEnable && w->bSelect;
    COLOR fill = grey ? kGrey : w->crFore;
    RECT box = w->rcShow;
    if (w->bOwnerDraw) {
        RECT in = box;
        InflateRect(&in, g_bWidgetBorder ? -4 : -2, g_bWidgetBorder ? -4 : -2);
        fill_box(in, sel ? w->crBack : fill);
    } else {
        bitmap(w, box, sel ? w->nBackBmp : (w->nForeBmp ? w->nForeBmp : w->nBackBmp));
    }
    if (g_bWidgetBorder)
        Sunken(box);
    InflateRect(&box, -4, -4);
    box.lLeft += 2;
    // Asterisks go to a local buffer so that szText keeps the real text. At most 31 are written,
    // leaving one place for the terminator.
    WCHAR stars[32];
    const WCHAR* t = w->szText;
    if (w->nTextType == 2 || !w->bTextVisible) {
        int n = GetStrLen(w->szText);
        if (n > 31)
            n = 31;
        for (int i = 0; i < n; ++i)
            stars[i] = '*';
        stars[n] = 0;
        t = stars;
    }
    // A selected field inverts its 24 colour bits to stand out on crBack: black 0x000000 becomes
    // white 0xFFFFFF.
    DrawText(box.lLeft, box.lTop, box.lRight, box.lBottom, sel ? (w->crText ^ 0xFFFFFF) : w->crText, w->nFontSize,
             w->nAlignType, t);
    DrawLinkParam(w, w->nLinkParam);
}

// Returns the font size to use: the label's own if the text fits, else 0. For size 1 and a label
// 126 wide, m = (126 - 6) / 12 = 10 characters; size 2 counts 16 pixels each and gives 7.
static int LabelTextLenCheck(CLabel* w)
{
    if (w->nFontSize == 0)
        return 0;
    int width = w->rcShow.lRight - w->rcShow.lLeft;
    int m = w->nFontSize == 1 ? (width - 6) / 12 : w->nFontSize == 2 ? (width - 6) / 16 : width - 6;
    int len = GetStrLen(w->szText);
    // If the whole text fits on one line, line breaks cannot make it worse.
    if (len <= m)
        return w->nFontSize;
    int line = 0;
    for (int i = 0; i < len; ++i) {
        // The two characters "/n" are a line break. They restart the count and are not counted
        // themselves.
        if (w->szText[i] == '/' && i + 1 < len && w->szText[i + 1] == 'n') {
            line = 0;
            ++i;
            continue;
        }
        ++line;
        // A line that reaches m characters passes only if the text ends there.
        if (line >= m && i + 1 < len)
            return 0;
    }
    return w->nFontSize;
}

static void DrawLabel(CLabel* w)
{
    COLOR fill = w->crFore;
    // A label in the main window's own colour follows the replacement colour, so it does not show
    // as a patch. This needs g_crMainWinColor to be set already.
    if (g_crWinForeCrSet && fill == g_crMainWinColor)
        fill = g_crWinForeCrSet;
    RECT box = w->rcShow;
    // Draws four nested outlines inside the box and returns the area left within them. The
    // rectangle is a copy, so the caller's box keeps its size for the text.
    auto inward = [&](RECT o) {
        for (int i = 0; i < 4; ++i) {
            DrawRect(o.lLeft, o.lTop, o.lRight, o.lBottom, w->crBack, 0);
            InflateRect(&o, -1, -1);
        }
        return o;
    };
    if (w->bOwnerDraw) {
        if (w->nLblStyle == 0) {
            fill_box(box, fill);
        } else if (w->nLblStyle == 1) {
            if (g_bWidgetBorder) {
                RECT in = inward(box);
                DrawRect(in.lLeft, in.lTop, in.lRight, in.lBottom, fill, 1);
            } else {
                // The rounded frame is what stays visible of the outer fill after the smaller
                // inner one covers its middle, so the outer must come first.
                DrawFillRoundRect(box.lLeft, box.lTop, box.lRight, box.lBottom, 8, w->crBack);
                RECT in = box;
                InflateRect(&in, -4, -4);
                DrawFillRoundRect(in.lLeft, in.lTop, in.lRight, in.lBottom, 8, fill);
            }
        }
    } else {
        bitmap(w, box, w->nBackBmp);
        if (g_bWidgetBorder && w->nLblStyle == 1)
            inward(box);
    }
    if (w->nLinkParam >= 1 || w->nLinkVar > 0)
        FormatNumStr(w->szText, w->lValue, w->nDecimal, 128);
    int font = LabelTextLenCheck(w) == 0 ? 0 : w->nFontSize;
    box.lLeft += 2;
    DrawText(box.lLeft, box.lTop, box.lRight, box.lBottom, w->crText, (SHORT)font, w->nAlignType, w->szText);
}

// The centre and quarter points of an arrow's box.
struct Quarters {
    // Members are initialised in the order declared here, and qx needs cx just as qy needs cy. For
    // a box from 0 to 40, cx = 20 and qx = 10; callers get the three-quarter point as 2 * cx - qx
    // = 30.
    INT cx, qx, cy, qy;
    explicit Quarters(const RECT& a)
        : cx((a.lLeft + a.lRight) / 2), qx((cx + a.lLeft) / 2), cy((a.lTop + a.lBottom) / 2), qy((cy + a.lTop) / 2)
    {
    }
};

// A black triangle outlined by three lines.
static void triangle(POINT a, POINT b, POINT c)
{
    gnapp_lcd_draw_line(a.x, a.y, b.x, b.y, 0);
    gnapp_lcd_draw_line(b.x, b.y, c.x, c.y, 0);
    gnapp_lcd_draw_line(c.x, c.y, a.x, a.y, 0);
}

static void arrow_down(const RECT& a)
{
    Quarters q(a);
    // For a box from 0 to 40 both ways, the corners are (9, 12), (30, 12) and the tip (19, 30).
    triangle({q.qx - 1, q.qy + 2}, {2 * q.cx - q.qx, q.qy + 2}, {q.cx - 1, 2 * q.cy - q.qy});
}

static void DrawComboBox(CComboBox* w)
{
    COLOR btn = !w->bEnable && g_bEnableColor ? kGrey : w->crFore;
    // With one item or none there is nothing to choose, so the box never looks open.
    bool open = w->bEnable && w->nItemCount > 1 && w->bSelect;
    RECT in = w->rcShow;
    InflateRect(&in, -4, -4);
    // A square at the right end, as wide as the inner height: with in from 104 to 196 and 32 high,
    // it starts at 196 - 32 = 164.
    RECT arrow = {in.lRight - (in.lBottom - in.lTop), in.lTop, in.lRight, in.lBottom};
    if (w->bOwnerDraw) {
        if (g_bWidgetBorder) {
            Sunken(w->rcShow);
            DrawRect(in.lLeft, in.lTop, in.lRight, in.lBottom, 0xFFFFFF, 1);
            RECT a = arrow;
            InflateRect(&a, -4, -4);
            DrawRect(a.lLeft, a.lTop, a.lRight, a.lBottom, open ? w->crBack : btn, 1);
        } else {
            RECT b = w->rcShow, a = arrow;
            b.lBottom -= 1;
            a.lBottom -= 1;
            DrawFillRoundRect(b.lLeft, b.lTop, b.lRight, b.lBottom, 8, 0xFFFFFF);
            // Growing by 4 takes the arrow button back out to the edge of the box, since no bevel
            // needs the space.
            InflateRect(&a, 4, 4);
            DrawFillRoundRect(a.lLeft, a.lTop, a.lRight, a.lBottom, 8, open ? w->crBack : btn);
        }
        arrow_down(arrow);
    } else {
        bitmap(w, w->rcShow, open ? w->nBackBmp : (w->nForeBmp ? w->nForeBmp : w->nBackBmp));
        if (g_bWidgetBorder)
            Sunken(w->rcShow);
    }
    if (g_bWidgetBorder)
        open ? Sunken(arrow) : Raised(arrow);
    RECT tb = in;
    tb.lLeft += 2;
    // The 24 item characters may fill the array without a terminator, so they are copied and
    // closed with a 0 here.
    WCHAR text[25];
    memcpy(text, w->nItemText, sizeof(WCHAR) * 24);
    text[24] = 0;
    DrawText(tb.lLeft, tb.lTop, tb.lRight, tb.lBottom, w->crText, w->nFontSize, 5, text);
    if (!g_bWidgetBorder && w->bEnable && w->bSelect) {
        RECT g = in;
        InflateRect(&g, 2, 2);
        // Runs after the text, so the selected box is dimmed as a whole; the corners are masked
        // again afterwards.
        SetBmpColor(g.lLeft, g.lTop, g.lRight - 1, g.lBottom - 1, 0);
        DrawRoundBitmap(g.lLeft, g.lTop, g.lRight - 1, g.lBottom - 1, 8, g_crWindowForeColor);
    }
    DrawLinkParam(w, w->nLinkParam);
}

static void DrawScrollBar(CScrollBar* w)
{
    const RECT& B = w->rcShow;
    bool active = w->bEnable && w->nPageCount >= 2;
    COLOR btn = (!w->bEnable || w->nPageCount < 2) ? kGrey : w->crFore;
    RECT b1, b2;
    if (w->nSrbStyle == 1) {
        // The end buttons are squares whose side is the thickness of the bar; style 0 does the
        // same for a vertical one.
        INT h = B.lBottom - B.lTop;
        b1 = {B.lLeft, B.lTop, B.lLeft + h, B.lBottom};
        b2 = {B.lRight - h, B.lTop, B.lRight, B.lBottom};
    } else if (w->nSrbStyle == 0) {
        INT h = B.lRight - B.lLeft;
        b1 = {B.lLeft, B.lTop, B.lRight, B.lTop + h};
        b2 = {B.lLeft, B.lBottom - h, B.lRight, B.lBottom};
    } else {
        DrawRect(B.lLeft, B.lTop, B.lRight, B.lBottom, w->crBack, 0);
        return;
    }
    // State 0 repaints the whole bar, 1 only the first button and 2 only the second. A bar that is
    // disabled or has fewer than two pages counts as state 0.
    int state = active ? w->nScrollState : 0;
    if (w->bOwnerDraw) {
        RECT r1 = b1, r2 = b2;
        if (g_bWidgetBorder) {
            if (state == 0)
                DrawRect(B.lLeft, B.lTop, B.lRight, B.lBottom, w->crBack, 1);
            InflateRect(&r1, -4, -4);
            InflateRect(&r2, -4, -4);
            if (state != 2)
                DrawRect(r1.lLeft, r1.lTop, r1.lRight, r1.lBottom, btn, 1);
            if (state != 1)
                DrawRect(r2.lLeft, r2.lTop, r2.lRight, r2.lBottom, btn, 1);
        } else {
            INT half = (b1.lBottom - b1.lTop) / 2;
            if (state == 0) {
                DrawRect(B.lLeft, B.lTop + half, B.lRight, B.lBottom - half, w->crBack, 1);
                DrawFillRoundRect(r1.lLeft, r1.lTop, r1.lRight, r1.lBottom, 8, btn);
                DrawFillRoundRect(r2.lLeft, r2.lTop, r2.lRight, r2.lBottom, 8, btn);
            } else {
                const RECT& r = state == 1 ? r1 : r2;
                DrawFillRoundRect(r.lLeft, r.lTop, r.lRight, r.lBottom, 8, btn + 0xC000);
            }
        }
        bool horiz = w->nSrbStyle == 1;
        if (state != 2) {
            // The first button's arrow points left on a horizontal bar and up on a vertical one;
            // the second's points right or down.
            Quarters q(r1);
            if (horiz)
                triangle({q.qx + 1, q.cy}, {2 * q.cx - q.qx - 3, q.qy - 1}, {2 * q.cx - q.qx - 3, 2 * q.cy - q.qy});
            else
                triangle({q.qx - 1, 2 * q.cy - q.qy - 2}, {q.cx - 1, q.qy - 1}, {2 * q.cx - q.qx - 1, 2 * q.cy - q.qy - 2});
        }
        if (state != 1) {
            Quarters q(r2);
            if (horiz)
                triangle({q.qx + 3, 2 * q.cy - q.qy - 1}, {q.qx + 3, q.qy - 1}, {2 * q.cx - q.qx - 1, q.cy - 1});
            else
                triangle({q.qx - 1, q.qy + 2}, {2 * q.cx - q.qx, q.qy + 2}, {q.cx - 1, 2 * q.cy - q.qy});
        }
    } else {
        if (state == 0)
            bitmap(w, B, w->nBackBmp);
        SHORT bmp = state == 0 ? (w->nForeBmp ? w->nForeBmp : w->nBackBmp) : w->nBackBmp;
        // The buttons are cut from the two ends of the bar's source picture, at the size they have
        // on screen.
        if (state != 2)
            DrawBitmap(b1.lLeft, b1.lTop, w->rcSrc.lLeft, w->rcSrc.lTop, w->rcSrc.lLeft + (b1.lRight - b1.lLeft),
                       w->rcSrc.lTop + (b1.lBottom - b1.lTop), bmp);
        if (state != 1)
            DrawBitmap(b2.lLeft, b2.lTop, w->rcSrc.lRight - (b2.lRight - b2.lLeft),
                       w->rcSrc.lBottom - (b2.lBottom - b2.lTop), w->rcSrc.lRight, w->rcSrc.lBottom, bmp);
    }
    if (g_bWidgetBorder) {
        if (state == 1)
            Sunken(b1);
        else if (state == 2)
            Sunken(b2);
        else {
            Raised(b1);
            Raised(b2);
        }
    }
    if (w->nPageCount >= 2 && w->nScrollState == 0) {
        // Clamped in the widget itself, so later users of nCurPage see the corrected page too.
        if (w->nCurPage < 0)
            w->nCurPage = 0;
        if (w->nCurPage > w->nPageCount - 1)
            w->nCurPage = w->nPageCount - 1;
        bool horiz = w->nSrbStyle == 1;
        INT first_end = horiz ? b1.lRight : b1.lBottom, second = horiz ? b2.lLeft : b2.lTop;
        INT thick = horiz ? B.lBottom - B.lTop : B.lRight - B.lLeft;
        // s is the track share of one page. With a horizontal bar 300 long and 20 thick, start =
        // 21 and second = 280; four pages give s = 260 / 4 = 65, so page 2 starts at 21 + 130 =
        // 151.
        INT start = first_end + 1, s = (second + 1 - start) / w->nPageCount;
        // The thumb is never shorter than the bar is thick, so it stays visible with many pages.
        INT len = s < thick ? thick : s, off = 0, p = w->nCurPage;
        if (p > 0) {
            if (s + 1 < thick)
                off = p == w->nPageCount - 1 ? second - (start + s)
                                             : p * ((second - (first_end + thick) - 1) / (w->nPageCount - 1));
            else
                off = p * len;
            // With very many pages the step can round to 0; a page after the first still moves the
            // thumb by a pixel.
            if (off < 1)
                off = 1;
        }
        INT a = start + off, z = a + len;
        // Keeps the thumb clear of the second button. For page 19 of 20 above, a = 267 is pulled
        // back to 259 and z = 287 to 279.
        if (a > second - 1 - thick)
            a = second - 1 - thick;
        if (z > second - 1)
            z = second - 1;
        RECT th = horiz ? RECT{a, b1.lTop + 2, z, b1.lBottom - 2} : RECT{b1.lLeft + 2, a, b1.lRight - 2, z};
        if (!g_bWidgetBorder) {
            th.lTop += 1;
            th.lBottom -= 1;
        }
        COLOR tc = w->bEnable ? w->crText : btn;
        if (g_bWidgetBorder)
            DrawRect(th.lLeft, th.lTop, th.lRight, th.lBottom, tc, 1);
        else
            DrawFillRoundRect(th.lLeft, th.lTop, th.lRight, th.lBottom, 8, tc);
    }
}

static void DrawProgressBar(CProgressBar* w)
{
    RECT box = w->rcShow;
    if (w->bOwnerDraw) {
        for (int i = 0; i < 2; ++i) {
            DrawRect(box.lLeft, box.lTop, box.lRight, box.lBottom, w->crBack, 0);
            InflateRect(&box, -1, -1);
        }
        DrawRect(box.lLeft, box.lTop, box.lRight, box.lBottom, w->crFore, 1);
    } else {
        if (w->nBackBmp > 0)
            bitmap(w, box, w->nBackBmp);
        // The same 2-pixel inset as the painted frame, so both variants fill an equal area.
        InflateRect(&box, -2, -2);
    }
    // The clamp is stored in the widget and must come before the number is formatted and the bar
    // measured.
    if (w->nCurPercentage < 0)
        w->nCurPercentage = 0;
    if (w->nCurPercentage > 100)
        w->nCurPercentage = 100;
    WCHAR num[8], pct[2] = {'%', 0};
    FormatNumStr(num, w->nCurPercentage, 0, 8);
    if (w->nPgbStyle == 1) {
        // Grows from the left: a box 200 wide at 35% is filled for 70 pixels.
        INT r = box.lLeft + (INT)((box.lRight - box.lLeft) / 100.0 * w->nCurPercentage);
        if (r > box.lRight)
            r = box.lRight;
        DrawRect(box.lLeft, box.lTop, r, box.lBottom, w->crText, 1);
        INT mid = (box.lLeft + box.lRight) / 2;
        // The number is right-aligned to end at the middle and the sign starts 2 pixels after it,
        // so they stay together for any digit count.
        DrawText(mid - 28, box.lTop, mid, box.lBottom, 0xFFFFFF, 0, 6, num);
        DrawText(mid + 2, box.lTop, mid + 12, box.lBottom, 0xFFFFFF, 0, 5, pct);
    } else if (w->nPgbStyle == 0) {
        // Grows from the bottom, so the top edge moves: 80 high at 25% starts 20 rows above
        // lBottom.
        INT t = box.lBottom - (INT)((box.lBottom - box.lTop) / 100.0 * w->nCurPercentage);
        if (t < box.lTop)
            t = box.lTop;
        DrawRect(box.lLeft, t, box.lRight, box.lBottom, w->crText, 1);
        INT mid = (box.lTop + box.lBottom) / 2;
        DrawText(box.lLeft - 2, mid - 20, box.lRight + 2, mid, 0xFFFFFF, 0, 0, num);
        DrawText(box.lLeft, mid, box.lRight, mid + 14, 0xFFFFFF, 0, 0, pct);
    }
}

// A null widget or an HMI that is not ready returns early and leaves bRefresh set, so the draw can
// happen later.
void DrawWidget(PVOID widget)
{
    auto* w = static_cast<CWidget*>(widget);
    if (!w || !HmiReady())
        return;
    if (w->bVisible && w->bRefresh) {
        switch (w->nType) {
        case WT_WINDOW: DrawWindow(static_cast<CWindow*>(widget)); break;
        case WT_PICTURE: DrawPicture(static_cast<CPicture*>(widget)); break;
        case WT_BUTTON: DrawButton(static_cast<CButton*>(widget)); break;
        case WT_EDIT: DrawEdit(static_cast<CEdit*>(widget)); break;
        case WT_LABEL: DrawLabel(static_cast<CLabel*>(widget)); break;
        case WT_COMBOBOX: DrawComboBox(static_cast<CComboBox*>(widget)); break;
        case WT_SCROLLBAR: DrawScrollBar(static_cast<CScrollBar*>(widget)); break;
        case WT_PROGRESSBAR: DrawProgressBar(static_cast<CProgressBar*>(widget)); break;
        default: break;
        }
    }
    // Cleared for invisible widgets and unknown types as well. Code that makes a widget visible
    // must therefore set bRefresh again.
    w->bRefresh = 0;
}
