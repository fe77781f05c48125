/* Byte codings of the runtime: the length-keyed scramble (three strengths)
 * and LZ4 block compression with a size header. Every function may run on
 * any thread; the only state kept is each thread's own cache of the fast
 * strength's tables for the last few lengths (2 KiB per direction). */
#ifndef ZV_CODING_H
#define ZV_CODING_H

#include "zv_base.h"

ZV_BEGIN_DECLS

/* ---- Length-keyed scramble ----------------------------------------------
 * The key is derived from `size` alone (fast: CRC-16/MODBUS of its 4
 * little-endian bytes; normal: their MD5; hard: SHA3-256 of the 4 bytes of
 * size * ~size), so decrypting with the same size undoes encrypting. `dst`
 * may equal `src`. A zero size or a NULL pointer is a fatal assertion. All
 * return false only when the tables cannot be allocated (the fast ones
 * allocate nothing and always succeed). */
ZVAPI_EXPORT zv_bool_t zv_coding_encrypt_fast(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size);
ZVAPI_EXPORT zv_bool_t zv_coding_decrypt_fast(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size);
ZVAPI_EXPORT zv_bool_t zv_coding_encrypt(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size);
ZVAPI_EXPORT zv_bool_t zv_coding_decrypt(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size);
ZVAPI_EXPORT zv_bool_t zv_coding_encrypt_hard(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size);
ZVAPI_EXPORT zv_bool_t zv_coding_decrypt_hard(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size);

/* The same with an explicit key: encrypt applies the inverse substitutions of
 * key[key_len - 1] down to key[0], decrypt the substitutions of key[0] up to
 * key[key_len - 1]. */
ZVAPI_EXPORT zv_bool_t __zv_coding_encrypt(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size, const zv_u8_t* key,
                                           zv_u8_t key_len);
ZVAPI_EXPORT zv_bool_t __zv_coding_decrypt(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size, const zv_u8_t* key,
                                           zv_u8_t key_len);

/* A table set is one malloc block: `cnt` pointers, then `cnt` tables of 256
 * bytes; pointer i addresses table i. Caller frees it with free(). */

/* Table i = the substitution S_k of key byte key[i]. NULL when out of memory. */
ZVAPI_EXPORT zv_ptr_t zv_coding_create_unmap(const zv_u8_t* key, zv_u32_t len);
/* Table i = the inverse of table i of `tbls` (entry v = the first position
 * holding v). NULL when out of memory. */
ZVAPI_EXPORT zv_ptr_t zv_coding_create_map(zv_ptr_t tbls, zv_u32_t cnt);
/* dst[i] = t0[t1[...t(cnt-1)[src[i]]...]]: the last table first. */
ZVAPI_EXPORT void zv_coding_map(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t len, zv_ptr_t tbls, zv_u32_t cnt);
/* dst[i] = t(cnt-1)[...t1[t0[src[i]]]...]: the first table first. */
ZVAPI_EXPORT void zv_coding_unmap(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t len, zv_ptr_t tbls, zv_u32_t cnt);

/* ---- LZ4 block with a size header ---------------------------------------
 * Block layout: u32 little-endian uncompressed size, then one raw LZ4 block.
 *
 * Output buffer: *dst when it is given and is not `src` (the caller sizes it:
 * LZ4_compressBound(size) + 4 bytes to compress, the uncompressed size to
 * decompress); otherwise a new malloc buffer that the caller frees. With
 * *dst == src (in place) the caller's malloc buffer is freed on success and
 * replaced. Both return the bytes written, or 0 with *dst unchanged. */
ZVAPI_EXPORT zv_s32_t zv_coding_compress(zv_u8_t** dst, const zv_u8_t* src, zv_u32_t size);
/* `size` is the whole block, header included. */
ZVAPI_EXPORT zv_s32_t zv_coding_decompress(zv_u8_t** dst, const zv_u8_t* src, zv_u32_t size);

ZV_END_DECLS

#endif
