/* Bin container: a tree of event-handling objects. A bin has at most one
 * parent and an ordered ring of child bins (oldest first), owns its children
 * (deleting a bin deletes its subtree), and by default passes every event it
 * receives on to its children. */
#ifndef ZV_BIN_H
#define ZV_BIN_H

#include "zv_event.h"
#include "zv_list.h"

ZV_BEGIN_DECLS

typedef struct zv_bin {
    zv_object object;       /* handler defaults to zv_bin_event_handler */
    zv_link sibling;        /* membership in the parent's ring of children */
    zv_link children;       /* head of this bin's ring of children */
    struct zv_bin* parent;  /* borrowed; NULL for a root */
} zv_bin;

enum zv__bin_param {
    zv__bin_param__begin = zv__object_param__total,
    zv__bin_param_parent,
    zv__bin_param__end,
    zv__bin_param__count = zv__bin_param__end - zv__bin_param__begin - 1,
    zv__bin_param__total = zv__bin_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__bin;

/* Prepares the event for one child: receives it with object set to the child
 * and returns the event to send, or NULL. */
typedef zv_event* (*zv_event_init_t)(zv_event* event);

/* Moves bin to the end of parent's children (parent owns it from then on);
 * a NULL or non-bin parent detaches it (the caller owns it again). False when
 * parent is bin itself. */
ZVAPI_EXPORT zv_bool_t zv_bin_set_parent(zv_bin* bin, zv_bin* parent);
/* Deletes every child subtree, oldest first. */
ZVAPI_EXPORT void zv_bin_destroy_children(zv_bin* bin);
/* Keeps the `count` newest children, deletes the older ones; returns how many
 * were deleted. */
ZVAPI_EXPORT zv_u32_t zv_bin_limit(zv_bin* bin, zv_s32_t count);
/* Default handler: REPARENT moves the bin, every other event goes to the
 * children. */
ZVAPI_EXPORT zv_bool_t zv_bin_event_handler(zv_event* event);
ZVAPI_EXPORT zv_bool_t zv_bin_event_handler_reparent(zv_bin* bin, zv_event_reparent* e);
/* Sends e to each child, oldest first, until one returns false. e->object
 * holds the last child visited afterwards. */
ZVAPI_EXPORT zv_bool_t zv_bin_event_handler_dispatch(zv_bin* bin, zv_event* e);
/* Depth-first walk of the subtree with a per-child preparation (begin) and an
 * optional per-child completion (end). After a child's handler the walk goes
 * on into that child, so a handler may detach the child but not delete it. */
ZVAPI_EXPORT zv_bool_t zv_bin_event_handler_dispatch_ex(zv_bin* bin, zv_event* event, zv_event_init_t begin,
                                                        zv_event_handler_t end);

/* ---- Inline forms ------------------------------------------------------- */

/* Caller owns the result (or its parent does, when one is given). */
static inline zv_bin* zv_bin_new(zv_bin* parent)
{
    return (zv_bin*)zv_type_cast2(zv_type_new(&zv__bin, zv__bin_param_parent, ZV_P(parent), 0), &zv__bin,
                                  "zv_bin_new", __FILE__, __LINE__);
}

/* In caller-owned memory. */
static inline zv_bool_t zv_bin_init(zv_bin* bin, zv_bin* parent)
{
    zv_bool_t ok = zv_type_init(bin, &zv__bin, zv__bin_param_parent, ZV_P(parent), 0);
    zv_type_cast2(bin, &zv__bin, "zv_bin_init", __FILE__, __LINE__);
    return ok;
}

ZV_END_DECLS

#endif
