// The group trees and the machine tiles filled by a real login against the
// LAN test peer: the lists travel through the network client and reach the
// models on this (GUI) thread.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QSet>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "dealcenter_testing.h"
#include "lanpeer.h"
#include "peer_fixture.h"
#include "qdealcenter.h"

using dealtest::waitUntil;

TEST(TreeLanPeerTest, LoginFillsTreesAndTilesAndLogoutEmptiesThem)
{
    ASSERT_TRUE(peertest::privateHome());
    const LanPeerSeed data = peertest::loadSeed();
    ASSERT_FALSE(::testing::Test::HasFailure());
    peertest::PeerOnFreePort peerOnPort{data};
    ASSERT_TRUE(peerOnPort.start());
    QDealCenter& c = *QDealCenter::instance();
    c.contentClear();

    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{
             &c.treeModel, &c.permissionTreeModel, &c.macModel, &c.userModel, &c.operatorModel, &c.macTableModel})
        testers.emplace_back(new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));

    peertest::login(&c, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
    QSet<QString> uuids;
    for (const mac_info& m : data.machines)
        uuids.insert(m.uuid);
    ASSERT_TRUE(waitUntil([&] { return c.macTableModel.macCount() == uuids.size() && !c.operatorMap.isEmpty(); }));

    QStringList lv1Shown;
    for (const DKTreeItem* lv1 : c.treeModel.rootItem()->children)
        lv1Shown.append(lv1->name);
    EXPECT_EQ(lv1Shown, c.lv1Names);
    // Every machine of a known group has its entry, showing its state.
    int placed = 0;
    for (const mac_record* mac : c.macMap) {
        const DKTreeItem* lv1 = c.treeModel.rootItem()->child(mac->lv1Name);
        const DKTreeItem* lv2 = lv1 ? lv1->child(mac->lv2Name) : nullptr;
        if (!lv2)
            continue;
        const DKTreeItem* entry = lv2->child(mac->uuid);
        ASSERT_NE(entry, nullptr) << mac->uuid.toStdString();
        EXPECT_EQ(entry->workState, mac->workState);
        ++placed;
    }
    EXPECT_GT(placed, 0);
    int total = 0;
    for (const DKTreeItem* lv1 : c.treeModel.rootItem()->children)
        total += lv1->totalCount;
    EXPECT_EQ(total, placed);
    // The account logged in is not among the users listed.
    EXPECT_FALSE(c.userMap.contains(QStringLiteral("admin")));

    // Logout: the client goes and the session's trees with it.
    EXPECT_TRUE(peertest::logout(&c, peerOnPort.peer()));
    QMetaObject::invokeMethod(&c, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    c.contentClear();
    EXPECT_EQ(c.treeModel.rowCount(), 0);
    EXPECT_EQ(c.macTableModel.macCount(), 0);
}

// Logged in to a peer serving the seed, with every machine's tile made;
// logs out and empties the dispatcher afterwards.
class PushLanPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peertest::privateHome());
        data = peertest::loadSeed();
        ASSERT_FALSE(HasFailure());
        ASSERT_GE(data.machines.size(), 2);
        peerOnPort = std::make_unique<peertest::PeerOnFreePort>(data);
        ASSERT_TRUE(peerOnPort->start());
        c.contentClear();
        peertest::login(&c, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
        ASSERT_TRUE(waitUntil([&] { return c.macTableModel.macCount() == data.machines.size(); }));
    }
    void TearDown() override
    {
        if (peerOnPort) {
            EXPECT_TRUE(peertest::logout(&c, peer()));
        }
        QMetaObject::invokeMethod(&c, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
        c.contentClear();
    }
    LanPeer* peer() const { return peerOnPort->peer(); }

    LanPeerSeed data;
    std::unique_ptr<peertest::PeerOnFreePort> peerOnPort;
    QDealCenter& c = *QDealCenter::instance();
};

