/* Serial port device. The target names the port: a device path ("/dev/...")
 * or "COMn", which maps through the environment variable ZV_SERIAL_COMn and
 * otherwise to /dev/ttyS(n-1). The open flag carries the line settings.
 *
 * A read waits at most the read time-out (0: returns what has arrived); a
 * write at most 50 ms per byte plus the write time-out. Closing wakes a
 * transfer blocked on another thread and waits for it to leave before the
 * descriptor goes, then pauses one second (the port's settle time).
 *
 * A process-wide table describes three known ports (guarded by a lock). */
#ifndef ZV_SERIALPORT_H
#define ZV_SERIALPORT_H

#include "zv_device.h"

ZV_BEGIN_DECLS

typedef struct zv_serialport {
    zv_device device;
    int fd;            /* -1 when closed */
    zv_u32_t baudrate; /* 115200 after construction */
    int wake_fd;       /* signalled by close; -1 when closed */
    /* Transfers in flight; close waits until none is left. */
    pthread_mutex_t io_mtx;
    pthread_cond_t io_cnd;
    zv_u32_t io_users;
} zv_serialport;

enum zv__serialport_param {
    zv__serialport_param__begin = zv__device_param__total,
    zv__serialport_param__end,
    zv__serialport_param__count = zv__serialport_param__end - zv__serialport_param__begin - 1,
    zv__serialport_param__total = zv__serialport_param__end - 1
};

typedef enum zv_serialport_flag {
    ZV_SPF_DATABITS8 = 0,
    ZV_SPF_DATABITS7 = 32,
    ZV_SPF_DATABITS6 = 64,
    ZV_SPF_DATABITS5 = 96,
    ZV_SPF_DATABITS_MASK = 96,
    ZV_SPF_PARITY_NONE = 0,
    ZV_SPF_PARITY_EVEN = 128,
    ZV_SPF_PARITY_ODD = 256,
    ZV_SPF_PARITY_MARK = 384,
    ZV_SPF_PARITY_SPACE = 512,
    ZV_SPF_PARITY_MASK = 896,
    ZV_SPF_STOPBITS1 = 0,
    ZV_SPF_STOPBITS1_5 = 1024, /* not supported here */
    ZV_SPF_STOPBITS2 = 2048,
    ZV_SPF_STOPBITS_MASK = 3072,
    ZV_SPF_FLOWCONTROL_NONE = 0,
    ZV_SPF_FLOWCONTROL_DTR_DSR = 4096, /* not supported here */
    ZV_SPF_FLOWCONTROL_RTS_CTS = 8192,
    ZV_SPF_FLOWCONTROL_XON_XOFF = 12288,
    ZV_SPF_FLOWCONTROL_MASK = 12288
} zv_serialport_flag;

typedef enum zv_serialport_control_type {
    ZV_SPCT_SET_STATE = 9, /* the rate itself */
    ZV_SPCT_STATE = 10,    /* declared, not handled */
    ZV_SPCT_MAX = 11
} zv_serialport_control_type;

/* The struct tag is zv_serialport_info; the typedef carries _t so that the
 * table's getter can bear the plain name. */
typedef struct zv_serialport_info {
    zv_u8_t number; /* the COM port number */
    zv_u8_t data_bits;
    zv_u8_t stop_bits;
    zv_u8_t parity;
    zv_u32_t baudrate;
} zv_serialport_info_t;

ZVAPI_EXPORT extern const zv_type zv__serialport;

/* The engine's operations; users go through the generic device calls. */
ZVAPI_EXPORT zv_bool_t zv_serialport_open(zv_serialport* sp, zv_u32_t flag);
ZVAPI_EXPORT void zv_serialport_close(zv_serialport* sp);
ZVAPI_EXPORT zv_s32_t zv_serialport_write(zv_serialport* sp, void* addr, void* buf, zv_u32_t len);
ZVAPI_EXPORT zv_s32_t zv_serialport_read(zv_serialport* sp, void* addr, void* buf, zv_u32_t len);
ZVAPI_EXPORT zv_bool_t zv_serialport_control(zv_serialport* sp, zv_u32_t type, void* param);

/* The port table; `index` is 0, 1 or 2. */
ZVAPI_EXPORT zv_serialport_info_t zv_serialport_info(zv_s32_t index);
ZVAPI_EXPORT void zv_serialport_info_reset(zv_s32_t index, const zv_serialport_info_t* info);
/* "COM%d" with the entry's number, bounded by `max`; returns `name`. */
ZVAPI_EXPORT char* zv_serialport_info_name(zv_s32_t index, char* name, zv_s32_t max);

/* Caller owns the result and ends it with zv_type_delete. */
static inline zv_serialport* zv_serialport_new(const char* target, zv_u32_t flag)
{
    return (zv_serialport*)zv_type_cast2(
        zv_type_new(&zv__serialport, zv__device_param_target, ZV_P(target), zv__device_param_flag, ZV_P(flag), 0),
        &zv__serialport, "zv_serialport_new", __FILE__, __LINE__);
}

ZV_END_DECLS

#endif
