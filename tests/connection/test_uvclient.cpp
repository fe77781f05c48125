// ZVUVClient on its own: the port, failed attempts, close and delete at any
// stage of an attempt, a second connect of one client, and the result
// callbacks' routes to the dispatcher (replies built by the server half of
// a resolver and fed to the client half that the client's callbacks are
// registered with).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <QThread>
#include <QVariant>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "dealcenter_testing.h"
#include "lanpeer.h"
#include "peer_fixture.h"
#include "qdealcenter.h"
#include "zvdbsqlite.h"
#include "zvprotocolresolver.h"
#include "zvuvclient.h"
#include "zv_loopback.h"

namespace {

using dealtest::waitUntil;

// Records signals in the test thread: every emission reaches it queued, as
// it reaches a page, with the emitting thread noted.
class SignalLog : public QObject
{
public:
    struct Entry {
        QString name;
        QVariantList args;
        QThread* thread;
    };

    template <typename Sender, typename... Args>
    void watch(Sender* sender, void (Sender::*signal)(Args...), const QString& name)
    {
        // The emitting thread, seen by a direct connection made first, so that
        // it is noted before the queued copy is posted.
        connect(sender, signal, this, [this](Args...) { lastThread = QThread::currentThread(); }, Qt::DirectConnection);
        connect(
            sender, signal, this,
            [this, name](Args... args) {
                entries.append({name, QVariantList{QVariant::fromValue(std::decay_t<Args>(args))...}, lastThread});
            },
            Qt::QueuedConnection);
    }

    QList<Entry> named(const QString& name) const
    {
        QList<Entry> out;
        for (const Entry& e : entries)
            if (e.name == name)
                out.append(e);
        return out;
    }

