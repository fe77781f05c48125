/* Contacter: construction, the TX and RX threads, sending one frame with its
 * acknowledge wait, direct sends and the default handler. The TX thread
 * body runs on its own thread, the RX thread body on another; everything
 * else runs on the caller's thread. */
#include "zv_contacter.h"

#include <errno.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "zv_contacter_p.h"
#include "zv_event.h"
#include "zv_time.h"
#include "zv_trace.h"

// Drives one link with two threads. The TX loop takes a packet once the previous frame is settled,
// writes it under tx_mtx and, where one is due, waits for an acknowledge; a failed frame stays in
// the buffer for the next pass. The RX loop feeds the protocol parser and reports a lost link to
// the owner, normally with tx_mtx held. Both loops follow the atomic bits in cont->state and share
// sent_fail_count, which decides between resending and moving on and tells the reader when to give
// the link up. The calls must come in the order start, stop, deinit.
#define CONTACTER_FRAME_MAX 2048
#define CONTACTER_IDLE_SLEEP_MS 10
#define CONTACTER_SUSPENDED_FRAMES 10
#define CONTACTER_DISCONNECT_LOCK_MS 33333u
/* How long stop lets a device write run before it counts as stuck: long
 * enough for a frame still moving on a slow serial line to finish. */
#define CONTACTER_STOP_WRITE_GRACE_MS 1000u

static const zv_type* zv__contacter_parent_get(void) { return &zv__object; }

/* The contacter whose TX thread this is (NULL on every other thread). */
static __thread const zv_contacter* tx_thread_owner;

/* The contacter whose tx_mtx this RX thread holds while it reports a lost
 * link (NULL on every other thread and outside the report). */
static __thread const zv_contacter* rx_holds_tx_mtx;

// Compares a thread-local pointer instead of pthread_self() with tx_app, so it needs no lock and
// does not depend on tx_app having been filled in. It stays true after TX_STARTED is cleared,
// which lets stop and deinit recognise their own thread.
zv_bool_t zv_contacter_on_tx_thread(const zv_contacter* cont)
{
    return (cont && tx_thread_owner == cont) ? ZV_TRUE : ZV_FALSE;
}

static const char* contacter_name(zv_contacter* cont) { return zv_type_get(cont)->name; }

static zv_event_handler_t contacter_handler(zv_contacter* cont) { return cont->object.handler; }

// Binds the condition to CLOCK_MONOTONIC, so that a change of the wall clock neither shortens nor
// stretches a timed wait. A deadline given to such a condition has to come from the same clock.
static zv_bool_t cond_init_monotonic(pthread_cond_t* cond)
{
    pthread_condattr_t attr;
    int r;

    if (pthread_condattr_init(&attr) != 0)
        return ZV_FALSE;
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    r = pthread_cond_init(cond, &attr);
    pthread_condattr_destroy(&attr);
    return r == 0 ? ZV_TRUE : ZV_FALSE;
}

/* ---- Acknowledge ---------------------------------------------------------- */

zv_bool_t zv_contacter_acknowledge_done2(zv_contacter* cont, zv_bool_t ok)
{
    // The verdict bit is written before the latch bit and both change under ack_mtx, so a waiter
    // that finds the latch set also finds the verdict belonging to it. With ok false the wait
    // still ends at once, but it counts as a failed send.
    int r;

    ZV_ASSERT(cont);
    pthread_mutex_lock(&cont->ack_mtx);
    if (ok)
        zv_contacter_state_set(cont, ZV_CS_ACK_OK);
    else
        zv_contacter_state_clear(cont, ZV_CS_ACK_OK);
    /* Kept until a wait takes it: an answer that beats the wait to the
     * mutex is not lost (and the frame not sent again). */
    zv_contacter_state_set(cont, ZV_CS_ACK_LATCHED);
    // Signalling succeeds whether or not a thread is waiting, so a true result does not mean that
    // a sender has taken the acknowledge.
    r = pthread_cond_signal(&cont->tx_con);
    pthread_mutex_unlock(&cont->ack_mtx);
    return r == 0 ? ZV_TRUE : ZV_FALSE;
}

zv_bool_t zv_contacter_acknowledge_done(zv_contacter* cont) { return zv_contacter_acknowledge_done2(cont, ZV_TRUE); }

