// The peer's request log: large arguments are kept up to a budget, and past
// it a request that carried one is recorded without arguments. Arguments
// handed over as received are turned into values only when the log is read.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <thread>

#include "lanpeer_p.h"
#include "lanpeerlog.h"

namespace {

template <typename... T>
std::unique_ptr<LanPeerArgs> received(const T&... args)
{
    return std::make_unique<lanpeer::ReceivedArgs<T...>>(args...);
}

} // namespace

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

TEST(PeerLog, ReceivedArgumentsReadAsTheyWereWhenAppendedInOrderWithTheOthers)
{
    LanPeerLog log;
    QStringList uuids{QStringLiteral("m1")};
    QString account = QStringLiteral("admin");
    log.append(1, 0x1010, 0, received(uuids));
    log.append(2, 0x0000, 0, QVariantList{QStringLiteral("eager")});
    log.append(1, 0x0011, 1, received(account, 7u, true));
    log.append(1, 0x0509, 0, nullptr);
    // What the log holds is its own: the callers' values may change or go.
    uuids.append(QStringLiteral("m2"));
    account[0] = QLatin1Char('x');

    const QList<LanPeerRequest> entries = log.entries();
    ASSERT_EQ(entries.size(), 4);
    const struct {
        int connection;
        quint16 method;
        quint8 flag;
        QVariantList args;
    } want[] = {
        {1, 0x1010, 0, {QStringList{QStringLiteral("m1")}}},
        {2, 0x0000, 0, {QStringLiteral("eager")}},
        {1, 0x0011, 1, {QStringLiteral("admin"), 7u, true}},
        {1, 0x0509, 0, {}},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries.at(i).order, i);
        EXPECT_EQ(entries.at(i).connection, want[i].connection) << i;
        EXPECT_EQ(entries.at(i).method, want[i].method) << i;
        EXPECT_EQ(entries.at(i).flag, want[i].flag) << i;
        EXPECT_EQ(entries.at(i).args, want[i].args) << i;
    }
    EXPECT_EQ(log.entries(0x0011).value(0).args.value(0).toString(), QStringLiteral("admin"));
}

TEST(PeerLog, ReceivedChunksCountAgainstTheBudgetWhenAppended)
{
    LanPeerLog log;
    const QByteArray chunk(256 * 1024, 'c');
    for (int i = 0; i < 9; ++i)
        log.append(1, 0x050b, 0, received(i, chunk));
    // An eager entry after them keeps the budget already spent.
    log.append(1, 0x050b, 0, QVariantList{9, chunk});
    const QList<LanPeerRequest> entries = log.entries();
    ASSERT_EQ(entries.size(), 10);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(entries.at(i).args, (QVariantList{i, chunk})) << i;
    EXPECT_TRUE(entries.at(8).args.isEmpty());
    EXPECT_TRUE(entries.at(9).args.isEmpty());
}

TEST(PeerLog, AWaiterSeesTheArgumentsOfAReceivedRequest)
{
    LanPeerLog log;
    std::thread peer([&] {
        for (int i = 0; i < 3; ++i)
            log.append(1, quint16(0x0100 + i), 0, received(QStringLiteral("value %1").arg(i)));
    });
    LanPeerRequest found;
    EXPECT_TRUE(log.waitForMethod(0x0102, 5000, &found));
    peer.join();
    EXPECT_EQ(found.order, 2);
    EXPECT_EQ(found.args, (QVariantList{QStringLiteral("value 2")}));
}
