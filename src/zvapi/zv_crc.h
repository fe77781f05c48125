/* Table-driven CRC engine (widths 1-16 and 25-32, normal or reflected), the
 * four process-wide presets, and library start and stop. */
#ifndef ZV_CRC_H
#define ZV_CRC_H

#include "zv_trace.h"

ZV_BEGIN_DECLS

/* `size` bytes of entries follow: 256 entries of the register width (none
 * for a width above 32 bits). For a reflected 16-bit register,
 * ZV_CRC_SLICES - 1 further 256-entry tables follow them (`slices` says how
 * many tables there are in all), so that 16 bytes are taken per step; the
 * first table alone is the byte-at-a-time form. Such a
 * register also gets the constants of the carry-less form when the processor
 * multiplies without carries (`carryless` is then 1). */
typedef struct zv_crc_table {
    zv_u32_t size;
    zv_u32_t slices;
    zv_u32_t carryless;
    zv_u32_t reserved;
    zv_u64_t folds[5];
} zv_crc_table;

#define ZV_CRC_SLICES 16

typedef struct zv_crc {
    zv_gadget gadget;
    zv_crc_table* tbl; /* owned */
    zv_u32_t poly;      /* normal form, without the top bit */
    zv_u32_t start_res;
    zv_u32_t stop_xor;
    zv_u32_t bits : 7;
    zv_u32_t rem_bits : 3; /* how far a normal-form CRC sits above bit 0 */
    zv_u32_t bytes : 3;    /* register width in bytes */
    zv_u32_t reversed : 1;
    zv_u32_t reserved : 18;
} zv_crc;

enum zv__crc_param {
    zv__crc_param__begin = 0,
    zv__crc_param_poly,
    zv__crc_param_start_res,
    zv__crc_param_stop_xor,
    zv__crc_param_bits,
    zv__crc_param_reversed,
    zv__crc_param__end,
    zv__crc_param__count = zv__crc_param__end - zv__crc_param__begin - 1,
    zv__crc_param__total = zv__crc_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__crc;

/* Presets, made by zvapi_init and deleted (set to NULL) by zvapi_fini.
 * Read-only after start, so every thread may use them. */
ZVAPI_EXPORT extern zv_crc* zv_crc12_dect;
ZVAPI_EXPORT extern zv_crc* zv_crc16_modbus;
ZVAPI_EXPORT extern zv_crc* zv_crc16_ibm;
ZVAPI_EXPORT extern zv_crc* zv_crc32_adccp;

/* Neither rebuilds the table: call zv_crc_table_update afterwards. */
ZVAPI_EXPORT void zv_crc_set_bits(zv_crc* crc, zv_u8_t bits);
ZVAPI_EXPORT void zv_crc_set_reversed(zv_crc* crc, zv_bool_t rev);
/* Replaces the table; on failure the old one stays. */
ZVAPI_EXPORT zv_bool_t zv_crc_table_update(zv_crc* crc);
/* Runs `len` bytes through the register `val`; returns the new register. */
ZVAPI_EXPORT zv_ptr_t zv_crc_update(zv_crc* crc, const zv_u8_t* buf, zv_u32_t len, zv_ptr_t val);
/* The same, always one byte at a time through the first table: the reference
 * the sliced form is checked and measured against. */
ZVAPI_EXPORT zv_ptr_t zv_crc_update_bytewise(zv_crc* crc, const zv_u8_t* buf, zv_u32_t len, zv_ptr_t val);
/* Copies `len` bytes from `src` to `dst` (which must not overlap) and runs
 * them through the register in the same pass; returns the new register. */
ZVAPI_EXPORT zv_ptr_t zv_crc_update_copy(zv_crc* crc, zv_u8_t* dst, const zv_u8_t* src, zv_u32_t len, zv_ptr_t val);
ZVAPI_EXPORT zv_ptr_t zv_crc_calc(zv_crc* crc, const zv_u8_t* buf, zv_u32_t len);
/* Final CRC of a register value, and back. */
ZVAPI_EXPORT zv_u32_t zv_crc_result(zv_crc* crc, zv_ptr_t val);
ZVAPI_EXPORT zv_ptr_t zv_crc_value_from_result(zv_crc* crc, zv_u32_t res);

/* Library start (first call of a process, after its application object), stop,
 * and the reboot hook. */
ZVAPI_EXPORT void zvapi_init(int argc, char** argv);
ZVAPI_EXPORT void zvapi_fini(void);
ZVAPI_EXPORT void zvapi_reboot(void);

/* Caller owns the result and ends it with zv_type_delete. */
static inline zv_crc* zv_crc_new(zv_u32_t poly, zv_u32_t start_res, zv_u32_t stop_xor, zv_u8_t bits, zv_bool_t reversed)
{
    return (zv_crc*)zv_type_cast2(zv_type_new(&zv__crc, zv__crc_param_poly, ZV_P(poly), zv__crc_param_start_res,
                                              ZV_P(start_res), zv__crc_param_stop_xor, ZV_P(stop_xor),
                                              zv__crc_param_bits, ZV_P(bits), zv__crc_param_reversed, ZV_P(reversed), 0),
                                  &zv__crc, "zv_crc_new", __FILE__, __LINE__);
}

/* In caller-owned memory. */
static inline zv_bool_t zv_crc_init(zv_crc* crc, zv_u32_t poly, zv_u32_t start_res, zv_u32_t stop_xor, zv_u8_t bits,
                                    zv_bool_t reversed)
{
    zv_bool_t ok = zv_type_init(crc, &zv__crc, zv__crc_param_poly, ZV_P(poly), zv__crc_param_start_res, ZV_P(start_res),
                                zv__crc_param_stop_xor, ZV_P(stop_xor), zv__crc_param_bits, ZV_P(bits),
                                zv__crc_param_reversed, ZV_P(reversed), 0);
    zv_type_cast2(crc, &zv__crc, "zv_crc_init", __FILE__, __LINE__);
    return ok;
}

/* CRC-16/MODBUS of a buffer. */
static inline zv_u16_t zv_crc16(const zv_u8_t* data, zv_u32_t len)
{
    return (zv_u16_t)zv_crc_result(zv_crc16_modbus, zv_crc_calc(zv_crc16_modbus, data, len));
}

ZV_END_DECLS

#endif
