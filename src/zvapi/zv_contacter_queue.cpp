/* The contacter's send queue: packets in priority order, bounded in length,
 * with blocking submitters, replacement of status packets and the hand-over
 * of the next frame to the TX thread. Submitters run on any thread; the
 * taking side runs on the TX thread. */
#include <errno.h>
#include <semaphore.h>
#include <stdlib.h>
#include <string.h>

#include "zv_contacter.h"
#include "zv_contacter_p.h"
#include "zv_trace.h"

// A submit copies address and message into a list node under lst_mtx and signals lst_con;
// zv_contacter_take_packet unlinks the node on the TX thread, turns it into bytes for the caller's
// buffer and then releases it. Packets waiting in the protocol's spl list go before the queue and
// are guarded by pack_mtx instead. Submitters held back by a full queue sleep on submit_con until
// the queue has drained to ZV_CONTACTER_QUEUE_RELEASE. The three mutexes are taken one after
// another here, not nested.
#define PACKET_HEAD_SIZE offsetof(zv_contacter_packet, data)

static zv_contacter_packet* node_packet(zv_list_node* node) { return (zv_contacter_packet*)node->data; }
// The packet lives inside its node's data, so destroying the node frees the packet with it.
static zv_list_node* packet_node(zv_contacter_packet* pak) { return zv_list_data_node(pak); }

// The submitter's half of releasing a blocking packet: it runs after the wait in
// zv_contacter_submit2 has ended, when the queue no longer holds the node.
void __zv_contacter_remove_packet(zv_contacter_packet* pak)
{
    if (pak->blocking && pak->sem)
        sem_destroy((sem_t*)pak->sem);
    zv_list_node_destroy(packet_node(pak));
}

// The queue's half. The node must already be unlinked, and pak must not be touched afterwards:
// once the semaphore is posted, the submitter may free it at any moment.
void zv_contacter_remove_packet(zv_contacter_packet* pak)
{
    if (pak->blocking && pak->sem) {
        sem_post((sem_t*)pak->sem); /* the submitter frees it */
        return;
    }
    zv_list_node_destroy(packet_node(pak));
}

/* The command identifier is read from a message's first 4 bytes; a shorter
 * message is read as if padded with zeros, never past its end. */
static zv_u32_t packet_command_id(zv_contacter* cont, zv_contacter_packet* pak)
{
    zv_u8_t head[4] = {0, 0, 0, 0};
    zv_u32_t n = zv_contacter_packet_message_size(pak);

    memcpy(head, zv_contacter_packet_message(pak), n < sizeof(head) ? n : sizeof(head));
    return zv_protocol_command_id(cont->proto, head);
}

// The caller holds lst_mtx: the node is linked here before its fields and message are filled in.
// The node is sized in bytes including the packet head; param is the start of the message and is
// read for STATUS packets.
zv_contacter_packet* zv_contacter_add_common_packet(zv_contacter* cont, zv_u32_t size, zv_u16_t flag, zv_ptr_t param)
{
    zv_list* list;
    zv_list_node* node;
    zv_u32_t count;

    ZV_ASSERT(cont && cont->paks);
    list = cont->paks;
    node = zv_list_node_create(NULL, size);
    if (!node) {
        ZV_ERROR("add fail");
        return NULL;
    }
    // Clears the head but not the message, which the caller writes; a node smaller than the head
    // is cleared just to its own size.
    memset(node->data, 0, size < PACKET_HEAD_SIZE ? size : PACKET_HEAD_SIZE);
    count = zv_list_count(list);
    if ((flag & ZV_CPF_STATUS) && param && cont->proto) {
        zv_u32_t id = zv_protocol_command_id(cont->proto, (zv_u8_t*)param);
        for (zv_u32_t i = 0; i < count; i++) {
            zv_list_node* old = zv_list_node_at(list, i);
            zv_contacter_packet* pak = node_packet(old);
            if (pak->status && packet_command_id(cont, pak) == id) {
                // The new node goes in next to the old one before that is taken out, so the fresh
                // status keeps the old one's place in the queue. If the insertion fails, the old
                // packet stays and the new one is queued like any other.
                if (!zv_list_insert_node2(list, old, node))
                    break;
                zv_list_take_node(list, old);
                // If the replaced packet was submitted blocking, this wakes its submitter although
                // the packet was not sent.
                zv_contacter_remove_packet(pak);
                return node_packet(node);
            }
        }
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "add fail");
    }
    if (flag & ZV_CPF_PRIVILEGE) {
        for (zv_u32_t i = 0; i < count; i++) {
            zv_list_node* item = zv_list_node_at(list, i);
            // The insertion point is the first packet that is not privileged, so privileged ones
            // keep their order of arrival: with P1 P2 N1 N2 queued, a new P3 goes in at N1. If
            // there is no such packet, it is appended below.
            if (!node_packet(item)->privileged) {
                if (zv_list_insert_node2(list, item, node))
                    return node_packet(node);
                zv_list_node_destroy(node);
                ZV_ERROR("add fail");
                return NULL;
            }
        }
    }
    if (!zv_list_push_back_node(list, node)) {
        zv_list_node_destroy(node);
        ZV_ERROR("add fail");
        return NULL;
    }
    return node_packet(node);
}