    QList<Entry> entries;
    QThread* lastThread = nullptr;
};

// A port on which nothing listens: a peer's, after the peer has stopped.
quint16 closedPort()
{
    LanPeerThread peer(LanPeerSeed{});
    return peer.peer()->listen(0) ? peer.peer()->port() : 0; // the peer stops listening when it goes
}

// A peer on a free port, listening from the start.
struct Peer : peertest::PeerOnFreePort {
    Peer() { EXPECT_TRUE(start()); }
};

// ------------------------------------------------------------------- port

TEST(UVClientTest, PortIsTheDefaultUnlessTheEnvironmentNamesOne)
{
    const struct {
        const char* value; // nullptr: unset
        int port;
    } cases[] = {
        {nullptr, 6001}, {"7000", 7000}, {" 6100 ", 6100}, {"65535", 65535}, {"1", 1},
        {"0", 6001}, {"65536", 6001}, {"-5", 6001}, {"60o1", 6001}, {"", 6001},
    };
    for (const auto& c : cases) {
        if (c.value)
            qputenv("ZV_LAN_PORT", c.value);
        else
            qunsetenv("ZV_LAN_PORT");
        EXPECT_EQ(ZVUVClient::serverPort(), c.port) << (c.value ? c.value : "(unset)");
    }
    qunsetenv("ZV_LAN_PORT");
}

// ------------------------------------------------------- failed attempts

// A text that is not an IPv4 address must fail the attempt, never connect
// to 0.0.0.0 (which would reach a server on this host).
TEST(UVClientTest, BadAddressIsOneFailureAndConnectsNothing)
{
    Peer peer;
    const QString addresses[] = {
        QString(), QStringLiteral("not-an-address"), QStringLiteral("256.1.1.1"), QStringLiteral("127.0.0"),
        QStringLiteral("0.0.0.0"), QStringLiteral("::1"), QStringLiteral("127.0.0.1 "),
        QStringLiteral("127.0.0.1") + QChar(0) + QStringLiteral("x"), QStringLiteral("127.0.0.\u00b9"),
    };
    for (const QString& address : addresses) {
        SignalLog log;
        {
            ZVUVClient client;
            log.watch(&client, &ZVUVClient::sConnectFailed, QStringLiteral("failed"));
            client.setLoginInfo(address, QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
            client.connectServer();
            EXPECT_TRUE(waitUntil([&] { return !log.entries.isEmpty(); })) << address.toStdString();
            EXPECT_FALSE(client.isConnected());
        } // joins the loop thread: nothing can follow
        QCoreApplication::processEvents();
        EXPECT_EQ(log.entries.size(), 1) << address.toStdString();
    }
    EXPECT_EQ(peer.peer()->log().count(), 0);
    EXPECT_TRUE(peer.peer()->connections().isEmpty());
}

TEST(UVClientTest, NoListenerIsOneFailure)
{
    const quint16 port = closedPort();
    ASSERT_NE(port, 0);
    qputenv("ZV_LAN_PORT", QByteArray::number(port));
    SignalLog log;
    {
        ZVUVClient client;
        log.watch(&client, &ZVUVClient::sConnectFailed, QStringLiteral("failed"));
        client.setLoginInfo(QStringLiteral("127.0.0.1"), QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
        client.connectServer();
        EXPECT_TRUE(waitUntil([&] { return !log.entries.isEmpty(); }));
        // close after the failure: still the one report
        client.close();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(log.entries.size(), 1);
    qunsetenv("ZV_LAN_PORT");
}

// ------------------------------------------------------ ending on purpose

// close() or the destructor at any moment of an attempt (before the loop
// thread runs, while connecting, connected, logging in) ends it without a
// report, and no callback reaches the deleted client (the sanitizer build
// checks the latter).
TEST(UVClientTest, CloseOrDeleteAtAnyStageReportsNothing)
{
    Peer peer;
    SignalLog log;
    for (int round = 0; round < 40; ++round) {
        auto client = std::make_unique<ZVUVClient>();
        log.watch(client.get(), &ZVUVClient::sConnectFailed, QStringLiteral("failed"));
        client->setLoginInfo(QStringLiteral("127.0.0.1"), QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
        client->connectServer();
        if (round % 4 == 1)
            QThread::yieldCurrentThread();
        if (round % 4 == 2)
            waitUntil([&] { return client->isConnected(); });
        if (round % 4 != 3)
            client->close(); // the last kind of round only deletes
        client.reset();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.entries.isEmpty());
}

TEST(UVClientTest, CloseWithoutConnectionDoesNothing)
{
    SignalLog log;
    ZVUVClient client;
    log.watch(&client, &ZVUVClient::sConnectFailed, QStringLiteral("failed"));
    client.close();
    client.close();
    client.lanEditMac(QStringLiteral("uuid"), QStringLiteral("name")); // no connection yet: nothing to send to
    QCoreApplication::processEvents();
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(log.entries.isEmpty());
}

// The loss report is emitted on the loop thread; a receiver connected
// directly runs there, inside the client's close handling, and may use
// what the client offers to any thread: a request (dropped, there is no
// connection) and close. The loop still ends, and the client can go.
TEST(UVClientTest, LossReceiverOnTheLoopThreadMayRequestAndClose)
{
    Peer peer;
    auto client = std::make_unique<ZVUVClient>();
    std::atomic<int> reports{0};
    QThread* reportThread = nullptr;
    QObject::connect(
        client.get(), &ZVUVClient::sConnectFailed, client.get(),
        [&] {
            reportThread = QThread::currentThread();
            client->lanEditMac(QStringLiteral("no-such-machine"), QStringLiteral("renamed"));
            client->close();
            client->close();
            reports++;
        },
        Qt::DirectConnection);
    client->setLoginInfo(QStringLiteral("127.0.0.1"), QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
    client->connectServer();
    LanPeerRequest login;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x0000, 5000, &login, 1));
    ASSERT_TRUE(waitUntil([&] { return client->isConnected(); }));
    ASSERT_TRUE(peer.peer()->closeConnection(login.connection));
    ASSERT_TRUE(waitUntil([&] { return reports.load() == 1; }));
    EXPECT_NE(reportThread, QThread::currentThread());
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(client->bytesInFlight(), 0);
    client.reset(); // joins the loop thread
    EXPECT_EQ(reports.load(), 1);
}

// A request made after the connection was lost has nobody to go to: it is
// dropped, not kept for the next connection, where it would reach the
// server after that connection's own login, out of its time.
TEST(UVClientTest, RequestBetweenConnectionsIsDropped)
{
    Peer peer;
    ZVUVClient client;
    std::atomic<int> reports{0};
    QObject::connect(&client, &ZVUVClient::sConnectFailed, &client, [&] { reports++; }, Qt::DirectConnection);
    client.setLoginInfo(QStringLiteral("127.0.0.1"), QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
    client.connectServer();
    LanPeerRequest login;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x0000, 5000, &login, 1));
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    ASSERT_TRUE(peer.peer()->closeConnection(login.connection));
    ASSERT_TRUE(waitUntil([&] { return reports.load() == 1; }));
    client.lanEditMac(QStringLiteral("no-such-machine"), QStringLiteral("between"));
    EXPECT_TRUE(waitUntil([&] { return client.bytesInFlight() == 0; }));

    client.connectServer();
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x0000, 5000, nullptr, 2));
    client.lanEditMac(QStringLiteral("no-such-machine"), QStringLiteral("after"));
    LanPeerRequest edit;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x0402, 5000, &edit));
    EXPECT_EQ(edit.args.value(1).toString(), QStringLiteral("after"));
    EXPECT_EQ(peer.peer()->log().entries(0x0402).size(), 1);
    client.close();
    ASSERT_TRUE(waitUntil([&] { return !client.isConnected(); }));
}

