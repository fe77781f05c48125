/* The LCD layer: frame buffer, lock, primitives, region copies, the virtual
 * target, cursor, calibration cross, console and notices. */
#include "gnapp_lcd.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "gnapp_font.h"
#include "zv_misc.h"
#include "zv_trace.h"

// gnapp_lcd_output writes to stdout until this is true and the year is not 0.
bool g_bTimeInit = false;
int g_nTimeYear = 0;

namespace {

// Guards the state below. Recursive, because the drawing functions call each other with the lock
// held and gnapp_lcd_virtual_begin keeps it until the matching end.
std::recursive_mutex lcd_mtx;

uint16_t* _guibuf = nullptr;     // the target of all drawing
uint16_t* _guibuf_own = nullptr; // the frame buffer this layer allocated
// Size of the current target and the limit for drawing; between gnapp_lcd_virtual_begin and
// gnapp_lcd_virtual_end it is that of the virtual target.
uint16_t _width = 480, _height = 272;
uint16_t _fb_width = 480, _fb_height = 272; // the frame buffer's own size

// Set from outside and not freed here. The copies assume it and the region buffers have _fb_width
// x _fb_height pixels.
uint16_t* _screen = nullptr;
uint16_t* _buffers[GNAPP_LCD_BUF_MAX] = {};
// While true, flushes, region copies and the console leave the screen as it is; drawing into the
// frame buffer goes on.
bool _screen_lock = false;

// The target that gnapp_lcd_virtual_end puts back. There is room for one, so begin and end pairs
// must not be nested.
uint16_t* _guibuf_bak = nullptr;
uint16_t _width_bak = 0, _height_bak = 0;

int _cursor_x = 100, _cursor_y = 100;
// Pixels under the cursor, row by row. It also serves as the switch: null means the cursor is off.
uint16_t* _cursor_region_backup = nullptr; // 17 x 17
// True while the backup holds pixels not yet put back. The saved position is kept apart from
// _cursor_x and _cursor_y, which may have moved on by then.
bool _cursor_saved = false;
int _cursor_saved_x = 0, _cursor_saved_y = 0;

// Created by the first gnapp_lcd_output that draws, and kept so that later text goes on below the
// earlier lines.
uint16_t* _console = nullptr;
int16_t _console_x = 0, _console_y = 0;

// The cursor's centre pixel and 8 pixels on both sides of it.
constexpr int CURSOR_SIDE = 17;

// Also false without a target, so put does nothing before a frame buffer is allocated.
inline bool inside(int x, int y)
{
    return _guibuf && x >= 0 && y >= 0 && x < _width && y < _height;
}

inline void put(int x, int y, uint16_t c)
{
    if (inside(x, y))
        _guibuf[x + (size_t)_width * y] = c;
}

} // namespace

void gnapp_lcd_init(void) {}
void gnapp_lcd_deinit(void) {}
void gnapp_lcd_lock(void) { lcd_mtx.lock(); }
void gnapp_lcd_unlock(void) { lcd_mtx.unlock(); }

bool gnapp_lcd_fb_alloc(uint16_t width, uint16_t height)
{
    // Sizes stop at 32767 because rtgui_rect, as filled by gnapp_lcd_get_extent, has 16-bit signed
    // coordinates.
    if (width == 0 || height == 0 || width > 32767 || height > 32767)
        return false;
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    // The new, zeroed buffer is allocated before the old one is freed, so a failure leaves the
    // layer as it was. After a change of size, the screen and the region buffers must have the new
    // size as well.
    auto* buf = static_cast<uint16_t*>(calloc((size_t)width * height, sizeof(uint16_t)));
    if (!buf)
        return false;
    if (width != _fb_width || height != _fb_height) {
        // The console's buffer has the frame buffer's size; a new size takes
        // a new console on its next use.
        free(_console);
        _console = nullptr;
        _console_x = _console_y = 0;
    }
    free(_guibuf_own);
    _guibuf_own = buf;
    _guibuf = buf;
    _width = _fb_width = width;
    _height = _fb_height = height;
    return true;
}

