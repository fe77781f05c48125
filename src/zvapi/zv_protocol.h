/* Protocol base: turns application messages into wire frames and a received
 * byte stream back into messages through an engine of two functions (pack,
 * parse). The base keeps the receive buffer and its stream state, the list of
 * received fragments being merged, and the list of packets still to be sent,
 * and reports results to the object's handler as PACK, MERGE and PARSE
 * events. */
#ifndef ZV_PROTOCOL_H
#define ZV_PROTOCOL_H

#include <stddef.h>
#include <string.h>

#include "zv_event.h"
#include "zv_list.h"

ZV_BEGIN_DECLS

typedef struct zv_protocol zv_protocol;

/* Writes one frame of `data` into `buffer` of `size` bytes; the result is the
 * engine's (frame length, 0 or -1 for the frame engine). */
typedef zv_s32_t (*zv_protocol_pack_t)(zv_protocol* proto, zv_u8_t* buffer, zv_u32_t size, zv_u32_t order,
                                       zv_str_t addr, zv_u8_t* data, zv_u32_t data_len);
/* Consumes `len` received bytes; returns the number of frames finished. */
typedef zv_s32_t (*zv_protocol_parse_t)(zv_protocol* proto, zv_u8_t* buf, zv_u32_t len);
/* Identifier of a packed message (the bytes given to pack). */
typedef zv_u32_t (*zv_protocol_command_id_t)(zv_protocol* proto, zv_u8_t* data);

typedef struct zv_protocol_engine {
    zv_protocol_pack_t pack;
    zv_protocol_parse_t parse;
} zv_protocol_engine;

typedef enum zv_contacter_packet_flag {
    ZV_CPF_NONE = 0,
    ZV_CPF_PRIVILEGE = 1,
    ZV_CPF_RESPOND = 2,
    ZV_CPF_ACKNOWLEDGE = 4,
    ZV_CPF_TIMEOUT_ACK = 8,
    ZV_CPF_NO_RESEND = 16,
    ZV_CPF_PACKED = 32,
    ZV_CPF_BLOCKING = 64,
    ZV_CPF_STATUS = 128,
    ZV_CPF_TX_ORDER = 256,
    ZV_CPF_BLOCKING2 = 512
} zv_contacter_packet_flag;

/* A queued packet: the payload of every node of a protocol's send and
 * fragment lists (and of the contacter's queue). `data` holds the address
 * text with its NUL (a single NUL when there is none), then the message
 * bytes; `size` counts both. */
typedef struct zv_contacter_packet {
    zv_ptr_t sem; /* semaphore handle, BLOCKING packets only */
    zv_u32_t order;
    union {
        zv_u16_t flag; /* bits of zv_contacter_packet_flag */
        struct {
            zv_u16_t privileged : 1;
            zv_u16_t responded : 1;
            zv_u16_t acknowledged : 1;
            zv_u16_t timeout_ack : 1;
            zv_u16_t no_resend : 1;
            zv_u16_t packed : 1;
            zv_u16_t blocking : 1;
            zv_u16_t status : 1;
            zv_u16_t tx_order : 1;
            zv_u16_t blocking2 : 1;
            zv_u16_t flag_reserved : 6;
        };
    };
    zv_u32_t size;
    zv_u8_t data[];
} zv_contacter_packet;

/* Default cap of one merged message: a peer cannot make the receiver hold
 * more than this for a single message. */
#define ZV_PROTOCOL_MERGE_MAX (64u * 1024u * 1024u)

struct zv_protocol {
    zv_object super;
    const zv_protocol_engine* engine;
    zv_protocol_command_id_t command_id; /* NULL in the base */
    zv_list received_packets;            /* fragments being merged: none or one merged packet between events */
    zv_list* spl;                        /* packets still to be packed and sent, oldest first */
    zv_ptr_t cont;                       /* owner's context, NULL after construction */
    zv_u8_t* rcv_buf;                    /* mtu bytes, the stream parser's buffer */
    zv_u16_t rcv_pos;                    /* bytes held in rcv_buf */
    zv_u16_t rcv_req;                    /* bytes the parser wants next */
    zv_u16_t mtu;                        /* size of rcv_buf; largest frame written or accepted */
    zv_u16_t packing : 1;
    zv_u16_t parsing : 1;
    zv_u16_t reserved : 14;
    /* Largest merged message (message bytes); fragments beyond it are dropped. */
    zv_u32_t merge_max;
    /* The merged packet grows in place: merge_node is the node of
     * received_packets that has merge_room bytes of room for its data, so a
     * message of n bytes costs O(n) however many fragments it came in. */
    zv_list_node* merge_node;
    zv_u32_t merge_room;
};

