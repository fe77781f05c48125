// The network client's hot paths.
//
// Round trip: one request to the LAN test peer and its reply back at the
// dispatcher signal, 10 000 times; p50 and p99 against the floor of the same
// exchange, a plain loopback TCP echo of the same sizes. Between the two, the
// same request against a server thread that answers with reply bytes made
// beforehand: the client stack's own share, without the peer's; and that
// share's CPU work alone, in one thread with no socket. And the peer
// answering a plain blocking socket: the peer's own share, without the
// client stack's. And the echo in the client's shape, a thread of its own
// reading the reply and waking the caller: what that hand-over costs before
// any protocol work.
// The peer and the echo run in two placements (the benchmark's argument):
// 0, every thread wherever the process may run (pin it to one core to see
// the CPU each chain costs); 1, the serving thread on the second core the
// process may use and the threads the run starts on the first, as when the
// server is another machine: each side then wakes the other across cores.
// The dispatcher's thread, made once for the process, is not placed.
//
// State pushes: a stream of machine-state pushes for 1000 machines that the
// client knows (their records, tiles and tree entries made from a group and
// machine list first), as a server sends them, read, decoded, handed to the
// dispatcher and applied to the records on the GUI thread, which runs its
// event loop meanwhile; against the floor of decoding the same bytes in the
// resolver on one thread, with no socket and no hand-over.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <pthread.h>
#include <sched.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

#include "lanpeer.h"
#include "qdealcenter.h"
#include "zv_bench_dispatcher.h"
#include "zv_crc.h"
#include "zv_loopback.h"
#include "zvdbsqlite.h"
#include "zvprotocolresolver.h"
#include "zvuvclient.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRoundTrips = 10000;
constexpr int kMachines = 1000;

// Counts the emissions of one dispatcher signal, on whatever thread emits.
struct Arrivals {
    std::mutex mutex;
    std::condition_variable changed;
    long count = 0;
    Clock::time_point last; // when the newest reply was delivered

    void arrive()
    {
        const Clock::time_point now = Clock::now();
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++count;
            last = now;
        }
        changed.notify_all();
    }
    Clock::time_point lastArrival()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return last;
    }
    long current()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return count;
    }
    bool waitFor(long n, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000))
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return count >= n; });
    }
};

void reportPercentiles(benchmark::State& state, std::vector<double> us, const std::string& prefix = std::string())
{
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, size_t(q * double(us.size())))]; };
    state.counters[prefix + "p50_us"] = at(0.50);
    state.counters[prefix + "p99_us"] = at(0.99);
    state.counters[prefix + "max_us"] = us.back();
}

double micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// ------------------------------------------------------------- round trip

// Places threads for the split runs: the serving thread on `server`, the
// rest on `client`, both taken from the cores the process may use. Threads
// started while the calling thread is on a core inherit it. The caller's
// own cores come back at the end.
class CorePlacement
{
public:
    explicit CorePlacement(bool split)
    {
        m_wanted = split;
        if (!split || sched_getaffinity(0, sizeof m_saved, &m_saved) != 0)
            return;
        for (int cpu = 0; cpu < CPU_SETSIZE && server < 0; ++cpu) {
            if (!CPU_ISSET(cpu, &m_saved))
                continue;
            (client < 0 ? client : server) = cpu;
        }
        m_active = server >= 0;
    }
    ~CorePlacement()
    {
        if (m_active)
            pthread_setaffinity_np(pthread_self(), sizeof m_saved, &m_saved);
    }
    CorePlacement(const CorePlacement&) = delete;
    CorePlacement& operator=(const CorePlacement&) = delete;

    // Whether a split was asked for and cannot be made (one core only).
    bool missing() const { return m_wanted && !m_active; }
    void toServer() const { pinTo(server); }
    void toClient() const { pinTo(client); }

    int client = -1;
    int server = -1;

private:
    void pinTo(int cpu) const
    {
        if (!m_active)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    }

    cpu_set_t m_saved{};
    bool m_wanted = false;
    bool m_active = false;
};