void gnapp_lcd_fb_free(void)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    // A target that is not this layer's own buffer stays set.
    if (_guibuf == _guibuf_own)
        _guibuf = nullptr;
    free(_guibuf_own);
    _guibuf_own = nullptr;
    free(_cursor_region_backup);
    _cursor_region_backup = nullptr;
    _cursor_saved = false;
    free(_console);
    _console = nullptr;
    _console_x = _console_y = 0;
    _width = _fb_width = 480;
    _height = _fb_height = 272;
}

uint16_t* gnapp_lcd_get_guibuf(void) { return _guibuf; }
uint16_t gnapp_lcd_width(void) { return _width; }
uint16_t gnapp_lcd_height(void) { return _height; }

void gnapp_lcd_set_screen(uint16_t* screen)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    _screen = screen;
}

void gnapp_lcd_set_framebuffer(int index, uint16_t* buf)
{
    if (index < 0 || index >= GNAPP_LCD_BUF_MAX)
        return;
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    _buffers[index] = buf;
}

// Null outside the current target. The lock is not taken, so a caller that shares the target with
// other threads must hold it while using the pointer.
uint16_t* gnapp_lcd_get_pixel_ptr(int x, int y)
{
    if (!inside(x, y))
        return nullptr;
    return _guibuf + x + (size_t)_width * y;
}

void gnapp_lcd_draw_pixel(int x, int y, uint16_t color)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    put(x, y, color);
}

// x2 is not drawn: 5 to 8 colors 5, 6 and 7, and equal ends draw nothing. The ends are ordered
// first, so they may come in either order, and then cut to the target.
void gnapp_lcd_draw_hline(int x1, int x2, int y, uint16_t color)
{
    if (x1 > x2)
        std::swap(x1, x2);
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    if (!_guibuf || y < 0 || y >= _height)
        return;
    if (x1 < 0)
        x1 = 0;
    if (x2 > _width)
        x2 = _width;
    uint16_t* p = _guibuf + (size_t)_width * y;
    for (int x = x1; x < x2; ++x)
        p[x] = color;
}

// Same rule as gnapp_lcd_draw_hline: the larger y is left out.
void gnapp_lcd_draw_vline(int x, int y1, int y2, uint16_t color)
{
    if (y1 > y2)
        std::swap(y1, y2);
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    if (!_guibuf || x < 0 || x >= _width)
        return;
    if (y1 < 0)
        y1 = 0;
    if (y2 > _height)
        y2 = _height;
    for (int y = y1; y < y2; ++y)
        _guibuf[x + (size_t)_width * y] = color;
}

void gnapp_lcd_draw_line(int x1, int y1, int x2, int y2, uint16_t color)
{
    if (y1 == y2) {
        gnapp_lcd_draw_hline(x1, x2, y1, color);
        return;
    }
    if (x1 == x2) {
        gnapp_lcd_draw_vline(x1, y1, y2, color);
        return;
    }
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    int x = x1, y = y1;
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    // Steps along the longer axis and moves the other one when err reaches the longer length. The
    // start point is not drawn and the end point is: 0,0 to 4,2 colors 1,1 2,1 3,2 and 4,2.
    // Horizontal and vertical lines took the branches above and follow their own rule.
    if (dx >= dy) {
        int err = dx / 2;
        for (int i = 0; i < dx; ++i) {
            x += sx;
            err += dy;
            if (err >= dx) {
                err -= dx;
                y += sy;
            }
            put(x, y, color);
        }
    } else {
        int err = dy / 2;
        for (int i = 0; i < dy; ++i) {
            y += sy;
            err += dx;
            if (err >= dy) {
                err -= dy;
                x += sx;
            }
            put(x, y, color);
        }
    }
}

