/* Device base: construction, the generic control codes, and the wrappers
 * around the engine's operations (status bits, optional locking, counts).
 * Runs on the caller's thread; several threads may share one device. */
#include "zv_device.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "zv_trace.h"

// Callers drive a device through control, open, close, write and read wrappers that end in the
// engine table given at construction. Opening runs the initialize code first if the INITIALIZED
// bit is missing, then calls the engine and records OPENED; transfers and close reach the engine
// only while that bit is set. Status bits change atomically, while the flag word selects which
// wrappers hold op_mtx around the engine call. A control code goes to the engine first and falls
// back to the generic switch when the engine leaves it unclaimed.
static const zv_type* zv__device_parent_get(void) { return &zv__object; }

static zv_str_t device_strdup(const char* text)
{
    size_t n = strlen(text) + 1;
    zv_str_t copy = (zv_str_t)malloc(n);

    if (copy)
        memcpy(copy, text, n);
    return copy;
}

// Tests the stored flag: with flag 6, ZV_DF_MUTEX_OPEN (2) locks and ZV_DF_MUTEX_WRITE (8) would
// not.
static void device_lock(zv_device* dev, zv_u32_t bit)
{
    if (dev->flag & bit)
        pthread_mutex_lock(&dev->op_mtx);
}

static void device_unlock(zv_device* dev, zv_u32_t bit)
{
    if (dev->flag & bit)
        pthread_mutex_unlock(&dev->op_mtx);
}

zv_bool_t zv_device_set_target(zv_device* dev, const char* target)
{
    zv_str_t copy;

    ZV_ASSERT(dev);
    ZV_ASSERT(target);
    // Copying before the free keeps the old target when memory runs out, and lets a caller pass
    // the device's own target text.
    copy = device_strdup(target);
    if (!copy) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        return ZV_FALSE;
    }
    free(dev->target);
    dev->target = copy;
    return ZV_TRUE;
}

/* The base's share of the control codes. */
static zv_bool_t device_control_generic(zv_device* dev, zv_s32_t type, zv_ptr_t param)
{
    switch (type) {
    // Only marks the device, so an engine without its own initialize step can still be opened. An
    // engine that answers true to this code bypasses this line.
    case ZV_DCT_INITIALIZE:
        zv_device_status_set(dev, ZV_DS_INITIALIZED);
        return ZV_TRUE;
    case ZV_DCT_SET_TARGET:
        return param ? zv_device_set_target(dev, (const char*)param) : ZV_FALSE;
    case ZV_DCT_TARGET: {
        zv_str_t* out = (zv_str_t*)param;
        if (!out)
            return ZV_FALSE;
        *out = NULL;
        // The result was cleared first, so a device without a target succeeds with NULL, while a
        // failed copy returns false.
        if (dev->target && !(*out = device_strdup(dev->target))) {
            ZV_ERRNO(ZV_TRACE_ENOMEM);
            return ZV_FALSE;
        }
        return ZV_TRUE;
    }
    case ZV_DCT_SET_FLAG: {
        zv_s32_t flag = ZV_PV(zv_s32_t, param);
        // An open device is closed and opened again so that the engine sees the new flag; if the
        // reopen fails, the device stays closed.
        if (zv_device_is_opened(dev)) {
            zv_device_close(dev);
            return zv_device_open(dev, flag);
        }
        // On a closed device the flag waits for the next open; a negative value leaves the stored
        // one as it is.
        if (flag >= 0)
            dev->flag = (zv_u32_t)flag;
        return ZV_TRUE;
    }
    case ZV_DCT_FLAG:
        if (!param)
            return ZV_FALSE;
        *(zv_u32_t*)param = dev->flag;
        return ZV_TRUE;
    case ZV_DCT_SET_TIMEOUT:
        if (!param)
            return ZV_FALSE;
        dev->timeout.rd_timeout = ((zv_timeout*)param)->rd_timeout;
        dev->timeout.wr_timeout = ((zv_timeout*)param)->wr_timeout;
        return ZV_TRUE;
    case ZV_DCT_TIMEOUT:
        if (!param)
            return ZV_FALSE;
        *(zv_timeout*)param = dev->timeout;
        return ZV_TRUE;
    // ZV_DCT_SET_BLOCK, for one, has no case here, so it works only where the engine handles it.
    default:
        ZV_ERRNO(ZV_TRACE_EUNSUP);
        return ZV_FALSE;
    }
}

