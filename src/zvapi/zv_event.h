/* Payload records of the events the runtime raises. Each record begins with
 * a zv_event; `<record>_init` fills one, `<record>_send` builds one on the
 * stack and hands it synchronously to a handler, returning the handler's
 * answer (true: go on, false: stop or refuse). Pointers in a record are
 * borrowed for the duration of the call only. */
#ifndef ZV_EVENT_H
#define ZV_EVENT_H

#include "zv_type.h"

ZV_BEGIN_DECLS

typedef enum zv_event_timeout_type {
    ZV_ETT_TIMER = 0,
    ZV_ETT_READ = 1,
    ZV_ETT_WRITE = 2,
    ZV_ETT_CONTROL = 3
} zv_event_timeout_type;

typedef struct zv_event_reparent {
    zv_event event;
    zv_ptr_t parent;
} zv_event_reparent;

typedef struct zv_event_file_scan {
    zv_event event;
    zv_str_t path;
    zv_str_t name;
    zv_s32_t type;
    zv_ptr_t arg;
} zv_event_file_scan;

typedef struct zv_event_timeout {
    zv_event event;
    zv_event_timeout_type ett;
} zv_event_timeout;

typedef struct zv_event_timeout_ack {
    zv_event event;
    zv_s32_t count;
} zv_event_timeout_ack;

typedef struct zv_event_exit {
    zv_event event;
    zv_s32_t code;
} zv_event_exit;

/* Pack, merge and parse share one payload. */
typedef struct zv_event_protocol {
    zv_event event;
    zv_str_t addr;
    zv_u8_t* data;
    zv_s32_t data_len;
    zv_s32_t order;
} zv_event_protocol;
typedef zv_event_protocol zv_event_protocol_pack;
typedef zv_event_protocol zv_event_protocol_merge;
typedef zv_event_protocol zv_event_protocol_parse;

typedef struct zv_event_contacter_send {
    zv_event event;
    zv_u8_t* data;
    zv_s32_t size;
} zv_event_contacter_send;
typedef zv_event_contacter_send zv_event_contacter_pre_send;
typedef zv_event_contacter_send zv_event_contacter_post_send;

typedef struct zv_event_contacter_disconnected {
    zv_event event;
} zv_event_contacter_disconnected;

typedef struct zv_event_crypted {
    zv_event event;
    zv_ptr_t data;
    zv_s32_t size;
    zv_bool_t finished;
} zv_event_crypted;
typedef zv_event_crypted zv_event_encrypted;
typedef zv_event_crypted zv_event_decrypted;

static inline void zv_event_init(zv_event* event, int type, zv_ptr_t object)
{
    event->type = type;
    event->object = object;
}

static inline void zv_event_reparent_init(zv_event_reparent* e, zv_ptr_t object, zv_ptr_t parent)
{
    zv_event_init(&e->event, ZV_ET_REPARENT, object);
    e->parent = parent;
}
static inline zv_bool_t zv_event_reparent_send(zv_event_handler_t handler, zv_ptr_t object, zv_ptr_t parent)
{
    zv_event_reparent e;
    zv_event_reparent_init(&e, object, parent);
    return zv_event_send(&e.event, handler);
}

static inline void zv_event_file_scan_init(zv_event_file_scan* e, zv_ptr_t object, zv_str_t path, zv_str_t name,
                                           zv_s32_t type, zv_ptr_t arg)
{
    zv_event_init(&e->event, ZV_ET_FILE_SCAN, object);
    e->path = path;
    e->name = name;
    e->type = type;
    e->arg = arg;
}
static inline zv_bool_t zv_event_file_scan_send(zv_event_handler_t handler, zv_ptr_t object, zv_str_t path,
                                                zv_str_t name, zv_s32_t type, zv_ptr_t arg)
{
    zv_event_file_scan e;
    zv_event_file_scan_init(&e, object, path, name, type, arg);
    return zv_event_send(&e.event, handler);
}