// A second connect of the same client ends the first connection quietly,
// connects afresh and logs in again with the resolver it already has; the
// login request is the first thing the new connection carries.
TEST(UVClientTest, ReconnectEndsTheOldConnectionAndLogsInAgain)
{
    Peer peer;
    SignalLog log;
    ZVUVClient client;
    log.watch(&client, &ZVUVClient::sConnectFailed, QStringLiteral("failed"));
    client.setLoginInfo(QStringLiteral("127.0.0.1"), QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
    client.connectServer();
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x0000, 5000, nullptr, 1));
    client.connectServer();
    // Issued while the new connection is being made: it waits, and follows
    // the login request on the new connection.
    client.lanEditMac(QStringLiteral("no-such-machine"), QStringLiteral("renamed"));
    LanPeerRequest second;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x0000, 5000, &second, 2));
    ASSERT_TRUE(waitUntil([&] { return peer.peer()->connections().size() == 1; }));
    EXPECT_EQ(peer.peer()->connections(), QList<int>{second.connection});
    EXPECT_EQ(second.args.value(0).toString(), QStringLiteral("zhangwei"));
    LanPeerRequest edit;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x0402, 5000, &edit));
    EXPECT_EQ(edit.connection, second.connection);
    EXPECT_GT(edit.order, second.order);
    client.close();
    ASSERT_TRUE(waitUntil([&] { return !client.isConnected(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.entries.isEmpty());
}

// ------------------------------------------------------------ write room

// One client's connection to a loopback listener, served on a thread of
// its own by `serve` with the accepted descriptor; the client finds the
// port in ZV_LAN_PORT. The end shuts both sockets, so that the serving
// function's reads and writes fail and it returns. A server declares it
// after everything `serve` uses, so that it ends first.
class ServedConnection
{
public:
    explicit ServedConnection(std::function<void(int)> serve)
    {
        uint16_t port = 0;
        m_listener = zvListenLoopback(&port);
        qputenv("ZV_LAN_PORT", QByteArray::number(port));
        m_thread = std::thread([this, serve = std::move(serve)] {
            m_conn = ::accept(m_listener, nullptr, nullptr);
            if (m_conn >= 0)
                serve(m_conn);
        });
    }
    ~ServedConnection()
    {
        shutdown(m_listener, SHUT_RDWR);
        if (m_conn >= 0)
            shutdown(m_conn, SHUT_RDWR);
        m_thread.join();
        if (m_conn >= 0)
            close(m_conn);
        close(m_listener);
        qunsetenv("ZV_LAN_PORT");
    }
    ServedConnection(const ServedConnection&) = delete;
    ServedConnection& operator=(const ServedConnection&) = delete;

    bool listening() const { return m_listener >= 0; }

private:
    int m_listener = -1;
    std::atomic<int> m_conn{-1};
    std::thread m_thread;
};

// A server that accepts one client and reads nothing until it is opened:
// the client's frames pile up in its write queue meanwhile.
class GatedSink
{
public:
    ~GatedSink() { openUp(); }
    void openUp()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        opened.notify_all();
    }
    bool listening() const { return server.listening(); }

private:
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    ServedConnection server{[this](int conn) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            opened.wait(lock, [this] { return open; });
        }
        char buf[65536];
        while (read(conn, buf, sizeof buf) > 0) {
        }
    }};
};

