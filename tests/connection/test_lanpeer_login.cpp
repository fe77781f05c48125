// The dispatcher and its network client against the LAN test peer, in this
// process on a free port: login, refusal, the pushes after login, the
// connection lost or never made, and requests from several threads.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMetaObject>
#include <QSemaphore>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "dealcenter_testing.h"
#include "lanpeer.h"
#include "peer_fixture.h"
#include "qdealcenter.h"
#include "zvdbsqlite.h"
#include "zvprotocolresolver.h"
#include "zvuvclient.h"

namespace {

using dealtest::waitUntil;

// Records dispatcher signals in the test thread, queued as a page gets them.
class SignalLog : public QObject
{
public:
    template <typename Sender, typename... Args>
    void watch(Sender* sender, void (Sender::*signal)(Args...), const QString& name)
    {
        connect(
            sender, signal, this,
            [this, name](Args... args) {
                entries.append({name, QVariantList{QVariant::fromValue(std::decay_t<Args>(args))...}});
            },
            Qt::QueuedConnection);
    }
    QList<QVariantList> named(const QString& name) const
    {
        QList<QVariantList> out;
        for (const auto& e : entries)
            if (e.first == name)
                out.append(e.second);
        return out;
    }
    QList<QPair<QString, QVariantList>> entries;
};

class LanPeerLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dealer = QDealCenter::instance();
        ASSERT_TRUE(peerOnPort.start());
        log.watch(dealer, &QDealCenter::sLoginResult, QStringLiteral("login"));
        log.watch(dealer, &QDealCenter::sConnectFailed, QStringLiteral("failed"));
    }

    void TearDown() override
    {
        // Logout: the dispatcher drops its client, the peer sees the close.
        EXPECT_TRUE(peertest::logout(dealer, peer()));
        // As the main window does at logout: the next login starts clean.
        dealer->contentClear();
    }

    LanPeer* peer() const { return peerOnPort.peer(); }

    void login(const QString& user, const QString& password, const QString& ip = QStringLiteral("127.0.0.1"))
    {
        peertest::login(dealer, user, password, ip);
    }

    // Logged in as the administrator, with the seeded machines (two at
    // least) in the records.
    ::testing::AssertionResult loginWithMachines()
    {
        if (data.machines.size() < 2)
            return ::testing::AssertionFailure() << "the seed has fewer than two machines";
        login(QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
        if (!waitUntil([&] {
                return peer()->loggedInConnections().size() == 1
                    && dealer->macTableModel.macCount() == data.machines.size();
            }))
            return ::testing::AssertionFailure() << "no login, or the machines did not arrive";
        settle();
        return ::testing::AssertionSuccess();
    }

    // Everything queued to the dispatcher's thread so far has run, the
    // deferred deletion of a dropped client included, and what it emitted
    // has reached this thread.
    void settle()
    {
        for (int i = 0; i < 2; ++i)
            QMetaObject::invokeMethod(dealer, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
    }

    LanPeerSeed data = peertest::loadSeed();
    peertest::PeerOnFreePort peerOnPort{data};
    QDealCenter* dealer = nullptr;
    SignalLog log;
};

// The login answer carries the account's permission value and flags as the
// peer holds them.
TEST_F(LanPeerLoginTest, LoginCarriesTheSeededPermissionValue)
{
    for (const user_info& u : data.users) {
        log.entries.clear();
        login(u.account, u.password);
        ASSERT_TRUE(waitUntil([&] { return !log.named(QStringLiteral("login")).isEmpty(); })) << u.account.toStdString();
        EXPECT_EQ(log.named(QStringLiteral("login")).first(),
            (QVariantList{true, u.permissionValue, u.isAdmin, data.superAccounts.contains(u.account)}))
            << u.account.toStdString();
        ASSERT_TRUE(waitUntil([&] { return peer()->loggedInConnections().size() == 1; }));
        QMetaObject::invokeMethod(dealer, "cancelLogin");
        ASSERT_TRUE(waitUntil([&] { return peer()->connections().isEmpty(); }));
    }
    settle();
    EXPECT_TRUE(log.named(QStringLiteral("failed")).isEmpty());
}

// After login the peer pushes its groups, machines, users and operators;
// the dispatcher's result methods turn them into its records and signals.
TEST_F(LanPeerLoginTest, PushesReachTheDispatcher)
{
    log.watch(dealer, &QDealCenter::sAddNewGroup, QStringLiteral("group"));
    login(QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
    int groups = 0;
    for (const QString& lv1 : data.lv1Names)
        groups += data.groups.value(lv1).size();
    ASSERT_TRUE(waitUntil([&] { return log.named(QStringLiteral("group")).size() == groups; }));
    QList<QVariantList> expected;
    for (const QString& lv1 : data.lv1Names)
        for (const QString& lv2 : data.groups.value(lv1))
            expected.append({lv1, lv2, false});
    EXPECT_EQ(log.named(QStringLiteral("group")), expected);
    settle();
    QStringList uuids;
    for (const mac_info& m : data.machines)
        uuids.append(m.uuid);
    uuids.sort();
    EXPECT_EQ(dealer->macMap.keys(), uuids);
    EXPECT_EQ(dealer->operatorMap.keys(), QStringList(data.operatorMap().keys()));
}

// A refused login is answered with false, leaves no connection behind and
// saves no settings.
TEST_F(LanPeerLoginTest, WrongPasswordIsRefusedAndSavesNothing)
{
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), "saveConnectCfg", Qt::BlockingQueuedConnection, Q_ARG(bool, true),
        Q_ARG(bool, false), Q_ARG(QString, QStringLiteral("before")), Q_ARG(QString, QStringLiteral("nobody")),
        Q_ARG(QString, QStringLiteral("old")));
    dealer->isRememberPassword = true;
    login(QStringLiteral("zhangwei"), QStringLiteral("not-the-password"));
    ASSERT_TRUE(waitUntil([&] { return !log.named(QStringLiteral("login")).isEmpty(); }));
    EXPECT_EQ(log.named(QStringLiteral("login")).first(), (QVariantList{false, 0, false, false}));
    // The client is dropped after the refusal: the connection goes, and the
    // callback that would have saved has long returned.
    ASSERT_TRUE(waitUntil([&] { return peer()->connections().isEmpty(); }));
    settle();
    EXPECT_TRUE(log.named(QStringLiteral("failed")).isEmpty());

    QVariantList stored;
    QObject receiver;
    QObject::connect(ZVDBSqlite::instance(), &ZVDBSqlite::sInitCfg, &receiver,
        [&](bool, QString ip, QString user, QString password, bool, bool, QVariantList) {
            stored = {ip, user, password};
        });
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), "initCfg");
    ASSERT_TRUE(waitUntil([&] { return !stored.isEmpty(); }));
    EXPECT_EQ(stored, (QVariantList{QStringLiteral("before"), QStringLiteral("nobody"), QStringLiteral("old")}));
    dealer->isRememberPassword = false;

    // The next login connects afresh and succeeds.
    log.entries.clear();
    login(QStringLiteral("zhangwei"), QStringLiteral("zw-2024"));
    ASSERT_TRUE(waitUntil([&] { return !log.named(QStringLiteral("login")).isEmpty(); }));
    EXPECT_EQ(log.named(QStringLiteral("login")).first().value(0), QVariant(true));
}

