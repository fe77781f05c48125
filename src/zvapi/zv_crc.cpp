/* CRC engine and library start-up. */
#include "zv_crc.h"

#include <locale.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#if defined(__x86_64__)
#include <immintrin.h>
#define CRC_CARRYLESS 1
#endif

zv_crc* zv_crc12_dect;
zv_crc* zv_crc16_modbus;
zv_crc* zv_crc16_ibm;
zv_crc* zv_crc32_adccp;

/* ---- table ------------------------------------------------------------------- */

static void* crc_entries(zv_crc_table* tbl)
{
    return tbl + 1;
}

static zv_u64_t crc_reflect(zv_u64_t value, unsigned bits)
{
    zv_u64_t out = 0;

    for (unsigned i = 0; i < bits; i++) {
        if (value & ((zv_u64_t)1 << i))
            out |= (zv_u64_t)1 << (bits - 1 - i);
    }
    return out;
}

static void crc_store(void* entries, unsigned bytes, unsigned i, zv_u32_t e)
{
    switch (bytes) {
    case 1: ((zv_u8_t*)entries)[i] = (zv_u8_t)e; break;
    case 2: ((zv_u16_t*)entries)[i] = (zv_u16_t)e; break;
    case 4: ((zv_u32_t*)entries)[i] = e; break;
    default: break;
    }
}

/* Bytes per entry of a table for the current settings; 0 when the width has
 * no table: 17-24 bits, and widths above 32, whose stored byte count wraps
 * round to 1, 2 or 4 but whose polynomial does not fit a register. */
static unsigned crc_table_width(const zv_crc* crc)
{
    return crc->bits <= 32 ? crc->bytes : 0;
}

/* Bytes per entry of the table an object holds. The width may have been
 * changed since without a new table: the old table keeps its own entry size
 * and its own register, so a wider setting never reads past its end. */
static unsigned crc_entry_width(const zv_crc_table* tbl)
{
    return tbl->size / 256;
}

static void crc_table_fill(const zv_crc* crc, zv_crc_table* tbl)
{
    void* entries = crc_entries(tbl);
    unsigned bytes = crc_entry_width(tbl);

    if (bytes != 1 && bytes != 2 && bytes != 4)
        return; /* widths 17-24 and above 32 are not supported */
    if (crc->reversed) {
        zv_u32_t rpoly = (zv_u32_t)crc_reflect(crc->poly, crc->bits);

        for (unsigned i = 0; i < 256; i++) {
            zv_u32_t e = i;

            for (int k = 0; k < 8; k++)
                e = (e & 1u) ? (e >> 1) ^ rpoly : e >> 1;
            crc_store(entries, bytes, i, e);
        }
    } else {
        zv_u32_t p = crc->poly << crc->rem_bits;
        zv_u32_t top = 0x80u << (8 * (bytes - 1));

        for (unsigned i = 0; i < 256; i++) {
            zv_u32_t e = i << (8 * (bytes - 1));

            for (int k = 0; k < 8; k++)
                e = (e & top) ? (e << 1) ^ p : e << 1;
            crc_store(entries, bytes, i, e);
        }
    }
}

/* Table k gives the effect of a byte followed by k zero bytes: the previous
 * table's entry run through one more zero byte. */
static int crc_table_slice(const zv_crc* crc, zv_crc_table* tbl, unsigned slices)
{
    zv_u16_t(*t)[256] = (zv_u16_t(*)[256])crc_entries(tbl);

    if (!crc->reversed || crc_entry_width(tbl) != 2)
        return 0;
    for (unsigned k = 1; k < slices; k++) {
        for (unsigned i = 0; i < 256; i++) {
            zv_u32_t e = t[k - 1][i];

            t[k][i] = (zv_u16_t)(t[0][e & 0xFFu] ^ (e >> 8));
        }
    }
    return 1;
}

/* ---- carry-less form ------------------------------------------------------------ */

