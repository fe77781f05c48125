/* Payload records of the events the runtime raises. Each record begins with
 * a zv_event; `<record>_init` fills one, `<record>_send` builds one on the
 * stack and hands it synchronously to a handler, returning the handler's
 * answer (true: go on, false: stop or refuse). Pointers in a record are
 * borrowed for the duration of the call only. */
#ifndef ZV_EVENT_H
#define ZV_EVENT_H

#include "zv_type.h"

/* Defines what an event carries and the inline functions that deliver it. A send function fills a
   local record through the matching init function, which sets the event type and object, then
   passes the embedded zv_event to zv_event_send with the handler. The handler reads the type and
   casts the pointer back to the full record, so type and record must agree and the event must stay
   the first member. Macros generate the send functions and the init functions with a fixed type,
   and are undefined at the end. */
ZV_BEGIN_DECLS

typedef enum zv_event_timeout_type {
    /* The default device handler traces only the read and write kinds but answers false to a
       time-out of any kind. */
    ZV_ETT_TIMER = 0,
    ZV_ETT_READ = 1,
    ZV_ETT_WRITE = 2,
    ZV_ETT_CONTROL = 3
} zv_event_timeout_type;

/* Both the object and the parent are plain pointers; filling the record takes no ownership of
   either. */
typedef struct zv_event_reparent {
    zv_event event;
    zv_ptr_t parent;
} zv_event_reparent;

/* The type is a plain integer because the file kind enumeration lives in zv_dir.h, which this
   header does not include. */
typedef struct zv_event_file_scan {
    zv_event event;
    zv_str_t path;
    zv_str_t name;
    zv_s32_t type;
    zv_ptr_t arg;
} zv_event_file_scan;

/* Cast to this record only after event.type has been found to be ZV_ET_TIMEOUT; ett then tells
   which operation ran out of time. */
typedef struct zv_event_timeout {
    zv_event event;
    zv_event_timeout_type ett;
} zv_event_timeout;

/* The count is signed and stored unchecked, so zero and negative values reach the handler as
   given. */
typedef struct zv_event_timeout_ack {
    zv_event event;
    zv_s32_t count;
} zv_event_timeout_ack;

/* The default device handler passes this code to strerror_r, so a device should supply an errno
   value. */
typedef struct zv_event_exit {
    zv_event event;
    zv_s32_t code;
} zv_event_exit;

/* Pack, merge and parse share one payload. */
typedef struct zv_event_protocol {
    /* A handler may change the bytes behind data in place, but a new data_len or pointer written
       into a record from a send function is lost: the record is local there and only the answer
       returns. */
    zv_event event;
    zv_str_t addr;
    zv_u8_t* data;
    zv_s32_t data_len;
    zv_s32_t order;
} zv_event_protocol;
/* These are three more names for one struct, not separate types, so only event.type tells a pack
   from a merge or a parse. */
typedef zv_event_protocol zv_event_protocol_pack;
typedef zv_event_protocol zv_event_protocol_merge;
typedef zv_event_protocol zv_event_protocol_parse;

/* The data has no terminator to rely on; size is its only bound. */
typedef struct zv_event_contacter_send {
    zv_event event;
    zv_u8_t* data;
    zv_s32_t size;
} zv_event_contacter_send;
typedef zv_event_contacter_send zv_event_contacter_pre_send;
typedef zv_event_contacter_send zv_event_contacter_post_send;

/* Carries nothing beyond the event itself, but having its own record lets it use the same init and
   send pattern as the others. */
typedef struct zv_event_contacter_disconnected {
    zv_event event;
} zv_event_contacter_disconnected;

/* Encryption and decryption events share this layout, and event.type tells the direction. */
typedef struct zv_event_crypted {
    zv_event event;
    zv_ptr_t data;
    zv_s32_t size;
    zv_bool_t finished;
} zv_event_crypted;
typedef zv_event_crypted zv_event_encrypted;
typedef zv_event_crypted zv_event_decrypted;

/* Sets just these two fields. Records built by the send functions start uninitialized on the
   stack, so each init function must assign every field it adds, or a handler would read garbage. */
