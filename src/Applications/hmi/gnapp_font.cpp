/* Glyph fonts: lookup, width classes, the proportional rule for Cyrillic,
 * measuring, alignment and drawing. */
#include "gnapp_font.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fs.h"
#include "zv_trace.h"

namespace {

gnapp_font uni16 = {nullptr, 16, 16, 0};
gnapp_font uni24 = {nullptr, 24, 24, 0};
gnapp_font uni32 = {nullptr, 32, 32, 0};

// Data of the three loaded files; the font objects point at them while text
// is drawn.
uint8_t* font_data[3] = {};
int32_t font_len[3] = {};
// True while font_data came from fs_file_alloc and has to go back through fs_file_free; false for
// data installed by gnapp_font_set_data, which stays with its owner.
bool font_owned = false;

// Scratch for the last glyph looked up, sized for the largest one (32 x 32 / 8 = 128 bytes). The
// next lookup overwrites it, so the LCD lock must be held from the lookup until the glyph has been
// used.
uint8_t glyph_buf[128];

inline bool is_cyrillic(uint16_t c) { return c >= 0x0400 && c <= 0x052F; }
// A line break in the text is the two characters '/' and 'n', not a control character; callers
// skip both.
inline bool is_break(const uint16_t* t, int i, int len) { return i + 1 < len && t[i] == 0x002F && t[i + 1] == 0x006E; }

int size_index(int size)
{
    switch (size) {
    case 16: return 0;
    case 24: return 1;
    case 32: return 2;
    default: return -1;
    }
}

// Copies data and length into the font objects together; called with the LCD lock held so that
// drawing does not see one without the other.
void bind_fonts()
{
    uni16.uni = font_data[0];
    uni16.len = font_len[0];
    uni24.uni = font_data[1];
    uni24.len = font_len[1];
    uni32.uni = font_data[2];
    uni32.len = font_len[2];
}

// Rows are packed in size / 8 bytes with the leftmost pixel in the highest bit. For size 24, row
// 2, column 10 is bit 5 of byte 7.
bool ink(const uint8_t* g, int size, int row, int col)
{
    int bpr = size / 8;
    return (g[row * bpr + col / 8] >> (7 - col % 8)) & 1;
}

// Advance of one character from x.
int advance(gnapp_font* font, uint16_t code, int x)
{
    const uint8_t* g = gnapp_font_get_uni_ptr(font, code);
    // Cyrillic advances by its inked width, between half and the whole cell; other characters take
    // exactly half or the whole cell. A missing glyph counts as whole.
    if (is_cyrillic(code))
        return (int)((float)x + (float)font->height * gnapp_font_get_char_prop2(g, font->height) / 2.0f);
    return x + font->height * gnapp_font_get_char_prop(g, font->height) / 2;
}

int str_len(const uint16_t* t)
{
    int n = 0;
    if (t)
        while (t[n])
            ++n;
    return n;
}

} // namespace

bool gnapp_font_load(const char* res)
{
    static const char* const names[3] = {"UC16.DZK", "UC24.DZK", "UC32.DZK"};
    // Old data goes first, so a null res or a failed load leaves no fonts behind.
    gnapp_font_unload();
    if (!res)
        return false;
    for (int i = 0; i < 3; ++i) {
        size_t n = strlen(res) + 32;
        char* path = static_cast<char*>(malloc(n));
        if (!path)
            break;
        snprintf(path, n, "%s/Font/%s", res, names[i]);
        int32_t len = 0;
        font_data[i] = static_cast<uint8_t*>(fs_file_alloc(path, &len));
        font_len[i] = font_data[i] ? len : 0;
        free(path);
        if (!font_data[i]) {
            // Marks the files read so far as owned, or gnapp_font_unload would drop their pointers
            // without freeing them.
            font_owned = true;
            gnapp_font_unload();
            return false;
        }
    }
    font_owned = true;
    gnapp_lcd_lock();
    bind_fonts();
    gnapp_lcd_unlock();
    return true;
}

void gnapp_font_unload(void)
{
    gnapp_lcd_lock();
    for (int i = 0; i < 3; ++i) {
        if (font_owned)
            fs_file_free(font_data[i]);
        font_data[i] = nullptr;
        font_len[i] = 0;
    }
    font_owned = false;
    bind_fonts();
    gnapp_lcd_unlock();
}

