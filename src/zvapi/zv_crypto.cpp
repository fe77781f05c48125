/* Crypto object and its built-in algorithms. MD5, AES and the Base64 codec
 * come from libcrypto; the Keccak sponge (SHA3-256 and pre-standard
 * Keccak-256) and Base58 are ours. */
#include "zv_crypto.h"

/* The low-level MD5 and AES calls keep their whole state in the object's
 * context, with nothing on the heap to release; they are deprecated in
 * OpenSSL 3 but still part of it. */
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/modes.h>

#include <stdint.h>
#include <string.h>

#include "zv_buffer.h"
#include "zv_event.h"
#include "zv_trace.h"

#define CRYPTO_CLASS(alg) ((alg)->type & ZV_CRYPTO_ALG_TYPE_MASK)

/* ---- MD5 ----------------------------------------------------------------- */

#define MD5_CONTEXT_SIZE 96
static_assert(sizeof(MD5_CTX) <= MD5_CONTEXT_SIZE, "MD5 state must fit its record's context size");

static void md5_init(void* ctx) { MD5_Init((MD5_CTX*)ctx); }
static void md5_update(void* ctx, const zv_u8_t* data, zv_u32_t len)
{
    if (data && len)
        MD5_Update((MD5_CTX*)ctx, data, len);
}
static void md5_final(void* ctx, zv_u8_t* digest) { MD5_Final(digest, (MD5_CTX*)ctx); }

const zv_crypto_alg zv_crypto_alg_md5 = {
    ZV_CRYPTO_ALG_TYPE_MD5, 1, 1,
    {.hash = {md5_init, md5_update, md5_final, MD5_CONTEXT_SIZE, 64, MD5_DIGEST_LENGTH}},
};

void zv_crypto_md5(const void* in, zv_u32_t in_size, zv_u8_t* out)
{
    MD5_CTX ctx;

    md5_init(&ctx);
    md5_update(&ctx, (const zv_u8_t*)in, in_size);
    md5_final(&ctx, out);
}

/* ---- Keccak sponge: SHA3-256 and Keccak-256 ------------------------------
 * Both absorb at a rate of 136 bytes into the 1600-bit state and squeeze 32
 * bytes; they differ only in the domain byte of the padding (FIPS 202 adds
 * the bits 01 to the message, the submitted Keccak adds nothing), so they
 * share init and update. */

#define KECCAK_CONTEXT_SIZE 400
#define KECCAK_RATE 136
#define KECCAK_DIGEST 32
#define KECCAK_PAD_SHA3 0x06
#define KECCAK_PAD_KECCAK 0x01

typedef struct keccak_ctx {
    zv_u64_t st[25];
    zv_u32_t pos; /* bytes absorbed into the current block */
} keccak_ctx;
static_assert(sizeof(keccak_ctx) <= KECCAK_CONTEXT_SIZE, "Keccak state must fit its record's context size");

static const zv_u64_t keccak_rc[24] = {
    0x0000000000000001ull, 0x0000000000008082ull, 0x800000000000808aull, 0x8000000080008000ull,
    0x000000000000808bull, 0x0000000080000001ull, 0x8000000080008081ull, 0x8000000000008009ull,
    0x000000000000008aull, 0x0000000000000088ull, 0x0000000080008009ull, 0x000000008000000aull,
    0x000000008000808bull, 0x800000000000008bull, 0x8000000000008089ull, 0x8000000000008003ull,
    0x8000000000008002ull, 0x8000000000000080ull, 0x000000000000800aull, 0x800000008000000aull,
    0x8000000080008081ull, 0x8000000000008080ull, 0x0000000080000001ull, 0x8000000080008008ull,
};
/* Rotation of each lane on the rho-pi walk, and the lane visited next. */
static const unsigned keccak_rotc[24] = {1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 2, 14, 27, 41, 56, 8, 25, 43, 62, 18, 39, 61, 20, 44};
static const unsigned keccak_piln[24] = {10, 7, 11, 17, 18, 3, 5, 16, 8, 21, 24, 4, 15, 23, 19, 13, 12, 2, 20, 14, 22, 9, 6, 1};

static inline zv_u64_t keccak_rotl(zv_u64_t v, unsigned n) { return (v << n) | (v >> (64 - n)); }

