/* Serial port device over the platform layer's termios calls. Runs on the
 * caller's thread; a read and a write may run on two threads at once, and a
 * close on a third ends both. */
#include "zv_serialport.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "zv_platform_serial.h"
#include "zv_time.h"
#include "zv_trace.h"

using zvplatform::Status;

// Every close sleeps this long on the caller's thread, even when the port was already closed.
#define SERIAL_CLOSE_PAUSE_MS 1000
// Time allowed for each byte written, added on top of the device's own write time-out.
#define SERIAL_WRITE_MS_PER_BYTE 50u

static const zv_type* zv__serialport_parent_get(void) { return &zv__device; }

/* ---- Port table --------------------------------------------------------- */

static pthread_mutex_t port_table_mtx = PTHREAD_MUTEX_INITIALIZER;
// Guarded by port_table_mtx. Entries are copied in and out whole, so a reader cannot see one half
// replaced.
static zv_serialport_info_t port_table[3] = {
    {0, 8, 1, 0, 625000},
    {2, 8, 1, 0, 115200},
    {1, 8, 1, 0, 115200},
};

// Returns a copy taken under the lock, so a later reset does not change what the caller holds.
zv_serialport_info_t zv_serialport_info(zv_s32_t index)
{
    zv_serialport_info_t info;

    ZV_ASSERT(index >= 0 && index < 3);
    pthread_mutex_lock(&port_table_mtx);
    info = port_table[index];
    pthread_mutex_unlock(&port_table_mtx);
    return info;
}

// Replaces the table entry only. No port object is touched, so a port already open keeps its line
// settings.
void zv_serialport_info_reset(zv_s32_t index, const zv_serialport_info_t* info)
{
    ZV_ASSERT(index >= 0 && index < 3 && info);
    pthread_mutex_lock(&port_table_mtx);
    port_table[index] = *info;
    pthread_mutex_unlock(&port_table_mtx);
}

// An entry whose number is 2 gives "COM2". A name that does not fit is cut to max - 1 characters
// and still ends in a NUL. The index is checked by zv_serialport_info.
char* zv_serialport_info_name(zv_s32_t index, char* name, zv_s32_t max)
{
    ZV_ASSERT(name && max > 0);
    snprintf(name, (size_t)max, "COM%d", zv_serialport_info(index).number);
    return name;
}

/* ---- Line settings ------------------------------------------------------ */

/* Fills `s` from the flag; false for what this system cannot do. */
static zv_bool_t serial_settings(zv_u32_t flag, zv_u32_t rate, zvplatform::SerialSettings* s)
{
    // Indexed by the data bits field of the flag: 0 selects 8 bits and 3 selects 5 bits.
    static const int data_bits[] = {8, 7, 6, 5};
    static const zvplatform::SerialParity parity[] = {
        zvplatform::SerialParity::None, zvplatform::SerialParity::Even, zvplatform::SerialParity::Odd,
        zvplatform::SerialParity::Mark, zvplatform::SerialParity::Space};
    zv_u32_t p = (flag & ZV_SPF_PARITY_MASK) >> 7;
    zv_u32_t stop = flag & ZV_SPF_STOPBITS_MASK;
    zv_u32_t flow = flag & ZV_SPF_FLOWCONTROL_MASK;

    // The parity field can hold values beyond the five table entries, so this test has to come
    // before the lookup of parity[p]. A stop bits field with all its bits set names no setting and
    // is refused too.
    if (p > 4 || stop == ZV_SPF_STOPBITS1_5 || stop == ZV_SPF_STOPBITS_MASK || flow == ZV_SPF_FLOWCONTROL_DTR_DSR)
        return ZV_FALSE;
    s->baudrate = rate ? rate : 115200;
    s->dataBits = data_bits[(flag & ZV_SPF_DATABITS_MASK) >> 5];
    s->parity = parity[p];
    s->stopBits = stop == ZV_SPF_STOPBITS2 ? zvplatform::SerialStopBits::Two : zvplatform::SerialStopBits::One;
    s->flow = flow == ZV_SPF_FLOWCONTROL_RTS_CTS   ? zvplatform::SerialFlow::RtsCts
              : flow == ZV_SPF_FLOWCONTROL_XON_XOFF ? zvplatform::SerialFlow::XonXoff
                                                    : zvplatform::SerialFlow::None;
    return ZV_TRUE;
}

// Configures the descriptor and records flag and rate only once that has succeeded, so after a
// failure the object still describes the last settings applied. Used by open on a descriptor not
// yet published, and by control on a live one.
static zv_bool_t serial_apply(zv_serialport* sp, int fd, zv_u32_t flag, zv_u32_t rate)
{
    zvplatform::SerialSettings s;
    Status st;

    if (!serial_settings(flag, rate, &s)) {
        ZV_ERRNO(ZV_TRACE_EUNSUP);
        return ZV_FALSE;
    }
    st = zvplatform::serialConfigure(fd, s);
    if (st == Status::Unsupported) {
        ZV_ERRNO(ZV_TRACE_EUNSUP);
        return ZV_FALSE;
    }
    if (st != Status::Ok) {
        ZV_ERROR("set com state err");
        return ZV_FALSE;
    }
    // Takes the rate from the settings, not the argument: a rate of 0 is recorded as the 115200
    // really used.
    sp->baudrate = s.baudrate;
    sp->device.flag = flag;
    return ZV_TRUE;
}