// Times kRoundTrips permission queries per iteration, each waited for, and
// reports their percentiles; a lost reply ends the run with an error. The
// "delivered_" figures end where the client hands the reply to its
// receiver, before the waiting thread wakes: the client's own share of the
// chain, without the hand-over to the thread that asked.
void timeRoundTrips(benchmark::State& state, ZVUVClient& client, const QStringList& uuids, Arrivals& replies)
{
    std::vector<double> us, delivered;
    us.reserve(kRoundTrips);
    delivered.reserve(kRoundTrips);
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            const long before = replies.current();
            const auto t0 = Clock::now();
            client.queryPermissions(uuids);
            if (!replies.waitFor(before + 1)) {
                state.SkipWithError("reply lost");
                return;
            }
            us.push_back(micros(Clock::now() - t0));
            delivered.push_back(micros(replies.lastArrival() - t0));
        }
    }
    state.SetItemsProcessed(int64_t(us.size()));
    reportPercentiles(state, us);
    reportPercentiles(state, delivered, "delivered_");
}

// A run's placement (split or not, after the benchmark's argument) and the
// test peer started in it, its thread on the serving core, serving its seed
// on a free port; peer stays null, with the run skipped, when that fails.
struct PeerRun {
    explicit PeerRun(benchmark::State& state)
        : cores(state.range(0) != 0)
    {
        QString error;
        QDealCenter::instance(); // the process's, made before anything is placed
        if (cores.missing()) {
            state.SkipWithError("needs two cores");
        } else if (!LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) {
            state.SkipWithError("no seed");
        } else {
            cores.toServer();
            peer = std::make_unique<LanPeerThread>(seed);
            cores.toClient();
            if (!peer->peer()->listen(0)) {
                state.SkipWithError("peer cannot listen");
                peer.reset();
            }
        }
    }

    const CorePlacement cores;
    LanPeerSeed seed;
    std::unique_ptr<LanPeerThread> peer;
};

void BM_RequestReplyThroughLanPeer(benchmark::State& state)
{
    const PeerRun run(state);
    if (!run.peer)
        return;
    const LanPeerSeed& seed = run.seed;
    LanPeerThread& peer = *run.peer;
    qputenv("ZV_LAN_PORT", QByteArray::number(peer.peer()->port()));

    Arrivals replies;
    QObject context;
    QObject::connect(QDealCenter::instance(), &QDealCenter::sQueryMacPermissionsResult, &context,
        [&](const MacUserPowerList&) { replies.arrive(); }, Qt::DirectConnection);

    ZVUVClient client;
    client.setLoginInfo(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
    client.connectServer();
    const QDeadlineTimer deadline(10000);
    while (peer.peer()->loggedInConnections().isEmpty() && !deadline.hasExpired())
        QThread::msleep(1);
    if (peer.peer()->loggedInConnections().isEmpty()) {
        state.SkipWithError("no login");
        return;
    }
    const QStringList uuids{seed.machines.value(0).uuid};
    // The lists the peer sends at login go to the records on this thread,
    // and a reply waits until the records show what came before it: one
    // round trip with this thread's events served lets them in, so that the
    // timed ones find a quiet connection.
    client.queryPermissions(uuids);
    if (!zvBenchProcessUntil([&] { return replies.current() > 0 && client.bytesAwaitingDispatcher() == 0; }, 10000)) {
        state.SkipWithError("the login lists did not arrive");
        return;
    }

    timeRoundTrips(state, client, uuids, replies);
    client.close();
    qunsetenv("ZV_LAN_PORT");
}
BENCHMARK(BM_RequestReplyThroughLanPeer)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frames a resolver builds with `build`, as they go on the wire.
QByteArray wireBytes(const std::function<void(ZVProtocolResolver&)>& build)
{
    QByteArray bytes;
    ZVProtocolResolver resolver(10240);
    resolver.setReceiveData(&bytes);
    resolver.setParsePackResult([](void* out, char* frame, int length) {
        static_cast<QByteArray*>(out)->append(frame, length);
        std::free(frame);
    });
    build(resolver);
    return bytes;
}

// A plain client socket connected to a loopback port, Nagle off; -1 when
// the connection failed.
int connectLoopback(uint16_t port)
{
    const int c = socket(AF_INET, SOCK_STREAM, 0);
    if (c < 0)
        return -1;
    const int one = 1;
    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A reply that never comes ends a blocking read as a failure, not a hang.
    const timeval patience{10, 0};
    setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(c);
        return -1;
    }
    return c;
}

// The machine the raw round trips ask about, and the reply they get: two
// rights on it.
const QString kBenchMachine = QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000001");

QByteArray permissionReply()
{
    return wireBytes([](ZVProtocolResolver& r) {
        mac_user_power row;
        row.uuid = kBenchMachine;
        row.macName = QStringLiteral("A-01");
        row.user = QStringLiteral("admin");
        r.lanQueryPermissionResult({row, row});
    });
}