static void keccak_f1600(zv_u64_t st[25])
{
    zv_u64_t bc[5], t;
    unsigned round, i, j;

    for (round = 0; round < 24; round++) {
        /* theta */
        for (i = 0; i < 5; i++)
            bc[i] = st[i] ^ st[i + 5] ^ st[i + 10] ^ st[i + 15] ^ st[i + 20];
        for (i = 0; i < 5; i++) {
            t = bc[(i + 4) % 5] ^ keccak_rotl(bc[(i + 1) % 5], 1);
            for (j = 0; j < 25; j += 5)
                st[j + i] ^= t;
        }
        /* rho and pi */
        t = st[1];
        for (i = 0; i < 24; i++) {
            j = keccak_piln[i];
            bc[0] = st[j];
            st[j] = keccak_rotl(t, keccak_rotc[i]);
            t = bc[0];
        }
        /* chi */
        for (j = 0; j < 25; j += 5) {
            for (i = 0; i < 5; i++)
                bc[i] = st[j + i];
            for (i = 0; i < 5; i++)
                st[j + i] ^= ~bc[(i + 1) % 5] & bc[(i + 2) % 5];
        }
        /* iota */
        st[0] ^= keccak_rc[round];
    }
}

/* Lanes hold their bytes little-endian, whatever the host's order. */
static inline void keccak_xor_byte(keccak_ctx* k, zv_u32_t pos, zv_u8_t b)
{
    k->st[pos / 8] ^= (zv_u64_t)b << (8 * (pos % 8));
}

static void keccak_init(void* ctx) { memset(ctx, 0, sizeof(keccak_ctx)); }

static void keccak_update(void* ctx, const zv_u8_t* data, zv_u32_t len)
{
    keccak_ctx* k = (keccak_ctx*)ctx;
    zv_u32_t i;

    for (i = 0; i < len; i++) {
        keccak_xor_byte(k, k->pos, data[i]);
        if (++k->pos == KECCAK_RATE) {
            keccak_f1600(k->st);
            k->pos = 0;
        }
    }
}

static void keccak_finish(keccak_ctx* k, zv_u8_t pad, zv_u8_t* digest)
{
    zv_u32_t i;

    keccak_xor_byte(k, k->pos, pad);
    keccak_xor_byte(k, KECCAK_RATE - 1, 0x80);
    keccak_f1600(k->st);
    for (i = 0; i < KECCAK_DIGEST; i++)
        digest[i] = (zv_u8_t)(k->st[i / 8] >> (8 * (i % 8)));
    k->pos = 0;
}

static void sha3_final(void* ctx, zv_u8_t* digest) { keccak_finish((keccak_ctx*)ctx, KECCAK_PAD_SHA3, digest); }
static void keccak_final(void* ctx, zv_u8_t* digest) { keccak_finish((keccak_ctx*)ctx, KECCAK_PAD_KECCAK, digest); }

const zv_crypto_alg zv_crypto_alg_sha3256 = {
    ZV_CRYPTO_ALG_TYPE_SHA3256, 1, 1,
    {.hash = {keccak_init, keccak_update, sha3_final, KECCAK_CONTEXT_SIZE, KECCAK_RATE, KECCAK_DIGEST}},
};

const zv_crypto_alg zv_crypto_alg_keccak256 = {
    ZV_CRYPTO_ALG_TYPE_KECCAK256, 1, 1,
    {.hash = {keccak_init, keccak_update, keccak_final, KECCAK_CONTEXT_SIZE, KECCAK_RATE, KECCAK_DIGEST}},
};

/* ---- AES-128 in counter mode -------------------------------------------- */

typedef struct aesctr_ctx {
    zv_u8_t key[16];  /* MD5 of the key material; kept for a reset without material */
    AES_KEY schedule;
    zv_u8_t counter[16];
    zv_u8_t stream[16]; /* key stream of the current block */
    unsigned int used;  /* bytes of `stream` already spent */
} aesctr_ctx;
static_assert(sizeof(aesctr_ctx) <= ZV_CRYPTO_CONTEXT_SIZE, "AES state must fit the object's context");