zv_bool_t zv_device_control(zv_device* dev, zv_s32_t type, zv_ptr_t param)
{
    zv_bool_t ok;

    ZV_ENTER();
    ZV_ASSERT(dev);
    // The bit doubles as a message from the engine: false with CONTROLLING still set means the
    // code was not handled, false with it cleared (zv_device_control_fail) means handled and
    // failed. It must be set before the engine runs.
    zv_device_status_set(dev, ZV_DS_CONTROLLING);
    ok = dev->engine->control ? dev->engine->control(dev, type, param) : ZV_FALSE;
    if (ok) {
        zv_device_status_clear(dev, ZV_DS_CONTROLLING);
        zv_device_status_set(dev, ZV_DS_CONTROLLED);
    } else if (zv_device_status_test(dev, ZV_DS_CONTROLLING)) {
        ok = device_control_generic(dev, type, param);
        zv_device_status_clear(dev, ZV_DS_CONTROLLING);
        // CONTROLLED is set even when the generic code returned false; only a failure the engine
        // claimed skips it.
        zv_device_status_set(dev, ZV_DS_CONTROLLED);
    }
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_device_open(zv_device* dev, zv_s32_t flag)
{
    zv_bool_t ok;

    ZV_ENTER();
    ZV_ASSERT(dev);
    if (!zv_device_status_test(dev, ZV_DS_INITIALIZED) && !zv_device_control(dev, ZV_DCT_INITIALIZE, NULL)) {
        ZV_ERROR("device initialize fail");
        ZV_LEAVE();
        return ZV_FALSE;
    }
    if (zv_device_is_opened(dev)) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "device is opened");
        ZV_LEAVE();
        return ZV_FALSE;
    }
    // Any negative flag selects the stored one, which is how ZV_DCT_SET_FLAG reopens without a
    // change.
    if (flag < 0)
        flag = (zv_s32_t)dev->flag;
    // The lock follows the flag stored before this open, not the argument, which is stored only
    // once the engine succeeds.
    device_lock(dev, ZV_DF_MUTEX_OPEN);
    ok = dev->engine->open(dev, flag);
    device_unlock(dev, ZV_DF_MUTEX_OPEN);
    if (ok) {
        dev->flag = (zv_u32_t)flag;
        zv_device_status_set(dev, ZV_DS_OPENED);
    }
    ZV_LEAVE();
    return ok;
}

void zv_device_close(zv_device* dev)
{
    zv_u32_t flag;

    ZV_ENTER();
    ZV_ASSERT(dev);
    if (!zv_device_is_opened(dev)) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "device is closed");
        ZV_LEAVE();
        return;
    }
    flag = dev->flag; /* the engine may not change which lock is taken */
    if (flag & ZV_DF_MUTEX_CLOSE)
        pthread_mutex_lock(&dev->op_mtx);
    dev->engine->close(dev);
    if (flag & ZV_DF_MUTEX_CLOSE)
        pthread_mutex_unlock(&dev->op_mtx);
    // INITIALIZED is left set, so a later open does not run the initialize code again.
    zv_device_status_clear(dev, ZV_DS_OPENED | ZV_DS_CONTROLLED | ZV_DS_WRITTEN | ZV_DS_READ);
    ZV_LEAVE();
}

/* Write and read share one body. */
static zv_s32_t device_transfer(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len, zv_bool_t writing)
{
    zv_u32_t busy = writing ? ZV_DS_WRITING : ZV_DS_READING;
    zv_u32_t done = writing ? ZV_DS_WRITTEN : ZV_DS_READ;
    zv_u32_t lock = writing ? ZV_DF_MUTEX_WRITE : ZV_DF_MUTEX_READ;
    zv_u32_t flag;
    zv_s32_t ret = -1;

    ZV_ASSERT(dev);
    // The busy bit goes up before the open test and the lock, so it also shows a thread still
    // waiting for op_mtx.
    zv_device_status_set(dev, busy);
    if (zv_device_is_opened(dev)) {
        // A local copy makes the unlock match the lock even if the stored flag changes during the
        // transfer.
        flag = dev->flag;
        if (flag & lock)
            pthread_mutex_lock(&dev->op_mtx);
        ret = (writing ? dev->engine->write : dev->engine->read)(dev, addr, buf, len);
        if (flag & lock)
            pthread_mutex_unlock(&dev->op_mtx);
    }
    zv_device_status_clear(dev, busy);
    // Set after failed transfers too, and when the device was not open, so this bit records an
    // attempt, not a success.
    zv_device_status_set(dev, done);
    // Errors and zero-length results are not counted; 100 and then -1 leave the count at 100. The
    // counters are unsigned and wrap.
    if (ret > 0)
        __atomic_fetch_add(writing ? &dev->write_count : &dev->read_count, (zv_u32_t)ret, __ATOMIC_RELAXED);
    return ret;
}

