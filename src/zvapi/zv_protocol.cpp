/* Protocol base: construction, the pack/parse wrappers, and the default
 * handling of the PACK, MERGE and PARSE events. */
#include "zv_protocol.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "zv_trace.h"

#define PACKET_HEAD_SIZE offsetof(zv_contacter_packet, data)
/* A merged message is handed out with an s32 length. */
#define MERGE_MAX_LIMIT 0x7FFF0000u
/* The merge keeps at most this much of the first packet's address. */
#define MERGE_ADDR_MAX 255

static const zv_type* zv__protocol_parent_get(void) { return &zv__object; }

/* Unlinks and frees every fragment and forgets the room of the merged one. */
static void protocol_fragments_clear(zv_protocol* proto)
{
    zv_list_clear(&proto->received_packets);
    proto->merge_node = NULL;
    proto->merge_room = 0;
}

/* A packet {order, flag NONE, addr + NUL + len bytes of data} in a new,
 * unlinked node whose data area has room for `room` bytes (at least the
 * packet's size). Caller owns the node. */
static zv_list_node* packet_node_create(zv_u32_t order, zv_const_str_t addr, zv_u32_t addr_len, const zv_u8_t* data,
                                        zv_u32_t len, zv_u64_t room)
{
    zv_u64_t size = (zv_u64_t)addr_len + 1 + len;
    zv_list_node* node;
    zv_contacter_packet* pak;

    if (room < size)
        room = size;
    if (PACKET_HEAD_SIZE + room > UINT32_MAX)
        return NULL;
    node = zv_list_node_create(NULL, (zv_u32_t)(PACKET_HEAD_SIZE + room));
    if (!node)
        return NULL;
    pak = (zv_contacter_packet*)node->data;
    pak->sem = NULL;
    pak->order = order;
    pak->flag = ZV_CPF_NONE;
    pak->size = (zv_u32_t)size;
    if (addr_len)
        memcpy(pak->data, addr, addr_len);
    pak->data[addr_len] = 0;
    if (len)
        memcpy(pak->data + addr_len + 1, data, len);
    return node;
}

/* PACK: the engine hands over the part of a message that did not fit. */
static zv_bool_t protocol_queue_rest(zv_protocol* proto, zv_event_protocol_pack* e)
{
    zv_u32_t addr_len = e->addr ? (zv_u32_t)strlen(e->addr) : 0;
    zv_list_node* node = NULL;
    zv_bool_t ok = ZV_FALSE;

    ZV_ENTER();
    if (e->data_len >= 0 && (e->data || e->data_len == 0))
        node = packet_node_create((zv_u32_t)e->order, e->addr, addr_len, e->data, (zv_u32_t)e->data_len, 0);
    if (!node) {
        ZV_ERROR("add fail");
    } else if (!zv_list_push_back_node(proto->spl, node)) {
        zv_list_node_destroy(node);
        node = NULL;
    }
    if (node) {
        ok = ZV_TRUE;
    } else {
        ZV_ERROR("add packet fail");
        zv_list_clear(proto->spl);
    }
    ZV_LEAVE();
    return ok;
}

/* Bytes of message (after the address) held by all packets of a list. */
static zv_u64_t packets_message_size(zv_list* packets)
{
    zv_u64_t total = 0;
    zv_link* link;

    for (link = packets->head.next; link != &packets->head; link = link->next) {
        zv_contacter_packet* pak = (zv_contacter_packet*)((zv_list_node*)link)->data;
        total += zv_contacter_packet_message_size(pak);
    }
    return total;
}

/* Gives the merged packet at least `need` bytes of room for its data; the
 * room at least doubles (up to the cap), so whatever growing copies adds up
 * to O(the message size). Returns the packet, or NULL with the packet gone
 * (the caller then empties the list). */
static zv_contacter_packet* merge_grow(zv_protocol* proto, zv_u64_t need)
{
    zv_list* list = &proto->received_packets;
    zv_list_node* old = proto->merge_node;
    zv_contacter_packet* pak = (zv_contacter_packet*)old->data;
    zv_u64_t cap = (zv_u64_t)proto->merge_max + strlen((const char*)pak->data) + 1;
    zv_u64_t room = (zv_u64_t)proto->merge_room * 2;
    zv_list_node* node;

    if (room > cap)
        room = cap;
    if (room < need)
        room = need;
    if (PACKET_HEAD_SIZE + room > UINT32_MAX)
        return NULL;
    if (!zv_list_take_node(list, old))
        return NULL;
    /* Nodes come from malloc: growing in place spares the copy (and, for
     * large blocks, the fresh pages) that a new node would cost. */
    node = (zv_list_node*)realloc(old, offsetof(zv_list_node, data) + PACKET_HEAD_SIZE + (size_t)room);
    if (!node) {
        zv_list_node_destroy(old);
        return NULL;
    }
    zv_link_init(&node->link);
    if (!zv_list_push_back_node(list, node)) {
        zv_list_node_destroy(node);
        return NULL;
    }
    proto->merge_node = node;
    proto->merge_room = (zv_u32_t)room;
    return (zv_contacter_packet*)node->data;
}