static void aesctr_setkey(void* ctx, const zv_u8_t* key, zv_u32_t len)
{
    aesctr_ctx* c = (aesctr_ctx*)ctx;

    if (key && len)
        zv_crypto_md5(key, len, c->key);
    zv_crypto_md5(c->key, sizeof(c->key), c->counter);
    AES_set_encrypt_key(c->key, 128, &c->schedule);
    memset(c->stream, 0, sizeof(c->stream));
    c->used = 0;
}

static void aesctr_block(const unsigned char in[16], unsigned char out[16], const void* schedule)
{
    AES_encrypt(in, out, (const AES_KEY*)schedule);
}

/* Counter mode is its own inverse: decrypt is this same function. The
 * stream runs on across calls, so any split of the data codes alike. */
static void aesctr_crypt(void* ctx, const zv_u8_t* in, zv_u32_t in_size, zv_u8_t* out, zv_u32_t out_max)
{
    aesctr_ctx* c = (aesctr_ctx*)ctx;

    if (!out || !out_max)
        return;
    if (in && in != out)
        memmove(out, in, in_size < out_max ? in_size : out_max);
    CRYPTO_ctr128_encrypt(out, out, out_max, &c->schedule, c->counter, c->stream, &c->used, aesctr_block);
}

const zv_crypto_alg zv_crypto_alg_aesctr128 = {
    ZV_CRYPTO_ALG_TYPE_AESCTR128, 1, 1,
    {.cipher = {aesctr_setkey, aesctr_crypt, aesctr_crypt}},
};

/* ---- Base64 -------------------------------------------------------------- */

/* EVP_EncodeBlock and EVP_DecodeBlock take int lengths and write a NUL or
 * padding bytes behind their output: feed them bounded pieces and finish the
 * last group in a scratch buffer so nothing lands past the caller's room. */
#define BASE64_PIECE (3u << 20)

static zv_bool_t base64_encode(void* ctx, const zv_u8_t* in, zv_u32_t* in_size, zv_u8_t* out, zv_u32_t* out_size)
{
    zv_u32_t n = *in_size, done = 0, o = 0;
    zv_u64_t need = ((zv_u64_t)n + 2) / 3 * 4;
    zv_u8_t tail[8];

    (void)ctx;
    if (need > UINT32_MAX || (n && !in)) {
        *in_size = 0;
        *out_size = ZV_CRYPTO_SIZE_NONE;
        return ZV_FALSE;
    }
    if (!out || *out_size < need) {
        *in_size = 0;
        *out_size = (zv_u32_t)need;
        return out ? ZV_FALSE : ZV_TRUE;
    }
    while (n - done > 3) {
        zv_u32_t piece = n - done - 1; /* leave the last group */
        if (piece > BASE64_PIECE)
            piece = BASE64_PIECE;
        piece -= piece % 3;
        /* Its NUL lands on the next group's first character. */
        o += (zv_u32_t)EVP_EncodeBlock(out + o, in + done, (int)piece);
        done += piece;
    }
    if (n > done) {
        EVP_EncodeBlock(tail, in + done, (int)(n - done));
        memcpy(out + o, tail, 4);
        o += 4;
    }
    *in_size = n;
    *out_size = o;
    return ZV_TRUE;
}