static inline void zv_event_init(zv_event* event, int type, zv_ptr_t object)
{
    event->type = type;
    event->object = object;
}

/* Every _send has one body, and so has every _init of a record that is a
 * shared payload with its event type fixed; these macros write them. `params`
 * is the _init's parameter list after the record, `args` the same names as
 * arguments, both in parentheses. The record is named in full on each line. */
#define ZV_EVENT_LIST_(...) __VA_ARGS__

/* <record>_send: builds the record on the stack with <record>_init and hands
 * it to the handler. */
#define ZV_EVENT_SEND_(record, params, args)                                                                           \
    static inline zv_bool_t record##_send(zv_event_handler_t handler, ZV_EVENT_LIST_ params)                          \
    {                                                                                                                  \
        record e;                                                                                                      \
        record##_init(&e, ZV_EVENT_LIST_ args);                                                                        \
        return zv_event_send(&e.event, handler);                                                                       \
    }

/* <record>_init and <record>_send of a record that is the `shared` payload
 * with the event type `type`. */
#define ZV_EVENT_TYPED_(record, shared, type, params, args)                                                            \
    static inline void record##_init(record* e, ZV_EVENT_LIST_ params)                                                 \
    {                                                                                                                  \
        shared##_init(e, type, ZV_EVENT_LIST_ args);                                                                   \
    }                                                                                                                  \
    ZV_EVENT_SEND_(record, params, args)

static inline void zv_event_reparent_init(zv_event_reparent* e, zv_ptr_t object, zv_ptr_t parent)
{
    zv_event_init(&e->event, ZV_ET_REPARENT, object);
    e->parent = parent;
}
/* Yields zv_event_reparent_send(handler, object, parent). The parentheses keep each list a single
   macro argument despite its commas, and ZV_EVENT_LIST_ strips them again. The init function must
   come before this line, because the generated body calls it. */
ZV_EVENT_SEND_(zv_event_reparent, (zv_ptr_t object, zv_ptr_t parent), (object, parent))

static inline void zv_event_file_scan_init(zv_event_file_scan* e, zv_ptr_t object, zv_str_t path, zv_str_t name,
                                           zv_s32_t type, zv_ptr_t arg)
{
    zv_event_init(&e->event, ZV_ET_FILE_SCAN, object);
    e->path = path;
    e->name = name;
    e->type = type;
    e->arg = arg;
}
/* The second list must repeat the names in the init function's order; the two texts and the two
   pointers could be swapped without a type error. */
ZV_EVENT_SEND_(zv_event_file_scan, (zv_ptr_t object, zv_str_t path, zv_str_t name, zv_s32_t type, zv_ptr_t arg),
               (object, path, name, type, arg))

static inline void zv_event_timeout_init(zv_event_timeout* e, zv_ptr_t object, zv_event_timeout_type ett)
{
    zv_event_init(&e->event, ZV_ET_TIMEOUT, object);
    e->ett = ett;
}
/* For example, zv_event_timeout_send(handler, dev, ZV_ETT_READ) with the default device handler
   traces "read timeout" and returns false, which stops the transfer. */
ZV_EVENT_SEND_(zv_event_timeout, (zv_ptr_t object, zv_event_timeout_type ett), (object, ett))

static inline void zv_event_timeout_ack_init(zv_event_timeout_ack* e, zv_ptr_t object, zv_s32_t count)
{
    zv_event_init(&e->event, ZV_ET_TIMEOUT_ACK, object);
    e->count = count;
}
ZV_EVENT_SEND_(zv_event_timeout_ack, (zv_ptr_t object, zv_s32_t count), (object, count))

static inline void zv_event_exit_init(zv_event_exit* e, zv_ptr_t object, zv_s32_t code)
{
    zv_event_init(&e->event, ZV_ET_EXIT, object);
    e->code = code;
}
/* Sending code 5 to the default device handler traces errno=5 with its message and returns false. */
ZV_EVENT_SEND_(zv_event_exit, (zv_ptr_t object, zv_s32_t code), (object, code))

