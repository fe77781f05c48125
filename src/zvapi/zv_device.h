/* Device base: the abstract I/O device. A device holds a table of five
 * engine operations (control, open, close, write, read) and wraps every call
 * into them with status bookkeeping, optional locking and tracing. The file,
 * serial port, socket and AT modem devices are kinds derived from it.
 *
 * Threads: a device may be used from several threads at once (the contacter
 * reads on one and writes on another). The status word is changed only with
 * atomic or/and, so a reader and a writer never lose each other's bits.
 * `op_mtx` is recursive: an engine that locks it itself (positioned file
 * I/O) may run under the base's locking. */
#ifndef ZV_DEVICE_H
#define ZV_DEVICE_H

#include <pthread.h>

#include "zv_event.h"

ZV_BEGIN_DECLS

typedef struct zv_device zv_device;

/* Milliseconds for the socket and the serial port. */
typedef union zv_timeout {
    zv_u64_t timeout;
    struct {
        zv_u32_t rd_timeout;
        zv_u32_t wr_timeout;
    };
} zv_timeout;

typedef struct zv_device_engine {
    zv_bool_t (*control)(zv_device* dev, zv_s32_t type, zv_ptr_t param);
    zv_bool_t (*open)(zv_device* dev, zv_s32_t flag);
    void (*close)(zv_device* dev);
    zv_s32_t (*write)(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len);
    zv_s32_t (*read)(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len);
} zv_device_engine;

typedef enum zv_device_flag {
    ZV_DF_MUTEX_CONTROL = 1, /* accepted and stored; takes no lock */
    ZV_DF_MUTEX_OPEN = 2,
    ZV_DF_MUTEX_CLOSE = 4,
    ZV_DF_MUTEX_OPEN_CLOSE = 6,
    ZV_DF_MUTEX_WRITE = 8,
    ZV_DF_MUTEX_READ = 16,
    ZV_DF_MUTEX_READ_WRITE = 24,
    ZV_DF_MUTEX = 31
} zv_device_flag;

/* Bits of the status word. */
typedef enum zv_device_status {
    ZV_DS_INITIALIZED = 1u << 0,
    ZV_DS_OPENED = 1u << 1,
    ZV_DS_CONTROLLED = 1u << 2,
    ZV_DS_READ = 1u << 3,
    ZV_DS_WRITTEN = 1u << 4,
    ZV_DS_CONTROLLING = 1u << 5,
    ZV_DS_READING = 1u << 6,
    ZV_DS_WRITING = 1u << 7
} zv_device_status;

typedef enum zv_device_control_type {
    ZV_DCT_NONE = 0,
    ZV_DCT_INITIALIZE = 1,
    ZV_DCT_SET_TARGET = 2, /* text */
    ZV_DCT_TARGET = 3,     /* char**: a heap copy, caller frees; NULL when none */
    ZV_DCT_SET_FLAG = 4,   /* the flag itself; negative reopens with the stored flag */
    ZV_DCT_FLAG = 5,       /* zv_u32_t* */
    ZV_DCT_SET_TIMEOUT = 6, /* zv_timeout* */
    ZV_DCT_TIMEOUT = 7,    /* zv_timeout* */
    ZV_DCT_SET_BLOCK = 8,
    ZV_DCT_MAX = 9
} zv_device_control_type;

struct zv_device {
    zv_object super;
    const zv_device_engine* engine; /* borrowed constant record */
    pthread_mutex_t op_mtx;         /* recursive */
    pthread_mutex_t cntl_mtx;       /* made and destroyed with the device, never taken */
    zv_str_t target;                /* owned, may be NULL */
    zv_timeout timeout;
    zv_u32_t flag;
    zv_u32_t write_count; /* atomic */
    zv_u32_t read_count;  /* atomic */
    zv_u32_t status;      /* zv_device_status bits, atomic */
};

enum zv__device_param {
    zv__device_param__begin = zv__object_param__total,
    zv__device_param_engine,
    zv__device_param_target,
    zv__device_param_flag,
    zv__device_param__end,
    zv__device_param__count = zv__device_param__end - zv__device_param__begin - 1,
    zv__device_param__total = zv__device_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__device;

/* Replaces the target with a copy of `target` (borrowed). */
ZVAPI_EXPORT zv_bool_t zv_device_set_target(zv_device* dev, const char* target);
ZVAPI_EXPORT zv_bool_t zv_device_control(zv_device* dev, zv_s32_t type, zv_ptr_t param);
/* A negative flag opens with the stored one. */
ZVAPI_EXPORT zv_bool_t zv_device_open(zv_device* dev, zv_s32_t flag);
ZVAPI_EXPORT void zv_device_close(zv_device* dev);
/* Bytes moved as the engine reports them; -1 when the device is not open.
 * Buffers are borrowed. */
ZVAPI_EXPORT zv_s32_t zv_device_write(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len);
ZVAPI_EXPORT zv_s32_t zv_device_read(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len);
/* Default handler: read and write time-outs and transfer errors stop the
 * transfer (false). */
ZVAPI_EXPORT zv_bool_t zv_device_event_handler(zv_event* e);

/* ---- Status word -------------------------------------------------------- */

static inline zv_u32_t zv_device_status_get(const zv_device* dev)
{
    return __atomic_load_n(&dev->status, __ATOMIC_ACQUIRE);
}
static inline zv_bool_t zv_device_status_test(const zv_device* dev, zv_u32_t bits)
{
    return (zv_device_status_get(dev) & bits) ? ZV_TRUE : ZV_FALSE;
}
static inline void zv_device_status_set(zv_device* dev, zv_u32_t bits)
{
    __atomic_fetch_or(&dev->status, bits, __ATOMIC_ACQ_REL);
}
static inline void zv_device_status_clear(zv_device* dev, zv_u32_t bits)
{
    __atomic_fetch_and(&dev->status, ~bits, __ATOMIC_ACQ_REL);
}

static inline zv_bool_t zv_device_is_opened(const zv_device* dev) { return zv_device_status_test(dev, ZV_DS_OPENED); }
/* The target text (borrowed) or NULL. */
static inline const char* zv_device_target(const zv_device* dev) { return dev->target; }
static inline zv_u32_t zv_device_write_count(const zv_device* dev)
{
    return __atomic_load_n(&dev->write_count, __ATOMIC_RELAXED);
}
static inline zv_u32_t zv_device_read_count(const zv_device* dev)
{
    return __atomic_load_n(&dev->read_count, __ATOMIC_RELAXED);
}

/* For engines: report failure of a code the engine handled itself. */
static inline zv_bool_t zv_device_control_fail(zv_device* dev)
{
    zv_device_status_clear(dev, ZV_DS_CONTROLLING);
    return ZV_FALSE;
}

ZV_END_DECLS

#endif