static int base64_value(zv_u8_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

/* Strict: whole groups of the standard alphabet, "=" only as the final one
 * or two characters, no blanks or line breaks. */
static zv_bool_t base64_decode(void* ctx, const zv_u8_t* in, zv_u32_t* in_size, zv_u8_t* out, zv_u32_t* out_size)
{
    zv_u32_t n = *in_size, pad = 0, i, done = 0, o = 0;
    zv_u32_t need;
    zv_u8_t tail[4];

    (void)ctx;
    if (n % 4 || (n && !in)) {
        *in_size = 0;
        *out_size = ZV_CRYPTO_SIZE_NONE;
        return ZV_FALSE;
    }
    while (n && pad < 2 && in[n - 1 - pad] == '=')
        pad++;
    for (i = 0; i < n - pad; i++) {
        if (base64_value(in[i]) < 0) {
            *in_size = 0;
            *out_size = ZV_CRYPTO_SIZE_NONE;
            return ZV_FALSE;
        }
    }
    need = n / 4 * 3 - pad;
    if (!out || *out_size < need) {
        *in_size = 0;
        *out_size = need;
        return out ? ZV_FALSE : ZV_TRUE;
    }
    while (n - done > 4) {
        zv_u32_t piece = n - done - 4; /* leave the last group */
        if (piece > BASE64_PIECE)
            piece = BASE64_PIECE;
        o += (zv_u32_t)EVP_DecodeBlock(out + o, in + done, (int)piece);
        done += piece;
    }
    if (n) {
        EVP_DecodeBlock(tail, in + done, 4);
        memcpy(out + o, tail, 3 - pad);
        o += 3 - pad;
    }
    *in_size = n;
    *out_size = o;
    return ZV_TRUE;
}

const zv_crypto_alg zv_crypto_alg_base64 = {
    ZV_CRYPTO_ALG_TYPE_BASE64, 1, 1,
    {.compression = {NULL, NULL, base64_encode, base64_decode}},
};

/* ---- Base58 -------------------------------------------------------------- */

static const char base58_alphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

/* Leading zero bytes become "1"s; the rest, read as one big-endian number,
 * is written in base 58, most significant digit first. The digits are worked
 * out inside the caller's room (which always holds them) and moved down. */
static zv_bool_t base58_encode(void* ctx, const zv_u8_t* in, zv_u32_t* in_size, zv_u8_t* out, zv_u32_t* out_size)
{
    zv_u32_t n = *in_size, zeros = 0, digits, used = 0, i, j, first, len;
    zv_u64_t need = (zv_u64_t)n * 138 / 100 + 2;

    (void)ctx;
    if (need > UINT32_MAX || (n && !in)) {
        *in_size = 0;
        *out_size = ZV_CRYPTO_SIZE_NONE;
        return ZV_FALSE;
    }
    if (!out || *out_size < need) {
        *in_size = 0;
        *out_size = (zv_u32_t)need;
        return out ? ZV_FALSE : ZV_TRUE;
    }
    while (zeros < n && !in[zeros])
        zeros++;
    /* log(256) / log(58) < 1.38: room for every digit of the number. */
    digits = (zv_u32_t)((zv_u64_t)(n - zeros) * 138 / 100 + 1);
    zv_u8_t* d = out + zeros;
    memset(d, 0, digits);
    for (i = zeros; i < n; i++) {
        zv_u32_t carry = in[i];
        /* Only the `used` low digits can be non-zero so far. */
        for (j = 0; (j < used || carry) && j < digits; j++) {
            zv_u8_t* digit = &d[digits - 1 - j];
            carry += 256u * *digit;
            *digit = (zv_u8_t)(carry % 58);
            carry /= 58;
        }
        used = j;
    }
    first = digits - used;
    len = zeros + used;
    memset(out, '1', zeros);
    for (i = 0; i < used; i++)
        out[zeros + i] = (zv_u8_t)base58_alphabet[d[first + i]];
    if (len < *out_size)
        out[len] = 0;
    *in_size = n;
    *out_size = len;
    return ZV_TRUE;
}

static zv_bool_t base58_decode(void* ctx, const zv_u8_t* in, zv_u32_t* in_size, zv_u8_t* out, zv_u32_t* out_size)
{
    (void)ctx;
    (void)in;
    (void)out;
    if (in_size)
        *in_size = 0;
    if (out_size)
        *out_size = ZV_CRYPTO_SIZE_NONE;
    return ZV_FALSE;
}

const zv_crypto_alg zv_crypto_alg_base58 = {
    ZV_CRYPTO_ALG_TYPE_BASE58, 1, 1,
    {.compression = {NULL, NULL, base58_encode, base58_decode}},
};

/* ---- The crypto object --------------------------------------------------- */

static const zv_type* zv__crypto_parent_get(void) { return &zv__object; }

static zv_bool_t zv_crypto_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    param[zv__object_param_handler - 1] = ZV_P(zv_crypto_event_handler);
    param[zv__crypto_param_alg - 1] = NULL;
    param[zv__crypto_param_alg_param - 1] = NULL;
    return ZV_TRUE;
}

