/* AT modem device and AT socket: command mode, response matching and the
 * data pass-through over an inner device. Runs on its callers' threads. */
#include "zv_atdevice.h"

#include <stdio.h>
#include <string.h>

#include "zv_serialport.h"
#include "zv_socket.h"
#include "zv_time.h"
#include "zv_trace.h"

#define AT_PATTERN_MAX 255
#define AT_LINE_MAX 254
#define AT_INNER_TIMEOUT 500u
#define AT_RESULT_WAIT 1000
// Together these bound the wait for data mode: 2222 steps of 10 ms, about 22 seconds.
#define AT_MODE_POLL_MS 10
#define AT_MODE_POLL_MAX 2222

static const zv_type* zv__atdevice_parent_get(void) { return &zv__device; }
static const zv_type* zv__atsocket_parent_get(void) { return &zv__atdevice; }

// The atomic OR and AND change just the given bits, so one thread can switch ZV_ATS_CONNECTED
// while another switches ZV_ATS_PENETRATED without losing either change.
static void at_state_set(zv_atdevice* self, zv_u32_t bits) { __atomic_fetch_or(&self->state, bits, __ATOMIC_ACQ_REL); }
static void at_state_clear(zv_atdevice* self, zv_u32_t bits)
{
    __atomic_fetch_and(&self->state, ~bits, __ATOMIC_ACQ_REL);
}

/* Fills cmd with the text for `action`; false (and an empty text) when the
 * modem has no such step. */
static zv_bool_t at_text(zv_atdevice* self, zv_atdevice_action action)
{
    // One buffer serves every step, so a text lasts until the next at_text call. It is emptied
    // first and again on failure, so that callers may ignore the result and pass cmd on: an empty
    // text is not written.
    self->cmd[0] = 0;
    if (!self->set_command || !self->set_command(self, action)) {
        self->cmd[0] = 0;
        return ZV_FALSE;
    }
    self->cmd[ZV_ATDEVICE_CMD_MAX - 1] = 0;
    return ZV_TRUE;
}

// Writes straight to the inner device, without the wait for data mode and the tx_mtx lock of
// at_transfer. Command mode depends on that: its holder already owns tx_mtx and would block on
// itself. A missing device, an empty text and a failed write all give 0.
zv_s32_t zv_atdevice_write_cmd(zv_atdevice* self, const char* text)
{
    size_t len;
    zv_s32_t n;

    ZV_ASSERT(self);
    if (!text || !(len = strlen(text)) || !self->dev)
        return 0;
    n = zv_device_write(self->dev, NULL, (void*)text, (zv_s32_t)len);
    fputs(text, stdout);
    fflush(stdout);
    return n > 0 ? n : 0;
}

// buf needs len + 1 bytes, because a NUL is put after the bytes read. Like the write, it goes
// round at_transfer and its lock.
zv_s32_t zv_atdevice_read_cmd(zv_atdevice* self, void* buf, zv_s32_t len)
{
    zv_s32_t n;

    ZV_ASSERT(self);
    if (!buf || len <= 0 || !self->dev)
        return 0;
    n = zv_device_read(self->dev, NULL, buf, len);
    if (n <= 0)
        return 0;
    ((char*)buf)[n] = 0;
    fputs((const char*)buf, stdout);
    fflush(stdout);
    return n;
}

/* The alternative's position when ";" + line + ";" occurs in the pattern
 * (line holds ";" and the line's bytes), else -1. The line is compared by
 * its length: a NUL from the line must not end it early and leave a prefix
 * (or a bare ";") that the pattern always contains. */
static zv_s32_t at_match(const char* pattern, char* line, zv_s32_t line_len)
{
    const char* at;
    zv_s32_t pos = 0;

    // The closing ";" borrows the place of the NUL, so line needs one spare byte. With the pattern
    // ";OK;ERROR;" and the line ";ERROR", the search for ";ERROR;" hits offset 3; one ";" lies
    // before it, which gives position 1.
    line[line_len] = ';';
    at = (const char*)memmem(pattern, strlen(pattern), line, (size_t)line_len + 1);
    line[line_len] = 0;
    if (!at)
        return -1;
    for (const char* p = pattern; p < at; p++) {
        if (*p == ';')
            pos++;
    }
    return pos;
}