// State pushes that arrive together reach the records as one run, yet in
// the order they were sent, also around another kind of message in between:
// a machine pushed twice ends in its later state, and a machine announced
// in the middle of the run takes the push that follows its announcement.
TEST_F(PushLanPeerTest, StatePushesOfOneReadKeepTheirOrder)
{
    QAbstractItemModelTester tester(&c.treeModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const mac_info a = data.machines.at(0);
    const mac_info b = data.machines.at(1);
    mac_info added = a;
    added.uuid = QStringLiteral("5b0e7c1e-0d7a-4a55-8f43-00000000a11d");
    added.macName = QStringLiteral("Z-99");
    added.state = 0;
    QList<QPair<QString, int>> seen;
    QObject context;
    QObject::connect(&c, &QDealCenter::sUpdateMacState, &context,
        [&](const QString& uuid, int state, const QString&, const QString&) { seen.append({uuid, state}); });

    const auto other = [](const mac_info& m, int step) { return static_cast<unsigned char>((m.state + step) % 4); };
    ASSERT_EQ(peer()->runScript([&](ZVProtocolResolver& r) {
        r.lanMacStateResponse(a.uuid, a.macName, other(a, 1), a.ip);
        r.lanMacStateResponse(b.uuid, b.macName, other(b, 1), b.ip);
        r.lanMacStateResponse(a.uuid, a.macName, other(a, 2), a.ip);
        r.lanAddNewMacResponse(added);
        r.lanMacStateResponse(added.uuid, added.macName, 2, added.ip);
    }),
        1);
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 4; }));
    QCoreApplication::processEvents();
    const QList<QPair<QString, int>> expected{
        {a.uuid, other(a, 1)}, {b.uuid, other(b, 1)}, {a.uuid, other(a, 2)}, {added.uuid, 2}};
    EXPECT_EQ(seen, expected);
    ASSERT_TRUE(c.macMap.contains(added.uuid));
    EXPECT_EQ(c.macMap.value(a.uuid)->workState, other(a, 2));
    EXPECT_EQ(c.macMap.value(added.uuid)->workState, 2);
    ASSERT_NE(c.macTableModel.tile(added.uuid), nullptr);
    EXPECT_EQ(c.macTableModel.tile(added.uuid)->workState, 2);
}

// The pushes of one read travel packed together: each push's texts reach
// the receivers and the records as they were sent, a name longer than the
// run's first room (which the texts before it must survive) included, and
// an empty address leaves the machine its own.
TEST_F(PushLanPeerTest, PushTextsOfOneReadArriveAsSent)
{
    const mac_info a = data.machines.at(0);
    const mac_info b = data.machines.at(1);
    ASSERT_FALSE(b.ip.isEmpty());
    const QString longName = QString(20000, QChar(0x673A)) + QStringLiteral("-end");
    struct Seen {
        QString uuid;
        int state;
        QString name;
        QString ip;
    };
    std::vector<Seen> seen;
    QObject context;
    QObject::connect(&c, &QDealCenter::sUpdateMacState, &context,
        [&](const QString& uuid, int state, const QString& name, const QString& ip) {
            seen.push_back({uuid, state, name, ip});
        });
    const auto other = [](const mac_info& m, int step) { return static_cast<unsigned char>((m.state + step) % 4); };
    ASSERT_EQ(peer()->runScript([&](ZVProtocolResolver& r) {
        r.lanMacStateResponse(b.uuid, b.macName, other(b, 1), QString());
        r.lanMacStateResponse(a.uuid, longName, other(a, 1), a.ip);
        r.lanMacStateResponse(a.uuid, QStringLiteral("A"), other(a, 2), QStringLiteral("10.6.6.6"));
    }),
        1);
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 3; }));
    QCoreApplication::processEvents();

    ASSERT_EQ(seen.size(), 3u);
    const Seen expected[] = {{b.uuid, other(b, 1), b.macName, b.ip},
                             {a.uuid, other(a, 1), longName, a.ip},
                             {a.uuid, other(a, 2), QStringLiteral("A"), QStringLiteral("10.6.6.6")}};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].uuid, expected[i].uuid) << i;
        EXPECT_EQ(seen[i].state, expected[i].state) << i;
        EXPECT_EQ(seen[i].name, expected[i].name) << i;
        EXPECT_EQ(seen[i].ip, expected[i].ip) << i;
    }
    EXPECT_EQ(c.macMap.value(b.uuid)->ip, b.ip);
    EXPECT_EQ(c.macMap.value(a.uuid)->name, QStringLiteral("A"));
    EXPECT_EQ(c.macTableModel.tile(a.uuid)->macName, QStringLiteral("A"));
}

