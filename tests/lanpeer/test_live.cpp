// Live mode and the large machine day: a finished run is pushed alone with
// the day's totals, every working machine pushes in a live round, its
// pieces keep to the machine's day, and the day built in code is what a day
// query answers.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "lanpeer_fixture.h"
#include "lanpeer_replies.h"
#include "lanpeerclock.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QString today()
{
    return QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
}

// A record time of today.
QString at(const char* time)
{
    return today() + QLatin1Char(' ') + QLatin1String(time);
}

QDateTime timeOf(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Runs the peer's clock at a time of the system's today until the test
// ends: what live mode records depends on the time of day.
class PeerClockAt
{
public:
    explicit PeerClockAt(const QTime& time) { set(time); }
    ~PeerClockAt() { lanpeerclock::setOffset(0); }
    PeerClockAt(const PeerClockAt&) = delete;
    PeerClockAt& operator=(const PeerClockAt&) = delete;

    // The offset is whole seconds: rounded up, the clock reads `time` and
    // less than a second more.
    void set(const QTime& time)
    {
        const QDateTime now = QDateTime::currentDateTime();
        lanpeerclock::setOffset(qint64(std::ceil(now.msecsTo(QDateTime(now.date(), time)) / 1000.0)));
    }
};

QList<ClientCall> callsNamed(const TestClient& client, const char* name)
{
    QList<ClientCall> out;
    for (const ClientCall& c : client.calls)
        if (c.name == QLatin1String(name))
            out << c;
    return out;
}

} // namespace

TEST_F(PeerTest, FinishedRunIsPushedAloneWithTheDaysTotals)
{
    const QString a01 = uuidOf(seed, "A-01");
    int seededToday = 0;
    for (const LanPeerRun& r : seed.runs)
        if (r.uuid == a01 && r.start.startsWith(today()) && r.fileName == u("T1001.dst"))
            seededToday += r.pieces;
    ASSERT_GT(seededToday, 0);
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    ASSERT_TRUE(peer->pushWorkLog(a01, u("T1001.dst"), 3, 40));
    const ClientCall log = client->waitForCall("setLanMacWorkLogCB", 0);
    ASSERT_EQ(log.args.size(), 6);
    EXPECT_EQ(log.args.at(0).toString(), a01);
    EXPECT_EQ(log.args.at(2).toString(), today());
    const QVariantList records = log.args.at(3).toList();
    ASSERT_EQ(records.size(), 1); // the new run only, never the day again
    const QVariantMap run = records.first().toMap();
    EXPECT_EQ(run.value(u("count")).toInt(), 3);
    EXPECT_EQ(run.value(u("seconds")).toInt(), 40);
    EXPECT_EQ(run.value(u("fileName")).toString(), u("T1001.dst"));
    EXPECT_EQ(log.args.at(4).toMap().value(u("T1001.dst")).toInt(), seededToday + 3);
}

TEST_F(PeerTest, LiveRoundPushesEveryWorkingMachine)
{
    QStringList working;
    for (const mac_info& m : seed.machines)
        if (m.state == 2)
            working << m.uuid;
    ASSERT_EQ(working.size(), 7);
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    // In the evening every working machine is past its runs, stops and
    // power periods of the day: each finishes a piece and is switched on
    // again for it.
    PeerClockAt clock(QTime(20, 0));
    EXPECT_EQ(peer->pushLiveRound(), 7);
    ASSERT_TRUE(client->waitForCalls(4 * 7));
    auto uuidsOf = [&](const char* callback) {
        QStringList uuids;
        for (const ClientCall& c : client->calls)
            if (c.name == QLatin1String(callback))
                uuids << c.args.at(0).toString();
        return uuids;
    };
    EXPECT_EQ(uuidsOf("setLanMacWorkLogCB"), working);
    EXPECT_EQ(uuidsOf("setLanMacRunTimeResultCB"), working);
    EXPECT_EQ(uuidsOf("setLanMacUpdateAxisSpeedResultCB"), working);
    EXPECT_EQ(uuidsOf("setLanMacUpdateBobbinThreadResultCB"), working);
    for (const ClientCall& c : client->calls) {
        if (c.name == QLatin1String("setLanMacUpdateAxisSpeedResultCB")) {
            EXPECT_GE(c.args.at(1).toInt(), 600);
            EXPECT_LE(c.args.at(1).toInt(), 999);
        } else if (c.name == QLatin1String("setLanMacUpdateBobbinThreadResultCB")) {
            EXPECT_EQ(c.args.at(1).toInt(), 1); // used
            EXPECT_EQ(c.args.at(2).toInt(), 400); // total
        }
    }

    // A machine that stops working stops pushing; the next round counts on.
    ASSERT_TRUE(peer->pushMachineState(working.first(), 1));
    client->calls.clear();
    EXPECT_EQ(peer->pushLiveRound(), 6);
    const ClientCall bobbin = client->waitForCall("setLanMacUpdateBobbinThreadResultCB", 0);
    EXPECT_EQ(bobbin.args.at(0).toString(), working.at(1));
    EXPECT_EQ(bobbin.args.at(1).toInt(), 2);
}