/* ---- Engine ------------------------------------------------------------- */

zv_bool_t zv_serialport_open(zv_serialport* sp, zv_u32_t flag)
{
    char path[zvplatform::kSerialNameMax + 64];
    const char* target;
    int fd, wake;

    ZV_ASSERT(sp);
    ZV_ENTER();
    target = zv_device_target(&sp->device);
    if (__atomic_load_n(&sp->fd, __ATOMIC_ACQUIRE) >= 0) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "please close UART before");
        ZV_LEAVE();
        return ZV_FALSE;
    }
    if (!target) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "please set serialport name");
        ZV_LEAVE();
        return ZV_FALSE;
    }
    // The port is opened only if the path was resolved, and fd is set only in that second step.
    if (zvplatform::serialDevicePath(target, path, sizeof path) != Status::Ok ||
        (fd = zvplatform::serialOpen(path)) < 0) {
        ZV_ERROR("open serialport fail");
        ZV_LEAVE();
        return ZV_FALSE;
    }
    wake = zvplatform::wakeCreate();
    // The steps run left to right and stop at the first failure. The descriptor is still private
    // to this call, so the cleanup below needs no lock.
    if (wake < 0 || zvplatform::serialPurge(fd) != Status::Ok || !serial_apply(sp, fd, flag, sp->baudrate)) {
        if (wake < 0)
            ZV_ERROR("open serialport fail");
        zvplatform::wakeClose(wake);
        zvplatform::serialClose(fd);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    // Both descriptors are published under the lock, so serial_enter gets a matching pair.
    pthread_mutex_lock(&sp->io_mtx);
    sp->wake_fd = wake;
    __atomic_store_n(&sp->fd, fd, __ATOMIC_RELEASE);
    pthread_mutex_unlock(&sp->io_mtx);
    ZV_LEAVE();
    return ZV_TRUE;
}

// Must not be called from inside a transfer on the same port: it would wait for its own caller to
// leave.
void zv_serialport_close(zv_serialport* sp)
{
    int fd, wake;

    ZV_ASSERT(sp);
    ZV_ENTER();
    pthread_mutex_lock(&sp->io_mtx);
    fd = sp->fd;
    wake = sp->wake_fd;
    // From here serial_enter refuses new transfers, so io_users can only fall while the loop below
    // waits.
    __atomic_store_n(&sp->fd, -1, __ATOMIC_RELEASE);
    sp->wake_fd = -1;
    /* Wake whoever waits on the port and let them leave before the
     * descriptor goes, so no transfer ever touches a reused number. */
    zvplatform::wakeSignal(wake);
    // The wait gives up io_mtx, which serial_leave needs to count itself out. The loop tests again
    // because a condition wait may return without a signal.
    while (sp->io_users)
        pthread_cond_wait(&sp->io_cnd, &sp->io_mtx);
    pthread_mutex_unlock(&sp->io_mtx);
    if (fd >= 0)
        zvplatform::serialClose(fd);
    zvplatform::wakeClose(wake);
    zv_time_sleep(SERIAL_CLOSE_PAUSE_MS);
    ZV_LEAVE();
}

/* Enters a transfer: false when the port is closed. */
static zv_bool_t serial_enter(zv_serialport* sp, int* fd, int* wake)
{
    zv_bool_t ok = ZV_FALSE;

    // The test and the count share one lock with close: either close sees this user and waits, or
    // this user sees -1 and stays out.
    pthread_mutex_lock(&sp->io_mtx);
    if (sp->fd >= 0) {
        sp->io_users++;
        *fd = sp->fd;
        *wake = sp->wake_fd;
        ok = ZV_TRUE;
    }
    pthread_mutex_unlock(&sp->io_mtx);
    return ok;
}

// Each successful serial_enter needs exactly one call of this; a missing one would leave close
// waiting forever.
static void serial_leave(zv_serialport* sp)
{
    pthread_mutex_lock(&sp->io_mtx);
    if (--sp->io_users == 0)
        pthread_cond_broadcast(&sp->io_cnd);
    pthread_mutex_unlock(&sp->io_mtx);
}

zv_s32_t zv_serialport_write(zv_serialport* sp, void* addr, void* buf, zv_u32_t len)
{
    zv_u64_t limit;
    int fd, wake;
    long n;

    (void)addr;
    if (!(sp && buf && len))
        zv_assert_bomb("sp && buf && len", __FILE__, __LINE__);
    if (!serial_enter(sp, &fd, &wake)) {
        ZV_ERROR("Error comm handle");
        return -1;
    }
    // With a wr_timeout of 500, 100 bytes get 50 * 100 + 500 = 5500 ms. The sum is made in 64 bits
    // because the product alone passes 32 bits from 85899346 bytes on; larger results are capped.
    limit = (zv_u64_t)SERIAL_WRITE_MS_PER_BYTE * len + sp->device.timeout.wr_timeout;
    n = zvplatform::serialWrite(fd, wake, buf, len, limit > 0xFFFFFFFFu ? 0xFFFFFFFFu : (zv_u32_t)limit);
    serial_leave(sp);
    if (n < 0)
        ZV_ERROR("serialport write err: %d", errno);
    return (zv_s32_t)n;
}