/* MERGE: adds a fragment to the message being merged. The list holds one
 * packet between events whose message bytes are all fragments so far, in
 * arrival order, with the order and address of the first. */
static zv_bool_t protocol_merge_fragment(zv_protocol* proto, zv_event_protocol_merge* e)
{
    zv_list* list = &proto->received_packets;
    zv_u32_t len = e->data_len > 0 ? (zv_u32_t)e->data_len : 0;
    zv_bool_t ok = ZV_FALSE;

    ZV_ENTER();
    if (e->data_len < 0 || (len && !e->data)) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        goto out;
    }
    if (packets_message_size(list) + len > proto->merge_max) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "message over %u bytes, fragments dropped", proto->merge_max);
        goto out;
    }
    if (zv_list_is_empty(list)) {
        zv_u32_t addr_len = e->addr ? (zv_u32_t)strlen(e->addr) : 0;
        zv_list_node* node = packet_node_create((zv_u32_t)e->order, e->addr, addr_len, e->data, len, 0);

        if (!node) {
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            goto out;
        }
        if (!zv_list_push_back_node(list, node)) {
            zv_list_node_destroy(node);
            goto out;
        }
        proto->merge_node = node;
        proto->merge_room = ((zv_contacter_packet*)node->data)->size;
        ok = ZV_TRUE;
    } else if (zv_list_count(list) == 1 && zv_list_node_at(list, 0) == proto->merge_node &&
               proto->merge_room >= ((zv_contacter_packet*)proto->merge_node->data)->size) {
        zv_contacter_packet* pak = (zv_contacter_packet*)proto->merge_node->data;
        zv_u64_t need = (zv_u64_t)pak->size + len;

        if (need > proto->merge_room && !(pak = merge_grow(proto, need))) {
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            goto out;
        }
        if (len)
            memcpy(pak->data + pak->size, e->data, len);
        pak->size += len;
        ok = ZV_TRUE;
    } else {
        /* Packets put there by someone else: the plain merge. */
        zv_u32_t addr_len = e->addr ? (zv_u32_t)strlen(e->addr) : 0;
        zv_list_node* node = packet_node_create((zv_u32_t)e->order, e->addr, addr_len, e->data, len, 0);

        if (!node || !zv_list_push_back_node(list, node)) {
            if (node)
                zv_list_node_destroy(node);
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            goto out;
        }
        if (!zv_protocol_merge_packets(list))
            goto out;
        proto->merge_node = zv_list_node_at(list, 0);
        proto->merge_room = ((zv_contacter_packet*)proto->merge_node->data)->size;
        ok = ZV_TRUE;
    }
