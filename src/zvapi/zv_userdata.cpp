/* Per-gadget user data (pointer slots in a byte buffer) and the event store
 * of an object (a list and a mutex kept for events handled later). */
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "zv_buffer.h"
#include "zv_list.h"
#include "zv_trace.h"

#define ZV_USERDATA_STEP 8

/* Nothing in the runtime takes the mutex or fills the list; both are made
 * and released here for users of the object. */
struct zv_event_async_data {
    zv_list events;
    pthread_mutex_t mtx_events;
};

/* Byte offset of slot `index`, or false when it does not fit the buffer's
 * 32-bit size. */
static zv_bool_t userdata_offset(zv_u32_t index, zv_u32_t* offset)
{
    zv_u64_t off = (zv_u64_t)index * sizeof(zv_ptr_t);

    if (off + sizeof(zv_ptr_t) > UINT32_MAX)
        return ZV_FALSE;
    *offset = (zv_u32_t)off;
    return ZV_TRUE;
}

zv_ptr_t zv_gadget_userdata(zv_gadget* gadget, zv_u32_t index)
{
    zv_u32_t off;
    zv_ptr_t value;

    if (!gadget || !gadget->userdatas || !userdata_offset(index, &off))
        return NULL;
    if ((zv_u64_t)off + sizeof(zv_ptr_t) > zv_buffer_size(gadget->userdatas))
        return NULL;
    memcpy(&value, zv_buffer_data(gadget->userdatas) + off, sizeof(value));
    return value;
}

zv_bool_t zv_gadget_set_userdata(zv_gadget* gadget, zv_u32_t index, zv_ptr_t data)
{
    zv_buffer* buffer;
    zv_u32_t off;

    ZV_ENTER();
    ZV_ASSERT(gadget);
    if (!userdata_offset(index, &off)) {
        ZV_ERRNO(ZV_TRACE_ERANGE);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    if (!gadget->userdatas) {
        gadget->userdatas = zv_buffer_new(ZV_USERDATA_STEP);
        if (!gadget->userdatas) {
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            ZV_LEAVE();
            return ZV_FALSE;
        }
    }
    buffer = gadget->userdatas;
    if ((zv_u64_t)off + sizeof(zv_ptr_t) <= zv_buffer_size(buffer)) {
        memcpy(zv_buffer_data(buffer) + off, &data, sizeof(data));
    } else if (!zv_buffer_insert2(buffer, off, &data, sizeof(data))) {
        /* The buffer traced why; slots already stored stay as they were. */
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    ZV_LEAVE();
    return ZV_TRUE;
}

zv_bool_t zv_object_init_events(zv_object* object)
{
    struct zv_event_async_data* store;

    ZV_ENTER();
    ZV_ASSERT(object);
    if (object->events) {
        ZV_LEAVE();
        return ZV_TRUE;
    }
    store = (struct zv_event_async_data*)malloc(sizeof(*store));
    if (!store) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    if (!zv_list_init(&store->events, 0)) {
        free(store);
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    if (pthread_mutex_init(&store->mtx_events, NULL) != 0) {
        zv_type_delete(&store->events);
        free(store);
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    object->events = store;
    ZV_LEAVE();
    return ZV_TRUE;
}

void zv_object_free_events(zv_object* object)
{
    struct zv_event_async_data* store = object->events;

    if (!store)
        return;
    zv_type_delete(&store->events);
    pthread_mutex_destroy(&store->mtx_events);
    free(store);
    object->events = NULL;
}
