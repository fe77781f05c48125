/* Ring lists with constant-time access by position.
 *
 * A list is a circular doubly linked ring of nodes plus an array of node
 * pointers kept in ring order, so that the node at an index is one array read.
 * The bare ring (zv_link) is also used on its own by the bin container and the
 * cache buffers. */
#ifndef ZV_LIST_H
#define ZV_LIST_H

#include <stddef.h>

#include "zv_type.h"

ZV_BEGIN_DECLS

/* ---- Bare ring ---------------------------------------------------------- */

/* A link whose next and prev point to itself is empty: an unlinked member, or
 * a head whose ring has no members. */
typedef struct zv_link {
    struct zv_link* next;
    struct zv_link* prev;
} zv_link;

static inline void zv_link_init(zv_link* link)
{
    link->next = link;
    link->prev = link;
}

/* Splices the chain first..last between prev and next. */
static inline void zv_link_list_insert(zv_link* first, zv_link* last, zv_link* prev, zv_link* next)
{
    first->prev = prev;
    last->next = next;
    prev->next = first;
    next->prev = last;
}

/* Splices link's chain (link up to link->prev; a lone link is a chain of one)
 * between prev and next. */
static inline void zv_link_insert(zv_link* link, zv_link* prev, zv_link* next)
{
    zv_link_list_insert(link, link->prev, prev, next);
}

/* Inserts link right after head, at the front of head's ring. */
static inline void zv_link_push_front(zv_link* link, zv_link* head)
{
    zv_link_insert(link, head, head->next);
}

/* Inserts link right before head, at the back of head's ring. */
static inline void zv_link_push_back(zv_link* link, zv_link* head)
{
    zv_link_insert(link, head->prev, head);
}

/* Unlinks first..last from its ring; the chain's own outer pointers are left
 * as they were. */
static inline void zv_link_list_take(zv_link* first, zv_link* last)
{
    zv_link* prev = first->prev;
    zv_link* next = last->next;
    prev->next = next;
    next->prev = prev;
}

/* Unlinks first..last and closes it on itself. */
static inline void zv_link_list_remove(zv_link* first, zv_link* last)
{
    zv_link_list_take(first, last);
    first->prev = last;
    last->next = first;
}

/* Unlinks link and makes it empty. */
static inline void zv_link_remove(zv_link* link)
{
    zv_link_list_remove(link, link);
}

static inline zv_bool_t zv_link_is_equal(const zv_link* a, const zv_link* b)
{
    return a == b ? ZV_TRUE : ZV_FALSE;
}

static inline zv_bool_t zv_link_is_empty(const zv_link* head)
{
    return (head->next == head && head->prev == head) ? ZV_TRUE : ZV_FALSE;
}

/* ---- Lists -------------------------------------------------------------- */

/* A node and its payload in one allocation; the payload starts right after the
 * link. Users pass node->data around and step back with zv_list_data_node. */
typedef struct zv_list_node {
    zv_link link;
    zv_u8_t data[];
} zv_list_node;

/* Invariant: nodes[i] is the i-th node of the ring counted from head.next and
 * count is the ring's length. The list owns the nodes in its ring (not what
 * their payloads point to). */
typedef struct zv_list {
    zv_gadget super;
    zv_link head;
    zv_u32_t data_size;   /* payload bytes of nodes the list makes itself */
    zv_u32_t count;
    zv_list_node** nodes; /* count entries in ring order; NULL when never grown */
} zv_list;

