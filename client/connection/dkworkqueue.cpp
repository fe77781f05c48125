#include "dkworkqueue.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include <utility>

#include <time.h>

namespace {

// Processor time of the calling thread.
qint64 threadCpuNs()
{
    timespec ts;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
        return 0;
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

DKWorkQueue::DKWorkQueue(int sliceMs, QObject* parent)
    : QObject(parent)
    , m_sliceMs(sliceMs)
    , m_next(this)
{
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &DKWorkQueue::drain);
}

void DKWorkQueue::run(Job job)
{
    if (QThread::currentThread() != thread()) {
        {
            QMutexLocker lock(&m_mutex);
            m_inbox.push_back(std::move(job));
            m_handedOver.fetch_add(1, std::memory_order_relaxed);
            if (m_scheduled)
                return; // the round under way takes it
            m_scheduled = true;
        }
        QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
        return;
    }
    if (m_running) {
        while (!job()) {
        }
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        if (!m_scheduled && m_jobs.empty() && m_inbox.empty()) {
            lock.unlock();
            QElapsedTimer clock;
            clock.start();
            const qint64 cpu = threadCpuNs();
            const bool done = runJob(job);
            noteRun(clock, cpu);
            if (done)
                return;
            lock.relock();
        }
        m_jobs.push_back(std::move(job));
        if (m_scheduled)
            return;
        m_scheduled = true;
    }
    m_next.start();
}

void DKWorkQueue::clear()
{
    QMutexLocker lock(&m_mutex);
    m_inbox.clear();
    m_jobs.clear();
    ++m_generation;
}

bool DKWorkQueue::isIdle() const
{
    QMutexLocker lock(&m_mutex);
    return m_jobs.empty() && m_inbox.empty();
}

bool DKWorkQueue::runJob(Job& job)
{
    m_running = true;
    const bool done = job();
    m_running = false;
    if (m_roundDeferred) {
        m_roundDeferred = false;
        m_next.start();
    }
    return done;
}

bool DKWorkQueue::takeInbox()
{
    QMutexLocker lock(&m_mutex);
    for (Job& job : m_inbox)
        m_jobs.push_back(std::move(job));
    m_inbox.clear();
    if (m_jobs.empty()) {
        m_scheduled = false;
        return false;
    }
    return true;
}

void DKWorkQueue::noteRun(const QElapsedTimer& clock, qint64 cpuStartNs)
{
    m_longestNs = qMax(m_longestNs, clock.nsecsElapsed());
    m_longestCpuNs = qMax(m_longestCpuNs, threadCpuNs() - cpuStartNs);
}

void DKWorkQueue::drain()
{
    // A nested event loop inside a job must not run the jobs behind it (or
    // the one at the front, which may be that same job) inside it.
    if (m_running) {
        m_roundDeferred = true;
        return;
    }
    QElapsedTimer clock;
    clock.start();
    struct Note {
        DKWorkQueue* queue;
        const QElapsedTimer& clock;
        qint64 cpu;
        ~Note() { queue->noteRun(clock, cpu); }
    } note{this, clock, threadCpuNs()};
    while (takeInbox()) {
        const quint64 generation = m_generation;
        Job job = m_jobs.front(); // a copy: a job may clear the queue
        const bool done = runJob(job);
        if (generation != m_generation)
            continue; // cleared meanwhile, this job with the rest
        if (done)
            m_jobs.pop_front();
        if (!done || clock.elapsed() >= m_sliceMs) {
            // The rest after the event loop has had its turn.
            m_next.start();
            return;
        }
    }
}