// Waits for the latch, not for the signal itself, and consumes it on leaving. The result is true
// only for a positive answer; a refusal takes the same path as a time-out and adds one to
// sent_fail_count.
static zv_bool_t contacter_wait_acknowledge(zv_contacter* cont, zv_u32_t timeout)
{
    // The deadline is absolute and fixed before the mutex is taken. Spurious wakeups send the loop
    // back to the same deadline, so they cannot lengthen the wait.
    struct timespec deadline = zv_contacter_deadline(timeout);
    zv_bool_t got;

    zv_contacter_state_set(cont, ZV_CS_ACKNOWLEDGE_WAITING);
    pthread_mutex_lock(&cont->ack_mtx);
    while (!zv_contacter_state_test(cont, ZV_CS_ACK_LATCHED)) {
        if (pthread_cond_timedwait(&cont->tx_con, &cont->ack_mtx, &deadline) == ETIMEDOUT)
            break;
    }
    // The latch is read once more after a time-out, still under ack_mtx, so an answer that arrives
    // just as the deadline passes is accepted.
    got = zv_contacter_state_test(cont, ZV_CS_ACK_LATCHED);
    zv_contacter_state_clear(cont, ZV_CS_ACK_LATCHED);
    pthread_mutex_unlock(&cont->ack_mtx);
    zv_contacter_state_clear(cont, ZV_CS_ACKNOWLEDGE_WAITING);
    if (got && zv_contacter_state_test(cont, ZV_CS_ACK_OK)) {
        cont->sent_clk = zv_time_monotonic();
        return ZV_TRUE;
    }
    ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "timeout");
    cont->sent_fail_count++;
    return ZV_FALSE;
}

/* ---- Sending ---------------------------------------------------------------- */

zv_bool_t zv_contacter_raw_send(zv_contacter* cont, zv_u8_t* buf, zv_s32_t len)
{
    // True when this very thread took tx_mtx in contacter_disconnected. The mutex is created with
    // default attributes and is not recursive, so locking it here again would block the RX thread
    // on itself.
    zv_bool_t held;
    zv_s32_t n;

    ZV_ASSERT(cont && cont->dev);
    /* A send from the lost-link report (a greeting on the link it has just
     * made again) already holds the lock. */
    held = rx_holds_tx_mtx == cont ? ZV_TRUE : ZV_FALSE;
    if (!held)
        pthread_mutex_lock(&cont->tx_mtx);
    n = zv_device_write(cont->dev, NULL, buf, len);
    if (!held)
        pthread_mutex_unlock(&cont->tx_mtx);
    // The clock and the sent count move on even when the write failed, so a failed attempt also
    // restarts the idle period.
    cont->sent_clk = zv_time_monotonic();
    cont->sent_count++;
    // A short write is a failure as well: with len 100 and 60 bytes written, the frame counts as
    // not sent and the resend starts from its first byte.
    if (n != len) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "send(%s) fail", zv_device_target(cont->dev) ? zv_device_target(cont->dev) : "");
        cont->sent_fail_count++;
        return ZV_FALSE;
    }
    return ZV_TRUE;
}

// Clearing the failure count is what makes the next turn of contacter_tx_pass take a new packet
// instead of repeating this one.
static void contacter_send_done(zv_contacter* cont)
{
    cont->sent_fail_count = 0;
    zv_contacter_update_submit_blocked(cont);
}

// Makes one attempt at a frame: ask the handler, write, wait for the acknowledge, report. The
// result tells contacter_tx_pass whether to continue; whether the frame is repeated depends on
// sent_fail_count, which goes up by one per failed attempt, either in the write or in the wait.
static zv_bool_t contacter_send_packet(zv_contacter* cont, zv_u8_t* buffer, zv_s32_t size, zv_u16_t flag)
{
    zv_event_handler_t handler = contacter_handler(cont);
    zv_bool_t ok = ZV_TRUE;

    ZV_ASSERT(cont && buffer);
    // The handler can veto the frame. Returning true keeps the pass going, and neither the
    // acknowledge wait nor the post-send event takes place.
    if (!zv_event_contacter_pre_send_send(handler, cont, buffer, size))
        return ZV_TRUE;
    // A NO_RESEND frame is written on its first attempt only. On later attempts ok stays true and
    // the latch is left alone, so the code below just waits again and a late answer to the first
    // write still counts.
    if (!((flag & ZV_CPF_NO_RESEND) && cont->sent_fail_count != 0)) {
        /* A new write: an acknowledge still latched belongs to an older one. */
        pthread_mutex_lock(&cont->ack_mtx);
        zv_contacter_state_clear(cont, ZV_CS_ACK_LATCHED);
        pthread_mutex_unlock(&cont->ack_mtx);
        ok = zv_contacter_raw_send(cont, buffer, size);
    }
    // A frame that is itself an acknowledge is not waited for, nor is any frame when ack_time is
    // 0; for these a complete write is enough.
    if (ok && cont->ack_time && !(flag & ZV_CPF_ACKNOWLEDGE) && !contacter_wait_acknowledge(cont, cont->ack_time)) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "%s -> acknowledge(%d) timeout", contacter_name(cont), cont->sent_fail_count);
        // With TIMEOUT_ACK the handler may accept the missing answer. Returning true there settles
        // the frame and clears the failure count; without the flag the attempt stays failed.
        ok = (flag & ZV_CPF_TIMEOUT_ACK) ? zv_event_timeout_ack_send(handler, cont, cont->sent_fail_count) : ZV_FALSE;
    }
    if (ok)
        contacter_send_done(cont);
    // The sign carries the outcome: a 64-byte frame is reported as 64 when sent and as -64 when
    // failed. A handler returning false hides the failure from the pass, which then goes straight
    // on to its next turn instead of ending.
    if (zv_event_contacter_post_send_send(handler, cont, buffer, ok ? size : -size))
        return ok;
    return ZV_TRUE;
}

