#include "zvdatabasepool.h"

#include <QMutexLocker>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include "zvownthread.h"

namespace {

// Pools that may still be reached by a queued request; a pool leaves the set
// before it is destroyed, so a late request finds nothing to do.
QMutex livePoolsMutex;
QSet<ZVDatabasePool*> livePools;

// Connection names stay unique for the life of the process.
std::atomic<qint64> connectionCounter{0};

// Rows that are replaced (a password given up, for one) are wiped from the
// file rather than left behind in its free pages.
void openConnection(QSqlDatabase* db)
{
    if (db->open())
        QSqlQuery(QStringLiteral("PRAGMA secure_delete = ON;"), *db);
}

} // namespace

struct ZVDatabasePool::Connection
{
    QSqlDatabase* db = nullptr;
    QString name;
    QString databaseName;   // the file it was opened on
    QThread* owner = nullptr;
    QObject* reaper = nullptr; // lives on owner; valid while the connection is counted
    bool lent = false;
    bool reapAsked = false; // its owner was asked to close it while idle
    bool orphaned = false;  // its owner ended while a handle was still out
};

// Per-thread companion: gives other threads a way into this thread's event
// loop, and closes the thread's connections when the thread ends.
struct ZVDatabasePool::ThreadSlot
{
    ThreadSlot(ZVDatabasePool* p, QThread* t) : pool(p), owner(t), reaper(new QObject) {}
    ~ThreadSlot()
    {
        pool->threadEnded(owner);
        delete reaper;
    }
    ThreadSlot(const ThreadSlot&) = delete;
    ThreadSlot& operator=(const ThreadSlot&) = delete;

    ZVDatabasePool* pool;
    QThread* owner;
    QObject* reaper;
};

ZVDatabasePool* ZVDatabasePool::instance()
{
    // Made by the first caller of any thread; the others wait for it.
    static ZVDatabasePool* const pool = new ZVDatabasePool;
    return pool;
}

ZVDatabasePool::ZVDatabasePool()
{
    {
        QMutexLocker lock(&livePoolsMutex);
        livePools.insert(this);
    }
    poolThread = new QThread;
    poolThread->setObjectName(QStringLiteral("ZVDatabasePool"));
    connect(poolThread, &QThread::finished, poolThread, &QObject::deleteLater);
    moveToThread(poolThread);
    poolThread->start(QThread::InheritPriority);
}

ZVDatabasePool::~ZVDatabasePool()
{
    {
        QMutexLocker lock(&livePoolsMutex);
        livePools.remove(this);
    }
    close();
    if (poolThread) {
        poolThread->quit();
        poolThread->wait();
    }
    // The calling thread's connections can be closed here; those of other
    // threads cannot be touched from this one and are left as they are.
    threadSlots.setLocalData(nullptr);
}

void ZVDatabasePool::shutdown()
{
    zvconn::stopOwnThread(this, poolThread);
}

bool ZVDatabasePool::isRunning() const
{
    return poolThread && poolThread->isRunning();
}

void ZVDatabasePool::setDatabase(int type, const QString& name)
{
    QMutexLocker lock(&mutex);
    databaseType = type;
    databaseName = name;
}

void ZVDatabasePool::init()
{
    // Nothing to open ahead of time: a connection can only serve the thread
    // that opens it, and which threads will ask is not known yet.
}

QSharedPointer<QSqlDatabase> ZVDatabasePool::getConnection()
{
    if (closing.load())
        return {};

    QThread* self = QThread::currentThread();
    if (!threadSlots.hasLocalData())
        threadSlots.setLocalData(new ThreadSlot(this, self));
    ThreadSlot* slot = threadSlots.localData();

    QMutexLocker lock(&mutex);
    Connection* c = nullptr;
    for (;;) {
        if (closing.load() || databaseType != 0)
            return {};
        // Our own idle connections on an earlier file are of no more use.
        const QList<Connection*> idle = freeConnections;
        for (Connection* candidate : idle) {
            if (candidate->owner == self && candidate->databaseName != databaseName)
                retireLocked(candidate);
        }
        for (Connection* candidate : qAsConst(freeConnections)) {
            if (candidate->owner == self) {
                c = candidate;
                break;
            }
        }
        if (c) {
            freeConnections.removeOne(c);
            break;
        }
        if (connections.size() < maxConnections) {
            c = createConnectionLocked(self);
            c->reaper = slot->reaper;
            break;
        }
        requestRoomLocked(self);
        ++waiting;
        waitCondition.wait(&mutex, waitInterval); // a timeout only means: look again
        --waiting;
    }
    c->lent = true;
    c->reapAsked = false;
    if (!c->db->isOpen())
        openConnection(c->db); // one that fails to open is lent all the same
    return QSharedPointer<QSqlDatabase>(c->db, [this, c](QSqlDatabase*) { releaseConnection(c); });
}