static zv_bool_t zv_crypto_constructor(zv_ptr_t object, zv_ptr_t* param)
{
    zv_crypto* crypto = (zv_crypto*)object;
    const zv_crypto_alg* alg = (const zv_crypto_alg*)param[zv__crypto_param_alg - 1];

    ZV_ENTER();
    if (!alg) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    crypto->alg = NULL;
    crypto->cache = NULL;
    memset(crypto->ctx, 0, sizeof(crypto->ctx));
    if (!zv_crypto_reset(crypto, alg, param[zv__crypto_param_alg_param - 1])) {
        ZV_ERROR("%salgorithm", zv_trace_err_tbl[ZV_TRACE_EUNSUP]);
        /* The algorithm did not start: nothing of it to end, only the cache. */
        if (crypto->cache)
            zv_type_delete(crypto->cache);
        crypto->cache = NULL;
        crypto->alg = NULL;
        ZV_LEAVE();
        return ZV_FALSE;
    }
    ZV_LEAVE();
    return ZV_TRUE;
}

static void zv_crypto_destructor(zv_ptr_t object) { zv_crypto_fini((zv_crypto*)object); }

const zv_type zv__crypto = {
    "crypto", zv__crypto_parent_get, zv_crypto_constructor, zv_crypto_destructor, zv_crypto_construct_param,
    zv__crypto_param__count, zv__crypto_param__total, sizeof(zv_crypto),
};

void zv_crypto_fini(zv_crypto* crypto)
{
    ZV_ENTER();
    ZV_ASSERT(crypto);
    if (crypto->alg && CRYPTO_CLASS(crypto->alg) == ZV_CRYPTO_ALG_TYPE_COMPRESSION && crypto->alg->compression.destroy)
        crypto->alg->compression.destroy(crypto->ctx);
    if (crypto->cache) {
        zv_type_delete(crypto->cache);
        crypto->cache = NULL;
    }
    crypto->alg = NULL;
    ZV_LEAVE();
}

zv_bool_t zv_crypto_reset(zv_crypto* crypto, const zv_crypto_alg* alg, void* param)
{
    const zv_crypto_cipher_param* key;
    zv_bool_t ok = ZV_TRUE;

    ZV_ENTER();
    ZV_ASSERT(crypto);
    if (alg && alg != crypto->alg) {
        zv_crypto_fini(crypto);
        if (!alg->synchronized) {
            crypto->cache = zv_buffer_new(4096);
            if (!crypto->cache) {
                ZV_ERRNO(ZV_TRACE_ENOMEM);
                ZV_LEAVE();
                return ZV_FALSE;
            }
        }
        crypto->alg = alg;
    } else {
        if (!crypto->alg) {
            ZV_ERRNO(ZV_TRACE_EPARAM);
            ZV_LEAVE();
            return ZV_FALSE;
        }
        if (crypto->cache)
            zv_buffer_clear(crypto->cache);
    }
    alg = crypto->alg;
    switch (CRYPTO_CLASS(alg)) {
    case ZV_CRYPTO_ALG_TYPE_HASH:
        alg->hash.init(crypto->ctx);
        break;
    case ZV_CRYPTO_ALG_TYPE_CIPHER:
        key = (const zv_crypto_cipher_param*)param;
        alg->cipher.setkey(crypto->ctx, key ? key->key : NULL, key ? key->len : 0);
        break;
    case ZV_CRYPTO_ALG_TYPE_COMPRESSION:
        if (alg->compression.create)
            ok = alg->compression.create(crypto->ctx, (zv_crypto_compression_param*)param);
        break;
    default:
        ok = ZV_FALSE;
        break;
    }
    ZV_LEAVE();
    return ok;
}

typedef zv_bool_t (*crypto_codec_t)(void* ctx, const zv_u8_t* in, zv_u32_t* in_size, zv_u8_t* out, zv_u32_t* out_size);

/* A compression step over the input, or over the cache with the input
 * appended when the algorithm does not consume everything at once. */
