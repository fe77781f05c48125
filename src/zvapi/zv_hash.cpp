/* Chained hash table over a list that owns every pair. */
#include "zv_hash.h"

#include <stdlib.h>
#include <string.h>

#include "zv_trace.h"

// Applies when the creator passes no bucket count; an explicit 0 does not select it and makes the
// constructor fail.
#define ZV_HASH_BUCKET_DEFAULT 4096u

/* Bytes of a list node's payload in front of the pair itself. */
#define ZV_HASH_NODE_HEAD (offsetof(zv_hash_node, data) - offsetof(zv_list_node, data))

static const zv_type* zv__hash_parent_get(void) { return &zv__list; }

// Hash parameter ids continue after the list's own, starting at zv__list_param__total + 1, and
// slots count from 0, hence the - 1 on each id. A key or value size left at its default of 0
// selects NUL-terminated text.
static zv_bool_t zv_hash_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    zv_type_param_set(param, zv__hash_param_bucket_size - 1, ZV_P(ZV_HASH_BUCKET_DEFAULT), -1);
    zv_type_param_set(param, zv__hash_param_key_size - 1, ZV_P(0), -1);
    zv_type_param_set(param, zv__hash_param_value_size - 1, ZV_P(0), -1);
    return ZV_TRUE;
}

static void zv_hash_clear_bucket(zv_hash* hash)
{
    memset(hash->bucket, 0, (size_t)hash->bucket_size * sizeof(*hash->bucket));
}

static zv_bool_t zv_hash_constructor(zv_ptr_t object, zv_ptr_t* param)
{
    zv_hash* hash = (zv_hash*)object;
    zv_bool_t ok = ZV_FALSE;

    ZV_ENTER();
    ZV_ASSERT(object && param);
    hash->bucket_size = ZV_PV(zv_u32_t, zv_type_param_get(param, zv__hash_param_bucket_size - 1));
    hash->key_size = ZV_PV(zv_u32_t, zv_type_param_get(param, zv__hash_param_key_size - 1));
    hash->value_size = ZV_PV(zv_u32_t, zv_type_param_get(param, zv__hash_param_value_size - 1));
    hash->conflict_count = 0;
    hash->conflict_depth = 0;
    // Set before the first failure exit, so that bucket is NULL rather than indeterminate after a
    // failed construction and freeing it does nothing.
    hash->bucket = NULL;
    /* Every key is reduced modulo the bucket count. */
    if (hash->bucket_size == 0) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        goto out;
    }
    hash->bucket = (zv_hash_node**)malloc((size_t)hash->bucket_size * sizeof(*hash->bucket));
    if (!hash->bucket) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        goto out;
    }
    zv_hash_clear_bucket(hash);
    ok = ZV_TRUE;
out:
    ZV_LEAVE();
    return ok;
}

// Frees just the array of chain heads. The pairs are list nodes, and the list's own destructor
// frees them through zv_list_clear.
static void zv_hash_destructor(zv_ptr_t object)
{
    zv_hash* hash = (zv_hash*)object;
    free(hash->bucket);
    hash->bucket = NULL;
}

const zv_type zv__hash = {
    "hash",
    zv__hash_parent_get,
    zv_hash_constructor,
    zv_hash_destructor,
    zv_hash_construct_param,
    zv__hash_param__count,
    zv__hash_param__total,
    sizeof(zv_hash),
};

// Assembles the bytes lowest first, so the result depends on neither host byte order nor the
// alignment of p: bytes 01 02 03 04 give 0x04030201.
static zv_u32_t rd32(const zv_u8_t* p)
{
    return (zv_u32_t)p[0] | (zv_u32_t)p[1] << 8 | (zv_u32_t)p[2] << 16 | (zv_u32_t)p[3] << 24;
}

// Multiplies in 64 bits to keep the whole product; the low half goes back to a and the high half
// to b.
static void wymix32(zv_u32_t* a, zv_u32_t* b)
{
    zv_u64_t c = (zv_u64_t)(*a ^ 0x53c5ca59u) * (zv_u64_t)(*b ^ 0x74743c1bu);
    *a = (zv_u32_t)c;
    *b = (zv_u32_t)(c >> 32);
}

