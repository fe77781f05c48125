// The demo tells one story: a machine's tile counts what its day page sums,
// a stop has one name in the logs and on the day page, a finished piece
// only ever adds to the figures, and --dates-to-today leaves nothing of the
// seeded day after the current time.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMap>

#include <cmath>

#include "lanpeer_fixture.h"
#include "lanpeer_replies.h"
#include "lanpeerclock.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QString todayText()
{
    return lanpeerclock::todayText();
}

// Day totals by machine as the peer's machine list gives them.
QMap<QString, int> listedTotals(const ClientCall& list)
{
    QMap<QString, int> totals;
    for (const QVariant& m : list.args.at(0).toList())
        totals.insert(m.toMap().value(u("uuid")).toString(), m.toMap().value(u("dateTotal")).toInt());
    return totals;
}

// Each of today's order rows as "order machine -> produced".
QMap<QString, int> orderCounts(const ClientCall& rows)
{
    QMap<QString, int> counts;
    for (const QVariant& r : rows.args.at(1).toList()) {
        const QVariantList row = r.toList();
        counts.insert(row.at(1).toString() + QLatin1Char(' ') + row.at(0).toString(), row.at(4).toInt());
    }
    return counts;
}

// The name the day page gives each kind of abnormal stop (kind, sub).
QString dayPageName(int kind, int sub)
{
    if (kind == 100)
        return sub == 1 ? u("离岗") : sub == 2 ? u("换料") : QString();
    if (kind == 2 && sub > 0) {
        const char* names[] = {"抛线", "跳针", "球线", "尺寸"};
        return sub <= 4 ? u(names[sub - 1]) : QString();
    }
    const char* names[] = {"设备故障", "品质不良", "等待模板", "等待物料", "换线调试", "断针", "其他"};
    return kind >= 1 && kind <= 7 ? u(names[kind - 1]) : QString();
}

} // namespace

// The tile of every machine reads the sum of its runs of today, both for
// the seed as it is and after --dates-to-today has moved its days; and
// every seeded stop carries the name its kind has on the day page.
TEST_F(PeerTest, TotalsAreTheSumsOfTheRunsAndStopsHaveOneName)
{
    QMap<QPair<int, int>, QString> names;
    for (const LanPeerAbnormal& a : seed.abnormal) {
        EXPECT_EQ(a.type, dayPageName(a.kind, a.sub)) << a.start.toStdString();
        names.insert({a.kind, a.sub}, a.type);
    }
    // The OEE settings name the kinds the stops have.
    for (const QString& item : seed.outShutItems)
        EXPECT_TRUE(names.values().contains(item)) << item.toStdString();

    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "dates moved to today" : "as loaded");
        if (moved) {
            ASSERT_GT(seed.shiftLogDatesToToday(), 0);
            ASSERT_TRUE(restartPeer());
        }
        QMap<QString, int> sums;
        for (const LanPeerRun& r : seed.runs)
            if (r.start.startsWith(todayText()))
                sums[r.uuid] += r.pieces;
        ASSERT_GE(sums.size(), 5);
        auto client = loggedInClient(adminAccount());
        const QMap<QString, int> listed = listedTotals(client->waitForCall("setLanMacInfoCB"));
        ASSERT_EQ(listed.size(), seed.machines.size());
        for (auto it = listed.cbegin(); it != listed.cend(); ++it)
            EXPECT_EQ(it.value(), sums.value(it.key())) << it.key().toStdString();
    }
}