static inline void zv_event_timeout_init(zv_event_timeout* e, zv_ptr_t object, zv_event_timeout_type ett)
{
    zv_event_init(&e->event, ZV_ET_TIMEOUT, object);
    e->ett = ett;
}
static inline zv_bool_t zv_event_timeout_send(zv_event_handler_t handler, zv_ptr_t object, zv_event_timeout_type ett)
{
    zv_event_timeout e;
    zv_event_timeout_init(&e, object, ett);
    return zv_event_send(&e.event, handler);
}

static inline void zv_event_timeout_ack_init(zv_event_timeout_ack* e, zv_ptr_t object, zv_s32_t count)
{
    zv_event_init(&e->event, ZV_ET_TIMEOUT_ACK, object);
    e->count = count;
}
static inline zv_bool_t zv_event_timeout_ack_send(zv_event_handler_t handler, zv_ptr_t object, zv_s32_t count)
{
    zv_event_timeout_ack e;
    zv_event_timeout_ack_init(&e, object, count);
    return zv_event_send(&e.event, handler);
}

static inline void zv_event_exit_init(zv_event_exit* e, zv_ptr_t object, zv_s32_t code)
{
    zv_event_init(&e->event, ZV_ET_EXIT, object);
    e->code = code;
}
static inline zv_bool_t zv_event_exit_send(zv_event_handler_t handler, zv_ptr_t object, zv_s32_t code)
{
    zv_event_exit e;
    zv_event_exit_init(&e, object, code);
    return zv_event_send(&e.event, handler);
}

static inline void zv_event_protocol_init(zv_event_protocol* e, int type, zv_ptr_t object, zv_str_t addr, zv_u8_t* data,
                                          zv_s32_t data_len, zv_s32_t order)
{
    zv_event_init(&e->event, type, object);
    e->addr = addr;
    e->data = data;
    e->data_len = data_len;
    e->order = order;
}
static inline zv_bool_t zv_event_protocol_send(zv_event_handler_t handler, int type, zv_ptr_t object, zv_str_t addr,
                                               zv_u8_t* data, zv_s32_t data_len, zv_s32_t order)
{
    zv_event_protocol e;
    zv_event_protocol_init(&e, type, object, addr, data, data_len, order);
    return zv_event_send(&e.event, handler);
}

static inline void zv_event_protocol_pack_init(zv_event_protocol_pack* e, zv_ptr_t object, zv_str_t addr,
                                               zv_u8_t* data, zv_s32_t data_len, zv_s32_t order)
{
    zv_event_protocol_init(e, ZV_ET_PROTOCOL_PACK, object, addr, data, data_len, order);
}
static inline zv_bool_t zv_event_protocol_pack_send(zv_event_handler_t handler, zv_ptr_t object, zv_str_t addr,
                                                    zv_u8_t* data, zv_s32_t data_len, zv_s32_t order)
{
    return zv_event_protocol_send(handler, ZV_ET_PROTOCOL_PACK, object, addr, data, data_len, order);
}

static inline void zv_event_protocol_merge_init(zv_event_protocol_merge* e, zv_ptr_t object, zv_str_t addr,
                                                zv_u8_t* data, zv_s32_t data_len, zv_s32_t order)
{
    zv_event_protocol_init(e, ZV_ET_PROTOCOL_MERGE, object, addr, data, data_len, order);
}
static inline zv_bool_t zv_event_protocol_merge_send(zv_event_handler_t handler, zv_ptr_t object, zv_str_t addr,
                                                     zv_u8_t* data, zv_s32_t data_len, zv_s32_t order)
{
    return zv_event_protocol_send(handler, ZV_ET_PROTOCOL_MERGE, object, addr, data, data_len, order);
}

static inline void zv_event_protocol_parse_init(zv_event_protocol_parse* e, zv_ptr_t object, zv_str_t addr,
                                                zv_u8_t* data, zv_s32_t data_len, zv_s32_t order)
{
    zv_event_protocol_init(e, ZV_ET_PROTOCOL_PARSE, object, addr, data, data_len, order);
}
static inline zv_bool_t zv_event_protocol_parse_send(zv_event_handler_t handler, zv_ptr_t object, zv_str_t addr,
                                                     zv_u8_t* data, zv_s32_t data_len, zv_s32_t order)
{
    return zv_event_protocol_send(handler, ZV_ET_PROTOCOL_PARSE, object, addr, data, data_len, order);
}