enum zv__protocol_param {
    zv__protocol_param__begin = zv__object_param__total,
    zv__protocol_param_engine,
    zv__protocol_param_mtu,
    zv__protocol_param__end,
    zv__protocol_param__count = zv__protocol_param__end - zv__protocol_param__begin - 1,
    zv__protocol_param__total = zv__protocol_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__protocol;

/* Runs the engine's pack with `packing` set. Bytes are borrowed. */
ZVAPI_EXPORT zv_s32_t zv_protocol_pack(zv_protocol* proto, zv_u8_t* buffer, zv_u32_t size, zv_u32_t order,
                                       zv_str_t addr, zv_u8_t* data, zv_u32_t data_len);
/* Runs the engine's parse with `parsing` set. Bytes are borrowed. */
ZVAPI_EXPORT zv_s32_t zv_protocol_parse(zv_protocol* proto, zv_u8_t* buf, zv_u32_t len);
/* Default handler: PACK queues the rest of a message on spl, MERGE adds a
 * fragment to the merged packet, PARSE only reports a failure. */
ZVAPI_EXPORT zv_bool_t zv_protocol_event_handler(zv_event* event);
/* Merges every packet of `packets` into one (order and address of the
 * first, message bytes concatenated in list order). */
ZVAPI_EXPORT zv_bool_t zv_protocol_merge_packets(zv_list* packets);
/* Sets the cap of one merged message in bytes (0 restores the default). */
ZVAPI_EXPORT void zv_protocol_set_merge_max(zv_protocol* proto, zv_u32_t max);

/* ---- Inline forms ------------------------------------------------------- */

/* Caller owns the result and ends it with zv_type_delete. */
static inline zv_protocol* zv_protocol_new(const zv_protocol_engine* engine, zv_u16_t mtu)
{
    return (zv_protocol*)zv_type_cast2(zv_type_new(&zv__protocol, zv__protocol_param_engine, ZV_P(engine),
                                                   zv__protocol_param_mtu, ZV_P(mtu), 0),
                                       &zv__protocol, "zv_protocol_new", __FILE__, __LINE__);
}

/* In caller-owned memory. */
static inline zv_bool_t zv_protocol_init(zv_protocol* proto, const zv_protocol_engine* engine, zv_u16_t mtu)
{
    zv_bool_t ok = zv_type_init(proto, &zv__protocol, zv__protocol_param_engine, ZV_P(engine), zv__protocol_param_mtu,
                                ZV_P(mtu), 0);
    zv_type_cast2(proto, &zv__protocol, "zv_protocol_init", __FILE__, __LINE__);
    return ok;
}

static inline zv_u32_t zv_protocol_command_id(zv_protocol* proto, zv_u8_t* data)
{
    return proto->command_id ? proto->command_id(proto, data) : 0xFFFFFFFFu;
}

static inline zv_u16_t zv_protocol_mtu(const zv_protocol* proto) { return proto->mtu; }
static inline zv_u32_t zv_protocol_merge_max(const zv_protocol* proto) { return proto->merge_max; }

/* The address of a queued packet (borrowed). */
static inline zv_str_t zv_contacter_packet_addr(zv_contacter_packet* pak) { return (zv_str_t)pak->data; }

/* The message bytes of a queued packet (borrowed), after the address's NUL. */
static inline zv_u8_t* zv_contacter_packet_message(zv_contacter_packet* pak)
{
    return pak->data + strlen((const char*)pak->data) + 1;
}

static inline zv_u32_t zv_contacter_packet_message_size(zv_contacter_packet* pak)
{
    return pak->size - (zv_u32_t)(strlen((const char*)pak->data) + 1);
}

ZV_END_DECLS

#endif