bool readExactly(int fd, char* buf, size_t n)
{
    for (size_t got = 0; got < n;) {
        const ssize_t r = read(fd, buf + got, n - got);
        if (r <= 0)
            return false;
        got += size_t(r);
    }
    return true;
}

// Accepts one connection on `listener`, with replies sent without delay.
int acceptNoDelay(int listener)
{
    const int s = accept(listener, nullptr, nullptr);
    if (s >= 0) {
        const int one = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return s;
}

// Times kRoundTrips blocking exchanges on `fd` (no run when it is -1): the
// request written, the reply read whole; a short write or read ends the run
// as a lost reply. Reports the items and percentiles.
void timeBlockingRoundTrips(benchmark::State& state, int fd, const char* request, size_t requestSize, char* reply,
    size_t replySize)
{
    std::vector<double> us;
    us.reserve(kRoundTrips);
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips && fd >= 0; ++i) {
            const auto t0 = Clock::now();
            if (write(fd, request, requestSize) != ssize_t(requestSize) || !readExactly(fd, reply, replySize)) {
                state.SkipWithError("reply lost");
                break;
            }
            us.push_back(micros(Clock::now() - t0));
        }
    }
    state.SetItemsProcessed(int64_t(us.size()));
    if (!us.empty())
        reportPercentiles(state, us);
}