enum zv__list_param {
    zv__list_param__begin = zv__gadget_param__total,
    zv__list_param_data_size,
    zv__list_param__end,
    zv__list_param__count = zv__list_param__end - zv__list_param__begin - 1,
    zv__list_param__total = zv__list_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__list;

typedef zv_bool_t (*zv_list_traverse_handler_t)(zv_list* list, zv_list_node* node, zv_ptr_t param);

/* New unlinked node with `size` payload bytes copied from `data` (left as
 * allocated when `data` is NULL). Caller owns it until it is inserted. */
ZVAPI_EXPORT zv_list_node* zv_list_node_create(zv_ptr_t data, zv_u32_t size);
/* Frees a node that is not linked; a linked node is left alone (false). */
ZVAPI_EXPORT zv_bool_t zv_list_node_destroy(zv_list_node* node);
/* Copies data_size bytes from `data` into the node's payload. */
ZVAPI_EXPORT zv_bool_t zv_list_set_node_data(zv_list* list, zv_list_node* node, zv_ptr_t data);
/* Takes a node out of the list without freeing it; the caller owns it then. */
ZVAPI_EXPORT zv_bool_t zv_list_take_node(zv_list* list, zv_list_node* node);
/* The node at `index` (borrowed), NULL when out of range. Constant time. */
ZVAPI_EXPORT zv_list_node* zv_list_node_at(zv_list* list, zv_u32_t index);
/* Insertions: on success the list owns the node; on failure the node stays
 * unlinked and the caller's. */
ZVAPI_EXPORT zv_bool_t zv_list_push_front_node(zv_list* list, zv_list_node* node);
ZVAPI_EXPORT zv_bool_t zv_list_push_back_node(zv_list* list, zv_list_node* node);
/* Inserts node right before `item`; node takes item's index. */
ZVAPI_EXPORT zv_bool_t zv_list_insert_node2(zv_list* list, zv_list_node* item, zv_list_node* node);
ZVAPI_EXPORT zv_bool_t zv_list_insert_node(zv_list* list, zv_u32_t index, zv_list_node* node);
/* Destroys every node. */
ZVAPI_EXPORT void zv_list_clear(zv_list* list);
/* Makes `list` a copy of `list2` (payloads of list2's data_size copied). */
ZVAPI_EXPORT zv_bool_t zv_list_copy(zv_list* list, zv_list* list2);

/* ---- Inline forms ------------------------------------------------------- */

static inline zv_list_node* zv_list_data_node(zv_ptr_t data)
{
    return (zv_list_node*)((zv_u8_t*)data - offsetof(zv_list_node, data));
}

/* Caller owns the result and ends it with zv_type_delete. */
static inline zv_list* zv_list_new(zv_u32_t data_size)
{
    return (zv_list*)zv_type_cast2(zv_type_new(&zv__list, zv__list_param_data_size, ZV_P(data_size), 0), &zv__list,
                                   "zv_list_new", __FILE__, __LINE__);
}

/* In caller-owned memory (a list embedded in another record). */
static inline zv_bool_t zv_list_init(zv_list* list, zv_u32_t data_size)
{
    zv_bool_t ok = zv_type_init(list, &zv__list, zv__list_param_data_size, ZV_P(data_size), 0);
    zv_type_cast2(list, &zv__list, "zv_list_init", __FILE__, __LINE__);
    return ok;
}

/* New list holding copies of src's payloads; NULL on failure. Caller owns it. */
static inline zv_list* zv_list_clone(zv_list* src)
{
    zv_list* list = zv_list_new(0);
    if (list && !zv_list_copy(list, src)) {
        zv_type_delete(list);
        list = NULL;
    }
    return list;
}

static inline zv_u32_t zv_list_count(const zv_list* list) { return list->count; }
static inline zv_u32_t zv_list_data_size(const zv_list* list) { return list->data_size; }
static inline zv_bool_t zv_list_is_empty(const zv_list* list) { return list->count == 0 ? ZV_TRUE : ZV_FALSE; }

/* Creates a node of `size` payload bytes copied from `data` and inserts it at
 * `index`. Returns the node (owned by the list) or NULL. */
static inline zv_list_node* zv_list_insert2(zv_list* list, zv_u32_t index, zv_ptr_t data, zv_u32_t size)
{
    zv_list_node* node = zv_list_node_create(data, size);
    if (node && !zv_list_insert_node(list, index, node)) {
        zv_list_node_destroy(node);
        node = NULL;
    }
    return node;
}

static inline zv_list_node* zv_list_insert(zv_list* list, zv_u32_t index, zv_ptr_t data)
{
    return zv_list_insert2(list, index, data, list->data_size);
}

/* Creates a node and inserts it before `item`. */
static inline zv_list_node* zv_list_insert4(zv_list* list, zv_list_node* item, zv_ptr_t data, zv_u32_t size)
{
    zv_list_node* node = zv_list_node_create(data, size);
    if (node && !zv_list_insert_node2(list, item, node)) {
        zv_list_node_destroy(node);
        node = NULL;
    }
    return node;
}

static inline zv_list_node* zv_list_push_back2(zv_list* list, zv_ptr_t data, zv_u32_t size)
{
    return zv_list_insert2(list, list->count, data, size);
}

static inline zv_list_node* zv_list_push_back(zv_list* list, zv_ptr_t data)
{
    return zv_list_insert2(list, list->count, data, list->data_size);
}

/* Payload address of the node at `index` (borrowed), or NULL. */
static inline zv_ptr_t zv_list_at(zv_list* list, zv_u32_t index)
{
    zv_list_node* node = zv_list_node_at(list, index);
    return node ? (zv_ptr_t)node->data : NULL;
}

/* Takes the node at `index` out of the list; caller owns the result. */
static inline zv_list_node* zv_list_take_at(zv_list* list, zv_u32_t index)
{
    zv_list_node* node = zv_list_node_at(list, index);
    return (node && zv_list_take_node(list, node)) ? node : NULL;
}

static inline zv_bool_t zv_list_remove_node(zv_list* list, zv_list_node* node)
{
    return zv_list_take_node(list, node) ? zv_list_node_destroy(node) : ZV_FALSE;
}

static inline zv_bool_t zv_list_remove_at(zv_list* list, zv_u32_t index)
{
    zv_list_node* node = zv_list_take_at(list, index);
    return node ? zv_list_node_destroy(node) : ZV_FALSE;
}

/* Calls handler for each node in ring order until it returns false and returns
 * that node (NULL when it never did). The next node is fetched first, so the
 * handler may take or destroy the node it is given. */
static inline zv_list_node* zv_list_traverse(zv_list* list, zv_list_traverse_handler_t handler, zv_ptr_t param)
{
    zv_link* link = list->head.next;
    while (link != &list->head) {
        zv_link* next = link->next;
        zv_list_node* node = (zv_list_node*)link;
        if (!handler(list, node, param))
            return node;
        link = next;
    }
    return NULL;
}

ZV_END_DECLS

#endif