// Works on the caller's thread with a frame buffer on the stack, so the packed frame has to fit
// CONTACTER_FRAME_MAX whatever the protocol's mtu is. It neither waits for an acknowledge nor
// raises the pre-send and post-send events; the result only says whether packing and writing
// succeeded.
zv_bool_t zv_contacter_send(zv_contacter* cont, zv_str_t addr, zv_u8_t* data, zv_u32_t size, zv_u32_t order,
                            zv_u16_t flag)
{
    zv_u8_t frame[CONTACTER_FRAME_MAX];
    zv_s32_t n;

    ZV_ASSERT(cont && cont->proto);
    if (cont->data_enc && data && size)
        cont->data_enc(data, data, size);
    // A response keeps the number passed in by the caller. Any other message draws from the
    // counter shared with the TX thread, and fetch_add yields the old value: with snd_no at 5 the
    // message gets 5 and the counter becomes 6.
    if (!(flag & ZV_CPF_RESPOND))
        order = __atomic_fetch_add(&cont->snd_no, 1u, __ATOMIC_ACQ_REL);
    pthread_mutex_lock(&cont->pack_mtx);
    n = zv_protocol_pack(cont->proto, frame, sizeof frame, order, addr, data, size);
    // pack_mtx is released before the write, so a slow device does not keep the TX thread from
    // packing. The two locks are not nested here.
    pthread_mutex_unlock(&cont->pack_mtx);
    if (n <= 0)
        return ZV_FALSE;
    return zv_contacter_raw_send(cont, frame, n);
}

/* ---- Switches --------------------------------------------------------------- */

static zv_bool_t contacter_switch(zv_contacter* cont, zv_u32_t bit, zv_bool_t on)
{
    ZV_ASSERT(cont);
    // Only the lowest bit of `on` counts: 1 and 3 switch on, 0 and 2 switch off.
    if (on & 1)
        zv_contacter_state_set(cont, bit);
    else
        zv_contacter_state_clear(cont, bit);
    return ZV_TRUE;
}

zv_bool_t zv_contacter_set_tx_suspended(zv_contacter* cont, zv_bool_t on)
{
    return contacter_switch(cont, ZV_CS_TX_SUSPENDED, on);
}
zv_bool_t zv_contacter_set_tx_normal_suspended(zv_contacter* cont, zv_bool_t on)
{
    return contacter_switch(cont, ZV_CS_TX_NORMAL_SUSPENDED, on);
}
zv_bool_t zv_contacter_set_tx_repeated(zv_contacter* cont, zv_bool_t on)
{
    return contacter_switch(cont, ZV_CS_TX_REPEATED, on);
}
void zv_contacter_set_connected(zv_contacter* cont, zv_bool_t on) { contacter_switch(cont, ZV_CS_CONNECTED, on); }

/* ---- Threads ---------------------------------------------------------------- */

/* Keeps `*buf` at the protocol's mtu. */
static zv_bool_t contacter_update_mtu_buffer(zv_contacter* cont, zv_u8_t** buf, zv_s32_t* len)
{
    zv_s32_t mtu = zv_protocol_mtu(cont->proto);

    // Called on every turn of both loops, so a changed mtu is picked up without a restart. Each
    // thread passes its own buffer, which is why no lock is needed.
    if (*buf && *len == mtu)
        return ZV_TRUE;
    free(*buf);
    *buf = (zv_u8_t*)malloc(mtu ? (size_t)mtu : 1);
    // The size is reset together with the lost buffer, so the next call tries the allocation
    // again. A request for 1 byte when the mtu is 0 keeps NULL meaning out of memory.
    if (!*buf) {
        *len = 0;
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        return ZV_FALSE;
    }
    *len = mtu;
    return ZV_TRUE;
}

/* One TX pass: frames until the queue is empty (at most 10 while
 * suspended), the send fails, the link drops or stop is asked. */