// A session counts from the accepted login until its client goes: the idle
// client made at start and a refused login are none, and the flag is up by
// the time a page hears of the login.
TEST_F(LanPeerLoginTest, SessionLastsFromAcceptedLoginUntilTheClientGoes)
{
    QMetaObject::invokeMethod(dealer, "start", Qt::BlockingQueuedConnection);
    EXPECT_TRUE(dealer->hasClient());
    EXPECT_FALSE(dealer->isLoggedIn());

    login(QStringLiteral("zhangwei"), QStringLiteral("not-the-password"));
    ASSERT_TRUE(waitUntil([&] { return !log.named(QStringLiteral("login")).isEmpty(); }));
    EXPECT_FALSE(dealer->isLoggedIn());

    for (const bool byPeer : {false, true}) {
        log.entries.clear();
        login(QStringLiteral("lina"), QStringLiteral("ln-2024"));
        ASSERT_TRUE(waitUntil([&] { return !log.named(QStringLiteral("login")).isEmpty(); }));
        EXPECT_TRUE(dealer->isLoggedIn()) << "by peer " << byPeer;
        if (byPeer) {
            peer()->closeAllConnections();
            ASSERT_TRUE(waitUntil([&] { return !log.named(QStringLiteral("failed")).isEmpty(); }));
        } else {
            QMetaObject::invokeMethod(dealer, "cancelLogin", Qt::BlockingQueuedConnection);
        }
        EXPECT_FALSE(dealer->isLoggedIn()) << "by peer " << byPeer;
    }
}

