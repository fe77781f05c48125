// Contacter: the send queue on its own, then the TX and RX threads over a
// socket to a loopback peer that parses frames with the frame engine (and
// answers them when asked), over a scripted device, and once over a pty.
#include <gtest/gtest.h>

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pty_pair.h"
#include "trace_capture.h"
#include "zv_contacter.h"
#include "zv_loopback.h"
#include "zv_protoiot.h"
#include "zv_serialport.h"
#include "zv_socket.h"

namespace {

using namespace std::chrono_literals;

// A command block: flag, type 0x11, method, then the payload text.
std::string command(const std::string& payload, zv_u16_t method = 1, zv_u8_t flag = 0)
{
    std::string c;
    c += (char)flag;
    c += (char)0x11;
    c += (char)(method & 0xFF);
    c += (char)(method >> 8);
    return c + payload;
}

std::string payload_of(const zv_u8_t* data, zv_s32_t len) { return len > 4 ? std::string((const char*)data + 4, len - 4) : ""; }

template <typename Pred> bool wait_for(Pred pred, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// ---- The loopback peer -------------------------------------------------------

// Accepts one connection, parses what arrives with its own frame engine,
// keeps every message's payload, counts the frames, and answers each
// message with a response frame of the same order when `answer` is set.
class Peer {
public:
    explicit Peer(bool answer) : answer_(answer)
    {
        listener_ = zvListenLoopback(&port_);
        proto_ = zv_protoiot_new(0);
        proto_->protocol.super.handler = on_event;
        proto_->protocol.cont = this;
        th_ = std::thread([this] { run(); });
    }
    ~Peer()
    {
        stop_ = true;
        if (fd_ >= 0)
            shutdown(fd_, SHUT_RDWR);
        shutdown(listener_, SHUT_RDWR);
        th_.join();
        if (fd_ >= 0)
            close(fd_);
        close(listener_);
        zv_type_delete(proto_);
    }
    uint16_t port() const { return port_; }
    std::vector<std::string> messages()
    {
        std::lock_guard<std::mutex> lock(mtx_);
        return messages_;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mtx_);
        return messages_.size();
    }
    std::vector<zv_u32_t> orders()
    {
        std::lock_guard<std::mutex> lock(mtx_);
        return orders_;
    }
    void drop_connection()
    {
        if (fd_ >= 0)
            shutdown(fd_, SHUT_RDWR);
    }

private:
    static zv_bool_t on_event(zv_event* e)
    {
        if (e->type != ZV_ET_PROTOCOL_PARSE)
            return zv_protoiot_event_handler(e);
        auto* pe = (zv_event_protocol_parse*)e;
        auto* self = (Peer*)((zv_protocol*)e->object)->cont;
        if (!pe->data)
            return ZV_TRUE;
        {
            std::lock_guard<std::mutex> lock(self->mtx_);
            self->messages_.push_back(payload_of(pe->data, pe->data_len));
            self->orders_.push_back((zv_u32_t)pe->order);
        }
        if (self->answer_) {
            std::string reply = command("ack", 1, ZV_PROTOIOT_FLAG_RESPONSE);
            zv_u8_t frame[256];
            zv_s32_t n = zv_protoiot_pack(self->proto_, frame, sizeof frame, (zv_u32_t)pe->order, nullptr,
                                          (zv_u8_t*)reply.data(), (zv_u32_t)reply.size());
            if (n > 0)
                (void)!send(self->fd_, frame, (size_t)n, MSG_NOSIGNAL);
        }
        return ZV_TRUE;
    }
    void run()
    {
        fd_ = accept(listener_, nullptr, nullptr);
        if (fd_ < 0)
            return;
        zv_u8_t buf[65536];
        while (!stop_) {
            ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0)
                break;
            zv_protoiot_parse(proto_, buf, (zv_u32_t)n);
        }
    }

    bool answer_;
    uint16_t port_ = 0;
    int listener_ = -1;
    std::atomic<int> fd_{-1};
    std::atomic<bool> stop_{false};
    zv_protoiot* proto_ = nullptr;
    std::thread th_;
    std::mutex mtx_;
    std::vector<std::string> messages_;
    std::vector<zv_u32_t> orders_;
};

// ---- A contacter over a socket to the peer ------------------------------------

struct Events {
    std::atomic<int> pre{0}, post{0}, post_failed{0}, timeout_ack{0}, idle{0}, disconnected{0};
    std::atomic<bool> pre_answer{true};
    std::function<void(zv_contacter*)> on_pre;
    std::function<void(zv_contacter*)> on_disconnected;
    std::function<void(zv_contacter*)> on_parse; // on the RX thread, for each message
};

// Events of the contacter go to Events through the contacter's handler;
// the protocol's PARSE (a response from the peer) acknowledges.
struct Link {
    zv_socket* sock = nullptr;
    zv_protoiot* proto = nullptr;
    zv_contacter* cont = nullptr;
    Events ev;

