// The longest turn of the GUI thread's event loop while something runs on
// it: the longest gap between the ticks of a zero-interval timer, in wall
// time and in the thread's own processor time. On a loaded machine a
// turn's wall time grows with what other processes take of the processor;
// its processor time is what the code spent. An empty timer loop of as
// long, in the same run, gives what a turn costs with nothing in it.
#ifndef TURNWATCH_H
#define TURNWATCH_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include <time.h>

namespace logtest {

struct TurnWatch {
    qint64 longestMs = 0;    // the longest gap between two ticks, wall time
    qint64 longestCpuMs = 0; // the most processor time the thread spent in one gap
    bool finished = false;   // done() came true before the deadline
    qint64 elapsedMs = 0;    // how long it ran

    static qint64 threadCpuNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

    // Turns the event loop until done() or timeoutMs, ticking between the
    // turns; start(), when given, runs in the first tick and its time counts
    // as a turn of its own.
    void run(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& start = {})
    {
        QElapsedTimer clock;
        clock.start();
        qint64 last = -1;
        qint64 lastCpu = 0;
        bool started = !start;
        QTimer tick;
        tick.setInterval(0);
        auto closeGap = [&] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            if (last >= 0) {
                longestMs = std::max(longestMs, (now - last) / 1000000);
                longestCpuMs = std::max(longestCpuMs, (cpu - lastCpu) / 1000000);
            }
            last = now;
            lastCpu = cpu;
        };
        QObject::connect(&tick, &QTimer::timeout, [&] {
            closeGap();
            // What start() takes counts in the next gap.
            if (!started) {
                started = true;
                start();
            }
        });
        tick.start();
        while (!(started && done()) && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        closeGap(); // the turn that ended it
        finished = started && done();
        elapsedMs = clock.elapsed();
    }

    // The empty loop: as many milliseconds of ticks and nothing else.
    static TurnWatch baseline(int durationMs)
    {
        QElapsedTimer clock;
        clock.start();
        TurnWatch empty;
        empty.run([&] { return clock.elapsed() >= durationMs; }, durationMs + 1000);
        return empty;
    }
};

// No turn of what was watched took the GUI thread over 50 ms of processor
// time more than the empty loop's longest turn (run for as long); both
// figures printed.
inline void expectShortTurns(const TurnWatch& watch, const char* what)
{
    const TurnWatch empty = TurnWatch::baseline(int(std::max<qint64>(watch.elapsedMs, 300)));
    std::printf("%s: longest turn %lld ms (processor %lld ms) over %lld ms; empty loop: %lld ms (processor %lld ms)\n",
                what, watch.longestMs, watch.longestCpuMs, watch.elapsedMs, empty.longestMs, empty.longestCpuMs);
    EXPECT_LE(watch.longestCpuMs, 50 + empty.longestCpuMs)
        << what << ": longest turn " << watch.longestMs << " ms wall; empty loop " << empty.longestMs << " ms wall";
}

} // namespace logtest

#endif
