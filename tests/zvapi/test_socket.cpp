// Socket device against loopback peers: open kinds, connect, listen and
// accept, read and write with the handler deciding on time-outs and errors,
// closing under a blocked read, and no descriptor left behind by failures.
#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "trace_capture.h"
#include "zv_loopback.h"
#include "zv_socket.h"

namespace {

// Counts directory entries, so the result also includes "." and ".." and the descriptor opendir
// itself holds. These extras are the same on each call, which is why callers compare a count taken
// before with one taken after and give the number itself no meaning. If the directory cannot be
// opened the result is 0.
int open_fd_count()
{
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (d && readdir(d))
        n++;
    if (d)
        closedir(d);
    return n;
}

// Lets a unique_ptr own a zv_socket, so a test that leaves early through an ASSERT still deletes
// it. Deleting also closes a socket that is still open, which the descriptor-counting tests depend
// on.
struct SocketDeleter {
    void operator()(zv_socket* s) const
    {
        if (s)
            zv_type_delete(s);
    }
};
using SocketPtr = std::unique_ptr<zv_socket, SocketDeleter>;

// The device is a member inside the socket, so the pointer is borrowed and ends with the
// SocketPtr.
zv_device* dev(const SocketPtr& s) { return &s->device; }

// The address a socket is bound to.
sockaddr_in bound_address(const SocketPtr& s)
{
    // Asks the kernel rather than the object, because a socket made with port 0 learns its port at
    // bind time. Address and port come back in network byte order, so callers convert with ntohs
    // before passing the port on.
    sockaddr_in a{};
    socklen_t len = sizeof a;
    EXPECT_EQ(getsockname(s->fd, (sockaddr*)&a, &len), 0);
    return a;
}

// A client socket connected to a hand-played loopback peer; `peer` is the
// peer's accepted descriptor.
struct Pair {
    // Declared first, but released last: the destructor body closes the two plain descriptors, and
    // after it the member is destroyed, which deletes the client.
    SocketPtr client;
    int listener = -1;
    // -1 means "nothing to close". A test that closes the peer itself has to put -1 back, or the
    // destructor would close the same number again, by then perhaps belonging to another file.
    int peer = -1;
    ~Pair()
    {
        if (peer >= 0)
            close(peer);
        if (listener >= 0)
            close(listener);
    }
};

// Returns void because the ASSERT macros need it. A failed ASSERT leaves this helper with the pair
// half filled, which the destructor copes with through the -1 marks and the null client. A null
// handler keeps the default one, and a read time-out of 0 means none is set here.
void connect_pair(Pair& p, zv_event_handler_t handler = nullptr, zv_u32_t rd_timeout = 0)
{
    uint16_t port = 0;
    p.listener = zvListenLoopback(&port);
    ASSERT_GE(p.listener, 0);
    // The handler has to go in at construction through the parameter list, which is ended by the
    // 0. Without a handler the short constructor does.
    zv_socket* s = handler ? (zv_socket*)zv_type_new(&zv__socket, zv__object_param_handler, ZV_P(handler),
                                                     zv__device_param_target, ZV_P("127.0.0.1"),
                                                     zv__socket_param_port, ZV_P(port), 0)
                           : zv_socket_new("127.0.0.1", port);
    // Ownership is taken before the null check, so no later ASSERT can leak the socket.
    p.client.reset(s);
    ASSERT_NE(s, nullptr);
    if (rd_timeout) {
        // Set before the open, so the open has to carry the time-out over to the new descriptor.
        zv_timeout to{};
        to.rd_timeout = rd_timeout;
        ASSERT_TRUE(zv_device_control(&s->device, ZV_DCT_SET_TIMEOUT, &to));
    }
    ASSERT_TRUE(zv_device_open(&s->device, ZV_SF_TCP));
    // Connecting and accepting on one thread does not deadlock: the kernel finishes the handshake
    // for a listening socket and queues the connection until accept fetches it.
    ASSERT_TRUE(zv_device_control(&s->device, ZV_SCT_CONNECT, nullptr));
    EXPECT_TRUE(zv_socket_is_connected(s));
    p.peer = accept(p.listener, nullptr, nullptr);
    ASSERT_GE(p.peer, 0);
}

TEST(Socket, OpenKinds)
{
    // Port 1 is just a filler, as nothing in this test connects.
    SocketPtr s(zv_socket_new("127.0.0.1", 1));
    {
        TraceCapture cap;
        EXPECT_FALSE(zv_device_open(dev(s), ZV_SF_UDP));
        EXPECT_TRUE(cap.has("udp not support"));
        EXPECT_FALSE(zv_device_is_opened(dev(s)));
        EXPECT_EQ(s->fd, -1);
    }
    ASSERT_TRUE(zv_device_open(dev(s), ZV_SF_TCP));
    EXPECT_GE(s->fd, 0);
    EXPECT_TRUE(zv_device_status_test(dev(s), ZV_DS_INITIALIZED));
    // A second open through the engine (as SET_FLAG's reopen would without
    // a close) is refused.
    {
        TraceCapture cap;
        // Goes past zv_device_open and calls the engine's own open, so the refusal checked here
        // comes from the socket code itself.
        EXPECT_FALSE(zv_socket_engine.open(dev(s), ZV_SF_TCP));
        EXPECT_TRUE(cap.has("please close socket before"));
    }
    zv_device_close(dev(s));
    EXPECT_EQ(s->fd, -1);
    TraceCapture cap;
    // After the close the device has no descriptor, so a control call is refused.
    EXPECT_FALSE(zv_device_control(dev(s), ZV_SCT_ACCEPT, nullptr));
    SocketPtr a(zv_socket_new(nullptr, 0));
    // This kind opens successfully without creating a descriptor, so an open device does not imply
    // fd >= 0.
    ASSERT_TRUE(zv_device_open(dev(a), ZV_SF_ACCEPT));
    EXPECT_EQ(a->fd, -1);
}

TEST(Socket, ListenAcceptAndExchange)
{
    // Port 0 makes the kernel pick a free port, so tests running side by side do not collide. The
    // port is read back after the listen.
    SocketPtr server(zv_socket_new("", 0));
    ASSERT_TRUE(zv_device_open(dev(server), ZV_SF_TCP));
    {
        TraceCapture cap;
        zv_socket* none = nullptr;
        // Accepting needs a listen first. An open TCP socket alone is refused, and the trace says
        // why.
        EXPECT_FALSE(zv_device_control(dev(server), ZV_SCT_ACCEPT, &none));
        EXPECT_TRUE(cap.has("not server, please listen before"));
    }
    ASSERT_TRUE(zv_device_control(dev(server), ZV_SCT_LISTEN, ZV_P(4)));
    const sockaddr_in bound = bound_address(server);
    EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_ANY));
    const zv_u16_t port = ntohs(bound.sin_port);

    SocketPtr client(zv_socket_new("localhost", port));
    ASSERT_TRUE(zv_device_open(dev(client), ZV_SF_TCP));
    ASSERT_TRUE(zv_device_control(dev(client), ZV_SCT_CONNECT, ZV_P("127.0.0.1")));
    EXPECT_STREQ(zv_device_target(dev(client)), "127.0.0.1");
    EXPECT_TRUE(zv_device_control(dev(client), ZV_SCT_SET_TCP_NODELAY, ZV_P(1)));

    zv_socket* conn = nullptr;
    // The client is already connected at this point, so the accept finds a queued connection and
    // does not block the only thread.
    ASSERT_TRUE(zv_device_control(dev(server), ZV_SCT_ACCEPT, &conn));
    // The accept hands over a new socket object which the caller must delete, so it gets an owner
    // before the checks.
    SocketPtr accepted(conn);
    ASSERT_NE(conn, nullptr);
    EXPECT_STREQ(zv_device_target(&conn->device), "127.0.0.1");
    sockaddr_in local{};
    socklen_t llen = sizeof local;
    ASSERT_EQ(getsockname(client->fd, (sockaddr*)&local, &llen), 0);
    // On an accepted connection the port query gives the remote side's port in host order. It must
    // equal the client's local port, which the kernel chose during connect.
    zv_u16_t peer_port = 0;
    EXPECT_TRUE(zv_device_control(&conn->device, ZV_SCT_PORT, &peer_port));
    EXPECT_EQ(peer_port, ntohs(local.sin_port));

    const std::string msg = "hello over loopback";
    // The message is small enough for the kernel's buffers, so the write finishes before anyone
    // reads and one thread can play both sides.
    EXPECT_EQ(zv_device_write(dev(client), nullptr, (void*)msg.data(), (zv_s32_t)msg.size()), (zv_s32_t)msg.size());
    std::string got(msg.size(), '\0');
    EXPECT_EQ(zv_device_read(&conn->device, nullptr, &got[0], (zv_s32_t)got.size()), (zv_s32_t)msg.size());
    EXPECT_EQ(got, msg);
    EXPECT_EQ(zv_device_read_count(&conn->device), msg.size());
}

