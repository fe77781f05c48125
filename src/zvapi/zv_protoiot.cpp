/* LAN frame engine: packing with fragmentation, the stream parser and the
 * reassembly of fragmented messages. */
#include "zv_protoiot.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "zv_crc.h"
#include "zv_trace.h"

#define HEAD_SIZE ZV_PROTOIOT_HEAD_SIZE
#define NO_ORDER 0x7FFFFFFFu
/* Stream trouble is reported under the name of the function fed the bytes. */
#define PARSE_WARN(...) zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_WARNING, "zv_protoiot_parse", __VA_ARGS__)

static const zv_type* zv__protoiot_parent_get(void) { return &zv__protocol; }

static inline zv_u16_t get_le16(const zv_u8_t* p) { return (zv_u16_t)(p[0] | (p[1] << 8)); }

static inline void put_le16(zv_u8_t* p, zv_u16_t v)
{
    p[0] = (zv_u8_t)v;
    p[1] = (zv_u8_t)(v >> 8);
}

static inline zv_u16_t frame_crc(const zv_u8_t* p, zv_u32_t len)
{
    return zv_crc16(p, len);
}

/* Type and method of a command (its bytes 1 to 3), the key that ties the
 * fragments of one message together. */
static inline zv_u32_t command_key(const zv_u8_t* cmd) { return cmd[1] | (cmd[2] << 8) | ((zv_u32_t)cmd[3] << 16); }

static inline zv_event_handler_t handler_of(zv_protoiot* self) { return self->protocol.super.handler; }

static zv_bool_t send_pack(zv_protoiot* self, zv_str_t addr, zv_u8_t* data, zv_u32_t len, zv_u32_t order)
{
    return zv_event_protocol_pack_send(handler_of(self), self, addr, data, (zv_s32_t)len, (zv_s32_t)order);
}

static zv_bool_t send_merge(zv_protoiot* self, zv_str_t addr, zv_u8_t* data, zv_u32_t len, zv_u32_t order)
{
    return zv_event_protocol_merge_send(handler_of(self), self, addr, data, (zv_s32_t)len, (zv_s32_t)order);
}

static zv_bool_t send_parse(zv_protoiot* self, zv_str_t addr, zv_u8_t* data, zv_u32_t len, zv_u32_t order)
{
    return zv_event_protocol_parse_send(handler_of(self), self, addr, data, (zv_s32_t)len, (zv_s32_t)order);
}

/* A frame that could not be used: PARSE without data. */
static void send_parse_failure(zv_protoiot* self, zv_u32_t order) { send_parse(self, NULL, NULL, 0, order); }

static void fragments_clear(zv_protoiot* self)
{
    zv_list_clear(&self->protocol.received_packets);
    self->protocol.merge_node = NULL;
    self->protocol.merge_room = 0;
}

/* Message bytes merged so far. */
static zv_u64_t fragments_size(zv_protoiot* self)
{
    zv_list* list = &self->protocol.received_packets;
    zv_u64_t total = 0;
    zv_u32_t i;

    for (i = 0; i < zv_list_count(list); i++)
        total += zv_contacter_packet_message_size((zv_contacter_packet*)zv_list_node_at(list, i)->data);
    return total;
}

/* Whether a fragment of `cmd_len` command bytes still fits the cap; a
 * continuation adds its bytes without the repeated 4-byte header. */
static zv_bool_t fragment_fits(zv_protoiot* self, zv_u32_t cmd_len)
{
    zv_u64_t have = fragments_size(self);
    zv_u64_t add = zv_list_is_empty(&self->protocol.received_packets) ? cmd_len : cmd_len - 4;

    return have + add <= self->protocol.merge_max ? ZV_TRUE : ZV_FALSE;
}

/* ---- Packing ------------------------------------------------------------ */

static void head_init(zv_u8_t* frame, zv_u32_t order, zv_u32_t data_length)
{
    memcpy(frame, ZV_PROTOIOT_MAGIC, 4);
    put_le16(frame + 4, (zv_u16_t)order);
    put_le16(frame + 6, (zv_u16_t)data_length);
    put_le16(frame + 8, frame_crc(frame + HEAD_SIZE, data_length));
    put_le16(frame + 10, frame_crc(frame, 10));
}