    static Events* events_of(zv_event* e) { return (Events*)zv_gadget_userdata(&((zv_contacter*)e->object)->object.gadget, 0); }
    static zv_bool_t on_contacter(zv_event* e)
    {
        Events* ev = events_of(e);
        switch (e->type) {
        case ZV_ET_CONTACTER_PRE_SEND:
            ev->pre++;
            if (ev->on_pre)
                ev->on_pre((zv_contacter*)e->object);
            return ev->pre_answer ? ZV_TRUE : ZV_FALSE;
        case ZV_ET_CONTACTER_POST_SEND:
            ev->post++;
            if (((zv_event_contacter_post_send*)e)->size < 0)
                ev->post_failed++;
            return ZV_TRUE;
        case ZV_ET_TIMEOUT_ACK:
            ev->timeout_ack++;
            return ZV_FALSE;
        case ZV_ET_TIMEOUT:
            ev->idle++;
            return ZV_TRUE;
        case ZV_ET_CONTACTER_DISCONNECTED:
            ev->disconnected++;
            if (ev->on_disconnected)
                ev->on_disconnected((zv_contacter*)e->object);
            return zv_contacter_event_handler(e);
        default:
            return zv_contacter_event_handler(e);
        }
    }
    static zv_bool_t on_protocol(zv_event* e)
    {
        if (e->type == ZV_ET_PROTOCOL_PARSE) {
            auto* pe = (zv_event_protocol_parse*)e;
            auto* cont = (zv_contacter*)((zv_protocol*)e->object)->cont;
            if (pe->data && pe->data_len >= 1 && (pe->data[0] & ZV_PROTOIOT_FLAG_RESPONSE))
                zv_contacter_acknowledge_done(cont);
            Events* ev = (Events*)zv_gadget_userdata(&cont->object.gadget, 0);
            if (ev->on_parse)
                ev->on_parse(cont);
            return ZV_TRUE;
        }
        return zv_protoiot_event_handler(e);
    }

    Link(uint16_t port, zv_u32_t ack_time, zv_u32_t idle_time = 0)
    {
        sock = zv_socket_new("127.0.0.1", port);
        EXPECT_TRUE(zv_device_open(&sock->device, ZV_SF_TCP));
        EXPECT_TRUE(zv_device_control(&sock->device, ZV_SCT_CONNECT, nullptr));
        proto = zv_protoiot_new(0);
        proto->protocol.super.handler = on_protocol;
        cont = (zv_contacter*)zv_type_new(&zv__contacter, zv__object_param_handler, ZV_P(on_contacter),
                                          zv__contacter_param_device, ZV_P(&sock->device),
                                          zv__contacter_param_protocol, ZV_P(proto), zv__contacter_param_idle_time,
                                          ZV_P(idle_time), zv__contacter_param_ack_time, ZV_P(ack_time), 0);
        proto->protocol.cont = cont;
        zv_gadget_set_userdata(&cont->object.gadget, 0, &ev);
        zv_contacter_set_connected(cont, ZV_TRUE);
    }
    ~Link()
    {
        if (cont) {
            zv_contacter_stop(cont);
            zv_type_delete(cont);
        }
        zv_type_delete(proto);
        zv_type_delete(sock);
    }
    bool submit(const std::string& payload, zv_u16_t flag = 0, zv_u32_t order = 0)
    {
        std::string c = command(payload);
        return zv_contacter_submit2(cont, nullptr, (zv_u8_t*)c.data(), (zv_u32_t)c.size(), nullptr, 0, order, flag);
    }
};

// ---- The queue on its own ------------------------------------------------------

struct Bare {
    zv_device* dev;
    zv_protoiot* proto;
    zv_contacter* cont;
    Bare()
    {
        dev = (zv_device*)zv_socket_new("127.0.0.1", 1);
        proto = zv_protoiot_new(0);
        cont = zv_contacter_new(dev, &proto->protocol, 0, 0, 3);
    }
    ~Bare()
    {
        if (cont)
            zv_type_delete(cont);
        zv_type_delete(proto);
        zv_type_delete(dev);
    }
    bool submit(const std::string& payload, zv_u16_t flag = 0, zv_u16_t method = 1)
    {
        std::string c = command(payload, method);
        return zv_contacter_submit2(cont, nullptr, (zv_u8_t*)c.data(), (zv_u32_t)c.size(), nullptr, 0, 0, flag);
    }
    std::vector<std::string> queued()
    {
        std::vector<std::string> out;
        for (zv_u32_t i = 0; i < zv_list_count(cont->paks); i++) {
            auto* pak = (zv_contacter_packet*)zv_list_at(cont->paks, i);
            out.push_back(payload_of(zv_contacter_packet_message(pak), (zv_s32_t)zv_contacter_packet_message_size(pak)));
        }
        return out;
    }
};

TEST(ContacterQueue, ConstructionNeedsDeviceAndProtocol)
{
    zv_protoiot* proto = zv_protoiot_new(0);
    TraceCapture cap;
    EXPECT_EQ(zv_type_new(&zv__contacter, zv__contacter_param_protocol, ZV_P(proto), 0), nullptr);
    EXPECT_TRUE(cap.has("Parameter error"));
    zv_type_delete(proto);
}

