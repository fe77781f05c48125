// The event loop of a peer that runs in a thread of its own. Each request
// costs the peer one wait for its socket; Qt's own loops list, arm and disarm
// every watched descriptor of the thread for each such wait (poll), while
// this one keeps them in an epoll set and waits with a single call. Timers
// and posted events go as in Qt's loops (its timer list does the timers).
//
// Only for threads that run nothing but the peer: it has no GUI events.
#ifndef LANPEERDISPATCHER_H
#define LANPEERDISPATCHER_H

#include <QAbstractEventDispatcher>
#include <QAtomicInt>
#include <QHash>
#include <QList>

#include <memory>

class QTimerInfoList;

class LanPeerDispatcher : public QAbstractEventDispatcher
{
    Q_OBJECT

public:
    explicit LanPeerDispatcher(QObject* parent = nullptr);
    ~LanPeerDispatcher() override;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    bool hasPendingEvents() override;

    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;

    void registerTimer(int timerId, int interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;

    void wakeUp() override;
    void interrupt() override;
    void flush() override;

private:
    // The notifiers of one descriptor, by QSocketNotifier::Type.
    struct Watch {
        QSocketNotifier* notifiers[3] = {};
    };

    // Tells epoll (op: add or modify) what the descriptor's notifiers want
    // now; added is the notifier just registered, if any.
    void rearm(QHash<int, Watch>::iterator it, int op, QSocketNotifier* added);
    // One epoll_ctl call for the watch; false with errno set on failure.
    bool control(int op, int fd, const Watch& watch);
    // Waits at most timeoutMs (-1: no limit) and queues the notifiers of
    // the descriptors that turned ready; returns how many wake-ups came.
    int wait(int timeoutMs, bool notifiers);
    void drainWakeUps();

    int m_epoll = -1;
    int m_wake = -1; // an eventfd: wakeUp() from any thread
    QAtomicInt m_wakePending;
    QAtomicInt m_interrupted;
    QHash<int, Watch> m_watches;
    QList<QSocketNotifier*> m_ready; // to be activated this turn
    std::unique_ptr<QTimerInfoList> m_timers;
};

#endif