/* A reflected 16-bit register also runs through multiplications without
 * carries: 16 bytes are folded at a time and the remainder taken by Barrett
 * reduction, with five constants of the polynomial instead of a table entry
 * per byte. Short messages, a request or a frame head, then touch a few
 * constants rather than a cache line per byte, and long ones go several
 * times faster.
 *
 * The register and the message bytes are polynomials with their bit order
 * reversed (bit 0 is the highest power), which is how a reflected CRC reads
 * them; a carry-less product of two such values of n and m bits is the
 * reversed product of n + m - 1 bits, so the folding constants are taken
 * one power lower (x^(k-1) mod P stands for x^k mod P). */

/* x^e mod P for the 17-bit polynomial p, in normal bit order. */
static zv_u32_t crc_xpow_mod(unsigned e, zv_u32_t p)
{
    zv_u32_t r = 1;

    while (e--) {
        r <<= 1;
        if (r & 0x10000u)
            r ^= p;
    }
    return r;
}

/* folds[0]: the low 64 bits of floor(x^80 / P), reversed (Barrett's
 * quotient); folds[1], folds[2], folds[3]: x^191, x^127 and x^63 mod P,
 * reversed into the top 16 bits of 64; folds[4]: P reversed in 17 bits. */
static void crc_table_carryless(const zv_crc* crc, zv_crc_table* tbl)
{
#ifdef CRC_CARRYLESS
    const zv_u32_t p = 0x10000u | (crc->poly & 0xFFFFu);
    zv_u64_t quotient = 0;
    zv_u32_t rem = 0;

    if (crc->bits != 16)
        return;
    /* The processor's features may be asked for before the constructors
     * that fill them in have run (a table made by another constructor). */
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("pclmul"))
        return;
    /* Long division of x^80 by P, one dividend bit at a time from the top;
     * the quotient's top bit (x^64) is implied. */
    for (int i = 80; i >= 0; i--) {
        rem = (rem << 1) | (i == 80 ? 1u : 0u);
        if (rem & 0x10000u) {
            rem ^= p;
            if (i < 64)
                quotient |= (zv_u64_t)1 << i;
        }
    }
    tbl->folds[0] = crc_reflect(quotient, 64);
    tbl->folds[1] = (zv_u64_t)crc_reflect(crc_xpow_mod(191, p), 16) << 48;
    tbl->folds[2] = (zv_u64_t)crc_reflect(crc_xpow_mod(127, p), 16) << 48;
    tbl->folds[3] = (zv_u64_t)crc_reflect(crc_xpow_mod(63, p), 16) << 48;
    tbl->folds[4] = ((zv_u64_t)crc_reflect(crc->poly, 16) << 1) | 1u;
    tbl->carryless = 1;
#else
    (void)crc;
    (void)tbl;
#endif
}

zv_bool_t zv_crc_table_update(zv_crc* crc)
{
    zv_u32_t size, slices;
    zv_crc_table* tbl;

    ZV_ENTER();
    ZV_ASSERT(crc);
    size = 256u * crc_table_width(crc);
    slices = crc->reversed && size == 512u ? ZV_CRC_SLICES : 1;
    tbl = (zv_crc_table*)calloc(1, sizeof(zv_crc_table) + (size_t)size * slices);
    if (!tbl) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    tbl->size = size;
    tbl->slices = 1;
    crc_table_fill(crc, tbl);
    if (slices > 1 && crc_table_slice(crc, tbl, slices)) {
        tbl->slices = slices;
        crc_table_carryless(crc, tbl);
    }
    free(crc->tbl);
    crc->tbl = tbl;
    ZV_LEAVE();
    return ZV_TRUE;
}

void zv_crc_set_bits(zv_crc* crc, zv_u8_t bits)
{
    ZV_ASSERT(crc);
    bits &= 0x7F;
    if (crc->bits == bits)
        return;
    crc->bits = bits;
    crc->bytes = ((bits - 1) / 8 + 1) % 8;
    crc->rem_bits = (8 * crc->bytes - bits) % 8;
}

