/* Bin container: trees of event-handling objects. */
#include "zv_bin.h"

#include "zv_event.h"
#include "zv_trace.h"

// Links objects into a tree through rings embedded in the objects: a bin's sibling link sits in
// its parent's children ring, and zv_bin_set_parent moves it whether the request comes from
// construction, destruction or a reparent event. Other events enter at zv_bin_event_handler and go
// to each child's own handler, so depth comes from the handlers calling on. bin_walk instead
// descends by itself and shares the thread's walk_top list with the destructor, which marks bins
// deleted during a visit.
static const zv_type* zv__bin_parent_get(void) { return &zv__object; }

// Valid only for a link embedded as `sibling`; the ring head `children` has to be excluded by the
// caller's loop test first.
static zv_bin* bin_of(zv_link* sibling)
{
    return (zv_bin*)((zv_u8_t*)sibling - offsetof(zv_bin, sibling));
}

static zv_bool_t bin_is_bin(zv_ptr_t object)
{
    return object ? zv_type_is_inheritor(zv_type_get(object), &zv__bin) : ZV_FALSE;
}

/* The children that walks on this thread are visiting, innermost first. A
 * bin deleted while it is visited marks its frames, so the walk does not
 * descend into it afterwards. A tree is used by one thread. */
typedef struct walk_frame {
    zv_bin* bin;
    // Kept in the frame, not in the bin, because the bin's memory may be gone when the walk looks.
    zv_bool_t gone;
    struct walk_frame* outer;
} walk_frame;

static __thread walk_frame* walk_top;

static zv_bool_t zv_bin_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    // Parameter ids start at 1, since 0 ends the argument list, so the slot is the id minus one.
    zv_type_param_set(param, zv__object_param_handler - 1, ZV_P(zv_bin_event_handler), -1);
    zv_type_param_set(param, zv__bin_param_parent - 1, ZV_P(NULL), -1);
    return ZV_TRUE;
}

static zv_bool_t zv_bin_constructor(zv_ptr_t object, zv_ptr_t* param)
{
    zv_bin* bin = (zv_bin*)object;
    zv_bool_t ok = ZV_TRUE;

    ZV_ENTER();
    ZV_ASSERT(object && param);
    // Both links and the NULL parent must be in place first: zv_bin_set_parent reads bin->parent
    // to decide whether to unlink.
    zv_link_init(&bin->sibling);
    zv_link_init(&bin->children);
    bin->parent = NULL;
    if (!zv_bin_set_parent(bin, (zv_bin*)zv_type_param_get(param, zv__bin_param_parent - 1))) {
        ZV_ERROR("set parent");
        ok = ZV_FALSE;
    }
    ZV_LEAVE();
    return ok;
}

static void zv_bin_destructor(zv_ptr_t object)
{
    zv_bin* bin = (zv_bin*)object;

    ZV_ENTER();
    // No early exit on a match, since nested walks can hold several frames for the same bin.
    for (walk_frame* f = walk_top; f; f = f->outer) {
        if (f->bin == bin)
            f->gone = ZV_TRUE;
    }
    zv_bin_set_parent(bin, NULL);
    // The ring head must still be intact here, because each child unlinks itself from it while
    // being deleted.
    zv_bin_destroy_children(bin);
    ZV_LEAVE();
}

const zv_type zv__bin = {
    "bin",
    zv__bin_parent_get,
    zv_bin_constructor,
    zv_bin_destructor,
    zv_bin_construct_param,
    zv__bin_param__count,
    zv__bin_param__total,
    sizeof(zv_bin),
};

zv_bool_t zv_bin_set_parent(zv_bin* bin, zv_bin* parent)
{
    zv_bool_t ok = ZV_FALSE;

    ZV_ENTER();
    ZV_ASSERT(bin);
    if (parent == bin)
        goto out;
    if (!bin_is_bin(parent))
        parent = NULL;
    /* A bin under one of its own descendants would cut its subtree off the
     * tree into a loop that nothing could delete. */
    for (zv_bin* up = parent ? parent->parent : NULL; up; up = up->parent) {
        if (up == bin) {
            ZV_ERRNO(ZV_TRACE_EPARAM);
            goto out;
        }
    }
    // Unlinking comes first even for an unchanged parent, so children a, b, c become b, c, a when
    // a is set again.
    if (bin->parent)
        zv_link_remove(&bin->sibling);
    if (parent)
        zv_link_push_back(&bin->sibling, &parent->children);
    bin->parent = parent;
    ok = ZV_TRUE;
out:
    ZV_LEAVE();
    return ok;
}

