/* Ring lists with an array of node pointers in ring order. */
#include "zv_list.h"

#include <stdlib.h>
#include <string.h>

#include "zv_trace.h"

static const zv_type* zv__list_parent_get(void) { return &zv__gadget; }

static zv_bool_t zv_list_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    zv_type_param_set(param, zv__list_param_data_size - 1, ZV_P(0), -1);
    return ZV_TRUE;
}

static zv_bool_t zv_list_constructor(zv_ptr_t object, zv_ptr_t* param)
{
    zv_list* list = (zv_list*)object;
    ZV_ASSERT(object && param);
    zv_link_init(&list->head);
    list->data_size = ZV_PV(zv_u32_t, zv_type_param_get(param, zv__list_param_data_size - 1));
    list->count = 0;
    list->nodes = NULL;
    return ZV_TRUE;
}

static void zv_list_destructor(zv_ptr_t object)
{
    zv_list_clear((zv_list*)object);
}

const zv_type zv__list = {
    "list",
    zv__list_parent_get,
    zv_list_constructor,
    zv_list_destructor,
    zv_list_construct_param,
    zv__list_param__count,
    zv__list_param__total,
    sizeof(zv_list),
};

/* Allocation without a trace line, so that each exported function reports a
 * failure once under its own name. */
static zv_list_node* list_node_alloc(zv_const_ptr_t data, zv_u32_t size)
{
    zv_list_node* node = (zv_list_node*)malloc(offsetof(zv_list_node, data) + (size_t)size);
    if (!node)
        return NULL;
    zv_link_init(&node->link);
    if (data && size)
        memcpy(node->data, data, size);
    return node;
}

/* Links node into the ring between prev and next, where it becomes index
 * `index`, and keeps the array in step. The array grows first, so a failure
 * leaves both ring and array untouched. */
static zv_bool_t list_link_at(zv_list* list, zv_u32_t index, zv_link* prev, zv_link* next, zv_list_node* node)
{
    zv_list_node** nodes = (zv_list_node**)realloc(list->nodes, ((size_t)list->count + 1) * sizeof(*nodes));
    if (!nodes)
        return ZV_FALSE;
    list->nodes = nodes;
    memmove(&nodes[index + 1], &nodes[index], (size_t)(list->count - index) * sizeof(*nodes));
    nodes[index] = node;
    list->count++;
    zv_link_insert(&node->link, prev, next);
    return ZV_TRUE;
}

/* Index of node in the array; -1 when absent. Walks in from both ends at
 * once: the usual takes are the first node (a queue such as the
 * contacter's, thousands deep when senders outpace the line) and the last,
 * and either is found at the first step instead of after a whole scan. */
static zv_s64_t list_index_of(const zv_list* list, const zv_list_node* node)
{
    zv_u32_t lo = 0;
    zv_u32_t hi = list->count;

    while (lo < hi) {
        if (list->nodes[--hi] == node)
            return hi;
        if (lo < hi && list->nodes[lo] == node)
            return lo;
        lo++;
    }
    return -1;
}

/* A node linked elsewhere would tie two rings together. */
static void list_assert_insertable(zv_list* list, zv_list_node* node)
{
    ZV_ASSERT(list && node);
    ZV_ASSERT(zv_link_is_empty(&node->link));
}

zv_list_node* zv_list_node_create(zv_ptr_t data, zv_u32_t size)
{
    ZV_ENTER();
    zv_list_node* node = list_node_alloc(data, size);
    if (!node)
        ZV_ERRNO(ZV_TRACE_ENOMEM);
    ZV_LEAVE();
    return node;
}

zv_bool_t zv_list_node_destroy(zv_list_node* node)
{
    ZV_ASSERT(node);
    if (!zv_link_is_empty(&node->link)) {
        ZV_ERROR("link is not empty");
        return ZV_FALSE;
    }
    free(node);
    return ZV_TRUE;
}

zv_bool_t zv_list_set_node_data(zv_list* list, zv_list_node* node, zv_ptr_t data)
{
    ZV_ASSERT(list && node && data);
    if (list->data_size == 0) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "list data size = 0");
        return ZV_FALSE;
    }
    memcpy(node->data, data, list->data_size);
    return ZV_TRUE;
}

