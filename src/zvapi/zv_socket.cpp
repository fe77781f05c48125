/* Socket device: engine and control codes over the platform layer's stream
 * sockets. Runs on the caller's thread; a read and a write may run on two
 * threads at once. */
#include "zv_socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <string.h>

#include "zv_platform_socket.h"
#include "zv_time.h"
#include "zv_trace.h"

using zvplatform::Status;

/* Process-wide count of socket initialisations (atomic). */
static zv_u32_t socket_startups;

// A function rather than a plain pointer, because the type record below stores a getter for its
// parent type.
static const zv_type* zv__socket_parent_get(void) { return &zv__device; }

// Status bits change by atomic OR and AND, so setting one bit on one thread cannot lose a change
// to the other bit made on a second thread.
static void socket_status_set(zv_socket* s, zv_u16_t bits) { __atomic_fetch_or(&s->status, bits, __ATOMIC_ACQ_REL); }
static void socket_status_clear(zv_socket* s, zv_u16_t bits)
{
    // The complement is computed as an int, so it is cut back to 16 bits: clearing ZV_SS_CONNECTED
    // (2) ANDs with 0xFFFD and leaves ZV_SS_IS_SERVER as it was.
    __atomic_fetch_and(&s->status, (zv_u16_t)~bits, __ATOMIC_ACQ_REL);
}
// Acquire load, paired with the release stores in open and accept and with the exchange in close.
// Callers that need one consistent descriptor load it once into a local.
static int socket_fd(const zv_socket* s) { return __atomic_load_n(&s->fd, __ATOMIC_ACQUIRE); }

// Makes a single attempt with no retry, no event to the handler and no loop for a short send,
// unlike socket_engine_write. The caller must handle a partial count itself.
zv_s32_t __zv_socket_write(zv_socket* s, void* addr, const zv_u8_t* buf, zv_u32_t len)
{
    (void)addr;
    return (zv_s32_t)zvplatform::socketSend(socket_fd(s), buf, len);
}

zv_s32_t __zv_socket_read(zv_socket* s, void* addr, zv_u8_t* buf, zv_u32_t len)
{
    (void)addr;
    return (zv_s32_t)zvplatform::socketRecv(socket_fd(s), buf, len);
}

/* The endpoint address from a target text, the port and the stored kind. */
static zv_bool_t socket_address(zv_socket* s, const char* target, sockaddr_in* addr)
{
    // Uses the flag stored in the device, not an argument, so the address form follows the kind
    // the socket was opened with.
    zv_u32_t kind = s->device.flag & ZV_SF_MASK;
    Status st;

    if (kind == ZV_SF_TCP) {
        st = zvplatform::socketResolve(target, s->port, addr);
    } else if (kind == ZV_SF_DOMAIN) {
        // The name becomes the low byte of a port from 0xFF00 up: its length ANDed with its first
        // character. For "abc" that is 3 & 97 = 1, giving port 0xFF01 (65281). Both ends must use
        // the same formula to meet, and s->port plays no part for this kind.
        zv_u8_t low = target ? (zv_u8_t)(strlen(target) & (zv_u8_t)target[0]) : 0;
        st = target ? zvplatform::socketResolve("127.0.0.1", (zv_u16_t)(0xFF00 | low), addr) : Status::Failed;
    } else {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "socket flag not support");
        return ZV_FALSE;
    }
    if (st != Status::Ok) {
        ZV_ERROR("gethostbyname fail");
        return ZV_FALSE;
    }
    return ZV_TRUE;
}

// Pushes the time-outs held in the device down to the descriptor. Without a descriptor it returns
// false, so the values must be in dev->timeout before the call.
static zv_bool_t socket_apply_timeouts(zv_socket* s)
{
    int fd = socket_fd(s);
    return (fd >= 0 && zvplatform::socketSetTimeouts(fd, s->device.timeout.rd_timeout, s->device.timeout.wr_timeout) ==
                           Status::Ok)
               ? ZV_TRUE
               : ZV_FALSE;
}

