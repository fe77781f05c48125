/* Object model: construction walks the type chain parent first (defaults,
 * then constructors), destruction walks it child first. */
#include "zv_type.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include "zv_trace.h"

/* ---- gadget and object levels ------------------------------------------ */

static const zv_type* zv__gadget_parent_get(void) { return NULL; }
static const zv_type* zv__object_parent_get(void) { return &zv__gadget; }

// Roots the chain: it runs before any descendant's constructor. The NULL lets zv_gadget_destructor
// tell that no user data was ever stored.
static zv_bool_t zv_gadget_constructor(zv_ptr_t object, zv_ptr_t* param)
{
    (void)param;
    ((zv_gadget*)object)->userdatas = NULL;
    return ZV_TRUE;
}

static void zv_gadget_destructor(zv_ptr_t object)
{
    zv_gadget* gadget = (zv_gadget*)object;

    // The test is needed because zv_type_delete does not accept NULL: it bombs when it finds no
    // type.
    if (gadget->userdatas) {
        zv_type_delete(gadget->userdatas);
        gadget->userdatas = NULL;
    }
}

// Parameter numbers start at 1 because an index below 1 ends the caller's list, so number n lives
// in slot n - 1. The handler is number 1, slot 0.
static zv_bool_t zv_object_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    param[zv__object_param_handler - 1] = (zv_ptr_t)zv_object_event_handler;
    return ZV_TRUE;
}

static zv_bool_t zv_object_constructor(zv_ptr_t obj, zv_ptr_t* param)
{
    zv_object* object = (zv_object*)obj;

    ZV_ASSERT(object && param);
    // A caller may pass NULL explicitly and so overwrite the default. The fallback keeps the
    // handler non-NULL for the object's whole life, which the destructor asserts.
    object->handler = (zv_event_handler_t)param[zv__object_param_handler - 1];
    if (!object->handler)
        object->handler = zv_object_event_handler;
    object->events = NULL;
    return ZV_TRUE;
}

// Runs before zv_gadget_destructor, so the gadget part is still intact here.
static void zv_object_destructor(zv_ptr_t obj)
{
    zv_object* object = (zv_object*)obj;

    ZV_ASSERT(object && object->handler);
    if (object->events)
        zv_object_free_events(object);
}

// With a param_total of 0, type_param_prepare returns before it reads any pair, so a plain gadget
// takes no parameters.
const zv_type zv__gadget = {
    "gadget", zv__gadget_parent_get, zv_gadget_constructor, zv_gadget_destructor, NULL,
    zv__gadget_param__count, zv__gadget_param__total, sizeof(zv_gadget),
};

const zv_type zv__object = {
    "object", zv__object_parent_get, zv_object_constructor, zv_object_destructor, zv_object_construct_param,
    zv__object_param__count, zv__object_param__total, sizeof(zv_object),
};

// Default handler: traces the event and still returns true. An event without an object is accepted
// and traced as "(null)".
zv_bool_t zv_object_event_handler(zv_event* event)
{
    const zv_type* type;

    ZV_ASSERT(event);
    type = zv_type_get(event->object);
    ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "ignore %s event %d", type ? type->name : "(null)", event->type);
    return ZV_TRUE;
}

/* ---- parameter block ------------------------------------------------------ */

/* Constructors see only &block->data[0]; the bookkeeping sits just in front. */
static zv_type_param* type_param_block(zv_ptr_t* param)
{
    // Only valid for a pointer to slot 0 of a zv_type_param; the address of a later slot or of a
    // plain array would yield garbage bookkeeping.
    return (zv_type_param*)((char*)param - offsetof(zv_type_param, data));
}

zv_ptr_t zv_type_param_get(zv_ptr_t* param, zv_u32_t index)
{
    zv_type_param* tp = param ? type_param_block(param) : NULL;

    ZV_ASSERT(param && index < tp->max);
    return param[index];
}

// With size <= 0 the slot borrows the pointer; with a positive size it owns a private copy, marked
// by bit `index` of `allocated`. Setting slot 2 with size 8 stores a malloc'd copy and sets bit
// 0x4.
void zv_type_param_set(zv_ptr_t* param, zv_u32_t index, zv_ptr_t data, zv_s32_t size)
{
    zv_type_param* tp = param ? type_param_block(param) : NULL;
    zv_ptr_t copy;

    ZV_ASSERT(param && index < tp->max);
    // The slot's old copy is released first, so `data` must not point into it. This is also how a
    // caller's value replaces an allocated default without leaking it.
    if (tp->allocated & (1u << index)) {
        free(param[index]);
        tp->allocated &= ~(1u << index);
        param[index] = NULL;
    }
    if (size <= 0) {
        param[index] = data;
        return;
    }
    copy = malloc((size_t)size);
    // On failure the slot keeps its earlier borrowed value, or NULL if an owned copy was just
    // freed.
    if (!copy) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        return;
    }
    memcpy(copy, data, (size_t)size);
    param[index] = copy;
    tp->allocated |= 1u << index;
}

