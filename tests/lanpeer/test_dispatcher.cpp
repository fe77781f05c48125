// The event loop of the peer's own thread: timers, socket notifiers,
// events posted from other threads and the end of the loop, each in a
// thread that runs nothing else.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lanpeerdispatcher.h"

namespace {

constexpr int kWaitMs = 5000;

struct Sockets {
    Sockets() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0); }
    ~Sockets()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int fds[2] = {-1, -1};
};

// Reads whatever waits on a non-blocking descriptor.
void drain(int fd)
{
    char buf[16];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

// A thread running the dispatcher's loop, with an object living in it to
// run code there.
class LoopThread
{
public:
    LoopThread()
    {
        thread.setEventDispatcher(new LanPeerDispatcher);
        context->moveToThread(&thread);
        thread.start();
    }
    ~LoopThread()
    {
        if (thread.isRunning())
            run([this] { delete context; });
        else
            delete context;
        thread.quit();
        thread.wait();
    }

    // Runs f in the thread and waits for it.
    template <typename F>
    void run(F f)
    {
        QMetaObject::invokeMethod(context, f, Qt::BlockingQueuedConnection);
    }

    QThread thread;
    QObject* context = new QObject;
};

} // namespace

// Timers fire in the order they are due, a repeating one again and again,
// and a stopped one no more; an idle loop still wakes for a call from
// another thread.
TEST(PeerDispatcherTest, TimersFireWhenDueAndStop)
{
    LoopThread loop;
    std::mutex mutex;
    std::vector<int> fired;
    std::atomic<int> ticks{0};
    QTimer* repeating = nullptr;
    loop.run([&] {
        for (int ms : {60, 10, 30}) {
            QTimer::singleShot(ms, loop.context, [&, ms] {
                std::lock_guard<std::mutex> lock(mutex);
                fired.push_back(ms);
            });
        }
        repeating = new QTimer(loop.context);
        QObject::connect(repeating, &QTimer::timeout, [&] { ++ticks; });
        repeating->start(5);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return fired.size() == 3;
        },
        kWaitMs));
    EXPECT_EQ(fired, (std::vector<int>{10, 30, 60}));

    int remaining = -2;
    loop.run([&] {
        remaining = repeating->remainingTime();
        repeating->stop();
    });
    EXPECT_GE(remaining, 0);
    EXPECT_LE(remaining, 5);
    const int stoppedAt = ticks;
    // A timer due later than the stopped one's next tick has fired by now.
    std::atomic<bool> later{false};
    loop.run([&] { QTimer::singleShot(20, loop.context, [&] { later = true; }); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.load(); }, kWaitMs));
    EXPECT_EQ(ticks, stoppedAt);
}

// A notifier reports activity until it is served or switched off.
TEST(PeerDispatcherTest, SocketNotifiersFollowTheirDescriptors)
{
    Sockets sockets;
    LoopThread loop;
    std::atomic<int> reads{0};
    QSocketNotifier* reader = nullptr;
    loop.run([&] {
        reader = new QSocketNotifier(sockets.fds[0], QSocketNotifier::Read, loop.context);
        QObject::connect(reader, &QSocketNotifier::activated, [&] {
            drain(sockets.fds[0]);
            ++reads;
        });
    });
    ASSERT_EQ(::write(sockets.fds[1], "x", 1), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 1; }, kWaitMs));

    // Switched off, the reader misses data; switched on, it gets it.
    loop.run([&] { reader->setEnabled(false); });
    ASSERT_EQ(::write(sockets.fds[1], "z", 1), 1);
    // A timer fires only after the loop waited at least once, the data
    // already there.
    std::atomic<bool> waited{false};
    loop.run([&] { QTimer::singleShot(1, loop.context, [&] { waited = true; }); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return waited.load(); }, kWaitMs));
    EXPECT_EQ(reads, 1);
    loop.run([&] { reader->setEnabled(true); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 2; }, kWaitMs));
}

// Of two notifiers due in the same turn, the one the other deletes or
// switches off while it runs is not called.
TEST(PeerDispatcherTest, NotifierStoppedInItsTurnIsNotCalled)
{
    const struct {
        const char* what;
        bool deleted;
    } cases[] = {{"switched off", false}, {"deleted", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sockets sockets;
        LoopThread loop;
        std::atomic<int> reads{0}, writes{0};
        loop.run([&] {
            auto* writer = new QSocketNotifier(sockets.fds[0], QSocketNotifier::Write, loop.context);
            QObject::connect(writer, &QSocketNotifier::activated, [&] { ++writes; });
            auto* reader = new QSocketNotifier(sockets.fds[0], QSocketNotifier::Read, loop.context);
            QObject::connect(reader, &QSocketNotifier::activated, [&, writer] {
                drain(sockets.fds[0]);
                ++reads;
                if (c.deleted)
                    delete writer;
                else
                    writer->setEnabled(false);
            });
            // Readable and writable on the next turn: the reader, watching
            // the same descriptor, runs first.
            ::write(sockets.fds[1], "y", 1);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 1; }, kWaitMs));
        loop.run([] {}); // that turn has ended
        EXPECT_EQ(writes, 0);
    }
}

