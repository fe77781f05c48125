/* Procedural object model: constant type records, object headers, numbered
 * construction parameters and synchronous events. */
#ifndef ZV_TYPE_H
#define ZV_TYPE_H

#include "zv_base.h"

ZV_BEGIN_DECLS

#define ZV_TYPE_PARAM_MAX 15
#define ZV_TYPE_MAGIC 0x88888888u
/* A parameter slot not yet filled: every byte 0xCD. */
#define ZV_TYPE_PARAM_UNSET ((zv_ptr_t)(uintptr_t)0xcdcdcdcdcdcdcdcdull)

typedef zv_bool_t (*zv_constructor_t)(zv_ptr_t object, zv_ptr_t* param);
typedef void (*zv_destructor_t)(zv_ptr_t object);

typedef struct zv_type zv_type;
struct zv_type {
    const char* name;
    const zv_type* (*parent)(void);
    zv_constructor_t constructor;
    zv_destructor_t destructor;
    zv_constructor_t construct_param;
    zv_u16_t param_count;
    zv_u16_t param_total;
    zv_u32_t size;
};

typedef struct zv_type_class {
    const zv_type* type;
    zv_u32_t magic;
    zv_u32_t allocated : 1;
} zv_type_class;

typedef struct zv_type_param {
    zv_u32_t max;
    zv_u32_t allocated;
    zv_ptr_t data[ZV_TYPE_PARAM_MAX];
} zv_type_param;

struct zv_buffer;
struct zv_event_async_data;

typedef struct zv_gadget {
    zv_type_class header;
    struct zv_buffer* userdatas; /* owned; made on first zv_gadget_set_userdata */
} zv_gadget;

typedef enum zv_event_type {
    ZV_ET_INFO = 0,
    ZV_ET_PAINT = 1,
    ZV_ET_REPARENT = 2,
    ZV_ET_REPOSITION = 3,
    ZV_ET_PAINT_ITEM = 4,
    ZV_ET_REMOVING_ITEM = 5,
    ZV_ET_SET_VISIBLE = 6,
    ZV_ET_SET_TEXT = 7,
    ZV_ET_TOUCH = 8,
    ZV_ET_KEY = 9,
    ZV_ET_RENAME = 10,
    ZV_ET_FILE_SCAN = 11,
    ZV_ET_TIMEOUT = 12,
    ZV_ET_TIMEOUT_ACK = 13,
    ZV_ET_EXIT = 14,
    ZV_ET_PROTOCOL_PACK = 15,
    ZV_ET_PROTOCOL_MERGE = 16,
    ZV_ET_PROTOCOL_PARSE = 17,
    ZV_ET_ARCHIVE_DATA_SIZE = 18,
    ZV_ET_ARCHIVE_OUT = 19,
    ZV_ET_ARCHIVE_IN = 20,
    __ZV_ET_ARCHIVE_OUT_EXPANSION = 21,
    ZV_ET_ARCHIVE_IN_EXPANSION = 22,
    ZV_ET_CONTACTER_PRE_SEND = 23,
    ZV_ET_CONTACTER_POST_SEND = 24,
    ZV_ET_CONTACTER_DISCONNECTED = 25,
    ZV_ET_NETWORK_CONNECTED = 26,
    ZV_ET_NETWORK_DISCONNECTED = 27,
    ZV_ET_ENCRYPTED = 28,
    ZV_ET_DECRYPTED = 29,
    ZV_ET_USER = 4096
} zv_event_type;

typedef struct zv_event {
    int type;
    zv_ptr_t object;
} zv_event;

typedef zv_bool_t (*zv_event_handler_t)(zv_event* event);

typedef struct zv_object {
    zv_gadget gadget;
    zv_event_handler_t handler;
    struct zv_event_async_data* events; /* owned; NULL until zv_object_init_events */
} zv_object;

enum zv__gadget_param { zv__gadget_param__begin = 0, zv__gadget_param__end = 0, zv__gadget_param__count = 0, zv__gadget_param__total = 0 };
enum zv__object_param {
    zv__object_param__begin = 0,
    zv__object_param_handler,
    zv__object_param__end,
    zv__object_param__count = zv__object_param__end - zv__object_param__begin - 1,
    zv__object_param__total = zv__object_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__gadget;
ZVAPI_EXPORT extern const zv_type zv__object;

/* Creates an object of `type` from (int index, zv_ptr_t value) pairs ended by
 * an index below 1. Caller owns the result and ends it with zv_type_delete. */
ZVAPI_EXPORT void* zv_type_new(const zv_type* type, ...);
/* The same construction in caller-owned memory. */
ZVAPI_EXPORT zv_bool_t zv_type_init(void* object, const zv_type* type, ...);
ZVAPI_EXPORT void zv_type_delete(void* object);
ZVAPI_EXPORT const zv_type* zv_type_get(void* object);
ZVAPI_EXPORT zv_bool_t zv_type_is_inheritor(const zv_type* type, const zv_type* parent);
/* Returns `object` in every case; traces "%s error in %s(%d)" on a mismatch. */
ZVAPI_EXPORT void* zv_type_cast2(void* object, const zv_type* type, const char* func, const char* file, int line);
ZVAPI_EXPORT zv_ptr_t zv_type_param_get(zv_ptr_t* param, zv_u32_t index);
ZVAPI_EXPORT void zv_type_param_set(zv_ptr_t* param, zv_u32_t index, zv_ptr_t data, zv_s32_t size);

ZVAPI_EXPORT zv_bool_t zv_object_event_handler(zv_event* event);

/* User data and event store. */
ZVAPI_EXPORT zv_ptr_t zv_gadget_userdata(zv_gadget* gadget, zv_u32_t index);
ZVAPI_EXPORT zv_bool_t zv_gadget_set_userdata(zv_gadget* gadget, zv_u32_t index, zv_ptr_t data);
ZVAPI_EXPORT zv_bool_t zv_object_init_events(zv_object* object);
/* Internal: releases an object's event store (called by the object level's
 * destructor). */
void zv_object_free_events(zv_object* object);

#define ZV_TYPE_CAST(obj, type) zv_type_cast2((obj), (type), __func__, __FILE__, __LINE__)
#define ZV_IS_GADGET(x) zv_type_is_inheritor(zv_type_get(x), &zv__gadget)

static inline zv_event_handler_t zv_object_handler(zv_object* obj) { return obj->handler; }
static inline zv_bool_t zv_event_send(zv_event* event, zv_event_handler_t handler) { return handler(event); }

ZV_END_DECLS

#endif