TEST(Socket, DomainEndpointsMeetOnOneLoopbackPort)
{
    SocketPtr server(zv_socket_new("zvtest-domain", 0));
    ASSERT_TRUE(zv_device_open(dev(server), ZV_SF_DOMAIN));
    ASSERT_TRUE(zv_device_control(dev(server), ZV_SCT_LISTEN, ZV_P(1)));
    const sockaddr_in bound = bound_address(server);
    // Works out the expected port from the name: the length 13 (0x0D) and 'z' (0x7A) share the bit
    // 0x08, so the port is 0xFF08, or 65288. By this formula another name of the same length and
    // first letter gives the same port.
    const unsigned want = 0xFF00u | ((unsigned)strlen("zvtest-domain") & (unsigned char)'z');
    EXPECT_EQ(ntohs(bound.sin_port), want);
    EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_LOOPBACK));

    // Port 0 is given here too. Both ends reach the same port through the name alone.
    SocketPtr client(zv_socket_new("zvtest-domain", 0));
    ASSERT_TRUE(zv_device_open(dev(client), ZV_SF_DOMAIN));
    ASSERT_TRUE(zv_device_control(dev(client), ZV_SCT_CONNECT, nullptr));
    zv_socket* conn = nullptr;
    ASSERT_TRUE(zv_device_control(dev(server), ZV_SCT_ACCEPT, &conn));
    SocketPtr accepted(conn);
    EXPECT_EQ(zv_device_write(dev(client), nullptr, (void*)"x", 1), 1);
    char c = 0;
    EXPECT_EQ(zv_device_read(&conn->device, nullptr, &c, 1), 1);
    EXPECT_EQ(c, 'x');
}