// A notifier that asks in its own handler to be deleted later (as a closing
// connection does) is still there when the handler returns and is gone by
// the next turn, its descriptor no longer served.
TEST(PeerDispatcherTest, NotifierDeletedLaterInItsHandlerGoesAfterItsTurn)
{
    Sockets sockets;
    LoopThread loop;
    std::atomic<int> reads{0};
    std::atomic<bool> aliveAfterHandler{false};
    QPointer<QSocketNotifier> reader;
    loop.run([&] {
        reader = new QSocketNotifier(sockets.fds[0], QSocketNotifier::Read, loop.context);
        QObject::connect(reader, &QSocketNotifier::activated, [&] {
            drain(sockets.fds[0]);
            reader->setEnabled(false);
            reader->deleteLater();
            QCoreApplication::sendPostedEvents(); // not yet: the handler runs
            aliveAfterHandler = !reader.isNull();
            // Counted last: the test thread reads the flag once it sees
            // the count, so the flag must be set by then.
            ++reads;
        });
    });
    ASSERT_EQ(::write(sockets.fds[1], "x", 1), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 1; }, kWaitMs));
    EXPECT_TRUE(aliveAfterHandler);
    bool gone = false;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        loop.run([&] { gone = reader.isNull(); });
        return gone;
    }, kWaitMs));
    ASSERT_EQ(::write(sockets.fds[1], "y", 1), 1);
    loop.run([] {});
    EXPECT_EQ(reads, 1);
}

// A loop nested in a handler that leaves out socket notifiers does not run
// the others due in the same turn: they run after the handler.
TEST(PeerDispatcherTest, NestedLoopWithoutNotifiersLeavesThemDue)
{
    Sockets sockets;
    LoopThread loop;
    std::mutex mutex;
    std::vector<std::string> order;
    auto note = [&](const char* what) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(what);
    };
    loop.run([&] {
        auto* writer = new QSocketNotifier(sockets.fds[0], QSocketNotifier::Write, loop.context);
        QObject::connect(writer, &QSocketNotifier::activated, [&, writer] {
            note("writer");
            writer->setEnabled(false);
        });
        auto* reader = new QSocketNotifier(sockets.fds[0], QSocketNotifier::Read, loop.context);
        QObject::connect(reader, &QSocketNotifier::activated, [&, reader] {
            reader->setEnabled(false);
            note("reader in");
            QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
            note("reader out");
        });
        ::write(sockets.fds[1], "x", 1);
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return order.size() == 3;
        },
        kWaitMs));
    EXPECT_EQ(order, (std::vector<std::string>{"reader in", "reader out", "writer"}));
}

// A descriptor closed under its notifiers, its number then taken by another
// socket: the notifiers left from before stay silent, whether a new
// notifier registers on the number or an old one leaves first, and the new
// one is served.
TEST(PeerDispatcherTest, ReusedDescriptorNumberServesOnlyNewNotifiers)
{
    const struct {
        const char* what;
        bool oldOneLeaves;
    } cases[] = {{"new one registers", false}, {"old one leaves first", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sockets gone, fresh;
        LoopThread loop;
        const int number = gone.fds[0];
        std::atomic<int> staleReads{0}, writes{0};
        QSocketNotifier* staleException = nullptr;
        loop.run([&] {
            auto* staleReader = new QSocketNotifier(number, QSocketNotifier::Read, loop.context);
            QObject::connect(staleReader, &QSocketNotifier::activated, [&] { ++staleReads; });
            staleException = new QSocketNotifier(number, QSocketNotifier::Exception, loop.context);
        });
        // The number now names the fresh socket, which has input waiting.
        ASSERT_EQ(::dup2(fresh.fds[0], number), number);
        ASSERT_EQ(::write(fresh.fds[1], "x", 1), 1);
        loop.run([&] {
            if (c.oldOneLeaves)
                delete staleException;
            auto* writer = new QSocketNotifier(number, QSocketNotifier::Write, loop.context);
            QObject::connect(writer, &QSocketNotifier::activated, [&, writer] {
                ++writes;
                writer->setEnabled(false);
            });
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return writes == 1; }, kWaitMs));
        loop.run([] {});
        EXPECT_EQ(staleReads, 0);
    }
}

// A descriptor epoll cannot watch is reported, not passed over in silence.
TEST(PeerDispatcherTest, DescriptorThatCannotBeWatchedIsReported)
{
    static std::mutex mutex;
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        std::lock_guard<std::mutex> lock(mutex);
        if (type == QtWarningMsg)
            warnings.push_back(text.toStdString());
    });
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    {
        LoopThread loop;
        // A plain file has no readiness to wait for.
        loop.run([&] { new QSocketNotifier(int(file.handle()), QSocketNotifier::Read, loop.context); });
    }
    qInstallMessageHandler(previous);
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().rfind("LanPeerDispatcher: cannot watch descriptor " + std::to_string(file.handle()), 0), 0u)
        << warnings.front();
}

// quit() ends the loop even while it waits with nothing to do.
TEST(PeerDispatcherTest, QuitEndsAnIdleLoop)
{
    LoopThread loop;
    std::atomic<bool> ran{false};
    loop.run([&] { ran = true; });
    EXPECT_TRUE(ran);
    loop.thread.quit();
    EXPECT_TRUE(loop.thread.wait(kWaitMs));
}