void BM_RequestReplyThroughRawServer(benchmark::State& state)
{
    const QStringList uuids{kBenchMachine};
    const QByteArray login
        = wireBytes([](ZVProtocolResolver& r) { r.lanLogin(QStringLiteral("admin"), QStringLiteral("x")); });
    const QByteArray request = wireBytes([&](ZVProtocolResolver& r) { r.lanQueryPermission(uuids); });
    const QByteArray reply = permissionReply();
    uint16_t port = 0;
    const int listener = zvListenLoopback(&port);
    if (listener < 0) {
        state.SkipWithError("no listener");
        return;
    }
    std::thread server([&] {
        const int s = acceptNoDelay(listener);
        if (s < 0)
            return;
        std::vector<char> buf(size_t(std::max(login.size(), request.size())));
        if (readExactly(s, buf.data(), size_t(login.size()))) {
            while (readExactly(s, buf.data(), size_t(request.size()))) {
                if (write(s, reply.constData(), size_t(reply.size())) != ssize_t(reply.size()))
                    break;
            }
        }
        close(s);
    });
    qputenv("ZV_LAN_PORT", QByteArray::number(port));

    Arrivals replies;
    QObject context;
    QObject::connect(QDealCenter::instance(), &QDealCenter::sQueryMacPermissionsResult, &context,
        [&](const MacUserPowerList&) { replies.arrive(); }, Qt::DirectConnection);
    {
        ZVUVClient client;
        client.setLoginInfo(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("x"));
        client.connectServer();
        const QDeadlineTimer deadline(10000);
        while (!client.isConnected() && !deadline.hasExpired())
            QThread::msleep(1);
        timeRoundTrips(state, client, uuids, replies);
        client.close();
    }
    server.join();
    close(listener);
    qunsetenv("ZV_LAN_PORT");
}
BENCHMARK(BM_RequestReplyThroughRawServer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer's own share: the same query from a plain blocking socket with no
// client stack, the reply's bytes read back; against the echo floor below.
void BM_RequestReplyRawClientToLanPeer(benchmark::State& state)
{
    const PeerRun run(state);
    if (!run.peer)
        return;
    const LanPeerSeed& seed = run.seed;
    LanPeerThread& peer = *run.peer;
    const QStringList uuids{seed.machines.value(0).uuid};
    const QByteArray login = wireBytes(
        [](ZVProtocolResolver& r) { r.lanLogin(QStringLiteral("admin"), QStringLiteral("Adm1n-peer")); });
    const QByteArray request = wireBytes([&](ZVProtocolResolver& r) { r.lanQueryPermission(uuids); });
    const int c = connectLoopback(peer.peer()->port());
    if (c < 0) {
        state.SkipWithError("no connection");
        return;
    }
    // The login's pushes and two replies go through a resolver; the second
    // reply alone is read in that exchange, so its size is the reply's.
    int replies = 0;
    ZVProtocolResolver reader(10240);
    reader.setReceiveData(&replies);
    reader.setLanQueryPermissionResultCB([](void* n, const QList<mac_user_power>&) { ++*static_cast<int*>(n); });
    std::vector<char> buf(64 * 1024);
    size_t replySize = 0;
    bool ok = write(c, login.constData(), size_t(login.size())) == ssize_t(login.size());
    for (int want = 1; ok && want <= 2; ++want) {
        ok = write(c, request.constData(), size_t(request.size())) == ssize_t(request.size());
        replySize = 0;
        while (ok && replies < want) {
            const ssize_t n = read(c, buf.data(), buf.size());
            ok = n > 0;
            if (ok) {
                replySize += size_t(n);
                reader.parseReceive(buf.data(), int(n));
            }
        }
    }
    if (!ok || replySize > buf.size()) {
        state.SkipWithError("no reply");
        close(c);
        return;
    }
    // The peer's timers are off, so no push comes between a request and its
    // reply: one reply's size is all there is to read.
    timeBlockingRoundTrips(state, c, request.constData(), size_t(request.size()), buf.data(), replySize);
    close(c);
    state.counters["reply_bytes"] = double(replySize);
}
BENCHMARK(BM_RequestReplyRawClientToLanPeer)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void dropFrame(void*, char* frame, int)
{
    std::free(frame);
}

// The client's own work in one round trip, with no socket and no thread:
// the request built and packed as the client does it, and the reply's bytes
// parsed with the client's result callbacks, up to the dispatcher signal.
// What the round trips above spend beyond the echo and this is hand-over:
// system calls, wake-ups and caches gone cold on the way.
void BM_RequestReplyClientWork(benchmark::State& state)
{
    const QStringList uuids{kBenchMachine};
    const QByteArray reply = permissionReply();
    ZVUVClient client; // the callbacks' context; never connected
    ZVProtocolResolver resolver(10240);
    resolver.setReceiveData(&client);
    resolver.setParsePackResult(&dropFrame);
    ZVUVClient::registerResultCallbacks(&resolver);
    long replies = 0;
    QObject context;
    QObject::connect(QDealCenter::instance(), &QDealCenter::sQueryMacPermissionsResult, &context,
        [&](const MacUserPowerList&) { ++replies; }, Qt::DirectConnection);
    std::vector<char> readBuffer(size_t(reply.size()));
    for (auto _ : state) {
        resolver.lanQueryPermission(uuids);
        std::memcpy(readBuffer.data(), reply.constData(), readBuffer.size());
        resolver.parseReceive(readBuffer.data(), int(readBuffer.size()));
    }
    if (replies != long(state.iterations()))
        state.SkipWithError("replies lost");
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RequestReplyClientWork);

// Sizes of a permission query and of its reply on the wire, roughly.
constexpr size_t kEchoRequest = 80, kEchoReply = 160;

// Takes one connection on `listener` and answers each request-sized read
// with a reply-sized write, until the client goes.
void serveEcho(int listener)
{
    const int s = acceptNoDelay(listener);
    if (s < 0)
        return;
    char buf[kEchoReply] = {};
    while (readExactly(s, buf, kEchoRequest)) {
        if (write(s, buf, kEchoReply) != ssize_t(kEchoReply))
            break;
    }
    close(s);
}

// The echo's parts for one run: a listener, the echo thread (on the
// server's core in the split placement) and a client socket connected from
// the client's core. Closing the socket ends the echo thread.
class EchoRig
{
public:
    explicit EchoRig(benchmark::State& state)
        : m_cores(state.range(0) != 0)
    {
        m_listener = zvListenLoopback(&m_port);
        if (m_listener < 0) {
            state.SkipWithError("no listener");
            return;
        }
        if (m_cores.missing()) {
            state.SkipWithError("needs two cores");
            return;
        }
        m_cores.toServer();
        m_echo = std::thread(serveEcho, m_listener);
        m_cores.toClient();
        m_client = connectLoopback(m_port);
        if (m_client < 0)
            state.SkipWithError("no connection");
    }
    ~EchoRig()
    {
        if (m_client >= 0)
            close(m_client);
        else if (m_echo.joinable())
            shutdown(m_listener, SHUT_RDWR); // no connection came: accept gives up
        if (m_echo.joinable())
            m_echo.join();
        if (m_listener >= 0)
            close(m_listener);
    }
    EchoRig(const EchoRig&) = delete;
    EchoRig& operator=(const EchoRig&) = delete;

    // The connected client socket, or -1.
    int client() const { return m_client; }
    // Ends both directions, so that a thread reading the socket sees the end.
    void endClient() const
    {
        if (m_client >= 0)
            shutdown(m_client, SHUT_RDWR);
    }

private:
    CorePlacement m_cores;
    uint16_t m_port = 0;
    int m_listener = -1;
    int m_client = -1;
    std::thread m_echo;
};

// A loopback socket pair of the same kind, and an echo thread: the floor of
// any request and reply over TCP on this machine.
void BM_LoopbackEchoFloor(benchmark::State& state)
{
    const EchoRig rig(state);
    char buf[kEchoReply] = {};
    timeBlockingRoundTrips(state, rig.client(), buf, kEchoRequest, buf, kEchoReply);
}
BENCHMARK(BM_LoopbackEchoFloor)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same echo in the shape of the client: the caller writes and waits,
// and a thread of the client's own, woken by epoll, reads the reply and
// wakes the caller. No protocol work at all: what one more thread hand-over
// costs on this machine, the floor of any client whose socket only its own
// thread reads.
void BM_HandOverEchoFloor(benchmark::State& state)
{
    const EchoRig rig(state);
    const int c = rig.client();
    Arrivals replies;
    std::thread reader([&] {
        const int poller = epoll_create1(EPOLL_CLOEXEC);
        epoll_event watch{};
        watch.events = EPOLLIN;
        if (c < 0 || poller < 0 || epoll_ctl(poller, EPOLL_CTL_ADD, c, &watch) != 0) {
            if (poller >= 0)
                close(poller);
            return;
        }
        std::vector<char> in(64 * 1024);
        for (size_t pending = 0;;) {
            epoll_event ready;
            if (epoll_wait(poller, &ready, 1, -1) < 0 && errno != EINTR)
                break;
            const ssize_t n = read(c, in.data(), in.size());
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                break;
            for (pending += size_t(std::max<ssize_t>(n, 0)); pending >= kEchoReply; pending -= kEchoReply)
                replies.arrive();
        }
        close(poller);
    });
    char buf[kEchoRequest] = {};
    std::vector<double> us;
    us.reserve(kRoundTrips);
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips && c >= 0; ++i) {
            const long before = replies.current();
            const auto t0 = Clock::now();
            if (send(c, buf, kEchoRequest, MSG_DONTWAIT | MSG_NOSIGNAL) != ssize_t(kEchoRequest)) {
                state.SkipWithError("request not sent");
                break;
            }
            if (!replies.waitFor(before + 1)) {
                state.SkipWithError("reply lost");
                break;
            }
            us.push_back(micros(Clock::now() - t0));
        }
    }
    rig.endClient();
    reader.join();
    state.SetItemsProcessed(int64_t(us.size()));
    if (!us.empty())
        reportPercentiles(state, us);
}
BENCHMARK(BM_HandOverEchoFloor)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------------------------ state pushes

