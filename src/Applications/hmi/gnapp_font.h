/* Bitmap fonts of 16, 24 and 32 pixels (one fixed-size glyph per UCS-2 code)
 * and text measuring, alignment and drawing. */
#ifndef GNAPP_FONT_H
#define GNAPP_FONT_H

#include <stdint.h>

#include "gnapp_lcd.h"

ZV_BEGIN_DECLS

typedef struct gnapp_font {
    uint8_t* uni;    /* the font's data */
    uint16_t width;
    uint16_t height;
    int32_t len;     /* bytes of data, so that lookups stay inside it */
} gnapp_font;

enum RTGUI_ALIGN {
    RTGUI_ALIGN_NOT = 0,
    RTGUI_ALIGN_LEFT = 0,
    RTGUI_ALIGN_TOP = 0,
    RTGUI_ALIGN_CENTER_HORIZONTAL = 1,
    RTGUI_ALIGN_RIGHT = 2,
    RTGUI_ALIGN_BOTTOM = 4,
    RTGUI_ALIGN_CENTER_VERTICAL = 8,
    RTGUI_ALIGN_CENTER = 9,
    RTGUI_ALIGN_EXPAND = 16,
    RTGUI_ALIGN_STRETCH = 32,
};

/* Loads "<res>/Font/UC16.DZK", UC24 and UC32 whole; false (nothing kept)
 * when one is missing. */
ZVAPI_EXPORT bool gnapp_font_load(const char* res);
ZVAPI_EXPORT void gnapp_font_unload(void);
/* Installs font data owned by the caller (size 16, 24 or 32); null removes. */
ZVAPI_EXPORT void gnapp_font_set_data(int size, uint8_t* data, int32_t len);

ZVAPI_EXPORT const uint8_t* gnapp_font_get_uni_ptr(gnapp_font* font, uint16_t code);
ZVAPI_EXPORT int gnapp_font_get_char_prop(const uint8_t* glyph, int size);
ZVAPI_EXPORT float gnapp_font_get_char_lprop(const uint8_t* glyph, int size, float step);
ZVAPI_EXPORT float gnapp_font_get_char_rprop(const uint8_t* glyph, int size, float step);
ZVAPI_EXPORT float gnapp_font_get_char_prop2(const uint8_t* glyph, int size);
ZVAPI_EXPORT void gnapp_font_draw_char(gnapp_font* font, uint16_t color, uint16_t code, rtgui_rect* rect);
ZVAPI_EXPORT void gnapp_font_draw_text(gnapp_font* font, uint16_t color, const uint16_t* text, int len, rtgui_rect* rect);
ZVAPI_EXPORT void gnapp_font_get_metrics(gnapp_font* font, const uint16_t* text, rtgui_rect* rect);
ZVAPI_EXPORT void rtgui_rect_moveto(rtgui_rect* rect, int16_t dx, int16_t dy);
ZVAPI_EXPORT void rtgui_rect_moveto_align(const rtgui_rect* rect, rtgui_rect* to, int align);
ZVAPI_EXPORT void gnapp_lcd_draw_text(int x1, int y1, int x2, int y2, uint16_t color, int size, int align,
                                      const uint16_t* text);
/* Table font: u16 count N, N u16 codes, N glyphs of 200 bytes. */
ZVAPI_EXPORT const uint8_t* __gnapp_font_get_uni_ptr(const uint8_t* font_data, int32_t len, uint16_t code);

ZV_END_DECLS

#endif