static void contacter_tx_pass(zv_contacter* cont, zv_u8_t* buf, zv_s32_t size, zv_s32_t* len, zv_u16_t* flag)
{
    ZV_ASSERT(cont && cont->proto && buf && size);
    zv_contacter_state_set(cont, ZV_CS_SENDING);
    for (int i = 0;; i++) {
        zv_bool_t take;

        if (zv_contacter_state_test(cont, ZV_CS_TX_SUSPENDED) && i >= CONTACTER_SUSPENDED_FRAMES)
            break;
        if (!zv_contacter_state_test(cont, ZV_CS_TX_STARTED) || !zv_contacter_state_test(cont, ZV_CS_CONNECTED))
            break;
        ZV_TRACE(ZV_TRACE_LEVEL_DEBUG, "sent_fail_count = %d", cont->sent_fail_count);
        // A new packet is taken when none is held, when the last one was sent (count 0) or when
        // its attempts are used up. With resend_max 3 a failing frame is written at counts 0, 1
        // and 2 and dropped at 3; with resend_max 0 it gets one attempt. TX_REPEATED overrides the
        // count and keeps sending the held frame.
        take = (*len <= 0 || (!zv_contacter_state_test(cont, ZV_CS_TX_REPEATED) &&
                              (cont->sent_fail_count == 0 || cont->sent_fail_count >= cont->resend_max)))
                   ? ZV_TRUE
                   : ZV_FALSE;
        if (take) {
            // Reset before taking, so the failures of a dropped frame are not charged to the next
            // one.
            cont->sent_fail_count = 0;
            *len = zv_contacter_take_packet(cont, buf, size, &cont->snd_no, flag);
            if (*len <= 0)
                break;
            ZV_TRACE(ZV_TRACE_LEVEL_DEBUG, "real_len = %d", *len);
        }
        if (!contacter_send_packet(cont, buf, *len, *flag))
            break;
    }
    // Checked once per pass, after the sending loop. Setting sent_clk afterwards spaces the events
    // by idle_time; otherwise each following pass would raise another one.
    if (cont->idle_time && zv_time_monotonic_elapse(cont->sent_clk) >= cont->idle_time) {
        zv_event_timeout_send(contacter_handler(cont), cont, ZV_ETT_TIMER);
        cont->sent_clk = zv_time_monotonic();
    }
    zv_contacter_state_clear(cont, ZV_CS_SENDING);
}

static void* contacter_tx_process(void* arg)
{
    zv_contacter* cont = (zv_contacter*)arg;
    // The buffer, frame length and flags live here and not in the pass, so a frame whose attempt
    // failed survives the end of a pass, and also a spell without connection, and is tried again
    // afterwards.
    zv_u8_t* buf = NULL;
    zv_s32_t size = 0;
    zv_s32_t len = 0;
    zv_u16_t flag = 0;

    ZV_ASSERT(cont && cont->dev && cont->proto);
    tx_thread_owner = cont;
    // Numbering begins at 0 again with each start, for queued packets and direct sends alike,
    // since both use this counter.
    __atomic_store_n(&cont->snd_no, 0u, __ATOMIC_RELEASE);
    zv_contacter_state_set(cont, ZV_CS_TX_RUNING);
    while (zv_contacter_state_test(cont, ZV_CS_TX_STARTED)) {
        if (zv_contacter_state_test(cont, ZV_CS_CONNECTED) && contacter_update_mtu_buffer(cont, &buf, &size))
            contacter_tx_pass(cont, buf, size, &len, &flag);
        else
            zv_time_sleep(CONTACTER_IDLE_SLEEP_MS);
    }
    zv_contacter_state_clear(cont, ZV_CS_TX_RUNING);
    ZV_TRACE(ZV_TRACE_LEVEL_NOTICE, "tx thread exit");
    free(buf);
    return NULL;
}

/* The link is gone: tell the owner with tx_mtx held, so nothing is written
 * while it reconnects. `bounded`: give up on the lock after 33333 ms. */
static zv_bool_t contacter_disconnected(zv_contacter* cont, zv_bool_t bounded)
{
    zv_bool_t locked = ZV_TRUE;
    zv_bool_t go_on;

    // CONNECTED is cleared before the lock is requested, so the TX pass stops by itself after its
    // current frame. Clearing TX_REPEATED ends a repeated send, which would otherwise resume after
    // a reconnect.
    zv_contacter_state_clear(cont, ZV_CS_TX_REPEATED | ZV_CS_CONNECTED | ZV_CS_RECEIVING);
    if (bounded) {
        struct timespec deadline = zv_contacter_deadline(CONTACTER_DISCONNECT_LOCK_MS);
        if (pthread_mutex_clocklock(&cont->tx_mtx, CLOCK_MONOTONIC, &deadline) != 0) {
            ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "tx_mtx lock timeout");
            locked = ZV_FALSE;
        }
    } else {
        pthread_mutex_lock(&cont->tx_mtx);
    }
    if (locked)
        rx_holds_tx_mtx = cont;
    // The handler runs even if the bounded lock attempt timed out, and then without tx_mtx. The
    // marker set above lets a send or a stop made inside the handler know that this thread holds
    // the lock. The handler's answer decides whether the RX thread goes on.
    go_on = zv_event_contacter_disconnected_send(contacter_handler(cont), cont);
    rx_holds_tx_mtx = NULL;
    if (locked)
        pthread_mutex_unlock(&cont->tx_mtx);
    return go_on;
}