// Reads byte by byte and compares the current line with the alternatives after each byte, so "OK"
// is found at its K, before any line end arrives. The result is the zero-based position of the
// alternative, or -1. An alternative that is the beginning of another one therefore wins over it.
zv_s32_t zv_atdevice_read_cmd2(zv_atdevice* self, zv_u8_t* ret, zv_s32_t* ret_max, const char* expected,
                               zv_s32_t timeout)
{
    char pattern[AT_PATTERN_MAX + 1];
    char line[AT_LINE_MAX + 3]; /* ";" + line + ";" + NUL */
    zv_s32_t line_len = 1;
    zv_s32_t collected = 0;
    size_t elen;
    zv_u64_t start;

    ZV_ASSERT(self);
    elen = expected ? strlen(expected) : 0;
    // The two separators and the NUL share the 256 bytes, so expected may have up to 253
    // characters.
    if (elen + 2 > AT_PATTERN_MAX) {
        ZV_ERROR("length err");
        return -1;
    }
    pattern[0] = ';';
    memcpy(pattern + 1, expected ? expected : "", elen);
    pattern[elen + 1] = ';';
    pattern[elen + 2] = 0;
    line[0] = ';';
    line[1] = 0;
    start = zv_time_monotonic();
    for (;;) {
        zv_u8_t b;
        zv_s32_t n = self->dev ? zv_device_read(self->dev, NULL, &b, 1) : -1;

        if (n > 0) {
            zv_s32_t pos;
            if (ret && ret_max) {
                if (collected >= *ret_max) {
                    *ret_max = collected;
                    return -1;
                }
                ret[collected++] = b;
                if (collected == *ret_max)
                    return -1;
            }
            // A line may hold 254 bytes; the next one ends the call, even if it is a line end.
            // This keeps the ";" that at_match appends and the NUL inside the array.
            if (line_len - 1 >= AT_LINE_MAX) {
                ZV_ERROR("length err");
                return -1;
            }
            line[line_len++] = (char)b;
            line[line_len] = 0;
            if ((pos = at_match(pattern, line, line_len)) >= 0)
                return pos;
            // Either character starts a new line. After CR LF the LF merely forms a one-byte line
            // that is dropped in turn. The match comes first, so an alternative may itself include
            // the line end.
            if (b == '\n' || b == '\r') {
                line_len = 1;
                line[1] = 0;
            }
        }
        // The time is tested after the read, so a time-out of 0 still makes one attempt. A read
        // that blocks is not interrupted and can carry the call past its limit.
        if (timeout <= 0 || zv_time_monotonic_elapse(start) >= (zv_u64_t)timeout)
            return -1;
    }
}

zv_s32_t zv_atdevice_wait_cmdr(zv_atdevice* self, const char* expected, zv_s32_t timeout)
{
    return zv_atdevice_read_cmd2(self, NULL, NULL, expected, timeout);
}

zv_s32_t zv_atdevice_wait_cmdr2(zv_atdevice* self, zv_s32_t timeout)
{
    char expected[ZV_ATDEVICE_CMD_MAX];

    ZV_ASSERT(self);
    if (!at_text(self, ZV_ATDEVICE_ACTION_RESULT))
        return -1;
    memcpy(expected, self->cmd, sizeof expected);
    return zv_atdevice_wait_cmdr(self, expected, timeout);
}

void zv_atdevice_clear_output(zv_atdevice* self)
{
    char buf[256];

    ZV_ASSERT(self);
    // One byte of the buffer stays free for the NUL. This is a single read: whatever exceeds 255
    // bytes stays in the device.
    zv_atdevice_read_cmd(self, buf, 255);
}

void zv_atdevice_clear_input(zv_atdevice* self)
{
    ZV_ASSERT(self);
    // The result can be ignored: without such a step cmd is empty and nothing is written.
    at_text(self, ZV_ATDEVICE_ACTION_NONE);
    zv_atdevice_write_cmd(self, self->cmd);
}

void zv_atdevice_clear_io(zv_atdevice* self)
{
    // Input goes first, so that an answer it provokes can be dropped by the read that follows.
    zv_atdevice_clear_input(self);
    zv_atdevice_clear_output(self);
}

/* Writes the command of `action`, then waits for the first alternative of
 * `result` when the modem has that step. */
static zv_bool_t at_command_step(zv_atdevice* self, zv_atdevice_action action, zv_atdevice_action result)
{
    char expected[ZV_ATDEVICE_CMD_MAX];

    at_text(self, action);
    zv_atdevice_write_cmd(self, self->cmd);
    // A modem without a result step can not be checked, so the command counts as done.
    if (!at_text(self, result))
        return ZV_TRUE;
    memcpy(expected, self->cmd, sizeof expected);
    // Just the first alternative means success. With "OK;ERROR" an ERROR line gives 1 and fails at
    // once instead of using up the wait.
    return zv_atdevice_wait_cmdr(self, expected, AT_RESULT_WAIT) == 0 ? ZV_TRUE : ZV_FALSE;
}