TEST(Socket, TimeoutSetBeforeOpenIsAppliedAtOpen)
{
    SocketPtr s(zv_socket_new("127.0.0.1", 1));
    // Zero-initialised, and a whole struct goes into each call, so both directions are set
    // together.
    zv_timeout to{};
    to.rd_timeout = 1500;
    to.wr_timeout = 250;
    EXPECT_TRUE(zv_device_control(dev(s), ZV_DCT_SET_TIMEOUT, &to));
    ASSERT_TRUE(zv_device_open(dev(s), ZV_SF_TCP));
    timeval rd{}, wr{};
    socklen_t len = sizeof rd;
    ASSERT_EQ(getsockopt(s->fd, SOL_SOCKET, SO_RCVTIMEO, &rd, &len), 0);
    ASSERT_EQ(getsockopt(s->fd, SOL_SOCKET, SO_SNDTIMEO, &wr, &len), 0);
    // The kernel keeps time-outs in clock ticks.
    EXPECT_NEAR(rd.tv_sec * 1000 + rd.tv_usec / 1000, 1500, 10);
    EXPECT_NEAR(wr.tv_sec * 1000 + wr.tv_usec / 1000, 250, 10);
    // On an open socket the new value has to reach the descriptor at once, without a reopen.
    to.rd_timeout = 40;
    EXPECT_TRUE(zv_device_control(dev(s), ZV_DCT_SET_TIMEOUT, &to));
    ASSERT_EQ(getsockopt(s->fd, SOL_SOCKET, SO_RCVTIMEO, &rd, &len), 0);
    EXPECT_NEAR(rd.tv_sec * 1000 + rd.tv_usec / 1000, 40, 10);
}