zv_contacter_packet* zv_contacter_add_packet2(zv_contacter* cont, zv_str_t addr, zv_u8_t* data, zv_s32_t data_len,
                                              zv_u8_t* data2, zv_s32_t data2_len, zv_s32_t order, zv_u16_t flag)
{
    // The packet stores the address with its terminator, then data, then data2. Address "ab" with
    // 5 and 2 bytes gives 3 + 5 + 2 = 10, the message starting at offset 3; a null address still
    // takes one byte.
    zv_u64_t alen = addr ? strlen(addr) + 1 : 1;
    zv_u64_t total;
    zv_contacter_packet* pak;
    /* The head of the new message, for a STATUS comparison: its first 4
     * bytes may run on into data2, and a shorter one is padded with zeros. */
    zv_u8_t head[4] = {0, 0, 0, 0};
    zv_u32_t have;

    ZV_ASSERT(cont && data);
    if (data_len < 0 || data2_len < 0 || (data2_len && !data2)) {
        ZV_ERROR("add packet fail");
        return NULL;
    }
    total = alen + (zv_u64_t)data_len + (zv_u64_t)data2_len;
    // The sum is made in 64 bits so that it cannot wrap before this check; past it, the casts to
    // 32 bits lose nothing.
    if (PACKET_HEAD_SIZE + total > 0x7FFFFFFFu) {
        ZV_ERROR("add packet fail");
        return NULL;
    }
    have = data_len < 4 ? (zv_u32_t)data_len : 4;
    memcpy(head, data, have);
    // With 1 byte in data and 6 in data2, have is 1 and 3 bytes come from data2.
    if (have < 4 && data2_len)
        memcpy(head + have, data2, (zv_u32_t)data2_len < 4 - have ? (zv_u32_t)data2_len : 4 - have);
    pak = zv_contacter_add_common_packet(cont, (zv_u32_t)(PACKET_HEAD_SIZE + total), flag, head);
    if (!pak) {
        ZV_ERROR("add packet fail");
        return NULL;
    }
    pak->sem = NULL;
    pak->order = (zv_u32_t)order;
    pak->flag = flag;
    pak->size = (zv_u32_t)total;
    if (addr)
        memcpy(pak->data, addr, (size_t)alen);
    else
        pak->data[0] = 0;
    if (data_len)
        memcpy(pak->data + alen, data, (size_t)data_len);
    if (data2_len)
        memcpy(pak->data + alen + data_len, data2, (size_t)data2_len);
    // The queue owns the result. Once lst_mtx is released the TX thread may free it, unless a
    // semaphore was attached first.
    return pak;
}

static zv_bool_t queue_full(zv_contacter* cont)
{
    // While SUBMIT_BLOCKED is set the queue counts as full even below its maximum, so new
    // submitters cannot slip in before it has drained to the release mark.
    return (zv_contacter_state_test(cont, ZV_CS_SUBMIT_BLOCKED) || zv_list_count(cont->paks) >= ZV_CONTACTER_QUEUE_MAX)
               ? ZV_TRUE
               : ZV_FALSE;
}

