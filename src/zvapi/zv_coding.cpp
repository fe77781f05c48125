/* Length-keyed scramble and LZ4 blocks with a size header. */
#include "zv_coding.h"

#include <lz4.h>
#include <memory>
#include <new>
#include <stdlib.h>
#include <string.h>

#include "zv_crc.h"
#include "zv_crypto.h"
#include "zv_trace.h"

#define CODING_TABLE_SIZE 256

/* ---- The substitution S_k -----------------------------------------------
 * Both ends of the LAN protocol scramble with this rule, so it is fixed for
 * good: changing it breaks every peer.
 *
 *   S_k(x) = (rotl8((m * x + a) mod 256, r) * 0xA7 + k) mod 256
 *   with m = (2k + 1) mod 256, a = k XOR 0x5A, r = 1 + (k mod 7).
 *
 * Every step is a bijection of the byte values (multiplying by an odd number
 * and adding are invertible mod 256, a rotation only moves bits), so S_k is
 * one for every k. No S_k is the identity and no composition of two of them
 * is, so no fast key leaves a message readable.
 *
 * This function is the only definition of S_k: it writes the whole table of
 * one key byte (the per-key values are set up once, the loop vectorises). */
static void coding_substitution(zv_u8_t k, zv_u8_t table[256])
{
    const zv_u8_t m = (zv_u8_t)(2u * k + 1u);
    const zv_u8_t a = (zv_u8_t)(k ^ 0x5Au);
    const unsigned r = 1u + k % 7u;
    unsigned x;

    for (x = 0; x < 256; x++) {
        zv_u8_t v = (zv_u8_t)(m * x + a);
        v = (zv_u8_t)((v << r) | (v >> (8u - r)));
        table[x] = (zv_u8_t)(v * 0xA7u + k);
    }
}

static zv_u8_t** coding_tables_alloc(zv_u32_t cnt)
{
    zv_u8_t** tbls = (zv_u8_t**)malloc((size_t)cnt * (sizeof(zv_u8_t*) + CODING_TABLE_SIZE));
    zv_u32_t i;

    if (!tbls)
        return NULL;
    for (i = 0; i < cnt; i++)
        tbls[i] = (zv_u8_t*)(tbls + cnt) + (size_t)i * CODING_TABLE_SIZE;
    return tbls;
}

/* Writes the inverse of tables[i] into inverses[i], for i below cnt: entry
 * v = the first position holding v. Entries for values a table never yields
 * are left as they are. The tables are walked side by side, so that their
 * scattered stores overlap. */
static inline void coding_invert(const zv_u8_t* const* tables, zv_u8_t* const* inverses, zv_u32_t cnt)
{
    zv_u32_t i, x;

    /* Downwards, so that the first position holding a value wins. */
    for (x = CODING_TABLE_SIZE; x-- > 0;)
        for (i = 0; i < cnt; i++)
            inverses[i][tables[i][x]] = (zv_u8_t)x;
}

zv_ptr_t zv_coding_create_unmap(const zv_u8_t* key, zv_u32_t len)
{
    zv_u8_t** tbls;
    zv_u32_t i;

    ZV_ENTER();
    ZV_ASSERT(key && len);
    tbls = coding_tables_alloc(len);
    if (!tbls) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        ZV_LEAVE();
        return NULL;
    }
    for (i = 0; i < len; i++)
        coding_substitution(key[i], tbls[i]);
    ZV_LEAVE();
    return tbls;
}

zv_ptr_t zv_coding_create_map(zv_ptr_t tbls, zv_u32_t cnt)
{
    zv_u8_t** src = (zv_u8_t**)tbls;
    zv_u8_t** inv;
    zv_u32_t i;

    ZV_ENTER();
    ZV_ASSERT(tbls);
    inv = coding_tables_alloc(cnt);
    if (!inv) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "not enough memory");
        ZV_LEAVE();
        return NULL;
    }
    /* Values a table never yields map to 0 rather than to garbage. */
    for (i = 0; i < cnt; i++)
        memset(inv[i], 0, CODING_TABLE_SIZE);
    coding_invert(src, inv, cnt);
    ZV_LEAVE();
    return inv;
}

/* One byte through every table, the last table first or the first. */
static inline zv_u8_t coding_chain_byte(zv_u8_t v, const zv_u8_t* const* t, zv_u32_t cnt, zv_bool_t last_first)
{
    zv_u32_t j;

    if (last_first) {
        for (j = cnt; j-- > 0;)
            v = t[j][v];
    } else {
        for (j = 0; j < cnt; j++)
            v = t[j][v];
    }
    return v;
}

/* Each byte is coded on its own, so for more bytes than values the chain is
 * first folded into one table: one lookup per byte whatever the key length. */