zv_s32_t zv_device_write(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len)
{
    return device_transfer(dev, addr, buf, len, ZV_TRUE);
}

zv_s32_t zv_device_read(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len)
{
    return device_transfer(dev, addr, buf, len, ZV_FALSE);
}

zv_bool_t zv_device_event_handler(zv_event* e)
{
    ZV_ASSERT(e);
    switch (e->type) {
    case ZV_ET_TIMEOUT: {
        zv_event_timeout* t = (zv_event_timeout*)e;
        if (t->ett == ZV_ETT_READ)
            ZV_TRACE(ZV_TRACE_LEVEL_INFO, "read timeout");
        else if (t->ett == ZV_ETT_WRITE)
            ZV_TRACE(ZV_TRACE_LEVEL_INFO, "write timeout");
        // Timer and control time-outs also return false, only without a trace.
        return ZV_FALSE;
    }
    case ZV_ET_EXIT: {
        zv_event_exit* x = (zv_event_exit*)e;
        char text[128];
        // This strerror_r returns the message pointer, which may refer to a constant text instead
        // of the buffer, so msg is what gets printed.
        const char* msg = strerror_r(x->code, text, sizeof text);
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "errno=%d, %s", x->code, msg);
        return ZV_FALSE;
    }
    default:
        return zv_object_event_handler(e);
    }
}

/* ---- Type record -------------------------------------------------------- */

static zv_bool_t device_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    // Parameter numbers start at one and slots at zero, hence the subtraction: with a parent total
    // of 2, the engine parameter is 3 and its slot 2.
    zv_type_param_set(param, zv__object_param_handler - 1, ZV_P(zv_device_event_handler), -1);
    zv_type_param_set(param, zv__device_param_engine - 1, NULL, -1);
    zv_type_param_set(param, zv__device_param_target - 1, NULL, -1);
    zv_type_param_set(param, zv__device_param_flag - 1, ZV_P(0), -1);
    return ZV_TRUE;
}

// Builds the device in steps; each failing step releases what the earlier ones acquired and
// returns false. An engine is mandatory, since the default parameter is NULL.
static zv_bool_t device_construct(zv_ptr_t object, zv_ptr_t* param)
{
    zv_device* dev = (zv_device*)object;
    const char* target;
    pthread_mutexattr_t attr;
    zv_bool_t ok = ZV_FALSE;

    ZV_ENTER();
    dev->engine = (const zv_device_engine*)zv_type_param_get(param, zv__device_param_engine - 1);
    if (!dev->engine) {
        ZV_ERROR("need device engine parameter");
        goto out;
    }
    target = (const char*)zv_type_param_get(param, zv__device_param_target - 1);
    dev->target = NULL;
    if (target && !(dev->target = device_strdup(target))) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        goto out;
    }
    // Writing the wide union member clears the read and write time-outs together.
    dev->timeout.timeout = 0;
    dev->flag = ZV_PV(zv_u32_t, zv_type_param_get(param, zv__device_param_flag - 1));
    dev->write_count = 0;
    dev->read_count = 0;
    dev->status = 0;
    if (pthread_mutexattr_init(&attr) != 0) {
        ZV_ERROR("operate mutex init fail");
        free(dev->target);
        goto out;
    }
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    if (pthread_mutex_init(&dev->op_mtx, &attr) != 0) {
        pthread_mutexattr_destroy(&attr);
        ZV_ERROR("operate mutex init fail");
        free(dev->target);
        goto out;
    }
    // An initialized mutex no longer depends on its attribute object, so this can go at once.
    pthread_mutexattr_destroy(&attr);
    if (pthread_mutex_init(&dev->cntl_mtx, NULL) != 0) {
        pthread_mutex_destroy(&dev->op_mtx);
        ZV_ERROR("operate mutex init fail");
        free(dev->target);
        goto out;
    }
    ok = ZV_TRUE;
out:
    ZV_LEAVE();
    return ok;
}

// Closing comes first because it may lock op_mtx and calls the engine, which need the device's
// fields still intact.
static void device_destruct(zv_ptr_t object)
{
    zv_device* dev = (zv_device*)object;

    ZV_ENTER();
    if (zv_device_is_opened(dev))
        zv_device_close(dev);
    free(dev->target);
    dev->target = NULL;
    pthread_mutex_destroy(&dev->cntl_mtx);
    pthread_mutex_destroy(&dev->op_mtx);
    ZV_LEAVE();
}

const zv_type zv__device = {
    "device",
    zv__device_parent_get,
    device_construct,
    device_destruct,
    device_construct_param,
    zv__device_param__count,
    zv__device_param__total,
    sizeof(zv_device),
};
