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

QStringList allMachines(const LanPeerSeed& seed)
{
    QStringList uuids;
    for (const mac_info& m : seed.machines)
        uuids << m.uuid;
    return uuids;
}

// 款式工价's statistics of a day: pieces by style, and who made them.
QMap<QString, int> priceStatistics(TestClient& client, const LanPeerSeed& seed, const QString& day,
                                   QStringList* operators)
{
    QMap<QString, int> pieces;
    for (const ClientCall& c : repliesTo(client, [&](ZVProtocolResolver& r) {
             r.lanQueryFilePrice(u("price"), day, day + u(" 23:59:59"), allMachines(seed));
         })) {
        if (c.name != QLatin1String("setLanQueryFilePriceInfoCB"))
            continue;
        for (const QVariant& row : c.args.at(1).toList()) {
            const QStringList fields = row.toStringList();
            pieces[fields.value(1)] += fields.value(3).toInt();
            operators->append(fields.value(2));
        }
    }
    return pieces;
}

// 加工记录 of a day: the pieces of its processing records by style.
QMap<QString, int> processingRecords(TestClient& client, const LanPeerSeed& seed, const QString& day)
{
    QMap<QString, int> pieces;
    for (const ClientCall& c : repliesTo(client, [&](ZVProtocolResolver& r) {
             r.lanQueryLog(u("log"), 2, day, day, false, false, false, false, allMachines(seed));
         })) {
        if (c.name != QLatin1String("setLanQueryProcessResultCB"))
            continue;
        for (const QVariant& record : c.args.at(1).toList()) {
            const QVariantMap fields = record.toMap();
            for (const QVariant& item : fields.value(u("items")).toList())
                pieces[fields.value(u("fileName")).toString()] += item.toMap().value(u("pieceCount")).toInt();
        }
    }
    return pieces;
}

} // namespace

// The price statistics of a day are the sums of its processing records by
// style, every piece paid to an operator: for the seeded days, for today
// after --dates-to-today at midday, and after a live piece.
TEST_F(PeerTest, PriceStatisticsOfADayAreItsProcessingRecordsByStyle)
{
    const QDate today = lanpeerclock::today();
    const auto dayText = [&](int offset) { return QLocale::c().toString(today.addDays(offset), QStringLiteral("yyyy-MM-dd")); };
    const auto agree = [&](TestClient& client, const QString& day) {
        SCOPED_TRACE(day.toStdString());
        QStringList operators;
        const QMap<QString, int> prices = priceStatistics(client, seed, day, &operators);
        EXPECT_FALSE(prices.isEmpty());
        EXPECT_EQ(prices, processingRecords(client, seed, day));
        EXPECT_FALSE(operators.contains(QString()));
        return prices;
    };
    {
        auto client = loggedInClient(adminAccount());
        for (int offset : {-2, -1, 0})
            agree(*client, dayText(offset));
    }

    seed.shiftLogDatesToToday();
    seed.placeBeforeNow(QDateTime(today, QTime(12, 0)));
    ASSERT_TRUE(restartPeer());
    auto client = loggedInClient(adminAccount());
    const QMap<QString, int> before = agree(*client, dayText(0));
    const QString a04 = uuidOf(seed, "A-04");
    ASSERT_TRUE(peer->pushWorkLog(a04, u("T1001.dst"), 1, 60));
    client->waitForCall("setLanMacWorkLogCB");
    QMap<QString, int> expected = before;
    expected[u("T1001.dst")] += 1;
    EXPECT_EQ(agree(*client, dayText(0)), expected);
}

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
// current time, what happened by then keeps its time, so today's runs lie
// within the work time (the workshop's day time-line counts them from
// 08:00), and the price query's records are still the runs'.
TEST(LanPeerSeedDemo, DatesToTodayLeavesNothingAfterNow)
{
    const QDate today = lanpeerclock::today();
    const QString todayText = QLocale::c().toString(today, QStringLiteral("yyyy-MM-dd"));
    const struct {
        QTime now;
        bool leavesOut;
        bool runsToday;
    } cases[] = {
        {QTime(20, 0), false, true}, // the day is over: as seeded
        {QTime(10, 0), true, true},  // the morning, as seeded
        {QTime(6, 30), true, false}, // nothing of today has happened
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        LanPeerSeed seed;
        QString error;
        ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) << error.toStdString();
        seed.shiftLogDatesToToday();
        const LanPeerSeed shifted = seed;
        const QDateTime now(today, c.now);
        EXPECT_EQ(seed.placeBeforeNow(now) > 0, c.leavesOut);
        const QString nowText = QLocale::c().toString(now, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const auto text = [](const QDateTime& t) { return QLocale::c().toString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
        const auto time = [](const QString& t) { return QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
        const auto runEnd = [&](const LanPeerRun& r) { return text(time(r.start).addSecs(r.seconds)); };
        QStringList late;
        for (const LanPeerRun& r : seed.runs)
            if (runEnd(r) > nowText)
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

        // The runs ended by now stay as they were, and only they.
        QStringList kept;
        QStringList expected;
        for (const LanPeerRun& r : shifted.runs)
            if (runEnd(r) <= nowText)
                expected << r.uuid + QLatin1Char(' ') + r.start;
        bool runsToday = false;
        for (const LanPeerRun& r : seed.runs) {
            kept << r.uuid + QLatin1Char(' ') + r.start;
            if (r.start.startsWith(todayText)) {
                runsToday = true;
                EXPECT_GE(r.start.mid(11), QStringLiteral("08:00:00")) << r.start.toStdString();
                EXPECT_LE(runEnd(r).mid(11), QStringLiteral("17:30:00")) << r.start.toStdString();
            }
        }
        EXPECT_EQ(kept, expected);
        EXPECT_EQ(runsToday, c.runsToday);

        // The price query's records are made anew from what is left.
        LanPeerSeed derived = seed;
        derived.deriveProduction();
        ASSERT_EQ(seed.production.size(), derived.production.size());
        for (int i = 0; i < seed.production.size(); ++i) {
            EXPECT_EQ(seed.production.at(i).date, derived.production.at(i).date);
            EXPECT_EQ(seed.production.at(i).count, derived.production.at(i).count);
        }
    }
}
