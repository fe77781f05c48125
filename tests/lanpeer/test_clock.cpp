// The peer's clock run off the system's: its today, the seed's days, the
// runs it records and the dates of its pushes and answers follow the
// offset, as a server whose clock is not the client's would.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include "lanpeer_fixture.h"
#include "lanpeer_replies.h"
#include "lanpeerclock.h"

namespace {

QString dayText(const QDate& day)
{
    return QLocale::c().toString(day, QStringLiteral("yyyy-MM-dd"));
}

// The offset holds for one case; the seed is loaded again under it.
class SkewedPeerTest : public PeerTest, public ::testing::WithParamInterface<qint64>
{
protected:
    void SetUp() override
    {
        lanpeerclock::setOffset(GetParam());
        PeerTest::SetUp();
    }
    void TearDown() override { lanpeerclock::setOffset(0); }
};

} // namespace

TEST_P(SkewedPeerTest, TodayRunsAndPushesFollowThePeersClock)
{
    const qint64 offset = GetParam();
    const QDateTime before = QDateTime::currentDateTime().addSecs(offset);
    const QString peerToday = lanpeerclock::todayText();
    EXPECT_EQ(lanpeerclock::offset(), offset);

    // The seed's runs of day 0 are the peer's today, whatever the system's.
    const QString a01 = uuidOf(seed, "A-01");
    int seededToday = 0;
    for (const LanPeerRun& r : seed.runs)
        if (r.uuid == a01 && r.start.startsWith(peerToday))
            ++seededToday;
    ASSERT_GT(seededToday, 0);

    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    ASSERT_TRUE(peer->pushWorkLog(a01, QStringLiteral("T1001.dst"), 2, 30));
    const ClientCall log = client->waitForCall("setLanMacWorkLogCB", 0);
    const QDateTime after = QDateTime::currentDateTime().addSecs(offset);
    ASSERT_EQ(log.args.size(), 6);
    const QString date = log.args.at(2).toString();
    const QDateTime start = QDateTime::fromString(
        log.args.at(3).toList().value(0).toMap().value(QStringLiteral("startTime")).toString(),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(start.isValid());
    // Stamped in whole seconds between the two readings of the peer's clock.
    EXPECT_LE(start.secsTo(before), 1);
    EXPECT_GE(start.secsTo(after), 0);
    EXPECT_EQ(date, dayText(start.date()));

    // The day's answer for that date holds the seeded runs and the new one.
    const QList<ClientCall> calls = repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanQueryMacDatas(a01, date); });
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.at(0).args.at(2).toList().size(), seededToday + 1);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SkewedPeerTest,
                         ::testing::Values(qint64(0), qint64(600), qint64(-600), qint64(3 * 3600),
                                           qint64(-3 * 3600), qint64(86400), qint64(-86400)));

TEST(PeerClock, OffsetIsBoundedAndZeroByDefault)
{
    EXPECT_EQ(lanpeerclock::offset(), 0);
    lanpeerclock::setOffset(lanpeerclock::kMaxOffset + 1);
    EXPECT_EQ(lanpeerclock::offset(), lanpeerclock::kMaxOffset);
    lanpeerclock::setOffset(-lanpeerclock::kMaxOffset - 1);
    EXPECT_EQ(lanpeerclock::offset(), -lanpeerclock::kMaxOffset);
    lanpeerclock::setOffset(0);
    EXPECT_EQ(lanpeerclock::today(), QDate::currentDate());
}
