/* Miscellaneous runtime functions without an object of their own: date-time
 * numbers, number parsing, conversions between UTF-8, UTF-16 and the local
 * code page (GBK, code page 936), the RGB565 bitmap header, QR code drawing,
 * thread priority and identifier texts. */
#ifndef ZV_MISC_H
#define ZV_MISC_H

#include <pthread.h>
#include <time.h>

#include "zv_base.h"

ZV_BEGIN_DECLS

/* ---- Date-time numbers --------------------------------------------------- */

/* A date-time number reads YYYYMMDDhhmmss in decimal. */

/* The local date-time number of `t`. */
ZVAPI_EXPORT zv_u64_t zv_time_number(time_t t);
/* Local midnight of a date written like the compiler's build date ("Dec 12
 * 2026"); (time_t)-1 when the text is not such a date. */
ZVAPI_EXPORT time_t zv_time_from_date(const char* date);
/* The date-time number of a build stamp: month name, day, year and
 * hh:mm:ss, read behind the first "-" when there is one ("V1.0-Dec 12 2026
 * 15:18:30" gives 20261212151830). 0 when the stamp cannot be read. */
ZVAPI_EXPORT zv_u64_t zv_version_number(const char* version);

/* ---- Numbers ------------------------------------------------------------- */

/* Hexadecimal (octal, decimal with an optional leading "-") digits from the
 * start of `buf`, at most `len` bytes, stopping at the first other byte. */
ZVAPI_EXPORT zv_u64_t zv_xatoi(const zv_u8_t* buf, zv_u32_t len);
ZVAPI_EXPORT zv_u64_t zv_oatoi(const zv_u8_t* buf, zv_u32_t len);
ZVAPI_EXPORT zv_s64_t zv_datoi(const zv_u8_t* buf, zv_u32_t len);
/* "0x"/"0X" prefix: hexadecimal; another leading 0: octal; else decimal with
 * sign. */
ZVAPI_EXPORT zv_s64_t zv_atoi2(const char* text);

/* ---- Text encodings ------------------------------------------------------ */

/* Sizes are in bytes of room, and every result counts the terminator. UTF-16
 * here means single 16-bit units: code points above U+FFFF keep their low 16
 * bits, and no surrogate pairs are made or joined. */

/* Converts until the input ends, an invalid sequence is met, or fewer than 4
 * bytes of room are left; always terminates. 0 for NULL pointers or `size`
 * below 4. */
ZVAPI_EXPORT zv_u32_t zv_unicode_from_utf8(zv_u16_t* uni, const char* utf8, zv_u32_t size);
ZVAPI_EXPORT zv_u32_t zv_unicode_from_utf8_size(const char* utf8);
/* Writes a unit only when more room than its length remains; terminates. */
ZVAPI_EXPORT zv_s32_t zv_unicode_to_utf8(char* utf8, const zv_u16_t* uni, zv_u32_t size);
ZVAPI_EXPORT zv_s32_t zv_unicode_to_utf8_size(const zv_u16_t* uni);
/* A GBK code the code page does not map becomes the unit 0 (and a unit it
 * lacks the byte 0); a lead byte at the very end is not converted. */
ZVAPI_EXPORT zv_u32_t zv_unicode_from_gbk(zv_u16_t* uni, const char* gbk, zv_u32_t size);
ZVAPI_EXPORT zv_u32_t zv_unicode_from_gbk_size(const char* gbk);
ZVAPI_EXPORT zv_u32_t zv_unicode_to_gbk(char* gbk, const zv_u16_t* uni, zv_u32_t size);
ZVAPI_EXPORT zv_u32_t zv_unicode_to_gbk_size(const zv_u16_t* uni);

/* Whole-text conversions between UTF-8 and GBK, for texts of at most
 * ZV_TEXT_CONVERT_MAX characters. They never cut or alter a text: when the
 * input is longer, is not valid, holds a character the other side lacks, or
 * the result does not fit in `max`, they write an empty text (when max >= 1)
 * and return 0. */
#define ZV_TEXT_CONVERT_MAX 255
ZVAPI_EXPORT zv_u32_t zv_utf8_to_gbk(char* gbk, const char* utf8, zv_u32_t max);
ZVAPI_EXPORT zv_s32_t zv_gbk_to_utf8(char* utf8, const char* gbk, zv_u32_t max);

/* The local encoding is GBK. */
ZVAPI_EXPORT zv_u32_t zv_encode_from_unicode(char* enc, const zv_u16_t* uni, zv_u32_t size);
ZVAPI_EXPORT zv_u32_t zv_encode_to_unicode(zv_u16_t* uni, const char* enc, zv_u32_t size);
ZVAPI_EXPORT zv_s32_t zv_encode_to_utf8(char* utf8, const char* enc, zv_u32_t max);
ZVAPI_EXPORT zv_u32_t zv_encode_from_utf8(char* enc, const char* utf8, zv_u32_t max);
/* Copies the text; returns its length plus 1. Like the conversions above, a
 * text that does not fit in `max` gives an empty text and 0. */
ZVAPI_EXPORT zv_u32_t zv_encode_to_gbk(char* gbk, const void* enc, zv_u32_t max);
ZVAPI_EXPORT zv_u32_t zv_encode_from_gbk(void* enc, const char* gbk, zv_u32_t max);

/* ---- Pictures ------------------------------------------------------------ */

#define ZV_BITMAP_RGB565_HEADER_SIZE 70

/* Writes the 70-byte header of a top-down RGB565 bitmap file of w x h pixels
 * (rows padded to 4 bytes) and returns 70; 0 (nothing written) when `max` is
 * below 70. */
ZVAPI_EXPORT zv_u32_t zv_bitmap_rgb565_header(zv_u8_t* buf, zv_u32_t w, zv_u32_t h, zv_u32_t max);
/* Draws the QR code (level H, smallest version) of `len` bytes of `text`
 * into the RGB565 frame buffer `fb` with rows of `w` pixels: each module an
 * n x n square (dark 0x0000, light 0xFFFF), the top-left module at (x, y), no
 * quiet zone. Pixels left or right of the row, or above it, are not drawn;
 * the caller provides the rows below. Returns the number of modules per side,
 * 0 when nothing could be encoded. */
ZVAPI_EXPORT int zv_qrcode_display(zv_u8_t* text, zv_u32_t len, zv_u8_t n, zv_u16_t* fb, zv_s16_t x, zv_s16_t y,
                                   zv_s16_t w);

/* ---- Threads ------------------------------------------------------------- */

/* Round-robin (or the default policy) at the middle priority of that policy,
 * set on the attributes; false when a setting fails. */
ZVAPI_EXPORT zv_bool_t zv_thread_attr_sethighpriority(pthread_attr_t* attr, zv_bool_t value);
/* With `value`: round-robin at the middle priority; without: the default
 * policy at priority 0. False when the system refuses. */
ZVAPI_EXPORT zv_bool_t zv_thread_sethighpriority(pthread_t thread, zv_bool_t value);

/* ---- Identifiers --------------------------------------------------------- */

/* Identifier text of a raw id of 2 to 34 bytes: its first 2 bytes unchanged,
 * then the Base58 text of the scrambled rest, terminated. Returns 2 + the
 * Base58 length + 1; 0 when the id length is out of range or `max` is too
 * small. */
ZVAPI_EXPORT int zv_generate_uuid(const zv_u8_t* id, int id_len, char* out, int max);

ZV_END_DECLS

#endif