static inline void zv_event_protocol_init(zv_event_protocol* e, int type, zv_ptr_t object, zv_str_t addr, zv_u8_t* data,
                                          zv_s32_t data_len, zv_s32_t order)
{
    /* The type comes from the caller here, so the same function serves all three protocol events. */
    zv_event_init(&e->event, type, object);
    e->addr = addr;
    e->data = data;
    e->data_len = data_len;
    e->order = order;
}
/* Only the send function is generated here, with the type still a parameter. The pack, merge and
   parse lines below generate both functions with the type fixed, and can pass their record
   straight to the shared init because the names denote one struct. */
ZV_EVENT_SEND_(zv_event_protocol,
               (int type, zv_ptr_t object, zv_str_t addr, zv_u8_t* data, zv_s32_t data_len, zv_s32_t order),
               (type, object, addr, data, data_len, order))
ZV_EVENT_TYPED_(zv_event_protocol_pack, zv_event_protocol, ZV_ET_PROTOCOL_PACK,
                (zv_ptr_t object, zv_str_t addr, zv_u8_t* data, zv_s32_t data_len, zv_s32_t order),
                (object, addr, data, data_len, order))
ZV_EVENT_TYPED_(zv_event_protocol_merge, zv_event_protocol, ZV_ET_PROTOCOL_MERGE,
                (zv_ptr_t object, zv_str_t addr, zv_u8_t* data, zv_s32_t data_len, zv_s32_t order),
                (object, addr, data, data_len, order))
ZV_EVENT_TYPED_(zv_event_protocol_parse, zv_event_protocol, ZV_ET_PROTOCOL_PARSE,
                (zv_ptr_t object, zv_str_t addr, zv_u8_t* data, zv_s32_t data_len, zv_s32_t order),
                (object, addr, data, data_len, order))

static inline void zv_event_contacter_send_init(zv_event_contacter_send* e, int type, zv_ptr_t object, zv_u8_t* data,
                                                zv_s32_t size)
{
    /* The type is not checked, so callers other than the generated ones must pass one that belongs
       to this payload. */
    zv_event_init(&e->event, type, object);
    e->data = data;
    e->size = size;
}
/* Only the pre-send and post-send forms get a send function; the shared payload has just its init. */
ZV_EVENT_TYPED_(zv_event_contacter_pre_send, zv_event_contacter_send, ZV_ET_CONTACTER_PRE_SEND,
                (zv_ptr_t object, zv_u8_t* data, zv_s32_t size), (object, data, size))
ZV_EVENT_TYPED_(zv_event_contacter_post_send, zv_event_contacter_send, ZV_ET_CONTACTER_POST_SEND,
                (zv_ptr_t object, zv_u8_t* data, zv_s32_t size), (object, data, size))

static inline void zv_event_contacter_disconnected_init(zv_event_contacter_disconnected* e, zv_ptr_t object)
{
    zv_event_init(&e->event, ZV_ET_CONTACTER_DISCONNECTED, object);
}
ZV_EVENT_SEND_(zv_event_contacter_disconnected, (zv_ptr_t object), (object))

static inline void zv_event_crypted_init(zv_event_crypted* e, int type, zv_ptr_t object, zv_ptr_t data, zv_s32_t size,
                                         zv_bool_t finished)
{
    zv_event_init(&e->event, type, object);
    e->data = data;
    e->size = size;
    e->finished = finished;
}
/* zv_event_encrypted_init, for example, takes no type argument and inserts ZV_ET_ENCRYPTED before
   the object. A new event with this payload needs one more such line and a typedef, placed before
   the macros are undefined. */
ZV_EVENT_TYPED_(zv_event_encrypted, zv_event_crypted, ZV_ET_ENCRYPTED,
                (zv_ptr_t object, zv_ptr_t data, zv_s32_t size, zv_bool_t finished), (object, data, size, finished))
ZV_EVENT_TYPED_(zv_event_decrypted, zv_event_crypted, ZV_ET_DECRYPTED,
                (zv_ptr_t object, zv_ptr_t data, zv_s32_t size, zv_bool_t finished), (object, data, size, finished))

#undef ZV_EVENT_TYPED_
#undef ZV_EVENT_SEND_
#undef ZV_EVENT_LIST_

ZV_END_DECLS

#endif
