/* Contacter: a reliable message link over one device and one protocol.
 *
 * A TX thread takes packets from the send queue, packs them into frames,
 * writes them, optionally waits for an acknowledge and resends on failure;
 * an RX thread reads the device and feeds the bytes to the protocol's
 * parser, whose events reach the protocol object's handler. The owner hears
 * about sends, acknowledge time-outs, idleness and disconnection through
 * events to the contacter's own handler, sets `connected` when its link is
 * up, and calls zv_contacter_acknowledge_done when its protocol handler sees
 * the answer to the frame last sent.
 *
 * Threads: submitters (any thread), the TX thread and the RX thread. The
 * state bits and snd_no change atomically; tx_mtx serialises device writes;
 * pack_mtx serialises packing and the protocol's list of pieces still to be
 * sent between direct sends and the TX thread; lst_mtx guards the queue.
 * Timed waits use the monotonic clock. */
#ifndef ZV_CONTACTER_H
#define ZV_CONTACTER_H

#include <pthread.h>

#include "zv_device.h"
#include "zv_protocol.h"

ZV_BEGIN_DECLS

/* Queue limits: a plain submission is refused at this many packets ... */
#define ZV_CONTACTER_QUEUE_MAX 8193u
/* ... and blocked submitters are released once it holds no more than this. */
#define ZV_CONTACTER_QUEUE_RELEASE 7167u

typedef zv_bool_t (*zv_contacter_data_enc_t)(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size);

typedef enum zv_contacter_state {
    ZV_CS_CONNECTED = 1u << 0,
    ZV_CS_INITIALIZED = 1u << 1,
    ZV_CS_TX_STARTED = 1u << 2,
    ZV_CS_RX_STARTED = 1u << 3,
    ZV_CS_TX_RUNING = 1u << 4,
    ZV_CS_RX_RUNING = 1u << 5,
    ZV_CS_SENDING = 1u << 6,
    ZV_CS_RECEIVING = 1u << 7,
    ZV_CS_TX_SUSPENDED = 1u << 8,
    ZV_CS_TX_REPEATED = 1u << 9,
    ZV_CS_CONN_VALIDED = 1u << 10,
    ZV_CS_ACK_OK = 1u << 11,
    ZV_CS_SUBMIT_BLOCKED = 1u << 12,
    ZV_CS_TX_NORMAL_SUSPENDED = 1u << 13,
    ZV_CS_ACKNOWLEDGE_WAITING = 1u << 14,
    /* An acknowledge arrived and no wait has consumed it yet. */
    ZV_CS_ACK_LATCHED = 1u << 15,
    /* deinit is releasing blocked submitters. */
    ZV_CS_CLOSING = 1u << 16
} zv_contacter_state;

typedef struct zv_contacter {
    zv_object object;
    zv_device* dev;     /* borrowed */
    zv_protocol* proto; /* borrowed */
    zv_list* paks;      /* the send queue, owned */
    zv_contacter_data_enc_t data_enc;
    pthread_t rx_app;
    pthread_t tx_app;
    pthread_cond_t tx_con;
    pthread_mutex_t tx_mtx;
    pthread_mutex_t ack_mtx;
    pthread_cond_t lst_con;
    pthread_mutex_t lst_mtx;
    pthread_cond_t submit_con;
    pthread_mutex_t submit_mtx;
    pthread_mutex_t pack_mtx;
    zv_u32_t ack_time;  /* ms to wait for an acknowledge; 0: none */
    zv_u32_t idle_time; /* ms without a send before a TIMEOUT event; 0: never */
    zv_u64_t sent_clk;  /* monotonic ms of the last write or acknowledge */
    zv_u16_t sent_count;
    zv_u16_t sent_fail_count;
    zv_u16_t resend_max;
    zv_u16_t conn_fail_count;
    zv_u32_t snd_no;         /* atomic */
    zv_u32_t state;          /* zv_contacter_state bits, atomic */
    zv_u32_t submit_waiters; /* under submit_mtx */
} zv_contacter;

enum zv__contacter_param {
    zv__contacter_param__begin = zv__object_param__total,
    zv__contacter_param_device,
    zv__contacter_param_protocol,
    zv__contacter_param_idle_time,
    zv__contacter_param_ack_time,
    zv__contacter_param_resend_max,
    zv__contacter_param__end,
    zv__contacter_param__count = zv__contacter_param__end - zv__contacter_param__begin - 1,
    zv__contacter_param__total = zv__contacter_param__end - 1
};

ZVAPI_EXPORT extern const zv_type zv__contacter;

ZVAPI_EXPORT zv_bool_t zv_contacter_start(zv_contacter* cont);
/* Ends both threads. The device is reopened to end a pending read, and
 * also a write that has not finished a second after the stop was asked (a
 * peer that stopped reading). */
ZVAPI_EXPORT void zv_contacter_stop(zv_contacter* cont);
/* Releases blocked submitters, then the synchronisation objects and the
 * queue (also the destructor); stop comes first. */
ZVAPI_EXPORT void zv_contacter_deinit(zv_contacter* cont);
/* Packs and writes one message at once, bypassing the queue. Bytes are
 * borrowed (encoded in place when data_enc is set). */
