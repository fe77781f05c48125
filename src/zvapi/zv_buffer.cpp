/* Growable byte buffer: owned storage in whole power-of-two steps, or a
 * reference to outside bytes. */
#include "zv_buffer.h"

#include <stdlib.h>
#include <string.h>

#define ZV_BUFFER_STEP_DEFAULT 4096u
#define ZV_BUFFER_STEP_MAX 0x80000000u

static const zv_type* zv__buffer_parent_get(void) { return &zv__object; }

static zv_bool_t zv_buffer_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    zv_type_param_set(param, zv__buffer_param_step - 1, ZV_P(ZV_BUFFER_STEP_DEFAULT), -1);
    return ZV_TRUE;
}

/* Capacities are multiples of the step computed with a mask, so the step must
 * be a power of two: any other step is rounded up to the next one (5 -> 8). */
static zv_u32_t buffer_step_round(zv_u32_t step)
{
    zv_u32_t p = 1;
    while (p < step)
        p <<= 1;
    return p;
}

static zv_bool_t zv_buffer_constructor(zv_ptr_t object, zv_ptr_t* param)
{
    zv_buffer* buffer = (zv_buffer*)object;
    zv_bool_t ok = ZV_FALSE;
    zv_u32_t step;

    ZV_ENTER();
    ZV_ASSERT(object && param);
    buffer->data = NULL;
    buffer->size = 0;
    buffer->max = 0;
    buffer->allocated = 0;
    step = ZV_PV(zv_u32_t, zv_type_param_get(param, zv__buffer_param_step - 1));
    if (step == 0 || step > ZV_BUFFER_STEP_MAX) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        goto out;
    }
    buffer->step = buffer_step_round(step);
    ok = ZV_TRUE;
out:
    ZV_LEAVE();
    return ok;
}

/* Frees owned bytes (referred ones stay their owner's) and leaves the buffer
 * empty with no storage. */
static void buffer_release(zv_buffer* buffer)
{
    if (buffer->allocated)
        free(buffer->data);
    buffer->data = NULL;
    buffer->size = 0;
    buffer->max = 0;
    buffer->allocated = 0;
}

static void zv_buffer_destructor(zv_ptr_t object)
{
    buffer_release((zv_buffer*)object);
}

const zv_type zv__buffer = {
    "buffer",
    zv__buffer_parent_get,
    zv_buffer_constructor,
    zv_buffer_destructor,
    zv_buffer_construct_param,
    zv__buffer_param__count,
    zv__buffer_param__total,
    sizeof(zv_buffer),
};

/* `size` raised to the next multiple of the step; false when that does not
 * fit in 32 bits. */
static zv_bool_t buffer_capacity(const zv_buffer* buffer, zv_u64_t size, zv_u32_t* cap)
{
    zv_u64_t mask = (zv_u64_t)buffer->step - 1;
    zv_u64_t c = (size + mask) & ~mask;
    if (c > UINT32_MAX)
        return ZV_FALSE;
    *cap = (zv_u32_t)c;
    return ZV_TRUE;
}

/* Sets the capacity to exactly `cap` (a multiple of the step). Referred bytes
 * move into new owned storage. No trace line: callers report. */
static zv_bool_t buffer_set_capacity(zv_buffer* buffer, zv_u32_t cap)
{
    zv_u8_t* data;

    if (cap == buffer->max)
        return ZV_TRUE;
    if (cap == 0) {
        buffer_release(buffer);
        return ZV_TRUE;
    }
    if (buffer->allocated) {
        data = (zv_u8_t*)realloc(buffer->data, cap);
        if (!data)
            return ZV_FALSE;
    } else {
        data = (zv_u8_t*)malloc(cap);
        if (!data)
            return ZV_FALSE;
        if (buffer->data && buffer->size)
            memcpy(data, buffer->data, buffer->size < cap ? buffer->size : cap);
    }
    buffer->data = data;
    buffer->max = cap;
    buffer->allocated = 1;
    if (buffer->size > cap)
        buffer->size = cap;
    return ZV_TRUE;
}

/* Makes sure the bytes are owned and there is room for `need` of them. */
static zv_bool_t buffer_reserve(zv_buffer* buffer, zv_u64_t need)
{
    zv_u32_t cap;

    if (buffer->allocated && need <= buffer->max)
        return ZV_TRUE;
    if (!buffer_capacity(buffer, need, &cap))
        return ZV_FALSE;
    if (cap == 0)
        return ZV_TRUE;
    return buffer_set_capacity(buffer, cap);
}

zv_ptr_t zv_buffer_resize(zv_buffer* buffer, zv_u32_t size)
{
    zv_ptr_t ret = NULL;
    zv_u32_t cap;

    ZV_ENTER();
    ZV_ASSERT(buffer);
    if (!buffer_capacity(buffer, size, &cap) || !buffer_set_capacity(buffer, cap)) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        goto out;
    }
    ret = buffer->data;