// A-01 works alone; its day: switched on from 08:00 to 12:00, a run from
// 09:00 to 09:10 and a stop from 10:00 to 10:05.
TEST_F(PeerTest, LivePieceKeepsToTheMachinesDay)
{
    const QString a01 = uuidOf(seed, "A-01");
    for (mac_info& m : seed.machines)
        m.state = m.uuid == a01 ? 2 : 1;
    const auto ofA01 = [&](const auto& record) { return record.uuid == a01; };
    seed.runs.erase(std::remove_if(seed.runs.begin(), seed.runs.end(), ofA01), seed.runs.end());
    seed.power.erase(std::remove_if(seed.power.begin(), seed.power.end(), ofA01), seed.power.end());
    seed.abnormal.erase(std::remove_if(seed.abnormal.begin(), seed.abnormal.end(), ofA01), seed.abnormal.end());
    seed.stops.erase(std::remove_if(seed.stops.begin(), seed.stops.end(), ofA01), seed.stops.end());
    seed.power.append(LanPeerPower{a01, at("08:00:00"), at("12:00:00")});
    LanPeerRun run;
    run.uuid = a01;
    run.start = at("09:00:00");
    run.fileName = u("T7.dst");
    run.seconds = 600;
    run.pieces = 5;
    seed.runs.append(run);
    LanPeerAbnormal stop;
    stop.uuid = a01;
    stop.start = stop.inplace = at("10:00:00");
    stop.end = at("10:05:00");
    seed.abnormal.append(stop);

    const struct {
        const char* clock;
        const char* start;  // of the piece's run; nullptr: no piece; "": 30 s before it ends
        const char* opened; // the power period pushed; nullptr: none; "": from the piece's start
    } cases[] = {
        {"06:00:00", "", ""},                 // before the power-on: switched on for the piece
        {"00:00:10", "00:00:00", "00:00:00"}, // never before midnight
        {"08:00:10", "08:00:00", nullptr},    // not before the power-on
        {"09:05:00", nullptr, nullptr},       // inside a run, which counts its pieces
        {"09:10:05", "09:10:00", nullptr},    // after the run
        {"10:02:00", nullptr, nullptr},       // in a stop
        {"10:05:05", "10:05:00", nullptr},    // after the stop
        {"12:00:20", "12:00:00", "12:00:00"}, // after the power-off: switched on again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        ASSERT_TRUE(restartPeer());
        auto client = loggedInClient(adminAccount());
        client->calls.clear();
        const QTime clockTime = QTime::fromString(QLatin1String(c.clock), QStringLiteral("HH:mm:ss"));
        PeerClockAt clock(clockTime);
        EXPECT_EQ(peer->pushLiveRound(), 1);
        ASSERT_FALSE(client->waitForCall("setLanMacUpdateBobbinThreadResultCB").name.isEmpty());
        const QList<ClientCall> logs = callsNamed(*client, "setLanMacWorkLogCB");
        const QList<ClientCall> power = callsNamed(*client, "setLanMacRunTimeResultCB");
        if (!c.start) {
            EXPECT_TRUE(logs.isEmpty());
            EXPECT_TRUE(power.isEmpty());
            continue;
        }
        ASSERT_EQ(logs.size(), 1);
        const QVariantMap piece = logs.first().args.at(3).toList().value(0).toMap();
        const QDateTime start = timeOf(piece.value(u("startTime")).toString());
        const int seconds = piece.value(u("seconds")).toInt();
        const QDateTime end = start.addSecs(seconds);
        // It ends when the round ran; a slow machine may be a few seconds late.
        EXPECT_GE(QDateTime(QDate::currentDate(), clockTime).secsTo(end), 0);
        EXPECT_LE(QDateTime(QDate::currentDate(), clockTime).secsTo(end), 5);
        if (*c.start) {
            EXPECT_EQ(start, timeOf(at(c.start)));
        } else {
            EXPECT_EQ(seconds, 30);
        }
        if (!c.opened) {
            EXPECT_TRUE(power.isEmpty());
            continue;
        }
        ASSERT_EQ(power.size(), 1);
        EXPECT_EQ(power.first().args.at(0).toString(), a01);
        EXPECT_EQ(power.first().args.at(1).toString(), today());
        const QDateTime boot = *c.opened ? timeOf(at(c.opened)) : start;
        const QVariantMap periods = power.first().args.at(2).toMap();
        ASSERT_EQ(periods.size(), 1);
        EXPECT_EQ(timeOf(periods.firstKey()), boot);
        EXPECT_EQ(periods.first().toInt(), boot.secsTo(end));
    }
}