static void* contacter_rx_process(void* arg)
{
    zv_contacter* cont = (zv_contacter*)arg;
    zv_u8_t* buf = NULL;
    zv_s32_t size = 0;

    ZV_ASSERT(cont && cont->dev && cont->proto);
    zv_contacter_state_set(cont, ZV_CS_RX_RUNING);
    while (zv_contacter_state_test(cont, ZV_CS_RX_STARTED)) {
        zv_s32_t n;

        if (!contacter_update_mtu_buffer(cont, &buf, &size)) {
            zv_time_sleep(CONTACTER_IDLE_SLEEP_MS);
            continue;
        }
        zv_contacter_state_set(cont, ZV_CS_RECEIVING);
        // Asks for one byte at a time although the buffer has the size of the mtu, so the parser
        // sees every byte as soon as it is read.
        n = zv_device_read(cont->dev, NULL, buf, 1);
        if (n > 0) {
            if (zv_protocol_parse(cont->proto, buf, (zv_u32_t)n) > 0)
                zv_contacter_state_set(cont, ZV_CS_CONN_VALIDED);
            zv_contacter_state_clear(cont, ZV_CS_RECEIVING);
            continue;
        }
        // An empty read is normal while the link is up and the sender has attempts left. Once
        // sent_fail_count reaches resend_max, or while CONNECTED is not set, it is handled as a
        // lost link, so an owner that is not yet connected is asked again after each empty read.
        // With resend_max 0 every empty read is reported.
        if (n == 0 && cont->sent_fail_count < cont->resend_max && zv_contacter_state_test(cont, ZV_CS_CONNECTED)) {
            zv_contacter_state_clear(cont, ZV_CS_RECEIVING);
            continue;
        }
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, n == 0 ? "%s read err 2" : "%s read err", contacter_name(cont));
        // A false answer ends this thread but leaves RX_STARTED set. A stop is therefore still
        // needed to join it before start accepts the contacter again.
        if (!contacter_disconnected(cont, n == 0 ? ZV_TRUE : ZV_FALSE))
            break;
        /* A device that keeps failing is not read in a tight loop. */
        if (!zv_contacter_state_test(cont, ZV_CS_CONNECTED) && zv_contacter_state_test(cont, ZV_CS_RX_STARTED))
            zv_time_sleep(CONTACTER_IDLE_SLEEP_MS);
    }
    zv_contacter_state_clear(cont, ZV_CS_RX_RUNING | ZV_CS_RECEIVING);
    ZV_TRACE(ZV_TRACE_LEVEL_NOTICE, "rx thread exit");
    free(buf);
    return NULL;
}

zv_bool_t zv_contacter_start(zv_contacter* cont)
{
    pthread_attr_t attr;
    zv_bool_t have_attr;
    int r;

    ZV_ASSERT(cont);
    ZV_ENTER();
    if (zv_contacter_state_test(cont, ZV_CS_TX_STARTED | ZV_CS_RX_STARTED)) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "threads are running");
        ZV_LEAVE();
        return ZV_FALSE;
    }
    // Set before the thread exists, because the thread's loop tests this bit first and would
    // otherwise leave at once. RX_STARTED below follows the same rule.
    zv_contacter_state_set(cont, ZV_CS_TX_STARTED);
    if (pthread_create(&cont->tx_app, NULL, contacter_tx_process, cont) != 0) {
        zv_contacter_state_clear(cont, ZV_CS_TX_STARTED);
        ZV_ERROR("tx thread create fail");
        ZV_LEAVE();
        return ZV_FALSE;
    }
    // Set here too, since the new thread may not have run yet; deinit uses this bit to tell
    // whether the thread is still inside its body.
    zv_contacter_state_set(cont, ZV_CS_TX_RUNING);
    /* The reader runs at a third of a raised default priority. */
    have_attr = pthread_attr_init(&attr) == 0 ? ZV_TRUE : ZV_FALSE;
    if (have_attr) {
        struct sched_param sp;
        if (pthread_attr_getschedparam(&attr, &sp) == 0 && sp.sched_priority > 1) {
            // A default of 30 becomes 30 / 3 + 1 = 11, and the smallest value that gets here, 2,
            // becomes 1. The added 1 keeps the result from reaching 0.
            sp.sched_priority = sp.sched_priority / 3 + 1;
            pthread_attr_setschedparam(&attr, &sp);
        }
    }
    zv_contacter_state_set(cont, ZV_CS_RX_STARTED);
    r = pthread_create(&cont->rx_app, have_attr ? &attr : NULL, contacter_rx_process, cont);
    if (have_attr)
        pthread_attr_destroy(&attr);
    if (r != 0) {
        ZV_ERROR("rx thread create fail");
        // Both bits go together, because start refuses to run while either of them is set.
        zv_contacter_state_clear(cont, ZV_CS_TX_STARTED | ZV_CS_RX_STARTED);
        if (pthread_join(cont->tx_app, NULL) != 0)
            ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "tx thread close fail");
        ZV_LEAVE();
        return ZV_FALSE;
    }
    zv_contacter_state_set(cont, ZV_CS_RX_RUNING);
    ZV_LEAVE();
    return ZV_TRUE;
}