void gnapp_font_set_data(int size, uint8_t* data, int32_t len)
{
    int i = size_index(size);
    if (i < 0)
        return;
    gnapp_lcd_lock();
    // One ownership flag covers the three sizes, so the first install after a load drops all three
    // files; the other two sizes stay empty until they are installed too.
    if (font_owned) {
        for (int k = 0; k < 3; ++k) {
            fs_file_free(font_data[k]);
            font_data[k] = nullptr;
            font_len[k] = 0;
        }
        font_owned = false;
    }
    font_data[i] = data;
    font_len[i] = data ? len : 0;
    bind_fonts();
    gnapp_lcd_unlock();
}

// Glyphs lie in code order, so the offset is code times glyph size: at 16 pixels a glyph has 32
// bytes and code 0x41 starts at 2080. A glyph that does not fit wholly within len gives null. The
// result points at glyph_buf.
const uint8_t* gnapp_font_get_uni_ptr(gnapp_font* font, uint16_t code)
{
    if (!font || !font->uni || size_index(font->width) < 0)
        return nullptr;
    size_t gs = (size_t)font->width * font->width / 8;
    size_t off = (size_t)code * gs;
    if (font->len < 0 || off + gs > (size_t)font->len)
        return nullptr;
    memcpy(glyph_buf, font->uni + off, gs);
    return glyph_buf;
}

// Tells half-width (1) from full-width (2) glyphs by looking for ink in the right half of the
// cell. A null glyph counts as full, an unsupported size gives 0.
int gnapp_font_get_char_prop(const uint8_t* g, int size)
{
    if (size_index(size) < 0)
        return 0;
    if (!g)
        return 2;
    int bpr = size / 8;
    for (int row = 0; row < size; ++row) {
        const uint8_t* r = g + row * bpr;
        bool full = false;
        // At 16 pixels column 8 is left out of the test, so ink there still counts as half width.
        // At 24 pixels the half begins in the middle of the second byte.
        if (size == 16)
            full = r[1] & 0x7F;
        else if (size == 24)
            full = (r[1] & 0x0F) || r[2];
        else
            full = r[2] || r[3];
        if (full)
            return 2;
    }
    return 1;
}

// Smallest left margin over the rows that have ink, scaled by step; the break leaves a row at its
// first inked pixel. A blank or missing glyph gives 2.0.
float gnapp_font_get_char_lprop(const uint8_t* g, int size, float step)
{
    if (!g || size_index(size) < 0)
        return 2.0f;
    float best = 2.0f;
    bool any = false;
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col)
            if (ink(g, size, row, col)) {
                float v = (float)col * step;
                if (!any || v < best)
                    best = v;
                any = true;
                break;
            }
    return any ? best : 2.0f;
}

float gnapp_font_get_char_rprop(const uint8_t* g, int size, float step)
{
    if (!g || size_index(size) < 0)
        return 2.0f;
    float best = 2.0f;
    bool any = false;
    for (int row = 0; row < size; ++row)
        for (int col = size - 1; col >= 0; --col)
            if (ink(g, size, row, col)) {
                float v = (float)(size - 1 - col) * step;
                if (!any || v < best)
                    best = v;
                any = true;
                break;
            }
    return any ? best : 2.0f;
}

// Margins are measured with the cell as 2.0 wide, and the result is what remains, at least 1.0. At
// 16 pixels, ink in columns 2 to 11 leaves margins of 0.25 and 0.5, so 1.25, which makes an
// advance of 10 pixels. A blank glyph gets 1.0, half a cell.
float gnapp_font_get_char_prop2(const uint8_t* g, int size)
{
    if (!g)
        return 2.0f;
    float step = 2.0f / (float)size;
    float lr = gnapp_font_get_char_lprop(g, size, step) + gnapp_font_get_char_rprop(g, size, step);
    return lr <= 1.0f ? 2.0f - lr : 1.0f;
}

