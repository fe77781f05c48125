/* Chained hash table of key/value pairs stored by copy. Every pair is a node
 * of the underlying list (which owns the memory, in insertion order); an
 * array of buckets chains the nodes that share a bucket. Keys and values are
 * of a fixed size given at construction, or NUL-terminated texts (size 0). */
#ifndef ZV_HASH_H
#define ZV_HASH_H

#include "zv_list.h"

ZV_BEGIN_DECLS

/* The payload of a list node seen with its link: the pair lives in data, the
 * key (key_size bytes, texts with their NUL) directly followed by the value. */
typedef struct zv_hash_node {
    zv_link node;
    struct zv_hash_node* next; /* next node of the same bucket, NULL at the end */
    zv_u32_t key_size;
    zv_u8_t data[];
} zv_hash_node;

typedef struct zv_hash {
    zv_list super;
    zv_u32_t conflict_count; /* insertions that found their bucket occupied */
    zv_u32_t conflict_depth; /* longest chain an insertion found before it */
    zv_u32_t key_size;       /* 0: NUL-terminated text keys */
    zv_u32_t value_size;     /* 0: NUL-terminated text values */
    zv_u32_t bucket_size;
    zv_hash_node** bucket; /* bucket_size chain heads, NULL when empty */
} zv_hash;

enum zv__hash_param {
    zv__hash_param__begin = zv__list_param__total,
    zv__hash_param_bucket_size,
    zv__hash_param_key_size,
    zv__hash_param_value_size,
    zv__hash_param__end,
    zv__hash_param__count = zv__hash_param__end - zv__hash_param__begin - 1,
    zv__hash_param__total = zv__hash_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__hash;

/* Adds a copy of the pair; false when the key is already present (table
 * unchanged), when the key or a text value is missing, or out of memory. With a
 * fixed value size a NULL value reserves zeroed value bytes. */
ZVAPI_EXPORT zv_bool_t zv_hash_insert(zv_hash* hash, zv_ptr_t key, zv_ptr_t value);
/* The node holding `key` (borrowed, valid until erased or cleared), or NULL. */
ZVAPI_EXPORT zv_hash_node* zv_hash_find(zv_hash* hash, zv_ptr_t key);
/* Removes and frees the pair: 1 when it was there, 0 otherwise. */
ZVAPI_EXPORT zv_u32_t zv_hash_erase(zv_hash* hash, zv_ptr_t key);
/* Frees every pair; the statistics are kept. */
ZVAPI_EXPORT void zv_hash_clear(zv_hash* hash);

/* ---- Inline forms ------------------------------------------------------- */

/* Caller owns the result and ends it with zv_type_delete. */
static inline zv_hash* zv_hash_new(zv_u32_t bucket_size, zv_u32_t key_size, zv_u32_t value_size)
{
    return (zv_hash*)zv_type_cast2(zv_type_new(&zv__hash, zv__hash_param_bucket_size, ZV_P(bucket_size),
                                               zv__hash_param_key_size, ZV_P(key_size), zv__hash_param_value_size,
                                               ZV_P(value_size), 0),
                                   &zv__hash, "zv_hash_new", __FILE__, __LINE__);
}

/* In caller-owned memory. */
static inline zv_bool_t zv_hash_init(zv_hash* hash, zv_u32_t bucket_size, zv_u32_t key_size, zv_u32_t value_size)
{
    zv_bool_t ok = zv_type_init(hash, &zv__hash, zv__hash_param_bucket_size, ZV_P(bucket_size),
                                zv__hash_param_key_size, ZV_P(key_size), zv__hash_param_value_size,
                                ZV_P(value_size), 0);
    zv_type_cast2(hash, &zv__hash, "zv_hash_init", __FILE__, __LINE__);
    return ok;
}

static inline zv_u8_t* zv_hash_node_key(zv_hash_node* node) { return node->data; }
/* The value bytes; they follow the key unaligned, so read fixed-size values
 * with memcpy. */
static inline zv_u8_t* zv_hash_node_value(zv_hash_node* node) { return node->data + node->key_size; }

ZV_END_DECLS

#endif