// What a 10-byte read gives for each way the peer behaves, with the default
// handler (stops at the first time-out or error) and one that retries time-outs.
TEST(Socket, ReadOutcomesByPeerBehaviour)
{
    // Static because the handler must be a plain function pointer, and a lambda that converts to
    // one cannot capture. Atomic because the writer thread polls it while the reading thread
    // counts.
    static std::atomic<int> timeouts;
    // Returning ZV_TRUE makes the read go on waiting after a time-out. Other events go to the
    // default handler, so errors still end the read.
    auto retry = [](zv_event* e) -> zv_bool_t {
        if (e->type == ZV_ET_TIMEOUT) {
            timeouts++;
            return ZV_TRUE;
        }
        return zv_device_event_handler(e);
    };
    // The same four bytes arrive in each row and what follows decides the result. An end of stream
    // turns the read into -1 although data came, a time-out that is not retried returns the 4
    // bytes, and retrying collects all 10.
    struct Row {
        const char* name;
        bool retry_handler;
        bool close_after_4;
        bool rest_later;
        zv_s32_t want;
    } rows[] = {
        {"4 then close", false, true, false, -1},
        {"4 then silence", false, false, false, 4},
        {"4, silence, 6 more, retrying", true, false, true, 10},
    };
    for (const Row& r : rows) {
        Pair p;
        timeouts = 0;
        // The unary plus turns the lambda into a function pointer, which gives both arms of the
        // conditional a common type. The 60 ms time-out keeps the silent rows short.
        connect_pair(p, r.retry_handler ? +retry : nullptr, 60);
        ASSERT_EQ(write(p.peer, "abcd", 4), 4);
        std::thread later;
        if (r.close_after_4) {
            // Shuts down just the sending half. The client sees the end of the stream, while the
            // descriptor stays open for the pair's destructor.
            shutdown(p.peer, SHUT_WR);
        } else if (r.rest_later) {
            later = std::thread([&] {
                // Holds the last six bytes back until two time-outs were counted, so the result of
                // 10 proves that the read survived them and kept its first four bytes.
                while (timeouts.load() < 2)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                EXPECT_EQ(write(p.peer, "efghij", 6), 6);
            });
        }
        char buf[10] = {};
        TraceCapture cap;
        EXPECT_EQ(zv_device_read(dev(p.client), nullptr, buf, 10), r.want) << r.name;
        // With -1 the buffer content is not part of the result, so it is not compared.
        if (r.want > 0) {
            EXPECT_EQ(std::string(buf, r.want), std::string("abcdefghij").substr(0, r.want)) << r.name;
        }
        if (r.close_after_4) {
            EXPECT_TRUE(cap.has("The server actively disconnects"));
        }
        // The thread uses the pair by reference and must end before the pair is destroyed.
        if (later.joinable())
            later.join();
    }
}