void gnapp_lcd_draw_dotted_line(int x0, int y0, int x1, int y1, uint32_t color, int dot_len)
{
    uint16_t c = gnapp_rgb565(color);
    // point divides by dot_len, so it must not be 0.
    if (dot_len < 1)
        dot_len = 1;
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    if (x0 == x1 && y0 == y1) {
        put(x0, y0, c);
        return;
    }
    long dx = std::labs((long)x1 - x0), dy = std::labs((long)y1 - y0);
    int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    long counter = 0;
    bool draw = false;
    // Switches between drawing and skipping after dot_len points, beginning with drawing. Points
    // outside the target are counted too, so clipping does not shift the pattern.
    auto point = [&](long x, long y) {
        if (counter % dot_len == 0)
            draw = !draw;
        ++counter;
        if (draw && x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX)
            put((int)x, (int)y, c);
    };
    if (dx == dy) {
        // walked from the far end back to the start
        for (long i = 0; i <= dx; ++i)
            point((long)x1 - sx * i, (long)y1 - sy * i);
    } else if (dy > dx) {
        // One point per row, both ends included; x is worked out from the far end and rounds
        // towards it. From 0,0 to 2,4 the x values are 0, 1, 1, 2, 2.
        for (long i = 0; i <= dy; ++i) {
            long k = dy - i;
            point((long)x1 - sx * (dx * k / dy), (long)y0 + sy * i);
        }
    } else {
        for (long i = 0; i <= dx; ++i) {
            long k = dx - i;
            point((long)x0 + sx * i, (long)y1 - sy * (dy * k / dx));
        }
    }
}

// x2 and y2 lie just outside the frame, hence the - 1 on the bottom and right sides.
void gnapp_lcd_draw_rect(int x1, int y1, int x2, int y2, uint16_t color)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    gnapp_lcd_draw_hline(x1, x2, y1, color);
    gnapp_lcd_draw_hline(x1, x2, y2 - 1, color);
    gnapp_lcd_draw_vline(x1, y1, y2, color);
    gnapp_lcd_draw_vline(x2 - 1, y1, y2, color);
}

// Row y2 is filled but column x2 is not: 0,0,10,5 covers 10 columns and 6 rows. Callers that think
// of y2 as a limit pass one less. Cutting the rows first keeps the loop within the target's
// height.
void gnapp_lcd_fill_rect(int x1, int y1, int x2, int y2, uint16_t color)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    if (y1 < 0)
        y1 = 0;
    if (y2 >= _height)
        y2 = _height - 1;
    for (int y = y1; y <= y2; ++y)
        gnapp_lcd_draw_hline(x1, x2, y, color);
}

void gnapp_lcd_fill_circle(int x, int y, int r, uint16_t color)
{
    if (r < 0)
        return;
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    // The spans below would have equal ends here and draw nothing.
    if (r == 0) {
        put(x, y, color);
        return;
    }
    // Midpoint circle: b grows from 0 while a shrinks from r, and the four spans mirror the pair
    // about both axes. As the spans leave out their right end, r 2 covers x - 2 to x + 1 on the
    // rows y - 1 to y + 1, and x - 1 to x on y - 2 and y + 2.
    int d = 1 - r, a = r, b = 0;
    while (b <= a) {
        gnapp_lcd_draw_hline(x - b, x + b, y + a, color);
        gnapp_lcd_draw_hline(x - b, x + b, y - a, color);
        gnapp_lcd_draw_hline(x - a, x + a, y + b, color);
        gnapp_lcd_draw_hline(x - a, x + a, y - b, color);
        if (d >= 1) {
            a -= 1;
            d += 2 * (b - a) + 5;
        } else {
            d += 2 * b + 3;
        }
        b += 1;
    }
}

/* Octant-masked midpoint arc. Octant n covers angles 45n .. 45(n+1), angle 0
 * along +x and growing towards +y. Each octant is either fully on, fully off,
 * or switched where the walked coordinate reaches the start or end angle's
 * projection. */
static int arc_stop(int oct, double deg, int r)
{
    double rad = deg * M_PI / 180.0, t = 0;
    // Picks the projection that the walked coordinate cx stands for in that octant, as a positive
    // number. In octant 0, 20 degrees at r 100 gives sin 0.342, so 34.
    switch (oct) {
    case 0: case 3: t = std::sin(rad); break;
    case 1: case 6: t = std::cos(rad); break;
    case 2: case 5: t = -std::cos(rad); break;
    default: t = -std::sin(rad); break; // 4, 7
    }
    return (int)(t * r);
}