void zv_crc_set_reversed(zv_crc* crc, zv_bool_t rev)
{
    ZV_ASSERT(crc);
    crc->reversed = (zv_u32_t)rev & 1u;
}

/* ---- computation ---------------------------------------------------------------- */

static zv_u32_t crc_entry(const zv_crc* crc, unsigned i)
{
    const void* entries = crc->tbl + 1;

    switch (crc_entry_width(crc->tbl)) {
    case 1: return ((const zv_u8_t*)entries)[i];
    case 2: return ((const zv_u16_t*)entries)[i];
    default: return ((const zv_u32_t*)entries)[i];
    }
}

zv_ptr_t zv_crc_update_bytewise(zv_crc* crc, const zv_u8_t* buf, zv_u32_t len, zv_ptr_t val)
{
    zv_u32_t v = ZV_PV(zv_u32_t, val);
    unsigned bytes;

    ZV_ASSERT(crc && crc->tbl);
    bytes = crc_entry_width(crc->tbl);
    if (bytes != 1 && bytes != 2 && bytes != 4)
        return val;
    if (len)
        ZV_ASSERT(buf);
    if (crc->reversed) {
        for (zv_u32_t i = 0; i < len; i++)
            v = crc_entry(crc, (buf[i] ^ v) & 0xFFu) ^ (v >> 8);
    } else {
        unsigned shift = 8 * (bytes - 1);

        for (zv_u32_t i = 0; i < len; i++)
            v = crc_entry(crc, (buf[i] ^ (v >> shift)) & 0xFFu) ^ (v << 8);
        if (bytes == 1)
            v &= 0xFFu;
        else if (bytes == 2)
            v &= 0xFFFFu;
    }
    return ZV_P(v);
}

/* The sliced tables are used only while the register still runs in the
 * direction they were built for (it may have been changed since, without a
 * new table; then the byte form keeps its old meaning). A changed width
 * changes neither form: both keep the table's own register. */
static int crc_sliced(const zv_crc* crc, zv_ptr_t val)
{
    /* A register with bits above the width (only from a caller's own value)
     * keeps the byte form, whose result it defines. */
    return crc->tbl->slices == ZV_CRC_SLICES && crc->reversed && ZV_PV(zv_u32_t, val) <= 0xFFFFu;
}

/* One 16-byte step of a reflected 16-bit register: the register meets the
 * first two bytes, each byte goes through the table for its distance from the
 * end of the block. */
static inline zv_u32_t crc16r_block(const zv_u16_t (*t)[256], const zv_u8_t* b, zv_u32_t v)
{
    v ^= (zv_u32_t)b[0] | ((zv_u32_t)b[1] << 8);
    return (zv_u32_t)t[15][v & 0xFFu] ^ t[14][v >> 8] ^ t[13][b[2]] ^ t[12][b[3]] ^ t[11][b[4]] ^ t[10][b[5]] ^
           t[9][b[6]] ^ t[8][b[7]] ^ t[7][b[8]] ^ t[6][b[9]] ^ t[5][b[10]] ^ t[4][b[11]] ^ t[3][b[12]] ^ t[2][b[13]] ^
           t[1][b[14]] ^ t[0][b[15]];
}

/* The same step for the last 2 to 15 bytes: each byte's table is again its
 * distance from the end. The lookups do not wait on each other, where the
 * byte form's do, and short messages (a request, a frame head) are mostly
 * such a rest. */
static inline zv_u32_t crc16r_rest(const zv_u16_t (*t)[256], const zv_u8_t* b, zv_u32_t n, zv_u32_t v)
{
    v ^= (zv_u32_t)b[0] | ((zv_u32_t)b[1] << 8);
    v = (zv_u32_t)t[n - 1][v & 0xFFu] ^ t[n - 2][v >> 8];
    for (zv_u32_t i = 2; i < n; i++)
        v ^= t[n - 1 - i][b[i]];
    return v;
}