static zv_bool_t crypto_run_codec(zv_crypto* crypto, crypto_codec_t codec, const void* in, zv_u32_t in_size, void* out,
                                  zv_u32_t out_max, zv_u32_t* n)
{
    const zv_u8_t* src = (const zv_u8_t*)in;
    zv_u32_t avail = in_size;
    zv_bool_t ok;

    if (crypto->cache) {
        if (in && in_size && !zv_buffer_append(crypto->cache, in, in_size))
            return ZV_FALSE;
        src = zv_buffer_data(crypto->cache);
        avail = zv_buffer_size(crypto->cache);
    }
    *n = out_max;
    ok = codec(crypto->ctx, src, &avail, (zv_u8_t*)out, n);
    if (crypto->cache && avail)
        zv_buffer_erase(crypto->cache, 0, avail);
    return ok;
}

/* Reports a produced output to the handler; false when the handler refuses. */
static zv_bool_t crypto_report(zv_crypto* crypto, int type, void* out, zv_u32_t n, zv_u32_t out_max, zv_bool_t finished)
{
    if (!n || n == ZV_CRYPTO_SIZE_NONE || n > out_max)
        return ZV_TRUE;
    if (type == ZV_ET_ENCRYPTED)
        return zv_event_encrypted_send(crypto->super.handler, crypto, out, (zv_s32_t)n, finished);
    return zv_event_decrypted_send(crypto->super.handler, crypto, out, (zv_s32_t)n, finished);
}

/* One run in either direction: forwards digests, enciphers or encodes, back
 * deciphers or decodes. Reports the output, then hands its size back. */
static zv_bool_t crypto_run(zv_crypto* crypto, zv_bool_t forward, const void* in, zv_u32_t in_size, void* out,
                            zv_u32_t out_max, zv_u32_t* out_size)
{
    const zv_crypto_alg* alg = crypto->alg;
    zv_u32_t n = ZV_CRYPTO_SIZE_NONE;
    zv_bool_t ok = ZV_FALSE;
    crypto_codec_t codec;

    switch (CRYPTO_CLASS(alg)) {
    case ZV_CRYPTO_ALG_TYPE_HASH:
        if (!forward) /* a digest cannot be undone */
            break;
        if (in && in_size)
            alg->hash.update(crypto->ctx, (const zv_u8_t*)in, in_size);
        if (out && out_max >= alg->hash.digest_size) {
            alg->hash.final(crypto->ctx, (zv_u8_t*)out);
            n = alg->hash.digest_size;
            ok = ZV_TRUE;
        }
        break;
    case ZV_CRYPTO_ALG_TYPE_CIPHER:
        (forward ? alg->cipher.encrypt : alg->cipher.decrypt)(crypto->ctx, (const zv_u8_t*)in, in_size,
                                                              (zv_u8_t*)out, out_max);
        n = in_size;
        ok = ZV_TRUE;
        break;
    case ZV_CRYPTO_ALG_TYPE_COMPRESSION:
        codec = forward ? alg->compression.compress : alg->compression.decompress;
        if (codec)
            ok = crypto_run_codec(crypto, codec, in, in_size, out, out_max, &n);
        break;
    default:
        break;
    }
    if (!crypto_report(crypto, forward ? ZV_ET_ENCRYPTED : ZV_ET_DECRYPTED, out, n, out_max, ok))
        return ZV_FALSE;
    if (out_size)
        *out_size = n;
    return ok;
}

zv_bool_t zv_crypto_encrypt(zv_crypto* crypto, const void* in, zv_u32_t in_size, void* out, zv_u32_t out_max,
                            zv_u32_t* out_size)
{
    zv_bool_t ok;

    ZV_ENTER();
    ZV_ASSERT(crypto && crypto->alg);
    ok = crypto_run(crypto, ZV_TRUE, in, in_size, out, out_max, out_size);
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_crypto_decrypt(zv_crypto* crypto, const void* in, zv_u32_t in_size, void* out, zv_u32_t out_max,
                            zv_u32_t* out_size)
{
    zv_bool_t ok;

    ZV_ENTER();
    ZV_ASSERT(crypto && crypto->alg);
    ok = crypto_run(crypto, ZV_FALSE, in, in_size, out, out_max, out_size);
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_crypto_event_handler(zv_event* event)
{
    ZV_ASSERT(event);
    if (event->type == ZV_ET_ENCRYPTED || event->type == ZV_ET_DECRYPTED)
        return ZV_TRUE;
    return zv_object_event_handler(event);
}