// A sender that keeps below a limit is turned away once the socket stops
// taking bytes, and called back once, when the queue has drained to half.
TEST(UVClientTest, WriteRoomTurnsASenderAwayAndCallsItBack)
{
    GatedSink sink;
    ASSERT_TRUE(sink.listening());
    ZVUVClient client;
    client.setLoginInfo(QStringLiteral("127.0.0.1"), QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
    client.connectServer();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    std::atomic<int> calls{0};
    std::atomic<qint64> leftAtCall{-1};
    QObject::connect(&client, &ZVUVClient::sWriteRoom, &client,
        [&] {
            leftAtCall.store(client.bytesInFlight());
            ++calls;
        },
        Qt::DirectConnection);

    constexpr qint64 kLimit = 1 << 20;
    constexpr int kBlock = 64 * 1024;
    // The kernel's socket buffers take some MiB before the queue grows.
    qint64 handed = 0;
    while (client.claimWriteRoom(kLimit) && handed < (qint64(256) << 20)) {
        char* block = static_cast<char*>(std::malloc(kBlock));
        std::memset(block, 0x5a, kBlock);
        client.sendData(block, kBlock);
        handed += kBlock;
    }
    ASSERT_LT(handed, qint64(256) << 20) << "the socket never filled";
    EXPECT_GE(client.bytesInFlight(), kLimit);
    EXPECT_LT(client.bytesInFlight(), kLimit + kBlock);
    EXPECT_EQ(calls.load(), 0);

    sink.openUp();
    ASSERT_TRUE(waitUntil([&] { return calls.load() > 0; }));
    EXPECT_LE(leftAtCall.load(), kLimit / 2);
    EXPECT_TRUE(client.claimWriteRoom(kLimit));
    ASSERT_TRUE(waitUntil([&] { return client.bytesInFlight() == 0; }));
    // Once per refusal: draining further calls nobody back.
    EXPECT_EQ(calls.load(), 1);
    client.close();
    ASSERT_TRUE(waitUntil([&] { return !client.isConnected(); }));
}

// ---------------------------------------------------------- read room

// A server that writes one block of bytes to the client that connects, as
// fast as the socket takes them.
class FloodSource
{
public:
    explicit FloodSource(QByteArray wire)
        : bytes(std::move(wire))
    {
    }
    bool listening() const { return server.listening(); }
    const QByteArray bytes;
    std::atomic<int> written{0};

private:
    ServedConnection server{[this](int conn) {
        for (int at = 0; at < bytes.size();) {
            const ssize_t n = ::send(conn, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            at += int(n);
            written.store(at);
        }
    }};
};

// Keeps the dispatcher's thread busy until released, as a long piece of
// record work does. The state is shared with the waiting call, which may
// still be waking up when the gate goes.
class DispatcherGate
{
public:
    explicit DispatcherGate(QDealCenter* dealer)
    {
        QMetaObject::invokeMethod(dealer, [s = state] {
            std::unique_lock<std::mutex> lock(s->mutex);
            s->entered = true;
            s->opened.wait(lock, [&] { return s->open; });
        });
    }
    ~DispatcherGate()
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->open = true;
        state->opened.notify_all();
    }
    bool hasEntered()
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->entered;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        bool entered = false;
        bool open = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

// A server sends far more than the socket buffers hold while the
// dispatcher cannot take results: the client stops reading at its bound
// instead of holding everything in memory, and once the dispatcher goes on
// every message arrives, in order, and the count returns to zero.
TEST(UVClientTest, ReadingWaitsWhileTheDispatcherIsBehind)
{
    QDealCenter* dealer = QDealCenter::instance();
    constexpr int kMessages = 2048;
    constexpr qint64 kOneRead = 64 * 1024;
    const QByteArray image(32 * 1024, '\x5a');
    QByteArray wire;
    {
        ZVProtocolResolver server(10240);
        server.setParsePackResult([](void* out, char* frame, int length) {
            static_cast<QByteArray*>(out)->append(frame, length);
            std::free(frame);
        });
        server.setReceiveData(&wire);
        for (int i = 0; i < kMessages; ++i)
            server.lanRemoteUpdateScreenResponse(QString::number(i), image);
    }
    ASSERT_GT(wire.size(), 60 << 20); // beyond what the kernel buffers on both ends

    std::atomic<int> arrived{0};
    std::atomic<int> outOfOrder{0};
    QObject receiver;
    QObject::connect(dealer, &QDealCenter::sSyncScreen, &receiver,
        [&](const QString& uuid, const QByteArray& data) {
            if (uuid.toInt() != arrived.load() || data != image)
                ++outOfOrder;
            ++arrived;
        },
        Qt::DirectConnection);

    FloodSource source(wire);
    ASSERT_TRUE(source.listening());
    auto gate = std::make_unique<DispatcherGate>(dealer);
    ASSERT_TRUE(waitUntil([&] { return gate->hasEntered(); }));
    ZVUVClient client;
    client.setLoginInfo(QStringLiteral("127.0.0.1"), QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
    client.connectServer();
    ASSERT_TRUE(waitUntil([&] { return client.bytesAwaitingDispatcher() > ZVUVClient::kMaxAwaitingDispatcher; }));
    // Reading has stopped: the server stays stuck short of its end.
    EXPECT_FALSE(waitUntil([&] { return source.written.load() == wire.size(); }, 300));
    EXPECT_EQ(arrived.load(), 0);
    // One read may pass the bound, no more.
    EXPECT_LE(client.peakAwaitingDispatcher(), ZVUVClient::kMaxAwaitingDispatcher + kOneRead);

    gate.reset();
    ASSERT_TRUE(waitUntil([&] { return arrived.load() == kMessages; }, 60000)) << arrived.load();
    EXPECT_EQ(outOfOrder.load(), 0);
    // A blocking send may hand over the last bytes in the call it started
    // long ago: the source counts them once that call returns, which can be
    // after the client has already delivered everything.
    EXPECT_TRUE(waitUntil([&] { return source.written.load() == wire.size(); })) << source.written.load();
    EXPECT_TRUE(waitUntil([&] { return client.bytesAwaitingDispatcher() == 0; }));
    EXPECT_LE(client.peakAwaitingDispatcher(), ZVUVClient::kMaxAwaitingDispatcher + kOneRead);
    client.close();
    ASSERT_TRUE(waitUntil([&] { return !client.isConnected(); }));
}

// ------------------------------------------------------ request wrappers

// A server that records every byte a client sends, for a server half of the
// resolver to decode.
class WireSink
{
public:
    QByteArray take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        QByteArray out;
        out.swap(bytes);
        return out;
    }
    bool listening() const { return server.listening(); }

private:
    std::mutex mutex;
    QByteArray bytes;
    ServedConnection server{[this](int conn) {
        char buf[4096];
        ssize_t n;
        while ((n = read(conn, buf, sizeof buf)) > 0) {
            std::lock_guard<std::mutex> lock(mutex);
            bytes.append(buf, int(n));
        }
    }};
};

// What the server half decoded last.
QVariantList g_request;

QVariant variantMap(const QMap<QString, QStringList>& map)
{
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Wrappers whose message differs from their own arguments: each reaches the
// server as the message and values its builder is given.
TEST(UVClientWrapperTest, WrappersSendWhatTheirBuilderTakes)
{
    WireSink sink;
    ASSERT_TRUE(sink.listening());
    ZVUVClient client;
    client.setLoginInfo(QStringLiteral("127.0.0.1"), QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
    client.connectServer();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));

    ZVProtocolResolver server(10240);
    server.setReceiveData(&server);
    server.setLanAddGroupCB([](void*, const QStringList& lv1Names, const QMap<QString, QStringList>& groups) {
        g_request = {lv1Names, variantMap(groups)};
    });
    server.setLanRemoteScreenTouchCB([](void*, const QString& uuid, unsigned char mode, unsigned short x, unsigned short y) {
        g_request = {uuid, int(mode), int(x), int(y)};
    });
    server.setLanWorkshopQueryPlanCB([](void*, const QString& date) { g_request = {date}; });
    server.setLanDelPlanWorkTimeCB([](void*, const QString& date) { g_request = {QStringLiteral("worktime"), date}; });
    server.setLanAddUserCB([](void*, const QString& account, const QString& name, const QString& password,
                               const QString& lv1Name, const QString& lv2Name, bool isAdmin) {
        g_request = {account, name, password, lv1Name, lv2Name, isAdmin};
    });
    server.setLanMacTsfFileContentCB([](void*, int handle, int fileSize, int pos, int contentSize, const QByteArray& md5,
                                         const QByteArray& content) {
        g_request = {handle, fileSize, pos, contentSize, md5.size(), content};
    });

    const struct {
        const char* name;
        std::function<void(ZVUVClient&)> call;
        QVariantList expected;
    } cases[] = {
        {"lanAddNewGroup", [](ZVUVClient& c) { c.lanAddNewGroup(QStringLiteral("一车间"), QStringLiteral("C线")); },
            {QStringList{QStringLiteral("一车间")},
                variantMap({{QStringLiteral("一车间"), QStringList{QStringLiteral("C线")}}})}},
        {"lanRemoteScreenTouch", [](ZVUVClient& c) { c.lanRemoteScreenTouch(QStringLiteral("u1"), 0x1ff, 70000, -1); },
            {QStringLiteral("u1"), 0xff, 70000 & 0xffff, 0xffff}},
        {"lanWorkshopQueryPlan",
            [](ZVUVClient& c) { c.lanWorkshopQueryPlan(QStringLiteral("admin"), QStringLiteral("2024-03-01")); },
            {QStringLiteral("2024-03-01")}},
        {"lanDelPlanWorkTimeByDate", [](ZVUVClient& c) { c.lanDelPlanWorkTimeByDate(QStringLiteral("2024-03-02")); },
            {QStringLiteral("worktime"), QStringLiteral("2024-03-02")}},
        {"lanAddClient",
            [](ZVUVClient& c) {
                c.lanAddClient(QStringLiteral("wu"), QStringLiteral("吴"), QStringLiteral("pw"), QStringLiteral("一车间"),
                    QStringLiteral("A线"), true);
            },
            {QStringLiteral("wu"), QStringLiteral("吴"), QStringLiteral("pw"), QStringLiteral("一车间"),
                QStringLiteral("A线"), true}},
        {"sendFileContent",
            [](ZVUVClient& c) { c.sendFileContent(5, 4099, 4096, 3, QByteArray(16, '\x5a'), QByteArray("end")); },
            {5, 4099, 4096, 3, 16, QByteArray("end")}},
    };
    for (const auto& c : cases) {
        g_request.clear();
        c.call(client);
        ASSERT_TRUE(waitUntil([&] {
            server.parseReceive(sink.take());
            return !g_request.isEmpty();
        })) << c.name;
        EXPECT_EQ(g_request, c.expected) << c.name;
    }
    client.close();
}

// ------------------------------------------------------ result callbacks

// The server half of a resolver builds replies; the client half, with the
// client's callbacks, decodes them on this thread.
struct ReplyWire {
    ReplyWire()
    {
        server.setParsePackResult([](void* wire, char* frame, int length) {
            static_cast<QByteArray*>(wire)->append(frame, length);
            std::free(frame);
        });
        server.setReceiveData(&bytes);
        ZVUVClient::registerResultCallbacks(&client);
        client.setReceiveData(&context);
    }
    void deliver(const std::function<void(ZVProtocolResolver&)>& reply)
    {
        reply(server);
        client.parseReceive(bytes);
        bytes.clear();
    }
    QByteArray bytes;
    ZVProtocolResolver server{10240};
    ZVProtocolResolver client{10240};
    ZVUVClient context; // the context the callbacks get, as on a real connection
};

// A server that notes when each read arrives and answers a read only while
// the test asks it to, with a reply it is given.
class AnsweringSink
{
public:
    using Clock = std::chrono::steady_clock;
    struct Arrival {
        Clock::time_point at;
        qint64 bytesSoFar;
    };

    explicit AnsweringSink(QByteArray reply)
        : m_reply(std::move(reply))
    {
    }
    void answerNext(int reads)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers = reads;
    }
    qint64 bytes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }
    // Waits until `total` bytes have come; the arrivals so far.
    std::vector<Arrival> waitForBytes(qint64 total)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_arrived.wait_for(lock, std::chrono::seconds(5), [&] { return m_bytes >= total; });
        return m_arrivals;
    }

