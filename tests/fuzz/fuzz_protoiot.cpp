// Frame parser under arbitrary input.
//
// Input: byte 0 picks the receiver's mtu, byte 1 the size of the pieces the
// stream is fed in, the rest is the stream. Every event's bytes are read in
// full (the sanitizer sees any read past a frame) and the event counts are
// checked against the frame counts. Then the same bytes, taken as a command
// block, go through pack, the send list and parse on a fresh pair of
// objects and must come back unchanged as one message.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "zv_crc.h"
#include "zv_protoiot.h"
#include "zv_trace.h"

namespace {

struct Seen {
    long parses = 0;
    long failures = 0;
    std::vector<zv_u8_t> last;
    zv_s32_t last_order = -1;
    zv_u32_t sum = 0;
};

zv_bool_t watch(zv_event* event)
{
    zv_protocol* proto = (zv_protocol*)event->object;
    Seen* seen = (Seen*)proto->cont;
    if (event->type >= ZV_ET_PROTOCOL_PACK && event->type <= ZV_ET_PROTOCOL_PARSE) {
        zv_event_protocol* e = (zv_event_protocol*)event;
        if (e->data_len < 0 || (e->data_len > 0 && !e->data))
            __builtin_trap();
        for (zv_s32_t i = 0; i < e->data_len; i++)
            seen->sum += e->data[i];
        if (e->addr)
            seen->sum += (zv_u32_t)strlen(e->addr);
        if (event->type == ZV_ET_PROTOCOL_PARSE) {
            if (!e->data) {
                seen->failures++;
            } else {
                seen->parses++;
                seen->last.assign(e->data, e->data + e->data_len);
                seen->last_order = e->order;
            }
        }
    }
    return zv_protoiot_event_handler(event);
}

zv_protoiot* make(zv_u16_t mtu, Seen* seen)
{
    zv_protoiot* p = zv_protoiot_new(mtu);
    if (!p)
        __builtin_trap();
    p->protocol.cont = seen;
    p->protocol.super.handler = watch;
    // A small cap so that the fuzzer reaches the dropping of oversized
    // messages too.
    zv_protocol_set_merge_max(&p->protocol, 1u << 17);
    return p;
}

void feed(zv_protoiot* p, const zv_u8_t* data, size_t size, size_t piece, zv_s32_t* frames)
{
    for (size_t at = 0; at < size; at += piece) {
        size_t n = size - at < piece ? size - at : piece;
        *frames += zv_protoiot_parse(p, const_cast<zv_u8_t*>(data + at), (zv_u32_t)n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ZV_TRACE_SINK", "off", 1);
    zvapi_init(0, nullptr);
    zv_trace_set_level(zv_trace_default(), ZV_TRACE_LEVEL_CRIT);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    zv_u16_t mtu = (zv_u16_t)(ZV_PROTOIOT_MTU_MIN + data[0] * 9);  // 19 .. 2314
    size_t piece = (size_t)data[1] + 1;
    data += 2;
    size -= 2;

    // Any stream: no crash, no read past a frame, and every finished frame
    // accounted for by at most one message or failure.
    {
        Seen seen;
        zv_protoiot* rx = make(mtu, &seen);
        zv_s32_t frames = 0;
        feed(rx, data, size, piece, &frames);
        if (seen.parses + seen.failures > frames)
            __builtin_trap();
        zv_type_delete(rx);
    }

    // The bytes as a message: they must come back whole.
    // (Packing copies the rest of a message for every frame, so the size is
    // kept to a few dozen frames.)
    if (size > 0 && size <= (size_t)(mtu - 14) * 32) {
        Seen tx_seen, rx_seen;
        zv_protoiot* tx = make(mtu, &tx_seen);
        zv_protoiot* rx = make(mtu, &rx_seen);
        std::vector<zv_u8_t> msg(data, data + size);
        msg[0] &= (zv_u8_t)~ZV_PROTOIOT_FLAG_MORE;  // the engine owns this bit
        std::vector<zv_u8_t> buf(mtu), stream;
        zv_u32_t order = 500;
        zv_s32_t n = zv_protocol_pack(&tx->protocol, buf.data(), mtu, order++, nullptr, msg.data(), (zv_u32_t)size);
        if (n <= 0 || n > mtu)
            __builtin_trap();
        stream.insert(stream.end(), buf.begin(), buf.begin() + n);
        zv_list* spl = tx->protocol.spl;
        while (!zv_list_is_empty(spl)) {
            zv_list_node* node = zv_list_node_at(spl, 0);
            if (!zv_list_take_node(spl, node))
                __builtin_trap();
            zv_contacter_packet* pak = (zv_contacter_packet*)node->data;
            n = zv_protocol_pack(&tx->protocol, buf.data(), mtu, order++, zv_contacter_packet_addr(pak),
                                 zv_contacter_packet_message(pak), zv_contacter_packet_message_size(pak));
            zv_list_node_destroy(node);
            if (n <= 0 || n > mtu)
                __builtin_trap();
            stream.insert(stream.end(), buf.begin(), buf.begin() + n);
        }
        zv_s32_t frames = 0;
        feed(rx, stream.data(), stream.size(), piece, &frames);
        if (rx_seen.parses != 1 || rx_seen.failures != 0 || rx_seen.last != msg || rx_seen.last_order != 500)
            __builtin_trap();
        zv_type_delete(tx);
        zv_type_delete(rx);
    }
    return 0;
}