/* A write to a peer that has stopped reading never ends on a device without
 * a write time-out, and it holds tx_mtx. Reopening the device ends it, as it
 * ends a pending read, so that stopping cannot hang on such a peer. */
static void contacter_end_stuck_write(zv_contacter* cont)
{
    // Acts only while the device reports a write in progress. A TX thread held up elsewhere, for
    // example in an acknowledge wait, is not helped by reopening and is simply given another
    // round.
    if (!cont->dev || !zv_device_status_test(cont->dev, ZV_DS_WRITING))
        return;
    ZV_TRACE(ZV_TRACE_LEVEL_NOTICE, "end blocked write");
    zv_device_control(cont->dev, ZV_DCT_SET_FLAG, ZV_P(-1));
}

static void contacter_join_tx(zv_contacter* cont)
{
    for (;;) {
        struct timespec deadline = zv_contacter_deadline(CONTACTER_STOP_WRITE_GRACE_MS);
        // Only a time-out leads to another round, each with a fresh grace period of 1000 ms. The
        // thread's end, like any other result, finishes the wait.
        if (pthread_clockjoin_np(cont->tx_app, NULL, CLOCK_MONOTONIC, &deadline) != ETIMEDOUT)
            return;
        contacter_end_stuck_write(cont);
    }
}

// Returns with tx_mtx held, and the caller unlocks it. While another thread keeps the lock, each
// expired grace period gives contacter_end_stuck_write a chance to break the write that holds it.
static void contacter_lock_tx(zv_contacter* cont)
{
    for (;;) {
        struct timespec deadline = zv_contacter_deadline(CONTACTER_STOP_WRITE_GRACE_MS);
        if (pthread_mutex_clocklock(&cont->tx_mtx, CLOCK_MONOTONIC, &deadline) == 0)
            return;
        contacter_end_stuck_write(cont);
    }
}

// Ends the TX thread first and the RX thread second. Either part is skipped when its start bit is
// already clear, so repeating the call does nothing more. It may be called from a handler on one
// of the two threads; that thread is detached instead of joined and leaves its loop once the
// handler has returned.
void zv_contacter_stop(zv_contacter* cont)
{
    zv_bool_t holds_tx;

    ZV_ASSERT(cont);
    ZV_ENTER();
    /* Called from the lost-link report, this thread holds tx_mtx: a TX
     * thread waiting for it could not be joined, nor could the lock be taken
     * again below. It is let go for the stop and taken back for the report's
     * own unlock. */
    holds_tx = rx_holds_tx_mtx == cont ? ZV_TRUE : ZV_FALSE;
    if (holds_tx) {
        // The marker is cleared before the unlock, so it does not claim a lock this thread no
        // longer holds.
        rx_holds_tx_mtx = NULL;
        pthread_mutex_unlock(&cont->tx_mtx);
    }
    if (zv_contacter_state_test(cont, ZV_CS_TX_STARTED)) {
        zv_contacter_state_clear(cont, ZV_CS_TX_STARTED);
        /* Wake a TX thread waiting on an empty queue. */
        pthread_mutex_lock(&cont->lst_mtx);
        pthread_cond_signal(&cont->lst_con);
        pthread_mutex_unlock(&cont->lst_mtx);
        if (zv_contacter_on_tx_thread(cont))
            pthread_detach(cont->tx_app);
        else
            contacter_join_tx(cont);
    }
    if (zv_contacter_state_test(cont, ZV_CS_RX_STARTED)) {
        zv_contacter_state_clear(cont, ZV_CS_RX_STARTED);
        if (cont->dev) {
            /* Reopening the device ends a read blocked in it. */
            ZV_TRACE(ZV_TRACE_LEVEL_NOTICE, "suspend device operate");
            // Holding tx_mtx over the reopening keeps every write made through
            // zv_contacter_raw_send away from the device meanwhile. The lock is released before
            // the join, because the RX thread may itself be waiting for it in
            // contacter_disconnected.
            contacter_lock_tx(cont);
            zv_device_control(cont->dev, ZV_DCT_SET_FLAG, ZV_P(-1));
            ZV_TRACE(ZV_TRACE_LEVEL_NOTICE, "resume device operate");
            pthread_mutex_unlock(&cont->tx_mtx);
        }
        if (pthread_equal(pthread_self(), cont->rx_app))
            pthread_detach(cont->rx_app);
        else
            pthread_join(cont->rx_app, NULL);
    }
    if (holds_tx) {
        pthread_mutex_lock(&cont->tx_mtx);
        rx_holds_tx_mtx = cont;
    }
    ZV_LEAVE();
}