void zv_bin_destroy_children(zv_bin* bin)
{
    ZV_ENTER();
    ZV_ASSERT(bin);
    zv_link* link = bin->children.next;
    while (link != &bin->children) {
        // Read before the delete, which takes the link's memory with it.
        zv_link* next = link->next;
        zv_type_delete(bin_of(link)); /* its destructor leaves the ring */
        link = next;
    }
    ZV_LEAVE();
}

zv_u32_t zv_bin_limit(zv_bin* bin, zv_s32_t count)
{
    zv_u32_t deleted = 0;
    zv_s32_t kept = 0;

    ZV_ENTER();
    ZV_ASSERT(bin);
    // Walks from the newest end: with children 1 to 5 and count 2, it keeps 5 and 4, deletes 3, 2,
    // 1 and returns 3. A count of zero or less deletes all.
    zv_link* link = bin->children.prev;
    while (link != &bin->children) {
        zv_link* prev = link->prev;
        if (kept < count) {
            kept++;
        } else {
            zv_type_delete(bin_of(link));
            deleted++;
        }
        link = prev;
    }
    ZV_LEAVE();
    return deleted;
}

zv_bool_t zv_bin_event_handler(zv_event* event)
{
    zv_bool_t ok;

    ZV_ENTER();
    ZV_ASSERT(event);
    zv_bin* bin = (zv_bin*)ZV_TYPE_CAST(event->object, &zv__bin);
    ZV_ASSERT(bin);
    if (event->type == ZV_ET_REPARENT)
        ok = zv_bin_event_handler_reparent(bin, (zv_event_reparent*)event);
    else
        ok = zv_bin_event_handler_dispatch(bin, event);
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_bin_event_handler_reparent(zv_bin* bin, zv_event_reparent* e)
{
    ZV_ASSERT(bin && e);
    return zv_bin_set_parent(bin, (zv_bin*)e->parent);
}

// Takes the handler from e->object, so callers set that first; any result other than ZV_TRUE
// counts as a refusal.
static zv_bool_t bin_send(zv_event* e)
{
    zv_object* object = (zv_object*)e->object;
    return zv_event_send(e, zv_object_handler(object)) == ZV_TRUE ? ZV_TRUE : ZV_FALSE;
}

zv_bool_t zv_bin_event_handler_dispatch(zv_bin* bin, zv_event* e)
{
    zv_bool_t ok = ZV_TRUE;

    ZV_ENTER();
    ZV_ASSERT(bin && e);
    zv_link* link = bin->children.next;
    while (link != &bin->children) {
        // Fetched before sending, so a handler may detach or delete its own child.
        zv_link* next = link->next;
        e->object = bin_of(link);
        if (!bin_send(e)) {
            ok = ZV_FALSE;
            break;
        }
        link = next;
    }
    ZV_LEAVE();
    return ok;
}

/* Depth-first walk where begin prepares the event for each child; without
 * `end` a NULL from begin stops the walk. */
static zv_bool_t bin_walk(zv_bin* bin, zv_event* event, zv_event_init_t begin, zv_event_handler_t end)
{
    zv_link* link = bin->children.next;
    while (link != &bin->children) {
        zv_link* next = link->next;
        zv_bin* child = bin_of(link);
        walk_frame frame = {child, ZV_FALSE, walk_top};
        zv_bool_t ok = ZV_TRUE;
        event->object = child;
        // Pushed before begin runs, so a deletion in begin, the handler or end is noticed.
        walk_top = &frame;
        zv_event* e = begin(event);
        if (end) {
            // After a refused send, end still runs but its result is ignored. With a NULL event
            // nothing is sent, and end(NULL) decides whether the walk goes on.
            if (e && !bin_send(e)) {
                end(e);
                ok = ZV_FALSE;
            } else if (end(e) != ZV_TRUE) {
                ok = ZV_FALSE;
            }
        } else if (!e || !bin_send(e)) {
            ok = ZV_FALSE;
        }
        // Popped before any return, because the frame lives on this call's stack.
        walk_top = frame.outer;
        if (!ok)
            return ZV_FALSE;
        /* A child deleted by its handler (or by `end`) has no subtree left
         * to walk. */
        if (!frame.gone && !bin_walk(child, event, begin, end))
            return ZV_FALSE;
        link = next;
    }
    return ZV_TRUE;
}

zv_bool_t zv_bin_event_handler_dispatch_ex(zv_bin* bin, zv_event* event, zv_event_init_t begin, zv_event_handler_t end)
{
    zv_bool_t ok;

    ZV_ENTER();
    ZV_ASSERT(bin && event);
    // Without begin, only the direct children are sent to and end is never called.
    ok = begin ? bin_walk(bin, event, begin, end) : zv_bin_event_handler_dispatch(bin, event);
    ZV_LEAVE();
    return ok;
}
