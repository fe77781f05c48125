// The event loop of the peer's own thread: timers, socket notifiers,
// events posted from other threads and the end of the loop, each in a
// thread that runs nothing else.
#include <gtest/gtest.h>

#include <QSocketNotifier>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "lanpeerdispatcher.h"

namespace {

constexpr int kWaitMs = 5000;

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

struct Sockets {
    Sockets() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0); }
    ~Sockets()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int fds[2] = {-1, -1};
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

// A notifier reports activity until it is served or switched off; one
// that another deletes while both are due is not called.
TEST(PeerDispatcherTest, SocketNotifiersFollowTheirDescriptors)
{
    LoopThread loop;
    Sockets sockets;
    std::atomic<int> reads{0}, writes{0};
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;
    loop.run([&] {
        reader = new QSocketNotifier(sockets.fds[0], QSocketNotifier::Read, loop.context);
        QObject::connect(reader, &QSocketNotifier::activated, [&] {
            char buf[16];
            while (::read(sockets.fds[0], buf, sizeof buf) > 0) {
            }
            ++reads;
            // The writer is due in the same turn (the socket is writable):
            // it goes before it is called.
            delete writer;
            writer = nullptr;
        });
    });
    ASSERT_EQ(::write(sockets.fds[1], "x", 1), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 1; }, kWaitMs));

    loop.run([&] {
        writer = new QSocketNotifier(sockets.fds[0], QSocketNotifier::Write, loop.context);
        QObject::connect(writer, &QSocketNotifier::activated, [&] { ++writes; });
        // Both are due on the next turn; the reader runs first and
        // deletes the writer.
        ::write(sockets.fds[1], "y", 1);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 2; }, kWaitMs));
    EXPECT_EQ(writes, 0);

    // Switched off, the reader misses data; switched on, it gets it.
    loop.run([&] { reader->setEnabled(false); });
    ASSERT_EQ(::write(sockets.fds[1], "z", 1), 1);
    // A timer fires only after the loop waited at least once, the data
    // already there.
    std::atomic<bool> waited{false};
    loop.run([&] { QTimer::singleShot(1, loop.context, [&] { waited = true; }); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return waited.load(); }, kWaitMs));
    EXPECT_EQ(reads, 2);
    loop.run([&] { reader->setEnabled(true); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 3; }, kWaitMs));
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