zv_s32_t zv_protoiot_pack(zv_protoiot* self, zv_u8_t* buffer, zv_u32_t size, zv_u32_t order, zv_str_t addr,
                          zv_u8_t* data, zv_u32_t data_len)
{
    zv_protocol* proto = &self->protocol;
    size_t addr_len = addr ? strlen(addr) : 0;
    zv_u32_t overhead;
    zv_u32_t n;
    zv_u32_t rest;
    zv_u8_t* cont = NULL;
    zv_u8_t* cmd;
    zv_s32_t ret = -1;

    ZV_ENTER();
    ZV_ASSERT(self);
    if (!data || !data_len) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        goto out;
    }
    /* With an address this long a full frame could not carry more than the
     * repeated command header of a continuation: the message would be split
     * again and again without getting shorter. */
    if (addr_len + ZV_PROTOIOT_MTU_MIN > proto->mtu) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        goto out;
    }
    /* Sizes come from the one formula that senders size their buffers by. */
    overhead = (zv_u32_t)zv_protoiot_message_size((zv_u32_t)addr_len, 0);
    if (data_len > (zv_u32_t)INT32_MAX - overhead) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        goto out;
    }
    if (!buffer || !size) {
        ret = (zv_s32_t)zv_protoiot_message_size((zv_u32_t)addr_len, data_len);
        goto out;
    }
    if (size < overhead + 4) {
        ret = send_pack(self, addr, data, data_len, order) ? 0 : -1;
        goto out;
    }
    n = data_len;
    if (size < data_len + overhead)
        n = size - overhead;
    if (n > (zv_u32_t)(proto->mtu - overhead))
        n = proto->mtu - overhead;
    rest = data_len - n;
    /* The rest is made before anything is written, so that a failure leaves
     * no frame behind that announces more to come. */
    if (rest) {
        ZV_ASSERT(n >= 4);
        cont = (zv_u8_t*)malloc((size_t)rest + 4);
        if (!cont) {
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            goto out;
        }
    }
    put_le16(buffer + HEAD_SIZE, (zv_u16_t)addr_len);
    if (addr_len)
        memcpy(buffer + HEAD_SIZE + 2, addr, addr_len);
    cmd = buffer + overhead;
    if (cmd != data)
        memcpy(cmd, data, n);
    if (rest)
        cmd[0] |= ZV_PROTOIOT_FLAG_MORE;
    else
        cmd[0] &= (zv_u8_t)~ZV_PROTOIOT_FLAG_MORE;
    ZV_ASSERT(overhead + n <= size);
    head_init(buffer, order, (zv_u32_t)(2 + addr_len + n));
    ret = (zv_s32_t)(overhead + n);
    if (rest) {
        /* Every later piece starts with the command header again. */
        memcpy(cont, cmd, 4);
        memcpy(cont + 4, data + n, rest);
        if (!send_pack(self, addr, cont, rest + 4, order)) {
            ZV_ERROR("rest of the message refused");
            ret = -1;
        }
        free(cont);
    }
out:
    ZV_LEAVE();
    return ret;
}

/* ---- Reassembly --------------------------------------------------------- */

/* Splits a frame's data in place: the address moves over its length field
 * and gets a NUL. False when the address runs past the data or no command
 * byte is left; nothing outside the `len` bytes is touched. */
static zv_bool_t data_from_buffer(zv_protoiot_data* d, zv_u8_t* buf, zv_u32_t len)
{
    zv_u32_t addr_len;

    if (len < 2)
        return ZV_FALSE;
    addr_len = get_le16(buf);
    if (addr_len >= len - 2)
        return ZV_FALSE;
    memmove(buf, buf + 2, addr_len);
    buf[addr_len] = 0;
    d->addr = (zv_str_t)buf;
    d->cmd = (zv_protoiot_command*)(buf + 2 + addr_len);
    d->cmd_len = len - 2 - addr_len;
    return ZV_TRUE;
}

/* The last fragment was merged: hands out the whole message. */
static zv_bool_t deliver_merged(zv_protoiot* self, zv_bool_t* delivered)
{
    zv_list* list = &self->protocol.received_packets;
    zv_contacter_packet* pak;
    zv_u8_t* msg;
    zv_u32_t msg_len;
    zv_bool_t ok = ZV_FALSE;

    ZV_ENTER();
    *delivered = ZV_FALSE;
    if (zv_list_count(list) > 1 && !zv_protocol_merge_packets(list))
        goto out;
    if (zv_list_is_empty(list))
        goto out;
    pak = (zv_contacter_packet*)zv_list_node_at(list, 0)->data;
    msg = zv_contacter_packet_message(pak);
    msg_len = zv_contacter_packet_message_size(pak);
    if (msg_len)
        msg[0] &= (zv_u8_t)~ZV_PROTOIOT_FLAG_MORE;
    *delivered = ZV_TRUE;
    ok = send_parse(self, zv_contacter_packet_addr(pak), msg, msg_len, pak->order);
    fragments_clear(self);
out:
    ZV_LEAVE();
    return ok;
}

