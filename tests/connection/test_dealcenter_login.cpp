// The dispatcher's connection states: single instance and thread, login,
// refused login, cancel, connection failure before and after a login.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QThread>

#include <thread>

#include "dealcenter_testing.h"
#include "lanpeer.h"
#include "lanpeerseed.h"
#include "peer_fixture.h"
#include "qdealcenter.h"

using dealtest::waitUntil;

namespace {

const QString kAccount = QStringLiteral("zhangwei");
const QString kPassword = QStringLiteral("zw-2024");

// A local port where nothing listens.
quint16 deadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

class DealCenterLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        center = QDealCenter::instance();
        ASSERT_TRUE(dealtest::logoutAll());
        center->contentClear();
        // The receiver lives in this thread, as the main window does: every
        // report arrives queued.
        QObject::connect(center, &QDealCenter::sConnectFailed, &receiver, [this] {
            ++failures;
            recordsEmptyAtFailure = recordsEmpty();
        });
        QObject::connect(center, &QDealCenter::sLoginResult, &receiver,
                         [this](bool result, int, bool, bool) { loginResults << result; });
    }

    void TearDown() override
    {
        dealtest::logoutAll();
        center->contentClear();
    }

    void login(const QString& ip, const QString& account, const QString& password, quint16 port)
    {
        qputenv("ZV_LAN_PORT", QByteArray::number(port));
        // The idle client read the port when it was made; start from none.
        QMetaObject::invokeMethod(center, "cancelLogin");
        QMetaObject::invokeMethod(center, "login", Q_ARG(QString, ip), Q_ARG(QString, account),
                                  Q_ARG(QString, password));
    }

    // One of each record, as a session would have them.
    void seedRecords()
    {
        auto* lv2 = new lv2_group;
        lv2->name = "A线";
        lv2->macUuids = QStringList{"m-1"};
        lv2->userAccounts = QStringList{"u-1"};
        lv2->operatorUsers = QStringList{"o-1"};
        auto* lv1 = new lv1_group;
        lv1->name = "一车间";
        lv1->lv2Groups.insert(lv2->name, lv2);
        lv1->lv2Order = QStringList{lv2->name};
        // A login's pushes may have made these records already: replace them.
        delete center->groupMap.take(lv1->name);
        center->groupMap.insert(lv1->name, lv1);
        center->lv1Names = QStringList{lv1->name};
        auto* mac = new mac_record;
        mac->uuid = "m-1";
        delete center->macMap.take(mac->uuid);
        center->macMap.insert(mac->uuid, mac);
        auto* user = new user_record;
        user->account = "u-1";
        delete center->userMap.take(user->account);
        center->userMap.insert(user->account, user);
        center->userAccounts = QStringList{"u-1"};
        center->adminAccounts = QStringList{"u-1"};
        auto* op = new operator_record;
        op->user = "o-1";
        op->name = "Op";
        delete center->operatorMap.take(op->user);
        center->operatorMap.insert(op->user, op);
        center->operatorUsers = QStringList{"o-1"};
        center->operatorNameMap.insert("Op", "o-1");
    }

    bool recordsEmpty() const
    {
        return center->groupMap.isEmpty() && center->lv1Names.isEmpty() && center->macMap.isEmpty() &&
               center->userMap.isEmpty() && center->userAccounts.isEmpty() && center->adminAccounts.isEmpty() &&
               center->operatorMap.isEmpty() && center->operatorUsers.isEmpty() && center->operatorNameMap.isEmpty();
    }

    QDealCenter* center = nullptr;
    QObject receiver;
    int failures = 0;
    bool recordsEmptyAtFailure = false;
    QList<bool> loginResults;
};