// The default answers let a frame go out, leave the result of a send as it is, count a missing
// acknowledge as a failure and keep the RX thread running after a lost link. A handler installed
// in its place has to give these answers itself.
zv_bool_t zv_contacter_event_handler(zv_event* event)
{
    ZV_ASSERT(event);
    switch (event->type) {
    case ZV_ET_CONTACTER_PRE_SEND:
    case ZV_ET_CONTACTER_POST_SEND:
        return ZV_TRUE;
    case ZV_ET_TIMEOUT_ACK:
        return ZV_FALSE;
    case ZV_ET_CONTACTER_DISCONNECTED:
        ((zv_contacter*)event->object)->conn_fail_count++;
        return ZV_TRUE;
    default:
        return zv_object_event_handler(event);
    }
}

/* ---- Construction ----------------------------------------------------------- */

static zv_bool_t contacter_init(zv_contacter* cont, zv_device* dev, zv_protocol* proto, zv_u32_t idle_time,
                                zv_u32_t ack_time, zv_u16_t resend_max)
{
    // Counts the objects created so far, in creation order, so that the failure path destroys
    // exactly those. If lst_mtx fails, made is 4 and lst_con, ack_mtx, tx_mtx and tx_con are
    // destroyed. pack_mtx comes last and needs no step. A new object requires an increment here
    // and a matching, correctly numbered test below.
    int made = 0;

    ZV_ASSERT(cont && dev && proto);
    cont->state = 0;
    cont->sent_clk = 0;
    cont->sent_count = 0;
    cont->sent_fail_count = 0;
    cont->conn_fail_count = 0;
    cont->snd_no = 0;
    cont->submit_waiters = 0;
    cont->dev = dev;
    cont->proto = proto;
    cont->idle_time = idle_time;
    cont->ack_time = ack_time;
    cont->resend_max = resend_max;
    cont->data_enc = NULL;
    cont->paks = zv_list_new(0);
    if (!cont->paks) {
        ZV_ERRNO(ZV_TRACE_ENOMEM);
        return ZV_FALSE;
    }
    if (!cond_init_monotonic(&cont->tx_con)) {
        ZV_ERROR("tx condition init fail");
        goto fail;
    }
    made++;
    if (pthread_mutex_init(&cont->tx_mtx, NULL) != 0) {
        ZV_ERROR("tx mutex init fail");
        goto fail;
    }
    made++;
    if (pthread_mutex_init(&cont->ack_mtx, NULL) != 0) {
        ZV_ERROR("ack mutex init fail");
        goto fail;
    }
    made++;
    if (!cond_init_monotonic(&cont->lst_con)) {
        ZV_ERROR("lst condition init fail");
        goto fail;
    }
    made++;
    if (pthread_mutex_init(&cont->lst_mtx, NULL) != 0) {
        ZV_ERROR("lst mutex init fail");
        goto fail;
    }
    made++;
    // Uses the default clock, unlike tx_con and lst_con, so a monotonic deadline would not fit a
    // timed wait on this condition.
    if (pthread_cond_init(&cont->submit_con, NULL) != 0) {
        ZV_ERROR("submit condition init fail");
        goto fail;
    }
    made++;
    if (pthread_mutex_init(&cont->submit_mtx, NULL) != 0) {
        ZV_ERROR("submit mutex init fail");
        goto fail;
    }
    made++;
    if (pthread_mutex_init(&cont->pack_mtx, NULL) != 0) {
        ZV_ERROR("pack mutex init fail");
        goto fail;
    }
    zv_contacter_state_set(cont, ZV_CS_INITIALIZED);
    return ZV_TRUE;
fail:
    if (made > 6)
        pthread_mutex_destroy(&cont->submit_mtx);
    if (made > 5)
        pthread_cond_destroy(&cont->submit_con);
    if (made > 4)
        pthread_mutex_destroy(&cont->lst_mtx);
    if (made > 3)
        pthread_cond_destroy(&cont->lst_con);
    if (made > 2)
        pthread_mutex_destroy(&cont->ack_mtx);
    if (made > 1)
        pthread_mutex_destroy(&cont->tx_mtx);
    if (made > 0)
        pthread_cond_destroy(&cont->tx_con);
    zv_type_delete(cont->paks);
    cont->paks = NULL;
    return ZV_FALSE;
}