static zv_bool_t socket_engine_open(zv_device* dev, zv_s32_t flag)
{
    zv_socket* s = (zv_socket*)dev;
    zv_u32_t kind = (zv_u32_t)flag & ZV_SF_MASK;
    int fd;

    ZV_ENTER();
    // A second open is refused, since storing a new descriptor over the old one would leave the
    // old one open with no owner.
    if (socket_fd(s) >= 0) {
        ZV_ERROR("please close socket before");
        ZV_LEAVE();
        return ZV_FALSE;
    }
    if (kind == ZV_SF_UDP) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "udp not support");
        ZV_LEAVE();
        return ZV_FALSE;
    }
    // An accepted connection gets no descriptor here. fd stays -1 until socket_accept stores the
    // one it received, and that is also where its time-outs are applied.
    if (kind == ZV_SF_ACCEPT) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "ignore socket open");
    } else {
        fd = zvplatform::socketStream();
        if (fd < 0) {
            ZV_ERROR("socket create fail %d", errno);
            ZV_LEAVE();
            return ZV_FALSE;
        }
        __atomic_store_n(&s->fd, fd, __ATOMIC_RELEASE);
    }
    // A fresh stream socket is not connected yet; only a successful socket_connect sets the bit
    // again.
    socket_status_clear(s, ZV_SS_CONNECTED);
    if (dev->timeout.rd_timeout || dev->timeout.wr_timeout)
        socket_apply_timeouts(s);
    ZV_LEAVE();
    return ZV_TRUE;
}

static void socket_engine_close(zv_device* dev)
{
    zv_socket* s = (zv_socket*)dev;
    // The exchange hands the descriptor to exactly one caller, so two closes at once cannot both
    // close the same number. It also shows other threads -1 before the shutdown wakes them, which
    // is how their transfer loops learn that the socket has gone.
    int fd = __atomic_exchange_n(&s->fd, -1, __ATOMIC_ACQ_REL);

    if (fd < 0) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "the socket was closed");
        return;
    }
    /* Shutting down first ends a read blocked on another thread. */
    if (zvplatform::socketShutdown(fd) != 0)
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "socket shutdown failed");
    if (zvplatform::socketClose(fd) != 0)
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "socket close failed");
    socket_status_clear(s, ZV_SS_CONNECTED);
}

/* A signal that ends a blocked call is not a time-out: the call is made
 * again while the transfer has waited less than its time-out (0: none) since
 * its last progress, so stray signals can neither cut a wait short nor
 * stretch it without end. */
static zv_bool_t socket_interrupted(int err, zv_u64_t since, zv_u32_t timeout)
{
    // With a time-out of 500 and a signal 200 after the last progress the call is repeated; at 500
    // or later it is not, and the caller's time-out branch takes over.
    return (err == EINTR && (timeout == 0 || zv_time_monotonic_elapse(since) < timeout)) ? ZV_TRUE : ZV_FALSE;
}

// Loops until all of len is sent or the handler gives up, and returns the bytes sent so far. An
// error therefore shows as a short count, not as -1; a len of zero or less returns 0 at once.
static zv_s32_t socket_engine_write(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len)
{
    zv_socket* s = (zv_socket*)dev;
    const zv_u8_t* p = (const zv_u8_t*)buf;
    zv_s32_t done = 0;
    zv_u64_t since = zv_time_monotonic();

    (void)addr;
    while (done < len) {
        int fd = socket_fd(s);
        long n = fd >= 0 ? zvplatform::socketSend(fd, p + done, (size_t)(len - done)) : -1;
        // errno is saved straight after the call, before tracing or a handler can change it. A
        // socket closed meanwhile counts as EBADF.
        int err = fd >= 0 ? errno : EBADF;
        zv_bool_t again;

        if (n > 0) {
            done += (zv_s32_t)n;
            since = zv_time_monotonic();
            continue;
        }
        if (n < 0 && socket_interrupted(err, since, dev->timeout.wr_timeout))
            continue;
        // Nothing sent, or an error that only means "not yet", goes to the handler as a time-out;
        // any other error goes as an exit event carrying the code.
        if (n == 0 || err == EINTR || err == EAGAIN || err == EINPROGRESS || err == EALREADY)
            again = zv_event_timeout_send(dev->super.handler, dev, ZV_ETT_WRITE);
        else
            again = zv_event_exit_send(dev->super.handler, dev, err);
        // The handler may close the socket while it deals with the event, so its wish to retry
        // holds only while there is still a descriptor.
        if (!again || socket_fd(s) < 0)
            break;
    }
    return done;
}