TEST_F(LanPeerLoginTest, PeerClosingTheConnectionIsOneFailure)
{
    login(QStringLiteral("lina"), QStringLiteral("ln-2024"));
    ASSERT_TRUE(waitUntil([&] { return peer()->loggedInConnections().size() == 1; }));
    peer()->closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return !log.named(QStringLiteral("failed")).isEmpty(); }));
    settle();
    EXPECT_EQ(log.named(QStringLiteral("failed")).size(), 1);
    EXPECT_FALSE(dealer->hasClient());
}

TEST_F(LanPeerLoginTest, NoListenerIsOneFailure)
{
    peer()->stop();
    login(QStringLiteral("lina"), QStringLiteral("ln-2024"));
    ASSERT_TRUE(waitUntil([&] { return !log.named(QStringLiteral("failed")).isEmpty(); }));
    settle();
    EXPECT_EQ(log.named(QStringLiteral("failed")).size(), 1);
    EXPECT_TRUE(log.named(QStringLiteral("login")).isEmpty());
}

// A reply read together with the state pushes sent before it reaches a
// page after them, as a page connects (queued from the network, direct from
// the records): it does not overtake the pushes on their way to the records.
TEST_F(LanPeerLoginTest, ReplyDoesNotOvertakeThePushesBeforeIt)
{
    ASSERT_TRUE(loginWithMachines());

    QStringList seen;
    QObject page;
    QObject::connect(dealer, &QDealCenter::sUpdateMacState, &page,
        [&](const QString& uuid, int, const QString&, const QString&) { seen.append(QStringLiteral("push ") + uuid); });
    QObject::connect(dealer, &QDealCenter::sQueryMacPermissionsResult, &page,
        [&](const MacUserPowerList& rows) { seen.append(QStringLiteral("reply %1").arg(rows.size())); });
    const mac_info a = data.machines.at(0);
    const mac_info b = data.machines.at(1);
    mac_user_power row;
    row.uuid = a.uuid;
    row.macName = a.macName;
    row.user = QStringLiteral("admin");
    ASSERT_EQ(peer()->runScript([&](ZVProtocolResolver& r) {
        r.lanMacStateResponse(a.uuid, a.macName, static_cast<unsigned char>((a.state + 1) % 4), a.ip);
        r.lanMacStateResponse(b.uuid, b.macName, static_cast<unsigned char>((b.state + 1) % 4), b.ip);
        r.lanQueryPermissionResult({row});
    }),
        1);
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 3; }));
    settle();
    EXPECT_EQ(seen.join(QStringLiteral(" | ")).toStdString(),
        QStringList({QStringLiteral("push ") + a.uuid, QStringLiteral("push ") + b.uuid, QStringLiteral("reply 1")})
            .join(QStringLiteral(" | "))
            .toStdString());
}

