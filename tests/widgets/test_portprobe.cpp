// The port probes against loopback listeners: the blocking one (worker
// threads) and the GUI thread's non-blocking one, which never holds up a
// 5 ms timer. Traffic goes to 127.0.0.1 only.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>

#include <future>
#include <utility>
#include <vector>

#include "ready_wait.h"
#include "utils.h"
#include "zv_loopback.h"
#include "zvportprobe.h"

namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");

// A listener that never accepts, with its accept queue already full, so the
// next connection attempt gets no answer at all.
struct FullListener {
    int fd = -1;
    uint16_t port = 0;
    std::vector<int> fillers;

    FullListener()
    {
        fd = zvListenLoopback(&port);
        if (fd < 0 || listen(fd, 0) != 0)
            return;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        for (int i = 0; i < 3; ++i) {
            const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fillers.push_back(s);
        }
    }
    ~FullListener()
    {
        for (int s : fillers)
            close(s);
        if (fd >= 0)
            close(fd);
    }
};

// A port nothing listens on: bound, then closed.
uint16_t closedPort()
{
    uint16_t port = 0;
    const int fd = zvListenLoopback(&port);
    close(fd);
    return port;
}

struct TickGaps {
    qint64 longest = 0;
    int ticks = 0;
    int late = 0;  // gaps over 50 ms
};

// Runs the event loop until done() or 5 s, measuring the waits between
// ticks of a 5 ms timer, less the time the thread stood ready but waited
// for a processor: on a loaded machine that wait is the machine's. A probe
// that blocked would show one wait of about its whole timeout, asleep and
// so not left out; the checks below allow a few late ticks but no long wait.
TickGaps tickGaps(const std::function<bool()>& done)
{
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    zvtest::ReadyLessClock since;
    TickGaps gaps;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = since.restartMs();
        gaps.longest = qMax(gaps.longest, gap);
        ++gaps.ticks;
        if (gap > 50)
            ++gaps.late;
    });
    since.restartMs();
    ticker.start();
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return gaps;
}

void expectNeverHeldUp(const TickGaps& gaps, const char* what)
{
    EXPECT_LE(gaps.late, 2 + gaps.ticks / 10) << what << ": " << gaps.late << " of " << gaps.ticks << " ticks late";
    EXPECT_LT(gaps.longest, 300) << what;
}

// Proxy variables of an office PC for the length of a test, read the way Qt
// reads them by default (the system configuration, which on Linux is the
// environment).
struct ProxyEnvironment {
    QByteArray name;
    QByteArray saved;
    bool wasSet;
    bool usedSystem;

    ProxyEnvironment(const char* variable, const QByteArray& value)
        : name(variable)
        , saved(qgetenv(variable))
        , wasSet(qEnvironmentVariableIsSet(variable))
        , usedSystem(QNetworkProxyFactory::usesSystemConfiguration())
    {
        qputenv(variable, value);
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    }
    ~ProxyEnvironment()
    {
        if (wasSet)
            qputenv(name.constData(), saved);
        else
            qunsetenv(name.constData());
        QNetworkProxyFactory::setUseSystemConfiguration(usedSystem);
    }
};

bool hasPendingConnection(int listener)
{
    pollfd p{listener, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

} // namespace

// Qt never applies a proxy to a loopback address, so the probe's own socket
// is asked: with the proxy variables of an office PC set, it must still be
// told to connect directly, as the client's connection does, or a LAN
// server would be reached through a proxy that may never relay to it.
TEST(PortProbeTest, ProbeConnectsDirectlyWhateverTheProxySettings)
{
    uint16_t serverPort = 0;
    const int server = zvListenLoopback(&serverPort);
    ASSERT_GE(server, 0);
    uint16_t silentPort = 0;
    const int silentProxy = zvListenLoopback(&silentPort);
    ASSERT_GE(silentProxy, 0);
    const QByteArray silent = QByteArray::number(silentPort);
    struct Case {
        const char* variable;
        QByteArray value;
    } const cases[] = {
        {"http_proxy", "http://127.0.0.1:" + silent},
        {"all_proxy", "socks5://127.0.0.1:" + silent},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.variable) + "=" + c.value.toStdString();
        const ProxyEnvironment proxy(c.variable, c.value);
        ZVPortProbe probe;
        QSignalSpy spy(&probe, &ZVPortProbe::sFinished);
        ASSERT_TRUE(probe.start(kLoopback, serverPort)) << what;
        const QTcpSocket* socket = probe.findChild<QTcpSocket*>();
        ASSERT_NE(socket, nullptr) << what;
        EXPECT_EQ(socket->proxy().type(), QNetworkProxy::NoProxy) << what;
        ASSERT_TRUE(spy.wait(3000)) << what;
        EXPECT_TRUE(spy.at(0).at(0).toBool()) << what;
        EXPECT_FALSE(hasPendingConnection(silentProxy)) << what;
        while (hasPendingConnection(server))
            close(accept(server, nullptr, nullptr));
    }
    close(silentProxy);
    close(server);
}