// A finished piece adds to its machine's day and to the workshop: no tile,
// order or total falls, whichever way a machine's pieces were counted
// before (its runs, or its production records where it had no run).
TEST_F(PeerTest, LivePieceOnlyRaisesTotals)
{
    // Evening: every working machine is past its seeded day.
    lanpeerclock::setOffset(qint64(std::ceil(
        QDateTime::currentDateTime().msecsTo(QDateTime(QDate::currentDate(), QTime(20, 0))) / 1000.0)));
    struct ResetClock {
        ~ResetClock() { lanpeerclock::setOffset(0); }
    } reset;
    // B-01 works without a run today; its order counts its production
    // records until its first piece brings a run.
    const QString b01 = uuidOf(seed, "B-01");
    seed.production.append(LanPeerProduction{b01, todayText(), u("T1001.dst"), u("孙强"), 20});
    seed.orders.append(LanPeerOrder{todayText(), u("今日订单四"), u("T1001.dst"), 0, {{b01, 50}}});
    ASSERT_TRUE(restartPeer());
    auto client = loggedInClient(adminAccount());
    const QMap<QString, int> before = listedTotals(client->waitForCall("setLanMacInfoCB"));
    const auto orders = [&] {
        const QList<ClientCall> got = repliesTo(*client, [](ZVProtocolResolver& r) { r.lanWorkshopQueryPlan(todayText()); });
        EXPECT_EQ(got.size(), 1);
        return got.size() == 1 ? orderCounts(got.first()) : QMap<QString, int>();
    };
    const QMap<QString, int> ordersBefore = orders();
    ASSERT_EQ(ordersBefore.value(u("今日订单四 ") + b01), 20);

    client->calls.clear();
    const int working = peer->pushLiveRound();
    ASSERT_GT(working, 0);
    ASSERT_TRUE(client->waitForCalls(4 * working));
    int pushes = 0;
    for (const ClientCall& c : client->calls) {
        if (c.name != QLatin1String("setLanMacWorkLogCB"))
            continue;
        ++pushes;
        int total = 0;
        const QVariantMap perFile = c.args.at(4).toMap();
        for (const QVariant& pieces : perFile)
            total += pieces.toInt();
        const QString uuid = c.args.at(0).toString();
        EXPECT_EQ(total, before.value(uuid) + 1) << uuid.toStdString();
    }
    EXPECT_EQ(pushes, working);

    const QMap<QString, int> ordersAfter = orders();
    ASSERT_EQ(ordersAfter.keys(), ordersBefore.keys());
    int sumBefore = 0;
    int sumAfter = 0;
    for (auto it = ordersBefore.cbegin(); it != ordersBefore.cend(); ++it) {
        EXPECT_GE(ordersAfter.value(it.key()), it.value()) << it.key().toStdString();
        sumBefore += it.value();
        sumAfter += ordersAfter.value(it.key());
    }
    EXPECT_GT(sumAfter, sumBefore);
    EXPECT_EQ(ordersAfter.value(u("今日订单四 ") + b01), 21);
}

// --dates-to-today at any time of day: nothing seeded lies after the
// current time, every record keeps to its day, and the seeded day is moved
// no further than it has to be.
TEST(LanPeerSeedDemo, DatesToTodayLeavesNothingAfterNow)
{
    const QDate today = lanpeerclock::today();
    const struct {
        QTime now;
        qint64 seconds; // moved back by
    } cases[] = {
        {QTime(20, 0), 0},                 // the day is over: as seeded
        {QTime(15, 0), 2 * 3600 + 40 * 60}, // the day ended 17:40: within the day
        {QTime(6, 30), 86400},              // the day starts 07:45: a day back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        LanPeerSeed seed;
        QString error;
        ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) << error.toStdString();
        seed.shiftLogDatesToToday();
        const LanPeerSeed shifted = seed;
        const QDateTime now(today, c.now);
        EXPECT_EQ(seed.placeBeforeNow(now), c.seconds);
        const QString nowText = QLocale::c().toString(now, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const auto text = [](const QDateTime& t) { return QLocale::c().toString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
        const auto time = [](const QString& t) { return QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
        QStringList late;
        for (const LanPeerRun& r : seed.runs)
            if (text(time(r.start).addSecs(r.seconds)) > nowText)
                late << r.start;
        for (const LanPeerPower& p : seed.power)
            if (p.shutdown > nowText)
                late << p.boot;
        for (const LanPeerAbnormal& a : seed.abnormal)
            if (a.end > nowText)
                late << a.start;
        for (const LanPeerAlarm& a : seed.alarms)
            if (a.time > nowText || a.solved > nowText)
                late << a.time;
        for (const LanPeerStop& s : seed.stops)
            if (s.end > nowText)
                late << s.start;
        EXPECT_EQ(late.join(QLatin1Char(' ')).toStdString(), "");
        // Moved alike, each record on its own day when moved within days.
        ASSERT_EQ(seed.runs.size(), shifted.runs.size());
        for (int i = 0; i < seed.runs.size(); ++i) {
            EXPECT_EQ(time(seed.runs.at(i).start).secsTo(time(shifted.runs.at(i).start)), c.seconds);
            if (c.seconds < 86400) {
                EXPECT_EQ(seed.runs.at(i).start.left(10), shifted.runs.at(i).start.left(10));
            }
        }
        // Production records follow the runs when the days move.
        ASSERT_EQ(seed.production.size(), shifted.production.size());
        for (int i = 0; i < seed.production.size(); ++i)
            EXPECT_EQ(QDate::fromString(seed.production.at(i).date, Qt::ISODate)
                          .daysTo(QDate::fromString(shifted.production.at(i).date, Qt::ISODate)),
                c.seconds / 86400);
    }
}