/* 32-bit wyhash. */
static zv_u32_t wyhash32(const zv_u8_t* p, zv_u64_t n, zv_u32_t seed)
{
    zv_u32_t s1 = (zv_u32_t)n;
    zv_u64_t r = n;

    seed ^= (zv_u32_t)(n >> 32);
    wymix32(&seed, &s1);
    // The test is > 8 rather than >= 8, so a non-empty key leaves 1 to 8 bytes for the tail below.
    for (; r > 8; r -= 8, p += 8) {
        seed ^= rd32(p);
        s1 ^= rd32(p + 4);
        wymix32(&seed, &s1);
    }
    // Two 4-byte reads cover a tail of 4 to 8 bytes, overlapping when it is shorter than 8: with r
    // = 5 they take bytes 0-3 and 1-4.
    if (r >= 4) {
        seed ^= rd32(p);
        s1 ^= rd32(p + r - 4);
    } else if (r) {
        // Covers 1 to 3 bytes without reading past the key: r = 1 uses p[0] three times, r = 2
        // uses p[0], p[1], p[1].
        seed ^= (zv_u32_t)p[0] << 16 | (zv_u32_t)p[r / 2] << 8 | p[r - 1];
    }
    wymix32(&seed, &s1);
    wymix32(&seed, &s1);
    return seed ^ s1;
}

// The seed is made of up to four leading key bytes, fewer for a shorter key so that nothing past
// its end is read. The text "ab" has size 3 with its NUL and gives seed 0x6261. The modulo keeps
// the index below bucket_size, which the constructor guarantees is not 0.
static zv_u32_t zv_hash_key_index(const zv_hash* hash, const zv_u8_t* key, zv_u32_t key_size)
{
    zv_u32_t seed = 0;
    zv_u32_t n = key_size < 4 ? key_size : 4;
    for (zv_u32_t i = 0; i < n; i++)
        seed |= (zv_u32_t)key[i] << (8 * i);
    return wyhash32(key, key_size, seed) % hash->bucket_size;
}

/* Stored size of a key or value: the fixed size, or a text with its NUL.
 * False when a text is too long to be stored. */
static zv_bool_t hash_item_size(zv_u32_t fixed, zv_const_ptr_t item, zv_u32_t* size)
{
    size_t len;
    // A fixed size is returned without touching item, which is why zv_hash_insert may pass a NULL
    // value here.
    if (fixed) {
        *size = fixed;
        return ZV_TRUE;
    }
    len = strlen((const char*)item) + 1;
    if (len > UINT32_MAX)
        return ZV_FALSE;
    *size = (zv_u32_t)len;
    return ZV_TRUE;
}

/* Equal keys have equal stored sizes: comparing only then never reads past a
 * shorter stored pair. */
static zv_bool_t hash_key_equal(const zv_hash_node* node, const zv_u8_t* key, zv_u32_t key_size)
{
    return (node->key_size == key_size && memcmp(node->data, key, key_size) == 0) ? ZV_TRUE : ZV_FALSE;
}