void gnapp_font_draw_char(gnapp_font* font, uint16_t color, uint16_t code, rtgui_rect* rect)
{
    if (!font || !rect)
        return;
    int fw = font->width;
    int w = rect->x2 - rect->x1, h = rect->y2 - rect->y1;
    // Taken before w is limited to the glyph's width, since the Cyrillic shift below needs to know
    // whether the rectangle cuts the glyph.
    bool cut = w < fw;
    if (w > fw)
        w = fw;
    if (h > fw)
        h = fw;
    if (w <= 0 || h <= 0)
        return;
    int x1 = rect->x1, y1 = rect->y1;
    // Covers the lookup and the pixels, because g points into the shared glyph_buf.
    gnapp_lcd_lock();
    const uint8_t* g = gnapp_font_get_uni_ptr(font, code);
    // A character without a glyph shows as a black outline, whatever color was asked for.
    if (!g) {
        gnapp_lcd_draw_rect(x1 + 1, y1 + 1, x1 + w - 2, y1 + h - 2, 0x0000);
        gnapp_lcd_unlock();
        return;
    }
    int s = 0;
    // Moves the glyph left by 0.72 of its left margin: ink starting in column 4 gives a shift of
    // 2. A blank glyph gives a shift of the whole cell, so the loop draws nothing.
    if (is_cyrillic(code)) {
        float step = 1.44f / (float)font->height;
        s = (int)((float)font->height * gnapp_font_get_char_lprop(g, font->height, step) / 2.0f);
        if (s < 0)
            s = 0;
        if (s > fw)
            s = fw;
    }
    // Pixels land s columns further left, so a cut glyph can show s more columns: a 16-pixel glyph
    // in 10 pixels with s 2 draws columns 2 to 11.
    if (cut) {
        w += s;
        if (w > fw)
            w = fw;
    }
    for (int row = 0; row < h; ++row)
        for (int col = s; col < w; ++col)
            if (ink(g, fw, row, col))
                gnapp_lcd_draw_pixel(x1 + col - s, y1 + row, color);
    gnapp_lcd_unlock();
}

void gnapp_font_draw_text(gnapp_font* font, uint16_t color, const uint16_t* text, int len, rtgui_rect* rect)
{
    if (!font || !text || !rect || rect->y1 >= rect->y2)
        return;
    int x0 = rect->x1, x = rect->x1, y = rect->y1;
    for (int i = 0; i < len && x <= rect->x2;) {
        if (is_break(text, i, len)) {
            x = x0;
            y += font->height;
            i += 2;
            continue;
        }
        if (y >= rect->y2)
            break;
        // x and y have passed the checks against the 16-bit edges of rect, so the casts keep their
        // values.
        rtgui_rect r = {(int16_t)x, (int16_t)y, rect->x2, rect->y2};
        // advance looks the glyph up again in the shared buffer and needs the lock; the one inside
        // gnapp_font_draw_char is released on return.
        gnapp_lcd_lock();
        gnapp_font_draw_char(font, color, text[i], &r);
        x = advance(font, text[i], x);
        gnapp_lcd_unlock();
        ++i;
    }
}

// Walks the text with the same advance and breaks as gnapp_font_draw_text, so the measured size
// matches the drawing. The result starts at 0,0; empty text is 0 wide but one line high.
void gnapp_font_get_metrics(gnapp_font* font, const uint16_t* text, rtgui_rect* rect)
{
    if (!rect)
        return;
    rect->x1 = rect->y1 = rect->x2 = rect->y2 = 0;
    if (!font || !text)
        return;
    int len = str_len(text), lines = 1, widest = 0, x = 0;
    gnapp_lcd_lock();
    for (int i = 0; i < len;) {
        if (is_break(text, i, len)) {
            if (x > widest)
                widest = x;
            x = 0;
            ++lines;
            i += 2;
            continue;
        }
        x = advance(font, text[i], x);
        // Limited at each character, so that a long line neither overflows x nor wraps in the
        // 16-bit result.
        if (x > 32767)
            x = 32767;
        ++i;
    }
    gnapp_lcd_unlock();
    // The last line has no break after it to record its width.
    if (x > widest)
        widest = x;
    long h = (long)font->height * lines;
    rect->x2 = (int16_t)widest;
    rect->y2 = (int16_t)(h > 32767 ? 32767 : h);
}

void rtgui_rect_moveto(rtgui_rect* rect, int16_t dx, int16_t dy)
{
    rect->x1 = (int16_t)(rect->x1 + dx);
    rect->x2 = (int16_t)(rect->x2 + dx);
    rect->y1 = (int16_t)(rect->y1 + dy);
    rect->y2 = (int16_t)(rect->y2 + dy);
}