// Draws from start to end in the direction of growing angles, passing 0 if needed. The first loop
// works out which octants begin switched on; the second walks one octant, mirrors its points into
// those that are on, and switches the two end octants at their stops.
void gnapp_lcd_draw_arc(int x, int y, int r, int start, int end, uint16_t color)
{
    if (r < 0)
        return;
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    if (r == 0) {
        put(x, y, color);
        return;
    }
    // Brings the angles into 0 to 359, so an end of 360 becomes 0.
    start %= 360;
    end %= 360;
    if (start < 0)
        start += 360;
    if (end < 0)
        end += 360;
    int startoct = start / 45, endoct = end / 45, oct = startoct - 1;
    int stop_start = 0, stop_end = 0;
    unsigned drawoct = 0;
    do {
        oct = (oct + 1) % 8;
        if (oct == startoct) {
            stop_start = arc_stop(oct, start, r);
            // In even octants cx grows with the angle, so the start octant begins off and is
            // switched on at its stop; in odd octants it is the other way round. The end octant
            // follows the opposite rule.
            if (oct % 2)
                drawoct |= 1u << oct;
            else
                drawoct &= 255u - (1u << oct);
        }
        if (oct == endoct) {
            stop_end = arc_stop(oct, end, r);
            if (startoct == endoct) {
                // The arc runs almost the whole way round and back into its own octant: everything
                // begins on, and the two stops cut out the gap. From 40 to 10 degrees, octant 0 is
                // off between 10 and 40.
                if (start > end)
                    drawoct = 255;
                else
                    drawoct &= 255u - (1u << oct);
            } else if (oct % 2) {
                drawoct &= 255u - (1u << oct);
            } else {
                drawoct |= 1u << oct;
            }
        } else if (oct != startoct) {
            drawoct |= 1u << oct;
        }
    } while (oct != endoct);

    // Bit n of drawoct stands for octant n. cx runs from 0 up to the diagonal while cy falls from
    // r; df decides when cy steps down.
    int cx = 0, cy = r, df = 1 - r, d_e = 3, d_se = -2 * r + 5;
    do {
        if (cx > 0) {
            if (drawoct & 4) put(x - cx, y + cy, color);
            if (drawoct & 2) put(x + cx, y + cy, color);
            if (drawoct & 32) put(x - cx, y - cy, color);
            if (drawoct & 64) put(x + cx, y - cy, color);
        } else {
            // With cx 0 the left and right mirror points are the same pixel, drawn if either
            // octant beside it is on: 96 is octants 5 and 6, 6 is octants 1 and 2.
            if (drawoct & 96) put(x, y - cy, color);
            if (drawoct & 6) put(x, y + cy, color);
        }
        // On the diagonal these points would repeat the ones above.
        if (cx > 0 && cx != cy) {
            if (drawoct & 8) put(x - cy, y + cx, color);
            if (drawoct & 1) put(x + cy, y + cx, color);
            if (drawoct & 16) put(x - cy, y - cx, color);
            if (drawoct & 128) put(x + cy, y - cx, color);
        } else if (cx == 0) {
            if (drawoct & 24) put(x - cy, y, color);
            if (drawoct & 129) put(x + cy, y, color);
        }
        // Switched after drawing, so a stop takes effect from the next point. For 270 to 360 both
        // stops are 0: octant 6 goes on and octant 0 off after the first point, which leaves
        // octants 6 and 7.
        if (stop_start == cx)
            drawoct ^= 1u << startoct;
        if (stop_end == cx)
            drawoct ^= 1u << endoct;
        if (df < 0) {
            df += d_e;
            d_e += 2;
            d_se += 2;
        } else {
            df += d_se;
            d_e += 2;
            d_se += 4;
            cy--;
        }
        cx++;
    } while (cx <= cy);
}

static bool round_rect_range(int x1, int y1, int x2, int y2, int r, const char* func)
{
    // Two corners must fit on a side: 20 pixels allow a radius of 10 but not 11. A radius too
    // large is logged; a negative one is refused without a message.
    if (r > (x2 - x1) / 2 || r > (y2 - y1) / 2) {
        zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_ERR, func, "Range error");
        return false;
    }
    return r >= 0;
}