private:
    const QByteArray m_reply;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Arrival> m_arrivals;
    qint64 m_bytes = 0;
    int m_answers = 0;
    ServedConnection m_server{[this](int conn) {
        char buf[65536];
        ssize_t n;
        while ((n = read(conn, buf, sizeof buf)) > 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_arrivals.push_back({Clock::now(), m_bytes += n});
            if (m_answers > 0) {
                --m_answers;
                if (write(conn, m_reply.constData(), size_t(m_reply.size())) != m_reply.size())
                    break;
            }
            m_arrived.notify_all();
        }
    }};
};

// A server that has just been answering holds its next acknowledgement
// back (tens of ms), hoping to send it with a reply. Two requests
// made back to back must both reach it at once all the same: the second
// may not wait in the client for the acknowledgement of the first.
TEST(UVClientTest, RequestsBackToBackDoNotWaitForTheServersAcknowledgement)
{
    ReplyWire wire;
    wire.server.lanQueryPermissionResult({});
    AnsweringSink sink(wire.bytes);
    ZVUVClient client;
    client.setLoginInfo(QStringLiteral("127.0.0.1"), QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
    client.connectServer();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected() && sink.bytes() > 0; }));
    const QStringList uuids{QStringLiteral("u1")};
    qint64 request = 0; // the size of one permission query on the wire
    qint64 quickestUs = -1;
    for (int round = 0; round < 3; ++round) {
        sink.answerNext(2);
        for (int ask = 0; ask < 2; ++ask) {
            const qint64 before = sink.bytes();
            client.queryPermissions(uuids);
            ASSERT_GT(sink.waitForBytes(before + 1).back().bytesSoFar, before);
            request = sink.bytes() - before;
        }
        const qint64 before = sink.bytes();
        client.queryPermissions(uuids);
        client.queryPermissions(uuids);
        const auto arrivals = sink.waitForBytes(before + 2 * request);
        ASSERT_EQ(arrivals.back().bytesSoFar, before + 2 * request) << "round " << round;
        auto first = arrivals.begin();
        while (first->bytesSoFar <= before)
            ++first;
        const qint64 us = std::chrono::duration_cast<std::chrono::microseconds>(arrivals.back().at - first->at).count();
        quickestUs = quickestUs < 0 ? us : std::min(quickestUs, us);
    }
    // The quickest of three rounds: a held request costs every round tens of ms.
    EXPECT_LT(quickestUs, 15000);
    client.close();
}

class UVClientCallbackTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Maps compare by value in the expectations below.
        QMetaType::registerEqualsComparator<QMap<QString, int>>();
        QMetaType::registerEqualsComparator<QMap<QString, double>>();
        QMetaType::registerEqualsComparator<QMap<int, int>>();
    }
    void SetUp() override
    {
        dealer = QDealCenter::instance();
        ZVDBSqlite::instance();
    }
    QDealCenter* dealer = nullptr;
    ReplyWire wire;
    SignalLog log;
};

// Replies that the callback turns into a dispatcher signal itself: the
// signal, emitted on the decoding thread, carries the reply's values.
TEST_F(UVClientCallbackTest, ReplySignalsCarryTheValues)
{
    using R = ZVProtocolResolver;
    const QStringList files{QStringLiteral("花型-01.dst"), QStringLiteral("b.dst")};
    const QMap<QString, int> counts{{QStringLiteral("08:00"), 3}, {QStringLiteral("09:00"), 0}};
    const QMap<QString, double> prices{{QStringLiteral("a.dst"), 1.25}};
    const QVariantList plan{QVariant(QVariantList{QStringLiteral("u1"), QStringLiteral("A-01"),
        QStringLiteral("a.dst"), QStringLiteral("10"), QStringLiteral("4"), QStringLiteral("80")})};

    const struct {
        const char* name;
        std::function<void(SignalLog&, QDealCenter*)> watch;
        std::function<void(R&)> reply;
        QVariantList expected;
    } cases[] = {
        {"sLogoutWithCode", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sLogoutWithCode, "sLogoutWithCode"); },
            [](R& r) { r.lanLogout(3); }, {3}},
        {"sLoadFileList", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sLoadFileList, "sLoadFileList"); },
            [&](R& r) { r.lanMacFilesResponse(QStringLiteral("u1"), 2, files); }, {QStringLiteral("u1"), 2, files}},
        {"sLoadSharedFileResult",
            [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sLoadSharedFileResult, "sLoadSharedFileResult"); },
            [&](R& r) { r.lanLoadSharedFilesResponse(QStringLiteral("shared/a"), {QStringLiteral("d")}, files); },
            {QStringLiteral("shared/a"), QStringList{QStringLiteral("d")}, files}},
        {"sRenameResult", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sRenameResult, "sRenameResult"); },
            [](R& r) { r.lanMacRenameFileResponse(true); }, {true}},
        {"sDeleteResult", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sDeleteResult, "sDeleteResult"); },
            [](R& r) { r.lanMacDeleteFileResponse(false); }, {false}},
        {"sExecuteResult", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sExecuteResult, "sExecuteResult"); },
            [](R& r) { r.lanMacExecuteFileResponse(true); }, {true}},
        {"sTsfSpeed", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sTsfSpeed, "sTsfSpeed"); },
            [](R& r) { r.lanMacTsfFileSpeed(9, 2048, 1024); }, {9u, 2048, 1024}},
        {"sMacLoginForRemote",
            [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sMacLoginForRemote, "sMacLoginForRemote"); },
            [](R& r) { r.lanMacLoginResponse(QStringLiteral("u2")); }, {QStringLiteral("u2")}},
        {"sUpdateBaseLineInfo",
            [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sUpdateBaseLineInfo, "sUpdateBaseLineInfo"); },
            [](R& r) { r.lanMacUpdateBobbinThreadResponse(QStringLiteral("u3"), 12, 40); },
            {QStringLiteral("u3"), 40, 12}}, // used 12 of 40: the signal passes the total first
        {"sUpdateAxisSpeed", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sUpdateAxisSpeed, "sUpdateAxisSpeed"); },
            [](R& r) { r.lanMacUpdateAxisSpeedResponse(QStringLiteral("u4"), 1800); }, {QStringLiteral("u4"), 1800}},
        {"sGetMacPageRuntimeByDateResult",
            [](SignalLog& l, QDealCenter* d) {
                l.watch(d, &QDealCenter::sGetMacPageRuntimeByDateResult, "sGetMacPageRuntimeByDateResult");
            },
            [&](R& r) { r.lanMacRunTimeResponse(QStringLiteral("u5"), QStringLiteral("2024-03-01"), counts); },
            {QStringLiteral("u5"), QStringLiteral("2024-03-01"), QVariant::fromValue(counts)}},
        {"sUpdateMacPlan", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sUpdateMacPlan, "sUpdateMacPlan"); },
            [](R& r) { r.lanUpdateMacPlanResponse(QStringLiteral("u6"), QStringLiteral("2024-03-02"), 250); },
            {QStringLiteral("u6"), QStringLiteral("2024-03-02"), 250}},
        {"sLoadFilePriceResult",
            [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sLoadFilePriceResult, "sLoadFilePriceResult"); },
            [&](R& r) { r.lanLoadFilePriceResult(files, prices); }, {files, QVariant::fromValue(prices)}},
        // (Price changes pass only when asked for: the price page's peer
        // tests cover them.)
        {"sQueryFilePriceResult",
            [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sQueryFilePriceResult, "sQueryFilePriceResult"); },
            [](R& r) { r.lanQueryFilePriceResult(QStringLiteral("1700000001")); }, {QStringLiteral("1700000001")}},
        {"sQueryLogsResult", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sQueryLogsResult, "sQueryLogsResult"); },
            [](R& r) { r.lanQueryLogResponse(QStringLiteral("1700000000")); }, {QStringLiteral("1700000000")}},
        {"sLoadDatePlan", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sLoadDatePlan, "sLoadDatePlan"); },
            [&](R& r) { r.lanGetDatePlanResponse(QStringLiteral("2024-03-03"), plan); },
            {QStringLiteral("2024-03-03"), plan}},
    };
    for (const auto& c : cases) {
        SignalLog one;
        c.watch(one, dealer);
        wire.deliver(c.reply);
        ASSERT_TRUE(waitUntil([&] { return !one.entries.isEmpty(); })) << c.name;
        ASSERT_EQ(one.entries.size(), 1) << c.name;
        EXPECT_EQ(one.entries[0].args, c.expected) << c.name;
        EXPECT_EQ(one.lastThread, QThread::currentThread()) << c.name; // emitted where the reply was decoded
    }
}

