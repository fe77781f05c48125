/* Run-length-encoded RGB565 images: nodes {u8 count, u16 colour} row by row,
 * closed by one 0 byte. Stream images carry an 8-byte header; resource files
 * "<res>/Image/NN.rle" start with u16 w, u16 h and store red and blue
 * exchanged. */
#ifndef GNAPP_RLE_H
#define GNAPP_RLE_H

#include <stddef.h>
#include <stdint.h>

#include "gnapp_lcd.h"

ZV_BEGIN_DECLS

typedef struct gnapp_rle_header {
    uint32_t len : 31;         /* whole image: header, nodes and the closing 0 */
    uint32_t rb_reversed : 1;  /* 1: stored as RGB565; 0: red and blue exchanged */
    uint16_t w;
    uint16_t h;
} gnapp_rle_header;
typedef gnapp_rle_header gnapp_rle; /* followed by its nodes */

typedef struct gnapp_rle_image {
    uint16_t* buf; /* the whole file */
    int32_t len;
} gnapp_rle_image;

#define GNAPP_IMAGE_MAX 100
ZVAPI_EXPORT extern gnapp_rle_image gnapp_image[GNAPP_IMAGE_MAX];

ZVAPI_EXPORT gnapp_rle* gnapp_rle_create(const uint16_t* fb, uint16_t width, const rtgui_rect* r);
ZVAPI_EXPORT void gnapp_rle_destroy(gnapp_rle* rle);
ZVAPI_EXPORT uint8_t* gnapp_rle_append_node(uint8_t* pos, uint16_t col, uint8_t cnt);
ZVAPI_EXPORT uint8_t* gnapp_rle_append_nodes(uint8_t* pos, uint16_t col, uint32_t cnt);

/* Pixels that `size` bytes of nodes can cover at most (255 per 3-byte node). */
static inline uint64_t gnapp_rle_capacity(size_t size)
{
    return (uint64_t)(size / 3) * 255u;
}

/* Draws window r of an image (header obj, `size` bytes of nodes at data) with
 * the window's top-left corner at (x, y) of fb (rows of `width` pixels,
 * `height` rows). Cells outside the image or the buffer are left alone; the
 * walk stops at the closing 0, at the end of the window and at the end of
 * the data. False for a window starting before the image. */
ZVAPI_EXPORT bool __gnapp_rle_display2(const gnapp_rle_header* obj, const uint8_t* data, size_t size,
                                       const rtgui_rect* r, int x, int y, uint16_t* fb, int width, int height);
/* The same into the current drawing target, under the LCD lock. */
ZVAPI_EXPORT bool gnapp_rle_display2(const gnapp_rle_header* obj, const uint8_t* data, size_t size,
                                     const rtgui_rect* r, int x, int y);
/* A stream image (its nodes follow the header; len bounds them). */
ZVAPI_EXPORT bool gnapp_rle_display(const gnapp_rle* rle, const rtgui_rect* r, int x, int y);

ZVAPI_EXPORT bool gnapp_draw_bitmap_from_image(int x, int y, const rtgui_rect* rect, const gnapp_rle_image* img);
ZVAPI_EXPORT void gnapp_draw_bitmap(int x, int y, const rtgui_rect* rect, int id);
ZVAPI_EXPORT void gnapp_lcd_draw_bmp(int x, int y, const char* path);

/* The image table: files 00 to 99 in order, up to the first missing one. */
ZVAPI_EXPORT int gnapp_image_load(const char* res);
ZVAPI_EXPORT void gnapp_image_unload(void);

ZV_END_DECLS

#endif