ZVAPI_EXPORT zv_bool_t zv_contacter_send(zv_contacter* cont, zv_str_t addr, zv_u8_t* data, zv_u32_t size,
                                         zv_u32_t order, zv_u16_t flag);
ZVAPI_EXPORT zv_bool_t zv_contacter_raw_send(zv_contacter* cont, zv_u8_t* buf, zv_s32_t len);
ZVAPI_EXPORT zv_bool_t zv_contacter_acknowledge_done2(zv_contacter* cont, zv_bool_t ok);
ZVAPI_EXPORT zv_bool_t zv_contacter_acknowledge_done(zv_contacter* cont);
ZVAPI_EXPORT zv_bool_t zv_contacter_set_tx_suspended(zv_contacter* cont, zv_bool_t on);
ZVAPI_EXPORT zv_bool_t zv_contacter_set_tx_normal_suspended(zv_contacter* cont, zv_bool_t on);
ZVAPI_EXPORT zv_bool_t zv_contacter_set_tx_repeated(zv_contacter* cont, zv_bool_t on);
/* The owner's switch: the TX thread sends only while it is set. */
ZVAPI_EXPORT void zv_contacter_set_connected(zv_contacter* cont, zv_bool_t on);
ZVAPI_EXPORT zv_bool_t zv_contacter_event_handler(zv_event* event);

/* ---- Send queue ----------------------------------------------------------- */

/* Queues one packet whose message is data followed by data2 (bytes copied). */
ZVAPI_EXPORT zv_bool_t zv_contacter_submit2(zv_contacter* cont, zv_str_t addr, zv_u8_t* data, zv_u32_t size,
                                            zv_u8_t* data2, zv_u32_t size2, zv_u32_t order, zv_u16_t flag);
/* Builds and places one packet without locking; NULL on failure. */
zv_contacter_packet* zv_contacter_add_packet2(zv_contacter* cont, zv_str_t addr, zv_u8_t* data, zv_s32_t data_len,
                                              zv_u8_t* data2, zv_s32_t data2_len, zv_s32_t order, zv_u16_t flag);
/* Places an empty node of `size` payload bytes by the flags; `param` is the
 * message bytes (needed for STATUS). Uses only cont->paks (and cont->proto
 * for STATUS). */
ZVAPI_EXPORT zv_contacter_packet* zv_contacter_add_common_packet(zv_contacter* cont, zv_u32_t size, zv_u16_t flag,
                                                                 zv_ptr_t param);
ZVAPI_EXPORT zv_bool_t zv_contacter_clear_tx_packets(zv_contacter* cont);
ZVAPI_EXPORT zv_bool_t zv_contacter_clear_tx_normal_packets(zv_contacter* cont);
/* Finishes a taken packet: a BLOCKING one wakes its submitter (who frees
 * it), any other is freed. */
void zv_contacter_remove_packet(zv_contacter_packet* pak);
void __zv_contacter_remove_packet(zv_contacter_packet* pak);
/* The next frame into `buffer`; its length, 0 when there is nothing. */
zv_s32_t zv_contacter_take_packet(zv_contacter* cont, zv_u8_t* buffer, zv_s32_t size, zv_u32_t* snd_no,
                                  zv_u16_t* flag);
zv_bool_t zv_contacter_update_submit_blocked(zv_contacter* cont);

static inline zv_contacter_packet* zv_contacter_add_packet(zv_contacter* cont, zv_str_t addr, zv_u8_t* data,
                                                           zv_s32_t data_len, zv_s32_t order, zv_u16_t flag)
{
    return zv_contacter_add_packet2(cont, addr, data, data_len, NULL, 0, order, flag);
}

static inline zv_bool_t zv_contacter_state_test(const zv_contacter* cont, zv_u32_t bits)
{
    return (__atomic_load_n(&cont->state, __ATOMIC_ACQUIRE) & bits) ? ZV_TRUE : ZV_FALSE;
}

/* True on the TX thread of `cont` (whether or not a stop has been asked). */
zv_bool_t zv_contacter_on_tx_thread(const zv_contacter* cont);

static inline void zv_contacter_state_set(zv_contacter* cont, zv_u32_t bits)
{
    __atomic_fetch_or(&cont->state, bits, __ATOMIC_ACQ_REL);
}

static inline void zv_contacter_state_clear(zv_contacter* cont, zv_u32_t bits)
{
    __atomic_fetch_and(&cont->state, ~bits, __ATOMIC_ACQ_REL);
}

/* Caller owns the result and ends it with zv_type_delete (after stop). */
static inline zv_contacter* zv_contacter_new(zv_device* dev, zv_protocol* proto, zv_u32_t idle_time,
                                             zv_u32_t ack_time, zv_u16_t resend_max)
{
    return (zv_contacter*)zv_type_cast2(
        zv_type_new(&zv__contacter, zv__contacter_param_device, ZV_P(dev), zv__contacter_param_protocol, ZV_P(proto),
                    zv__contacter_param_idle_time, ZV_P(idle_time), zv__contacter_param_ack_time, ZV_P(ack_time),
                    zv__contacter_param_resend_max, ZV_P(resend_max), 0),
        &zv__contacter, "zv_contacter_new", __FILE__, __LINE__);
}

ZV_END_DECLS

#endif