static void type_param_free(zv_type_param* tp)
{
    for (zv_u32_t i = 0; i < tp->max; i++) {
        if (tp->allocated & (1u << i))
            free(tp->data[i]);
    }
    tp->allocated = 0;
}

/* Defaults of the whole chain, root first, so a child may override an
 * inherited default. */
static zv_bool_t type_construct_param(const zv_type* type, void* object, zv_ptr_t* param)
{
    const zv_type* parent = type->parent ? type->parent() : NULL;
    zv_bool_t ok = ZV_TRUE;

    ZV_ENTER();
    if (parent && !type_construct_param(parent, object, param)) {
        ZV_ERROR("construct parent param");
        ok = ZV_FALSE;
    } else if (type->construct_param) {
        ok = type->construct_param(object, param);
    }
    ZV_LEAVE();
    return ok;
}

// Starts at the given level and works towards the root, so it serves both a full delete and the
// unwinding of a partly built object.
static void type_destruct(const zv_type* type, void* object)
{
    for (; type; type = type->parent ? type->parent() : NULL) {
        if (type->destructor)
            type->destructor(object);
    }
}

/* Constructors root first; a level that fails unwinds its ancestors so that
 * nothing is left half built. */
static zv_bool_t type_construct_chain(const zv_type* type, void* object, zv_ptr_t* param)
{
    const zv_type* parent = type->parent ? type->parent() : NULL;
    zv_bool_t ok = ZV_TRUE;

    ZV_ENTER();
    if (parent && !type_construct_chain(parent, object, param)) {
        ZV_ERROR("construct parent");
        // The failing parent call has already unwound its own ancestors, so there is nothing to
        // destroy here.
        ok = ZV_FALSE;
    } else if (type->constructor && !type->constructor(object, param)) {
        // Only the ancestors are destroyed. The failing level's own destructor does not run, so a
        // constructor must undo its own work before it returns false.
        if (parent)
            type_destruct(parent, object);
        ok = ZV_FALSE;
    }
    ZV_LEAVE();
    return ok;
}

/* Fills the block: defaults first, then the caller's (index, value) pairs.
 * Returns false when a default could not be set. */
static zv_bool_t type_param_prepare(zv_type_param* tp, const zv_type* type, void* object, va_list ap, zv_s32_t* cnt)
{
    zv_ptr_t* param = tp->data;
    zv_u32_t total = type->param_total;

    ZV_ASSERT(param && type && object);
    if (total == 0)
        return ZV_TRUE;
    if (total > tp->max)
        zv_assert_bomb("type->param_total <= ZV_TYPE_PARAM_MAX", __FILE__, __LINE__);
    // The marker, unlike NULL, cannot be mistaken for a deliberate default. If param_total is 3
    // and the chain fills slots 0 and 1, slot 2 still holds it and the check below bombs, even if
    // the caller meant to pass parameter 3.
    for (zv_u32_t i = 0; i < total; i++)
        param[i] = ZV_TYPE_PARAM_UNSET;
    if (!type_construct_param(type, object, param)) {
        ZV_ERROR("construct param fail");
        return ZV_FALSE;
    }
    for (zv_u32_t i = 0; i < total; i++) {
        if (param[i] == ZV_TYPE_PARAM_UNSET)
            zv_assert_bomb("(zv_ptr_t)0xcdcdcdcdcdcdcdcd != param[total]", __FILE__, __LINE__);
    }
    for (;;) {
        // The value is read only after a valid index, so the list must end with an int below 1 and
        // each value must be passed as a pointer, not as a bare integer.
        int index = va_arg(ap, int);
        zv_ptr_t value;

        if (index < 1)
            break;
        // `cnt` starts at 15, so 15 pairs bring it to 0 and the terminator then ends the loop
        // normally. A 16th pair makes it -1, which type_construct asserts against.
        if (*cnt == 0) {
            *cnt = -1;
            break;
        }
        (*cnt)--;
        value = va_arg(ap, zv_ptr_t);
        zv_type_param_set(param, (zv_u32_t)(index - 1), value, -1);
    }
    return ZV_TRUE;
}