out:
    if (!ok)
        protocol_fragments_clear(proto);
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_protocol_event_handler(zv_event* event)
{
    zv_protocol* proto;
    zv_bool_t ok = ZV_TRUE;

    ZV_ENTER();
    ZV_ASSERT(event);
    proto = (zv_protocol*)event->object;
    ZV_ASSERT(proto);
    switch (event->type) {
    case ZV_ET_PROTOCOL_PACK:
        ok = protocol_queue_rest((zv_protocol*)ZV_TYPE_CAST(proto, &zv__protocol), (zv_event_protocol_pack*)event);
        break;
    case ZV_ET_PROTOCOL_MERGE:
        ok = protocol_merge_fragment((zv_protocol*)ZV_TYPE_CAST(proto, &zv__protocol),
                                     (zv_event_protocol_merge*)event);
        break;
    case ZV_ET_PROTOCOL_PARSE: {
        zv_event_protocol_parse* e = (zv_event_protocol_parse*)event;
        if (!e->data && !e->data_len)
            ZV_TRACE(ZV_TRACE_LEVEL_NOTICE, "parse fail");
        break;
    }
    default:
        ok = zv_object_event_handler(event);
        break;
    }
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_protocol_merge_packets(zv_list* packets)
{
    zv_u64_t total;
    zv_u64_t copied = 0;
    zv_ch_t addr[MERGE_ADDR_MAX + 1] = "";
    zv_u32_t addr_len = 0;
    zv_u32_t order = 0;
    zv_list_node* merged;
    zv_contacter_packet* dst;
    zv_bool_t ok = ZV_FALSE;

    ZV_ENTER();
    ZV_ASSERT(packets);
    total = packets_message_size(packets);
    if (!zv_list_is_empty(packets)) {
        zv_contacter_packet* first = (zv_contacter_packet*)zv_list_node_at(packets, 0)->data;
        addr_len = (zv_u32_t)strnlen((const char*)first->data, MERGE_ADDR_MAX);
        memcpy(addr, first->data, addr_len);
        addr[addr_len] = 0;
        order = first->order;
    }
    if (total > UINT32_MAX - addr_len - 1) {
        ZV_ERRNO(ZV_TRACE_ERANGE);
        goto out;
    }
    merged = packet_node_create(order, addr, addr_len, NULL, 0, (zv_u64_t)addr_len + 1 + total);
    if (!merged || !zv_list_push_back_node(packets, merged)) {
        if (merged)
            zv_list_node_destroy(merged);
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        goto out;
    }
    dst = (zv_contacter_packet*)merged->data;
    while (zv_list_count(packets) > 1) {
        zv_list_node* node = zv_list_node_at(packets, 0);
        zv_contacter_packet* pak = (zv_contacter_packet*)node->data;
        zv_u32_t n = zv_contacter_packet_message_size(pak);

        if (copied + n <= total)
            memcpy(dst->data + addr_len + 1 + copied, zv_contacter_packet_message(pak), n);
        copied += n;
        zv_list_take_node(packets, node);
        zv_list_node_destroy(node);
    }
    dst->size = (zv_u32_t)(addr_len + 1 + copied);
    if (copied != total) {
        ZV_ERROR("len err");
        zv_list_clear(packets);
        goto out;
    }
    ok = ZV_TRUE;
out:
    ZV_LEAVE();
    return ok;
}

void zv_protocol_set_merge_max(zv_protocol* proto, zv_u32_t max)
{
    ZV_ASSERT(proto);
    if (max == 0)
        max = ZV_PROTOCOL_MERGE_MAX;
    proto->merge_max = max > MERGE_MAX_LIMIT ? MERGE_MAX_LIMIT : max;
}

zv_s32_t zv_protocol_pack(zv_protocol* proto, zv_u8_t* buffer, zv_u32_t size, zv_u32_t order, zv_str_t addr,
                          zv_u8_t* data, zv_u32_t data_len)
{
    zv_s32_t ret;

    ZV_ENTER();
    ZV_ASSERT(proto);
    proto->packing = 1;
    ret = proto->engine->pack(proto, buffer, size, order, addr, data, data_len);
    proto->packing = 0;
    ZV_LEAVE();
    return ret;
}

zv_s32_t zv_protocol_parse(zv_protocol* proto, zv_u8_t* buf, zv_u32_t len)
{
    zv_s32_t ret;

    ZV_ENTER();
    ZV_ASSERT(proto);
    proto->parsing = 1;
    ret = proto->engine->parse(proto, buf, len);
    proto->parsing = 0;
    ZV_LEAVE();
    return ret;
}

/* ---- Type record -------------------------------------------------------- */

static zv_bool_t protocol_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    zv_type_param_set(param, zv__object_param_handler - 1, ZV_P(zv_protocol_event_handler), -1);
    zv_type_param_set(param, zv__protocol_param_engine - 1, NULL, -1);
    zv_type_param_set(param, zv__protocol_param_mtu - 1, ZV_P(2048), -1);
    return ZV_TRUE;
}

static zv_bool_t protocol_construct(zv_ptr_t object, zv_ptr_t* param)
{
    zv_protocol* proto = (zv_protocol*)object;
    zv_bool_t ok = ZV_FALSE;

    ZV_ENTER();
    ZV_ASSERT(object && param);
    proto->engine = (const zv_protocol_engine*)zv_type_param_get(param, zv__protocol_param_engine - 1);
    if (!proto->engine) {
        ZV_ERROR("need device engine parameter");
        goto out;
    }
    proto->packing = 0;
    proto->parsing = 0;
    proto->reserved = 0;
    proto->mtu = ZV_PV(zv_u16_t, zv_type_param_get(param, zv__protocol_param_mtu - 1));
    proto->rcv_pos = 0;
    proto->rcv_req = 1;
    proto->rcv_buf = (zv_u8_t*)malloc(proto->mtu ? proto->mtu : 1);
    if (!proto->rcv_buf) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        goto out;
    }
    if (!zv_list_init(&proto->received_packets, 0)) {
        free(proto->rcv_buf);
        goto out;
    }
    proto->spl = zv_list_new(0);
    if (!proto->spl) {
        zv_type_delete(&proto->received_packets);
        free(proto->rcv_buf);
        goto out;
    }
    proto->cont = NULL;
    proto->command_id = NULL;
    proto->merge_max = ZV_PROTOCOL_MERGE_MAX;
    proto->merge_node = NULL;
    proto->merge_room = 0;
    ok = ZV_TRUE;
out:
    ZV_LEAVE();
    return ok;
}

static void protocol_destruct(zv_ptr_t object)
{
    zv_protocol* proto = (zv_protocol*)object;

    ZV_ENTER();
    zv_type_delete(&proto->received_packets);
    zv_type_delete(proto->spl);
    free(proto->rcv_buf);
    ZV_LEAVE();
}

const zv_type zv__protocol = {
    "protocol",
    zv__protocol_parent_get,
    protocol_construct,
    protocol_destruct,
    protocol_construct_param,
    zv__protocol_param__count,
    zv__protocol_param__total,
    sizeof(zv_protocol),
};