int ZVDatabasePool::connectionCount() const
{
    QMutexLocker lock(&mutex);
    return connections.size();
}

int ZVDatabasePool::waitingCallers() const
{
    QMutexLocker lock(&mutex);
    return waiting;
}

void ZVDatabasePool::close()
{
    QMutexLocker lock(&mutex);
    databaseType = -1;
    closing.store(true);
    waitCondition.wakeAll();
}

ZVDatabasePool::Connection* ZVDatabasePool::createConnectionLocked(QThread* owner)
{
    auto* c = new Connection;
    c->name = QStringLiteral("DatabaseConnection%1").arg(connectionCounter.fetch_add(1));
    c->databaseName = databaseName;
    c->owner = owner;
    c->db = new QSqlDatabase(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->name));
    c->db->setDatabaseName(databaseName);
    openConnection(c->db); // a failed open shows up as failed statements
    connections.append(c);
    return c;
}

// Closes and forgets an idle connection; runs on the connection's own thread.
void ZVDatabasePool::retireLocked(Connection* c)
{
    Q_ASSERT(!c->lent);
    freeConnections.removeOne(c);
    connections.removeOne(c);
    c->db->close();
    delete c->db;
    QSqlDatabase::removeDatabase(c->name);
    delete c;
}

void ZVDatabasePool::closeIdleLocked(QThread* owner, bool requestedOnly)
{
    const QList<Connection*> idle = freeConnections;
    for (Connection* c : idle) {
        if (c->owner == owner && (!requestedOnly || c->reapAsked))
            retireLocked(c);
    }
}

// The pool is full and the asking thread has nothing idle of its own: ask
// the owners of idle connections to close them, through their event loops.
// A thread without an event loop closes its connections when it ends.
// One more connection is asked for on every look, oldest first, so that an
// owner whose loop is busy (or that has none) does not hold the caller up
// for good.
void ZVDatabasePool::requestRoomLocked(QThread* asking)
{
    for (Connection* c : qAsConst(freeConnections)) {
        if (c->owner == asking || c->reapAsked)
            continue;
        c->reapAsked = true;
        QThread* owner = c->owner;
        QMetaObject::invokeMethod(
            c->reaper, [this, owner] { reapRequested(this, owner); }, Qt::QueuedConnection);
        return;
    }
}

void ZVDatabasePool::reapRequested(ZVDatabasePool* pool, QThread* owner)
{
    QMutexLocker live(&livePoolsMutex);
    if (!livePools.contains(pool))
        return;
    QMutexLocker lock(&pool->mutex);
    pool->closeIdleLocked(owner, true);
    pool->waitCondition.wakeAll();
}

void ZVDatabasePool::releaseConnection(Connection* c)
{
    QMutexLocker lock(&mutex);
    c->lent = false;
    if (c->orphaned) {
        // Its thread is gone; nothing else can use it.
        delete c->db;
        QSqlDatabase::removeDatabase(c->name);
        delete c;
        waitCondition.wakeAll();
        return;
    }
    const bool onOwner = QThread::currentThread() == c->owner;
    const bool stale = closing.load() || c->databaseName != databaseName;
    if (onOwner && (stale || waiting > 0)) {
        // Closing it here, on its own thread, makes room for a waiter of
        // another thread to open one of its own.
        retireLocked(c);
    } else if (!closing.load()) {
        // One opened on an earlier file is closed by its owner the next time
        // that thread asks.
        freeConnections.append(c);
    }
    waitCondition.wakeAll();
}

void ZVDatabasePool::threadEnded(QThread* owner)
{
    QMutexLocker lock(&mutex);
    const QList<Connection*> all = connections;
    for (Connection* c : all) {
        if (c->owner != owner)
            continue;
        if (c->lent) {
            c->orphaned = true;
            connections.removeOne(c);
        } else {
            retireLocked(c);
        }
    }
    waitCondition.wakeAll();
}