zv_bool_t zv_contacter_submit2(zv_contacter* cont, zv_str_t addr, zv_u8_t* data, zv_u32_t size, zv_u8_t* data2,
                               zv_u32_t size2, zv_u32_t order, zv_u16_t flag)
{
    zv_contacter_packet* pak;
    sem_t sem;
    zv_bool_t full;

    ZV_ASSERT(cont && cont->paks);
    ZV_ENTER();
    /* A message without bytes can never be made into a frame: the TX thread
     * would drop it unsent, so it is refused here rather than reported as
     * queued. */
    if (size == 0 && size2 == 0) {
        ZV_ERRNO(ZV_TRACE_EPARAM);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    /* The TX thread must never wait on its own queue: a full queue refuses
     * it instead. */
    if (zv_contacter_on_tx_thread(cont) && (flag & (ZV_CPF_BLOCKING | ZV_CPF_BLOCKING2))) {
        ZV_TRACE(ZV_TRACE_LEVEL_DEBUG, "self unsupport blocking");
        flag &= (zv_u16_t) ~(ZV_CPF_BLOCKING | ZV_CPF_BLOCKING2);
    }
    pthread_mutex_lock(&cont->lst_mtx);
    full = queue_full(cont);
    pthread_mutex_unlock(&cont->lst_mtx);
    if (full && (flag & ZV_CPF_BLOCKING2)) {
        pthread_mutex_lock(&cont->submit_mtx);
        zv_contacter_state_set(cont, ZV_CS_SUBMIT_BLOCKED);
        cont->submit_waiters++;
        // The loop guards against spurious wake-ups, and closing ends it as well, since the queue
        // may then never drain.
        while (zv_contacter_state_test(cont, ZV_CS_SUBMIT_BLOCKED) && !zv_contacter_state_test(cont, ZV_CS_CLOSING))
            pthread_cond_wait(&cont->submit_con, &cont->submit_mtx);
        cont->submit_waiters--;
        if (zv_contacter_state_test(cont, ZV_CS_CLOSING)) {
            pthread_cond_broadcast(&cont->submit_con);
            pthread_mutex_unlock(&cont->submit_mtx);
            ZV_LEAVE();
            return ZV_FALSE;
        }
        pthread_mutex_unlock(&cont->submit_mtx);
    } else if (full && !(flag & ZV_CPF_BLOCKING)) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "%s - > no more space", zv_type_get(cont)->name);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    pthread_mutex_lock(&cont->lst_mtx);
    // A size above 0x7FFFFFFF turns negative in the cast and is refused by
    // zv_contacter_add_packet2.
    pak = zv_contacter_add_packet2(cont, addr, data, (zv_s32_t)size, data2, (zv_s32_t)size2, (zv_s32_t)order, flag);
    if (!pak) {
        pthread_mutex_unlock(&cont->lst_mtx);
        ZV_LEAVE();
        return ZV_FALSE;
    }
    if (flag & ZV_CPF_BLOCKING) {
        // The semaphore must be attached before lst_mtx is released, or the TX thread could free
        // the packet under the waiting submitter. It lives on this stack, so the function has to
        // stay until the post.
        sem_init(&sem, 0, 0);
        pak->sem = &sem;
    }
    pthread_cond_signal(&cont->lst_con);
    pthread_mutex_unlock(&cont->lst_mtx);
    if (flag & ZV_CPF_BLOCKING) {
        int r;
        do
            r = sem_wait(&sem);
        while (r != 0 && errno == EINTR);
        if (r != 0)
            ZV_ERRNO(ZV_TRACE_EOPERATE);
        // The post follows packing, replacement or clearing alike, so returning true does not say
        // that the packet was sent.
        __zv_contacter_remove_packet(pak);
    }
    ZV_LEAVE();
    return ZV_TRUE;
}

// Call it without lst_mtx held, as it takes that lock itself.
zv_bool_t zv_contacter_update_submit_blocked(zv_contacter* cont)
{
    zv_u32_t count;

    if (!zv_contacter_state_test(cont, ZV_CS_SUBMIT_BLOCKED))
        return ZV_TRUE;
    pthread_mutex_lock(&cont->lst_mtx);
    count = zv_list_count(cont->paks);
    pthread_mutex_unlock(&cont->lst_mtx);
    if (count > ZV_CONTACTER_QUEUE_RELEASE)
        return ZV_TRUE;
    pthread_mutex_lock(&cont->submit_mtx);
    // Cleared under submit_mtx so that a submitter cannot test the state, miss the broadcast and
    // then go to sleep.
    zv_contacter_state_clear(cont, ZV_CS_SUBMIT_BLOCKED);
    pthread_cond_broadcast(&cont->submit_con);
    pthread_mutex_unlock(&cont->submit_mtx);
    return ZV_TRUE;
}

/* Removes every queued packet `keep` does not keep. */
static zv_bool_t queue_clear(zv_contacter* cont, zv_bool_t keep_privileged)
{
    if (pthread_mutex_lock(&cont->lst_mtx) != 0) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "get lock fail");
        return ZV_FALSE;
    }
    // Runs from the last packet to the first, so taking one out does not shift the indexes still
    // to be visited.
    for (zv_u32_t i = zv_list_count(cont->paks); i-- > 0;) {
        zv_list_node* node = zv_list_node_at(cont->paks, i);
        if (keep_privileged && node_packet(node)->privileged)
            continue;
        zv_list_take_node(cont->paks, node);
        zv_contacter_remove_packet(node_packet(node));
    }
    pthread_mutex_unlock(&cont->lst_mtx);
    zv_contacter_update_submit_blocked(cont);
    return ZV_TRUE;
}

