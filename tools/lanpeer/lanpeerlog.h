// What a LanPeer has received: one entry per decoded request, in arrival
// order over all connections. Safe to read and wait on from any thread.
// Byte-array arguments longer than 64 bytes (file chunks) are kept until
// the log holds 2 MiB of them; a later request carrying one is recorded
// without its arguments, so that a long upload does not keep the whole file
// twice, nor a growing list of arguments per chunk.
#ifndef LANPEERLOG_H
#define LANPEERLOG_H

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QVariant>
#include <QWaitCondition>

#include <functional>

struct LanPeerRequest {
    int order = 0;      // 0 for the first request the peer received, then 1, 2, ...
    int connection = 0; // id of the connection it came on (see LanPeer)
    quint16 method = 0;
    quint8 flag = 0;
    QVariantList args;  // the decoded arguments, see lanpeervalue.h
};
Q_DECLARE_METATYPE(LanPeerRequest)

class LanPeerLog
{
public:
    using Predicate = std::function<bool(const QList<LanPeerRequest>&)>;

    // Returns the entry as stored (with its order number).
    LanPeerRequest append(int connection, quint16 method, quint8 flag, QVariantList args);

    QList<LanPeerRequest> entries() const;
    QList<LanPeerRequest> entries(quint16 method) const;
    int count() const;
    void clear();

    // Waits until the predicate holds over the entries or the time is up;
    // true when it holds. While waiting the calling thread's own events are
    // processed, so a peer that runs in the caller's event loop keeps
    // serving.
    bool waitFor(const Predicate& predicate, int timeoutMs) const;
    bool waitForCount(int count, int timeoutMs) const;
    // Waits for the n-th (1-based) request with this method id and copies it
    // to *out when given.
    bool waitForMethod(quint16 method, int timeoutMs, LanPeerRequest* out = nullptr, int nth = 1) const;

private:
    mutable QMutex m_mutex;
    mutable QWaitCondition m_added;
    mutable int m_waiters = 0; // threads in waitFor; guarded by m_mutex
    QList<LanPeerRequest> m_entries;
    int m_next = 0;
    qint64 m_keptBytes = 0;
};

#endif
