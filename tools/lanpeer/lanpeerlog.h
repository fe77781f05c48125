// What a LanPeer has received: one entry per decoded request, in arrival
// order over all connections. Safe to read and wait on from any thread.
// Byte-array arguments longer than 64 bytes (file chunks) are kept until
// the log holds 2 MiB of them; a later request carrying one is recorded
// without its arguments, so that a long upload does not keep the whole file
// twice, nor a growing list of arguments per chunk.
//
// The peer hands over each request's arguments as they came, and they are
// turned into QVariants only when someone reads the log: most requests are
// never looked at, and the turning cost the peer as much as its handling of
// a short request.
#ifndef LANPEERLOG_H
#define LANPEERLOG_H

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QVariant>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <vector>

// One request's arguments as received, until the log is read.
class LanPeerArgs
{
public:
    virtual ~LanPeerArgs() = default;
    virtual QVariantList values() const = 0;
    // Bytes of the byte-array arguments longer than size bytes.
    virtual qint64 bytesAbove(int size) const = 0;

    // One argument's share of bytesAbove().
    static qint64 sizeAbove(const QByteArray& value, int size) { return value.size() > size ? value.size() : 0; }
    static qint64 sizeAbove(const QVariant& value, int size)
    {
        return value.userType() == QMetaType::QByteArray ? sizeAbove(value.toByteArray(), size) : 0;
    }
    template <typename T>
    static qint64 sizeAbove(const T&, int)
    {
        return 0;
    }
};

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
    // The same with the arguments still as received (nullptr: none).
    void append(int connection, quint16 method, quint8 flag, std::unique_ptr<LanPeerArgs> args);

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
    // Adds an entry without arguments; false when arguments of this many
    // large bytes are past the budget and stay out. Call with the lock held.
    bool add(int connection, quint16 method, quint8 flag, qint64 largeBytes);
    // Turns the arguments not yet turned into QVariants. Call with the lock
    // held, before the entries are read.
    void settle() const;

    mutable QMutex m_mutex;
    mutable QWaitCondition m_added;
    mutable int m_waiters = 0; // threads in waitFor; guarded by m_mutex
    mutable QList<LanPeerRequest> m_entries;
    // The arguments of the last m_unsettled.size() entries, not yet turned
    // (nullptr where an entry keeps none).
    mutable std::vector<std::unique_ptr<LanPeerArgs>> m_unsettled;
    int m_next = 0;
    qint64 m_keptBytes = 0;
};

#endif
