// ZVThread: the loop's states, pausing, resuming and stopping from another
// thread, restarting, and many quick cycles without a lost wake-up.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSemaphore>

#include <atomic>
#include <chrono>
#include <future>

#include "zvthread.h"

namespace {

// Counts its units and announces each one through a semaphore, so a test
// can wait for "at least n units done" without sleeping.
class CountingThread : public ZVThread
{
public:
    std::atomic<int> units{0};
    QSemaphore done;

protected:
    void process() override
    {
        units.fetch_add(1);
        done.release();
    }
};

// Waits for n more units; false after 5 s.
bool waitUnits(CountingThread& t, int n)
{
    return t.done.tryAcquire(n, 5000);
}

TEST(ZVThreadTest, StateFollowsStartPauseResumeStop)
{
    CountingThread t;
    EXPECT_EQ(t.state(), ZVThread::Stopped);
    t.start();
    ASSERT_TRUE(waitUnits(t, 1));
    EXPECT_EQ(t.state(), ZVThread::Running);
    t.pause();
    EXPECT_EQ(t.state(), ZVThread::Paused);
    t.resume();
    EXPECT_EQ(t.state(), ZVThread::Running);
    ASSERT_TRUE(waitUnits(t, 1));
    t.stop();
    EXPECT_EQ(t.state(), ZVThread::Stopped);
    EXPECT_TRUE(t.isFinished());
}

TEST(ZVThreadTest, PausedLoopDoesNoWorkUntilResumed)
{
    CountingThread t;
    t.start();
    ASSERT_TRUE(waitUnits(t, 1));
    t.pause();
    // Only the unit under way when the flag was set may still complete;
    // a bounded look that no further unit starts while parked.
    const int atPause = t.units.load();
    QDeadlineTimer window(100);
    while (!window.hasExpired() && t.units.load() <= atPause + 1)
        QThread::yieldCurrentThread();
    EXPECT_LE(t.units.load(), atPause + 1);
    EXPECT_EQ(t.state(), ZVThread::Paused);

    const int parked = t.units.load();
    t.resume();
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && t.units.load() < parked + 3)
        QThread::yieldCurrentThread();
    EXPECT_GE(t.units.load(), parked + 3);
    t.stop();
}

TEST(ZVThreadTest, StopWakesPausedLoopAndAllowsRestart)
{
    CountingThread t;
    t.start();
    ASSERT_TRUE(waitUnits(t, 1));
    t.pause();
    t.stop(); // returns only when run() has returned
    EXPECT_EQ(t.state(), ZVThread::Stopped);
    EXPECT_TRUE(t.isFinished());

    // Both flags were cleared: the new run loops without pausing.
    t.done.tryAcquire(t.done.available());
    t.start();
    ASSERT_TRUE(waitUnits(t, 3));
    EXPECT_EQ(t.state(), ZVThread::Running);
    t.stop();
    EXPECT_EQ(t.state(), ZVThread::Stopped);
}

TEST(ZVThreadTest, ControlsDoNothingWhileNotRunning)
{
    CountingThread t;
    t.pause();  // before start: no effect
    t.resume();
    t.stop();
    EXPECT_EQ(t.state(), ZVThread::Stopped);
    EXPECT_EQ(t.units.load(), 0);

    t.start();
    ASSERT_TRUE(waitUnits(t, 3));
    EXPECT_EQ(t.state(), ZVThread::Running);
    t.resume(); // not paused: wakes nobody, flag stays clear
    EXPECT_EQ(t.state(), ZVThread::Running);
    ASSERT_TRUE(waitUnits(t, 1));
    t.stop();
}

TEST(ZVThreadTest, StopFromTheWorkerEndsTheLoop)
{
    class SelfStopping : public ZVThread
    {
    public:
        std::atomic<int> units{0};

    protected:
        void process() override
        {
            if (units.fetch_add(1) == 2)
                stop();
        }
    };
    SelfStopping t;
    t.start();
    ASSERT_TRUE(t.wait(5000));
    EXPECT_EQ(t.units.load(), 3);
    EXPECT_EQ(t.state(), ZVThread::Stopped);
}

TEST(ZVThreadTest, TenThousandPauseResumeStopCyclesDoNotHang)
{
    // A unit that gives the processor away, so that the controlling
    // thread is not starved on a small machine.
    class YieldingThread : public ZVThread
    {
    protected:
        void process() override { QThread::yieldCurrentThread(); }
    };
    // Runs on a helper thread so that a hang fails the test at a deadline
    // instead of blocking the whole run. A hang is a cycle that never ends:
    // the deadline is for one cycle, not for all of them, whose time grows
    // with the machine's load and the sanitizers (from seconds to minutes).
    YieldingThread t;
    std::atomic<int> cyclesDone{0};
    auto cycles = std::async(std::launch::async, [&t, &cyclesDone] {
        int ok = 0;
        for (int i = 0; i < 10000; ++i, ++cyclesDone) {
            t.start();
            t.pause();
            t.resume();
            t.pause();
            if (i % 2)
                t.resume();
            t.stop();
            if (t.state() == ZVThread::Stopped)
                ++ok;
        }
        return ok;
    });
    int seen = -1;
    while (cycles.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        const int now = cyclesDone.load();
        if (now == seen) {
            ADD_FAILURE() << "pause/resume/stop cycle " << now << " hung";
            std::abort();
        }
        seen = now;
    }
    EXPECT_EQ(cycles.get(), 10000);
}

} // namespace