// Pieces every two seconds, around the times at which the seeded machines
// are switched on, leave a run or stop, and are switched off: the day of
// every working machine still holds runs one after another, each inside a
// power period, and the periods do not overlap either.
TEST_F(PeerTest, LivePiecesInQuickSuccessionFitTheDay)
{
    const QString a01 = uuidOf(seed, "A-01");
    QStringList working;
    for (const mac_info& m : seed.machines)
        if (m.state == 2)
            working << m.uuid;
    const struct {
        QTime clock;
        int openedForA01; // power periods live mode added to A-01's day
    } cases[] = {
        {QTime(7, 59, 56), 0},   // others are switched on at 08:00
        {QTime(9, 39, 56), 0},   // A-01 in a run until 09:40, then a stop
        {QTime(17, 29, 56), 1},  // A-01 is switched off at 17:30
        {QTime(20, 0), 1},       // every machine is off
    };
    constexpr int kRounds = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock.toString().toStdString());
        ASSERT_TRUE(restartPeer());
        auto client = loggedInClient(adminAccount());
        int seededPeriods = 0;
        for (const LanPeerPower& p : seed.power)
            seededPeriods += p.uuid == a01 && p.boot.startsWith(today());
        PeerClockAt clock(c.clock);
        for (int round = 0; round < kRounds; ++round) {
            clock.set(c.clock.addSecs(2 * round));
            EXPECT_EQ(peer->pushLiveRound(), working.size());
        }
        // What came before the answer to nothing: every push of the rounds.
        const QList<ClientCall> pushed = repliesTo(*client, [](ZVProtocolResolver&) {});
        // The machines went on working: the check below is not an empty one.
        EXPECT_GE(std::count_if(pushed.cbegin(), pushed.cend(),
                      [](const ClientCall& call) { return call.name == QLatin1String("setLanMacWorkLogCB"); }),
            kRounds);
        for (const QString& uuid : working) {
            SCOPED_TRACE(uuid.toStdString());
            client->calls.clear();
            const QList<ClientCall> day =
                repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanQueryMacDatas(uuid, today()); });
            QList<QPair<QDateTime, QDateTime>> runs, periods;
            for (const ClientCall& call : day) {
                if (call.name == QLatin1String("setLanQueryMacProcessCB")) {
                    for (const QVariant& v : call.args.at(2).toList()) {
                        const QVariantMap w = v.toMap();
                        const QDateTime start = timeOf(w.value(u("startTime")).toString());
                        runs.append({start, start.addSecs(w.value(u("seconds")).toInt())});
                    }
                } else if (call.name == QLatin1String("setLanMacRunTimeResultCB")) {
                    const QVariantMap map = call.args.at(2).toMap();
                    for (auto it = map.cbegin(); it != map.cend(); ++it)
                        periods.append({timeOf(it.key()), timeOf(it.key()).addSecs(it.value().toInt())});
                }
            }
            std::sort(runs.begin(), runs.end());
            std::sort(periods.begin(), periods.end());
            for (int i = 1; i < runs.size(); ++i)
                EXPECT_LE(runs.at(i - 1).second, runs.at(i).first) << "runs overlap at " << i;
            for (int i = 1; i < periods.size(); ++i)
                EXPECT_LE(periods.at(i - 1).second, periods.at(i).first) << "power periods overlap at " << i;
            for (const auto& r : runs) {
                EXPECT_TRUE(std::any_of(periods.cbegin(), periods.cend(),
                    [&](const QPair<QDateTime, QDateTime>& p) { return p.first <= r.first && r.second <= p.second; }))
                    << "run from " << r.first.toString().toStdString() << " while switched off";
            }
            if (uuid == a01) {
                EXPECT_EQ(periods.size(), seededPeriods + c.openedForA01);
            }
        }
    }
}