// A page that reads the records when a reply reaches it finds every push
// sent before the reply applied, however long the records take, and the
// replies arrive in the order they were sent. The pushes are many, so that
// the records take them in several turns of this thread, and this thread
// does not run its events until the first reply has been emitted (or a
// while has passed): a reply let go before the records are done reaches the
// page between those turns. The replies come in the pushes' last read, or
// on their own in a later read, once the pushes have left the dispatcher
// for the records. They are the machine page's pair: the run times, which
// the dispatcher emits as they are, then the alarms, which it passes on
// through a method of its own. Once the records are done nothing counts as
// waiting any more: a count left over would keep reading stopped.
TEST_F(LanPeerLoginTest, ReplyFindsEveryPushBeforeItInTheRecords)
{
    ASSERT_TRUE(loginWithMachines());

    // Each round moves every machine on to its next state: every push is a
    // change that the records announce.
    constexpr int kRounds = 5001;
    const int pushCount = kRounds * data.machines.size();
    const QString uuid = data.machines.at(0).uuid;
    const QString day = QStringLiteral("2024-05-06");
    const QMap<QString, int> counts{{QStringLiteral("E01"), 2}};
    const auto replies = [&](ZVProtocolResolver& r) {
        r.lanMacRunTimeResponse(uuid, day, counts);
        r.lanMacAlarmLogResponse(uuid, day, counts);
    };
    for (const bool repliesOnTheirOwn : {false, true}) {
        SCOPED_TRACE(repliesOnTheirOwn ? "replies in a later read" : "replies in the pushes' last read");
        ASSERT_TRUE(waitUntil([&] { return dealer->recordWork()->isIdle(); }));
        QHash<QString, int> start;
        for (const mac_info& m : data.machines)
            start.insert(m.uuid, dealer->macMap.value(m.uuid)->workState);
        const auto pushAll = [&](ZVProtocolResolver& r) {
            for (int round = 1; round <= kRounds; ++round)
                for (const mac_info& m : data.machines)
                    r.lanMacStateResponse(
                        m.uuid, m.macName, static_cast<unsigned char>((start.value(m.uuid) + round) % 4), m.ip);
        };

        int pushesSeen = 0;
        QStringList arrivals; // each reply, with the pushes seen before it
        QStringList stale;    // machines whose record missed a push at a reply
        const auto arrived = [&](const QString& reply) {
            arrivals.append(QStringLiteral("%1 after %2 pushes").arg(reply).arg(pushesSeen));
            for (auto it = start.cbegin(); it != start.cend(); ++it) {
                const int shown = dealer->macMap.value(it.key())->workState;
                const int sent = (it.value() + kRounds) % 4;
                if (shown != sent)
                    stale.append(QStringLiteral("%1: %2 shows %3, not %4").arg(reply, it.key()).arg(shown).arg(sent));
            }
        };
        QObject page;
        QObject::connect(dealer, &QDealCenter::sUpdateMacState, &page,
            [&](const QString&, int, const QString&, const QString&) { ++pushesSeen; });
        QObject::connect(dealer, &QDealCenter::sGetMacPageRuntimeByDateResult, &page,
            [&](const QString&, const QString&, const QMap<QString, int>&) { arrived(QStringLiteral("run times")); });
        QObject::connect(dealer, &QDealCenter::sGetMacPageAlarmByDateResult, &page,
            [&](const QString&, const QString&, const QMap<QString, int>&) { arrived(QStringLiteral("alarms")); });
        std::atomic<bool> emitted{false};
        QObject watcher;
        QObject::connect(dealer, &QDealCenter::sGetMacPageRuntimeByDateResult, &watcher,
            [&](const QString&, const QString&, const QMap<QString, int>&) { emitted = true; }, Qt::DirectConnection);
        const auto holdThisThread = [&](int ms) {
            QElapsedTimer clock;
            clock.start();
            while (!emitted && clock.elapsed() < ms)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };

        if (repliesOnTheirOwn) {
            ASSERT_EQ(peer()->runScript(pushAll), 1);
            holdThisThread(300);
            ASSERT_EQ(peer()->runScript(replies), 1);
        } else {
            ASSERT_EQ(peer()->runScript([&](ZVProtocolResolver& r) {
                pushAll(r);
                replies(r);
            }),
                1);
        }
        holdThisThread(300);
        ASSERT_TRUE(waitUntil([&] { return arrivals.size() == 2; }));
        const QString after = QStringLiteral(" after %1 pushes").arg(pushCount);
        EXPECT_EQ(arrivals.join(QStringLiteral("; ")).toStdString(),
            (QStringLiteral("run times") + after + QStringLiteral("; alarms") + after).toStdString());
        EXPECT_TRUE(stale.isEmpty()) << stale.mid(0, 5).join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(waitUntil([&] { return dealer->bytesAwaitingDispatcher() == 0; }))
            << dealer->bytesAwaitingDispatcher() << " bytes still count as waiting";
        settle();
    }

    // The records are emptied (a logout) while the pushes and the replies
    // behind them still wait there: what they held of their reads goes with
    // them, and nothing of that session counts as waiting any more.
    SCOPED_TRACE("records cleared while they wait");
    ASSERT_TRUE(waitUntil([&] { return dealer->recordWork()->isIdle(); }));
    ASSERT_EQ(peer()->runScript([&](ZVProtocolResolver& r) {
        for (int round = 1; round <= kRounds; ++round)
            for (const mac_info& m : data.machines)
                r.lanMacStateResponse(m.uuid, m.macName, static_cast<unsigned char>(round % 4), m.ip);
        replies(r);
    }),
        1);
    // Without running this thread's events, until pushes wait in the
    // records holding their read.
    QElapsedTimer clock;
    clock.start();
    while (!(dealer->recordWork()->hasWork() && dealer->bytesAwaitingDispatcher() > 0) && clock.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(dealer->recordWork()->hasWork());
    ASSERT_GT(dealer->bytesAwaitingDispatcher(), 0);
    dealer->contentClear();
    EXPECT_TRUE(waitUntil([&] { return dealer->bytesAwaitingDispatcher() == 0; }))
        << dealer->bytesAwaitingDispatcher() << " bytes still count as waiting";
}

// A logout empties the records on this thread before the dispatcher drops
// the connection on its own. What that connection delivered meanwhile (here
// already handed to the dispatcher, which was busy) fills nothing again:
// neither the group trees nor the OEE cache. The next login fills them.
TEST_F(LanPeerLoginTest, LoggedOutSessionFillsNothingBeforeItsClientGoes)
{
    ASSERT_TRUE(loginWithMachines());
    ASSERT_TRUE(waitUntil([&] { return !dealer->oeeShutItemsSnapshot().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return dealer->recordWork()->isIdle(); }));
    const QList<oee_shut_item> items = dealer->oeeShutItemsSnapshot();
    const QString late = QStringLiteral("迟到的分组");

    // The dispatcher's thread is held while the pushes are read and queued
    // to it, as it is when it is busy with earlier results.
    QSemaphore held, release;
    QMetaObject::invokeMethod(dealer, [&] {
        held.release();
        release.acquire();
    }, Qt::QueuedConnection);
    held.acquire();
    const quint64 before = dealer->resultQueue()->handedOver();
    const int sent = peer()->runScript([&](ZVProtocolResolver& r) {
        r.lanAddGroup({late}, {{late, {QStringLiteral("L2")}}});
        r.lanOeeShutItemList(items);
    });
    const bool queued = sent == 1 && waitUntil([&] { return dealer->resultQueue()->handedOver() > before; });
    dealer->contentClear();
    release.release();
    ASSERT_TRUE(queued);
    settle();
    ASSERT_TRUE(waitUntil([&] { return dealer->recordWork()->isIdle(); }));

    EXPECT_TRUE(dealer->lv1Names.isEmpty());
    EXPECT_TRUE(dealer->groupMap.isEmpty());
    EXPECT_EQ(dealer->treeModel.rootItem()->childCount(), 0);
    EXPECT_TRUE(dealer->oeeShutItemsSnapshot().isEmpty());

    ASSERT_TRUE(peertest::logout(dealer, peer()));
    ASSERT_TRUE(loginWithMachines());
    EXPECT_FALSE(dealer->lv1Names.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !dealer->oeeShutItemsSnapshot().isEmpty(); }));
}

