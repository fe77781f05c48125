#include "lanpeerlog.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

// Large arguments (file chunks above all) are kept up to this many bytes in
// all. Past it a request that carried one keeps no arguments at all: an
// upload of some hundred MiB is tens of thousands of requests, and memory
// that only grows costs a page fault per page on some virtual machines.
constexpr qint64 kMaxKeptBytes = 2 * 1024 * 1024;
// Digests and other short values are always kept.
constexpr int kAlwaysKept = 64;

} // namespace

LanPeerRequest LanPeerLog::append(int connection, quint16 method, quint8 flag, QVariantList args)
{
    QMutexLocker lock(&m_mutex);
    // Settled first: the arguments not yet turned stay those of the last
    // entries.
    settle();
    qint64 large = 0;
    for (const QVariant& arg : args)
        large += LanPeerArgs::sizeAbove(arg, kAlwaysKept);
    if (add(connection, method, flag, large))
        m_entries.last().args = std::move(args);
    return m_entries.last();
}

void LanPeerLog::append(int connection, quint16 method, quint8 flag, std::unique_ptr<LanPeerArgs> args)
{
    QMutexLocker lock(&m_mutex);
    const qint64 large = args ? args->bytesAbove(kAlwaysKept) : 0;
    if (!add(connection, method, flag, large))
        args.reset();
    m_unsettled.push_back(std::move(args));
}

bool LanPeerLog::add(int connection, quint16 method, quint8 flag, qint64 largeBytes)
{
    LanPeerRequest entry;
    entry.order = m_next++;
    entry.connection = connection;
    entry.method = method;
    entry.flag = flag;
    m_entries.append(entry);
    // Every request of the peer comes by here: no wake-up call while nobody
    // waits.
    if (m_waiters > 0)
        m_added.wakeAll();
    if (m_keptBytes + largeBytes > kMaxKeptBytes)
        return false;
    m_keptBytes += largeBytes;
    return true;
}

void LanPeerLog::settle() const
{
    const int first = m_entries.size() - int(m_unsettled.size());
    for (size_t i = 0; i < m_unsettled.size(); ++i)
        if (m_unsettled[i])
            m_entries[first + int(i)].args = m_unsettled[i]->values();
    m_unsettled.clear();
}

QList<LanPeerRequest> LanPeerLog::entries() const
{
    QMutexLocker lock(&m_mutex);
    settle();
    return m_entries;
}

QList<LanPeerRequest> LanPeerLog::entries(quint16 method) const
{
    QMutexLocker lock(&m_mutex);
    settle();
    QList<LanPeerRequest> out;
    for (const LanPeerRequest& e : m_entries)
        if (e.method == method)
            out.append(e);
    return out;
}

int LanPeerLog::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.size();
}

void LanPeerLog::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_unsettled.clear();
    m_next = 0;
    m_keptBytes = 0;
}

bool LanPeerLog::waitFor(const Predicate& predicate, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // The caller may be the thread that runs the peer: then nothing can
    // arrive unless its events are served, so the wait is cut into short
    // slices with the events handled in between.
    const bool serveEvents = QAbstractEventDispatcher::instance(QThread::currentThread()) != nullptr;
    constexpr qint64 kSliceMs = 5;
    for (;;) {
        {
            QMutexLocker lock(&m_mutex);
            settle();
            if (predicate(m_entries))
                return true;
            if (deadline.hasExpired())
                return false;
            const qint64 remaining = deadline.remainingTime(); // -1: no deadline
            qint64 slice = remaining;
            if (serveEvents)
                slice = remaining < 0 ? kSliceMs : std::min(kSliceMs, remaining);
            ++m_waiters;
            m_added.wait(&m_mutex, QDeadlineTimer(slice));
            --m_waiters;
            settle();
            if (predicate(m_entries))
                return true;
        }
        if (serveEvents)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool LanPeerLog::waitForCount(int count, int timeoutMs) const
{
    return waitFor([count](const QList<LanPeerRequest>& e) { return e.size() >= count; }, timeoutMs);
}

bool LanPeerLog::waitForMethod(quint16 method, int timeoutMs, LanPeerRequest* out, int nth) const
{
    LanPeerRequest found;
    const bool ok = waitFor(
        [&](const QList<LanPeerRequest>& entries) {
            int seen = 0;
            for (const LanPeerRequest& e : entries) {
                if (e.method == method && ++seen == nth) {
                    found = e;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    if (ok && out)
        *out = found;
    return ok;
}
