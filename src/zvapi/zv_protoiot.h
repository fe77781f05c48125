/* LAN frame engine: a 12-byte head protected by CRC-16/MODBUS, then the
 * data (address and command block). A message longer than one frame goes out
 * as several frames marked by bit 0x04 of the command flag, and the receiver
 * merges them back into one message.
 *
 *   offset  size  field
 *   0       4     magic "ZVSK"
 *   4       2     order (low 16 bits of the order given to pack)
 *   6       2     data_length: bytes after the head
 *   8       2     data_check: CRC-16/MODBUS of the data
 *   10      2     head_check: CRC-16/MODBUS of bytes 0 to 9
 *   12      2     address length A
 *   14      A     address bytes (no NUL)
 *   14 + A  ...   command block: flag, type, method (u16), payload
 *
 * Every multi-byte field is little-endian. */
#ifndef ZV_PROTOIOT_H
#define ZV_PROTOIOT_H

#include "zv_protocol.h"

ZV_BEGIN_DECLS

#define ZV_PROTOIOT_MAGIC "ZVSK"
#define ZV_PROTOIOT_HEAD_SIZE 12
/* Command flag bits the engine looks at. */
#define ZV_PROTOIOT_FLAG_RESPONSE 0x01
#define ZV_PROTOIOT_FLAG_MORE 0x04
/* Smallest mtu: a head, an empty address, the 4-byte command header and one
 * byte more, so that a continuation (which repeats the header) still moves
 * the message forward in every frame. */
#define ZV_PROTOIOT_MTU_MIN (ZV_PROTOIOT_HEAD_SIZE + 2 + 4 + 1)

/* Wire records: packed, since frames and commands sit at any byte offset of
 * a buffer. */
typedef struct __attribute__((packed)) zv_protoiot_head {
    zv_u8_t magic[4];
    zv_u16_t order;
    zv_u16_t data_length;
    zv_u16_t data_check;
    zv_u16_t head_check;
} zv_protoiot_head;

typedef struct __attribute__((packed)) zv_protoiot_packet {
    zv_protoiot_head head;
    zv_u8_t data[];
} zv_protoiot_packet;

typedef struct __attribute__((packed)) zv_protoiot_command {
    zv_u8_t flag;
    zv_u8_t type;
    zv_u16_t method;
    zv_u8_t payload[];
} zv_protoiot_command;

/* A received frame's data split in place (everything borrowed from the
 * receive buffer). */
typedef struct zv_protoiot_data {
    zv_str_t addr;
    zv_protoiot_command* cmd;
    zv_u32_t cmd_len;
} zv_protoiot_data;

typedef struct zv_protoiot {
    zv_protocol protocol;
    zv_u32_t rcv_no;     /* order of the last complete request handled */
    zv_u32_t rcv_res_no; /* order of the last complete response handled */
    zv_u32_t responded : 1;
    zv_u32_t repeated : 1;
    zv_u32_t incompleted : 1;
    zv_u32_t queried : 1;
    /* Set while the rest of a message that outgrew merge_max is skipped. */
    zv_u32_t merge_dropped : 1;
    zv_u32_t reserved : 3;
    zv_u32_t merge_command : 24; /* type and method of the message being merged */
    /* Data check of the frame being received, summed while its data is
     * copied in, and how many data bytes it covers. */
    zv_u32_t rcv_crc;
    zv_u32_t rcv_crc_len;
} zv_protoiot;