void rtgui_rect_moveto_align(const rtgui_rect* rect, rtgui_rect* to, int align)
{
    int dw = (rect->x2 - rect->x1) - (to->x2 - to->x1);
    int dh = (rect->y2 - rect->y1) - (to->y2 - to->y1);
    if (dw < 0)
        dw = 0;
    if (dh < 0)
        dh = 0;
    // Puts the box at the top left corner first; the alignment flags then shift it by the room
    // that is left. A box at least as large as rect has no room and ends at rect's far edge.
    rtgui_rect_moveto(to, (int16_t)(rect->x1 - to->x1), (int16_t)(rect->y1 - to->y1));
    if (dw == 0)
        to->x2 = rect->x2;
    if (dh == 0)
        to->y2 = rect->y2;
    if (align & RTGUI_ALIGN_RIGHT)
        rtgui_rect_moveto(to, (int16_t)dw, 0);
    if (align & RTGUI_ALIGN_BOTTOM)
        rtgui_rect_moveto(to, 0, (int16_t)dh);
    if (align & RTGUI_ALIGN_CENTER_HORIZONTAL)
        rtgui_rect_moveto(to, (int16_t)(dw / 2), 0);
    if (align & RTGUI_ALIGN_CENTER_VERTICAL)
        rtgui_rect_moveto(to, 0, (int16_t)(dh / 2));
}

/* rtgui_rect_moveto_align for a box in int coordinates. A widget's box may
 * lie beyond the 16-bit coordinates of the text layer (rectangles from a
 * status stream run to 65535); cast to 16 bits it would wrap, putting the
 * text of a box far off the screen onto it and losing the text of a box that
 * only ends beyond. The text is placed in int and drawn only when its start
 * lies within 16 bits; its end is cut there, past any frame buffer. */
static bool place_text(long x1, long y1, long x2, long y2, int align, rtgui_rect* text)
{
    const long tw = text->x2 - text->x1, th = text->y2 - text->y1;
    long dw = (x2 - x1) - tw, dh = (y2 - y1) - th;
    if (dw < 0)
        dw = 0;
    if (dh < 0)
        dh = 0;
    // For a box from 0 to 100 and a text 40 wide, dw is 60; centred, mx is 30 and the text runs
    // from 30 to 70.
    long l = x1, t = y1, r = dw == 0 ? x2 : x1 + tw, b = dh == 0 ? y2 : y1 + th, mx = 0, my = 0;
    if (align & RTGUI_ALIGN_RIGHT)
        mx += dw;
    if (align & RTGUI_ALIGN_BOTTOM)
        my += dh;
    if (align & RTGUI_ALIGN_CENTER_HORIZONTAL)
        mx += dw / 2;
    if (align & RTGUI_ALIGN_CENTER_VERTICAL)
        my += dh / 2;
    l += mx, r += mx, t += my, b += my;
    if (l < INT16_MIN || l > INT16_MAX || t < INT16_MIN || t > INT16_MAX)
        return false;
    text->x1 = (int16_t)l;
    text->y1 = (int16_t)t;
    auto cut = [](long v) { return (int16_t)(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); };
    text->x2 = cut(r);
    text->y2 = cut(b);
    return true;
}

void gnapp_lcd_draw_text(int x1, int y1, int x2, int y2, uint16_t color, int size, int align, const uint16_t* text)
{
    // One lock over binding, measuring and drawing, so that the fonts cannot be exchanged between
    // the steps.
    gnapp_lcd_lock();
    if (!font_data[0]) {
        gnapp_lcd_unlock();
        zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_WARNING, "gnapp_lcd_draw_text", "not find fonts!");
        return;
    }
    // size is an index here (0, 1, 2 for 16, 24, 32 pixels), unlike the pixel size
    // gnapp_font_set_data takes.
    gnapp_font* font = size == 0 ? &uni16 : size == 1 ? &uni24 : size == 2 ? &uni32 : nullptr;
    if (!font || !text) {
        gnapp_lcd_unlock();
        return;
    }
    bind_fonts();
    rtgui_rect m;
    gnapp_font_get_metrics(font, text, &m);
    if (place_text(x1, y1, x2, y2, align, &m))
        gnapp_font_draw_text(font, color, text, str_len(text), &m);
    gnapp_lcd_unlock();
}

// Searches the code list from the front and returns a pointer into data itself, not a copy. With N
// = 3, the glyph of the second code starts at 2 + 6 + 200 = 208.
const uint8_t* __gnapp_font_get_uni_ptr(const uint8_t* data, int32_t len, uint16_t code)
{
    if (!data || len < 2)
        return nullptr;
    uint32_t n = data[0] | (data[1] << 8);
    // The code list must lie wholly within len before the loop reads it; the 64-bit sum cannot
    // wrap.
    if ((uint64_t)2 + 2ull * n > (uint64_t)len)
        return nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t c = (uint16_t)(data[2 + 2 * i] | (data[3 + 2 * i] << 8));
        if (c == code) {
            uint64_t off = 2 + 2ull * n + 200ull * i;
            return off + 200 <= (uint64_t)len ? data + off : nullptr;
        }
    }
    return nullptr;
}