/* Fewer than 16 bytes: two or more through the rest step, whose lookups do
 * not wait on each other (tables gone cold cost one wait, not one per
 * byte), a single one through the byte table. */
static inline zv_u32_t crc16r_tail(const zv_u16_t (*t)[256], const zv_u8_t* b, zv_u32_t n, zv_u32_t v)
{
    if (n >= 2)
        return crc16r_rest(t, b, n, v);
    if (n)
        v = t[0][(b[0] ^ v) & 0xFFu] ^ (v >> 8);
    return v;
}

static zv_u32_t crc16r_sliced(const zv_crc* crc, const zv_u8_t* buf, zv_u32_t len, zv_u32_t v)
{
    const zv_u16_t(*t)[256] = (const zv_u16_t(*)[256])crc_entries(crc->tbl);

    for (; len >= 16; len -= 16, buf += 16)
        v = crc16r_block(t, buf, v);
    return crc16r_tail(t, buf, len, v);
}

#ifdef CRC_CARRYLESS
/* Eight bytes, the register already added to them (a), through the register:
 * a * x^16 mod P by Barrett reduction, of which only the quotient's low 16
 * bits matter. */
__attribute__((target("pclmul"))) static inline zv_u32_t crc16r_clmul8(const zv_crc_table* tbl, zv_u64_t a)
{
    const __m128i quotient = _mm_cvtsi64_si128((long long)tbl->folds[0]);
    const __m128i poly = _mm_cvtsi64_si128((long long)tbl->folds[4]);
    zv_u64_t low = (zv_u64_t)_mm_cvtsi128_si64(_mm_clmulepi64_si128(_mm_cvtsi64_si128((long long)a), quotient, 0x00));
    zv_u64_t q = ((a >> 48) ^ (low >> 47)) & 0xFFFFu;

    return (zv_u32_t)((zv_u64_t)_mm_cvtsi128_si64(_mm_clmulepi64_si128(_mm_cvtsi64_si128((long long)q), poly, 0x00)) >>
                      16) &
           0xFFFFu;
}

__attribute__((target("pclmul"))) static zv_u32_t crc16r_carryless(const zv_crc_table* tbl, const zv_u8_t* buf,
                                                                   zv_u32_t len, zv_u32_t v)
{
    const zv_u16_t(*t)[256] = (const zv_u16_t(*)[256])crc_entries((zv_crc_table*)tbl);
    zv_u64_t w;

    if (len >= 32) {
        /* A 128-bit remainder of everything so far: each step moves it 16
         * bytes on (its halves times x^192 and x^128) and adds the next 16
         * bytes; then it is brought down to 64 bits, twice times x^64. */
        const __m128i fold = _mm_set_epi64x((long long)tbl->folds[2], (long long)tbl->folds[1]);
        const __m128i down = _mm_cvtsi64_si128((long long)tbl->folds[3]);
        const __m128i high = _mm_set_epi64x(-1, 0);
        __m128i x = _mm_xor_si128(_mm_loadu_si128((const __m128i*)buf), _mm_cvtsi32_si128((int)v));

        for (buf += 16, len -= 16; len >= 16; buf += 16, len -= 16)
            x = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, fold, 0x00), _mm_clmulepi64_si128(x, fold, 0x11)),
                              _mm_loadu_si128((const __m128i*)buf));
        x = _mm_xor_si128(_mm_clmulepi64_si128(x, down, 0x00), _mm_and_si128(x, high));
        x = _mm_xor_si128(_mm_clmulepi64_si128(x, down, 0x00), _mm_and_si128(x, high));
        v = crc16r_clmul8(tbl, (zv_u64_t)_mm_cvtsi128_si64(_mm_unpackhi_epi64(x, x)));
    }
    for (; len >= 8; buf += 8, len -= 8) {
        memcpy(&w, buf, 8);
        v = crc16r_clmul8(tbl, w ^ v);
    }
    return crc16r_tail(t, buf, len, v);
}
#endif

