/* Crypto object: one front for digests, ciphers and encoders. An object is
 * bound to a constant algorithm record, fed through zv_crypto_encrypt and
 * zv_crypto_decrypt, and reports every produced output to its handler as a
 * ZV_ET_ENCRYPTED or ZV_ET_DECRYPTED event. */
#ifndef ZV_CRYPTO_H
#define ZV_CRYPTO_H

#include "zv_type.h"

ZV_BEGIN_DECLS

/* Upper half of an algorithm identifier: its class. */
#define ZV_CRYPTO_ALG_TYPE_MASK 0x7fff0000u

enum zv_crypto_alg_type {
    ZV_CRYPTO_ALG_TYPE_HASH = 0x10000,
    ZV_CRYPTO_ALG_TYPE_CIPHER = 0x20000,
    ZV_CRYPTO_ALG_TYPE_COMPRESSION = 0x30000,
    ZV_CRYPTO_ALG_TYPE_HASH_EX = 0x10001,
    ZV_CRYPTO_ALG_TYPE_CIPHER_EX = 0x20001,
    ZV_CRYPTO_ALG_TYPE_COMPRESSION_EX = 0x30001,

    ZV_CRYPTO_ALG_TYPE_MD5 = 0x10001,
    ZV_CRYPTO_ALG_TYPE_SHA3256 = 0x10002,
    ZV_CRYPTO_ALG_TYPE_KECCAK256 = 0x10003,
    ZV_CRYPTO_ALG_TYPE_AESCTR128 = 0x20001,
    ZV_CRYPTO_ALG_TYPE_BASE64 = 0x30001,
    ZV_CRYPTO_ALG_TYPE_BASE58 = 0x30002,
    ZV_CRYPTO_ALG_TYPE_LZ4 = 0x30003,  /* no record */
    ZV_CRYPTO_ALG_TYPE_LZMA2 = 0x30004 /* no record */
};

/* A digest works in a caller-provided context of context_size bytes. */
typedef struct zv_crypto_hash {
    void (*init)(void* ctx);
    void (*update)(void* ctx, const zv_u8_t* data, zv_u32_t len);
    void (*final)(void* ctx, zv_u8_t* digest);
    zv_u32_t context_size;
    zv_u16_t block_size;
    zv_u16_t digest_size;
} zv_crypto_hash;

typedef struct zv_crypto_cipher {
    void (*setkey)(void* ctx, const zv_u8_t* key, zv_u32_t len);
    void (*encrypt)(void* ctx, const zv_u8_t* in, zv_u32_t in_size, zv_u8_t* out, zv_u32_t out_max);
    void (*decrypt)(void* ctx, const zv_u8_t* in, zv_u32_t in_size, zv_u8_t* out, zv_u32_t out_max);
} zv_crypto_cipher;

/* Handed to a compression algorithm's create; no built-in algorithm reads it. */
typedef struct zv_crypto_compression_param {
    zv_u32_t disable_compress : 1;
    zv_u32_t disable_decompress : 1;
    zv_u32_t compress_level : 6;
    zv_u32_t thread_max : 8;
} zv_crypto_compression_param;

/* compress/decompress: *in_size gives the available input and receives the
 * consumed count; *out_size gives the room and receives the produced count.
 * With out NULL they only report the room needed. */
typedef struct zv_crypto_compression {
    zv_bool_t (*create)(void* ctx, zv_crypto_compression_param* param);
    void (*destroy)(void* ctx);
    zv_bool_t (*compress)(void* ctx, const zv_u8_t* in, zv_u32_t* in_size, zv_u8_t* out, zv_u32_t* out_size);
    zv_bool_t (*decompress)(void* ctx, const zv_u8_t* in, zv_u32_t* in_size, zv_u8_t* out, zv_u32_t* out_size);
} zv_crypto_compression;

typedef struct zv_crypto_alg {
    zv_u32_t type;             /* ZV_CRYPTO_ALG_TYPE_*; the class is type & ZV_CRYPTO_ALG_TYPE_MASK */
    zv_u32_t associated : 1;   /* carried, read by nothing */
    zv_u32_t synchronized : 1; /* clear: the object caches unconsumed compression input */
    union {
        zv_crypto_hash hash;
        zv_crypto_cipher cipher;
        zv_crypto_compression compression;
    };
} zv_crypto_alg;

/* Key material of a cipher; setkey derives the key from it. */
typedef struct zv_crypto_cipher_param {
    zv_u8_t* key;
    zv_u32_t len;
} zv_crypto_cipher_param;

