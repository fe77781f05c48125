// The group trees and the machine tiles filled by a real login against the
// LAN test peer: the lists travel through the network client and reach the
// models on this (GUI) thread.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QMetaObject>
#include <QSet>

#include <memory>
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

// State pushes that arrive together reach the records as one run, yet in
// the order they were sent, also around another kind of message in between:
// a machine pushed twice ends in its later state, and a machine announced
// in the middle of the run takes the push that follows its announcement.
TEST(TreeLanPeerTest, StatePushesOfOneReadKeepTheirOrder)
{
    ASSERT_TRUE(peertest::privateHome());
    const LanPeerSeed data = peertest::loadSeed();
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_GE(data.machines.size(), 2);
    peertest::PeerOnFreePort peerOnPort{data};
    ASSERT_TRUE(peerOnPort.start());
    QDealCenter& c = *QDealCenter::instance();
    c.contentClear();
    QAbstractItemModelTester tester(&c.treeModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    peertest::login(&c, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
    ASSERT_TRUE(waitUntil([&] { return c.macTableModel.macCount() == data.machines.size(); }));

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
    ASSERT_EQ(peerOnPort.peer()->runScript([&](ZVProtocolResolver& r) {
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

    EXPECT_TRUE(peertest::logout(&c, peerOnPort.peer()));
    QMetaObject::invokeMethod(&c, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    c.contentClear();
}