TEST_F(UVClientCallbackTest, AbnormalReplyGivesTheDayPageSignalFirst)
{
    log.watch(dealer, &QDealCenter::sGetMacPageAbnByDateResult, QStringLiteral("abn"));
    log.watch(dealer, &QDealCenter::sUpdateOeeMacPlanOutShut, QStringLiteral("oee"));
    const QMap<int, int> abn{{1, 30}, {2, 5}};
    wire.deliver([&](ZVProtocolResolver& r) {
        r.lanMacAbnormalResponse(QStringLiteral("u7"), QStringLiteral("2024-03-04"), abn, QStringLiteral("换线"), 42);
    });
    ASSERT_TRUE(waitUntil([&] { return log.entries.size() == 2; }));
    EXPECT_EQ(log.entries[0].name, QStringLiteral("abn"));
    EXPECT_EQ(log.entries[0].args,
        (QVariantList{QStringLiteral("u7"), QStringLiteral("2024-03-04"), QVariant::fromValue(abn)}));
    EXPECT_EQ(log.entries[1].name, QStringLiteral("oee"));
    EXPECT_EQ(log.entries[1].args,
        (QVariantList{QStringLiteral("u7"), QStringLiteral("2024-03-04"), QStringLiteral("换线"), 42}));
}

// Replies handed to a dispatcher method: the method runs in the
// dispatcher's own thread, never on the decoding thread, with the
// arguments in the method's order.
TEST_F(UVClientCallbackTest, ResultMethodsRunInTheDispatcherThread)
{
    const QByteArray screen("\x01\x02\x00\x03", 4);
    const QMap<QString, int> alarms{{QStringLiteral("断线"), 4}};
    const struct {
        const char* name;
        std::function<void(SignalLog&, QDealCenter*)> watch;
        std::function<void(ZVProtocolResolver&)> reply;
        QVariantList expected;
    } cases[] = {
        {"sSetModeResult", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sSetModeResult, "sSetModeResult"); },
            [](ZVProtocolResolver& r) { r.lanRemoteSetModeResponse(true, QStringLiteral("u8"), 1, 480, 272); },
            {QStringLiteral("u8"), true, 1, 480, 272}},
        {"sUpdatePage", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sUpdatePage, "sUpdatePage"); },
            [](ZVProtocolResolver& r) { r.lanRemoteUpdatePageResponse(QStringLiteral("u9"), 17u); },
            {QStringLiteral("u9"), 17}},
        // A fetch's progress counts the bytes written here: it follows the
        // chunks, on their thread.
        {"sUpdatePercentToShowM",
            [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sUpdatePercentToShowM, "sUpdatePercentToShowM"); },
            [](ZVProtocolResolver& r) { r.lanMacTsfFilePercent(7, 4096, 10000); }, {7u, 4096, 10000u}},
        {"sSyncScreen", [](SignalLog& l, QDealCenter* d) { l.watch(d, &QDealCenter::sSyncScreen, "sSyncScreen"); },
            [&](ZVProtocolResolver& r) { r.lanRemoteUpdateScreenResponse(QStringLiteral("u10"), screen); },
            {QStringLiteral("u10"), screen}},
        {"sGetMacPageAlarmByDateResult",
            [](SignalLog& l, QDealCenter* d) {
                l.watch(d, &QDealCenter::sGetMacPageAlarmByDateResult, "sGetMacPageAlarmByDateResult");
            },
            [&](ZVProtocolResolver& r) {
                r.lanMacAlarmLogResponse(QStringLiteral("u11"), QStringLiteral("2024-03-05"), alarms);
            },
            {QStringLiteral("u11"), QStringLiteral("2024-03-05"), QVariant::fromValue(alarms)}},
    };
    for (const auto& c : cases) {
        SignalLog one;
        c.watch(one, dealer);
        wire.deliver(c.reply);
        ASSERT_TRUE(waitUntil([&] { return !one.entries.isEmpty(); })) << c.name;
        EXPECT_EQ(one.entries[0].args, c.expected) << c.name;
        EXPECT_EQ(one.lastThread, dealer->thread()) << c.name;
    }
}

// The callbacks find result methods by the plain type names of their
// arguments; a method declared with a registered alias must be found too.
TEST_F(UVClientCallbackTest, MethodsDeclaredWithAliasesAreFound)
{
    const QMetaObject& meta = QDealCenter::staticMetaObject;
    const char* plain[] = {
        "updateUserGroupPermission(QString,QMap<QString,QStringList>,bool)", // declared with MapStringStringList
        "addFilePrices(QString,QMap<QString,double>)",                       // declared with MapStringDouble
    };
    for (const char* signature : plain)
        EXPECT_GE(meta.indexOfMethod(QMetaObject::normalizedSignature(signature).constData()), 0) << signature;
}

