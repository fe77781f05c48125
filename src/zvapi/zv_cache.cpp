/* Plain byte caches and named ring members. */
#include "zv_cache.h"

#include <stdlib.h>
#include <string.h>

#include "zv_trace.h"

// Keeps heap byte blocks with separate counts of allocated and used bytes, and strings records
// that hold such a block into caller-headed rings. Copying and appending both go through the
// resize step when room is short, so allocation policy and failure handling sit there. A record
// must start with the cache and then its link, since destruction and name lookup step back from a
// link to the record around it. Nothing here locks.
void zv_cache_initialize(zv_cache* cache)
{
    ZV_ASSERT(cache);
    cache->buffer = NULL;
    cache->real_size = 0;
    cache->size = 0;
}

void zv_cache_clear(zv_cache* cache)
{
    ZV_ASSERT(cache);
    free(cache->buffer);
    zv_cache_initialize(cache);
}

void zv_cache_reset(zv_cache* cache, zv_u8_t* buf, zv_u32_t size)
{
    ZV_ASSERT(cache);
    // Passing the buffer already held just updates both sizes; freeing it first would leave the
    // cache pointing at released memory.
    if (cache->buffer != buf)
        free(cache->buffer);
    cache->buffer = buf;
    cache->real_size = size;
    cache->size = size;
}

// With size 100, a block of 100 to 4196 bytes stays as it is, while one of 4197 is reallocated to
// 100. The limit is summed in 64 bits so that a size near the 32-bit maximum cannot wrap.
zv_bool_t zv_cache_resize(zv_cache* cache, zv_u32_t size)
{
    zv_bool_t ok = ZV_TRUE;
    zv_u8_t* buffer;

    ZV_ENTER();
    ZV_ASSERT(cache);
    if (size == 0) {
        zv_cache_clear(cache);
        goto out;
    }
    /* Up to 4 KiB of slack is kept rather than reallocating for a shrink. */
    if (cache->buffer && cache->real_size >= size && cache->real_size <= (zv_u64_t)size + ZV_CACHE_SLACK)
        goto out;
    buffer = (zv_u8_t*)realloc(cache->buffer, size);
    // A failed realloc leaves the old block allocated, so the cache keeps its buffer, sizes and
    // contents.
    if (!buffer) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        ok = ZV_FALSE;
        goto out;
    }
    cache->buffer = buffer;
    cache->real_size = size;
    if (cache->size > size)
        cache->size = size;
out:
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_cache_copy(zv_cache* cache, zv_u8_t* buf, zv_u32_t len)
{
    ZV_ASSERT(cache);
    // Only growth reaches the resize, so a short copy into a large block keeps the whole capacity.
    if ((!cache->buffer || len > cache->real_size) && !zv_cache_resize(cache, len))
        return ZV_FALSE;
    if (len)
        memmove(cache->buffer, buf, len);
    cache->size = len;
    return ZV_TRUE;
}

zv_bool_t zv_cache_catenate(zv_cache* cache, zv_u8_t* buf, zv_u32_t len)
{
    zv_u64_t need;

    ZV_ASSERT(cache);
    // Summed in 64 bits so the range check below sees the true total: 10 bytes in use plus 5 gives
    // 15, which outgrows a block of 12.
    need = (zv_u64_t)cache->size + len;
    if (!cache->buffer || need > cache->real_size) {
        /* Bytes appended from the cache itself must follow a reallocation. */
        zv_bool_t inside = (cache->buffer && buf >= cache->buffer && buf < cache->buffer + cache->real_size)
                               ? ZV_TRUE
                               : ZV_FALSE;
        size_t offset = inside ? (size_t)(buf - cache->buffer) : 0;
        if (need > UINT32_MAX) {
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            return ZV_FALSE;
        }
        if (!zv_cache_resize(cache, (zv_u32_t)need))
            return ZV_FALSE;
        if (inside)
            buf = cache->buffer + offset;
    }
    if (len)
        memmove(cache->buffer + cache->size, buf, len);
    cache->size = (zv_u32_t)need;
    return ZV_TRUE;
}

static zv_cache* __zv_cache_create(zv_u32_t size)
{
    zv_cache* cache = (zv_cache*)malloc(size);
    if (!cache) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        return NULL;
    }
    zv_cache_initialize(cache);
    return cache;
}

static void __zv_cache_destroy(zv_cache* cache)
{
    zv_cache_clear(cache);
    free(cache);
}

// Bytes past the zv_cache2 part stay uninitialised, so a larger record needs its own fields set,
// such as a name through zv_cache3_rename before any lookup.
zv_cache2* __zv_cache2_create(zv_u32_t size)
{
    zv_cache2* cache;

    /* A smaller record could not hold the ring link written below. */
    if (size < sizeof(zv_cache2)) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        return NULL;
    }
    cache = (zv_cache2*)__zv_cache_create(size);
    if (cache)
        zv_link_init(&cache->list);
    return cache;
}

void zv_cache2_destroy(zv_cache2* cache)
{
    ZV_ASSERT(cache);
    if (!zv_link_is_empty(&cache->list))
        zv_link_remove(&cache->list);
    __zv_cache_destroy(&cache->cache);
}

static zv_cache2* cache2_of(zv_link* link)
{
    return (zv_cache2*)((zv_u8_t*)link - offsetof(zv_cache2, list));
}

void zv_cache2_destroy_all(zv_link* head)
{
    ZV_ENTER();
    ZV_ASSERT(head);
    zv_link* link = head->next;
    while (link != head) {
        // Read before the destroy, which frees the memory holding this link.
        zv_link* next = link->next;
        zv_cache2_destroy(cache2_of(link));
        link = next;
    }
    ZV_LEAVE();
}

void zv_cache3_rename(zv_cache3* cache, const zv_str_t name)
{
    ZV_ASSERT(cache);
    if (!name) {
        memset(cache->name, 0, sizeof(cache->name));
        return;
    }
    size_t len = strnlen(name, sizeof(cache->name) - 1);
    memcpy(cache->name, name, len);
    cache->name[len] = '\0';
}

// A name of 64 or more characters matches nothing, because stored names end by index 63 and the
// comparison covers that byte.
zv_cache3* zv_cache3_find(zv_link* head, const zv_str_t name)
{
    zv_cache3* found = NULL;

    ZV_ENTER();
    ZV_ASSERT(head);
    for (zv_link* link = head->next; link != head; link = link->next) {
        zv_cache3* cache = (zv_cache3*)cache2_of(link);
        if (name ? strncmp(cache->name, name, sizeof(cache->name)) == 0 : cache->name[0] == '\0') {
            found = cache;
            break;
        }
    }
    ZV_LEAVE();
    return found;
}