static void coding_chain(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t len, zv_ptr_t tbls, zv_u32_t cnt,
                         zv_bool_t last_first)
{
    const zv_u8_t* const* t = (const zv_u8_t* const*)tbls;
    zv_u32_t i;

    if (cnt > 1 && len > CODING_TABLE_SIZE) {
        zv_u8_t folded[CODING_TABLE_SIZE];
        for (i = 0; i < CODING_TABLE_SIZE; i++)
            folded[i] = coding_chain_byte((zv_u8_t)i, t, cnt, last_first);
        for (i = len; i-- > 0;)
            dst[i] = folded[src[i]];
        return;
    }
    for (i = len; i-- > 0;)
        dst[i] = coding_chain_byte(src[i], t, cnt, last_first);
}

void zv_coding_map(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t len, zv_ptr_t tbls, zv_u32_t cnt)
{
    ZV_ASSERT(dst && src && len && tbls && cnt);
    coding_chain(dst, src, len, tbls, cnt, ZV_TRUE);
}

void zv_coding_unmap(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t len, zv_ptr_t tbls, zv_u32_t cnt)
{
    ZV_ASSERT(dst && src && len && tbls && cnt);
    coding_chain(dst, src, len, tbls, cnt, ZV_FALSE);
}

zv_bool_t __zv_coding_encrypt(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size, const zv_u8_t* key, zv_u8_t key_len)
{
    zv_ptr_t unmap, map;

    ZV_ENTER();
    ZV_ASSERT(dst && src && size);
    unmap = zv_coding_create_unmap(key, key_len);
    if (!unmap) {
        ZV_LEAVE();
        return ZV_FALSE;
    }
    map = zv_coding_create_map(unmap, key_len);
    if (!map) {
        free(unmap);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    zv_coding_map(dst, src, size, map, key_len);
    free(map);
    free(unmap);
    ZV_LEAVE();
    return ZV_TRUE;
}

zv_bool_t __zv_coding_decrypt(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size, const zv_u8_t* key, zv_u8_t key_len)
{
    zv_ptr_t unmap;

    ZV_ENTER();
    ZV_ASSERT(dst && src && size);
    unmap = zv_coding_create_unmap(key, key_len);
    if (!unmap) {
        ZV_LEAVE();
        return ZV_FALSE;
    }
    zv_coding_unmap(dst, src, size, unmap, key_len);
    free(unmap);
    ZV_LEAVE();
    return ZV_TRUE;
}

/* ---- Keys: derived from the length alone -------------------------------- */

static void coding_le32(zv_u8_t out[4], zv_u32_t v)
{
    out[0] = (zv_u8_t)v;
    out[1] = (zv_u8_t)(v >> 8);
    out[2] = (zv_u8_t)(v >> 16);
    out[3] = (zv_u8_t)(v >> 24);
}

static void coding_key_fast(zv_u32_t size, zv_u8_t key[2])
{
    zv_u8_t le[4];
    zv_u16_t crc;

    coding_le32(le, size);
    crc = zv_crc16(le, sizeof(le));
    key[0] = (zv_u8_t)crc;
    key[1] = (zv_u8_t)(crc >> 8);
}

static void coding_digest(const zv_crypto_alg* alg, zv_u32_t value, zv_u8_t* key)
{
    alignas(16) zv_u8_t ctx[512];
    zv_u8_t le[4];

    ZV_ASSERT(alg->hash.context_size <= sizeof(ctx));
    coding_le32(le, value);
    alg->hash.init(ctx);
    alg->hash.update(ctx, le, sizeof(le));
    alg->hash.final(ctx, key);
}

static void coding_key_normal(zv_u32_t size, zv_u8_t key[16])
{
    coding_digest(&zv_crypto_alg_md5, size, key);
}

static void coding_key_hard(zv_u32_t size, zv_u8_t key[32])
{
    coding_digest(&zv_crypto_alg_sha3256, size * ~size, key);
}

/* The public scrambles of the normal and hard strengths: each derives its
 * strength's key from the size and runs the keyed scramble one way. A macro keeps their one body in one
 * place; every name is spelled out in full so that it can be searched for. */
#define CODING_KEYED_SCRAMBLE(name, key_size, derive_key, scramble)                                                   \
    zv_bool_t name(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size)                                                  \
    {                                                                                                                 \
        zv_u8_t key[key_size];                                                                                        \
        zv_bool_t ok;                                                                                                 \
                                                                                                                      \
        ZV_ENTER();                                                                                                   \
        derive_key(size, key);                                                                                        \
        ok = scramble(dst, src, size, key, sizeof(key));                                                              \
        ZV_LEAVE();                                                                                                   \
        return ok;                                                                                                    \
    }

CODING_KEYED_SCRAMBLE(zv_coding_encrypt, 16, coding_key_normal, __zv_coding_encrypt)
CODING_KEYED_SCRAMBLE(zv_coding_decrypt, 16, coding_key_normal, __zv_coding_decrypt)
CODING_KEYED_SCRAMBLE(zv_coding_encrypt_hard, 32, coding_key_hard, __zv_coding_encrypt)
CODING_KEYED_SCRAMBLE(zv_coding_decrypt_hard, 32, coding_key_hard, __zv_coding_decrypt)

#undef CODING_KEYED_SCRAMBLE

/* The fast strength keys each message by its length alone, and a file moves
 * as thousands of messages of one length (with the other side's answers,
 * of another, in between). Each thread keeps, per direction, the key's two
 * tables folded into one for the last few lengths it scrambled, instead of
 * building them (two allocations, several passes over the byte values) for
 * every message. The folded table is what the keyed scramble applies byte
 * by byte, so the result is the same. */
#define CODING_FAST_FOLDS 4

typedef struct coding_fast_folds {
    zv_u32_t size[CODING_FAST_FOLDS]; /* 0: the slot is empty (no message is empty) */
    zv_u8_t table[CODING_FAST_FOLDS][CODING_TABLE_SIZE];
    unsigned next; /* the slot the next new length takes */
} coding_fast_folds;

typedef struct coding_fast_cache {
    coding_fast_folds encrypt;
    coding_fast_folds decrypt;
} coding_fast_cache;

/* On the heap, with only its pointer in thread-local storage: the trace's
 * stack pointer is initial-exec, which puts the library's whole TLS block in
 * the loader's small static reserve, and two folds there (2 KiB) no longer
 * fit it when a program loads the library with dlopen. */
static thread_local std::unique_ptr<coding_fast_cache> coding_fast_cache_of;

/* The calling thread's folds of one direction; NULL when memory runs out. */
static coding_fast_folds* coding_fast_folds_of(zv_bool_t encrypt)
{
    coding_fast_cache* cache = coding_fast_cache_of.get();

    if (!cache) {
        cache = new (std::nothrow) coding_fast_cache();
        if (!cache)
            return NULL;
        coding_fast_cache_of.reset(cache);
    }
    return encrypt ? &cache->encrypt : &cache->decrypt;
}

static const zv_u8_t* coding_fast_table(coding_fast_folds* folds, zv_u32_t size, zv_bool_t encrypt)
{
    zv_u8_t key[2], sub[2][CODING_TABLE_SIZE], inv[2][CODING_TABLE_SIZE];
    zv_u8_t* table;
    unsigned x, slot;

    for (slot = 0; slot < CODING_FAST_FOLDS; slot++)
        if (folds->size[slot] == size)
            return folds->table[slot];
    slot = folds->next;
    folds->next = (slot + 1) % CODING_FAST_FOLDS;
    table = folds->table[slot];
    coding_key_fast(size, key);
    coding_substitution(key[0], sub[0]);
    coding_substitution(key[1], sub[1]);
    if (encrypt) {
        /* The inverse tables, the last key byte's first. Every S_k yields
         * every value, so each entry is written. */
        const zv_u8_t* const subs[2] = {sub[0], sub[1]};
        zv_u8_t* const invs[2] = {inv[0], inv[1]};

        coding_invert(subs, invs, 2);
        for (x = 0; x < CODING_TABLE_SIZE; x++)
            table[x] = inv[0][inv[1][x]];
    } else {
        for (x = 0; x < CODING_TABLE_SIZE; x++)
            table[x] = sub[1][sub[0][x]];
    }
    folds->size[slot] = size;
    return table;
}

/* Eight bytes a step: the loop's own count and branch are paid once for
 * eight lookups instead of once for each. dst may be src (in place), so
 * each byte is still read before it is written. */
static void coding_fast_apply(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size, const zv_u8_t* table)
{
    const zv_u8_t* const steps_end = src + (size & ~(zv_u32_t)7);
    const zv_u8_t* const end = src + size;

    for (; src != steps_end; src += 8, dst += 8) {
        dst[0] = table[src[0]];
        dst[1] = table[src[1]];
        dst[2] = table[src[2]];
        dst[3] = table[src[3]];
        dst[4] = table[src[4]];
        dst[5] = table[src[5]];
        dst[6] = table[src[6]];
        dst[7] = table[src[7]];
    }
    for (; src != end; src++, dst++)
        *dst = table[*src];
}

/* Runs the fast scramble of one direction with the calling thread's folds,
 * or, without memory for them, with a table built for this message alone. */
static void coding_fast_run(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size, zv_bool_t encrypt)
{
    coding_fast_folds* folds = coding_fast_folds_of(encrypt);
    coding_fast_folds once;

    if (!folds) {
        memset(&once, 0, sizeof(once));
        folds = &once;
    }
    coding_fast_apply(dst, src, size, coding_fast_table(folds, size, encrypt));
}

/* The two fast scrambles, one per direction, in one body as above. */
#define CODING_FAST_SCRAMBLE(name, encrypt)                         \
    zv_bool_t name(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size) \
    {                                                               \
        ZV_ENTER();                                                 \
        ZV_ASSERT(dst && src && size);                              \
        coding_fast_run(dst, src, size, encrypt);                   \
        ZV_LEAVE();                                                 \
        return ZV_TRUE;                                             \
    }

CODING_FAST_SCRAMBLE(zv_coding_encrypt_fast, ZV_TRUE)
CODING_FAST_SCRAMBLE(zv_coding_decrypt_fast, ZV_FALSE)

#undef CODING_FAST_SCRAMBLE

/* ---- LZ4 block with a size header --------------------------------------- */

#define CODING_HEADER_SIZE 4
/* No LZ4 block expands its input more than 255 times (a length byte of 255
 * is the densest run), so a header claiming more is refused before anything
 * is allocated. */
#define CODING_LZ4_MAX_RATIO 255u

/* Hands a finished block to the caller: out replaces *dst, and a source
 * worked on in place (*dst == src) is freed. A failed run (n <= 0) leaves
 * *dst as it was and frees out when it was made here. */
static zv_bool_t coding_hand_over(zv_u8_t** dst, const zv_u8_t* src, zv_u8_t* out, zv_bool_t made, int n)
{
    if (n <= 0) {
        if (made)
            free(out);
        return ZV_FALSE;
    }
    if (*dst == src)
        free(*dst);
    *dst = out;
    return ZV_TRUE;
}

zv_s32_t zv_coding_compress(zv_u8_t** dst, const zv_u8_t* src, zv_u32_t size)
{
    zv_u8_t* out;
    zv_bool_t made;
    int bound, n;

    ZV_ENTER();
    ZV_ASSERT(dst && src && size);
    /* 0 when size is beyond what LZ4 takes. */
    bound = size <= (zv_u32_t)LZ4_MAX_INPUT_SIZE ? LZ4_compressBound((int)size) : 0;
    if (bound <= 0) {
        ZV_ERROR("compress error");
        ZV_LEAVE();
        return 0;
    }
    made = !*dst || *dst == src ? ZV_TRUE : ZV_FALSE;
    out = made ? (zv_u8_t*)malloc((size_t)bound + CODING_HEADER_SIZE) : *dst;
    if (!out) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        ZV_LEAVE();
        return 0;
    }
    coding_le32(out, size);
    n = LZ4_compress_default((const char*)src, (char*)out + CODING_HEADER_SIZE, (int)size, bound);
    if (!coding_hand_over(dst, src, out, made, n)) {
        ZV_ERROR("compress error");
        ZV_LEAVE();
        return 0;
    }
    ZV_LEAVE();
    return n + CODING_HEADER_SIZE;
}