/* A message outgrew the cap: its fragments go, the rest of it is skipped. */
static void merge_drop(zv_protoiot* self, zv_u32_t order, zv_bool_t more)
{
    ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "message over %u bytes, fragments dropped", self->protocol.merge_max);
    fragments_clear(self);
    self->merge_dropped = more ? 1 : 0;
    send_parse_failure(self, order);
}

zv_bool_t zv_protoiot_parse_complete(zv_protoiot* self, zv_u32_t order, zv_u8_t* buf, zv_u32_t len, zv_u8_t* flag)
{
    zv_list* list;
    zv_protoiot_data d;
    zv_u32_t key;
    zv_bool_t ok = ZV_FALSE;

    ZV_ENTER();
    ZV_ASSERT(zv_type_is_inheritor(zv_type_get(self), &zv__protocol) && buf);
    list = &self->protocol.received_packets;
    if (!data_from_buffer(&d, buf, len)) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "packet len error");
        send_parse_failure(self, order);
        goto out;
    }
    if (flag)
        *flag = d.cmd->flag;
    /* Without a whole command header the frame cannot belong to a
     * fragmented message. */
    if (d.cmd_len < 4)
        goto whole;
    key = command_key((const zv_u8_t*)d.cmd);
    if (d.cmd->flag & ZV_PROTOIOT_FLAG_MORE) {
        if (key != self->merge_command) {
            fragments_clear(self);
            self->merge_command = key;
            self->merge_dropped = 0;
        }
        if (self->merge_dropped)
            goto out;
        if (!fragment_fits(self, d.cmd_len)) {
            merge_drop(self, order, ZV_TRUE);
            goto out;
        }
        if (send_merge(self, d.addr, (zv_u8_t*)d.cmd, d.cmd_len, order))
            goto out;
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "merge failed");
        goto whole;
    }
    if (key == self->merge_command && self->merge_dropped) {
        /* The last piece of a message that was dropped. */
        self->merge_dropped = 0;
        goto out;
    }
    if (key == self->merge_command && !zv_list_is_empty(list)) {
        zv_bool_t delivered;

        if (!fragment_fits(self, d.cmd_len)) {
            merge_drop(self, order, ZV_FALSE);
            goto out;
        }
        if (send_merge(self, d.addr, (zv_u8_t*)d.cmd, d.cmd_len, order)) {
            ok = deliver_merged(self, &delivered);
            if (delivered)
                goto out;
        }
    }
whole:
    ok = send_parse(self, d.addr, (zv_u8_t*)d.cmd, d.cmd_len, order);
out:
    ZV_LEAVE();
    return ok;
}

/* ---- Stream parser ------------------------------------------------------ */

static inline void parser_restart(zv_protocol* proto)
{
    proto->rcv_pos = 0;
    proto->rcv_req = 1;
}

/* Copies `n` bytes into the receive buffer at `pos`. Data bytes are summed
 * on the way in when the running check covers everything before them; a
 * check that lost track is simply recomputed when the frame is complete. */
static inline void parser_copy(zv_protoiot* self, zv_u8_t* pak, zv_u32_t pos, const zv_u8_t* buf, zv_u32_t n)
{
    if (pos >= HEAD_SIZE) {
        if (pos == HEAD_SIZE) {
            self->rcv_crc = zv_crc16_modbus->start_res;
            self->rcv_crc_len = 0;
        }
        if (self->rcv_crc_len == pos - HEAD_SIZE) {
            self->rcv_crc = ZV_PV(zv_u32_t, zv_crc_update_copy(zv_crc16_modbus, pak + pos, buf, n, ZV_P(self->rcv_crc)));
            self->rcv_crc_len += n;
            return;
        }
    }
    memcpy(pak + pos, buf, n);
}

/* The data check of a complete frame of `data_length` bytes. */
static inline zv_u16_t parser_data_crc(const zv_protoiot* self, const zv_u8_t* pak, zv_u32_t data_length)
{
    if (self->rcv_crc_len == data_length)
        return (zv_u16_t)zv_crc_result(zv_crc16_modbus, ZV_P(self->rcv_crc));
    return frame_crc(pak + HEAD_SIZE, data_length);
}