zv_bool_t __zv_atdevice_enter_attention(zv_atdevice* self)
{
    ZV_ASSERT(self);
    at_text(self, ZV_ATDEVICE_ENTER_ATTENTION);
    zv_atdevice_write_cmd(self, self->cmd);
    if (at_text(self, ZV_ATDEVICE_ENTER_ATTENTION2)) {
        char second[ZV_ATDEVICE_CMD_MAX];
        memcpy(second, self->cmd, sizeof second);
        // Drops what the first command brought in, so that the wait below is less likely to take
        // an old answer for the result of the second.
        zv_atdevice_clear_output(self);
        zv_atdevice_write_cmd(self, second);
    }
    if (!at_text(self, ZV_ATDEVICE_ENTER_ATTENTION_RESULT))
        return ZV_TRUE;
    {
        char expected[ZV_ATDEVICE_CMD_MAX];
        memcpy(expected, self->cmd, sizeof expected);
        return zv_atdevice_wait_cmdr(self, expected, AT_RESULT_WAIT) == 0 ? ZV_TRUE : ZV_FALSE;
    }
}

zv_bool_t __zv_atdevice_leave_attention(zv_atdevice* self)
{
    ZV_ASSERT(self);
    zv_atdevice_clear_io(self);
    return at_command_step(self, ZV_ATDEVICE_LEAVE_ATTENTION, ZV_ATDEVICE_LEAVE_ATTENTION_RESULT);
}

// On success the calling thread keeps all three mutexes and must call zv_atdevice_leave_attention
// itself, since a mutex is unlocked by the thread that locked it. Until then other threads'
// transfers stay out.
zv_bool_t zv_atdevice_enter_attention(zv_atdevice* self)
{
    zv_bool_t ok;

    ZV_ASSERT(self);
    ZV_ENTER();
    pthread_mutex_lock(&self->at_mtx);
    // Cleared before tx_mtx and rx_mtx are taken: running transfers see it before their next
    // attempt and start to wait, so the locks come free after the inner call in progress.
    at_state_clear(self, ZV_ATS_PENETRATED);
    pthread_mutex_lock(&self->tx_mtx);
    pthread_mutex_lock(&self->rx_mtx);
    ok = __zv_atdevice_enter_attention(self);
    // Leave tries to restore data mode and releases the three mutexes, so after a false result the
    // caller holds nothing and must not call leave again.
    if (!ok)
        zv_atdevice_leave_attention(self);
    ZV_LEAVE();
    return ok;
}

zv_bool_t zv_atdevice_leave_attention(zv_atdevice* self)
{
    zv_bool_t ok;

    ZV_ASSERT(self);
    ZV_ENTER();
    // Must run in the thread that entered command mode, while the locks are still held: it
    // exchanges commands on the inner device.
    ok = __zv_atdevice_leave_attention(self);
    pthread_mutex_unlock(&self->rx_mtx);
    pthread_mutex_unlock(&self->tx_mtx);
    // The locks are released even if the modem did not confirm. The cleared bit then tells
    // at_command_mode_abandoned that data mode will not come back by waiting.
    if (ok)
        at_state_set(self, ZV_ATS_PENETRATED);
    else
        at_state_clear(self, ZV_ATS_PENETRATED);
    pthread_mutex_unlock(&self->at_mtx);
    ZV_LEAVE();
    return ok;
}

/* True when nobody holds command mode although the modem is out of data
 * mode: a leave that failed. Nothing can bring data mode back then. Leave
 * sets the mode before it lets go of at_mtx, so the mode read under it is
 * final. */
static zv_bool_t at_command_mode_abandoned(zv_atdevice* self)
{
    zv_bool_t abandoned;

    // A busy mutex means that some thread is in command mode and may still leave it, so waiting
    // makes sense.
    if (pthread_mutex_trylock(&self->at_mtx) != 0)
        return ZV_FALSE;
    abandoned = zv_atdevice_status_test(self, ZV_ATS_PENETRATED) ? ZV_FALSE : ZV_TRUE;
    pthread_mutex_unlock(&self->at_mtx);
    return abandoned;
}

/* Waits in 10 ms steps while the modem is out of data mode and connected,
 * for as long as another thread holds command mode. False when the wait ran
 * out or nobody holds command mode. */