/* Built-in records (constant, shared by every thread). */
ZVAPI_EXPORT extern const zv_crypto_alg zv_crypto_alg_md5;       /* context 96, block 64, digest 16 */
ZVAPI_EXPORT extern const zv_crypto_alg zv_crypto_alg_sha3256;   /* FIPS 202; context 400, block 136, digest 32 */
ZVAPI_EXPORT extern const zv_crypto_alg zv_crypto_alg_keccak256; /* pre-standard padding, else as SHA3-256 */
ZVAPI_EXPORT extern const zv_crypto_alg zv_crypto_alg_aesctr128; /* key = MD5(material), counter = MD5(key) */
ZVAPI_EXPORT extern const zv_crypto_alg zv_crypto_alg_base64;    /* compress encodes, decompress decodes */
ZVAPI_EXPORT extern const zv_crypto_alg zv_crypto_alg_base58;    /* compress encodes; no decoding */

#define ZV_CRYPTO_CONTEXT_SIZE 1024
/* Produced count of an operation that produced nothing at all. */
#define ZV_CRYPTO_SIZE_NONE 0xFFFFFFFFu

struct zv_buffer;

typedef struct zv_crypto {
    zv_object super;
    const zv_crypto_alg* alg; /* borrowed record */
    struct zv_buffer* cache;  /* owned compression input cache, or NULL */
    __attribute__((aligned(16))) zv_u8_t ctx[ZV_CRYPTO_CONTEXT_SIZE];
} zv_crypto;

enum zv__crypto_param {
    zv__crypto_param__begin = zv__object_param__total,
    zv__crypto_param_alg,       /* const zv_crypto_alg*, required */
    zv__crypto_param_alg_param, /* zv_crypto_cipher_param* or zv_crypto_compression_param*, may be NULL */
    zv__crypto_param__end,
    zv__crypto_param__count = zv__crypto_param__end - zv__crypto_param__begin - 1,
    zv__crypto_param__total = zv__crypto_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__crypto;

/* Binds `alg` (NULL or the bound record: keeps the current one) and restarts
 * it with `param`. */
ZVAPI_EXPORT zv_bool_t zv_crypto_reset(zv_crypto* crypto, const zv_crypto_alg* alg, void* param);
/* Feeds a digest (the digest comes out once out_max holds it), enciphers, or
 * encodes. *out_size (when given) receives the produced count, or
 * ZV_CRYPTO_SIZE_NONE. */
ZVAPI_EXPORT zv_bool_t zv_crypto_encrypt(zv_crypto* crypto, const void* in, zv_u32_t in_size, void* out, zv_u32_t out_max,
                                         zv_u32_t* out_size);
/* Deciphers or decodes; digests cannot be decrypted. */
ZVAPI_EXPORT zv_bool_t zv_crypto_decrypt(zv_crypto* crypto, const void* in, zv_u32_t in_size, void* out, zv_u32_t out_max,
                                         zv_u32_t* out_size);
/* Default handler: accepts the encrypted and decrypted events. */
ZVAPI_EXPORT zv_bool_t zv_crypto_event_handler(zv_event* e);

/* Ends the bound algorithm and deletes the cache; the object is left unbound.
 * The destructor does the same. */
ZVAPI_EXPORT void zv_crypto_fini(zv_crypto* crypto);
/* One-shot MD5 of in_size bytes into out (16 bytes). */
ZVAPI_EXPORT void zv_crypto_md5(const void* in, zv_u32_t in_size, zv_u8_t* out);

/* Caller owns the result and ends it with zv_type_delete; NULL when the
 * algorithm is missing or cannot start. */
static inline zv_crypto* zv_crypto_new(const zv_crypto_alg* alg, void* param)
{
    return (zv_crypto*)zv_type_cast2(
        zv_type_new(&zv__crypto, zv__crypto_param_alg, ZV_P(alg), zv__crypto_param_alg_param, ZV_P(param), 0),
        &zv__crypto, "zv_crypto_new", __FILE__, __LINE__);
}

/* In caller-owned memory (ended with zv_type_delete, which frees nothing). */
static inline zv_bool_t zv_crypto_init(zv_crypto* obj, const zv_crypto_alg* alg, void* param)
{
    zv_bool_t ok =
        zv_type_init(obj, &zv__crypto, zv__crypto_param_alg, ZV_P(alg), zv__crypto_param_alg_param, ZV_P(param), 0);
    zv_type_cast2(obj, &zv__crypto, "zv_crypto_init", __FILE__, __LINE__);
    return ok;
}

ZV_END_DECLS

#endif