zv_bool_t zv_hash_insert(zv_hash* hash, zv_ptr_t key, zv_ptr_t value)
{
    zv_bool_t ok = ZV_FALSE;
    zv_u32_t key_size, value_size, index, depth = 0;
    zv_hash_node *last = NULL, *hn;
    zv_list_node* node;

    ZV_ENTER();
    ZV_ASSERT(hash);
    /* A NULL key is missing even with a fixed size: it cannot be hashed. A
     * NULL value of a fixed size reserves zeroed bytes. */
    if (!key || (!value && hash->value_size == 0)) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        goto out;
    }
    // The sum is formed in 64 bits because the node size is handed on as 32 bits: an 8-byte key
    // with a value of 0xFFFFFFFF bytes would otherwise wrap to a tiny allocation.
    if (!hash_item_size(hash->key_size, key, &key_size) || !hash_item_size(hash->value_size, value, &value_size) ||
        ZV_HASH_NODE_HEAD + (zv_u64_t)key_size + value_size > UINT32_MAX) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        goto out;
    }
    index = zv_hash_key_index(hash, (const zv_u8_t*)key, key_size);
    // One walk both rejects a duplicate, which returns false without reporting an error, and finds
    // the chain's tail and length for the linking below.
    for (hn = hash->bucket[index]; hn; hn = hn->next) {
        if (hash_key_equal(hn, (const zv_u8_t*)key, key_size))
            goto out;
        last = hn;
        depth++;
    }
    // Allocated before any bucket changes, so a failure leaves the table as it was. The data is
    // NULL because key and value are copied in separately.
    node = zv_list_push_back2(&hash->super, NULL, (zv_u32_t)ZV_HASH_NODE_HEAD + key_size + value_size);
    if (!node) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        goto out;
    }
    hn = (zv_hash_node*)node;
    hn->next = NULL;
    hn->key_size = key_size;
    memcpy(hn->data, key, key_size);
    if (value)
        memcpy(hn->data + key_size, value, value_size);
    else
        memset(hn->data + key_size, 0, value_size);
    // New pairs go to the tail of their chain. The third key in a bucket arrives with depth 2,
    // raising conflict_depth to at least 2 and conflict_count by one.
    if (!last) {
        hash->bucket[index] = hn;
    } else {
        if (depth > hash->conflict_depth)
            hash->conflict_depth = depth;
        hash->conflict_count++;
        last->next = hn;
    }
    ok = ZV_TRUE;
out:
    ZV_LEAVE();
    return ok;
}

zv_hash_node* zv_hash_find(zv_hash* hash, zv_ptr_t key)
{
    zv_hash_node* hn = NULL;
    zv_u32_t key_size;

    ZV_ENTER();
    ZV_ASSERT(hash);
    if (!key || !hash_item_size(hash->key_size, key, &key_size)) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        goto out;
    }
    // Running off the chain leaves hn NULL, which is the not-found result.
    for (hn = hash->bucket[zv_hash_key_index(hash, (const zv_u8_t*)key, key_size)]; hn; hn = hn->next) {
        if (hash_key_equal(hn, (const zv_u8_t*)key, key_size))
            goto out;
    }
    ZV_TRACE(ZV_TRACE_LEVEL_DEBUG, "key not found");
out:
    ZV_LEAVE();
    return hn;
}

// The bucket chain leads to the pair quickly, but the list then searches its pointer array from
// both ends, so erasing from the middle of a large table costs time in proportion to the number of
// pairs.
zv_u32_t zv_hash_erase(zv_hash* hash, zv_ptr_t key)
{
    zv_u32_t erased = 0;
    zv_u32_t key_size;
    zv_hash_node** link;

    ZV_ENTER();
    ZV_ASSERT(hash);
    if (!key || !hash_item_size(hash->key_size, key, &key_size)) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        goto out;
    }
    /* `link` is the bucket head or the predecessor's next field. */
    for (link = &hash->bucket[zv_hash_key_index(hash, (const zv_u8_t*)key, key_size)]; *link; link = &(*link)->next) {
        zv_hash_node* hn = *link;
        if (hash_key_equal(hn, (const zv_u8_t*)key, key_size)) {
            *link = hn->next;
            ZV_ASSERT(zv_list_remove_node(&hash->super, (zv_list_node*)hn));
            erased = 1;
            // Insertion keeps keys unique, so one match is enough. Going on would also be wrong:
            // *link is already the successor, possibly NULL, and the loop step would dereference
            // it.
            break;
        }
    }
out:
    ZV_LEAVE();
    return erased;
}

void zv_hash_clear(zv_hash* hash)
{
    ZV_ENTER();
    ZV_ASSERT(hash);
    // The heads are reset along with the nodes they point to, since a later lookup would otherwise
    // follow freed memory. The array itself stays allocated, so the table can be filled again.
    zv_hash_clear_bucket(hash);
    zv_list_clear(&hash->super);
    ZV_LEAVE();
}
