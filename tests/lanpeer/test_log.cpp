// The peer's request log: large arguments are kept up to a budget, and past
// it a request that carried one is recorded without arguments.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QVariantList>

#include "lanpeerlog.h"

TEST(PeerLog, LargeArgumentsAreKeptUpToTheBudgetThenTheirRequestsLoseTheirArguments)
{
    LanPeerLog log;
    const QByteArray chunk(256 * 1024, 'c');
    const QByteArray digest(16, 'd');
    // Eight chunks fill the 2 MiB budget exactly, the ninth is past it.
    for (int i = 0; i < 9; ++i)
        log.append(1, 0x050b, 0, QVariantList{i, digest, chunk});
    // Small values are never past the budget.
    log.append(1, 0x0508, 0, QVariantList{7, digest});

    const QList<LanPeerRequest> entries = log.entries();
    ASSERT_EQ(entries.size(), 10);
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(entries.at(i).args.size(), 3) << i;
        EXPECT_EQ(entries.at(i).args.at(0).toInt(), i);
        EXPECT_EQ(entries.at(i).args.at(2).toByteArray(), chunk) << i;
    }
    EXPECT_EQ(entries.at(8).order, 8);
    EXPECT_EQ(entries.at(8).method, 0x050b);
    EXPECT_TRUE(entries.at(8).args.isEmpty());
    EXPECT_EQ(entries.at(9).args, (QVariantList{7, digest}));

    // A clear gives the budget back.
    log.clear();
    log.append(1, 0x050b, 0, QVariantList{0, digest, chunk});
    EXPECT_EQ(log.entries().first().args.size(), 3);
}