zv_ptr_t zv_crc_update(zv_crc* crc, const zv_u8_t* buf, zv_u32_t len, zv_ptr_t val)
{
    ZV_ASSERT(crc && crc->tbl);
    if (len)
        ZV_ASSERT(buf);
    if (crc_sliced(crc, val)) {
#ifdef CRC_CARRYLESS
        if (crc->tbl->carryless)
            return ZV_P(crc16r_carryless(crc->tbl, buf, len, ZV_PV(zv_u32_t, val)));
#endif
        return ZV_P(crc16r_sliced(crc, buf, len, ZV_PV(zv_u32_t, val)));
    }
    return zv_crc_update_bytewise(crc, buf, len, val);
}

zv_ptr_t zv_crc_update_copy(zv_crc* crc, zv_u8_t* dst, const zv_u8_t* src, zv_u32_t len, zv_ptr_t val)
{
    ZV_ASSERT(crc && crc->tbl);
    if (len)
        ZV_ASSERT(dst && src);
    if (crc_sliced(crc, val)) {
        const zv_u16_t(*t)[256] = (const zv_u16_t(*)[256])crc_entries(crc->tbl);
        zv_u32_t v = ZV_PV(zv_u32_t, val);

#ifdef CRC_CARRYLESS
        /* A copy runs at memory speed and the carry-less sum over the
         * target, still in cache, outpaces the tables fused into it. */
        if (crc->tbl->carryless) {
            if (len)
                memcpy(dst, src, len);
            return ZV_P(crc16r_carryless(crc->tbl, dst, len, v));
        }
#endif
        /* Each block is read once: stored to the target and summed from the
         * local copy while it is in registers and cache. */
        for (; len >= 16; len -= 16, src += 16, dst += 16) {
            zv_u8_t b[16];

            memcpy(b, src, 16);
            memcpy(dst, b, 16);
            v = crc16r_block(t, b, v);
        }
        if (len)
            memcpy(dst, src, len);
        return ZV_P(crc16r_sliced(crc, dst, len, v));
    }
    if (len)
        memcpy(dst, src, len);
    return zv_crc_update_bytewise(crc, dst, len, val);
}

zv_ptr_t zv_crc_calc(zv_crc* crc, const zv_u8_t* buf, zv_u32_t len)
{
    ZV_ASSERT(crc);
    return zv_crc_update(crc, buf, len, ZV_P(crc->start_res));
}

zv_u32_t zv_crc_result(zv_crc* crc, zv_ptr_t val)
{
    zv_u32_t v = ZV_PV(zv_u32_t, val);

    ZV_ASSERT(crc);
    if (crc->reversed)
        return v ^ crc->stop_xor;
    return (v >> crc->rem_bits) ^ crc->stop_xor;
}

zv_ptr_t zv_crc_value_from_result(zv_crc* crc, zv_u32_t res)
{
    ZV_ASSERT(crc);
    if (crc->reversed)
        return ZV_P(res ^ crc->stop_xor);
    return ZV_P((res ^ crc->stop_xor) << crc->rem_bits);
}

/* ---- type record ---------------------------------------------------------------- */

static const zv_type* zv__crc_parent_get(void) { return &zv__gadget; }

/* The defaults are CRC-16/MODBUS. */
static zv_bool_t zv_crc_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    param[zv__crc_param_poly - 1] = ZV_P(0x8005);
    param[zv__crc_param_start_res - 1] = ZV_P(0xFFFF);
    param[zv__crc_param_stop_xor - 1] = ZV_P(0);
    param[zv__crc_param_bits - 1] = ZV_P(16);
    param[zv__crc_param_reversed - 1] = ZV_P(1);
    return ZV_TRUE;
}