static zv_bool_t type_construct(void* object, const zv_type* type, va_list ap)
{
    zv_type_class* header = (zv_type_class*)object;
    zv_type_param tp;
    zv_s32_t cnt = ZV_TYPE_PARAM_MAX;
    zv_bool_t ok;

    ZV_ENTER();
    ZV_ASSERT(type && object);
    // Set before any constructor runs, so zv_type_get already reports the final type, not the
    // level being constructed.
    header->type = type;
    header->magic = ZV_TYPE_MAGIC;
    header->allocated = 0;

    tp.max = ZV_TYPE_PARAM_MAX;
    tp.allocated = 0;
    memset(tp.data, 0, sizeof(tp.data));
    if (!type_param_prepare(&tp, type, object, ap, &cnt)) {
        type_param_free(&tp);
        ZV_ERROR("param init fail");
        ZV_LEAVE();
        return ZV_FALSE;
    }
    ZV_ASSERT(cnt >= 0);
    // A type that has parameters but no construct_param of its own needs at least one pair from
    // the caller: with none, `cnt` is still 15 and the assertion fails.
    ZV_ASSERT(type->param_count == 0 ||
              (type->param_count > 0 &&
               (type->construct_param || (!type->construct_param && cnt < ZV_TYPE_PARAM_MAX))));

    ok = type_construct_chain(type, object, tp.data);
    // Owned copies end here on success and failure alike, so a constructor must duplicate whatever
    // it wants to keep from them.
    type_param_free(&tp);
    if (!ok)
        ZV_ERROR("construct fail");
    ZV_LEAVE();
    return ok;
}

/* ---- public interface ------------------------------------------------------ */

void* zv_type_new(const zv_type* type, ...)
{
    void* object;
    va_list ap;
    zv_bool_t ok;

    ZV_ENTER();
    ZV_ASSERT(type);
    object = malloc(type->size);
    if (!object) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        ZV_LEAVE();
        return NULL;
    }
    va_start(ap, type);
    ok = type_construct(object, type, ap);
    va_end(ap);
    if (!ok) {
        // Plain free, not zv_type_delete: the levels that were built have already been destroyed
        // by type_construct_chain.
        free(object);
        ZV_LEAVE();
        return NULL;
    }
    ((zv_type_class*)object)->allocated = 1;
    ZV_LEAVE();
    return object;
}

// Leaves `allocated` at 0, so a later zv_type_delete runs the destructors but does not free the
// memory. After a false return no level remains constructed, and the object must not be deleted.
zv_bool_t zv_type_init(void* object, const zv_type* type, ...)
{
    va_list ap;
    zv_bool_t ok;

    ZV_ENTER();
    va_start(ap, type);
    ok = type_construct(object, type, ap);
    va_end(ap);
    ZV_LEAVE();
    return ok;
}

void zv_type_delete(void* object)
{
    const zv_type* type = zv_type_get(object);
    zv_type_class* header = (zv_type_class*)object;

    ZV_ENTER();
    if (!type)
        zv_assert_bomb("((void *)0) != type", __FILE__, __LINE__);
    if (header->magic != ZV_TYPE_MAGIC) {
        ZV_ERROR("type magic err");
        ZV_LEAVE();
        return;
    }
    type_destruct(type, object);
    // Read after the destructors have run, so they must leave the header untouched.
    if (header->allocated)
        free(object);
    ZV_LEAVE();
}

// Relies on the header being the first member at each level: zv_object starts with its gadget,
// which starts with its header.
const zv_type* zv_type_get(void* object)
{
    return object ? ((zv_type_class*)object)->type : NULL;
}

// A type counts as its own inheritor; a NULL type gives false. ZV_IS_GADGET(NULL) is therefore
// false.
zv_bool_t zv_type_is_inheritor(const zv_type* type, const zv_type* parent)
{
    for (; type; type = type->parent ? type->parent() : NULL) {
        if (type == parent)
            return ZV_TRUE;
    }
    return ZV_FALSE;
}

void* zv_type_cast2(void* object, const zv_type* type, const char* func, const char* file, int line)
{
    // The mismatch is only traced, so the caller cannot detect it from the result. A NULL object
    // counts as a mismatch too.
    if (!zv_type_is_inheritor(zv_type_get(object), type))
        zv_trace_print(zv_trace_default(), "%s error in %s(%d)", func, file, line);
    return object;
}
