/* Socket device: a TCP client or server endpoint, a named local endpoint
 * mapped onto a loopback port (65280 to 65535, the same at both ends), and
 * the connections a server accepts. Datagram sockets are not supported.
 *
 * Transfers report time-outs and errors to the object's handler as events;
 * its answer decides between retrying and giving up. Sends never raise
 * SIGPIPE. Closing shuts the connection down first, so a read blocked on
 * another thread returns. */
#ifndef ZV_SOCKET_H
#define ZV_SOCKET_H

#include "zv_device.h"

ZV_BEGIN_DECLS

typedef enum zv_socket_status {
    ZV_SS_IS_SERVER = 1, /* listening succeeded */
    ZV_SS_CONNECTED = 2  /* the last connect succeeded */
} zv_socket_status;

typedef struct zv_socket {
    zv_device device;
    int fd;        /* -1 when there is none */
    zv_u16_t port; /* host order */
    zv_u16_t status; /* zv_socket_status bits, atomic */
} zv_socket;

enum zv__socket_param {
    zv__socket_param__begin = zv__device_param__total,
    zv__socket_param_port,
    zv__socket_param__end,
    zv__socket_param__count = zv__socket_param__end - zv__socket_param__begin - 1,
    zv__socket_param__total = zv__socket_param__end - 1
};

/* Kinds: the open flag masked with ZV_SF_MASK. */
typedef enum zv_socket_flag {
    ZV_SF_UDP = 0,
    ZV_SF_TCP = 32,
    ZV_SF_DOMAIN = 64, /* named local endpoint */
    ZV_SF_ACCEPT = 96, /* a connection handed out by accept */
    ZV_SF_MASK = 96
} zv_socket_flag;

typedef enum zv_socket_control_type {
    ZV_SCT_SET_PORT = 9,        /* the port itself */
    ZV_SCT_PORT = 10,           /* zv_u16_t* */
    ZV_SCT_CONNECT = 11,        /* target text or NULL */
    ZV_SCT_LISTEN = 12,         /* the backlog itself */
    ZV_SCT_ACCEPT = 13,         /* zv_socket**: the caller owns the new socket */
    ZV_SCT_SET_TCP_NODELAY = 14, /* the boolean itself */
    ZV_SCT_MAX = 15
} zv_socket_control_type;

ZVAPI_EXPORT extern const zv_type zv__socket;
ZVAPI_EXPORT extern const zv_device_engine zv_socket_engine;

/* One send (never SIGPIPE), its result as is; `addr` is ignored. */
ZVAPI_EXPORT zv_s32_t __zv_socket_write(zv_socket* s, void* addr, const zv_u8_t* buf, zv_u32_t len);
/* One recv, its result as is. */
ZVAPI_EXPORT zv_s32_t __zv_socket_read(zv_socket* s, void* addr, zv_u8_t* buf, zv_u32_t len);

static inline zv_bool_t zv_socket_is_connected(const zv_socket* s)
{
    return (__atomic_load_n(&s->status, __ATOMIC_ACQUIRE) & ZV_SS_CONNECTED) ? ZV_TRUE : ZV_FALSE;
}

/* Caller owns the result and ends it with zv_type_delete. */
static inline zv_socket* zv_socket_new(const char* target, zv_u16_t port)
{
    return (zv_socket*)zv_type_cast2(
        zv_type_new(&zv__socket, zv__device_param_target, ZV_P(target), zv__socket_param_port, ZV_P(port), 0),
        &zv__socket, "zv_socket_new", __FILE__, __LINE__);
}

ZV_END_DECLS

#endif