zv_s32_t zv_coding_decompress(zv_u8_t** dst, const zv_u8_t* src, zv_u32_t size)
{
    zv_u8_t* out;
    zv_u32_t full, body;
    zv_bool_t made;
    int n;

    ZV_ENTER();
    ZV_ASSERT(dst && src && size);
    /* The block comes from a file or a peer: check the header against the
     * bytes that are really there before trusting it. */
    if (size <= CODING_HEADER_SIZE) {
        ZV_ERROR("decompress error");
        ZV_LEAVE();
        return 0;
    }
    body = size - CODING_HEADER_SIZE;
    full = (zv_u32_t)src[0] | (zv_u32_t)src[1] << 8 | (zv_u32_t)src[2] << 16 | (zv_u32_t)src[3] << 24;
    if (!full || full > (zv_u32_t)LZ4_MAX_INPUT_SIZE || body > (zv_u32_t)LZ4_MAX_INPUT_SIZE ||
        (zv_u64_t)full > (zv_u64_t)body * CODING_LZ4_MAX_RATIO) {
        ZV_ERROR("decompress error");
        ZV_LEAVE();
        return 0;
    }
    made = !*dst || *dst == src ? ZV_TRUE : ZV_FALSE;
    out = made ? (zv_u8_t*)malloc(full) : *dst;
    if (!out) {
        ZV_ERROR("not enough memory");
        ZV_LEAVE();
        return 0;
    }
    n = LZ4_decompress_safe((const char*)src + CODING_HEADER_SIZE, (char*)out, (int)body, (int)full);
    if (!coding_hand_over(dst, src, out, made, n)) {
        ZV_ERROR("decompress error");
        ZV_LEAVE();
        return 0;
    }
    ZV_LEAVE();
    return n;
}