void zv_contacter_deinit(zv_contacter* cont)
{
    if (!(cont && !zv_contacter_state_test(cont, ZV_CS_RX_STARTED) && !zv_contacter_state_test(cont, ZV_CS_TX_STARTED)))
        zv_assert_bomb("cont && !cont->rx_started && !cont->tx_started", __FILE__, __LINE__);
    /* A stop made on one of the contacter's own threads cannot join that
     * thread: it finishes its turn after the stop returns. Its memory stays
     * until it has left; a delete on that thread itself cannot wait for it. */
    while (zv_contacter_state_test(cont, ZV_CS_TX_RUNING | ZV_CS_RX_RUNING) && !zv_contacter_on_tx_thread(cont)
           && !(zv_contacter_state_test(cont, ZV_CS_RX_RUNING) && pthread_equal(pthread_self(), cont->rx_app)))
        zv_time_sleep(1);
    // The bit is clear after a failed contacter_init and after an earlier deinit, so the
    // destructor can follow an explicit deinit without destroying anything twice.
    if (!zv_contacter_state_test(cont, ZV_CS_INITIALIZED))
        return;
    /* Blocked submitters leave before their objects go: BLOCKING2 waiters
     * are told the contacter is closing, BLOCKING ones are woken by the
     * clearing of the queue. */
    pthread_mutex_lock(&cont->submit_mtx);
    // Set under submit_mtx, so a submitter checking the bit under that mutex cannot miss it
    // between its check and its wait. The broadcast is needed because several may be waiting.
    zv_contacter_state_set(cont, ZV_CS_CLOSING);
    pthread_cond_broadcast(&cont->submit_con);
    // The wait gives up submit_mtx, which lets the submitters leave and lower the count. The mutex
    // and condition may be destroyed only after the last of them has gone.
    while (cont->submit_waiters)
        pthread_cond_wait(&cont->submit_con, &cont->submit_mtx);
    pthread_mutex_unlock(&cont->submit_mtx);
    // Done while lst_mtx and the list still exist, since the queue is guarded by that mutex.
    zv_contacter_clear_tx_packets(cont);
    pthread_mutex_destroy(&cont->pack_mtx);
    pthread_mutex_destroy(&cont->submit_mtx);
    pthread_cond_destroy(&cont->submit_con);
    pthread_mutex_destroy(&cont->lst_mtx);
    pthread_cond_destroy(&cont->lst_con);
    pthread_mutex_destroy(&cont->ack_mtx);
    pthread_mutex_destroy(&cont->tx_mtx);
    pthread_cond_destroy(&cont->tx_con);
    zv_type_delete(cont->paks);
    cont->paks = NULL;
    zv_contacter_state_clear(cont, ZV_CS_INITIALIZED);
}

static zv_bool_t contacter_construct_param(zv_ptr_t object, zv_ptr_t* param)
{
    (void)object;
    // Parameter numbers start at 1 and slots at 0, hence the - 1 throughout. By default there are
    // no idle events, no acknowledge wait and 3 attempts per frame; device and protocol have no
    // usable default and must be supplied.
    zv_type_param_set(param, zv__object_param_handler - 1, ZV_P(zv_contacter_event_handler), -1);
    zv_type_param_set(param, zv__contacter_param_device - 1, NULL, -1);
    zv_type_param_set(param, zv__contacter_param_protocol - 1, NULL, -1);
    zv_type_param_set(param, zv__contacter_param_idle_time - 1, ZV_P(0), -1);
    zv_type_param_set(param, zv__contacter_param_ack_time - 1, ZV_P(0), -1);
    zv_type_param_set(param, zv__contacter_param_resend_max - 1, ZV_P(3), -1);
    return ZV_TRUE;
}

static zv_bool_t contacter_construct(zv_ptr_t object, zv_ptr_t* param)
{
    zv_contacter* cont = (zv_contacter*)object;
    zv_device* dev = (zv_device*)zv_type_param_get(param, zv__contacter_param_device - 1);
    zv_protocol* proto = (zv_protocol*)zv_type_param_get(param, zv__contacter_param_protocol - 1);

    // Checked before anything is created, so this failure leaves nothing to undo. Both objects are
    // borrowed: deinit does not delete them, and they must outlive the two threads.
    if (!dev || !proto) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        return ZV_FALSE;
    }
    return contacter_init(cont, dev, proto, ZV_PV(zv_u32_t, zv_type_param_get(param, zv__contacter_param_idle_time - 1)),
                          ZV_PV(zv_u32_t, zv_type_param_get(param, zv__contacter_param_ack_time - 1)),
                          ZV_PV(zv_u16_t, zv_type_param_get(param, zv__contacter_param_resend_max - 1)));
}

static void contacter_destruct(zv_ptr_t object) { zv_contacter_deinit((zv_contacter*)object); }

const zv_type zv__contacter = {
    "contacter",
    zv__contacter_parent_get,
    contacter_construct,
    contacter_destruct,
    contacter_construct_param,
    zv__contacter_param__count,
    zv__contacter_param__total,
    sizeof(zv_contacter),
};