// Requests issued from several threads at once reach the peer complete, and
// each thread's requests in the order that thread issued them.
TEST_F(LanPeerLoginTest, ThreadsKeepTheirOrder)
{
    login(QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
    ASSERT_TRUE(waitUntil([&] { return peer()->loggedInConnections().size() == 1; }));
    const int before = peer()->log().entries(0x0402).size();
    constexpr int kThreads = 3;
    constexpr int kRequests = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            // An unknown machine: the peer records the request and answers nothing.
            const QString uuid = QStringLiteral("order-%1").arg(t);
            for (int i = 0; i < kRequests; ++i)
                dealer->updateMacNickname(uuid, QString::number(i));
        });
    }
    for (std::thread& t : threads)
        t.join();
    ASSERT_TRUE(peer()->log().waitFor(
        [&](const QList<LanPeerRequest>& all) {
            int n = 0;
            for (const LanPeerRequest& r : all)
                n += r.method == 0x0402;
            return n == before + kThreads * kRequests;
        },
        10000));
    QVector<int> next(kThreads, 0);
    for (const LanPeerRequest& r : peer()->log().entries(0x0402)) {
        const QString uuid = r.args.value(0).toString();
        if (!uuid.startsWith(QStringLiteral("order-")))
            continue;
        const int t = uuid.mid(6).toInt();
        ASSERT_EQ(r.args.value(1).toString().toInt(), next[t]) << "thread " << t;
        ++next[t];
    }
    EXPECT_EQ(next, QVector<int>(kThreads, kRequests));
}

} // namespace