enum zv__protoiot_param {
    zv__protoiot_param__begin = zv__protocol_param__total,
    zv__protoiot_param__end,
    zv__protoiot_param__count = zv__protoiot_param__end - zv__protoiot_param__begin - 1,
    zv__protoiot_param__total = zv__protoiot_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__protoiot;
ZVAPI_EXPORT extern const zv_protocol_engine zv_protoiot_engine;

/* Writes one frame of `data` (the command block) into `buffer`. Returns the
 * frame length; with a NULL buffer or size 0 the length the whole message
 * would take; 0 when not even 4 message bytes fit and the whole message was
 * handed to the handler as PACK; -1 on failure (no data, an address too long
 * for a frame of this mtu to carry a command, a rest of the message that
 * could not be made or handed over). A message longer than the frame is split: the frame carries
 * bit 0x04 and the rest goes to the handler as a PACK event, to be packed
 * later. Bytes are borrowed. `data` may already lie where the frame's
 * command goes (buffer + zv_protoiot_message_size(address length, 0)), in a
 * buffer that holds the whole message: it is then framed where it is, not
 * copied. Any other overlap of data and buffer is not allowed. */
ZVAPI_EXPORT zv_s32_t zv_protoiot_pack(zv_protoiot* self, zv_u8_t* buffer, zv_u32_t size, zv_u32_t order,
                                       zv_str_t addr, zv_u8_t* data, zv_u32_t data_len);
/* Consumes `len` bytes of the received stream, in pieces of any size; every
 * message is reported to the handler while the call runs. Returns the number
 * of frames finished in this call (good or bad). Bytes are borrowed. */
ZVAPI_EXPORT zv_s32_t zv_protoiot_parse(zv_protoiot* self, zv_u8_t* buf, zv_u32_t len);
/* Handles the data of one frame whose checks passed (`buf` is changed in
 * place). True when a whole message went out as PARSE and its handler
 * returned true. `flag` receives the command flag when given. */
ZVAPI_EXPORT zv_bool_t zv_protoiot_parse_complete(zv_protoiot* self, zv_u32_t order, zv_u8_t* buf, zv_u32_t len,
                                                  zv_u8_t* flag);
/* Default handler: drops the repeated command header of a continuation
 * fragment, then the protocol's default handling. */
ZVAPI_EXPORT zv_bool_t zv_protoiot_event_handler(zv_event* event);
/* The command's first 4 bytes (flag, type, method) as a little-endian u32;
 * 0xFFFFFFFF for NULL. */
ZVAPI_EXPORT zv_u32_t zv_protoiot_command_id(zv_protoiot* self, zv_u8_t* data);
/* Forgets the orders of the last messages handled. */
ZVAPI_EXPORT void zv_protoiot_reset_order(zv_protoiot* self);

/* ---- Inline forms ------------------------------------------------------- */

/* What zv_protoiot_pack reports for a NULL buffer when it accepts the
 * message: the bytes of the whole message in one frame, head and address
 * included. Lets a sender size its frame buffer without packing twice. */
static inline zv_u64_t zv_protoiot_message_size(zv_u32_t addr_len, zv_u32_t data_len)
{
    return (zv_u64_t)ZV_PROTOIOT_HEAD_SIZE + 2 + addr_len + data_len;
}

/* Caller owns the result and ends it with zv_type_delete. mtu 0 = 2048. */
static inline zv_protoiot* zv_protoiot_new(zv_u16_t mtu)
{
    void* obj = mtu ? zv_type_new(&zv__protoiot, zv__protocol_param_mtu, ZV_P(mtu), 0) : zv_type_new(&zv__protoiot, 0);
    return (zv_protoiot*)zv_type_cast2(obj, &zv__protoiot, "zv_protoiot_new", __FILE__, __LINE__);
}

/* In caller-owned memory. mtu 0 = 2048. */
static inline zv_bool_t zv_protoiot_init(zv_protoiot* self, zv_u16_t mtu)
{
    zv_bool_t ok = mtu ? zv_type_init(self, &zv__protoiot, zv__protocol_param_mtu, ZV_P(mtu), 0)
                       : zv_type_init(self, &zv__protoiot, 0);
    zv_type_cast2(self, &zv__protoiot, "zv_protoiot_init", __FILE__, __LINE__);
    return ok;
}

ZV_END_DECLS

#endif