static zv_bool_t at_wait_data_mode(zv_atdevice* self)
{
    if (zv_atdevice_status_test(self, ZV_ATS_PENETRATED))
        return ZV_TRUE;
    ZV_TRACE(ZV_TRACE_LEVEL_NOTICE, "non penetrated, had to blocking.");
    for (int i = 0; i < AT_MODE_POLL_MAX; i++) {
        // A lost connection also ends the wait with true, so callers that want to transfer must
        // test ZV_ATS_CONNECTED themselves. The thread in command mode must not come here: it
        // would wait for its own leave.
        if (zv_atdevice_status_test(self, ZV_ATS_PENETRATED) || !zv_atdevice_status_test(self, ZV_ATS_CONNECTED))
            return ZV_TRUE;
        if (at_command_mode_abandoned(self))
            return ZV_FALSE;
        zv_time_sleep(AT_MODE_POLL_MS);
    }
    return zv_atdevice_status_test(self, ZV_ATS_PENETRATED);
}

zv_bool_t zv_atdevice_open(zv_atdevice* self, zv_s32_t flag)
{
    zv_timeout to;
    zv_bool_t ok;

    (void)flag; /* the inner device keeps its own flag */
    ZV_ASSERT(self);
    ZV_ENTER();
    if (!self->dev) {
        char name[16];
        zv_serialport_info_name(1, name, sizeof name);
        self->dev = (zv_device*)zv_serialport_new(name, 0);
        if (!self->dev) {
            ZV_LEAVE();
            return ZV_FALSE;
        }
    }
    ok = zv_device_open(self->dev, -1);
    if (ok) {
        // Limits each inner call, and at_transfer divides its own time-out by this value to get
        // its number of attempts. Opening does not set ZV_ATS_CONNECTED, without which at_transfer
        // moves nothing; for a socket ZV_SCT_CONNECT sets it.
        to.rd_timeout = AT_INNER_TIMEOUT;
        to.wr_timeout = AT_INNER_TIMEOUT;
        zv_device_control(self->dev, ZV_DCT_SET_TIMEOUT, &to);
        zv_device_control(self->dev, ZV_SPCT_SET_STATE, ZV_P(115200));
    }
    ZV_LEAVE();
    return ok;
}

void zv_atdevice_close(zv_atdevice* self)
{
    ZV_ASSERT(self);
    ZV_ENTER();
    // Gives a command exchange of another thread time to finish; the port is closed whatever the
    // outcome. Clearing ZV_ATS_CONNECTED before the close makes waiting transfers give up.
    at_wait_data_mode(self);
    at_state_clear(self, ZV_ATS_CONNECTED);
    if (self->dev && zv_device_is_opened(self->dev))
        zv_device_close(self->dev);
    ZV_LEAVE();
}

/* Write and read share one body: attempts bounded by the own time-out over
 * the inner one, each waiting for data mode first. */
static zv_s32_t at_transfer(zv_atdevice* self, zv_u8_t* buf, zv_s32_t len, zv_bool_t writing)
{
    zv_timeout inner = {0};
    zv_u32_t own = writing ? self->device.timeout.wr_timeout : self->device.timeout.rd_timeout;
    zv_u32_t per, attempts;
    pthread_mutex_t* mtx = writing ? &self->tx_mtx : &self->rx_mtx;
    zv_s32_t done = 0;

    if (!self->dev || len <= 0)
        return self->dev ? 0 : -1;
    zv_device_control(self->dev, ZV_DCT_TIMEOUT, &inner);
    per = writing ? inner.wr_timeout : inner.rd_timeout;
    // An own time-out of 2000 over an inner one of 500 gives 4 attempts; the division rounds down.
    // A quotient of 0 means no limit: the loop then ends when len is reached, on an error or when
    // the connection is lost.
    attempts = per ? own / per : 0;
    for (zv_u32_t i = 0; attempts == 0 || i < attempts; i++) {
        zv_s32_t n;

        // Data mode is out of reach, so the link is marked as down. This and later transfers then
        // stop at the test below until a connect sets the bit again.
        if (!at_wait_data_mode(self))
            at_state_clear(self, ZV_ATS_CONNECTED);
        if (!zv_atdevice_status_test(self, ZV_ATS_CONNECTED))
            break;
        // Held for one inner call at a time, so that zv_atdevice_enter_attention can get in
        // between two attempts.
        pthread_mutex_lock(mtx);
        n = writing ? zv_device_write(self->dev, NULL, buf + done, len - done)
                    : zv_device_read(self->dev, NULL, buf + done, len - done);
        pthread_mutex_unlock(mtx);
        if (n > 0)
            done += n;
        else if (n < 0 && attempts == 0)
            break; /* a dead port must not spin */
        // Partial results add up: a read for 100 bytes that gets 10 goes on with the remaining 90,
        // and returns 10 if the attempts run out.
        if (done >= len)
            break;
    }
    return done;
}

