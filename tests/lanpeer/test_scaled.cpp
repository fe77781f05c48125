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
