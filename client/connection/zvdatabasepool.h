// A small pool of SQLite connections to the settings file.
//
// Qt only allows a QSqlDatabase to be used on the thread that opened it, so
// every connection here belongs to one thread: getConnection() lends the
// calling thread one of its own idle connections, or opens a new one on that
// thread while fewer than maxConnections exist in all. A caller that finds
// the pool full waits until a connection comes back or the pool is closed.
// Idle connections of other threads are closed by their owners to make room:
// when a thread drops a handle while others wait, when a thread ends, and on
// request through the owner's event loop.
#ifndef ZVDATABASEPOOL_H
#define ZVDATABASEPOOL_H

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QThreadStorage>
#include <QWaitCondition>

#include <atomic>

class QSqlDatabase;
class QThread;

class ZVDatabasePool : public QObject
{
    Q_OBJECT

public:
    // The process-wide pool, created on first use and never deleted.
    static ZVDatabasePool* instance();

    // A pool of its own (the program uses instance()); it must outlive every
    // handle it lends and every thread that used it while it is deleted.
    ZVDatabasePool();
    ~ZVDatabasePool() override;

    // type 0 is SQLite through the "QSQLITE" driver; any other type opens
    // nothing. Idle connections opened on another file are not lent again.
    void setDatabase(int type, const QString& databaseName);
    // Readies the pool. Connections are opened on demand, each on the thread
    // that asks for it, so nothing is opened here.
    void init();
    // A connection opened on the calling thread, held by the caller alone
    // until the last copy of the handle is dropped (on this same thread).
    // May block while the pool is full. Null once the pool is closed or when
    // no database has been set.
    QSharedPointer<QSqlDatabase> getConnection();

    // Counters for diagnostics: connections that exist (lent or idle), and
    // callers blocked in getConnection().
    int connectionCount() const;
    int waitingCallers() const;

    Q_INVOKABLE void close();
    // End of the program: stops the pool's thread. Called once from another
    // thread.
    void shutdown();
    bool isRunning() const;

private:
    struct Connection;
    struct ThreadSlot;

    void releaseConnection(Connection* connection);
    Connection* createConnectionLocked(QThread* owner);
    void retireLocked(Connection* connection);
    void closeIdleLocked(QThread* owner, bool requestedOnly);
    void requestRoomLocked(QThread* asking);
    void threadEnded(QThread* owner);
    static void reapRequested(ZVDatabasePool* pool, QThread* owner);

    mutable QMutex mutex;
    QList<Connection*> freeConnections;  // idle ones, oldest first
    QList<Connection*> connections;      // every connection counted against the cap
    const int maxConnections = 21;
    const int waitInterval = 1000;       // ms of one wait before looking again
    QWaitCondition waitCondition;
    std::atomic<bool> closing{false};
    QString databaseName;
    int databaseType = -1;
    int waiting = 0;
    QThread* poolThread = nullptr; // its own thread; the name thread() is QObject's
    QThreadStorage<ThreadSlot*> threadSlots;
};

#endif // ZVDATABASEPOOL_H
