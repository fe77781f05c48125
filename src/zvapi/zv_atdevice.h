/* AT modem device and AT socket.
 *
 * zv_atdevice drives a modem through text commands over an inner device (a
 * serial port made on first open, unless the owner set `dev` before). It
 * switches between command mode and transparent data mode ("penetrated"),
 * sends command texts and waits for one of several expected response lines
 * with a time limit, and otherwise passes data through. Every command and
 * response text comes from the owner's `set_command` hook; without one,
 * every text is empty.
 *
 * zv_atsocket adds a remote target and port with a connect hook, so a modem
 * connection can be used like a socket.
 *
 * Threads: command mode is held by one thread between a successful enter
 * and the matching leave (at_mtx, then tx_mtx, then rx_mtx); data transfers
 * take only tx_mtx or rx_mtx around each inner transfer, so they pause while
 * command mode is held. The status bits change atomically. */
#ifndef ZV_ATDEVICE_H
#define ZV_ATDEVICE_H

#include "zv_device.h"

ZV_BEGIN_DECLS

#define ZV_ATDEVICE_CMD_MAX 256

typedef enum zv_atdevice_action {
    ZV_ATDEVICE_ACTION_NONE = 0,   /* text written by zv_atdevice_clear_input */
    ZV_ATDEVICE_ACTION_RESULT = 1, /* expected responses for zv_atdevice_wait_cmdr2 */
    ZV_ATDEVICE_LEAVE_ATTENTION = 2,
    ZV_ATDEVICE_LEAVE_ATTENTION_RESULT = 3,
    ZV_ATDEVICE_ENTER_ATTENTION = 4,
    ZV_ATDEVICE_ENTER_ATTENTION2 = 5, /* optional, sent after draining input */
    ZV_ATDEVICE_ENTER_ATTENTION_RESULT = 6,
    ZV_ATDEVICE_ACTION_MAX = 7
} zv_atdevice_action;

typedef enum zv_atdevice_status {
    ZV_ATS_PENETRATED = 1, /* transparent data mode */
    ZV_ATS_CONNECTED = 2
} zv_atdevice_status;

typedef struct zv_atdevice zv_atdevice;

/* Writes the text for `action` into self->cmd (at most 255 characters) and
 * returns true, or false when the modem has no such step. */
typedef zv_bool_t (*zv_atdevice_set_command_t)(zv_atdevice* self, zv_atdevice_action action);

struct zv_atdevice {
    zv_device device;
    zv_device* dev; /* inner device, owned */
    char cmd[ZV_ATDEVICE_CMD_MAX];
    zv_atdevice_set_command_t set_command;
    pthread_mutex_t tx_mtx;
    pthread_mutex_t rx_mtx;
    pthread_mutex_t at_mtx;
    zv_u32_t state; /* zv_atdevice_status bits, atomic */
};

enum zv__atdevice_param {
    zv__atdevice_param__begin = zv__device_param__total,
    zv__atdevice_param__end,
    zv__atdevice_param__count = zv__atdevice_param__end - zv__atdevice_param__begin - 1,
    zv__atdevice_param__total = zv__atdevice_param__end - 1
};

typedef enum zv_atsocket_protocol {
    ZV_ATSOCKET_UDP = 0,
    ZV_ATSOCKET_TCP = 1,
    ZV_ATSOCKET_DOMAIN = 2,
    ZV_ATSOCKET_ACCEPT = 3
} zv_atsocket_protocol;

typedef struct zv_atsocket zv_atsocket;
/* Sets up the remote connection (device target and `port`). */
typedef zv_bool_t (*zv_atsocket_connect_t)(zv_atsocket* self);

struct zv_atsocket {
    zv_atdevice at;
    zv_atsocket_connect_t connect;
    zv_u16_t port;
    zv_u8_t protocol : 4;
    zv_u8_t changed : 1; /* target or port changed since the last connect */
    zv_u8_t reserved : 3;
};

