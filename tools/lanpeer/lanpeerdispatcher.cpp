#include "lanpeerdispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtCore/private/qtimerinfo_unix_p.h>

#include <sys/epoll.h>
#include <sys/eventfd.h>

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

// Qt's count of events posted and not yet delivered, over all threads.
extern uint qGlobalPostedEventsCount();

namespace {

constexpr int kReadyAtOnce = 64;

// Milliseconds for epoll_wait, rounded up: a timer is never woken for early.
int waitMs(const timespec& t)
{
    const qint64 ms = qint64(t.tv_sec) * 1000 + (t.tv_nsec + 999999) / 1000000;
    return int(qMin<qint64>(ms, INT_MAX));
}

} // namespace

LanPeerDispatcher::LanPeerDispatcher(QObject* parent)
    : QAbstractEventDispatcher(parent)
    , m_epoll(::epoll_create1(EPOLL_CLOEXEC))
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_timers(std::make_unique<QTimerInfoList>())
{
    if (m_epoll < 0 || m_wake < 0)
        qFatal("LanPeerDispatcher: no epoll set or eventfd (%s)", strerror(errno));
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = m_wake;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &ev);
}

LanPeerDispatcher::~LanPeerDispatcher()
{
    qDeleteAll(*m_timers);
    ::close(m_wake);
    ::close(m_epoll);
}

bool LanPeerDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    m_interrupted.storeRelaxed(0);
    emit awake();
    QCoreApplication::sendPostedEvents();

    const bool timers = !(flags & QEventLoop::X11ExcludeTimers);
    const bool notifiers = !(flags & QEventLoop::ExcludeSocketNotifiers);
    // An event posted from now on wakes the wait below through wakeUp().
    const bool canWait = (flags & QEventLoop::WaitForMoreEvents) && !m_interrupted.loadRelaxed();
    if (canWait)
        emit aboutToBlock();
    if (m_interrupted.loadRelaxed())
        return false;

    int timeoutMs = canWait ? -1 : 0;
    timespec untilTimer{0, 0};
    // The timer list reads the clock whenever it is asked, timers or not;
    // most turns of a peer serving requests have none.
    if (canWait && timers && !m_timers->isEmpty() && m_timers->timerWait(untilTimer))
        timeoutMs = waitMs(untilTimer);

    int handled = wait(timeoutMs, notifiers);
    // Notifiers go one by one off the list: one may unregister another
    // (then it leaves the list) or itself while it runs. A nested loop that
    // excludes them leaves those still due to the loop it runs in. The
    // event goes through the application, which marks the handler's scope:
    // a deleteLater() in it waits until the handler has returned, even when
    // the handler itself processes posted events.
    QEvent activity(QEvent::SockAct);
    while (notifiers && !m_ready.isEmpty()) {
        QSocketNotifier* notifier = m_ready.takeFirst();
        QCoreApplication::sendEvent(notifier, &activity);
        ++handled;
    }
    if (timers)
        handled += m_timers->activateTimers();
    return handled > 0;
}

int LanPeerDispatcher::wait(int timeoutMs, bool notifiers)
{
    if (!notifiers) {
        // Only a wake-up may end this wait: the sockets are not watched.
        pollfd wake{m_wake, POLLIN, 0};
        if (::poll(&wake, 1, timeoutMs) > 0) {
            drainWakeUps();
            return 1;
        }
        return 0;
    }
    epoll_event ready[kReadyAtOnce];
    const int n = ::epoll_wait(m_epoll, ready, kReadyAtOnce, timeoutMs);
    int wakeUps = 0;
    for (int i = 0; i < n; ++i) {
        const int fd = ready[i].data.fd;
        if (fd == m_wake) {
            drainWakeUps();
            ++wakeUps;
            continue;
        }
        const auto it = m_watches.constFind(fd);
        if (it == m_watches.cend())
            continue;
        const uint32_t events = ready[i].events;
        static const uint32_t kWants[3] = {
            EPOLLIN | EPOLLHUP | EPOLLERR,  // Read
            EPOLLOUT | EPOLLHUP | EPOLLERR, // Write
            EPOLLPRI | EPOLLHUP | EPOLLERR, // Exception
        };
        for (int type = 0; type < 3; ++type) {
            QSocketNotifier* notifier = it->notifiers[type];
            if (notifier && (events & kWants[type]) && !m_ready.contains(notifier))
                m_ready.append(notifier);
        }
    }
    return wakeUps;
}