static inline void zv_event_contacter_send_init(zv_event_contacter_send* e, int type, zv_ptr_t object, zv_u8_t* data,
                                                zv_s32_t size)
{
    zv_event_init(&e->event, type, object);
    e->data = data;
    e->size = size;
}

static inline void zv_event_contacter_pre_send_init(zv_event_contacter_pre_send* e, zv_ptr_t object, zv_u8_t* data,
                                                    zv_s32_t size)
{
    zv_event_contacter_send_init(e, ZV_ET_CONTACTER_PRE_SEND, object, data, size);
}
static inline zv_bool_t zv_event_contacter_pre_send_send(zv_event_handler_t handler, zv_ptr_t object, zv_u8_t* data,
                                                         zv_s32_t size)
{
    zv_event_contacter_pre_send e;
    zv_event_contacter_pre_send_init(&e, object, data, size);
    return zv_event_send(&e.event, handler);
}

static inline void zv_event_contacter_post_send_init(zv_event_contacter_post_send* e, zv_ptr_t object, zv_u8_t* data,
                                                     zv_s32_t size)
{
    zv_event_contacter_send_init(e, ZV_ET_CONTACTER_POST_SEND, object, data, size);
}
static inline zv_bool_t zv_event_contacter_post_send_send(zv_event_handler_t handler, zv_ptr_t object, zv_u8_t* data,
                                                          zv_s32_t size)
{
    zv_event_contacter_post_send e;
    zv_event_contacter_post_send_init(&e, object, data, size);
    return zv_event_send(&e.event, handler);
}

static inline void zv_event_contacter_disconnected_init(zv_event_contacter_disconnected* e, zv_ptr_t object)
{
    zv_event_init(&e->event, ZV_ET_CONTACTER_DISCONNECTED, object);
}
static inline zv_bool_t zv_event_contacter_disconnected_send(zv_event_handler_t handler, zv_ptr_t object)
{
    zv_event_contacter_disconnected e;
    zv_event_contacter_disconnected_init(&e, object);
    return zv_event_send(&e.event, handler);
}

static inline void zv_event_crypted_init(zv_event_crypted* e, int type, zv_ptr_t object, zv_ptr_t data, zv_s32_t size,
                                         zv_bool_t finished)
{
    zv_event_init(&e->event, type, object);
    e->data = data;
    e->size = size;
    e->finished = finished;
}

static inline void zv_event_encrypted_init(zv_event_encrypted* e, zv_ptr_t object, zv_ptr_t data, zv_s32_t size,
                                           zv_bool_t finished)
{
    zv_event_crypted_init(e, ZV_ET_ENCRYPTED, object, data, size, finished);
}
static inline zv_bool_t zv_event_encrypted_send(zv_event_handler_t handler, zv_ptr_t object, zv_ptr_t data,
                                                zv_s32_t size, zv_bool_t finished)
{
    zv_event_encrypted e;
    zv_event_encrypted_init(&e, object, data, size, finished);
    return zv_event_send(&e.event, handler);
}

static inline void zv_event_decrypted_init(zv_event_decrypted* e, zv_ptr_t object, zv_ptr_t data, zv_s32_t size,
                                           zv_bool_t finished)
{
    zv_event_crypted_init(e, ZV_ET_DECRYPTED, object, data, size, finished);
}
static inline zv_bool_t zv_event_decrypted_send(zv_event_handler_t handler, zv_ptr_t object, zv_ptr_t data,
                                                zv_s32_t size, zv_bool_t finished)
{
    zv_event_decrypted e;
    zv_event_decrypted_init(&e, object, data, size, finished);
    return zv_event_send(&e.event, handler);
}

ZV_END_DECLS

#endif
