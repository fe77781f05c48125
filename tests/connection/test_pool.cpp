// The settings connection pool: the cap of 21, waiting and closing, and the
// rule that a connection only ever serves the thread that opened it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

#include "zvdatabasepool.h"

namespace {

// Polls with the GUI thread's events running (connection owners are asked
// to give up idle connections through their event loops).
bool waitUntil(const std::function<bool()>& condition, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// What a worker thread saw of the one connection it asked for.
struct WorkerView
{
    std::atomic<bool> done{false};
    bool gotConnection = false;
    bool openedOnWorker = false;
    bool queryWorks = false;
    QString name;
    int countWhileHeld = -1;
};

std::unique_ptr<QThread> startWorker(ZVDatabasePool& pool, WorkerView& view)
{
    std::unique_ptr<QThread> worker(QThread::create([&pool, &view] {
        QSharedPointer<QSqlDatabase> db = pool.getConnection();
        if (db) {
            view.gotConnection = true;
            view.name = db->connectionName();
            view.openedOnWorker = db->driver()->thread() == QThread::currentThread();
            QSqlQuery query(*db);
            view.queryWorks = query.exec(QStringLiteral("SELECT 1")) && query.next() && query.value(0).toInt() == 1;
            view.countWhileHeld = pool.connectionCount();
        }
        view.done = true;
    }));
    worker->start();
    return worker;
}

class ZVDatabasePoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pool = std::make_unique<ZVDatabasePool>();
        pool->setDatabase(0, dir.filePath(QStringLiteral("pool.db")));
        pool->init();
    }
    void TearDown() override
    {
        held.clear();
        pool.reset();
    }

    void holdAll()
    {
        for (int i = 0; i < 21; ++i) {
            held.append(pool->getConnection());
            ASSERT_TRUE(held.last()) << "connection " << i;
        }
        ASSERT_EQ(pool->connectionCount(), 21);
    }

    QStringList heldNames() const
    {
        QStringList names;
        for (const auto& db : held)
            names << db->connectionName();
        return names;
    }

    QTemporaryDir dir;
    std::unique_ptr<ZVDatabasePool> pool;
    QList<QSharedPointer<QSqlDatabase>> held;
};

TEST_F(ZVDatabasePoolTest, TwentySecondCallerWaitsUntilAConnectionIsReturned)
{
    holdAll();
    const QStringList mainNames = heldNames();

    WorkerView view;
    auto worker = startWorker(*pool, view);
    ASSERT_TRUE(waitUntil([&] { return pool->waitingCallers() == 1; }));
    EXPECT_FALSE(view.done);

    held.removeFirst();
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(view.gotConnection);
    // The freed place went to a connection of the worker's own.
    EXPECT_TRUE(view.openedOnWorker);
    EXPECT_TRUE(view.queryWorks);
    EXPECT_FALSE(mainNames.contains(view.name));
    EXPECT_EQ(view.countWhileHeld, 21);
    EXPECT_EQ(pool->waitingCallers(), 0);
    // The worker's connection ended with its thread.
    EXPECT_EQ(pool->connectionCount(), 20);
}

TEST_F(ZVDatabasePoolTest, CloseWakesWaitersWithNullAndLendsNothingMore)
{
    holdAll();
    WorkerView view;
    auto worker = startWorker(*pool, view);
    ASSERT_TRUE(waitUntil([&] { return pool->waitingCallers() == 1; }));

    // Closing by name runs in the pool's own thread.
    ASSERT_TRUE(QMetaObject::invokeMethod(pool.get(), "close"));
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(view.done);
    EXPECT_FALSE(view.gotConnection);

    // The lock is free again and the answer is immediate.
    EXPECT_TRUE(pool->getConnection().isNull());

    // Handles that come back after the close are not lent again.
    held.clear();
    EXPECT_EQ(pool->connectionCount(), 0);
    EXPECT_TRUE(pool->getConnection().isNull());
}

TEST_F(ZVDatabasePoolTest, ConnectionsServeOnlyTheThreadThatOpenedThem)
{
    QString mainName;
    {
        QSharedPointer<QSqlDatabase> db = pool->getConnection();
        ASSERT_TRUE(db);
        mainName = db->connectionName();
        EXPECT_EQ(db->driver()->thread(), QThread::currentThread());
    }
    ASSERT_EQ(pool->connectionCount(), 1);

    QString first, second;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        first = pool->getConnection()->connectionName();
        second = pool->getConnection()->connectionName();
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    // The idle connection of the GUI thread was not handed over; the
    // worker's own idle one was lent again.
    EXPECT_NE(first, mainName);
    EXPECT_EQ(second, first);
    EXPECT_EQ(pool->connectionCount(), 1);
    EXPECT_EQ(pool->getConnection()->connectionName(), mainName);
}

TEST_F(ZVDatabasePoolTest, ReturnedConnectionsAreLentOldestIdleFirst)
{
    QSharedPointer<QSqlDatabase> a = pool->getConnection();
    QSharedPointer<QSqlDatabase> b = pool->getConnection();
    QSharedPointer<QSqlDatabase> c = pool->getConnection();
    const QStringList names = {a->connectionName(), b->connectionName(), c->connectionName()};
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3);

    c.reset();
    a.reset();
    b.reset();
    QStringList order;
    QList<QSharedPointer<QSqlDatabase>> again;
    for (int i = 0; i < 3; ++i) {
        again.append(pool->getConnection());
        order << again.last()->connectionName();
    }
    EXPECT_EQ(order, (QStringList{names[2], names[0], names[1]}));
    EXPECT_EQ(pool->connectionCount(), 3);
}

TEST_F(ZVDatabasePoolTest, IdleConnectionsOfAnotherThreadMakeRoomWhenThePoolIsFull)
{
    holdAll();
    held.clear(); // 21 idle connections, all of this thread
    ASSERT_EQ(pool->connectionCount(), 21);

    WorkerView view;
    auto worker = startWorker(*pool, view);
    // This thread's event loop answers the request to give one up.
    ASSERT_TRUE(waitUntil([&] { return view.done.load(); }));
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(view.gotConnection);
    EXPECT_TRUE(view.openedOnWorker);
    EXPECT_TRUE(view.queryWorks);
    EXPECT_EQ(view.countWhileHeld, 21);
    EXPECT_EQ(pool->connectionCount(), 20);
}

TEST_F(ZVDatabasePoolTest, NothingIsLentWithoutASQLiteDatabase)
{
    ZVDatabasePool unset;
    unset.init();
    EXPECT_TRUE(unset.getConnection().isNull());
    unset.setDatabase(1, dir.filePath(QStringLiteral("other.db")));
    EXPECT_TRUE(unset.getConnection().isNull());
    EXPECT_EQ(unset.connectionCount(), 0);
}

TEST_F(ZVDatabasePoolTest, AnotherFileRetiresIdleConnectionsOfTheOldOne)
{
    pool->getConnection();
    ASSERT_EQ(pool->connectionCount(), 1);
    const QString other = dir.filePath(QStringLiteral("other.db"));
    pool->setDatabase(0, other);
    pool->init();
    QSharedPointer<QSqlDatabase> db = pool->getConnection();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->databaseName(), other);
    EXPECT_EQ(pool->connectionCount(), 1);
}

} // namespace