static zv_bool_t zv_crc_constructor(zv_ptr_t object, zv_ptr_t* param)
{
    zv_crc* crc = (zv_crc*)object;
    zv_bool_t ok;

    ZV_ENTER();
    crc->poly = ZV_PV(zv_u32_t, param[zv__crc_param_poly - 1]);
    crc->start_res = ZV_PV(zv_u32_t, param[zv__crc_param_start_res - 1]);
    crc->stop_xor = ZV_PV(zv_u32_t, param[zv__crc_param_stop_xor - 1]);
    crc->reversed = ZV_PV(zv_u32_t, param[zv__crc_param_reversed - 1]) & 1u;
    crc->reserved = 0;
    crc->bits = 0;
    crc->bytes = 0;
    crc->rem_bits = 0;
    zv_crc_set_bits(crc, ZV_PV(zv_u8_t, param[zv__crc_param_bits - 1]));
    crc->tbl = NULL;
    ok = zv_crc_table_update(crc);
    ZV_LEAVE();
    return ok;
}

static void zv_crc_destructor(zv_ptr_t object)
{
    zv_crc* crc = (zv_crc*)object;

    free(crc->tbl);
    crc->tbl = NULL;
}

const zv_type zv__crc = {
    "crc", zv__crc_parent_get, zv_crc_constructor, zv_crc_destructor, zv_crc_construct_param,
    zv__crc_param__count, zv__crc_param__total, sizeof(zv_crc),
};

/* ---- library start and stop ----------------------------------------------------- */

typedef struct crc_preset {
    zv_crc** var;
    zv_u32_t poly;
    zv_u32_t init;
    zv_u32_t xorout;
    zv_u8_t bits;
    zv_bool_t reflected;
} crc_preset;

static const crc_preset crc_presets[] = {
    {&zv_crc12_dect, 0x80F, 0, 0, 12, ZV_FALSE},
    {&zv_crc16_modbus, 0x8005, 0xFFFF, 0, 16, ZV_TRUE},
    {&zv_crc16_ibm, 0x8005, 0, 0, 16, ZV_TRUE},
    {&zv_crc32_adccp, 0x04C11DB7, 0xFFFFFFFF, 0xFFFFFFFF, 32, ZV_TRUE},
};

/* Starts not yet matched by a stop: a program and a plug-in it loads may
 * each start and stop the library. */
static pthread_mutex_t starts_mtx = PTHREAD_MUTEX_INITIALIZER;
static unsigned starts;

void zvapi_init(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    /* The application object has set the C library to the user's locale;
     * numbers we (and the scripts' Lua) print or parse as text must keep the
     * point whatever the user's decimal separator is. Texts shown to the
     * user go through Qt, which does not depend on this. */
    setlocale(LC_NUMERIC, "C");
    zv_trace_module_init();
    ZV_ENTER();
    pthread_mutex_lock(&starts_mtx);
    starts++;
    for (size_t i = 0; i < ZV_ARRAY_SIZE(crc_presets); i++) {
        const crc_preset* p = &crc_presets[i];

        if (*p->var) /* started again: keep what is there */
            continue;
        *p->var = zv_crc_new(p->poly, p->init, p->xorout, p->bits, p->reflected);
    }
    pthread_mutex_unlock(&starts_mtx);
    ZV_LEAVE();
}

void zvapi_fini(void)
{
    ZV_ENTER();
    pthread_mutex_lock(&starts_mtx);
    /* Only the stop that matches the first start frees: until then another
     * part of the process (a plug-in's host) still runs on the presets. */
    if (starts > 0 && --starts > 0) {
        pthread_mutex_unlock(&starts_mtx);
        ZV_LEAVE();
        return;
    }
    for (size_t i = 0; i < ZV_ARRAY_SIZE(crc_presets); i++) {
        zv_crc** var = crc_presets[i].var;

        if (*var) {
            zv_type_delete(*var);
            *var = NULL;
        }
    }
    pthread_mutex_unlock(&starts_mtx);
    ZV_LEAVE();
}

void zvapi_reboot(void)
{
}
