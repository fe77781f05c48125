/* Plain (non-object) byte caches: a resizable byte block that tolerates some
 * slack instead of reallocating for small shrinks, the same block as a member
 * of a caller-held ring, and a ring member with a name for lookup. */
#ifndef ZV_CACHE_H
#define ZV_CACHE_H

#include "zv_list.h"

ZV_BEGIN_DECLS

#define ZV_CACHE_SLACK 4096u
#define ZV_CACHE_NAME_MAX 64

typedef struct zv_cache {
    zv_u8_t* buffer;    /* owned, NULL when empty */
    zv_u32_t real_size; /* bytes allocated */
    zv_u32_t size;      /* bytes in use */
} zv_cache;

typedef struct zv_cache2 {
    zv_cache cache;
    zv_link list; /* membership in a ring whose head the caller keeps */
} zv_cache2;

typedef struct zv_cache3 {
    zv_cache2 cache2;
    zv_ch_t name[ZV_CACHE_NAME_MAX]; /* NUL-terminated, at most 63 characters */
} zv_cache3;

ZVAPI_EXPORT void zv_cache_initialize(zv_cache* cache);
/* Frees the buffer; both sizes 0. */
ZVAPI_EXPORT void zv_cache_clear(zv_cache* cache);
/* Frees the old buffer and takes ownership of `buf` (malloc'ed, `size` bytes). */
ZVAPI_EXPORT void zv_cache_reset(zv_cache* cache, zv_u8_t* buf, zv_u32_t size);
/* Size 0 clears. An allocation between size and size + 4096 bytes is kept;
 * otherwise it becomes exactly `size` bytes and the size in use is cut to it. */
ZVAPI_EXPORT zv_bool_t zv_cache_resize(zv_cache* cache, zv_u32_t size);
/* Replaces the contents with `len` bytes of `buf` (copied). */
ZVAPI_EXPORT zv_bool_t zv_cache_copy(zv_cache* cache, zv_u8_t* buf, zv_u32_t len);
/* Appends `len` bytes of `buf` (copied). */
ZVAPI_EXPORT zv_bool_t zv_cache_catenate(zv_cache* cache, zv_u8_t* buf, zv_u32_t len);

/* A new record of `size` bytes (at least sizeof(zv_cache2); a larger caller
 * record begins with one), empty cache and unlinked. Caller owns it and ends
 * it with zv_cache2_destroy. NULL when out of memory. */
ZVAPI_EXPORT zv_cache2* __zv_cache2_create(zv_u32_t size);
/* Unlinks the record from its ring, frees its buffer and the record. */
ZVAPI_EXPORT void zv_cache2_destroy(zv_cache2* cache);
/* Destroys every member of the ring headed by `head`. */
ZVAPI_EXPORT void zv_cache2_destroy_all(zv_link* head);
/* Copies at most 63 characters of name; NULL clears the name. */
ZVAPI_EXPORT void zv_cache3_rename(zv_cache3* cache, const zv_str_t name);
/* First member (borrowed) whose name equals `name` exactly; NULL `name` finds
 * the first member with an empty name. All members must be zv_cache3. */
ZVAPI_EXPORT zv_cache3* zv_cache3_find(zv_link* head, const zv_str_t name);

ZV_END_DECLS

#endif