// A peer in a thread of its own, serving the seed data.
class DealCenterPeerLoginTest : public DealCenterLoginTest
{
protected:
    void SetUp() override
    {
        DealCenterLoginTest::SetUp();
        const LanPeerSeed seed = peertest::loadSeed();
        ASSERT_FALSE(HasFailure());
        peerOnPort = std::make_unique<peertest::PeerOnFreePort>(seed);
        peer = peerOnPort->peer();
        ASSERT_TRUE(peerOnPort->start());
    }

    void TearDown() override
    {
        DealCenterLoginTest::TearDown();
        peerOnPort.reset();
    }

    std::unique_ptr<peertest::PeerOnFreePort> peerOnPort;
    LanPeer* peer = nullptr;
};

} // namespace

TEST(DealCenterInstanceTest, OneInstanceOnItsOwnRunningThread)
{
    QDealCenter* seen[2] = {nullptr, nullptr};
    std::thread a([&] { seen[0] = QDealCenter::instance(); });
    std::thread b([&] { seen[1] = QDealCenter::instance(); });
    a.join();
    b.join();
    QDealCenter* center = QDealCenter::instance();
    EXPECT_EQ(seen[0], center);
    EXPECT_EQ(seen[1], center);
    ASSERT_NE(center->thread(), QThread::currentThread());
    EXPECT_TRUE(center->thread()->isRunning());
}

TEST_F(DealCenterLoginTest, StartMakesOneIdleClient)
{
    EXPECT_FALSE(center->hasClient());
    QMetaObject::invokeMethod(center, "start");
    ASSERT_TRUE(waitUntil([&] { return center->hasClient(); }));
    // A direct call from another thread is handed to the dispatcher's own.
    center->start();
    QMetaObject::invokeMethod(center, "cancelLogin");
    ASSERT_TRUE(waitUntil([&] { return !center->hasClient(); }));
    EXPECT_EQ(failures, 0);
}

TEST_F(DealCenterLoginTest, FailedConnectionReportsOnceAndTheNextLoginStartsAfresh)
{
    struct Case {
        const char* name;
        QString ip;
    };
    const Case cases[] = {
        {"nothing listens", "127.0.0.1"},
        {"malformed address", "300.1.2.3"},
        {"empty address", ""},
    };
    const quint16 port = deadPort();
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Twice each: the first failure drops the client, the second login
        // makes and connects a new one.
        for (int round = 0; round < 2; ++round) {
            login(c.ip, kAccount, kPassword, port);
            ++expected;
            ASSERT_TRUE(waitUntil([&] { return failures == expected; }));
            EXPECT_FALSE(center->hasClient());
        }
    }
    EXPECT_TRUE(loginResults.isEmpty());
    EXPECT_EQ(failures, expected);
}

TEST_F(DealCenterLoginTest, CancelWithoutClientIsSilentAndFailureAlwaysReports)
{
    QMetaObject::invokeMethod(center, "cancelLogin");
    // The dispatcher's thread handles these in order: a report caused by
    // the cancel would arrive before the one asked for here.
    QMetaObject::invokeMethod(center, "connectFailedReadyToDelete");
    ASSERT_TRUE(waitUntil([&] { return failures >= 1; }));
    QMetaObject::invokeMethod(center, "connectFailedReadyToDelete");
    ASSERT_TRUE(waitUntil([&] { return failures >= 2; }));
    EXPECT_EQ(failures, 2);
    EXPECT_FALSE(center->hasClient());
}

TEST_F(DealCenterPeerLoginTest, RefusedLoginDropsTheClientAndTheNextLoginConnectsAfresh)
{
    login("127.0.0.1", kAccount, "wrong password", peer->port());
    ASSERT_TRUE(waitUntil([&] { return loginResults == QList<bool>{false}; }));
    ASSERT_TRUE(waitUntil([&] { return !center->hasClient(); }));
    ASSERT_TRUE(waitUntil([&] { return peer->connections().isEmpty(); }));

    login("127.0.0.1", kAccount, kPassword, peer->port());
    ASSERT_TRUE(waitUntil([&] { return loginResults == (QList<bool>{false, true}); }));
    EXPECT_EQ(peer->loggedInConnections(), QList<int>{2});
    EXPECT_TRUE(center->hasClient());
    EXPECT_EQ(failures, 0);
}