// Fills the whole buffer: if 60 of 100 bytes arrive, it goes on waiting for the other 40. A
// time-out the handler does not want retried returns the count so far, while a disconnect, an
// error or a close returns -1 even when some bytes had arrived.
static zv_s32_t socket_engine_read(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len)
{
    zv_socket* s = (zv_socket*)dev;
    zv_u8_t* p = (zv_u8_t*)buf;
    zv_s32_t done = 0;
    zv_u64_t since = zv_time_monotonic();

    (void)addr;
    while (done < len) {
        int fd = socket_fd(s);
        long n = fd >= 0 ? zvplatform::socketRecv(fd, p + done, (size_t)(len - done)) : -1;
        int err = fd >= 0 ? errno : EBADF;

        if (n > 0) {
            done += (zv_s32_t)n;
            // Each piece of progress restarts the time-out, so it limits the silence between
            // pieces and not the length of the whole transfer.
            since = zv_time_monotonic();
            continue;
        }
        if (n < 0 && socket_interrupted(err, since, dev->timeout.rd_timeout))
            continue;
        // On a stream socket a receive of 0 bytes means that the peer has ended its side, so it is
        // reported as an exit and not as a time-out.
        if (n == 0) {
            ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "The server actively disconnects");
            if (!zv_event_exit_send(dev->super.handler, dev, err) || socket_fd(s) < 0)
                return -1;
            continue;
        }
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "real errno=%d", err);
        if (err == EINTR || err == EAGAIN || err == ETIMEDOUT) {
            if (!zv_event_timeout_send(dev->super.handler, dev, ZV_ETT_READ))
                return done;
        } else if (!zv_event_exit_send(dev->super.handler, dev, err)) {
            return -1;
        }
        // Without this test a handler that closes the socket and asks to go on would be called
        // again with EBADF.
        if (socket_fd(s) < 0)
            return -1;
    }
    return done;
}

// Connects to the given target, or to the stored one when target is NULL.
static zv_bool_t socket_connect(zv_socket* s, const char* target)
{
    sockaddr_in addr;

    if (target) {
        ZV_TRACE(ZV_TRACE_LEVEL_DEBUG, "%s, %d", target, s->port);
        // The address is resolved before the target is stored, so a name that cannot be resolved
        // leaves the former target in place.
        if (!socket_address(s, target, &addr) || !zv_device_set_target(&s->device, target))
            return ZV_FALSE;
    } else if (!socket_address(s, zv_device_target(&s->device), &addr)) {
        return ZV_FALSE;
    }
    int ret = zvplatform::socketConnect(socket_fd(s), addr);
    if (ret != 0) {
        ZV_ERROR("socket connect fail %d", ret);
        socket_status_clear(s, ZV_SS_CONNECTED);
        return ZV_FALSE;
    }
    socket_status_set(s, ZV_SS_CONNECTED);
    return ZV_TRUE;
}

// Binds to the address built from the stored target and port, so both must be set before
// listening.
static zv_bool_t socket_listen(zv_socket* s, int backlog)
{
    sockaddr_in addr;

    if (!socket_address(s, zv_device_target(&s->device), &addr))
        return ZV_FALSE;
    if (zvplatform::socketBind(socket_fd(s), addr) != 0) {
        ZV_ERROR("socket bind fail");
        return ZV_FALSE;
    }
    if (zvplatform::socketListen(socket_fd(s), backlog) != 0) {
        ZV_ERROR("socket listen fail");
        return ZV_FALSE;
    }
    // Set only after bind and listen have both succeeded; socket_accept relies on this bit to
    // refuse a socket that is not listening.
    socket_status_set(s, ZV_SS_IS_SERVER);
    return ZV_TRUE;
}

static zv_bool_t socket_accept(zv_socket* s, zv_socket** out)
{
    sockaddr_in peer;
    zv_socket* conn;
    int fd;

    // Checked before accepting, because a connection taken without a place to return it would be
    // lost.
    if (!out)
        return ZV_FALSE;
    if (!(__atomic_load_n(&s->status, __ATOMIC_ACQUIRE) & ZV_SS_IS_SERVER)) {
        ZV_ERROR("not server, please listen before");
        return ZV_FALSE;
    }
    fd = zvplatform::socketAccept(socket_fd(s), &peer);
    *out = NULL;
    if (fd < 0) {
        ZV_ERROR("socket accept fail %d", errno);
        return ZV_FALSE;
    }
    // Until the descriptor is stored in the new object, this function owns it. That is why the
    // failure path deletes the object and closes the descriptor separately.
    conn = (zv_socket*)zv_type_new(&zv__socket, 0);
    if (!conn || !zv_device_open(&conn->device, ZV_SF_ACCEPT)) {
        if (conn)
            zv_type_delete(conn);
        zvplatform::socketClose(fd);
        return ZV_FALSE;
    }
    // The peer's address and port become the new object's target and port. The port arrives in
    // network order and is stored in host order, hence ntohs.
    if (peer.sin_family == AF_INET) {
        char text[INET_ADDRSTRLEN];
        if (peer.sin_addr.s_addr && inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text))
            zv_device_control(&conn->device, ZV_DCT_SET_TARGET, text);
        zv_device_control(&conn->device, ZV_SCT_SET_PORT, ZV_P(ntohs(peer.sin_port)));
    }
    // Stored last, once the object is open and filled in. The open ran without a descriptor, so
    // the time-outs have to be applied after this store.
    __atomic_store_n(&conn->fd, fd, __ATOMIC_RELEASE);
    if (conn->device.timeout.rd_timeout || conn->device.timeout.wr_timeout)
        socket_apply_timeouts(conn);
    *out = conn;
    return ZV_TRUE;
}

