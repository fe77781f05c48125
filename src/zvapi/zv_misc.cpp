/* Miscellaneous runtime functions. */
#include "zv_misc.h"

#include <ctype.h>
#include <errno.h>
#include <iconv.h>
#include <limits.h>
#include <qrencode.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>

#include "zv_coding.h"
#include "zv_crypto.h"
#include "zv_string.h"
#include "zv_trace.h"

/* ======================================================================== */
/* Date-time numbers                                                        */
/* ======================================================================== */

static const char zv_month_names[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

// Each part after the year takes two decimal digits, so while the parts stay below 100 two numbers
// compare in the same order as the times they stand for. 2024-03-05 07:08:09 becomes
// 20240305070809. The casts come before the products because the result needs more than 32 bits.
static zv_u64_t datetime_number(int year, int month, int day, int hour, int minute, int second)
{
    return (zv_u64_t)year * 10000000000ull + (zv_u64_t)month * 100000000ull + (zv_u64_t)day * 1000000ull +
           (zv_u64_t)hour * 10000ull + (zv_u64_t)minute * 100ull + (zv_u64_t)second;
}

/* 1..12 for one of the twelve English abbreviations, else 0. */
static int month_number(const char* name)
{
    // Without the length test an empty name would match at offset 0 and pass as January.
    if (strlen(name) != 3)
        return 0;
    const char* at = strstr(zv_month_names, name);
    // A match that is not on a multiple of three straddles two names: "anF" is found at offset 1
    // and refused. "Feb" is found at offset 3 and gives 3 / 3 + 1 = 2. The search is
    // case-sensitive, so "DEC" gives 0.
    if (!at || (at - zv_month_names) % 3 != 0)
        return 0;
    return (int)((at - zv_month_names) / 3) + 1;
}

zv_u64_t zv_time_number(time_t t)
{
    struct tm tm;
    // A time whose broken-down form cannot be represented gives 0, which callers can tell from a
    // real date-time number.
    if (!localtime_r(&t, &tm))
        return 0;
    return datetime_number(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

time_t zv_time_from_date(const char* date)
{
    ZV_ASSERT(date);
    char mon[4];
    int day, year, month;
    struct tm tm;

    // The width 3 matches mon[4] with its terminator. It also rejects full month names: "December
    // 12 2026" leaves "ember" where a day is expected, so one field is read instead of three.
    if (sscanf(date, "%3s %d %d", mon, &day, &year) != 3)
        return (time_t)-1;
    month = month_number(mon);
    if (!month)
        return (time_t)-1;
    // The zeroed hour, minute and second make the result midnight. mktime reads the fields as
    // local time, the same zone zv_time_number uses.
    memset(&tm, 0, sizeof(tm));
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_isdst = -1; /* the system decides on daylight saving */
    return mktime(&tm);
}

zv_u64_t zv_version_number(const char* version)
{
    ZV_ASSERT(version);
    const char* p = strchr(version, '-');
    char mon[4];
    int day = 0, year = 0, hour = 0, minute = 0, second = 0, month;

    if (p) {
        p++;
        while (*p == ' ')
            p++;
    } else {
        p = version;
    }
    // The time of day is optional: three fields are enough, and those not read keep their initial
    // 0. "Dec 12 2026" therefore gives 20261212000000.
    if (sscanf(p, "%3s %d %d %d:%d:%d", mon, &day, &year, &hour, &minute, &second) < 3)
        return 0;
    month = month_number(mon);
    if (!month)
        return 0;
    return datetime_number(year, month, day, hour, minute, second);
}

/* ======================================================================== */
/* Numbers                                                                  */
/* ======================================================================== */

static int hex_digit(zv_u8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Digits are folded in from the left: "1F" gives 1 * 16 + 15 = 31. No digit at all gives 0, the
// same as the text "0". With more than 16 significant digits the low 64 bits remain, since
// unsigned arithmetic wraps.
zv_u64_t zv_xatoi(const zv_u8_t* buf, zv_u32_t len)
{
    ZV_ASSERT(buf);
    zv_u64_t v = 0;
    for (zv_u32_t i = 0; i < len; i++) {
        int d = hex_digit(buf[i]);
        if (d < 0)
            break;
        v = v * 16 + (zv_u64_t)d;
    }
    return v;
}

zv_u64_t zv_oatoi(const zv_u8_t* buf, zv_u32_t len)
{
    ZV_ASSERT(buf);
    zv_u64_t v = 0;
    for (zv_u32_t i = 0; i < len && buf[i] >= '0' && buf[i] <= '7'; i++)
        v = v * 8 + (zv_u64_t)(buf[i] - '0');
    return v;
}

// Neither leading spaces nor a "+" are skipped; either one ends the number at once with 0. "-12x"
// collects 12 and returns -12, and a lone "-" gives 0.
zv_s64_t zv_datoi(const zv_u8_t* buf, zv_u32_t len)
{
    ZV_ASSERT(buf);
    zv_u32_t i = 0;
    zv_u64_t v = 0;
    int negative = len > 0 && buf[0] == '-';

    if (negative)
        i = 1;
    for (; i < len && isdigit(buf[i]); i++)
        v = v * 10 + (zv_u64_t)(buf[i] - '0');
    /* Unsigned negation: wraps like the digits do instead of overflowing. */
    return (zv_s64_t)(negative ? 0 - v : v);
}

// The prefix is looked for at the very first character, so a sign forces decimal: "010" is 8 but
// "-010" is -10. The text "0" takes the octal branch with a length of 0 and still gives 0.
// Hexadecimal values with the top bit set come back negative through the cast.
zv_s64_t zv_atoi2(const char* text)
{
    ZV_ASSERT(text);
    const zv_u8_t* p = (const zv_u8_t*)text;
    zv_u32_t len = (zv_u32_t)strlen(text);

    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return (zv_s64_t)zv_xatoi(p + 2, len - 2);
    if (p[0] == '0')
        return (zv_s64_t)zv_oatoi(p + 1, len - 1);
    return zv_datoi(p, len);
}

/* ======================================================================== */
/* UTF-8 and UTF-16                                                         */
/* ======================================================================== */

/* Length of the sequence that lead byte `c` starts; 0 for a byte that cannot
 * start one. Five- and six-byte forms are accepted. */
static int utf8_seq_len(zv_u8_t c)
{
    if (c < 0x80)
        return 1;
    if (c < 0xC0)
        return 0;
    if (c < 0xE0)
        return 2;
    if (c < 0xF0)
        return 3;
    if (c < 0xF8)
        return 4;
    if (c < 0xFC)
        return 5;
    return 6;
}

/* Decodes the sequence at `s` into *cp; returns its length, 0 when it is not
 * valid (a terminator inside it included). Overlong forms are accepted. */
static int utf8_decode_one(const zv_u8_t* s, zv_u32_t* cp)
{
    // Indexed by sequence length; each mask keeps the payload bits of the lead byte. Entry 0 is a
    // filler, as length 0 has returned before the table is used.
    static const zv_u8_t lead_mask[7] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
    int len = utf8_seq_len(s[0]);
    if (!len)
        return 0;
    zv_u32_t v = s[0] & lead_mask[len];
    // Each byte is checked before the next one is read, so a terminator inside the sequence stops
    // the loop and nothing behind it is touched. For E2 82 AC the value goes 0x02, 0x82, 0x20AC.
    for (int i = 1; i < len; i++) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (s[i] & 0x3F);
    }
    *cp = v;
    return len;
}

/* The conversion of zv_unicode_from_utf8; *stop receives where it ended (at
 * the terminator when the whole text was converted). */
static zv_u32_t utf8_to_units(zv_u16_t* uni, const char* utf8, zv_u32_t size, const char** stop)
{
    const zv_u8_t* p = (const zv_u8_t*)utf8;
    zv_u32_t room = size, k = 0;

    // Asking for 4 bytes leaves 2 for the terminator after every unit written. With size 6 the
    // room goes 6, 4, 2: two units are stored and the result is 6 - 2 + 2 = 6 bytes, terminator
    // included. The caller must pass a size of at least 4.
    while (*p && room >= 4) {
        zv_u32_t cp;
        int len = utf8_decode_one(p, &cp);
        if (!len)
            break;
        uni[k++] = (zv_u16_t)cp; /* no surrogate pairs: the low 16 bits */
        p += len;
        room -= 2;
    }
    uni[k] = 0;
    *stop = (const char*)p;
    return size - room + 2;
}

zv_u32_t zv_unicode_from_utf8(zv_u16_t* uni, const char* utf8, zv_u32_t size)
{
    const char* stop;
    if (!uni || !utf8 || size < 4)
        return 0;
    return utf8_to_units(uni, utf8, size, &stop);
}

// An upper bound for zv_unicode_from_utf8: that function stores 2 bytes per sequence, and no
// sequence is counted here with less. Both stop at the first invalid sequence, so a buffer of this
// size holds the whole convertible part. For an empty text the result is 2, which is below the
// minimum size the conversion accepts.
zv_u32_t zv_unicode_from_utf8_size(const char* utf8)
{
    ZV_ASSERT(utf8);
    const zv_u8_t* p = (const zv_u8_t*)utf8;
    zv_u32_t total = 2;

    while (*p) {
        zv_u32_t cp;
        int len = utf8_decode_one(p, &cp);
        if (!len) {
            /* Also a sequence cut short: counting on would read past its
             * terminator. */
            ZV_ERROR("utf8 encode err");
            break;
        }
        total += len <= 3 ? 2 : (len == 4 ? 3 : 4);
        p += len;
    }
    return total;
}

// Shared by the conversion and its size function so that both agree. Three bytes suffice for any
// 16-bit unit; a surrogate is treated like any other unit and also takes three.
static zv_u32_t utf8_unit_len(zv_u16_t u)
{
    return u < 0x80 ? 1 : (u < 0x800 ? 2 : 3);
}

/* The conversion of zv_unicode_to_utf8 (size >= 1); *complete tells whether
 * every unit was written. */
static zv_u32_t units_to_utf8(char* utf8, const zv_u16_t* uni, zv_u32_t size, zv_bool_t* complete)
{
    zv_u8_t* w = (zv_u8_t*)utf8;
    zv_u32_t room = size;

    *complete = ZV_TRUE;
    for (; *uni; uni++) {
        zv_u16_t u = *uni;
        zv_u32_t len = utf8_unit_len(u);
        // The comparison includes equality because one byte must stay free for the terminator.
        // With size 4 a three-byte unit fits and the result is 4; with size 3 it is left out
        // whole, so a sequence is never split.
        if (room <= len) {
            *complete = ZV_FALSE;
            break;
        }
        if (len == 1) {
            *w++ = (zv_u8_t)u;
        } else if (len == 2) {
            *w++ = (zv_u8_t)(0xC0 | (u >> 6));
            *w++ = (zv_u8_t)(0x80 | (u & 0x3F));
        } else {
            *w++ = (zv_u8_t)(0xE0 | (u >> 12));
            *w++ = (zv_u8_t)(0x80 | ((u >> 6) & 0x3F));
            *w++ = (zv_u8_t)(0x80 | (u & 0x3F));
        }
        room -= len;
    }
    *w = '\0';
    return size - room + 1;
}

zv_s32_t zv_unicode_to_utf8(char* utf8, const zv_u16_t* uni, zv_u32_t size)
{
    zv_bool_t complete;
    if (!utf8 || !uni || size < 1)
        return 0;
    return (zv_s32_t)units_to_utf8(utf8, uni, size, &complete);
}

zv_s32_t zv_unicode_to_utf8_size(const zv_u16_t* uni)
{
    ZV_ASSERT(uni);
    zv_u32_t total = 1;
    for (; *uni; uni++)
        total += utf8_unit_len(*uni);
    return (zv_s32_t)total;
}

/* ======================================================================== */
/* GBK                                                                      */
/* ======================================================================== */

/* Bytes below 0x80 are ASCII; any byte from 0x80 up leads a two-byte code.
 * The code page itself comes from the system's iconv, one character at a
 * time, so that an unmapped code costs its own character only. */

#define GBK_CHARSET "GBK"
// The byte order is spelled out because the converters below take units apart and put them
// together low byte first, whatever the order of the machine. Changing this name means changing
// that byte handling too.
#define UNIT_CHARSET "UCS-2LE"

// A failed open is reported here, and the callers go on with the value (iconv_t)-1. The
// single-character helpers check for it and still handle ASCII, which needs no converter. The
// callers must check for it as well before iconv_close.
static iconv_t open_converter(const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1)
        ZV_ERRNO(ZV_TRACE_EUNSUP);
    return cd;
}

/* One GBK character (1 or 2 bytes) to its unit; 0 when not mapped. */
static zv_u16_t gbk_char_to_unit(iconv_t cd, const zv_u8_t* s, size_t n)
{
    if (n == 1)
        return s[0] < 0x80 ? s[0] : 0;
    if (cd == (iconv_t)-1)
        return 0;
    char in[2] = {(char)s[0], (char)s[1]};
    zv_u8_t out[2];
    char* ip = in;
    char* op = (char*)out;
    size_t il = 2, ol = sizeof(out);

    // Returns the converter to its initial state, so that a character that failed earlier cannot
    // affect this one.
    iconv(cd, NULL, NULL, NULL, NULL);
    /* Both bytes must make exactly one unit (0x80 alone would be taken as a
     * one-byte code by some tables). */
    if (iconv(cd, &ip, &il, &op, &ol) == (size_t)-1 || il != 0 || ol != 0)
        return 0;
    return (zv_u16_t)(out[0] | (out[1] << 8));
}

/* One unit to its GBK code in out[]; returns the length (1 or 2), 0 when the
 * code page lacks the unit. */
static int unit_to_gbk_code(iconv_t cd, zv_u16_t u, zv_u8_t out[2])
{
    if (u < 0x80) {
        out[0] = (zv_u8_t)u;
        return 1;
    }
    if (cd == (iconv_t)-1)
        return 0;
    // Low byte first, to match UNIT_CHARSET.
    char in[2] = {(char)(u & 0xFF), (char)(u >> 8)};
    char* ip = in;
    char* op = (char*)out;
    size_t il = 2, ol = 2;

    iconv(cd, NULL, NULL, NULL, NULL);
    if (iconv(cd, &ip, &il, &op, &ol) == (size_t)-1 || il != 0)
        return 0;
    /* Only proper two-byte codes: a single byte from 0x80 up would read back
     * as a lead byte. */
    if (ol != 0 || out[0] < 0x81 || out[1] == 0)
        return 0;
    return 2;
}

/* Length of the GBK character at `s` (1 or 2), 0 for a lead byte at the very
 * end. */
static size_t gbk_char_len(const zv_u8_t* s)
{
    // The second byte is read only after a non-zero lead byte, so the read reaches the terminator
    // at most. Callers must not pass the terminator itself: it would count as a character of
    // length 1.
    if (s[0] < 0x80)
        return 1;
    return s[1] ? 2 : 0;
}

/* The conversion of zv_unicode_from_gbk (size >= 2); *complete tells whether
 * every character was converted to a mapped unit. */
static zv_u32_t gbk_to_units(zv_u16_t* uni, const char* gbk, zv_u32_t size, zv_bool_t* complete)
{
    const zv_u8_t* p = (const zv_u8_t*)gbk;
    iconv_t cd = open_converter(UNIT_CHARSET, GBK_CHARSET);
    zv_u32_t k = 0, room = size;

    *complete = cd != (iconv_t)-1 ? ZV_TRUE : ZV_FALSE;
    while (*p) {
        size_t n = gbk_char_len(p);
        // Tested before the character is converted: 4 bytes are the new unit plus the terminator.
        // A size of 2 or 3 thus yields just the terminator, and the text counts as incomplete
        // unless it is empty.
        if (!n || room < 4) {
            *complete = ZV_FALSE;
            break;
        }
        zv_u16_t u = gbk_char_to_unit(cd, p, n);
        // The loop condition excludes a zero byte, so the unit 0 can only mean that the character
        // was not converted. It is stored all the same to keep one unit per character;
        // zv_gbk_to_utf8 relies on the flag here, since the 0 would look like the end of the text
        // to the next step.
        if (!u)
            *complete = ZV_FALSE;
        uni[k++] = u;
        room -= 2;
        p += n;
    }
    uni[k] = 0;
    if (cd != (iconv_t)-1)
        iconv_close(cd);
    return k * 2 + 2;
}

zv_u32_t zv_unicode_from_gbk(zv_u16_t* uni, const char* gbk, zv_u32_t size)
{
    zv_bool_t complete;
    if (!uni || !gbk || size < 2)
        return 0;
    return gbk_to_units(uni, gbk, size, &complete);
}

// Walks the text with the same length rule as the conversion, so it stops at the same dangling
// lead byte. An unmapped code still counts 2 bytes, because the conversion stores a unit for it.
zv_u32_t zv_unicode_from_gbk_size(const char* gbk)
{
    ZV_ASSERT(gbk);
    const zv_u8_t* p = (const zv_u8_t*)gbk;
    zv_u32_t total = 2;
    size_t n;

    while (*p && (n = gbk_char_len(p)) != 0) {
        total += 2;
        p += n;
    }
    return total;
}

/* The conversion of zv_unicode_to_gbk (size >= 2); *complete tells whether
 * every unit was written as a mapped code. */
static zv_u32_t units_to_gbk(char* gbk, const zv_u16_t* uni, zv_u32_t size, zv_bool_t* complete)
{
    iconv_t cd = open_converter(GBK_CHARSET, UNIT_CHARSET);
    zv_u8_t* w = (zv_u8_t*)gbk;
    zv_u32_t used = 0;

    *complete = cd != (iconv_t)-1 ? ZV_TRUE : ZV_FALSE;
    for (; *uni; uni++) {
        zv_u8_t code[2] = {0, 0};
        int len = unit_to_gbk_code(cd, *uni, code);
        if (!len) {
            *complete = ZV_FALSE;
            len = 1; /* the byte 0 */
        }
        // The extra 1 is the terminator. With size 4 a first two-byte code fits (0 + 2 + 1), while
        // a second one would need 5 and ends the loop, so a code is not cut in half.
        if (used + (zv_u32_t)len + 1 > size) {
            *complete = ZV_FALSE;
            break;
        }
        memcpy(w + used, code, (size_t)len);
        used += (zv_u32_t)len;
    }
    w[used] = '\0';
    if (cd != (iconv_t)-1)
        iconv_close(cd);
    return used + 1;
}

zv_u32_t zv_unicode_to_gbk(char* gbk, const zv_u16_t* uni, zv_u32_t size)
{
    zv_bool_t complete;
    if (!gbk || !uni || size < 2)
        return 0;
    return units_to_gbk(gbk, uni, size, &complete);
}

zv_u32_t zv_unicode_to_gbk_size(const zv_u16_t* uni)
{
    ZV_ASSERT(uni);
    iconv_t cd = open_converter(GBK_CHARSET, UNIT_CHARSET);
    zv_u32_t total = 1;

    for (; *uni; uni++) {
        zv_u8_t code[2];
        // A unit without a code counts 1, for the single byte the conversion writes in its place.
        // If the converter could not be opened, this holds for every unit from 0x80 up, in both
        // functions.
        total += *uni < 0x80 ? 1 : (unit_to_gbk_code(cd, *uni, code) == 2 ? 2 : 1);
    }
    if (cd != (iconv_t)-1)
        iconv_close(cd);
    return total;
}

/* Units of the whole-text conversions: ZV_TEXT_CONVERT_MAX characters and
 * the terminator. */
#define TEXT_UNITS (ZV_TEXT_CONVERT_MAX + 1)

// Goes through UTF-16 units in a buffer on the stack and needs both stages to succeed: the first
// must have reached the terminator of the input, the second must have mapped and stored every
// unit. The locals are declared ahead of the first goto, as C++ does not allow a jump past an
// initialization, and the single exit keeps ZV_ENTER and ZV_LEAVE paired.
zv_u32_t zv_utf8_to_gbk(char* gbk, const char* utf8, zv_u32_t max)
{
    ZV_ENTER();
    zv_u32_t ret = 0;
    zv_u16_t work[TEXT_UNITS];
    const char* stop;
    zv_bool_t complete;

    if (!gbk || !utf8 || max < 1)
        goto out;
    utf8_to_units(work, utf8, sizeof(work), &stop);
    if (*stop) {
        /* Too long, or not valid UTF-8: refuse rather than cut. */
        gbk[0] = '\0';
        goto out;
    }
    ret = units_to_gbk(gbk, work, max, &complete);
    if (!complete) {
        gbk[0] = '\0';
        ret = 0;
    }
out:
    ZV_LEAVE();
    return ret;
}

zv_s32_t zv_gbk_to_utf8(char* utf8, const char* gbk, zv_u32_t max)
{
    ZV_ENTER();
    zv_s32_t ret = 0;
    zv_u16_t work[TEXT_UNITS];
    zv_bool_t complete;

    if (!utf8 || !gbk || max < 1)
        goto out;
    // The flag covers a text too long for the buffer, an unmapped code, a dangling lead byte and a
    // converter that did not open. It must be tested before the second stage, which overwrites it.
    gbk_to_units(work, gbk, sizeof(work), &complete);
    if (!complete) {
        utf8[0] = '\0';
        goto out;
    }
    ret = (zv_s32_t)units_to_utf8(utf8, work, max, &complete);
    if (!complete) {
        utf8[0] = '\0';
        ret = 0;
    }
out:
    ZV_LEAVE();
    return ret;
}

// The functions from here to zv_encode_from_gbk tie the local encoding to GBK. Another local
// encoding would have to replace the plain copies at the end as well as these forwards.
zv_u32_t zv_encode_from_unicode(char* enc, const zv_u16_t* uni, zv_u32_t size)
{
    return zv_unicode_to_gbk(enc, uni, size);
}

zv_u32_t zv_encode_to_unicode(zv_u16_t* uni, const char* enc, zv_u32_t size)
{
    return zv_unicode_from_gbk(uni, enc, size);
}

zv_s32_t zv_encode_to_utf8(char* utf8, const char* enc, zv_u32_t max)
{
    return zv_gbk_to_utf8(utf8, enc, max);
}

zv_u32_t zv_encode_from_utf8(char* enc, const char* utf8, zv_u32_t max)
{
    return zv_utf8_to_gbk(enc, utf8, max);
}

/* Copies a whole text of the same encoding, or nothing. */
static zv_u32_t copy_whole_text(char* dst, const char* src, zv_u32_t max)
{
    if (!dst || !src || max < 1)
        return 0;
    size_t len = strlen(src);
    // A text of 5 bytes needs a max of 6. The upper limit on max is there because the value is
    // passed on as a signed 32-bit number.
    if (len + 1 > max || max > INT_MAX) {
        dst[0] = '\0';
        return 0;
    }
    return zv_strncpy3(dst, src, (zv_s32_t)max) + 1;
}

zv_u32_t zv_encode_to_gbk(char* gbk, const void* enc, zv_u32_t max)
{
    return copy_whole_text(gbk, (const char*)enc, max);
}

zv_u32_t zv_encode_from_gbk(void* enc, const char* gbk, zv_u32_t max)
{
    return copy_whole_text((char*)enc, gbk, max);
}

/* ======================================================================== */
/* Pictures                                                                 */
/* ======================================================================== */

static void put_u16(zv_u8_t* p, zv_u16_t v)
{
    p[0] = (zv_u8_t)v;
    p[1] = (zv_u8_t)(v >> 8);
}

static void put_u32(zv_u8_t* p, zv_u32_t v)
{
    p[0] = (zv_u8_t)v;
    p[1] = (zv_u8_t)(v >> 8);
    p[2] = (zv_u8_t)(v >> 16);
    p[3] = (zv_u8_t)(v >> 24);
}

// The size test precedes the assertion, so a call with too small a max returns 0 even for a NULL
// buffer. The caller has to write the pixel rows itself, with the same padding. For 3 x 2 pixels a
// row is (6 + 3) & ~3 = 8 bytes, the image 16 and the file size field 86.
zv_u32_t zv_bitmap_rgb565_header(zv_u8_t* buf, zv_u32_t w, zv_u32_t h, zv_u32_t max)
{
    if (max < ZV_BITMAP_RGB565_HEADER_SIZE)
        return 0;
    ZV_ASSERT(buf);
    zv_u32_t row = (2 * w + 3) & ~3u; /* rows padded to 4 bytes */
    zv_u32_t image = row * h;

    memset(buf, 0, ZV_BITMAP_RGB565_HEADER_SIZE);
    buf[0] = 'B';
    buf[1] = 'M';
    put_u32(buf + 2, ZV_BITMAP_RGB565_HEADER_SIZE + image);
    // Offset of the pixels. The 14-byte file header, the 40-byte info header and the three masks
    // end at 66; the last 4 bytes stay zero from the memset and bring the total to 70.
    put_u32(buf + 10, ZV_BITMAP_RGB565_HEADER_SIZE);
    put_u32(buf + 14, 40);
    put_u32(buf + 18, w);
    put_u32(buf + 22, (zv_u32_t)(0 - h)); /* negative: rows run top-down */
    put_u16(buf + 26, 1);
    put_u16(buf + 28, 16);
    put_u32(buf + 30, 3); /* bit-field compression */
    put_u32(buf + 34, image);
    // The red, green and blue masks: 5, 6 and 5 bits from the top down.
    put_u32(buf + 54, 0xF800);
    put_u32(buf + 58, 0x07E0);
    put_u32(buf + 62, 0x001F);
    return ZV_BITMAP_RGB565_HEADER_SIZE;
}

int zv_qrcode_display(zv_u8_t* text, zv_u32_t len, zv_u8_t n, zv_u16_t* fb, zv_s16_t x, zv_s16_t y, zv_s16_t w)
{
    ZV_ASSERT(text && fb);
    ZV_ENTER();
    int side = 0;
    QRcode* qr = NULL;

    if (len == 0 || len > INT_MAX)
        goto out;
    // Version 0 lets the library choose the smallest symbol that holds the data at this error
    // correction level.
    qr = QRcode_encodeData((int)len, text, 0, QR_ECLEVEL_H);
    if (!qr) {
        // Every failure other than lack of memory is reported as a range error, the usual case
        // being data too long for a symbol.
        ZV_ERRNO(errno == ENOMEM ? ZV_TRACE_ENOMEM : ZV_TRACE_ERANGE);
        goto out;
    }
    side = qr->width;
    ZV_TRACE(ZV_TRACE_LEVEL_INFO, "side: %d", side);
    for (int r = 0; r < side; r++) {
        for (int c = 0; c < side; c++) {
            // The lowest bit of a module byte tells dark from light; the other bits describe the
            // module's role and must be masked off.
            zv_u16_t color = (qr->data[r * side + c] & 1) ? 0x0000 : 0xFFFF;
            for (int dy = 0; dy < n; dy++) {
                // Computed in long because the products exceed the 16 bits of x and y. The lowest
                // row touched is y + side * n - 1: with y = 10, 21 modules and n = 4 that is row
                // 93, and fb must reach that far.
                long py = (long)y + (long)r * n + dy;
                if (py < 0)
                    continue;
                for (int dx = 0; dx < n; dx++) {
                    long px = (long)x + (long)c * n + dx;
                    // Without this test a pixel beyond either edge would land in a neighbouring
                    // row. With x = -3 and n = 4 the first module keeps just its fourth column, at
                    // pixel 0.
                    if (px < 0 || px >= w)
                        continue;
                    fb[py * w + px] = color;
                }
            }
        }
    }
    QRcode_free(qr);
out:
    ZV_LEAVE();
    return side;
}

/* ======================================================================== */
/* Threads                                                                  */
/* ======================================================================== */

static int middle_priority(int policy)
{
    // On Linux round-robin spans 1 to 99, which gives 50, and the default policy has 0 for both
    // ends, which gives 0.
    return (sched_get_priority_max(policy) + sched_get_priority_min(policy)) / 2;
}

zv_bool_t zv_thread_attr_sethighpriority(pthread_attr_t* attr, zv_bool_t value)
{
    ZV_ASSERT(attr);
    int policy = value ? SCHED_RR : SCHED_OTHER;
    struct sched_param param;

    memset(&param, 0, sizeof(param));
    param.sched_priority = middle_priority(policy);
    // The policy goes first because glibc checks a priority against the policy already stored in
    // the attributes. If the second call fails, the new policy stays set.
    if (pthread_attr_setschedpolicy(attr, policy) != 0)
        return ZV_FALSE;
    if (pthread_attr_setschedparam(attr, &param) != 0)
        return ZV_FALSE;
    return ZV_TRUE;
}

zv_bool_t zv_thread_sethighpriority(pthread_t thread, zv_bool_t value)
{
    ZV_ENTER();
    int policy = value ? SCHED_RR : SCHED_OTHER;
    struct sched_param param;
    zv_bool_t ok = ZV_FALSE;

    memset(&param, 0, sizeof(param));
    param.sched_priority = value ? middle_priority(policy) : 0;
    // Acts on a running thread, with policy and priority set in one call. The system may refuse
    // round-robin to a process without the needed privilege; the thread then keeps its former
    // scheduling.
    if (pthread_setschedparam(thread, policy, &param) == 0) {
        ZV_TRACE(ZV_TRACE_LEVEL_NOTICE, "Thread #%p using high-priority scheduler", (void*)(uintptr_t)thread);
        ok = ZV_TRUE;
    }
    ZV_LEAVE();
    return ok;
}

/* ======================================================================== */
/* Identifiers                                                              */
/* ======================================================================== */

int zv_generate_uuid(const zv_u8_t* id, int id_len, char* out, int max)
{
    ZV_ASSERT(id && out);
    ZV_ENTER();
    int ret = 0;
    zv_u8_t work[32];
    zv_u32_t n, produced = 0;
    zv_crypto* b58 = NULL;

    if (id_len < 2 || id_len > 2 + (int)sizeof(work) || max < 3)
        goto out;
    n = (zv_u32_t)id_len - 2;
    // With nothing to scramble or encode, the two raw bytes and the terminator are the whole
    // result; max was checked above to be at least 3.
    if (n == 0) {
        out[0] = (char)id[0];
        out[1] = (char)id[1];
        out[2] = '\0';
        ret = 3;
        goto out;
    }
    memcpy(work, id + 2, n);
    if (!zv_coding_encrypt_hard(work, work, n))
        goto out;
    b58 = zv_crypto_new(&zv_crypto_alg_base58, NULL);
    if (!b58)
        goto out;
    /* The text and its terminator must both fit behind the 2 raw bytes. */
    if (!zv_crypto_encrypt(b58, work, n, out + 2, (zv_u32_t)max - 2, &produced) ||
        produced >= (zv_u32_t)max - 2) {
        out[0] = '\0';
        goto out;
    }
    // The raw bytes are filled in last, after the encoding has succeeded. A failed encoding leaves
    // an empty text instead, while the earlier exits leave out untouched.
    out[0] = (char)id[0];
    out[1] = (char)id[1];
    out[2 + produced] = '\0';
    ret = 2 + (int)produced + 1;
out:
    if (b58)
        zv_type_delete(b58);
    ZV_LEAVE();
    return ret;
}