zv_bool_t zv_list_take_node(zv_list* list, zv_list_node* node)
{
    zv_bool_t ok = ZV_FALSE;
    zv_s64_t index;

    ZV_ENTER();
    ZV_ASSERT(list && node);
    if (list->count == 0 || zv_link_is_empty(&node->link)) {
        ZV_ERROR("no item");
        goto out;
    }
    index = list_index_of(list, node);
    if (index < 0) {
        ZV_ERROR("not find cache");
        goto out;
    }
    memmove(&list->nodes[index], &list->nodes[index + 1], (size_t)(list->count - index - 1) * sizeof(*list->nodes));
    list->count--;
    zv_link_remove(&node->link);
    ok = ZV_TRUE;
out:
    ZV_LEAVE();
    return ok;
}

/* Hot path of the frame engine: one array read, no call-stack bookkeeping. */
zv_list_node* zv_list_node_at(zv_list* list, zv_u32_t index)
{
    ZV_ASSERT(list);
    if (list->count == 0) {
        ZV_ASSERT(zv_link_is_empty(&list->head));
        ZV_TRACE(ZV_TRACE_LEVEL_DEBUG, "list is empty");
        return NULL;
    }
    if (index >= list->count) {
        ZV_ERRNO(ZV_TRACE_ERANGE);
        return NULL;
    }
    return list->nodes[index];
}

zv_bool_t zv_list_push_front_node(zv_list* list, zv_list_node* node)
{
    zv_bool_t ok;

    ZV_ENTER();
    list_assert_insertable(list, node);
    ok = list_link_at(list, 0, &list->head, list->head.next, node);
    if (!ok)
        ZV_ERRNO(ZV_TRACE_ENOMEM);
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_list_push_back_node(zv_list* list, zv_list_node* node)
{
    zv_bool_t ok;

    ZV_ENTER();
    list_assert_insertable(list, node);
    ok = list_link_at(list, list->count, list->head.prev, &list->head, node);
    if (!ok)
        ZV_ERRNO(ZV_TRACE_ENOMEM);
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_list_insert_node2(zv_list* list, zv_list_node* item, zv_list_node* node)
{
    zv_bool_t ok = ZV_FALSE;
    zv_s64_t index;

    ZV_ENTER();
    list_assert_insertable(list, node);
    ZV_ASSERT(item);
    index = list_index_of(list, item);
    if (index < 0) {
        ZV_ERROR("not find cache");
        goto out;
    }
    ok = list_link_at(list, (zv_u32_t)index, item->link.prev, &item->link, node);
    if (!ok)
        ZV_ERRNO(ZV_TRACE_ENOMEM);
out:
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_list_insert_node(zv_list* list, zv_u32_t index, zv_list_node* node)
{
    zv_bool_t ok = ZV_FALSE;
    zv_list_node* item;

    ZV_ENTER();
    list_assert_insertable(list, node);
    if (index == 0) {
        ok = zv_list_push_front_node(list, node);
        goto out;
    }
    if (index == list->count) {
        ok = zv_list_push_back_node(list, node);
        goto out;
    }
    item = zv_list_node_at(list, index); /* reports an index beyond count */
    if (!item)
        goto out;
    ok = list_link_at(list, index, item->link.prev, &item->link, node);
    if (!ok)
        ZV_ERRNO(ZV_TRACE_ENOMEM);
out:
    ZV_LEAVE();
    return ok;
}

void zv_list_clear(zv_list* list)
{
    ZV_ENTER();
    ZV_ASSERT(list);
    zv_link* link = list->head.next;
    while (link != &list->head) {
        zv_link* next = link->next;
        zv_list_node* node = (zv_list_node*)link;
        zv_link_init(&node->link);
        ZV_ASSERT(zv_list_node_destroy(node));
        link = next;
    }
    zv_link_init(&list->head);
    free(list->nodes);
    list->nodes = NULL;
    list->count = 0;
    ZV_LEAVE();
}

zv_bool_t zv_list_copy(zv_list* list, zv_list* list2)
{
    zv_bool_t ok = ZV_FALSE;

    ZV_ENTER();
    ZV_ASSERT(list && list2);
    if (list2->data_size == 0) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "list data size = 0");
        goto out;
    }
    /* Clearing a list before copying it into itself would lose every node. */
    if (list == list2) {
        ok = ZV_TRUE;
        goto out;
    }
    zv_list_clear(list);
    list->data_size = list2->data_size;
    for (zv_link* link = list2->head.next; link != &list2->head; link = link->next) {
        zv_list_node* node = list_node_alloc(((zv_list_node*)link)->data, list->data_size);
        if (!node || !list_link_at(list, list->count, list->head.prev, &list->head, node)) {
            free(node);
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            goto out;
        }
    }
    ok = ZV_TRUE;
out:
    ZV_LEAVE();
    return ok;
}