// The client keeps the strings it hands pushes' texts in and writes later
// pushes' texts into them. A name or address that the records, the tiles
// or a signal's receiver took from a push stays as it was when later reads
// bring other texts of the same length.
TEST_F(PushLanPeerTest, TextsTakenFromAPushStayWhenLaterPushesBringOthers)
{
    QStringList names;
    QStringList ips;
    QObject context;
    QObject::connect(&c, &QDealCenter::sUpdateMacState, &context,
        [&](const QString&, int, const QString& name, const QString& ip) {
            names.append(name);
            ips.append(ip);
        });
    const mac_info a = data.machines.at(0);
    ASSERT_EQ(peer()->runScript([&](ZVProtocolResolver& r) {
        r.lanMacStateResponse(a.uuid, QStringLiteral("Renamed-A"), a.state, QStringLiteral("10.9.9.91"));
    }),
        1);
    ASSERT_TRUE(waitUntil([&] { return names.size() == 1; }));

    // Every other machine, renamed, in reads of their own.
    const auto otherName = [](int i, int round) { return QStringLiteral("Other-%1").arg(i + round, 3, 10, QLatin1Char('0')); };
    const int last = data.machines.size() - 1;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(peer()->runScript([&](ZVProtocolResolver& r) {
            for (int i = 1; i <= last; ++i) {
                const mac_info& m = data.machines.at(i);
                r.lanMacStateResponse(m.uuid, otherName(i, round), m.state,
                    QStringLiteral("10.8.8.%1").arg(i % 100, 2, 10, QLatin1Char('0')));
            }
        }),
            1);
        ASSERT_TRUE(waitUntil([&] { return c.macMap.value(data.machines.at(last).uuid)->name == otherName(last, round); }));
    }
    QCoreApplication::processEvents();

    EXPECT_EQ(names.first(), "Renamed-A");
    EXPECT_EQ(ips.first(), "10.9.9.91");
    const mac_record* mac = c.macMap.value(a.uuid);
    ASSERT_NE(mac, nullptr);
    EXPECT_EQ(mac->name, "Renamed-A");
    EXPECT_EQ(mac->ip, "10.9.9.91");
    EXPECT_EQ(c.macTableModel.tile(a.uuid)->macName, "Renamed-A");
    EXPECT_EQ(c.macMap.value(data.machines.at(1).uuid)->name, "Other-002");
}

// The reading thread writes later pushes into the strings of runs the GUI
// thread has given back. Here the next pushes arrive while the GUI thread is
// still inside the run before, again and again: every push must reach the
// receivers whole (uuid, name and address of the same push) and in the
// order sent, so no run's strings are written while it is still in use.
TEST_F(PushLanPeerTest, PushesReadWhileARunIsBeingAppliedReachReceiversWholeAndInOrder)
{
    constexpr int kRounds = 16;
    constexpr int kPerRound = 1500;
    const int machines = data.machines.size();
    const auto nameOf = [](int machine, int serial) {
        return QStringLiteral("M%1-S%2").arg(machine, 2, 10, QLatin1Char('0')).arg(serial, 5, 10, QLatin1Char('0'));
    };
    const auto ipOf = [](int serial) { return QStringLiteral("10.7.%1.%2").arg(serial / 256).arg(serial % 256); };
    QHash<QString, int> indexOf;
    for (int i = 0; i < machines; ++i)
        indexOf.insert(data.machines.at(i).uuid, i);

    std::mutex mutex;
    std::condition_variable applied;
    int seen = 0;
    int lastSerial = -1;
    QStringList faults;
    QObject context;
    QObject::connect(&c, &QDealCenter::sUpdateMacState, &context,
        [&](const QString& uuid, int, const QString& name, const QString& ip) {
            const int serial = name.mid(5).toInt();
            if (name != nameOf(indexOf.value(uuid, -1), serial) || ip != ipOf(serial) || serial <= lastSerial)
                faults.append(QStringLiteral("%1 %2 %3 after %4").arg(uuid, name, ip).arg(lastSerial));
            lastSerial = serial;
            std::lock_guard<std::mutex> lock(mutex);
            ++seen;
            applied.notify_one();
        });

    // Each round goes out once the GUI thread has taken a tenth of the one
    // before, so it is read while most of that run is still to be applied.
    std::atomic<bool> sendFailed{false};
    bool stop = false; // under mutex
    std::thread sender([&] {
        for (int round = 0; round < kRounds; ++round) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                const int before = round * kPerRound - kPerRound * 9 / 10;
                if (!applied.wait_for(lock, std::chrono::seconds(30), [&] { return stop || seen >= before; })) {
                    sendFailed = true;
                    return;
                }
                if (stop)
                    return;
            }
            const int sent = peer()->runScript([&](ZVProtocolResolver& r) {
                for (int p = 0; p < kPerRound; ++p) {
                    const int serial = round * kPerRound + p;
                    const int m = serial % machines;
                    const mac_info& info = data.machines.at(m);
                    r.lanMacStateResponse(info.uuid, nameOf(m, serial), info.state, ipOf(serial));
                }
            });
            if (sent != 1) {
                sendFailed = true;
                return;
            }
        }
    });
    const bool all = waitUntil(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return seen == kRounds * kPerRound || sendFailed || !faults.isEmpty();
        },
        120000);
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
        applied.notify_one();
    }
    sender.join();

    ASSERT_FALSE(sendFailed);
    EXPECT_TRUE(all);
    EXPECT_EQ(faults.mid(0, 5).join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_EQ(lastSerial, kRounds * kPerRound - 1);
}