TEST(PortProbeTest, BlockingProbeOnAWorkerThread)
{
    uint16_t openPort = 0;
    const int listener = zvListenLoopback(&openPort);
    ASSERT_GE(listener, 0);
    FullListener full;
    ASSERT_GE(full.fd, 0);
    struct Case {
        const char* what;
        QString ip;
        int port;
        bool open;
    } const cases[] = {
        {"listening", kLoopback, openPort, true},
        {"closed", kLoopback, closedPort(), false},
        {"never accepts", kLoopback, full.port, false},
        {"no address", QString(), openPort, false},
    };
    for (const Case& c : cases) {
        // The probe's time is taken on its own thread, less that thread's
        // waits for a processor.
        std::future<std::pair<bool, long long>> answer = std::async(std::launch::async, [&] {
            const zvtest::ReadyLessClock clock;
            const bool open = Utils::checkPortOpen(c.ip, c.port);
            return std::make_pair(open, clock.elapsedMs());
        });
        const TickGaps gaps = tickGaps([&] {
            return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        const auto [open, tookMs] = answer.get();
        EXPECT_EQ(open, c.open) << c.what;
        EXPECT_LT(tookMs, 1500) << c.what;
        expectNeverHeldUp(gaps, c.what);
    }
    close(listener);
}

TEST(PortProbeTest, GuiProbeNeverBlocksAndSkipsTicksWhileRunning)
{
    uint16_t openPort = 0;
    const int listener = zvListenLoopback(&openPort);
    ASSERT_GE(listener, 0);
    FullListener full;
    ASSERT_GE(full.fd, 0);
    struct Case {
        const char* what;
        int port;
        bool open;
    } const cases[] = {
        {"listening", openPort, true},
        {"closed", closedPort(), false},
        {"never accepts", full.port, false},
    };
    for (const Case& c : cases) {
        ZVPortProbe probe;
        QSignalSpy spy(&probe, &ZVPortProbe::sFinished);
        const zvtest::ReadyLessClock clock;
        ASSERT_TRUE(probe.start(kLoopback, c.port)) << c.what;
        EXPECT_TRUE(probe.isRunning());
        EXPECT_FALSE(probe.start(kLoopback, c.port)) << "a second tick while one runs is skipped";
        const TickGaps gaps = tickGaps([&] { return spy.count() > 0; });
        ASSERT_EQ(spy.count(), 1) << c.what;
        EXPECT_EQ(spy.at(0).at(0).toBool(), c.open) << c.what;
        EXPECT_EQ(probe.lastResult(), c.open);
        EXPECT_FALSE(probe.isRunning());
        EXPECT_LT(clock.elapsedMs(), 1500) << c.what;
        expectNeverHeldUp(gaps, c.what);
    }
    // No address, or a name: refused at once, and no name is looked up
    // (a name server that does not answer would hold a lookup for many
    // seconds). "localhost" names the listening port, so only a refusal
    // answers false.
    for (const QString& text : {QString(), QStringLiteral("localhost")}) {
        ZVPortProbe probe;
        QSignalSpy spy(&probe, &ZVPortProbe::sFinished);
        EXPECT_FALSE(probe.start(text, openPort)) << text.toStdString();
        EXPECT_FALSE(probe.isRunning());
        EXPECT_TRUE(spy.wait(1000));
        ASSERT_EQ(spy.count(), 1);
        EXPECT_FALSE(spy.at(0).at(0).toBool()) << text.toStdString();
    }
    close(listener);
}