TEST_F(UVClientCallbackTest, NullContextReachesNothing)
{
    log.watch(dealer, &QDealCenter::sLogoutWithCode, QStringLiteral("logout"));
    log.watch(dealer, &QDealCenter::sSetModeResult, QStringLiteral("mode"));
    wire.client.setReceiveData(nullptr);
    wire.deliver([](ZVProtocolResolver& r) {
        r.lanLogout(1);
        r.lanRemoteSetModeResponse(true, QStringLiteral("u"), 0, 1, 1);
    });
    // A marker after them, with the context back, shows that both have been
    // handled by the time it arrives.
    wire.client.setReceiveData(&wire.context);
    wire.deliver([](ZVProtocolResolver& r) { r.lanLogout(2); });
    ASSERT_TRUE(waitUntil([&] { return !log.named(QStringLiteral("logout")).isEmpty(); }));
    QMetaObject::invokeMethod(dealer, [] {}, Qt::BlockingQueuedConnection); // flushes the dispatcher thread
    QCoreApplication::processEvents();
    ASSERT_EQ(log.entries.size(), 1);
    EXPECT_EQ(log.entries[0].args, QVariantList{2});
}

// ------------------------------------------------------------------ login

// The connection settings as the store holds them, read through its loader.
QVariantList storedLogin()
{
    ZVDBSqlite* store = ZVDBSqlite::instance();
    QVariantList row;
    QObject receiver;
    QObject::connect(store, &ZVDBSqlite::sInitCfg, &receiver,
        [&](bool, QString ip, QString user, QString password, bool remember, bool autoLogin, QVariantList) {
            row = {ip, user, password, remember, autoLogin};
        });
    QMetaObject::invokeMethod(store, "initCfg", Qt::QueuedConnection);
    waitUntil([&] { return !row.isEmpty(); });
    return row;
}

void storeLogin(const QString& ip, const QString& user)
{
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), "saveConnectCfg", Qt::BlockingQueuedConnection,
        Q_ARG(bool, false), Q_ARG(bool, false), Q_ARG(QString, ip), Q_ARG(QString, user), Q_ARG(QString, QString()));
}

TEST_F(UVClientCallbackTest, LoginSavesTheSettingsOnlyOnSuccess)
{
    log.watch(dealer, &QDealCenter::sLoginResult, QStringLiteral("login"));
    wire.context.setLoginInfo(QStringLiteral("10.1.2.3"), QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
    const struct {
        bool result;
        bool remember;
        bool autoLogin;
        QVariantList stored; // ip, user, password, remember, auto
    } cases[] = {
        {false, true, true, {QStringLiteral("before"), QStringLiteral("nobody"), QString(), false, false}},
        {true, false, true, {QStringLiteral("10.1.2.3"), QStringLiteral("zhangwei"), QString(), false, true}},
        {true, true, false,
            {QStringLiteral("10.1.2.3"), QStringLiteral("zhangwei"), QStringLiteral("zw-2024"), true, false}},
    };
    for (const auto& c : cases) {
        storeLogin(QStringLiteral("before"), QStringLiteral("nobody"));
        dealer->isRememberPassword = c.remember;
        dealer->isAutoLogin = c.autoLogin;
        log.entries.clear();
        const int permission = c.result ? 140 : 0;
        wire.context.expectLoginAnswer();
        wire.deliver([&](ZVProtocolResolver& r) { r.lanLoginResult(c.result, permission, false); });
        ASSERT_TRUE(waitUntil([&] { return !log.entries.isEmpty(); }));
        EXPECT_EQ(log.entries[0].args, (QVariantList{c.result, permission, false, false})) << c.result;
        // The save, if any, was queued to the store before parseReceive returned.
        EXPECT_EQ(storedLogin(), c.stored) << c.result << c.remember;
    }
    dealer->isRememberPassword = false;
    dealer->isAutoLogin = false;
}

// Only the answer to the client's own login request counts: answers nobody
// asked for (before the request, or after its answer) give no signal and no
// save.
TEST_F(UVClientCallbackTest, LoginAnswersNobodyAskedForAreDropped)
{
    log.watch(dealer, &QDealCenter::sLoginResult, QStringLiteral("login"));
    wire.context.setLoginInfo(QStringLiteral("10.1.2.3"), QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
    storeLogin(QStringLiteral("before"), QStringLiteral("nobody"));
    const QVariantList untouched{QStringLiteral("before"), QStringLiteral("nobody"), QString(), false, false};
    auto answer = [&] { wire.deliver([](ZVProtocolResolver& r) { r.lanLoginResult(true, 140, false); }); };

    answer(); // before any request
    wire.context.expectLoginAnswer();
    answer(); // the one asked for
    for (int i = 0; i < 50; ++i)
        answer(); // after it
    QMetaObject::invokeMethod(dealer, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return !log.entries.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.entries.size(), 1);
    // One save, the answer's.
    EXPECT_EQ(storedLogin(), (QVariantList{QStringLiteral("10.1.2.3"), QStringLiteral("zhangwei"), QString(), false,
                                           false}));
    storeLogin(QStringLiteral("before"), QStringLiteral("nobody"));
    answer();
    EXPECT_EQ(storedLogin(), untouched);
}

} // namespace
