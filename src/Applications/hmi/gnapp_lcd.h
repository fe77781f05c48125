/* The HMI's LCD layer: the RGB565 frame buffer everything is drawn into, the
 * lock that serialises pixel work, and the pixel-level primitives.
 *
 * Every primitive is clipped to the real size of the current target (the
 * frame buffer, or the virtual target while one is active); pixels inside
 * follow each primitive's own bound conventions. */
#ifndef GNAPP_LCD_H
#define GNAPP_LCD_H

#include <stdint.h>

#include "zv_base.h"

ZV_BEGIN_DECLS

typedef struct rtgui_rect {
    int16_t x1, y1, x2, y2; /* x2 and y2 exclusive */
} rtgui_rect;

enum {
    GNAPP_LCD_BUF_0 = 0,
    GNAPP_LCD_BUF_1 = 1,
    GNAPP_LCD_BUF_UPLOAD = 2,
    GNAPP_LCD_BUF_MAX = 3,
};

/* RGB565 from a COLOR (0x00BBGGRR, red in the low byte). */
static inline uint16_t gnapp_rgb565(uint32_t color)
{
    return (uint16_t)(((color & 0xF8u) << 8) | ((color >> 5) & 0x07E0u) | ((color >> 19) & 0x1Fu));
}

ZVAPI_EXPORT void gnapp_lcd_init(void);
ZVAPI_EXPORT void gnapp_lcd_deinit(void);
ZVAPI_EXPORT void gnapp_lcd_lock(void);
ZVAPI_EXPORT void gnapp_lcd_unlock(void);

/* The frame buffer: allocated (cleared) with its size, or freed. Sizes of 0 or
 * above 32767 are refused. */
ZVAPI_EXPORT bool gnapp_lcd_fb_alloc(uint16_t width, uint16_t height);
ZVAPI_EXPORT void gnapp_lcd_fb_free(void);
ZVAPI_EXPORT uint16_t* gnapp_lcd_get_guibuf(void);
ZVAPI_EXPORT uint16_t gnapp_lcd_width(void);
ZVAPI_EXPORT uint16_t gnapp_lcd_height(void);

/* Screen and region buffers come from the host of the LCD layer, each of
 * _width x _height pixels; null takes one away. While there is none, the
 * functions that need it do nothing. */
ZVAPI_EXPORT void gnapp_lcd_set_screen(uint16_t* screen);
ZVAPI_EXPORT void gnapp_lcd_set_framebuffer(int index, uint16_t* buf);

ZVAPI_EXPORT uint16_t* gnapp_lcd_get_pixel_ptr(int x, int y);
ZVAPI_EXPORT void gnapp_lcd_draw_pixel(int x, int y, uint16_t color);
ZVAPI_EXPORT void gnapp_lcd_draw_hline(int x1, int x2, int y, uint16_t color);
ZVAPI_EXPORT void gnapp_lcd_draw_vline(int x, int y1, int y2, uint16_t color);
ZVAPI_EXPORT void gnapp_lcd_draw_line(int x1, int y1, int x2, int y2, uint16_t color);
ZVAPI_EXPORT void gnapp_lcd_draw_dotted_line(int x0, int y0, int x1, int y1, uint32_t color, int dot_len);
ZVAPI_EXPORT void gnapp_lcd_draw_rect(int x1, int y1, int x2, int y2, uint16_t color);
ZVAPI_EXPORT void gnapp_lcd_fill_rect(int x1, int y1, int x2, int y2, uint16_t color);
ZVAPI_EXPORT void gnapp_lcd_fill_circle(int x, int y, int r, uint16_t color);
ZVAPI_EXPORT void gnapp_lcd_draw_arc(int x, int y, int r, int start, int end, uint16_t color);
ZVAPI_EXPORT void gnapp_lcd_draw_round_rect(int x1, int y1, int x2, int y2, int r, uint16_t color);
ZVAPI_EXPORT void gnapp_lcd_fill_round_rect(int x1, int y1, int x2, int y2, int r, uint16_t color);

ZVAPI_EXPORT void gnapp_lcd_flush_screen(int x, int y, int w, int h);
ZVAPI_EXPORT void gnapp_lcd_copy_region(uint16_t* dst, uint16_t* src, int x1, int y1, int x2, int y2);
ZVAPI_EXPORT void gnapp_lcd_backup_region(int index, int x1, int y1, int x2, int y2);
ZVAPI_EXPORT void gnapp_lcd_flush_region(int x1, int y1, int x2, int y2);
ZVAPI_EXPORT void gnapp_lcd_restore_region(int index, int x1, int y1, int x2, int y2);
ZVAPI_EXPORT uint16_t* gnapp_lcd_get_framebuffer(int index);
ZVAPI_EXPORT uint16_t* gnapp_lcd_get_screen(void);
ZVAPI_EXPORT void gnapp_lcd_screen_lock(bool lock);
ZVAPI_EXPORT void gnapp_lcd_screen_swap(void);
ZVAPI_EXPORT rtgui_rect gnapp_lcd_get_extent(void);

ZVAPI_EXPORT void gnapp_lcd_virtual_begin(uint16_t* fb, uint16_t width, uint16_t height);
ZVAPI_EXPORT void gnapp_lcd_virtual_end(void);

ZVAPI_EXPORT void gnapp_lcd_cursor_enable(bool show);
ZVAPI_EXPORT void gnapp_lcd_cursor_moveto(int x, int y);
ZVAPI_EXPORT void gnapp_lcd_cursor_load_region(void);
ZVAPI_EXPORT void gnapp_lcd_draw_cross(int x, int y, int is_clear);

ZVAPI_EXPORT void gnapp_lcd_output(const char* text);
ZVAPI_EXPORT void gnapp_lcd_print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
ZVAPI_EXPORT void gnapp_lcd_draw_notice(int x1, int y1, int x2, int y2, uint16_t color, const char* text);
ZVAPI_EXPORT void gnapp_lcd_display_notice(const char* text);
ZVAPI_EXPORT int gnapp_lcd_text_type(const uint16_t* text);

/* Time flags the console consults before it has a buffer of its own. */
ZVAPI_EXPORT extern bool g_bTimeInit;
ZVAPI_EXPORT extern int g_nTimeYear;

ZV_END_DECLS

#endif