/* Runs `len` bytes through the state machine; frames finished are added to
 * *frames. */
static void parser_feed(zv_protoiot* self, const zv_u8_t* buf, zv_u32_t len, zv_s32_t* frames)
{
    static const zv_u8_t magic[4] = {'Z', 'V', 'S', 'K'};
    zv_protocol* proto = &self->protocol;
    zv_u8_t* pak = proto->rcv_buf;

    ZV_ENTER();
    while (len > 0) {
        zv_u32_t pos = proto->rcv_pos;
        zv_u32_t req = proto->rcv_req;

        /* A frame that starts where the input does, magic and all: its head
         * is taken in one step rather than a byte at a time. */
        if (pos == 0 && len >= HEAD_SIZE && memcmp(buf, magic, sizeof(magic)) == 0)
            req = HEAD_SIZE;
        if (pos + req > proto->mtu) {
            PARSE_WARN("pos(%d) + req(%d) > MTU(%d) is err", (int)pos, (int)req, (int)proto->mtu);
            parser_restart(proto);
            continue;
        }
        if (len < req) {
            parser_copy(self, pak, pos, buf, len);
            proto->rcv_pos = (zv_u16_t)(pos + len);
            proto->rcv_req = (zv_u16_t)(req - len);
            break;
        }
        parser_copy(self, pak, pos, buf, req);
        buf += req;
        len -= req;
        pos += req;
        proto->rcv_pos = (zv_u16_t)pos;

        if (pos <= 4) {
            zv_u8_t c = pak[pos - 1];
            if (c == magic[pos - 1]) {
                proto->rcv_req = pos == 4 ? HEAD_SIZE - 4 : 1;
            } else {
                /* A "Z" out of place may begin the real magic. */
                proto->rcv_pos = c == 'Z' ? 1 : 0;
                if (c == 'Z')
                    pak[0] = c;
                proto->rcv_req = 1;
            }
        } else if (pos < HEAD_SIZE) {
            PARSE_WARN("packet head len error");
            proto->rcv_req = (zv_u16_t)(HEAD_SIZE - pos);
        } else if (pos == HEAD_SIZE) {
            zv_u32_t order = get_le16(pak + 4);
            zv_u32_t data_length = get_le16(pak + 6);

            if (frame_crc(pak, 10) != get_le16(pak + 10)) {
                /* The magic may have been a coincidence: look for the next
                 * one from the byte after it, not after the whole head. */
                zv_u8_t again[HEAD_SIZE - 1];

                PARSE_WARN("packet head crc error");
                memcpy(again, pak + 1, sizeof(again));
                parser_restart(proto);
                (*frames)++;
                send_parse_failure(self, order);
                parser_feed(self, again, sizeof(again), frames);
            } else if (data_length > (zv_u32_t)proto->mtu - HEAD_SIZE) {
                /* Larger than any frame this side accepts: the bytes that
                 * follow are scanned for the next magic. */
                PARSE_WARN("pos(%d) + req(%d) > MTU(%d) is err", (int)pos, (int)data_length, (int)proto->mtu);
                parser_restart(proto);
            } else if (data_length == 0) {
                PARSE_WARN("packet len error");
                parser_restart(proto);
                (*frames)++;
                send_parse_failure(self, order);
            } else {
                proto->rcv_req = (zv_u16_t)data_length;
            }
        } else {
            zv_u32_t order = get_le16(pak + 4);
            zv_u32_t data_length = get_le16(pak + 6);

            if (pos - HEAD_SIZE != data_length) {
                PARSE_WARN("packet len error");
                if (pos - HEAD_SIZE < data_length)
                    proto->rcv_req = (zv_u16_t)(data_length - (pos - HEAD_SIZE));
                else
                    parser_restart(proto);
                continue;
            }
            /* The frame's bytes stay in rcv_buf while the handlers run; the
             * state is ready for the next frame first. */
            parser_restart(proto);
            (*frames)++;
            if (parser_data_crc(self, pak, data_length) != get_le16(pak + 8)) {
                PARSE_WARN("packet crc error");
                send_parse_failure(self, order);
            } else {
                zv_u8_t flag = 0;
                if (zv_protoiot_parse_complete(self, order, pak + HEAD_SIZE, data_length, &flag)) {
                    if (flag & ZV_PROTOIOT_FLAG_RESPONSE)
                        self->rcv_res_no = order;
                    else
                        self->rcv_no = order;
                }
            }
        }
    }
    ZV_LEAVE();
}