// Machine uuids differ from their first digits on, as random ones do.
QString machineUuid(int i)
{
    const quint32 head = quint32(i + 1) * 2654435761u;
    return QStringLiteral("%1-7d41-4e0b-9a52-%2").arg(head, 8, 16, QLatin1Char('0')).arg(i, 12, 10, QLatin1Char('0'));
}

// The group list and the machine list of the 1000 machines, all offline:
// twenty second-level groups of fifty.
QByteArray machineLists()
{
    return wireBytes([](ZVProtocolResolver& server) {
        QStringList lv1Names;
        QMap<QString, QStringList> groups;
        QList<mac_info> macs;
        for (int i = 0; i < kMachines; ++i) {
            mac_info m;
            m.uuid = machineUuid(i);
            m.macName = QStringLiteral("M-%1").arg(i);
            m.ip = QStringLiteral("192.168.%1.%2").arg(i / 250).arg(i % 250 + 1);
            m.lv1Name = QStringLiteral("Hall %1").arg(i / 250);
            m.lv2Name = QStringLiteral("Line %1").arg(i / 50);
            if (!lv1Names.contains(m.lv1Name))
                lv1Names.append(m.lv1Name);
            if (!groups[m.lv1Name].contains(m.lv2Name))
                groups[m.lv1Name].append(m.lv2Name);
            macs.append(m);
        }
        server.lanAddGroup(lv1Names, groups);
        server.lanMacInfo(macs);
    });
}

// One push per machine, each to `state`, as a server writes them.
QByteArray pushStream(unsigned char state)
{
    return wireBytes([state](ZVProtocolResolver& server) {
        for (int i = 0; i < kMachines; ++i) {
            server.lanMacStateResponse(machineUuid(i), QStringLiteral("M-%1").arg(i), state,
                QStringLiteral("192.168.%1.%2").arg(i / 250).arg(i % 250 + 1));
        }
    });
}