void gnapp_lcd_draw_round_rect(int x1, int y1, int x2, int y2, int r, uint16_t color)
{
    if (!round_rect_range(x1, y1, x2, y2, r, "gnapp_lcd_draw_round_rect"))
        return;
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    if (r == 0) {
        gnapp_lcd_draw_rect(x1, y1, x2, y2, color);
        return;
    }
    // y grows downwards, so 180 to 270 degrees is the top left corner. The sides lie on x2 and y2
    // themselves, while the frame drawn for r 0 stays one pixel inside them.
    gnapp_lcd_draw_arc(x1 + r, y1 + r, r, 180, 270, color);
    gnapp_lcd_draw_arc(x2 - r, y1 + r, r, 270, 360, color);
    gnapp_lcd_draw_arc(x1 + r, y2 - r, r, 90, 180, color);
    gnapp_lcd_draw_arc(x2 - r, y2 - r, r, 0, 90, color);
    gnapp_lcd_draw_hline(x1 + r, x2 - r, y1, color);
    gnapp_lcd_draw_hline(x1 + r, x2 - r, y2, color);
    gnapp_lcd_draw_vline(x1, y1 + r, y2 - r, color);
    gnapp_lcd_draw_vline(x2, y1 + r, y2 - r, color);
}

void gnapp_lcd_fill_round_rect(int x1, int y1, int x2, int y2, int r, uint16_t color)
{
    if (!round_rect_range(x1, y1, x2, y2, r, "gnapp_lcd_fill_round_rect"))
        return;
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    // A middle part of full height, a strip on both sides between the corners, and a disc in each
    // corner.
    gnapp_lcd_fill_rect(x1 + r, y1, x2 - r, y2, color);
    gnapp_lcd_fill_rect(x1, y1 + r, x1 + r, y2 - r, color);
    gnapp_lcd_fill_rect(x2 - r, y1 + r, x2, y2 - r, color);
    gnapp_lcd_fill_circle(x1 + r, y1 + r, r, color);
    gnapp_lcd_fill_circle(x2 - r, y1 + r, r, color);
    gnapp_lcd_fill_circle(x1 + r, y2 - r, r, color);
    gnapp_lcd_fill_circle(x2 - r, y2 - r, r, color);
}

/* ---- region copies: the frame buffer, the screen and the region buffers all
 * have the frame buffer's own size ---------------------------------------- */

static void copy_rows(uint16_t* dst, const uint16_t* src, int x1, int y1, int x2, int y2)
{
    // Both buffers are read with _fb_width pixels to a row. The rectangle must already be ordered
    // and cut, since nothing is checked here.
    for (int y = y1; y < y2; ++y) {
        size_t off = (size_t)_fb_width * y + x1;
        memcpy(dst + off, src + off, sizeof(uint16_t) * (size_t)(x2 - x1));
    }
}

// The far edges are exclusive, so they may equal the width or height. False means that nothing is
// left to copy.
static bool order_and_clip(int& x1, int& y1, int& x2, int& y2)
{
    auto lim = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    x1 = lim(x1, _fb_width);
    x2 = lim(x2, _fb_width);
    y1 = lim(y1, _fb_height);
    y2 = lim(y2, _fb_height);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    return x1 < x2 && y1 < y2;
}

void gnapp_lcd_flush_screen(int x, int y, int w, int h)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    if (!_screen || !_guibuf_own || _screen_lock || w <= 0 || h <= 0)
        return;
    int x2 = x + w, y2 = y + h;
    if (!order_and_clip(x, y, x2, y2))
        return;
    // Copies from the layer's own buffer, not from _guibuf, so what is drawn into a virtual target
    // does not reach the screen this way.
    copy_rows(_screen, _guibuf_own, x, y, x2, y2);
}

