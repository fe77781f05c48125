// The workshop built in code for large runs: the machine count asked for,
// spread evenly over 50 level-2 groups that exist, the seed's own machines
// first (their records stay valid), every uuid once.
#include <gtest/gtest.h>

#include <QSet>

#include "lanpeerseed.h"

TEST(LanPeerSeedTest, ScaledWorkshop)
{
    LanPeerSeed base;
    QString error;
    ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &base, &error)) << error.toStdString();

    for (int machines : {1, 20, 1000}) {
        SCOPED_TRACE(machines);
        const LanPeerSeed seed = LanPeerSeed::scaled(base, machines);
        ASSERT_EQ(seed.machines.size(), machines);
        QSet<QString> uuids;
        QMap<QString, int> perGroup;
        for (const mac_info& m : seed.machines) {
            uuids.insert(m.uuid);
            EXPECT_TRUE(seed.hasGroup(m.lv1Name, m.lv2Name)) << m.lv1Name.toStdString();
            ++perGroup[m.lv1Name + QLatin1Char('/') + m.lv2Name];
        }
        EXPECT_EQ(uuids.size(), machines);
        for (int i = 0; i < qMin(machines, base.machines.size()); ++i)
            EXPECT_EQ(seed.machines.at(i).uuid, base.machines.at(i).uuid);
        if (machines == 1000) {
            EXPECT_EQ(perGroup.size(), 50);
            for (int count : perGroup)
                EXPECT_EQ(count, 20);
        }
        // Accounts and their groups are the seed's.
        EXPECT_EQ(seed.users.size(), base.users.size());
        EXPECT_TRUE(seed.hasGroup(QStringLiteral("办公室"), QStringLiteral("管理组")));
    }
    EXPECT_EQ(LanPeerSeed::scaled(base, 0).machines.size(), 1);
}

// The big workshop: everything large at once, on machines whose groups
// exist, the seed's machines first so their rights still hold.
TEST(LanPeerSeedTest, BigWorkshop)
{
    LanPeerSeed base;
    QString error;
    ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &base, &error)) << error.toStdString();
    const LanPeerSeed seed = LanPeerSeed::bigWorkshop(base);

    ASSERT_EQ(seed.machines.size(), 500);
    QMap<QString, int> perGroup;
    QSet<QString> uuids;
    for (const mac_info& m : seed.machines) {
        EXPECT_TRUE(seed.hasGroup(m.lv1Name, m.lv2Name)) << m.lv1Name.toStdString();
        ++perGroup[m.lv1Name + QLatin1Char('/') + m.lv2Name];
        uuids.insert(m.uuid);
    }
    EXPECT_EQ(uuids.size(), 500);
    EXPECT_EQ(perGroup.size(), 20);
    for (int count : perGroup)
        EXPECT_EQ(count, 25);
    for (int i = 0; i < base.machines.size(); ++i)
        EXPECT_EQ(seed.machines.at(i).uuid, base.machines.at(i).uuid);

    EXPECT_GE(seed.runs.size() + seed.power.size() + seed.alarms.size() + seed.abnormal.size(), 100000);
    EXPECT_EQ(seed.production.size(), LanPeerSeed::kBigLogRecords);
    int workFiles = 0;
    for (const QString& path : seed.machineFiles.value(seed.machines.first().uuid).keys())
        workFiles += path.startsWith(QLatin1String("/Work/"));
    EXPECT_GE(workFiles, 5000);
    EXPECT_EQ(seed.operators.size(), base.operators.size() + 500);
    EXPECT_EQ(seed.orders.size(), base.orders.size() + 300);
    for (const LanPeerOrder& order : seed.orders)
        for (const QString& uuid : order.counts.keys())
            EXPECT_NE(seed.machine(uuid), nullptr);
    EXPECT_EQ(seed.users.size(), base.users.size());
}