void LanPeerDispatcher::drainWakeUps()
{
    eventfd_t count = 0;
    ::eventfd_read(m_wake, &count);
    m_wakePending.storeRelease(0);
}

bool LanPeerDispatcher::hasPendingEvents()
{
    return qGlobalPostedEventsCount() > 0;
}

void LanPeerDispatcher::registerSocketNotifier(QSocketNotifier* notifier)
{
    const int fd = int(notifier->socket());
    auto it = m_watches.find(fd);
    const bool known = it != m_watches.end();
    if (!known)
        it = m_watches.insert(fd, Watch());
    it->notifiers[notifier->type()] = notifier;
    rearm(it, known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, notifier);
}

void LanPeerDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier)
{
    m_ready.removeAll(notifier);
    const int fd = int(notifier->socket());
    const auto it = m_watches.find(fd);
    if (it == m_watches.end() || it->notifiers[notifier->type()] != notifier)
        return;
    it->notifiers[notifier->type()] = nullptr;
    const Watch& watch = *it;
    if (!watch.notifiers[0] && !watch.notifiers[1] && !watch.notifiers[2]) {
        // The descriptor may be closed already, which took it out of the set.
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        m_watches.erase(it);
        return;
    }
    rearm(it, EPOLL_CTL_MOD, nullptr);
}

void LanPeerDispatcher::rearm(QHash<int, Watch>::iterator it, int op, QSocketNotifier* added)
{
    const int fd = it.key();
    if (control(op, fd, *it))
        return;
    bool outOfSet = op == EPOLL_CTL_ADD;
    if (errno == ENOENT) {
        outOfSet = true;
        // The number was closed and opened again, which took it out of the
        // set: the notifiers still listed for it watched the descriptor
        // that is gone. Only one registered just now watches this one.
        for (QSocketNotifier* stale : it->notifiers)
            if (stale && stale != added)
                m_ready.removeAll(stale);
        if (!added) {
            m_watches.erase(it);
            return;
        }
        *it = Watch();
        it->notifiers[added->type()] = added;
        if (control(EPOLL_CTL_ADD, fd, *it))
            return;
    } else if (errno == EEXIST) {
        outOfSet = false;
        if (control(EPOLL_CTL_MOD, fd, *it))
            return;
    }
    qWarning("LanPeerDispatcher: cannot watch descriptor %d (%s)", fd, strerror(errno));
    // A descriptor the set never took keeps no entry: a later notifier on
    // the number would take it for a number closed and opened again.
    if (outOfSet) {
        for (QSocketNotifier* left : it->notifiers)
            if (left)
                m_ready.removeAll(left);
        m_watches.erase(it);
    }
}

bool LanPeerDispatcher::control(int op, int fd, const Watch& watch)
{
    epoll_event ev{};
    ev.data.fd = fd;
    if (watch.notifiers[QSocketNotifier::Read])
        ev.events |= EPOLLIN;
    if (watch.notifiers[QSocketNotifier::Write])
        ev.events |= EPOLLOUT;
    if (watch.notifiers[QSocketNotifier::Exception])
        ev.events |= EPOLLPRI;
    return ::epoll_ctl(m_epoll, op, fd, &ev) == 0;
}

void LanPeerDispatcher::registerTimer(int timerId, int interval, Qt::TimerType timerType, QObject* object)
{
    m_timers->registerTimer(timerId, interval, timerType, object);
}

bool LanPeerDispatcher::unregisterTimer(int timerId)
{
    return m_timers->unregisterTimer(timerId);
}

bool LanPeerDispatcher::unregisterTimers(QObject* object)
{
    return m_timers->unregisterTimers(object);
}

QList<QAbstractEventDispatcher::TimerInfo> LanPeerDispatcher::registeredTimers(QObject* object) const
{
    return m_timers->registeredTimers(object);
}

int LanPeerDispatcher::remainingTime(int timerId)
{
    return m_timers->timerRemainingTime(timerId);
}

void LanPeerDispatcher::wakeUp()
{
    if (m_wakePending.testAndSetAcquire(0, 1))
        ::eventfd_write(m_wake, 1);
}

void LanPeerDispatcher::interrupt()
{
    m_interrupted.storeRelaxed(1);
    wakeUp();
}

void LanPeerDispatcher::flush()
{
}