zv_s32_t zv_serialport_read(zv_serialport* sp, void* addr, void* buf, zv_u32_t len)
{
    int fd, wake;
    long n;

    (void)addr;
    if (!(sp && buf && len))
        zv_assert_bomb("sp && buf && len", __FILE__, __LINE__);
    if (!serial_enter(sp, &fd, &wake)) {
        ZV_ERROR("Error comm handle");
        return -1;
    }
    // Unlike a write, a read gets the plain time-out, whatever its length.
    n = zvplatform::serialRead(fd, wake, buf, len, sp->device.timeout.rd_timeout);
    serial_leave(sp);
    if (n < 0)
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "serialport read err: %d", errno);
    return (zv_s32_t)n;
}

zv_bool_t zv_serialport_control(zv_serialport* sp, zv_u32_t type, void* param)
{
    int fd, wake;
    zv_bool_t ok;

    ZV_ASSERT(sp);
    if (type != ZV_SPCT_SET_STATE)
        return ZV_FALSE; /* time-outs are read at each transfer: the base stores them */
    // On a closed port the rate is only stored, and the next open applies it. On an open one,
    // being counted as a user keeps close from taking the descriptor during the change.
    if (!serial_enter(sp, &fd, &wake)) {
        sp->baudrate = ZV_PV(zv_u32_t, param);
        return ZV_TRUE;
    }
    ok = serial_apply(sp, fd, sp->device.flag, ZV_PV(zv_u32_t, param));
    serial_leave(sp);
    return ok ? ZV_TRUE : zv_device_control_fail(&sp->device);
}

static zv_bool_t serial_engine_control(zv_device* dev, zv_s32_t type, zv_ptr_t param)
{
    return zv_serialport_control((zv_serialport*)dev, (zv_u32_t)type, param);
}
static zv_bool_t serial_engine_open(zv_device* dev, zv_s32_t flag)
{
    return zv_serialport_open((zv_serialport*)dev, (zv_u32_t)flag);
}
static void serial_engine_close(zv_device* dev) { zv_serialport_close((zv_serialport*)dev); }
static zv_s32_t serial_engine_write(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len)
{
    // A negative length would turn into a huge unsigned one, and zero would trip the assertion in
    // the write, so both return 0 here.
    return len > 0 ? zv_serialport_write((zv_serialport*)dev, addr, buf, (zv_u32_t)len) : 0;
}
static zv_s32_t serial_engine_read(zv_device* dev, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len)
{
    return len > 0 ? zv_serialport_read((zv_serialport*)dev, addr, buf, (zv_u32_t)len) : 0;
}

static const zv_device_engine serial_engine = {
    serial_engine_control, serial_engine_open, serial_engine_close, serial_engine_write, serial_engine_read,
};

/* ---- Type record -------------------------------------------------------- */

static zv_bool_t serial_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    zv_type_param_set(param, zv__device_param_engine - 1, ZV_P(&serial_engine), -1);
    zv_type_param_set(param, zv__device_param_flag - 1, ZV_P(0), -1);
    return ZV_TRUE;
}

static zv_bool_t serial_construct(zv_ptr_t object, zv_ptr_t* param)
{
    zv_serialport* sp = (zv_serialport*)object;

    (void)param;
    // Descriptor 0 is a valid one, so closed has to be marked by -1.
    sp->fd = -1;
    sp->wake_fd = -1;
    sp->baudrate = 115200;
    sp->io_users = 0;
    if (pthread_mutex_init(&sp->io_mtx, NULL) != 0) {
        ZV_ERROR("operate mutex init fail");
        return ZV_FALSE;
    }
    if (pthread_cond_init(&sp->io_cnd, NULL) != 0) {
        // Undone here so that a failed construct leaves no mutex behind.
        pthread_mutex_destroy(&sp->io_mtx);
        ZV_ERROR("operate mutex init fail");
        return ZV_FALSE;
    }
    return ZV_TRUE;
}

/* Closes before the base does: the close needs this level's lock. */
static void serial_destruct(zv_ptr_t object)
{
    zv_serialport* sp = (zv_serialport*)object;

    // Skipping a port that is not open also spares the pause in close. The lock and condition go
    // last because close uses both.
    if (zv_device_is_opened(&sp->device))
        zv_device_close(&sp->device);
    pthread_cond_destroy(&sp->io_cnd);
    pthread_mutex_destroy(&sp->io_mtx);
}

const zv_type zv__serialport = {
    "serialport",
    zv__serialport_parent_get,
    serial_construct,
    serial_destruct,
    serial_construct_param,
    zv__serialport_param__count,
    zv__serialport_param__total,
    sizeof(zv_serialport),
};