// Handles the socket's own codes and two of the base device's. Failed socket commands end in
// zv_device_control_fail, while an unknown code returns plain false.
static zv_bool_t socket_engine_control(zv_device* dev, zv_s32_t type, zv_ptr_t param)
{
    zv_socket* s = (zv_socket*)dev;
    zv_bool_t ok;

    switch (type) {
    case ZV_DCT_INITIALIZE:
        /* Nothing to start on this system; the count stays exact. */
        __atomic_fetch_add(&socket_startups, 1u, __ATOMIC_ACQ_REL);
        zv_device_status_set(dev, ZV_DS_INITIALIZED);
        return ZV_TRUE;
    case ZV_DCT_SET_TIMEOUT:
        /* The base stores the values either way; they are applied now when
         * there is a socket, else at open. */
        if (param && socket_fd(s) >= 0) {
            // The fields are written first because socket_apply_timeouts reads them from the
            // device and not from param.
            dev->timeout.rd_timeout = ((zv_timeout*)param)->rd_timeout;
            dev->timeout.wr_timeout = ((zv_timeout*)param)->wr_timeout;
            if (socket_apply_timeouts(s))
                return ZV_TRUE;
        }
        return ZV_FALSE;
    case ZV_SCT_SET_PORT:
        s->port = ZV_PV(zv_u16_t, param);
        return ZV_TRUE;
    case ZV_SCT_PORT:
        if (!param)
            return zv_device_control_fail(dev);
        *(zv_u16_t*)param = s->port;
        return ZV_TRUE;
    case ZV_SCT_CONNECT:
        ZV_ENTER();
        ok = (socket_fd(s) >= 0 && socket_connect(s, (const char*)param)) ? ZV_TRUE : ZV_FALSE;
        ZV_LEAVE();
        return ok ? ZV_TRUE : zv_device_control_fail(dev);
    case ZV_SCT_LISTEN:
        ZV_ENTER();
        ok = (socket_fd(s) >= 0 && socket_listen(s, ZV_PV(int, param))) ? ZV_TRUE : ZV_FALSE;
        ZV_LEAVE();
        return ok ? ZV_TRUE : zv_device_control_fail(dev);
    case ZV_SCT_ACCEPT:
        ZV_ENTER();
        ok = socket_accept(s, (zv_socket**)param);
        ZV_LEAVE();
        return ok ? ZV_TRUE : zv_device_control_fail(dev);
    case ZV_SCT_SET_TCP_NODELAY:
        if (socket_fd(s) >= 0 && zvplatform::socketSetNoDelay(socket_fd(s), param != NULL) == Status::Ok)
            return ZV_TRUE;
        return zv_device_control_fail(dev);
    default:
        return ZV_FALSE;
    }
}

// The entries are matched by position. Write and read have the same signature, so swapping them
// would still compile.
const zv_device_engine zv_socket_engine = {
    socket_engine_control, socket_engine_open, socket_engine_close, socket_engine_write, socket_engine_read,
};

/* ---- Type record -------------------------------------------------------- */

static zv_bool_t socket_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    // Parameter ids count from 1, since 0 ends the argument list of zv_type_new, and slots count
    // from 0, hence the - 1. If the device has N parameters, the port has id N + 1 and slot N,
    // right behind the inherited ones.
    zv_type_param_set(param, zv__device_param_engine - 1, ZV_P(&zv_socket_engine), -1);
    zv_type_param_set(param, zv__socket_param_port - 1, ZV_P(0), -1);
    return ZV_TRUE;
}

static zv_bool_t socket_construct(zv_ptr_t object, zv_ptr_t* param)
{
    zv_socket* s = (zv_socket*)object;

    // -1 must be in place before the first open, which takes any value from 0 up as a socket that
    // is already open.
    s->fd = -1;
    s->port = ZV_PV(zv_u16_t, zv_type_param_get(param, zv__socket_param_port - 1));
    s->status = 0;
    return ZV_TRUE;
}

const zv_type zv__socket = {
    "socket",
    zv__socket_parent_get,
    socket_construct,
    NULL,
    socket_construct_param,
    zv__socket_param__count,
    zv__socket_param__total,
    sizeof(zv_socket),
};
