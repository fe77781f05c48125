// How long the calling thread stood ready to run but waited for a processor.
// Tests that judge a thread's responsiveness by the gaps between its timer
// ticks leave this out: on a loaded machine the wait is the machine's, not
// the code's, while a thread held up by the code under test sleeps or runs
// and so still shows the whole gap.
#pragma once

#include <chrono>
#include <cstdio>

namespace zvtest {

// Nanoseconds the calling thread spent on a processor and waiting for one
// since it started; both -1 where the system does not say.
struct SchedTimes {
    long long runNs = -1;
    long long waitNs = -1;
};

inline SchedTimes schedTimes()
{
    SchedTimes times;
    std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
    if (!f)
        return times;
    unsigned long long running = 0, waiting = 0;
    if (std::fscanf(f, "%llu %llu", &running, &waiting) == 2) {
        times.runNs = static_cast<long long>(running);
        times.waitNs = static_cast<long long>(waiting);
    }
    std::fclose(f);
    return times;
}

// Nanoseconds of ready wait of the calling thread since it started, or -1
// where the system does not say.
inline long long readyWaitNs()
{
    return schedTimes().waitNs;
}

// Wall time less the ready wait, on the thread that started it: what a
// deadline or a gap measures once the machine's share is left out. Start
// and read it on the same thread.
class ReadyLessClock
{
public:
    ReadyLessClock()
        : m_start(std::chrono::steady_clock::now())
        , m_wait(readyWaitNs())
    {
    }

    long long elapsedMs() const
    {
        const long long wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - m_start)
                                   .count();
        const long long wait = readyWaitNs();
        return wall - ((wait >= 0 && m_wait >= 0) ? (wait - m_wait) / 1000000 : 0);
    }

    // The time since the last start, and a new start.
    long long restartMs()
    {
        const long long elapsed = elapsedMs();
        *this = ReadyLessClock();
        return elapsed;
    }

private:
    std::chrono::steady_clock::time_point m_start;
    long long m_wait;
};

} // namespace zvtest