void gnapp_lcd_copy_region(uint16_t* dst, uint16_t* src, int x1, int y1, int x2, int y2)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    if (!dst || !src)
        return;
    if (dst == _screen && _screen_lock)
        return;
    // Two equal corners stand for the whole buffer; gnapp_lcd_output relies on this with 0,0,0,0.
    if (x1 == x2 && y1 == y2) {
        x1 = y1 = 0;
        x2 = _fb_width;
        y2 = _fb_height;
    }
    if (!order_and_clip(x1, y1, x2, y2))
        return;
    if (dst == _screen && src == _guibuf_own)
        gnapp_lcd_flush_screen(x1, y1, x2 - x1, y2 - y1);
    else
        copy_rows(dst, src, x1, y1, x2, y2);
}

// Saves what the screen shows, not what the frame buffer holds. A bad index or a buffer that is
// not set makes it do nothing.
void gnapp_lcd_backup_region(int index, int x1, int y1, int x2, int y2)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    gnapp_lcd_copy_region(gnapp_lcd_get_framebuffer(index), _screen, x1, y1, x2, y2);
}

void gnapp_lcd_flush_region(int x1, int y1, int x2, int y2)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    gnapp_lcd_copy_region(_screen, _guibuf_own, x1, y1, x2, y2);
}

void gnapp_lcd_restore_region(int index, int x1, int y1, int x2, int y2)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    uint16_t* buf = gnapp_lcd_get_framebuffer(index);
    if (!buf || !_screen)
        return;
    // Goes through the frame buffer, so that a later flush of the same region does not bring the
    // old picture back. With the screen locked, the frame buffer alone is restored.
    gnapp_lcd_copy_region(_guibuf_own, buf, x1, y1, x2, y2);
    gnapp_lcd_flush_region(x1, y1, x2, y2);
}

uint16_t* gnapp_lcd_get_framebuffer(int index)
{
    if (index < 0 || index >= GNAPP_LCD_BUF_MAX)
        return nullptr;
    return _buffers[index];
}

uint16_t* gnapp_lcd_get_screen(void) { return _screen; }

// Sets the flag and leaves the mutex alone, unlike gnapp_lcd_lock.
void gnapp_lcd_screen_lock(bool lock) { _screen_lock = lock; }

void gnapp_lcd_screen_swap(void)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    if (!_screen || !_guibuf_own)
        return;
    // The contents change places; each buffer stays with its owner.
    size_t n = (size_t)_fb_width * _fb_height;
    for (size_t i = 0; i < n; ++i)
        std::swap(_screen[i], _guibuf_own[i]);
}

// The frame buffer's own size, even while a virtual target is set.
rtgui_rect gnapp_lcd_get_extent(void)
{
    rtgui_rect r = {0, 0, (int16_t)_fb_width, (int16_t)_fb_height};
    return r;
}

// Sends drawing into fb, which must hold width x height pixels, until gnapp_lcd_virtual_end. Other
// threads that draw wait that long.
void gnapp_lcd_virtual_begin(uint16_t* fb, uint16_t width, uint16_t height)
{
    lcd_mtx.lock(); // held until gnapp_lcd_virtual_end
    _guibuf_bak = _guibuf;
    _width_bak = _width;
    _height_bak = _height;
    _guibuf = fb;
    _width = width;
    _height = height;
}

// Must run on the thread that called gnapp_lcd_virtual_begin, which owns the mutex.
void gnapp_lcd_virtual_end(void)
{
    _guibuf = _guibuf_bak;
    _width = _width_bak;
    _height = _height_bak;
    lcd_mtx.unlock();
}

/* ---- cursor ---------------------------------------------------------------- */

static void cursor_save(void)
{
    if (!_cursor_region_backup)
        return;
    for (int j = 0; j < CURSOR_SIDE; ++j)
        for (int i = 0; i < CURSOR_SIDE; ++i) {
            uint16_t* p = gnapp_lcd_get_pixel_ptr(_cursor_x - 8 + i, _cursor_y - 8 + j);
            // Pixels off the target are stored as 0; put ignores them when they are put back.
            _cursor_region_backup[j * CURSOR_SIDE + i] = p ? *p : 0;
        }
    _cursor_saved = true;
    _cursor_saved_x = _cursor_x;
    _cursor_saved_y = _cursor_y;
}