out:
    ZV_LEAVE();
    return ret;
}

static zv_ptr_t buffer_set_data(zv_buffer* buffer, zv_const_ptr_t data, zv_u32_t size)
{
    if (size > buffer->max && !buffer_reserve(buffer, size))
        return NULL;
    if (size)
        memmove(buffer->data, data, size);
    buffer->size = size;
    return buffer->data;
}

zv_ptr_t zv_buffer_set_data(zv_buffer* buffer, zv_const_ptr_t data, zv_u32_t size)
{
    zv_ptr_t ret;

    ZV_ENTER();
    ZV_ASSERT(buffer && data);
    ret = buffer_set_data(buffer, data, size);
    if (!ret && size)
        ZV_ERRNO(ZV_TRACE_ENOMEM);
    ZV_LEAVE();
    return ret;
}

zv_ptr_t zv_buffer_refer_data(zv_buffer* buffer, zv_const_ptr_t data, zv_u32_t size)
{
    ZV_ASSERT(buffer);
    if (buffer->allocated)
        free(buffer->data);
    buffer->data = (zv_u8_t*)data;
    buffer->size = size;
    buffer->max = 0;
    buffer->allocated = 0;
    return buffer->data;
}

zv_ptr_t zv_buffer_insert2(zv_buffer* buffer, zv_u32_t pos, zv_const_ptr_t data, zv_u32_t size)
{
    zv_ptr_t ret = NULL;
    zv_u8_t* copy = NULL;
    zv_u32_t old;
    zv_u64_t need;

    ZV_ENTER();
    ZV_ASSERT(buffer && data);
    if (size == 0)
        goto out;
    old = buffer->size;
    need = (zv_u64_t)size + (pos > old ? pos : old);
    /* Bytes taken from the buffer's own storage would move under the copy
     * (realloc, or the shift of the tail): take them aside first. */
    if (buffer->allocated && (const zv_u8_t*)data >= buffer->data &&
        (const zv_u8_t*)data < buffer->data + buffer->max) {
        copy = (zv_u8_t*)malloc(size);
        if (!copy) {
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            goto out;
        }
        memcpy(copy, data, size);
        data = copy;
    }
    if (!buffer_reserve(buffer, need)) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        goto out;
    }
    if (pos < old) {
        memmove(buffer->data + pos + size, buffer->data + pos, old - pos);
        buffer->size = old + size;
    } else {
        buffer->size = pos + size;
    }
    memcpy(buffer->data + pos, data, size);
    ret = buffer->data;
out:
    free(copy);
    ZV_LEAVE();
    return ret;
}

zv_ptr_t zv_buffer_erase(zv_buffer* buffer, zv_u32_t pos, zv_u32_t len)
{
    zv_ptr_t ret = NULL;

    ZV_ENTER();
    ZV_ASSERT(buffer);
    if (pos > buffer->size)
        goto out;
    if ((zv_u64_t)pos + len >= buffer->size) {
        buffer->size = pos;
        ret = buffer->data;
        goto out;
    }
    /* Referred bytes belong to someone else (and may be read-only): move them
     * into owned storage before shifting anything. */
    if (!buffer->allocated && !buffer_reserve(buffer, buffer->size)) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        goto out;
    }
    __zv_buffer_erase(buffer, pos, len);
    ret = buffer->data;
out:
    ZV_LEAVE();
    return ret;
}

zv_ptr_t zv_buffer_copy(zv_buffer* buffer, zv_buffer* buffer2)
{
    zv_ptr_t ret;

    ZV_ENTER();
    ZV_ASSERT(buffer && buffer2);
    buffer->step = buffer2->step;
    if (buffer2->allocated) {
        ret = buffer_set_data(buffer, buffer2->data, buffer2->size);
        if (!ret && buffer2->size)
            ZV_ERRNO(ZV_TRACE_ENOMEM);
    } else {
        ret = zv_buffer_refer_data(buffer, buffer2->data, buffer2->size);
    }
    ZV_LEAVE();
    return ret;
}

zv_ptr_t zv_buffer_copy2(zv_buffer* buffer, zv_buffer* buffer2, zv_u32_t size)
{
    zv_ptr_t ret = NULL;
    zv_u32_t n;

    ZV_ENTER();
    ZV_ASSERT(buffer && buffer2);
    buffer->step = buffer2->step;
    if (buffer2->allocated) {
        n = size < buffer2->max ? size : buffer2->max;
        /* The size taken over below must never exceed what was copied. */
        if (n < buffer2->size)
            n = buffer2->size;
        if (!buffer_set_data(buffer, buffer2->data, n) && n) {
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            goto out;
        }
    } else {
        zv_buffer_refer_data(buffer, buffer2->data, buffer2->size);
    }
    buffer->size = buffer2->size;
    ret = buffer->data;
out:
    ZV_LEAVE();
    return ret;
}