TEST(ContacterQueue, PriorityAndStatusPlacement)
{
    Bare b;
    ASSERT_NE(b.cont, nullptr);
    EXPECT_TRUE(b.submit("N1"));
    EXPECT_TRUE(b.submit("N2"));
    EXPECT_TRUE(b.submit("A", ZV_CPF_PRIVILEGE));
    EXPECT_TRUE(b.submit("B", ZV_CPF_PRIVILEGE));
    EXPECT_EQ(b.queued(), (std::vector<std::string>{"A", "B", "N1", "N2"}));

    EXPECT_TRUE(b.submit("N7", 0, 7)); // same command, but not a status: never replaced
    EXPECT_TRUE(b.submit("S7-old", ZV_CPF_STATUS, 7));
    EXPECT_TRUE(b.submit("N3"));
    EXPECT_TRUE(b.submit("S7-new", ZV_CPF_STATUS, 7));
    EXPECT_TRUE(b.submit("S8", ZV_CPF_STATUS, 8));
    EXPECT_EQ(b.queued(), (std::vector<std::string>{"A", "B", "N1", "N2", "N7", "S7-new", "N3", "S8"}));

    EXPECT_TRUE(zv_contacter_clear_tx_normal_packets(b.cont));
    EXPECT_EQ(b.queued(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(zv_contacter_clear_tx_packets(b.cont));
    EXPECT_TRUE(b.queued().empty());
}

// A status message's identifier is its first 4 bytes wherever the caller
// split them between data and data2; bytes beyond a short first part must
// not be taken for the identifier.
TEST(ContacterQueue, StatusIdentifierSpansDataAndData2)
{
    Bare b;
    ASSERT_NE(b.cont, nullptr);
    std::string old = command("old", 9);
    ASSERT_TRUE(zv_contacter_submit2(b.cont, nullptr, (zv_u8_t*)old.data(), (zv_u32_t)old.size(), nullptr, 0, 0,
                                     ZV_CPF_STATUS));
    std::string fresh = command("new", 9);
    // Only the flag and type in data; what lies behind them in memory is
    // another command's method.
    std::string head = fresh.substr(0, 2) + "\x77\x77";
    std::string tail = fresh.substr(2);
    ASSERT_TRUE(zv_contacter_submit2(b.cont, nullptr, (zv_u8_t*)head.data(), 2, (zv_u8_t*)tail.data(),
                                     (zv_u32_t)tail.size(), 0, ZV_CPF_STATUS));
    EXPECT_EQ(b.queued(), (std::vector<std::string>{"new"}));

    // Messages shorter than an identifier replace one another by what they hold.
    const zv_u8_t one[] = {0x5A}, other[] = {0x5B};
    EXPECT_TRUE(zv_contacter_submit2(b.cont, nullptr, (zv_u8_t*)one, 1, nullptr, 0, 0, ZV_CPF_STATUS));
    EXPECT_TRUE(zv_contacter_submit2(b.cont, nullptr, (zv_u8_t*)other, 1, nullptr, 0, 0, ZV_CPF_STATUS));
    EXPECT_TRUE(zv_contacter_submit2(b.cont, nullptr, (zv_u8_t*)one, 1, nullptr, 0, 0, ZV_CPF_STATUS));
    EXPECT_EQ(zv_list_count(b.cont->paks), 3u);
}

// Nothing could ever be sent for an empty message, so submitting one fails
// instead of reporting a packet that the TX thread would drop.
TEST(ContacterQueue, EmptyMessageIsRefused)
{
    Bare b;
    ASSERT_NE(b.cont, nullptr);
    zv_u8_t byte = 0;
    TraceCapture cap;
    for (int flag : {0, (int)ZV_CPF_PACKED, ZV_CPF_PRIVILEGE | ZV_CPF_STATUS}) {
        SCOPED_TRACE(flag);
        EXPECT_FALSE(zv_contacter_submit2(b.cont, nullptr, &byte, 0, &byte, 0, 0, (zv_u16_t)flag));
    }
    EXPECT_TRUE(cap.has("Parameter error"));
    EXPECT_EQ(zv_list_count(b.cont->paks), 0u);
    // Either part alone is a message.
    EXPECT_TRUE(zv_contacter_submit2(b.cont, nullptr, &byte, 0, &byte, 1, 0, 0));
    EXPECT_EQ(zv_list_count(b.cont->paks), 1u);
}

TEST(ContacterQueue, NormalSuspendedTakesOnlyAPrivilegedHead)
{
    Bare b;
    zv_u8_t frame[2048];
    zv_u32_t no = 0;
    zv_u16_t flag = 0;
    b.submit("N1");
    zv_contacter_set_tx_normal_suspended(b.cont, ZV_TRUE);
    EXPECT_EQ(zv_contacter_take_packet(b.cont, frame, sizeof frame, &no, &flag), 0);
    b.submit("P", ZV_CPF_PRIVILEGE | ZV_CPF_RESPOND, 0);
    EXPECT_GT(zv_contacter_take_packet(b.cont, frame, sizeof frame, &no, &flag), 0);
    EXPECT_EQ(flag, ZV_CPF_PRIVILEGE | ZV_CPF_RESPOND);
    EXPECT_EQ(no, 0u); // RESPOND carries its own order
    zv_contacter_set_tx_normal_suspended(b.cont, ZV_FALSE);
    EXPECT_GT(zv_contacter_take_packet(b.cont, frame, sizeof frame, &no, &flag), 0);
    EXPECT_EQ(no, 1u);
}

// The order a taken frame carries: the counter's (which moves on), the
// packet's own for an answer (the counter stays), or the packet's own with
// TX_ORDER (the counter still moves on).
TEST(ContacterQueue, TakenFrameOrders)
{
    struct {
        const char* name;
        zv_u16_t flag;
        zv_u32_t frame_order;
        zv_u32_t counter_after;
    } const rows[] = {
        {"counted", 0, 5, 6},
        {"respond", ZV_CPF_RESPOND, 42, 5},
        {"tx order", ZV_CPF_TX_ORDER, 42, 6},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Bare b;
        std::string c = command("x");
        ASSERT_TRUE(zv_contacter_submit2(b.cont, nullptr, (zv_u8_t*)c.data(), (zv_u32_t)c.size(), nullptr, 0, 42, r.flag));
        zv_u8_t frame[2048];
        zv_u32_t no = 5;
        zv_u16_t flag = 0;
        ASSERT_GT(zv_contacter_take_packet(b.cont, frame, sizeof frame, &no, &flag), 0);
        EXPECT_EQ((zv_u32_t)(frame[4] | frame[5] << 8), r.frame_order);
        EXPECT_EQ(no, r.counter_after);
    }
}

// A ready frame is handed over as it is when it fits the buffer, up to its
// last byte; a larger one is dropped with a range error.
TEST(ContacterQueue, ReadyFrameFillsTheBufferExactly)
{
    Bare b;
    zv_u8_t frame[64];
    zv_u32_t no = 0;
    zv_u16_t flag = 0;
    std::string ready(sizeof frame, '\x33');
    ready[63] = 0x44;
    ASSERT_TRUE(zv_contacter_submit2(b.cont, nullptr, (zv_u8_t*)ready.data(), sizeof frame, nullptr, 0, 0, ZV_CPF_PACKED));
    ASSERT_EQ(zv_contacter_take_packet(b.cont, frame, sizeof frame, &no, &flag), (zv_s32_t)sizeof frame);
    EXPECT_EQ(std::string((const char*)frame, sizeof frame), ready);
    EXPECT_EQ(no, 0u);

    ready += 'x';
    ASSERT_TRUE(zv_contacter_submit2(b.cont, nullptr, (zv_u8_t*)ready.data(), (zv_u32_t)ready.size(), nullptr, 0, 0,
                                     ZV_CPF_PACKED));
    TraceCapture cap;
    EXPECT_EQ(zv_contacter_take_packet(b.cont, frame, sizeof frame, &no, &flag), -1);
    EXPECT_TRUE(cap.has("Range error"));
    EXPECT_EQ(zv_list_count(b.cont->paks), 0u);
}

// A message longer than a frame is scrambled once, before its first frame:
// the pieces that follow it are already scrambled and go out as they are.
TEST(ContacterQueue, ScrambleCoversASplitMessageOnce)
{
    Bare b;
    zv_protoiot* tx = zv_protoiot_new(64);
    zv_contacter* cont = zv_contacter_new(b.dev, &tx->protocol, 0, 0, 3);
    ASSERT_NE(cont, nullptr);
    cont->data_enc = [](zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size) -> zv_bool_t {
        for (zv_u32_t i = 0; i < size; i++)
            dst[i] = (zv_u8_t)(src[i] ^ 0x5A);
        return ZV_TRUE;
    };
    std::string payload(150, '\0');
    for (size_t i = 0; i < payload.size(); i++)
        payload[i] = (char)(i * 7);
    std::string msg = command(payload, 3);
    std::string scrambled = msg;
    for (char& ch : scrambled)
        ch = (char)(ch ^ 0x5A);
    ASSERT_TRUE(zv_contacter_submit2(cont, nullptr, (zv_u8_t*)msg.data(), (zv_u32_t)msg.size(), nullptr, 0, 0, 0));

    struct Received {
        std::vector<std::string> messages;
    } got;
    zv_protoiot* rx = zv_protoiot_new(64);
    rx->protocol.cont = &got;
    rx->protocol.super.handler = [](zv_event* e) -> zv_bool_t {
        if (e->type != ZV_ET_PROTOCOL_PARSE)
            return zv_protoiot_event_handler(e);
        auto* pe = (zv_event_protocol_parse*)e;
        auto* r = (Received*)((zv_protocol*)e->object)->cont;
        r->messages.push_back(pe->data ? std::string((const char*)pe->data, (size_t)pe->data_len) : "(failed)");
        return ZV_TRUE;
    };
    zv_u8_t frame[64];
    zv_u32_t no = 0;
    zv_u16_t flag = 0;
    int frames = 0;
    for (zv_s32_t n; (n = zv_contacter_take_packet(cont, frame, sizeof frame, &no, &flag)) > 0; frames++)
        zv_protoiot_parse(rx, frame, (zv_u32_t)n);
    EXPECT_GE(frames, 3);
    EXPECT_EQ(got.messages, std::vector<std::string>{scrambled});
    zv_type_delete(rx);
    zv_type_delete(cont);
    zv_type_delete(tx);
}

// A full queue: a plain submit is refused, a BLOCKING2 one waits until the
// queue has drained to the release mark, and deinit frees a waiter.
TEST(ContacterQueue, OverflowRefusesAndBlocking2WaitsForTheDrain)
{
    Bare b;
    for (zv_u32_t i = 0; i < ZV_CONTACTER_QUEUE_MAX; i++)
        ASSERT_TRUE(b.submit("x"));
    {
        TraceCapture cap;
        EXPECT_FALSE(b.submit("one more"));
        EXPECT_TRUE(cap.has("contacter - > no more space"));
    }
    std::atomic<int> done{-1};
    std::thread waiter([&] { done = b.submit("patient", ZV_CPF_BLOCKING2) ? 1 : 0; });
    ASSERT_TRUE(wait_for([&] { return zv_contacter_state_test(b.cont, ZV_CS_SUBMIT_BLOCKED); }));
    zv_u8_t frame[2048];
    zv_u32_t no = 0;
    zv_u16_t flag = 0;
    while (zv_list_count(b.cont->paks) > ZV_CONTACTER_QUEUE_RELEASE + 1)
        ASSERT_GT(zv_contacter_take_packet(b.cont, frame, sizeof frame, &no, &flag), 0);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(done.load(), -1); // 7168 left: still waiting
    ASSERT_GT(zv_contacter_take_packet(b.cont, frame, sizeof frame, &no, &flag), 0);
    waiter.join();
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(zv_list_count(b.cont->paks), ZV_CONTACTER_QUEUE_RELEASE + 1);

    // Refill and leave a BLOCKING2 waiter for deinit to release.
    while (zv_list_count(b.cont->paks) < ZV_CONTACTER_QUEUE_MAX)
        ASSERT_TRUE(b.submit("x"));
    std::atomic<int> late{-1};
    std::thread stranded([&] { late = b.submit("stranded", ZV_CPF_BLOCKING2) ? 1 : 0; });
    ASSERT_TRUE(wait_for([&] { return zv_contacter_state_test(b.cont, ZV_CS_SUBMIT_BLOCKED); }));
    std::this_thread::sleep_for(10ms);
    zv_type_delete(b.cont);
    b.cont = nullptr;
    stranded.join();
    EXPECT_EQ(late.load(), 0);
}

TEST(ContacterQueue, ClearingReleasesABlockingSubmitter)
{
    Bare b;
    std::atomic<bool> back{false};
    std::thread submitter([&] {
        b.submit("wait for me", ZV_CPF_BLOCKING);
        back = true;
    });
    ASSERT_TRUE(wait_for([&] { return zv_list_count(b.cont->paks) == 1; }));
    std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(back.load());
    EXPECT_TRUE(zv_contacter_clear_tx_packets(b.cont));
    submitter.join();
    EXPECT_TRUE(back.load());
}

// ---- Threads over a socket ----------------------------------------------------------

TEST(Contacter, StartTwiceAndBackToBackWithoutAcknowledge)
{
    Peer peer(false);
    Link link(peer.port(), 0);
    ASSERT_TRUE(zv_contacter_start(link.cont));
    {
        TraceCapture cap;
        EXPECT_FALSE(zv_contacter_start(link.cont));
        EXPECT_TRUE(cap.has("threads are running"));
    }
    for (int i = 0; i < 50; i++)
        ASSERT_TRUE(link.submit("m" + std::to_string(i)));
    ASSERT_TRUE(wait_for([&] { return peer.count() == 50; }));
    auto msgs = peer.messages();
    auto orders = peer.orders();
    for (int i = 0; i < 50; i++) {
        EXPECT_EQ(msgs[i], "m" + std::to_string(i));
        EXPECT_EQ(orders[i], (zv_u32_t)i);
    }
    // A direct send takes the next number.
    std::string c = command("direct");
    ASSERT_TRUE(zv_contacter_send(link.cont, nullptr, (zv_u8_t*)c.data(), (zv_u32_t)c.size(), 0, 0));
    ASSERT_TRUE(wait_for([&] { return peer.count() == 51; }));
    EXPECT_EQ(peer.messages()[50], "direct");
    EXPECT_EQ(peer.orders()[50], 50u);
    EXPECT_EQ(link.ev.post_failed.load(), 0);
}

TEST(Contacter, FourSubmittersKeepTheirOrderAtThePeer)
{
    Peer peer(false);
    Link link(peer.port(), 0);
    ASSERT_TRUE(zv_contacter_start(link.cont));
    const int threads = 4, per = 10000;
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; t++) {
        ts.emplace_back([&, t] {
            for (int i = 0; i < per; i++) {
                std::string c = command(std::to_string(t) + ":" + std::to_string(i));
                while (!zv_contacter_submit2(link.cont, nullptr, (zv_u8_t*)c.data(), (zv_u32_t)c.size(), nullptr, 0, 0,
                                             ZV_CPF_BLOCKING2)) {
                }
            }
        });
    }
    for (auto& th : ts)
        th.join();
    ASSERT_TRUE(wait_for([&] { return peer.count() == (size_t)(threads * per); }, 30000ms));
    std::map<int, int> next;
    for (const std::string& m : peer.messages()) {
        int t = std::stoi(m.substr(0, m.find(':')));
        int i = std::stoi(m.substr(m.find(':') + 1));
        ASSERT_EQ(i, next[t]) << "thread " << t;
        next[t] = i + 1;
    }
    EXPECT_EQ(next.size(), (size_t)threads);
}

// Frames awaiting an acknowledge: answered ones go once; unanswered ones are
// written resend_max times then dropped; NO_RESEND ones are written once; an
// acknowledge that arrives before the wait starts still counts.
TEST(Contacter, AcknowledgeResendAndDrop)
{
    {
        Peer answering(true);
        Link link(answering.port(), 500);
        ASSERT_TRUE(zv_contacter_start(link.cont));
        for (int i = 0; i < 5; i++)
            link.submit("a" + std::to_string(i));
        ASSERT_TRUE(wait_for([&] { return link.ev.post.load() == 5; }));
        EXPECT_EQ(answering.count(), 5u);
        EXPECT_EQ(link.ev.post_failed.load(), 0);
    }
    Peer silent(false);
    Link link(silent.port(), 60);
    TraceCapture cap;
    ASSERT_TRUE(zv_contacter_start(link.cont));
    link.submit("lost");
    link.submit("once", ZV_CPF_NO_RESEND);
    link.submit("quiet", ZV_CPF_ACKNOWLEDGE);
    link.submit("asked", ZV_CPF_TIMEOUT_ACK);
    ASSERT_TRUE(wait_for([&] { return link.ev.post.load() >= 10; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(silent.messages(), (std::vector<std::string>{"lost", "lost", "lost", "once", "quiet", "asked", "asked", "asked"}));
    EXPECT_EQ(link.ev.timeout_ack.load(), 3);
    EXPECT_EQ(link.ev.post_failed.load(), link.ev.post.load() - 1); // all but "quiet" went unanswered
    EXPECT_TRUE(cap.has("contacter -> acknowledge(1) timeout"));
    EXPECT_TRUE(cap.has("contacter -> acknowledge(3) timeout"));
}

// A frame goes out again until an answer accepts it, whether the first try
// went unanswered or was refused; once accepted it counts as sent, and the
// queue moves on to the next message instead of sending it once more.
TEST(Contacter, AFrameIsResentUntilAnAnswerAcceptsIt)
{
    struct Row {
        const char* name;
        zv_u32_t ack_time;
        bool refuse_first;
    } rows[] = {
        {"first try unanswered for a second", 1000, false},
        {"first try refused", 2000, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Peer silent(false);
        Link link(silent.port(), r.ack_time);
        ASSERT_TRUE(zv_contacter_start(link.cont));
        link.submit("m1");
        link.submit("m2");
        if (r.refuse_first) {
            ASSERT_TRUE(wait_for([&] { return silent.count() == 1; }));
            zv_contacter_acknowledge_done2(link.cont, ZV_FALSE);
        }
        ASSERT_TRUE(wait_for([&] { return silent.count() == 2; }));
        zv_contacter_acknowledge_done(link.cont);
        ASSERT_TRUE(wait_for([&] { return silent.count() == 3; }));
        EXPECT_EQ(silent.messages(), (std::vector<std::string>{"m1", "m1", "m2"}));
        zv_contacter_acknowledge_done(link.cont); // m2 too, so the stop need not sit out its wait
    }
}

// In repeat mode the last frame goes out again and again; the next message
// follows only once the mode is left.
TEST(Contacter, RepeatModeRepeatsTheLastFrameUntilItIsLeft)
{
    Peer peer(false);
    Link link(peer.port(), 0);
    zv_contacter_set_tx_repeated(link.cont, ZV_TRUE);
    ASSERT_TRUE(zv_contacter_start(link.cont));
    link.submit("r1");
    link.submit("r2");
    ASSERT_TRUE(wait_for([&] { return peer.count() >= 5; }));
    zv_contacter_set_tx_repeated(link.cont, ZV_FALSE);
    auto has_r2 = [&] {
        std::vector<std::string> m = peer.messages();
        return std::find(m.begin(), m.end(), "r2") != m.end();
    };
    ASSERT_TRUE(wait_for(has_r2));
    std::vector<std::string> m = peer.messages();
    const auto first_r2 = std::find(m.begin(), m.end(), "r2");
    EXPECT_GE(first_r2 - m.begin(), 5);
    EXPECT_EQ(std::count(m.begin(), first_r2, "r1"), first_r2 - m.begin());
}

// A direct send takes its order from the counter, an answer keeps the one
// it is given.
TEST(Contacter, DirectSendOrders)
{
    Peer peer(false);
    Link link(peer.port(), 0);
    std::string c = command("direct");
    ASSERT_TRUE(zv_contacter_send(link.cont, nullptr, (zv_u8_t*)c.data(), (zv_u32_t)c.size(), 42, ZV_CPF_RESPOND));
    c = command("direct");
    ASSERT_TRUE(zv_contacter_send(link.cont, nullptr, (zv_u8_t*)c.data(), (zv_u32_t)c.size(), 42, 0));
    ASSERT_TRUE(wait_for([&] { return peer.count() == 2; }));
    EXPECT_EQ(peer.orders(), (std::vector<zv_u32_t>{42, 0}));
}

TEST(Contacter, PreSendFalseSuppressesWritesWhileTheQueueDrains)
{
    Peer peer(false);
    Link link(peer.port(), 0);
    link.ev.pre_answer = false;
    ASSERT_TRUE(zv_contacter_start(link.cont));
    for (int i = 0; i < 20; i++)
        link.submit("never");
    ASSERT_TRUE(wait_for([&] { return link.ev.pre.load() == 20 && zv_list_count(link.cont->paks) == 0; }));
    link.ev.pre_answer = true;
    link.submit("now");
    ASSERT_TRUE(wait_for([&] { return peer.count() == 1; }));
    EXPECT_EQ(peer.messages()[0], "now");
}

// On the TX thread a BLOCKING2 submit into a full queue is refused instead
// of waiting for a drain that only this thread could make.
TEST(Contacter, Blocking2FromPreSendReturns)
{
    Peer peer(false);
    Link link(peer.port(), 0);
    std::atomic<int> result{-1};
    link.ev.on_pre = [&](zv_contacter* c) {
        if (result.load() != -1)
            return;
        std::string m = command("fill");
        while (zv_contacter_submit2(c, nullptr, (zv_u8_t*)m.data(), (zv_u32_t)m.size(), nullptr, 0, 0, 0)) {
        }
        result = zv_contacter_submit2(c, nullptr, (zv_u8_t*)m.data(), (zv_u32_t)m.size(), nullptr, 0, 0,
                                      ZV_CPF_BLOCKING2)
                     ? 1
                     : 0;
    };
    ASSERT_TRUE(zv_contacter_start(link.cont));
    link.submit("first");
    ASSERT_TRUE(wait_for([&] { return result.load() != -1; }, 60000ms)); // 8193 submits: slow under sanitizers
    EXPECT_EQ(result.load(), 0);
    zv_contacter_stop(link.cont);
    zv_contacter_clear_tx_packets(link.cont);
}

// The three places the owner's handler runs on the contacter's own threads:
// on the TX thread before a send, on the RX thread while a message is
// handled (the peer said goodbye), and on the RX thread in the lost-link
// report. Each starts a link with the hook set and makes it fire.
struct OwnThreadHook {
    const char* name;
    bool peer_answers;
    std::function<void(zv_contacter*)> Events::*hook;
    bool drop_link;

    void fire(Peer& peer, Link& link) const
    {
        ASSERT_TRUE(zv_contacter_start(link.cont));
        link.submit("bye");
        if (drop_link) {
            ASSERT_TRUE(wait_for([&] { return peer.count() == 1; }));
            peer.drop_connection();
        }
    }
};
const OwnThreadHook kOwnThreadHooks[] = {
    {"pre-send on the TX thread", false, &Events::on_pre, false},
    {"message on the RX thread", true, &Events::on_parse, false},
    {"lost-link report", false, &Events::on_disconnected, true},
};

// The owner stops the contacter from inside one of its events: on the TX
// thread (detached, not joined), on the RX thread while a message is
// handled (the peer said goodbye), and on the RX thread in the lost-link
// report, which holds the write lock. Both threads end, and the write lock
// is free afterwards: a direct send returns.
TEST(Contacter, StopFromInsideAnEventEndsBothThreads)
{
    for (const OwnThreadHook& r : kOwnThreadHooks) {
        SCOPED_TRACE(r.name);
        Peer peer(r.peer_answers);
        Link link(peer.port(), 0);
        link.ev.*r.hook = [](zv_contacter* c) { zv_contacter_stop(c); };
        r.fire(peer, link);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(wait_for([&] { return !zv_contacter_state_test(link.cont, ZV_CS_TX_RUNING | ZV_CS_RX_RUNING); }));
        EXPECT_FALSE(zv_contacter_state_test(link.cont, ZV_CS_TX_STARTED | ZV_CS_RX_STARTED));
        std::string c = command("after");
        zv_contacter_send(link.cont, nullptr, (zv_u8_t*)c.data(), (zv_u32_t)c.size(), 0, 0);
    }
}

// A stop made on one of the contacter's own threads leaves that thread to
// end its turn after the stop returns. The owner may delete the contacter
// as soon as it sees the stop; the delete waits for that turn to end
// instead of freeing what the thread still uses.
TEST(Contacter, DeleteAfterAStopOnItsOwnThreadWaitsForThatThread)
{
    for (const OwnThreadHook& r : kOwnThreadHooks) {
        SCOPED_TRACE(r.name);
        Peer peer(r.peer_answers);
        Link link(peer.port(), 0);
        std::atomic<bool> stopped{false}, turn_ended{false};
        link.ev.*r.hook = [&](zv_contacter* c) {
            if (stopped.exchange(true))
                return;
            zv_contacter_stop(c);
            // The handler goes on with its own work for a while.
            std::this_thread::sleep_for(150ms);
            turn_ended = true;
        };
        r.fire(peer, link);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(wait_for([&] {
            return stopped.load() && !zv_contacter_state_test(link.cont, ZV_CS_TX_STARTED | ZV_CS_RX_STARTED);
        }));
        zv_type_delete(link.cont);
        link.cont = nullptr;
        EXPECT_TRUE(turn_ended.load());
        // Without the wait the thread would still be inside; give it its
        // time before the test's objects go.
        wait_for([&] { return turn_ended.load(); });
    }
}

// The owner answers a lost link at once, from inside the report, after
// making the link usable again: a direct send goes to the device under the
// write lock the report holds; a blocking submit ends its wait when the TX
// thread takes the packet, which it can while the report holds the lock.
// Either way the report returns, and the RX thread reads on and reports
// the dead link again.
TEST(Contacter, SendsFromTheLostLinkReportReturn)
{
    struct Row {
        const char* name;
        void (*send)(zv_contacter*, const std::string&);
    } rows[] = {
        {"direct send",
         [](zv_contacter* c, const std::string& m) {
             zv_contacter_send(c, nullptr, (zv_u8_t*)m.data(), (zv_u32_t)m.size(), 0, 0);
         }},
        {"blocking submit",
         [](zv_contacter* c, const std::string& m) {
             zv_contacter_set_connected(c, ZV_TRUE);
             EXPECT_TRUE(zv_contacter_submit2(c, nullptr, (zv_u8_t*)m.data(), (zv_u32_t)m.size(), nullptr, 0, 0,
                                              ZV_CPF_BLOCKING));
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Peer peer(false);
        Link link(peer.port(), 0);
        std::atomic<int> sent{0};
        link.ev.on_disconnected = [&sent, &r](zv_contacter* c) {
            if (sent.load() == 0)
                r.send(c, command("again"));
            sent++;
        };
        ASSERT_TRUE(zv_contacter_start(link.cont));
        link.submit("hello");
        ASSERT_TRUE(wait_for([&] { return peer.count() == 1; }));
        peer.drop_connection();
        EXPECT_TRUE(wait_for([&] { return sent.load() >= 2; }));
    }
}

// A peer that accepts and then never reads: once the line is full a write
// blocks (the socket has no write time-out), on the TX thread or in a
// direct send on the owner's thread. Stopping still ends, and so does the
// blocked write.
TEST(Contacter, StopEndsAWriteToAPeerThatStoppedReading)
{
    struct Row {
        const char* name;
        bool direct; // the blocked write is a direct send, the TX thread idles
    } rows[] = {{"TX thread", false}, {"direct send", true}};
    for (const Row& r : rows) {
        uint16_t port = 0;
        const int listener = zvListenLoopback(&port);
        ASSERT_GE(listener, 0);
        const int small = 4096;
        setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        auto link = std::make_unique<Link>(port, 0);
        setsockopt(link->sock->fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        int peer = accept(listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        // Fill the line first, so the next frame blocks.
        std::string fill(1 << 16, 'f');
        while (send(link->sock->fd, fill.data(), fill.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
        }
        const std::string payload(1500, 'p');
        std::thread sender;
        if (r.direct) {
            zv_contacter_set_connected(link->cont, ZV_FALSE);
            ASSERT_TRUE(zv_contacter_start(link->cont));
            sender = std::thread([&] {
                std::string c = command(payload);
                EXPECT_FALSE(zv_contacter_send(link->cont, nullptr, (zv_u8_t*)c.data(), (zv_u32_t)c.size(), 0, 0));
            });
        } else {
            ASSERT_TRUE(zv_contacter_start(link->cont));
            for (int i = 0; i < 4; i++)
                ASSERT_TRUE(link->submit(payload));
        }
        // Blocked: a write under way and no room left on the line.
        ASSERT_TRUE(wait_for([&] {
            pollfd p{link->sock->fd, POLLOUT, 0};
            return zv_device_status_test(&link->sock->device, ZV_DS_WRITING) && poll(&p, 1, 0) == 0;
        })) << r.name;
        auto stopped = std::async(std::launch::async, [&] { zv_contacter_stop(link->cont); });
        const bool ended = stopped.wait_for(5s) == std::future_status::ready;
        EXPECT_TRUE(ended) << r.name;
        if (!ended) { // unblock the write so the test can go on
            close(peer);
            peer = -1;
        }
        stopped.wait();
        if (sender.joinable())
            sender.join();
        EXPECT_FALSE(zv_contacter_state_test(link->cont, ZV_CS_TX_RUNING | ZV_CS_RX_RUNING)) << r.name;
        link.reset();
        if (peer >= 0)
            close(peer);
        close(listener);
    }
}

TEST(Contacter, PeerGoneRaisesDisconnectedAndIdleTimeouts)
{
    Peer peer(false);
    Link link(peer.port(), 0, 30);
    ASSERT_TRUE(zv_contacter_start(link.cont));
    link.submit("hello");
    ASSERT_TRUE(wait_for([&] { return peer.count() == 1; }));
    ASSERT_TRUE(wait_for([&] { return link.ev.idle.load() >= 1; }));
    peer.drop_connection();
    ASSERT_TRUE(wait_for([&] { return link.ev.disconnected.load() >= 1; }));
    EXPECT_FALSE(zv_contacter_state_test(link.cont, ZV_CS_CONNECTED));
    // The test's handler hears of the loss before the contacter's own
    // handler counts it, on the reading thread.
    EXPECT_TRUE(wait_for([&] { return link.cont->conn_fail_count >= 1; }));
}

// ---- A scripted device: the acknowledge arrives inside the write -----------------

zv_contacter* g_ack_cont = nullptr;
std::atomic<int> g_writes{0};
zv_bool_t early_control(zv_device*, zv_s32_t, zv_ptr_t) { return ZV_FALSE; }
zv_bool_t early_open(zv_device*, zv_s32_t) { return ZV_TRUE; }
void early_close(zv_device*) {}
zv_s32_t early_write(zv_device*, zv_ptr_t, zv_ptr_t, zv_s32_t len)
{
    g_writes++;
    zv_contacter_acknowledge_done(g_ack_cont); // before the TX thread waits
    return len;
}
zv_s32_t early_read(zv_device*, zv_ptr_t, zv_ptr_t, zv_s32_t)
{
    std::this_thread::sleep_for(2ms);
    return 0;
}
const zv_device_engine kEarly = {early_control, early_open, early_close, early_write, early_read};

TEST(Contacter, EarlyAcknowledgeIsNotResent)
{
    zv_device* dev = (zv_device*)zv_type_new(&zv__device, zv__device_param_engine, ZV_P(&kEarly), 0);
    ASSERT_TRUE(zv_device_open(dev, -1));
    zv_protoiot* proto = zv_protoiot_new(0);
    zv_contacter* cont = zv_contacter_new(dev, &proto->protocol, 0, 300, 3);
    g_ack_cont = cont;
    g_writes = 0;
    zv_contacter_set_connected(cont, ZV_TRUE);
    TraceCapture cap;
    ASSERT_TRUE(zv_contacter_start(cont));
    std::string c = command("early");
    for (int i = 0; i < 3; i++)
        zv_contacter_submit2(cont, nullptr, (zv_u8_t*)c.data(), (zv_u32_t)c.size(), nullptr, 0, 0, 0);
    ASSERT_TRUE(wait_for([&] { return g_writes.load() >= 3; }));
    std::this_thread::sleep_for(400ms); // a resend would come after the 300 ms wait
    EXPECT_EQ(g_writes.load(), 3);
    EXPECT_FALSE(cap.has("acknowledge("));
    zv_contacter_stop(cont);
    zv_type_delete(cont);
    zv_type_delete(proto);
    zv_type_delete(dev);
}

// ---- Once over a serial line ---------------------------------------------------------

TEST(Contacter, OverAPty)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    zv_serialport* sp = zv_serialport_new(pty.path.c_str(), 0);
    zv_timeout to{};
    to.rd_timeout = 50;
    to.wr_timeout = 100;
    zv_device_control(&sp->device, ZV_DCT_SET_TIMEOUT, &to);
    ASSERT_TRUE(zv_device_open(&sp->device, -1));
    zv_protoiot* proto = zv_protoiot_new(0);
    zv_contacter* cont = zv_contacter_new(&sp->device, &proto->protocol, 0, 0, 3);
    zv_contacter_set_connected(cont, ZV_TRUE);
    ASSERT_TRUE(zv_contacter_start(cont));
    std::string c = command("serial");
    ASSERT_TRUE(zv_contacter_submit2(cont, nullptr, (zv_u8_t*)c.data(), (zv_u32_t)c.size(), nullptr, 0, 0, 0));
    std::string wire = pty.receive(12 + 2 + c.size());
    zv_protoiot* far = zv_protoiot_new(0);
    static std::string got;
    got.clear();
    far->protocol.super.handler = [](zv_event* e) -> zv_bool_t {
        if (e->type == ZV_ET_PROTOCOL_PARSE) {
            auto* pe = (zv_event_protocol_parse*)e;
            got = payload_of(pe->data, pe->data_len);
            return ZV_TRUE;
        }
        return zv_protoiot_event_handler(e);
    };
    EXPECT_EQ(zv_protoiot_parse(far, (zv_u8_t*)wire.data(), (zv_u32_t)wire.size()), 1);
    EXPECT_EQ(got, "serial");
    zv_contacter_stop(cont); // reopens the port: one close pause
    zv_type_delete(cont);
    zv_type_delete(far);
    zv_type_delete(proto);
    zv_type_delete(sp); // and one more
}

} // namespace
