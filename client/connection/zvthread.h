// ZVThread: a worker thread that repeats one unit of work, process(), until
// it is stopped, and that other threads can pause and resume between two
// units. A derived class supplies process().
//
// Threads: start, stop, pause, resume and state may be called from any
// thread other than the worker itself (stop called by the worker only asks
// the loop to end; it cannot wait for its own end). The flags are set,
// cleared and waited on under one mutex, so a resume or stop that comes
// between the loop's look at the pause flag and its wait is never lost.
#ifndef ZVTHREAD_H
#define ZVTHREAD_H

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class ZVThread : public QThread
{
    Q_OBJECT

public:
    enum State { Stopped = 0, Running = 1, Paused = 2 };
    Q_ENUM(State)

    explicit ZVThread(QObject* parent = nullptr);
    // Stop the thread first: a running loop would call process() of a
    // derived part already destroyed.
    ~ZVThread() override;

    // Stopped while the thread does not run; Paused while it runs with the
    // pause flag set (the loop parks after the unit under way); else Running.
    State state() const;

public slots:
    void start(QThread::Priority pri);
    void start();
    // Ends the loop after the unit under way (waking a paused loop first)
    // and waits for run() to return. Does nothing while the thread is not
    // running.
    void stop();
    // Parks the loop after the unit under way. Does nothing while the
    // thread is not running.
    void pause();
    // Lets a parked loop go on. Does nothing while the thread is not running.
    void resume();

protected:
    void run() override;
    // One unit of work; runs in the worker thread.
    virtual void process() = 0;

private:
    std::atomic<bool> pauseFlag{false};
    std::atomic<bool> stopFlag{false};
    QMutex mutex;
    QWaitCondition waitCondition;
};

#endif