static void cursor_restore(void)
{
    if (!_cursor_region_backup || !_cursor_saved)
        return;
    for (int j = 0; j < CURSOR_SIDE; ++j)
        for (int i = 0; i < CURSOR_SIDE; ++i)
            put(_cursor_saved_x - 8 + i, _cursor_saved_y - 8 + j, _cursor_region_backup[j * CURSOR_SIDE + i]);
    _cursor_saved = false;
}

static void cursor_draw(void)
{
    // The + 9 is the excluded end, so the lines cover 17 pixels, the same as the backup.
    gnapp_lcd_draw_hline(_cursor_x - 8, _cursor_x + 9, _cursor_y, 0xFFFF);
    gnapp_lcd_draw_vline(_cursor_x, _cursor_y - 8, _cursor_y + 9, 0xFFFF);
}

void gnapp_lcd_cursor_enable(bool show)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    if (show) {
        if (!_cursor_region_backup)
            _cursor_region_backup = static_cast<uint16_t*>(calloc(CURSOR_SIDE * CURSOR_SIDE, sizeof(uint16_t)));
        if (!_cursor_region_backup)
            return;
        // Save before drawing, or the backup would hold the cursor itself.
        cursor_save();
        cursor_draw();
    } else {
        cursor_restore();
        free(_cursor_region_backup);
        _cursor_region_backup = nullptr;
        _cursor_saved = false;
    }
}

// The old cursor is not taken away here. Call gnapp_lcd_cursor_load_region first, or saving at the
// new place overwrites the pixels that belong under the old one. With the cursor off, just the
// position is stored.
void gnapp_lcd_cursor_moveto(int x, int y)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    _cursor_x = x;
    _cursor_y = y;
    if (!_cursor_region_backup)
        return;
    cursor_save();
    cursor_draw();
}

void gnapp_lcd_cursor_load_region(void)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    cursor_restore();
}

// Four arms that leave the centre free and four corner brackets. Clearing draws the same lines in
// black and does not bring back what was below.
void gnapp_lcd_draw_cross(int x, int y, int is_clear)
{
    uint16_t c = is_clear ? 0x0000 : 0xFFFF;
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    gnapp_lcd_draw_line(x - 10, y, x - 2, y, c);
    gnapp_lcd_draw_line(x + 2, y, x + 10, y, c);
    gnapp_lcd_draw_line(x, y - 10, x, y - 2, c);
    gnapp_lcd_draw_line(x, y + 2, x, y + 10, c);
    gnapp_lcd_draw_line(x - 6, y - 9, x - 9, y - 9, c);
    gnapp_lcd_draw_line(x - 9, y - 8, x - 9, y - 6, c);
    gnapp_lcd_draw_line(x - 9, y + 6, x - 9, y + 9, c);
    gnapp_lcd_draw_line(x - 8, y + 9, x - 6, y + 9, c);
    gnapp_lcd_draw_line(x + 6, y + 9, x + 9, y + 9, c);
    gnapp_lcd_draw_line(x + 9, y + 8, x + 9, y + 6, c);
    gnapp_lcd_draw_line(x + 9, y - 6, x + 9, y - 9, c);
    gnapp_lcd_draw_line(x + 8, y - 9, x + 6, y - 9, c);
}

/* ---- console and notices ----------------------------------------------------- */

