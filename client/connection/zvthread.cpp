// The pausable worker loop. The loop reads the flags without the lock to
// decide whether to call process(), but parks only after it has checked the
// pause flag again under the mutex; pause, resume and stop change the flags
// under the same mutex, so a wake cannot slip in between check and wait.
#include "zvthread.h"

#include <QMutexLocker>

ZVThread::ZVThread(QObject* parent)
    : QThread(parent)
{
}

ZVThread::~ZVThread() = default;

ZVThread::State ZVThread::state() const
{
    if (!isRunning())
        return Stopped;
    return pauseFlag.load() ? Paused : Running;
}

void ZVThread::start(QThread::Priority pri)
{
    {
        // A stop that raced with the loop's own end may have left a flag
        // behind; a fresh run starts with both clear.
        QMutexLocker lock(&mutex);
        if (!isRunning()) {
            pauseFlag.exchange(false);
            stopFlag.exchange(false);
        }
    }
    QThread::start(pri);
}

void ZVThread::start()
{
    start(QThread::InheritPriority);
}

void ZVThread::stop()
{
    if (!isRunning())
        return;
    {
        QMutexLocker lock(&mutex);
        stopFlag.exchange(true);
        waitCondition.wakeAll();
    }
    quit();
    // The worker cannot wait for itself; its loop ends once this returns.
    if (QThread::currentThread() != this)
        wait();
}

void ZVThread::pause()
{
    if (!isRunning())
        return;
    QMutexLocker lock(&mutex);
    pauseFlag.exchange(true);
}

void ZVThread::resume()
{
    if (!isRunning())
        return;
    QMutexLocker lock(&mutex);
    pauseFlag.exchange(false);
    waitCondition.wakeAll();
}

void ZVThread::run()
{
    while (!stopFlag.load()) {
        process();
        if (!pauseFlag.load())
            continue;
        QMutexLocker lock(&mutex);
        // Looping on the condition also absorbs spurious wake-ups.
        while (pauseFlag.load() && !stopFlag.load())
            waitCondition.wait(&mutex);
    }
    pauseFlag.exchange(false);
    stopFlag.exchange(false);
}