// A server that takes one connection, reads and drops whatever the client
// sends, and writes the push stream each time it is asked to.
class PushServer
{
public:
    PushServer()
    {
        uint16_t chosen = 0;
        listener = zvListenLoopback(&chosen);
        ok = listener >= 0;
        port = chosen;
    }
    ~PushServer()
    {
        if (conn >= 0)
            shutdown(conn, SHUT_RDWR);
        if (drain.joinable())
            drain.join();
        if (conn >= 0)
            close(conn);
        close(listener);
    }
    bool accept()
    {
        conn = ::accept(listener, nullptr, nullptr);
        if (conn < 0)
            return false;
        drain = std::thread([this] {
            char buf[4096];
            while (read(conn, buf, sizeof buf) > 0) {
            }
        });
        return true;
    }
    bool send(const QByteArray& bytes)
    {
        const char* p = bytes.constData();
        size_t left = size_t(bytes.size());
        while (left > 0) {
            const ssize_t n = write(conn, p, left);
            if (n <= 0)
                return false;
            p += n;
            left -= size_t(n);
        }
        return true;
    }

    bool ok = false;
    quint16 port = 0;

private:
    int listener = -1;
    int conn = -1;
    std::thread drain;
};

void BM_StatePushesAppliedWithGuiLoop(benchmark::State& state)
{
    // Each round moves every machine to another state, so that every push
    // is a change the records, tiles and tree entries take.
    const QByteArray streams[3] = {pushStream(1), pushStream(2), pushStream(3)};
    PushServer server;
    if (!server.ok) {
        state.SkipWithError("no listener");
        return;
    }
    qputenv("ZV_LAN_PORT", QByteArray::number(server.port));

    QDealCenter* dealer = QDealCenter::instance();
    dealer->contentClear();
    long applied = 0; // this (GUI) thread only
    QObject context;
    QObject::connect(dealer, &QDealCenter::sUpdateMacState, &context,
        [&](const QString&, int, const QString&, const QString&) { ++applied; }, Qt::DirectConnection);

    ZVUVClient client;
    client.setLoginInfo(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("x"));
    client.connectServer();
    if (!server.accept() || !server.send(machineLists())
        || !zvBenchProcessUntil([&] { return dealer->macMap.size() == kMachines; }, 10000)) {
        state.SkipWithError("no connection, or the machine list did not arrive");
        client.close();
        qunsetenv("ZV_LAN_PORT");
        return;
    }

    // Each iteration: `bursts` rounds of pushes written back to back by a
    // thread of the server's, while this thread runs its event loop until
    // all of them have been applied. One burst is the time a burst takes to
    // show; many are the rate the client keeps up with.
    const int bursts = int(state.range(0));
    long rounds = 0;
    dealer->recordWork()->resetLongestRun();
    for (auto _ : state) {
        bool sent = true;
        std::thread writer([&, first = rounds] {
            for (long r = first; r < first + bursts && sent; ++r)
                sent = server.send(streams[r % 3]);
        });
        rounds += bursts;
        const bool done = zvBenchProcessUntil([&] { return applied >= rounds * kMachines; }, 10000);
        writer.join();
        if (!sent || !done) {
            state.SkipWithError("pushes lost");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * bursts * kMachines);
    state.SetBytesProcessed(int64_t(state.iterations()) * bursts * streams[0].size());
    state.counters["longest_record_turn_ms"] = double(dealer->recordWork()->longestRunMs());
    client.close();
    qunsetenv("ZV_LAN_PORT");
    dealer->contentClear();
}
BENCHMARK(BM_StatePushesAppliedWithGuiLoop)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

void countPush(void* counter, const QString&, const QString&, unsigned char, const QString&)
{
    ++*static_cast<long*>(counter);
}

void BM_StatePushesDecodeFloor(benchmark::State& state)
{
    const QByteArray stream = pushStream(2);
    ZVProtocolResolver resolver(10240);
    long pushes = 0;
    resolver.setReceiveData(&pushes);
    resolver.setLanMacStateResultCB(&countPush);
    for (auto _ : state)
        resolver.parseReceive(stream);
    if (pushes != long(state.iterations()) * kMachines)
        state.SkipWithError("pushes lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * kMachines);
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.size());
}
BENCHMARK(BM_StatePushesDecodeFloor)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return zvBenchRunWithDispatcher<QCoreApplication>(argc, argv);
}