zv_bool_t zv_contacter_clear_tx_packets(zv_contacter* cont)
{
    ZV_ASSERT(cont && cont->paks);
    if (cont->proto) {
        pthread_mutex_lock(&cont->pack_mtx);
        zv_list_clear(cont->proto->spl);
        pthread_mutex_unlock(&cont->pack_mtx);
    }
    return queue_clear(cont, ZV_FALSE);
}

zv_bool_t zv_contacter_clear_tx_normal_packets(zv_contacter* cont)
{
    ZV_ASSERT(cont && cont->paks);
    return queue_clear(cont, ZV_TRUE);
}

// Returns the number of bytes put in buffer, 0 when there is nothing to take now, or a negative
// value on failure. A packet that fails is released too, not queued again.
zv_s32_t zv_contacter_take_packet(zv_contacter* cont, zv_u8_t* buffer, zv_s32_t size, zv_u32_t* snd_no,
                                  zv_u16_t* flag)
{
    zv_list_node* node = NULL;
    zv_contacter_packet* pak;
    zv_bool_t from_spl = ZV_FALSE;
    zv_s32_t len;

    ZV_ASSERT(cont && buffer && snd_no && flag);
    pthread_mutex_lock(&cont->pack_mtx);
    if (cont->proto && !zv_list_is_empty(cont->proto->spl)) {
        node = zv_list_take_at(cont->proto->spl, 0);
        from_spl = node ? ZV_TRUE : ZV_FALSE;
    }
    pthread_mutex_unlock(&cont->pack_mtx);
    if (!node) {
        pthread_mutex_lock(&cont->lst_mtx);
        if (zv_list_is_empty(cont->paks)) {
            struct timespec deadline = zv_contacter_deadline(200);
            // A single wait without a loop: after a timeout or a spurious wake-up the list is
            // tested again, and the caller just gets 0.
            pthread_cond_timedwait(&cont->lst_con, &cont->lst_mtx, &deadline);
        }
        if (!zv_list_is_empty(cont->paks)) {
            zv_list_node* first = zv_list_node_at(cont->paks, 0);
            // Just the head is examined. While normal sending is suspended, a normal packet there
            // stays queued.
            if (!zv_contacter_state_test(cont, ZV_CS_TX_NORMAL_SUSPENDED) || node_packet(first)->privileged) {
                zv_list_take_node(cont->paks, first);
                node = first;
            }
        }
        pthread_mutex_unlock(&cont->lst_mtx);
        // Called even when nothing was taken, which also frees a submitter that set SUBMIT_BLOCKED
        // just after the queue had drained.
        zv_contacter_update_submit_blocked(cont);
    }
    if (!node)
        return 0;
    pak = node_packet(node);
    *flag = pak->flag;
    // A packed message is copied as it stands, without using up an order number or passing through
    // data_enc.
    if (pak->packed) {
        zv_u32_t n = zv_contacter_packet_message_size(pak);
        if (n > (zv_u32_t)size) {
            ZV_ERRNO(ZV_TRACE_ERANGE);
            len = -1;
        } else {
            memcpy(buffer, zv_contacter_packet_message(pak), n);
            len = (zv_s32_t)n;
        }
    } else {
        zv_u32_t order;
        zv_u8_t* bytes = zv_contacter_packet_message(pak);
        zv_u32_t n = zv_contacter_packet_message_size(pak);

        // With *snd_no at 7, an ordinary packet goes out as 7 and leaves 8. A responded packet of
        // order 3 goes out as 3 and leaves 7; one with just tx_order also goes out as 3 but leaves
        // 8.
        if (pak->responded)
            order = pak->order;
        else
            order = __atomic_fetch_add(snd_no, 1u, __ATOMIC_ACQ_REL);
        if (pak->tx_order)
            order = pak->order;
        // Works in place on the packet's own copy, so the submitter's buffers stay unchanged;
        // packets from spl skip this step.
        if (!from_spl && cont->data_enc && n)
            cont->data_enc(bytes, bytes, n);
        pthread_mutex_lock(&cont->pack_mtx);
        len = zv_protocol_pack(cont->proto, buffer, (zv_u32_t)size, order, zv_contacter_packet_addr(pak), bytes, n);
        pthread_mutex_unlock(&cont->pack_mtx);
    }
    // Packets from spl have no submitter to wake, so their node is destroyed directly. The flag
    // and length were saved before this, as pak may be gone afterwards.
    if (from_spl)
        zv_list_node_destroy(node);
    else
        zv_contacter_remove_packet(pak);
    return len;
}