zv_s32_t zv_atdevice_write(zv_atdevice* self, void* addr, void* buf, zv_s32_t len)
{
    (void)addr;
    ZV_ASSERT(self);
    return at_transfer(self, (zv_u8_t*)buf, len, ZV_TRUE);
}

zv_s32_t zv_atdevice_read(zv_atdevice* self, void* addr, void* buf, zv_s32_t len)
{
    zv_s32_t n;

    (void)addr;
    ZV_ASSERT(self);
    n = at_transfer(self, (zv_u8_t*)buf, len, ZV_FALSE);
    // The event is raised when nothing at all arrived; a partial read returns its count without
    // it. If the handler declines, the time-out becomes an error.
    if (n == 0 && len > 0 && !zv_event_timeout_send(self->device.super.handler, self, ZV_ETT_READ))
        return -1;
    return n;
}

zv_bool_t zv_atdevice_control(zv_atdevice* self, zv_s32_t type, void* param)
{
    (void)type;
    (void)param;
    ZV_ASSERT(self);
    return ZV_FALSE; /* every code is the base's */
}

zv_bool_t zv_atsocket_open(zv_atsocket* self, zv_s32_t flag)
{
    ZV_ASSERT(self);
    // An unsupported kind is refused before the inner device is touched, and the earlier protocol
    // value stays.
    switch ((zv_u32_t)flag & ZV_SF_MASK) {
    case ZV_SF_TCP:
        self->protocol = ZV_ATSOCKET_TCP;
        break;
    case ZV_SF_UDP:
        self->protocol = ZV_ATSOCKET_UDP;
        break;
    default:
        ZV_ERRNO(ZV_TRACE_EUNSUP);
        return ZV_FALSE;
    }
    return zv_atdevice_open(&self->at, flag);
}

zv_bool_t zv_atsocket_control(zv_atsocket* self, zv_s32_t type, void* param)
{
    zv_device* dev;

    ZV_ASSERT(self);
    dev = &self->at.device;
    switch (type) {
    case ZV_SCT_SET_PORT:
        // Setting the same port again does not mark a change, so the next connect can still skip
        // the set-up of a link that is up.
        if (self->port != ZV_PV(zv_u16_t, param)) {
            self->port = ZV_PV(zv_u16_t, param);
            self->changed = 1;
        }
        return ZV_TRUE;
    case ZV_SCT_PORT:
        if (!param)
            return zv_device_control_fail(dev);
        *(zv_u16_t*)param = self->port;
        return ZV_TRUE;
    case ZV_SCT_CONNECT: {
        const char* target = (const char*)param;
        zv_bool_t ok;
        // A null target keeps the stored one, so a connect can be repeated without naming it
        // again. The test for a stored target guards strcmp on the first connect.
        if (target && (!zv_device_target(dev) || strcmp(target, zv_device_target(dev)) != 0)) {
            if (!zv_device_set_target(dev, target))
                return zv_device_control_fail(dev);
            self->changed = 1;
        }
        /* Nothing changed is only a reason to skip the set-up while the
         * link is up: after a failed connect or a close it must run again. */
        if (!self->changed && zv_atdevice_status_test(&self->at, ZV_ATS_CONNECTED))
            return ZV_TRUE;
        // Cleared before the attempt, whatever its outcome. A failure clears ZV_ATS_CONNECTED, and
        // that alone makes the next connect run the set-up again.
        self->changed = 0;
        ok = self->connect ? self->connect(self) : ZV_FALSE;
        if (ok)
            at_state_set(&self->at, ZV_ATS_CONNECTED);
        else
            at_state_clear(&self->at, ZV_ATS_CONNECTED);
        return ok ? ZV_TRUE : zv_device_control_fail(dev);
    }
    default:
        return zv_atdevice_control(&self->at, type, param);
    }
}

/* ---- Engines ------------------------------------------------------------ */