TEST_F(DealCenterPeerLoginTest, SecondLoginReplacesTheOpenConnectionQuietly)
{
    login("127.0.0.1", kAccount, kPassword, peer->port());
    ASSERT_TRUE(waitUntil([&] { return loginResults == QList<bool>{true}; }));
    QMetaObject::invokeMethod(center, "login", Q_ARG(QString, "127.0.0.1"), Q_ARG(QString, kAccount),
                              Q_ARG(QString, kPassword));
    ASSERT_TRUE(waitUntil([&] { return loginResults == (QList<bool>{true, true}); }));
    ASSERT_TRUE(waitUntil([&] { return peer->connections() == QList<int>{2}; }));
    EXPECT_EQ(peer->loggedInConnections(), QList<int>{2});
    EXPECT_EQ(failures, 0);
}

// A connection lost after a good login takes the session's records with it
// before the failure reaches the GUI thread; a connection that never logged
// in leaves the records alone.
TEST_F(DealCenterPeerLoginTest, LostConnectionClearsTheSessionOnlyAfterALogin)
{
    struct Case {
        const char* name;
        bool loggedIn;
    };
    for (const Case c : {Case{"after a good login", true}, Case{"without a login", false}}) {
        SCOPED_TRACE(c.name);
        failures = 0;
        loginResults.clear();
        center->contentClear();
        if (c.loggedIn) {
            login("127.0.0.1", kAccount, kPassword, peer->port());
            ASSERT_TRUE(waitUntil([&] { return loginResults == QList<bool>{true}; }));
            seedRecords();
            const QList<int> open = peer->connections();
            ASSERT_EQ(open.size(), 1);
            ASSERT_TRUE(peer->closeConnection(open.first()));
        } else {
            seedRecords();
            login("127.0.0.1", kAccount, kPassword, deadPort());
        }
        ASSERT_TRUE(waitUntil([&] { return failures == 1; }));
        EXPECT_EQ(recordsEmptyAtFailure, c.loggedIn);
        EXPECT_EQ(recordsEmpty(), c.loggedIn);
        EXPECT_FALSE(center->hasClient());
    }
}

// The receiver of a good login answer ends that session and logs in again
// at once, from inside its slot: the first session's connection goes, the
// second one is the only one the server sees, and the records are the
// second session's, once, with no failure reported on the way.
TEST_F(DealCenterPeerLoginTest, LoginAgainFromInsideTheLoginAnswer)
{
    // The account is served the machines of its groups, all in 一车间.
    int machines = 0;
    for (const mac_info& m : peertest::loadSeed().machines)
        machines += m.lv1Name == QStringLiteral("一车间");
    ASSERT_GT(machines, 0);
    bool again = true;
    QObject::connect(center, &QDealCenter::sLoginResult, &receiver, [&](bool result, int, bool, bool) {
        if (!result || !again)
            return;
        again = false;
        // As the main window ends a session.
        center->contentClear();
        QMetaObject::invokeMethod(center, "cancelLogin");
        QMetaObject::invokeMethod(center, "login", Q_ARG(QString, "127.0.0.1"), Q_ARG(QString, kAccount),
                                  Q_ARG(QString, kPassword));
    });
    login("127.0.0.1", kAccount, kPassword, peer->port());
    ASSERT_TRUE(waitUntil([&] { return loginResults == (QList<bool>{true, true}); }));
    ASSERT_TRUE(waitUntil([&] { return peer->connections().size() == 1; }));
    EXPECT_EQ(peer->loggedInConnections(), peer->connections());
    EXPECT_TRUE(waitUntil([&] { return center->macTableModel.macCount() == machines; }));
    EXPECT_EQ(center->macMap.size(), machines);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(center->isLoggedIn());
}