// A write to a peer that stopped reading runs into the write time-out: the
// handler hears of a write time-out, not of an error, and the write returns
// what went out.
TEST(Socket, WriteToAPeerThatStoppedReadingTimesOut)
{
    static std::atomic<int> write_timeouts, exits;
    // Statics outlive one run of the test, so they are cleared in case it is repeated in the same
    // process.
    write_timeouts = 0;
    exits = 0;
    // The event type is tested before the cast, since just a time-out event has the field read
    // here. ZV_FALSE stops the transfer at the first event, so exactly one write time-out is
    // expected.
    auto count = [](zv_event* e) -> zv_bool_t {
        if (e->type == ZV_ET_TIMEOUT && ((zv_event_timeout*)e)->ett == ZV_ETT_WRITE)
            write_timeouts++;
        else if (e->type == ZV_ET_EXIT)
            exits++;
        return ZV_FALSE;
    };
    Pair p;
    connect_pair(p, +count);
    // Small buffers on both ends: the line is full after a few kilobytes,
    // without pushing megabytes through loopback beside other tests.
    const int small = 4096;
    setsockopt(p.client->fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(p.peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    zv_timeout to{};
    to.wr_timeout = 100;
    ASSERT_TRUE(zv_device_control(dev(p.client), ZV_DCT_SET_TIMEOUT, &to));
    // 4 MiB is far more than both shrunken buffers hold, so the write has to block with part of
    // the data sent. The result then lies strictly between 0 and the full size.
    std::string big(4 << 20, 'x');
    const zv_s32_t n = zv_device_write(dev(p.client), nullptr, &big[0], (zv_s32_t)big.size());
    EXPECT_GT(n, 0);
    EXPECT_LT(n, (zv_s32_t)big.size());
    EXPECT_EQ(write_timeouts.load(), 1);
    EXPECT_EQ(exits.load(), 0);
}

TEST(Socket, WriteToClosedPeerLeavesProcessAlive)
{
    Pair p;
    connect_pair(p);
    close(p.peer);
    // Already closed above, so the destructor must skip it.
    p.peer = -1;
    std::string big(1 << 20, 'x');
    zv_s32_t total = 0;
    // The first write can succeed in part or in full, because the kernel takes bytes before the
    // peer's reset comes back. Repeating it gives the reset time to arrive, and a short count
    // shows that the write noticed.
    for (int i = 0; i < 8; i++) {
        zv_s32_t n = zv_device_write(dev(p.client), nullptr, &big[0], (zv_s32_t)big.size());
        ASSERT_GE(n, 0);
        total += n;
        if (n < (zv_s32_t)big.size())
            break;
    }
    // Fewer than 8 MiB in total means at least one write came up short. Reaching this line also
    // shows that no SIGPIPE ended the process, which is the signal's default effect.
    EXPECT_LT(total, 8 * (zv_s32_t)big.size());
}

TEST(Socket, CloseEndsReadBlockedOnAnotherThread)
{
    Pair p;
    connect_pair(p);
    // An 8-byte read cannot return 1000, so a leftover start value would stand out from a real
    // result.
    std::atomic<zv_s32_t> result{1000};
    char buf[8];
    std::thread reader([&] { result = zv_device_read(dev(p.client), nullptr, buf, 8); });
    // The flag shows that the reader has entered the read, so the close cannot come before it.
    while (!zv_device_status_test(dev(p.client), ZV_DS_READING))
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let it block in recv
    zv_device_close(dev(p.client));
    // Joined before the result is checked and before the buffer and the pair go out of scope, as
    // the thread uses all three.
    reader.join();
    EXPECT_EQ(result.load(), -1);
    EXPECT_FALSE(zv_socket_is_connected(p.client.get()));
}

// Peers that misbehave in the middle of a transfer: the transfer ends, with
// what arrived or -1, never hangs and never raises SIGPIPE.
TEST(Socket, TransfersAgainstMisbehavingPeers)
{
    struct Row {
        const char* name;
        bool write;
        zv_s32_t len;
        std::function<void(Pair&)> peer; // runs on its own thread
        zv_s32_t want;                   // -2: more than 0, fewer than asked
    } rows[] = {
        {"one byte at a time", false, 40,
         [](Pair& p) {
             // The letters repeat after 26 bytes, so byte 26 is 'a' again. The check on the first
             // 27 characters below covers that wrap and would show a lost or doubled byte.
             for (int i = 0; i < 40; i++) {
                 char c = (char)('a' + i % 26);
                 ASSERT_EQ(write(p.peer, &c, 1), 1);
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
             }
         },
         40},
        {"reset after two bytes", false, 10,
         [](Pair& p) {
             ASSERT_EQ(write(p.peer, "ab", 2), 2);
             // Lingering switched on with a time of 0 makes close send a reset instead of an
             // orderly end. The reader then gets -1, although two bytes had been sent.
             linger hard{1, 0};
             setsockopt(p.peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
             close(p.peer);
             p.peer = -1;
         },
         -1},
        {"never reads, closed from another thread", true, 64 << 20,
         [](Pair& p) {
             // Waits for the write to begin, so that the close hits a running transfer and not an
             // idle socket.
             while (!zv_device_status_test(dev(p.client), ZV_DS_WRITING))
                 std::this_thread::yield();
             pollfd full{p.client->fd, POLLOUT, 0};
             // A poll with no waiting time returns 0 when the socket cannot take more. By then
             // some of the 64 MiB went out and the rest cannot, so the result is above 0 and below
             // the length.
             while (poll(&full, 1, 0) != 0) // until the line is full
                 std::this_thread::yield();
             zv_device_close(dev(p.client));
         },
         -2},
    };
    for (const Row& r : rows) {
        Pair p;
        connect_pair(p);
        std::string buf((size_t)r.len, 'x');
        // The peer runs beside the transfer, because the transfer blocks this thread until the
        // peer has acted.
        std::thread peer([&] { r.peer(p); });
        TraceCapture cap;
        const zv_s32_t n = r.write ? zv_device_write(dev(p.client), nullptr, &buf[0], r.len)
                                   : zv_device_read(dev(p.client), nullptr, &buf[0], r.len);
        peer.join();
        if (r.want == -2) {
            EXPECT_GT(n, 0) << r.name;
            EXPECT_LT(n, r.len) << r.name;
        } else {
            EXPECT_EQ(n, r.want) << r.name;
        }
        // Of the rows here just the byte-by-byte one can return 40, so the count itself selects
        // the content check.
        if (n == 40) {
            EXPECT_EQ(buf.substr(0, 27), "abcdefghijklmnopqrstuvwxyza") << r.name;
        }
    }
}

// Long use: thousands of connections opened and closed, one socket reopened
// again and again, and a server accepting and dropping connections leave
// no descriptor behind.
TEST(Socket, ManyOpensAndClosesKeepNoDescriptor)
{
    uint16_t port = 0;
    const int l = zvListenLoopback(&port);
    ASSERT_GE(l, 0);
    // The socket is listening already. Calling listen again just sets the backlog to 16.
    ASSERT_EQ(listen(l, 16), 0);
    // Taken after the listener exists and before any socket under test opens, so the listener is
    // in both counts and has to stay open until the second.
    const int before = open_fd_count();
    SocketPtr again(zv_socket_new("127.0.0.1", port));
    for (int i = 0; i < 1000; i++) {
        SocketPtr s(zv_socket_new("127.0.0.1", port));
        ASSERT_TRUE(zv_device_open(dev(s), ZV_SF_TCP));
        ASSERT_TRUE(zv_device_control(dev(s), ZV_SCT_CONNECT, nullptr));
        // Taking and dropping the connection at once keeps the backlog from filling up over the
        // thousand rounds.
        close(accept(l, nullptr, nullptr));
        // Alternates between the two ways a descriptor is released, an explicit close and the
        // delete at the end of the round.
        if (i % 2)
            zv_device_close(dev(s)); // else the delete closes it
        ASSERT_TRUE(zv_device_open(dev(again), ZV_SF_TCP));
        ASSERT_TRUE(zv_device_control(dev(again), ZV_SCT_CONNECT, nullptr));
        close(accept(l, nullptr, nullptr));
        ASSERT_TRUE(zv_device_control(dev(again), ZV_DCT_SET_FLAG, ZV_P(-1))); // the contacter's reopen
        // The reopen leaves the device open with a fresh descriptor, so it is closed before the
        // next round opens it again.
        zv_device_close(dev(again));
    }
    SocketPtr server(zv_socket_new("127.0.0.1", 0));
    ASSERT_TRUE(zv_device_open(dev(server), ZV_SF_TCP));
    ASSERT_TRUE(zv_device_control(dev(server), ZV_SCT_LISTEN, ZV_P(4)));
    const sockaddr_in bound = bound_address(server);
    for (int i = 0; i < 500; i++) {
        // Plain kernel sockets play the clients, so the sockets under test in this loop are the
        // server and what it accepts.
        const int c = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(connect(c, (sockaddr*)&bound, sizeof bound), 0);
        zv_socket* conn = nullptr;
        ASSERT_TRUE(zv_device_control(dev(server), ZV_SCT_ACCEPT, &conn));
        zv_type_delete(conn);
        close(c);
    }
    // Both objects go before the count: the server still holds its listening descriptor, and it
    // was opened after the first count.
    server.reset();
    again.reset();
    EXPECT_EQ(open_fd_count(), before);
    close(l);
}

TEST(Socket, FailuresLeaveNoDescriptorBehind)
{
    uint16_t port = 0;
    // Listening briefly and closing again yields a port that was free a moment ago, so the connect
    // below is refused quickly instead of running into a time-out.
    int l = zvListenLoopback(&port);
    ASSERT_GE(l, 0);
    close(l); // nobody listens there any more
    const int before = open_fd_count();
    {
        // The block deletes all its sockets before the second count, so a descriptor kept by a
        // failed step would show up there.
        SocketPtr s(zv_socket_new("127.0.0.1", port));
        TraceCapture cap;
        EXPECT_FALSE(zv_device_open(dev(s), ZV_SF_UDP));
        // The refused UDP open must leave the device usable, so the same object is opened again as
        // TCP.
        ASSERT_TRUE(zv_device_open(dev(s), ZV_SF_TCP));
        EXPECT_FALSE(zv_device_control(dev(s), ZV_SCT_CONNECT, nullptr));
        EXPECT_TRUE(cap.has("socket connect fail -1"));
        EXPECT_FALSE(zv_socket_is_connected(s.get()));
        zv_device_close(dev(s));

        // A socket without a target opens normally. Its host lookup fails later, at connect and at
        // listen, when a descriptor already exists and has to be released by the delete.
        SocketPtr nameless(zv_socket_new(nullptr, port));
        ASSERT_TRUE(zv_device_open(dev(nameless), ZV_SF_TCP));
        EXPECT_FALSE(zv_device_control(dev(nameless), ZV_SCT_CONNECT, nullptr));
        EXPECT_TRUE(cap.has("gethostbyname fail"));
        EXPECT_FALSE(zv_device_control(dev(nameless), ZV_SCT_LISTEN, ZV_P(1)));

        // Two servers on one port: the second bind fails.
        SocketPtr a(zv_socket_new("127.0.0.1", 0));
        ASSERT_TRUE(zv_device_open(dev(a), ZV_SF_TCP));
        ASSERT_TRUE(zv_device_control(dev(a), ZV_SCT_LISTEN, ZV_P(1)));
        const sockaddr_in bound = bound_address(a);
        // Takes over the port the kernel gave to the first server, converted to host order, to
        // force the clash.
        SocketPtr b(zv_socket_new("127.0.0.1", ntohs(bound.sin_port)));
        ASSERT_TRUE(zv_device_open(dev(b), ZV_SF_TCP));
        EXPECT_FALSE(zv_device_control(dev(b), ZV_SCT_LISTEN, ZV_P(1)));
        EXPECT_TRUE(cap.has("socket bind fail"));
    }
    EXPECT_EQ(open_fd_count(), before);
}

// A signal that lands in a blocked transfer (a child process ending, a
// timer) is not a time-out: the transfer goes on, and ends by its time-out
// or its bytes, not at the signal.
void ignore_signal(int) {}

TEST(Socket, SignalDuringTransferIsNotATimeout)
{
    struct sigaction quiet {}, saved {};
    quiet.sa_handler = ignore_signal; // no SA_RESTART, as many handlers are set up
    sigemptyset(&quiet.sa_mask);
    // Signal handlers belong to the whole process, so the previous one is saved here and put back
    // at the end.
    ASSERT_EQ(sigaction(SIGUSR1, &quiet, &saved), 0);
    struct Row {
        const char* name;
        bool write;
        zv_s32_t want; // -2: fewer than asked, after the time-out
    } rows[] = {
        {"read: the bytes come after the signal", false, 4},
        {"write: the peer never reads", true, -2},
    };
    for (const Row& r : rows) {
        Pair p;
        connect_pair(p);
        zv_timeout to{};
        // The write row needs more than the kernel can buffer, so 16 MiB, and the read row just
        // the 4 bytes it expects.
        std::string big(r.write ? 16 << 20 : 4, 'x');
        if (r.write) { // fill the line first, so the next send blocks before its first byte
            to.wr_timeout = 100;
            ASSERT_TRUE(zv_device_control(dev(p.client), ZV_DCT_SET_TIMEOUT, &to));
            // Ends after 100 ms without progress. A short count confirms that the line is full.
            ASSERT_LT(zv_device_write(dev(p.client), nullptr, &big[0], (zv_s32_t)big.size()), (zv_s32_t)big.size());
        }
        to.rd_timeout = 1000;
        to.wr_timeout = 1000;
        ASSERT_TRUE(zv_device_control(dev(p.client), ZV_DCT_SET_TIMEOUT, &to));
        // Taken here and not inside the lambda, where it would name the helper thread. The signal
        // must hit the thread that blocks in the transfer.
        const pthread_t self = pthread_self();
        const zv_u32_t busy = r.write ? ZV_DS_WRITING : ZV_DS_READING;
        std::thread poke([&] {
            while (!zv_device_status_test(dev(p.client), busy))
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(150)); // blocked in the system call by now
            pthread_kill(self, SIGUSR1);
            if (!r.write) {
                // The data follows 150 ms after the signal. A read that gave up at the signal
                // would return without them.
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                EXPECT_EQ(write(p.peer, "abcd", 4), 4);
            }
        });
        // The helper starts its waits once the busy flag is up, which is after this moment. Both
        // 150 ms waits therefore lie inside the measured span, and the bound of 250 ms separates
        // "waited for the bytes" from "ended at the signal".
        const auto t0 = std::chrono::steady_clock::now();
        const zv_s32_t n = r.write ? zv_device_write(dev(p.client), nullptr, &big[0], (zv_s32_t)big.size())
                                   : zv_device_read(dev(p.client), nullptr, &big[0], 4);
        const long took = (long)std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - t0)
                              .count();
        poke.join();
        if (r.want == -2) {
            // 0 is allowed, because the line was full before this write and may take nothing more.
            EXPECT_GE(n, 0) << r.name;
            EXPECT_LT(n, (zv_s32_t)big.size()) << r.name;
            // The signal comes after about 150 ms, so lasting the full 1000 ms shows that the
            // time-out ended the write.
            EXPECT_GE(took, 1000) << r.name;
        } else {
            EXPECT_EQ(n, r.want) << r.name;
            EXPECT_EQ(big, "abcd") << r.name;
            EXPECT_GE(took, 250) << r.name;
        }
        // Leaves room for a wait that starts afresh after the signal, about 150 + 1000 ms, but not
        // for one that goes on without end.
        EXPECT_LT(took, 3000) << r.name;
    }
    sigaction(SIGUSR1, &saved, nullptr);
}

} // namespace