zv_s32_t zv_protoiot_parse(zv_protoiot* self, zv_u8_t* buf, zv_u32_t len)
{
    zv_s32_t frames = 0;

    ZV_ENTER();
    ZV_ASSERT(self && self->protocol.rcv_buf);
    if (buf && len)
        parser_feed(self, buf, len, &frames);
    ZV_LEAVE();
    return frames;
}

/* ---- Events and identifiers --------------------------------------------- */

zv_bool_t zv_protoiot_event_handler(zv_event* event)
{
    zv_bool_t ok;

    ZV_ENTER();
    ZV_ASSERT(event);
    if (event->type == ZV_ET_PROTOCOL_MERGE) {
        zv_event_protocol_merge* e = (zv_event_protocol_merge*)event;
        zv_protocol* proto = (zv_protocol*)ZV_TYPE_CAST(event->object, &zv__protocol);

        ZV_ASSERT(proto);
        /* A continuation repeats the command header: merge only what
         * follows it, so the message comes out as it was packed. */
        if (!zv_list_is_empty(&proto->received_packets) && e->data_len >= 4) {
            zv_event_protocol_merge rest = *e;
            rest.data += 4;
            rest.data_len -= 4;
            ok = zv_protocol_event_handler(&rest.event);
            goto out;
        }
    }
    ok = zv_protocol_event_handler(event);
out:
    ZV_LEAVE();
    return ok;
}

zv_u32_t zv_protoiot_command_id(zv_protoiot* self, zv_u8_t* data)
{
    (void)self;
    if (!data)
        return 0xFFFFFFFFu;
    return data[0] | (data[1] << 8) | ((zv_u32_t)data[2] << 16) | ((zv_u32_t)data[3] << 24);
}

void zv_protoiot_reset_order(zv_protoiot* self)
{
    ZV_ASSERT(self);
    self->rcv_no = NO_ORDER;
    self->rcv_res_no = NO_ORDER;
}

/* ---- Type record and engine --------------------------------------------- */

/* The engine and the command function are called with the base record. */
static zv_s32_t engine_pack(zv_protocol* proto, zv_u8_t* buffer, zv_u32_t size, zv_u32_t order, zv_str_t addr,
                            zv_u8_t* data, zv_u32_t data_len)
{
    return zv_protoiot_pack((zv_protoiot*)proto, buffer, size, order, addr, data, data_len);
}

static zv_s32_t engine_parse(zv_protocol* proto, zv_u8_t* buf, zv_u32_t len)
{
    return zv_protoiot_parse((zv_protoiot*)proto, buf, len);
}

static zv_u32_t engine_command_id(zv_protocol* proto, zv_u8_t* data)
{
    return zv_protoiot_command_id((zv_protoiot*)proto, data);
}

const zv_protocol_engine zv_protoiot_engine = {engine_pack, engine_parse};

static zv_bool_t protoiot_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    zv_type_param_set(param, zv__object_param_handler - 1, ZV_P(zv_protoiot_event_handler), -1);
    zv_type_param_set(param, zv__protocol_param_engine - 1, ZV_P(&zv_protoiot_engine), -1);
    return ZV_TRUE;
}

static zv_bool_t protoiot_construct(zv_ptr_t object, zv_ptr_t* param)
{
    zv_protoiot* self = (zv_protoiot*)object;
    zv_bool_t ok = ZV_FALSE;

    ZV_ENTER();
    ZV_ASSERT(object && param);
    /* Smaller units could not carry a head, an address length and a
     * command header. */
    if (self->protocol.mtu < ZV_PROTOIOT_MTU_MIN) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        goto out;
    }
    self->rcv_no = NO_ORDER;
    self->rcv_res_no = NO_ORDER;
    self->rcv_crc = 0;
    self->rcv_crc_len = 0;
    self->responded = 0;
    self->repeated = 0;
    self->incompleted = 0;
    self->queried = 0;
    self->merge_dropped = 0;
    self->reserved = 0;
    self->merge_command = 0;
    self->protocol.command_id = engine_command_id;
    ok = ZV_TRUE;
out:
    ZV_LEAVE();
    return ok;
}

const zv_type zv__protoiot = {
    "protoiot",
    zv__protoiot_parent_get,
    protoiot_construct,
    NULL,
    protoiot_construct_param,
    zv__protoiot_param__count,
    zv__protoiot_param__total,
    sizeof(zv_protoiot),
};
