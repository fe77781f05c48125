// DKWorkQueue: work for one thread's event loop, run there in the order it
// was handed over, a slice of a few milliseconds at a time.
//
// A server decides how much the client has to do: a list of a hundred
// thousand machines, or tens of thousands of messages in a burst. Handed
// over one queued event each, such work keeps the receiving thread inside
// one round of its event loop until all of it is done, and its timers and
// views wait that long. Here any number of jobs from other threads cost one
// posted event; a round runs jobs until its slice is spent, and the next
// round starts from a zero timer, after the event loop has served
// everything else that was waiting. A long job (a whole list) is itself
// applied in slices: it returns false while it has more to do, and the jobs
// behind it wait, so that their order stays.
//
// The object belongs to the thread that runs the jobs (move it there, or
// make it a child of an object living there). run() may be called from any
// thread; clear() only from the queue's own thread.
#ifndef DKWORKQUEUE_H
#define DKWORKQUEUE_H

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>

class DKWorkQueue : public QObject
{
    Q_OBJECT

public:
    // Returns true when done, false when it wants another slice. A job may
    // be copied: it keeps its progress in shared state.
    using Job = std::function<bool()>;

    explicit DKWorkQueue(int sliceMs, QObject* parent = nullptr);

    // Any thread. On the queue's own thread a job starts at once when
    // nothing waits before it, and runs whole when called from inside a job
    // (it is part of that job).
    void run(Job job);
    // Drops every job not yet done. The queue's thread.
    void clear();
    // The queue's thread: whether no job waits.
    bool isIdle() const;
    // Any thread, without a lock: whether jobs handed over from other
    // threads may still wait or run. Once a thread has handed a job over,
    // this stays true for that thread until the job is done (or cleared);
    // it may stay true a little longer.
    bool hasWork() const { return m_scheduled.load(); }
    // Any thread: how many jobs other threads have handed over so far.
    // Compared before and after some work, it tells whether that work
    // handed the queue anything.
    quint64 handedOver() const { return m_handedOver.load(std::memory_order_relaxed); }
    int sliceMs() const { return m_sliceMs; }
    // The longest the queue held its thread in one go (one round, or a job
    // started at once), since construction or the last reset: in wall time,
    // and in the thread's own processor time (what the work itself cost,
    // whatever else the machine was doing). Its thread.
    qint64 longestRunMs() const { return m_longestNs / 1000000; }
    qint64 longestRunCpuMs() const { return m_longestCpuNs / 1000000; }
    void resetLongestRun()
    {
        m_longestNs = 0;
        m_longestCpuNs = 0;
    }

    // Calls step(i) for i = next, next + 1, ... below count until the
    // slice is spent; true when every step is done. For jobs over a list.
    template <typename Step>
    static bool runSlice(int sliceMs, int count, int& next, Step step);

private:
    void drain();
    bool runJob(Job& job);
    void noteRun(const QElapsedTimer& clock, qint64 cpuStartNs);
    bool takeInbox(); // true when anything is left to run

    const int m_sliceMs;
    mutable QMutex m_mutex;
    std::deque<Job> m_inbox; // from other threads, guarded by m_mutex
    // A drain is posted or timed. Written under m_mutex; read by hasWork
    // without it.
    std::atomic<bool> m_scheduled{false};
    std::atomic<quint64> m_handedOver{0};
    // The queue's thread only.
    std::deque<Job> m_jobs;
    bool m_running = false;
    // A round came while a job ran (a receiver's nested event loop): it is
    // taken up once that job returns, never inside it.
    bool m_roundDeferred = false;
    quint64 m_generation = 0; // counts clear() calls
    qint64 m_longestNs = 0;
    qint64 m_longestCpuNs = 0;
    QTimer m_next;            // zero interval: the next round
};

// The clock is read every 64 steps.
template <typename Step>
bool DKWorkQueue::runSlice(int sliceMs, int count, int& next, Step step)
{
    QElapsedTimer clock;
    clock.start();
    while (next < count) {
        step(next++);
        if ((next & 63) == 0 && clock.elapsed() >= sliceMs)
            break;
    }
    return next >= count;
}

#endif