enum zv__atsocket_param {
    zv__atsocket_param__begin = zv__atdevice_param__total,
    zv__atsocket_param__end,
    zv__atsocket_param__count = zv__atsocket_param__end - zv__atsocket_param__begin - 1,
    zv__atsocket_param__total = zv__atsocket_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__atdevice;
ZVAPI_EXPORT extern const zv_type zv__atsocket;

/* Writes `text` (no terminator) to the inner device and echoes it on
 * standard output; the count, 0 when the write fails or the text is empty. */
ZVAPI_EXPORT zv_s32_t zv_atdevice_write_cmd(zv_atdevice* self, const char* text);
/* One read of up to `len` bytes, terminated after the data (the buffer needs
 * len + 1 bytes) and echoed; 0 when the read fails. */
ZVAPI_EXPORT zv_s32_t zv_atdevice_read_cmd(zv_atdevice* self, void* buf, zv_s32_t len);
/* Waits up to `timeout` ms for a response line equal to one of the
 * ";"-separated alternatives of `expected` and returns its position (0 for
 * the first), or -1. When `ret` is given, the bytes read are copied there,
 * at most *ret_max of them; once *ret_max are collected the wait ends with
 * -1 and *ret_max holds the count. */
ZVAPI_EXPORT zv_s32_t zv_atdevice_read_cmd2(zv_atdevice* self, zv_u8_t* ret, zv_s32_t* ret_max, const char* expected,
                                            zv_s32_t timeout);
ZVAPI_EXPORT zv_s32_t zv_atdevice_wait_cmdr(zv_atdevice* self, const char* expected, zv_s32_t timeout);
/* Waits for the texts of ZV_ATDEVICE_ACTION_RESULT. */
ZVAPI_EXPORT zv_s32_t zv_atdevice_wait_cmdr2(zv_atdevice* self, zv_s32_t timeout);
ZVAPI_EXPORT void zv_atdevice_clear_output(zv_atdevice* self);
ZVAPI_EXPORT void zv_atdevice_clear_input(zv_atdevice* self);
ZVAPI_EXPORT void zv_atdevice_clear_io(zv_atdevice* self);
/* On success the caller holds command mode until zv_atdevice_leave_attention. */
ZVAPI_EXPORT zv_bool_t zv_atdevice_enter_attention(zv_atdevice* self);
ZVAPI_EXPORT zv_bool_t zv_atdevice_leave_attention(zv_atdevice* self);
ZVAPI_EXPORT zv_bool_t __zv_atdevice_enter_attention(zv_atdevice* self);
ZVAPI_EXPORT zv_bool_t __zv_atdevice_leave_attention(zv_atdevice* self);

/* The engines' operations, reached through the generic device calls. */
ZVAPI_EXPORT zv_bool_t zv_atdevice_open(zv_atdevice* self, zv_s32_t flag);
ZVAPI_EXPORT void zv_atdevice_close(zv_atdevice* self);
ZVAPI_EXPORT zv_s32_t zv_atdevice_write(zv_atdevice* self, void* addr, void* buf, zv_s32_t len);
ZVAPI_EXPORT zv_s32_t zv_atdevice_read(zv_atdevice* self, void* addr, void* buf, zv_s32_t len);
ZVAPI_EXPORT zv_bool_t zv_atdevice_control(zv_atdevice* self, zv_s32_t type, void* param);
ZVAPI_EXPORT zv_bool_t zv_atsocket_open(zv_atsocket* self, zv_s32_t flag);
ZVAPI_EXPORT zv_bool_t zv_atsocket_control(zv_atsocket* self, zv_s32_t type, void* param);

static inline zv_bool_t zv_atdevice_status_test(const zv_atdevice* self, zv_u32_t bits)
{
    return (__atomic_load_n(&self->state, __ATOMIC_ACQUIRE) & bits) ? ZV_TRUE : ZV_FALSE;
}

ZV_END_DECLS

#endif