static zv_bool_t at_engine_control(zv_device* d, zv_s32_t type, zv_ptr_t param)
{
    // The casts in these adapters need the zv_device to stay at the start of zv_atdevice, and the
    // zv_atdevice at the start of zv_atsocket.
    return zv_atdevice_control((zv_atdevice*)d, type, param);
}
static zv_bool_t at_engine_open(zv_device* d, zv_s32_t flag) { return zv_atdevice_open((zv_atdevice*)d, flag); }
static void at_engine_close(zv_device* d) { zv_atdevice_close((zv_atdevice*)d); }
static zv_s32_t at_engine_write(zv_device* d, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len)
{
    return zv_atdevice_write((zv_atdevice*)d, addr, buf, len);
}
static zv_s32_t at_engine_read(zv_device* d, zv_ptr_t addr, zv_ptr_t buf, zv_s32_t len)
{
    return zv_atdevice_read((zv_atdevice*)d, addr, buf, len);
}
static zv_bool_t atsocket_engine_control(zv_device* d, zv_s32_t type, zv_ptr_t param)
{
    return zv_atsocket_control((zv_atsocket*)d, type, param);
}
static zv_bool_t atsocket_engine_open(zv_device* d, zv_s32_t flag)
{
    return zv_atsocket_open((zv_atsocket*)d, flag);
}

static const zv_device_engine at_engine = {
    at_engine_control, at_engine_open, at_engine_close, at_engine_write, at_engine_read,
};
// The socket differs in control and open; close, write and read are those of the plain AT device.
static const zv_device_engine atsocket_engine = {
    atsocket_engine_control, atsocket_engine_open, at_engine_close, at_engine_write, at_engine_read,
};

/* ---- Type records ------------------------------------------------------- */

static zv_bool_t at_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    zv_type_param_set(param, zv__device_param_engine - 1, ZV_P(&at_engine), -1);
    return ZV_TRUE;
}

static zv_bool_t at_construct(zv_ptr_t object, zv_ptr_t* param)
{
    zv_atdevice* self = (zv_atdevice*)object;

    (void)param;
    self->dev = NULL;
    self->cmd[0] = 0;
    self->set_command = NULL;
    // Starts in data mode but not connected, so a close or transfer before any connect does not
    // wait.
    self->state = ZV_ATS_PENETRATED;
    if (pthread_mutex_init(&self->tx_mtx, NULL) != 0)
        ZV_ERROR("tx mutex init fail");
    if (pthread_mutex_init(&self->rx_mtx, NULL) != 0)
        ZV_ERROR("rx mutex init fail");
    if (pthread_mutex_init(&self->at_mtx, NULL) != 0)
        ZV_ERROR("at mutex init fail");
    return ZV_TRUE;
}

/* Closes before the base does: the close uses the inner device. */
static void at_destruct(zv_ptr_t object)
{
    zv_atdevice* self = (zv_atdevice*)object;

    if (zv_device_is_opened(&self->device))
        zv_device_close(&self->device);
    // The inner device is owned from the moment it is stored in dev, also when it was not created
    // by open, so nobody else may delete it.
    if (self->dev)
        zv_type_delete(self->dev);
    self->dev = NULL;
    // Destroyed after the close, which may still try at_mtx while it waits for data mode. No
    // thread may hold command mode or be in a transfer by now.
    pthread_mutex_destroy(&self->at_mtx);
    pthread_mutex_destroy(&self->rx_mtx);
    pthread_mutex_destroy(&self->tx_mtx);
}

static zv_bool_t atsocket_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    zv_type_param_set(param, zv__device_param_engine - 1, ZV_P(&atsocket_engine), -1);
    return ZV_TRUE;
}

static zv_bool_t atsocket_construct(zv_ptr_t object, zv_ptr_t* param)
{
    zv_atsocket* self = (zv_atsocket*)object;

    (void)param;
    // Until a connect function is set, ZV_SCT_CONNECT fails. The first connect calls it although
    // changed is 0, because the link is not up yet.
    self->connect = NULL;
    self->port = 0;
    self->protocol = 0;
    self->changed = 0;
    self->reserved = 0;
    return ZV_TRUE;
}

const zv_type zv__atdevice = {
    "atdevice",
    zv__atdevice_parent_get,
    at_construct,
    at_destruct,
    at_construct_param,
    zv__atdevice_param__count,
    zv__atdevice_param__total,
    sizeof(zv_atdevice),
};

const zv_type zv__atsocket = {
    "atsocket",
    zv__atsocket_parent_get,
    atsocket_construct,
    NULL,
    atsocket_construct_param,
    zv__atsocket_param__count,
    zv__atsocket_param__total,
    sizeof(zv_atsocket),
};