void gnapp_lcd_output(const char* text)
{
    if (!text)
        return;
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    // Before the time is set the text goes to stdout. Once a console exists, text stays on it.
    if (!_console && (!g_bTimeInit || g_nTimeYear == 0)) {
        printf("%s", text);
        return;
    }
    if (!_screen || !_guibuf_own)
        return;
    const int cw = _fb_width, ch = _fb_height;
    if (!_console) {
        _console = static_cast<uint16_t*>(calloc((size_t)cw * ch, sizeof(uint16_t)));
        if (!_console)
            return;
    }
    bool scrolled = false;
    // Makes the usual drawing functions write into the console buffer. The lock already held is
    // taken once more, which the recursive mutex allows.
    gnapp_lcd_virtual_begin(_console, (uint16_t)cw, (uint16_t)ch);
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        if (*p == '\n') {
            _console_x = 0;
            _console_y += 16;
        } else if (*p == '\r') {
            _console_x = 0;
        } else if (*p == '\t') {
            // The background is 0x0001 and not 0, because the copy at the end skips zero pixels: a
            // written cell covers the picture, an untouched one lets it show through.
            gnapp_lcd_fill_rect(_console_x, _console_y, _console_x + 64, _console_y + 15, 0x0001);
            _console_x += 64;
        } else {
            // Text is taken byte by byte. Bytes from 0x80 up become 0xFF00 plus the byte, in a
            // cell of 16 pixels; 0xB0 is looked up as 0xFFB0.
            int w = *p >= 0x80 ? 16 : 8;
            uint16_t s[2] = {(uint16_t)(*p >= 0x80 ? (0xFF00 | *p) : *p), 0};
            gnapp_lcd_fill_rect(_console_x, _console_y, _console_x + w, _console_y + 15, 0x0001);
            gnapp_lcd_draw_text(_console_x, _console_y, _console_x + w, _console_y + 16, 0xFFFF, 0, 0, s);
            _console_x += w;
        }
        // Wraps as soon as a wide cell might not fit: on 480 pixels the last cell of a line starts
        // at 464.
        if (_console_x > cw - 16) {
            _console_x = 0;
            _console_y += 16;
        }
        if (_console_y > ch - 16 && _console_y > 0) {
            // One line up; a buffer lower than a line has nothing to keep.
            const int keep = ch > 16 ? ch - 16 : 0;
            // The two ranges overlap, hence memmove. At a height of 272, 256 rows move up and the
            // last 16 are cleared.
            memmove(_console, _console + (size_t)cw * (ch - keep), sizeof(uint16_t) * (size_t)cw * keep);
            memset(_console + (size_t)cw * keep, 0, sizeof(uint16_t) * (size_t)cw * (ch - keep));
            _console_y -= 16;
            scrolled = true;
        }
    }
    gnapp_lcd_virtual_end();
    // The old lines are still on the screen at their former height, and the copy below skips zero
    // pixels, so the picture is put back first.
    if (scrolled)
        gnapp_lcd_flush_region(0, 0, 0, 0);
    // The text stays in the console buffer and can appear with a later call.
    if (_screen_lock)
        return;
    // Stops at the current line, so a line shows once it has been ended by a newline or a wrap.
    size_t n = (size_t)cw * (_console_y < 0 ? 0 : (_console_y > ch ? ch : _console_y));
    for (size_t i = 0; i < n; ++i)
        if (_console[i])
            _screen[i] = _console[i];
}

void gnapp_lcd_print(const char* fmt, ...)
{
    char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    // Longer text is cut to 4095 bytes and still ends with a zero.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    gnapp_lcd_output(buf);
}

void gnapp_lcd_draw_notice(int x1, int y1, int x2, int y2, uint16_t color, const char* text)
{
    uint16_t uni[256];
    if (!text || !zv_unicode_from_utf8(uni, text, sizeof uni))
        return;
    gnapp_lcd_draw_text(x1, y1, x2, y2, color, 0, RTGUI_ALIGN_CENTER, uni);
}

void gnapp_lcd_display_notice(const char* text)
{
    std::lock_guard<std::recursive_mutex> g(lcd_mtx);
    if (!_screen || !_guibuf_own)
        return;
    // fill_rect includes its last row, hence the height less one. The frame buffer's picture is
    // lost; the caller has to draw it again after the notice.
    gnapp_lcd_fill_rect(0, 0, _fb_width, _fb_height - 1, 0x0000);
    gnapp_lcd_draw_notice(0, 0, _fb_width, _fb_height, 0xFFFF, text);
    gnapp_lcd_flush_region(0, 0, _fb_width, _fb_height);
}

// The first character found in either range decides: 1 for the Bengali block, 2 for 0x1780 to
// 0x19FF, which begins with Khmer. Null, empty or other text gives 0.
int gnapp_lcd_text_type(const uint16_t* text)
{
    if (!text)
        return 0;
    for (; *text; ++text) {
        if (*text >= 0x0980 && *text <= 0x09FF)
            return 1;
        if (*text >= 0x1780 && *text <= 0x19FF)
            return 2;
    }
    return 0;
}
