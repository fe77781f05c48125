/* Growable byte buffer object: owns storage grown in whole power-of-two steps,
 * or refers to bytes owned by someone else. Base of strings and paths, holder
 * of a gadget's user data and of the crypto object's data. */
#ifndef ZV_BUFFER_H
#define ZV_BUFFER_H

#include <string.h>

#include "zv_trace.h"

ZV_BEGIN_DECLS

/* Invariant: size <= max for owned storage. A referring buffer has allocated
 * clear, max 0 and size = the length of the outside bytes. */
typedef struct zv_buffer {
    zv_object super;
    zv_u8_t* data; /* NULL when nothing was ever stored */
    zv_u32_t size; /* bytes in use */
    zv_u32_t max;  /* capacity of owned storage, a multiple of step */
    zv_u32_t step; /* growth step, a power of two */
    zv_u32_t allocated : 1; /* data is owned (freed here) */
} zv_buffer;

enum zv__buffer_param {
    zv__buffer_param__begin = zv__object_param__total,
    zv__buffer_param_step,
    zv__buffer_param__end,
    zv__buffer_param__count = zv__buffer_param__end - zv__buffer_param__begin - 1,
    zv__buffer_param__total = zv__buffer_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__buffer;

/* All functions return the buffer's data pointer (borrowed: valid until the
 * next call that changes the buffer), or NULL on failure with the buffer
 * unchanged. */

/* Sets the capacity to `size` rounded up to the step; referred bytes are
 * copied into new owned storage. */
ZVAPI_EXPORT zv_ptr_t zv_buffer_resize(zv_buffer* buffer, zv_u32_t size);
/* Copies `size` bytes (they may lie inside the buffer) and sets the size. */
ZVAPI_EXPORT zv_ptr_t zv_buffer_set_data(zv_buffer* buffer, zv_const_ptr_t data, zv_u32_t size);
/* Drops owned storage and refers to data/size without copying; the caller
 * keeps `data` alive while the buffer refers to it. */
ZVAPI_EXPORT zv_ptr_t zv_buffer_refer_data(zv_buffer* buffer, zv_const_ptr_t data, zv_u32_t size);
/* Inserts `size` bytes at `pos`; a gap beyond the current size is left
 * unwritten. `size` 0 returns NULL. */
ZVAPI_EXPORT zv_ptr_t zv_buffer_insert2(zv_buffer* buffer, zv_u32_t pos, zv_const_ptr_t data, zv_u32_t size);
/* Erases `len` bytes at `pos`; storage is never shrunk. NULL when `pos` is
 * beyond the size. */
ZVAPI_EXPORT zv_ptr_t zv_buffer_erase(zv_buffer* buffer, zv_u32_t pos, zv_u32_t len);
/* Copies buffer2 (or refers to the same outside bytes when buffer2 refers). */
ZVAPI_EXPORT zv_ptr_t zv_buffer_copy(zv_buffer* buffer, zv_buffer* buffer2);
/* Like zv_buffer_copy over min(size, buffer2's capacity) bytes, then takes
 * buffer2's size. */
ZVAPI_EXPORT zv_ptr_t zv_buffer_copy2(zv_buffer* buffer, zv_buffer* buffer2, zv_u32_t size);

/* ---- Inline forms ------------------------------------------------------- */

/* Caller owns the result and ends it with zv_type_delete. */
static inline zv_buffer* zv_buffer_new(zv_u32_t step)
{
    return (zv_buffer*)zv_type_cast2(zv_type_new(&zv__buffer, zv__buffer_param_step, ZV_P(step), 0), &zv__buffer,
                                     "zv_buffer_new", __FILE__, __LINE__);
}

/* In caller-owned memory. */
static inline zv_bool_t zv_buffer_init(zv_buffer* buffer, zv_u32_t step)
{
    zv_bool_t ok = zv_type_init(buffer, &zv__buffer, zv__buffer_param_step, ZV_P(step), 0);
    zv_type_cast2(buffer, &zv__buffer, "zv_buffer_init", __FILE__, __LINE__);
    return ok;
}

static inline zv_u8_t* zv_buffer_data(const zv_buffer* buffer) { return buffer->data; }
static inline zv_u32_t zv_buffer_size(const zv_buffer* buffer) { return buffer->size; }
static inline zv_u32_t zv_buffer_max(const zv_buffer* buffer) { return buffer->max; }
/* Sets the field only; the caller keeps it within the capacity. */
static inline void zv_buffer_set_size(zv_buffer* buffer, zv_u32_t size) { buffer->size = size; }

/* Address of byte `index`, NULL when index >= size. */
static inline zv_u8_t* zv_buffer_data_at(const zv_buffer* buffer, zv_u32_t index)
{
    return index < buffer->size ? buffer->data + index : NULL;
}

/* Grows only when `size` exceeds the capacity. */
static inline zv_ptr_t zv_buffer_resize_raise(zv_buffer* buffer, zv_u32_t size)
{
    return size > buffer->max ? zv_buffer_resize(buffer, size) : (zv_ptr_t)buffer->data;
}

static inline zv_ptr_t zv_buffer_append(zv_buffer* buffer, zv_const_ptr_t data, zv_u32_t size)
{
    return zv_buffer_insert2(buffer, buffer->size, data, size);
}

static inline zv_ptr_t zv_buffer_push_back(zv_buffer* buffer, zv_u8_t byte)
{
    return zv_buffer_insert2(buffer, buffer->size, &byte, 1);
}

/* Size 0, storage kept. */
static inline zv_ptr_t zv_buffer_clear(zv_buffer* buffer)
{
    return zv_buffer_erase(buffer, 0, buffer->size);
}

/* The move-down step of an erase, for callers that checked the range. */
static inline void __zv_buffer_erase(zv_buffer* buffer, zv_u32_t pos, zv_u32_t len)
{
    /* Widened so that a wrapping sum cannot pass the check. */
    if ((zv_u64_t)pos + len > buffer->size)
        zv_assert_bomb("pos + len <= buffer->size", __FILE__, __LINE__);
    zv_u32_t tail = buffer->size - pos - len;
    if (tail)
        memmove(buffer->data + pos, buffer->data + pos + len, tail);
    buffer->size -= len;
}

ZV_END_DECLS

#endif