// A power period that live mode opens early in the morning comes after the
// day's seeded ones in the peer's list; the off-times of the shutdown log
// still run from one period to the next in time.
TEST_F(PeerTest, LivePowerPeriodTakesItsPlaceAmongTheOffTimes)
{
    const QString a01 = uuidOf(seed, "A-01");
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    PeerClockAt clock(QTime(6, 0));
    peer->pushLiveRound();
    const ClientCall log = client->waitForCall("setLanMacWorkLogCB");
    ASSERT_EQ(log.args.value(0).toString(), a01);
    const QVariantMap piece = log.args.at(3).toList().value(0).toMap();
    const QDateTime end = timeOf(piece.value(u("startTime")).toString()).addSecs(piece.value(u("seconds")).toInt());
    const QString off = QLocale::c().toString(end, QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    const QString ts = QStringLiteral("20240509101500");
    QList<ClientCall> shutdowns;
    for (const ClientCall& c : repliesTo(*client, [&](ZVProtocolResolver& r) {
             r.lanQueryLog(ts, 127, today(), today(), false, false, false, false, {a01});
         }))
        if (c.name == QLatin1String("setLanQueryShutdownResultCB"))
            shutdowns << c;
    // Off from the live piece until the seeded power-on at 07:55; the day
    // before ended at 17:30 yesterday, outside the span asked for.
    const QList<zv_log_shutdown> expected{
        zv_log_shutdown{u("A-01"), u("192.168.10.101"), at("07:55:00"), off, int(end.secsTo(timeOf(at("07:55:00"))))}};
    EXPECT_EQ(shutdowns, QList<ClientCall>{clientCall("setLanQueryShutdownResultCB", ts, expected)});
}

TEST_F(PeerTest, LargeMachineDayAnswersTheDayQuery)
{
    seed = LanPeerSeed::dayScale(seed, 40, 1000);
    ASSERT_EQ(seed.machines.size(), 40);
    const QString uuid = seed.machines.first().uuid;
    ASSERT_TRUE(restartPeer());
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    const QList<ClientCall> calls = repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanQueryMacDatas(uuid, today()); });
    ASSERT_EQ(calls.size(), 5);

    const QVariantList records = calls.at(0).args.at(2).toList();
    ASSERT_EQ(records.size(), 1000);
    QSet<QString> files;
    QString previousStart;
    qint64 pieces = 0;
    for (const QVariant& v : records) {
        const QVariantMap w = v.toMap();
        files.insert(w.value(u("fileName")).toString());
        const QString start = w.value(u("startTime")).toString();
        EXPECT_TRUE(start.startsWith(today()));
        EXPECT_GT(start, previousStart); // spread over the day, never twice
        previousStart = start;
        pieces += w.value(u("count")).toInt();
    }
    EXPECT_EQ(files.size(), 20);
    EXPECT_EQ(calls.at(1).args.at(2).toMap().size(), 48);
    const QVariantList abnormal = calls.at(2).args.at(2).toList(); // (packed key, seconds) pairs
    EXPECT_EQ(abnormal.size(), 12);
    for (const QVariant& pair : abnormal) {
        EXPECT_EQ(pair.toList().at(0).toInt() >> 16, 3); // three stops of each reason
        EXPECT_EQ(pair.toList().at(1).toInt(), 3 * 600); // ten minutes each
    }
    const QVariantMap alarms = calls.at(3).args.at(2).toMap();
    EXPECT_EQ(alarms.size(), 30);
    EXPECT_EQ(alarms.value(u("报警30")).toInt(), 30);
    EXPECT_EQ(calls.at(4).name, QLatin1String("setLanUpdateMacPlanResultCB"));
    EXPECT_EQ(calls.at(4).args.at(2).toInt(), 2000);
    EXPECT_EQ(pieces, 1000 / 3 * 6 + 1); // 1, 2, 3 pieces in turn
}
