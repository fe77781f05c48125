// Log queries, statistics and a machine's day, against the seeded records
// of machines A-01 and C-01 (written out here as the seed file has them).
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QLocale>

#include <algorithm>

#include "lanpeer_fixture.h"
#include "lanpeerseed.h"
#include "lanpeer_replies.h"

namespace {

const QString kTs = QStringLiteral("20240509101500");
const QString kIpA01 = QStringLiteral("192.168.10.101");
const QString kIpC01 = QStringLiteral("192.168.10.111");

QString t(const char* time)
{
    return QString::fromLatin1(time);
}

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

class LogTest : public PeerTest
{
protected:
    void SetUp() override
    {
        PeerTest::SetUp();
        a01 = uuidOf(seed, "A-01");
        c01 = uuidOf(seed, "C-01");
        client = loggedInClient(adminAccount());
        client->calls.clear();
    }

    QList<ClientCall> ask(const std::function<void(ZVProtocolResolver&)>& send) { return repliesTo(*client, send); }

    QString a01;
    QString c01;
    std::unique_ptr<TestClient> client;
};

zv_abnormal_info abnormal(const QString& extra, const char* mac, const char* type, const char* start, const char* inplace,
    const char* end, int duration)
{
    return zv_abnormal_info{u("2024-05-06"), extra, u(mac), QString(), u(type), t(start), t(inplace), t(end), duration};
}

// Whether a "yyyy-MM-dd HH:mm:ss" time lies on one of the days.
bool inDays(const QString& time, const QString& first, const QString& last)
{
    return time.left(10) >= first && time.left(10) <= last;
}

} // namespace

// Every table of the first query, in the order of the bits, then the end;
// unknown and repeated machines are passed over.
TEST_F(LogTest, FirstQueryPushesEveryWantedTableThenEnds)
{
    MapQueryStatistic summary;
    summary.keys = QStringList{a01, c01};
    summary.statistics.insert(a01, zv_statistic_mac{u("A-01"), {zv_statistic_item{u("T1001.dst"), 60, u("赵磊")}}});
    summary.statistics.insert(c01, zv_statistic_mac{u("C-01"), {zv_statistic_item{u("T3005.dst"), 90, u("吴涛")}}});

    zv_log_process a01Runs{QString(), u("A-01"), QString(), u("2024-05-06"), u("T1001.dst"),
        {zv_log_process_item{t("2024-05-06 08:10:00"), 1800, 35, 12000, 20, 90, 120, 120},
            zv_log_process_item{t("2024-05-06 09:00:00"), 3600, 70, 24000, 40, 90, 300, 300}}};
    zv_log_process c01Runs{QString(), u("C-01"), QString(), u("2024-05-06"), u("T3005.dst"),
        {zv_log_process_item{t("2024-05-06 13:00:00"), 2700, 20, 9000, 90, 30, 60, 60}}};

    const QList<zv_log_runtime> runtime{
        zv_log_runtime{u("A-01"), kIpA01, u("2024-05-06"),
            {zv_log_runtime_item{t("2024-05-06 07:55:00"), t("2024-05-06 17:30:00"), 34500, 5400, 209}}},
        zv_log_runtime{u("C-01"), kIpC01, u("2024-05-06"),
            {zv_log_runtime_item{t("2024-05-06 12:30:00"), t("2024-05-06 16:00:00"), 12600, 2700, 600}}}};
    const QList<zv_abnormal_info> abnormals{
        abnormal(QString(), "A-01", "抛线", "2024-05-06 10:02:11", "2024-05-06 10:03:30", "2024-05-06 10:05:40", 209),
        abnormal(QString(), "C-01", "换线调试", "2024-05-06 13:50:00", "2024-05-06 13:52:00", "2024-05-06 14:00:00", 600)};
    const QList<zv_log_alarm> alarms{
        zv_log_alarm{u("A-01"), kIpA01, u("2024-05-06"),
            {alarm_log_info{t("2024-05-06 10:02:11"), u("断线"), t("2024-05-06 10:05:40"), 209},
                alarm_log_info{t("2024-05-06 14:20:00"), u("缺底线"), t("2024-05-06 14:22:30"), 150}}},
        zv_log_alarm{u("C-01"), kIpC01, u("2024-05-06"),
            {alarm_log_info{t("2024-05-06 13:40:05"), u("断线"), t("2024-05-06 13:41:00"), 55}}}};
    const QList<zv_log_shutdown> shutdowns{
        zv_log_shutdown{u("A-01"), kIpA01, t("2024-05-07 07:50:00"), t("2024-05-06 17:30:00"), 51600},
        zv_log_shutdown{u("C-01"), kIpC01, t("2024-05-08 08:45:00"), t("2024-05-06 16:00:00"), 146700}};
    const QList<zv_log_processstop> stops{
        zv_log_processstop{u("A-01"), QString(), 1, t("2024-05-06 12:00:00"), t("2024-05-06 12:45:00"), 2700}};

    const QList<ClientCall> expected{clientCall("setLanQueryProcessStatisticResultCB", kTs, summary),
        clientCall("setLanQueryProcessResultCB", kTs, QList<zv_log_process>{a01Runs, c01Runs}),
        clientCall("setLanQueryRuntimeResultCB", kTs, runtime), clientCall("setLanQueryAbnormalResultCB", kTs, abnormals),
        clientCall("setLanQueryAlarmResultCB", kTs, alarms), clientCall("setLanQueryShutdownResultCB", kTs, shutdowns),
        clientCall("setLanQueryProcessStopResultCB", kTs, stops), clientCall("setLanQueryLogResultCB", kTs)};
    EXPECT_EQ(ask([&](ZVProtocolResolver& r) {
        r.lanQueryLog(kTs, 127, t("2024-05-06 00:00:00"), t("2024-05-06 23:59:59"), true, false, false, true,
            {a01, QStringLiteral("nope"), c01, a01});
    }),
        expected);

    // Only the tables asked for, empty ones included; nothing outside the span.
    EXPECT_EQ(ask([&](ZVProtocolResolver& r) {
        r.lanQueryLog(kTs, 2 | 64, t("2024-05-09 00:00:00"), t("2024-05-09 23:59:59"), false, false, false, false, {a01});
    }),
        (QList<ClientCall>{clientCall("setLanQueryProcessResultCB", kTs, QList<zv_log_process>{}),
            clientCall("setLanQueryProcessStopResultCB", kTs, QList<zv_log_processstop>{}),
            clientCall("setLanQueryLogResultCB", kTs)}));
}

// The second query sends its four tables then the same end; bounds that are
// dates alone take whole days.
TEST_F(LogTest, SecondQueryPushesFourTablesThenEnds)
{
    zv_log_process_detail run;
    run.extraText = c01;
    run.macName = u("C-01");
    run.fileName = u("T3005.dst");
    run.processDate = u("2024-05-06");
    run.fileStitches = 9000;
    run.bobbinUsage = 20;
    run.pieceCount = 90;
    run.processTime = 2700;
    run.completedStitches = 9000;
    run.operatorName = u("吴涛");
    run.actualProcessTime = 2640;
    run.startTime = t("2024-05-06 13:00:00");
    run.standbyTime = 60;
    const zv_log_runtime_info period{u("2024-05-06"), c01, u("C-01"), t("2024-05-06 12:30:00"), t("2024-05-06 16:00:00"),
        12600, 2700, 600};
    const zv_log_alarm_info alarm{u("2024-05-06"), c01, u("C-01"), u("断线"), t("2024-05-06 13:40:05"),
        t("2024-05-06 13:41:00"), 55.0};

    EXPECT_EQ(ask([&](ZVProtocolResolver& r) { r.lanQueryLog2(kTs, u("2024-05-06"), u("2024-05-07"), {c01}); }),
        (QList<ClientCall>{clientCall("setLanQueryProcess2ResultCB", kTs, QList<zv_log_process_detail>{run}),
            clientCall("setLanQueryRuntime2ResultCB", kTs, QList<zv_log_runtime_info>{period}),
            clientCall("setLanQueryAbnormal2ResultCB", kTs,
                QList<zv_abnormal_info>{abnormal(c01, "C-01", "换线调试", "2024-05-06 13:50:00", "2024-05-06 13:52:00",
                    "2024-05-06 14:00:00", 600)}),
            clientCall("setLanQueryAlarm2ResultCB", kTs, QList<zv_log_alarm_info>{alarm}),
            clientCall("setLanQueryLogResultCB", kTs)}));
}

// A query narrowed to files or operators answers with the summary of the
// runs that match, then the end.
TEST_F(LogTest, NarrowedQueryAnswersWithMatchingSummary)
{
    struct Case {
        const char* what;
        bool isFile;
        QStringList items;
        QStringList keys;
        QList<zv_statistic_mac> entries;
    };
    const QString a02 = uuidOf(seed, "A-02");
    const Case cases[] = {
        {"by operator", false, {u("赵磊")}, {a01},
            {zv_statistic_mac{u("A-01"), {zv_statistic_item{u("T1001.dst"), 60, u("赵磊")},
                                             zv_statistic_item{u("T1002.dst"), 72, u("赵磊")}}}}},
        {"by file", true, {u("T1001.dst")}, {a01, a02},
            {zv_statistic_mac{u("A-01"), {zv_statistic_item{u("T1001.dst"), 60, u("赵磊")}}},
                zv_statistic_mac{u("A-02"), {zv_statistic_item{u("T1001.dst"), 58, u("钱敏")}}}}},
        {"nothing matches", true, {u("none.dst")}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapQueryStatistic expected;
        expected.keys = c.keys;
        for (int i = 0; i < c.keys.size(); ++i)
            expected.statistics.insert(c.keys.at(i), c.entries.at(i));
        EXPECT_EQ(ask([&](ZVProtocolResolver& r) {
            r.lanQueryLogsByFilter(c.isFile, kTs, u("2024-05-06"), u("2024-05-08"), {a01, a02, c01}, c.items);
        }),
            (QList<ClientCall>{clientCall("setLanQueryProcessStatisticResultCB", kTs, expected),
                clientCall("setLanQueryLogResultCB", kTs)}));
    }
}

// A machine's day: its runs, power periods, abnormal stops (kind 2, sub 1,
// one stop, its seconds, and no type: they are no new stops) and alarms; a day without runs sends no run list,
// and a day with a plan ends with the plan.
TEST_F(LogTest, MachineDayAnswersFromTheDaysRecords)
{
    const QString day = u("2024-05-06");
    const auto run = [&](const char* start, int seconds, int pieces) {
        work_log w;
        w.fileName = u("T1001.dst");
        w.startTime = t(start);
        w.seconds = seconds;
        w.count = pieces;
        w.date = day;
        return w;
    };
    EXPECT_EQ(ask([&](ZVProtocolResolver& r) { r.lanQueryMacDatas(a01, day); }),
        (QList<ClientCall>{clientCall("setLanQueryMacProcessCB", a01, day,
                               QList<work_log>{run("2024-05-06 08:10:00", 1800, 20), run("2024-05-06 09:00:00", 3600, 40)}),
            clientCall("setLanMacRunTimeResultCB", a01, day, QMap<QString, int>{{t("2024-05-06 07:55:00"), 34500}}),
            clientCall("setLanMacAbnormalResultCB", a01, day, QMap<int, int>{{2 | 1 << 8 | 1 << 16, 209}}, QString(), 0),
            clientCall("setLanMacAlarmLogResultCB", a01, day, QMap<QString, int>{{u("断线"), 1}, {u("缺底线"), 1}})}));

    const QString quiet = u("2024-05-09");
    EXPECT_EQ(ask([&](ZVProtocolResolver& r) { r.lanQueryMacDatas(a01, quiet); }),
        (QList<ClientCall>{clientCall("setLanMacRunTimeResultCB", a01, quiet, QMap<QString, int>{}),
            clientCall("setLanMacAbnormalResultCB", a01, quiet, QMap<int, int>{}, QString(), 0),
            clientCall("setLanMacAlarmLogResultCB", a01, quiet, QMap<QString, int>{})}));
    EXPECT_TRUE(ask([&](ZVProtocolResolver& r) { r.lanQueryMacDatas(QStringLiteral("nope"), day); }).isEmpty());

    const QString planned = u("2024-05-07");
    const QList<ClientCall> withPlan = ask([&](ZVProtocolResolver& r) { r.lanQueryMacDatas(a01, planned); });
    ASSERT_FALSE(withPlan.isEmpty());
    EXPECT_EQ(withPlan.last(), clientCall("setLanUpdateMacPlanResultCB", a01, planned, 120));
}

// Every machine's day arrives in time order, whatever order the seed lists
// the runs in: the day page's running total of a file follows the order of
// arrival, so its last bar of a file must carry the file's total.
TEST_F(LogTest, MachineDayRunsArriveInTimeOrder)
{
    const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
    int checked = 0;
    for (const mac_info& m : seed.machines) {
        const QList<ClientCall> calls = ask([&](ZVProtocolResolver& r) { r.lanQueryMacDatas(m.uuid, today); });
        if (calls.isEmpty() || calls.first().name != QLatin1String("setLanQueryMacProcessCB"))
            continue;
        std::string previous;
        for (const QVariant& v : calls.first().args.at(2).toList()) {
            const std::string start = v.toMap().value(u("startTime")).toString().toStdString();
            EXPECT_GE(start, previous) << m.macName.toStdString();
            previous = start;
        }
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

// Runs and alarms counted per machine, per day (every day of the span and
// the day after, as the message carries them), per file and per text.
TEST_F(LogTest, MachineStatisticCountsRunsAndAlarms)
{
    const QMap<QString, int> noDays{{u("2024-05-06"), 0}, {u("2024-05-07"), 0}, {u("2024-05-08"), 0}};
    auto days = [&](QMap<QString, int> counts) {
        for (auto it = noDays.cbegin(); it != noDays.cend(); ++it)
            if (!counts.contains(it.key()))
                counts.insert(it.key(), 0);
        return counts;
    };
    EXPECT_EQ(ask([&](ZVProtocolResolver& r) {
        r.lanQueryMacStatistic(u("2024-05-06"), u("2024-05-07"), a01 + QLatin1Char(',') + c01, QString());
    }),
        QList<ClientCall>{clientCall("setLanQueryMacStatisticResultCB", u("2024-05-06"), u("2024-05-07"), QStringList{a01, c01},
            QMap<QString, int>{{a01, 3}, {c01, 1}}, QMap<QString, int>{{a01, 2}, {c01, 1}},
            days({{u("2024-05-06"), 3}, {u("2024-05-07"), 1}}), days({{u("2024-05-06"), 3}}),
            QMap<QString, int>{{u("T1001.dst"), 2}, {u("T1002.dst"), 1}, {u("T3005.dst"), 1}},
            QMap<QString, int>{{u("断线"), 2}, {u("缺底线"), 1}})});
}

// The log tabs' data set: three days on six machines in two groups, each
// machine and day with runs of three files by three operators, a machine
// with two power periods in a day, abnormal stops of two reasons and
// alarms of two texts, one of them unsolved.
TEST_F(LogTest, LogSetOfThreeDaysOnSixMachines)
{
    const QString begin = u("2024-05-13"), end = u("2024-05-15");
    QSet<QString> days, machines, groups, files, operators, reasons, texts;
    QMap<QString, int> periodsPerMachineDay;
    int flagged = 0, unsolved = 0;
    for (const LanPeerRun& r : seed.runs) {
        if (!inDays(r.start, begin, end))
            continue;
        days.insert(r.start.left(10));
        machines.insert(r.uuid);
        groups.insert(seed.machine(r.uuid)->lv1Name);
        files.insert(r.fileName);
        operators.insert(r.operatorName);
        EXPECT_GT(r.pause, 0);
        EXPECT_GT(r.pitch, 0);
        EXPECT_GT(r.completed, 0);
        flagged += r.standbyFlagged;
        if (r.standbyFlagged) {
            EXPECT_NE(r.start.left(10), end) << "the last day has no flagged run";
        }
    }
    for (const LanPeerPower& p : seed.power)
        if (inDays(p.boot, begin, end))
            ++periodsPerMachineDay[p.uuid + p.boot.left(10)];
    for (const LanPeerAbnormal& a : seed.abnormal)
        if (inDays(a.start, begin, end))
            reasons.insert(a.type);
    for (const LanPeerAlarm& a : seed.alarms) {
        if (!inDays(a.time, begin, end))
            continue;
        texts.insert(a.content);
        unsolved += a.solved.isEmpty();
    }
    EXPECT_EQ(days.size(), 3);
    EXPECT_EQ(machines.size(), 6);
    EXPECT_EQ(groups.size(), 2);
    EXPECT_GE(files.size(), 3);
    EXPECT_GE(operators.size(), 6);
    EXPECT_GT(flagged, 0);
    EXPECT_EQ(std::count(periodsPerMachineDay.begin(), periodsPerMachineDay.end(), 2), 1);
    EXPECT_EQ(reasons.size(), 2);
    EXPECT_EQ(texts.size(), 2);
    EXPECT_EQ(unsolved, 1);
    EXPECT_EQ(seed.lastFixedLogDay, end);
}

// The second query carries what the log tabs show: pause, pitch,
// completed stitches and the standby flag of a run; an unsolved alarm has
// no solve time and no duration.
TEST_F(LogTest, SecondQueryCarriesRunFiguresAndUnsolvedAlarms)
{
    const QString c03 = uuidOf(seed, "C-03");
    const QList<ClientCall> calls = ask([&](ZVProtocolResolver& r) { r.lanQueryLog2(kTs, u("2024-05-15"), u("2024-05-15"), {c03}); });
    ASSERT_EQ(calls.size(), 5);
    // Records travel here as maps of their fields.
    const QVariantList runs = calls.at(0).args.at(1).toList();
    ASSERT_EQ(runs.size(), 3);
    int flagged = 0;
    for (const QVariant& v : runs) {
        const QVariantMap got = v.toMap();
        const LanPeerRun* seeded = nullptr;
        for (const LanPeerRun& r : seed.runs)
            if (r.uuid == c03 && r.start == got.value(QStringLiteral("startTime")).toString())
                seeded = &r;
        ASSERT_NE(seeded, nullptr);
        EXPECT_EQ(got.value(QStringLiteral("pauseTime")).toDouble(), double(seeded->pause));
        EXPECT_EQ(got.value(QStringLiteral("stitchLength")).toDouble(), double(seeded->pitch));
        EXPECT_EQ(got.value(QStringLiteral("completedStitches")).toInt(), seeded->completed);
        EXPECT_EQ(got.value(QStringLiteral("standbyMarked")).toBool(), seeded->standbyFlagged);
        EXPECT_GT(seeded->pause, 0);
        flagged += seeded->standbyFlagged;
    }
    EXPECT_EQ(flagged, 0); // the last seeded day has no flagged run
    const QVariantList alarms = calls.at(3).args.at(1).toList();
    ASSERT_EQ(alarms.size(), 2);
    const QVariantMap unsolved = alarms.at(1).toMap();
    EXPECT_EQ(unsolved.value(QStringLiteral("content")).toString(), u("断线"));
    EXPECT_TRUE(unsolved.value(QStringLiteral("solveTime")).toString().isEmpty());
    EXPECT_EQ(unsolved.value(QStringLiteral("duration")).toDouble(), 0.0);
}

// --dates-to-today: the fixed-dated log records move so that the last
// fixed day is today; records given as day offsets stay where they are,
// but where a machine's moved day lands on its own offset records (A-02
// and A-03 today), the moved day replaces them.
TEST(LanPeerSeedLogs, DatesToTodayMovesOnlyFixedRecords)
{
    LanPeerSeed seed;
    QString error;
    ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) << error.toStdString();
    const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
    const QString a01 = uuidOf(seed, "A-01");
    const QString a02 = uuidOf(seed, "A-02");
    const QString a03 = uuidOf(seed, "A-03");
    const LanPeerSeed before = seed;
    const int days = seed.shiftLogDatesToToday();
    EXPECT_EQ(days, int(QDate(2024, 5, 15).daysTo(QDate::currentDate())));
    int todays = 0;
    int dropped = 0;
    int next = 0;
    for (const LanPeerRun& was : before.runs) {
        if ((was.uuid == a02 || was.uuid == a03) && was.start.startsWith(today)) {
            ++dropped; // A-02's and A-03's offset runs of today give way to their moved days
            continue;
        }
        ASSERT_LT(next, seed.runs.size());
        const QString now = seed.runs.at(next++).start;
        if (was.start.startsWith(QLatin1String("2024-")))
            EXPECT_EQ(now, QLocale::c().toString(QDateTime::fromString(was.start, QStringLiteral("yyyy-MM-dd HH:mm:ss")).addDays(days), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        else
            EXPECT_EQ(now, was.start); // a day offset from today already
        todays += now.startsWith(today);
    }
    EXPECT_EQ(dropped, 3);
    EXPECT_EQ(next, seed.runs.size());
    EXPECT_GE(todays, 18); // the last seeded day's runs are today's now

    const auto powerToday = [&](const QString& uuid) {
        QStringList periods;
        for (const LanPeerPower& p : seed.power)
            if (p.uuid == uuid && p.boot.startsWith(today))
                periods << p.boot.mid(11) + QLatin1Char('-') + p.shutdown.mid(11);
        return periods;
    };
    EXPECT_EQ(powerToday(a02), QStringList{QStringLiteral("07:45:00-17:40:00")});
    EXPECT_EQ(powerToday(a03), QStringList{QStringLiteral("07:45:00-17:40:00")});
    EXPECT_EQ(powerToday(a01), QStringList{QStringLiteral("07:55:00-17:30:00")}); // no moved day: kept
    const auto abnormalToday = [&](const LanPeerSeed& s, const QString& uuid) {
        return std::count_if(s.abnormal.begin(), s.abnormal.end(),
            [&](const LanPeerAbnormal& a) { return a.uuid == uuid && a.start.startsWith(today); });
    };
    EXPECT_EQ(abnormalToday(before, a03), 1);
    EXPECT_EQ(abnormalToday(seed, a03), 0);
    EXPECT_EQ(abnormalToday(seed, a01), abnormalToday(before, a01));

    ASSERT_EQ(seed.alarms.size(), before.alarms.size()); // no offset alarm of a moved machine's day
    for (int i = 0; i < seed.alarms.size(); ++i)
        EXPECT_EQ(seed.alarms.at(i).solved.isEmpty(), before.alarms.at(i).solved.isEmpty());
    EXPECT_EQ(seed.shiftLogDatesToToday(), 0);
}

// What a machine's day page would show wrong for each machine and day of
// the seed: two periods of one kind at once (two power periods give a
// runtime longer than the day), or a run or an abnormal stop while the
// machine was switched off.
QStringList machineDayFaults(const LanPeerSeed& seed)
{
    using Period = QPair<QDateTime, QDateTime>;
    const auto at = [](const QString& time) { return QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
    QMap<QString, QString> names;
    for (const mac_info& m : seed.machines)
        names.insert(m.uuid, m.macName);
    QMap<QString, QMap<QString, QList<Period>>> days; // machine name + day -> kind -> periods
    const auto add = [&](const QString& uuid, const char* kind, const QDateTime& from, const QDateTime& to) {
        days[names.value(uuid) + QLatin1Char(' ') + from.date().toString(Qt::ISODate)][QLatin1String(kind)].append({from, to});
    };
    for (const LanPeerRun& r : seed.runs)
        add(r.uuid, "processing", at(r.start), at(r.start).addSecs(r.seconds));
    for (const LanPeerPower& p : seed.power)
        add(p.uuid, "power", at(p.boot), at(p.shutdown));
    for (const LanPeerAbnormal& a : seed.abnormal)
        add(a.uuid, "abnormal", at(a.start), at(a.end));

    QStringList faults;
    const auto clock = [](const QDateTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); };
    for (auto day = days.begin(); day != days.end(); ++day) {
        for (auto kind = day->begin(); kind != day->end(); ++kind) {
            std::sort(kind->begin(), kind->end());
            for (int i = 1; i < kind->size(); ++i)
                if (kind->at(i).first < kind->at(i - 1).second)
                    faults << QStringLiteral("%1 %2: %3-%4 overlaps %5-%6")
                                  .arg(day.key(), kind.key(), clock(kind->at(i - 1).first), clock(kind->at(i - 1).second),
                                      clock(kind->at(i).first), clock(kind->at(i).second));
        }
        const QList<Period> on = day->value(QStringLiteral("power"));
        for (const char* kind : {"processing", "abnormal"})
            for (const Period& p : day->value(QLatin1String(kind)))
                if (std::none_of(on.begin(), on.end(), [&](const Period& o) { return o.first <= p.first && p.second <= o.second; }))
                    faults << QStringLiteral("%1 %2: %3-%4 while switched off")
                                  .arg(day.key(), QLatin1String(kind), clock(p.first), clock(p.second));
    }
    return faults;
}

// The seed's days must be ones a machine could have, as the seed file has
// them and after --dates-to-today has moved its fixed days onto the days
// its day-offset records fill.
TEST(LanPeerSeedLogs, NoMachineDayHasTwoPeriodsOfAKindAtOnce)
{
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "dates moved to today" : "as loaded");
        LanPeerSeed seed;
        QString error;
        ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) << error.toStdString();
        if (moved) {
            ASSERT_GT(seed.shiftLogDatesToToday(), 0);
        }
        const QStringList faults = machineDayFaults(seed);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// --log-scale: about n records of each kind on up to 1000 machines over
// the 31 days up to today, 200 files and 50 operators, the same every time.
TEST(LanPeerSeedLogs, LogScaleIsLargeBoundedAndDeterministic)
{
    LanPeerSeed base;
    QString error;
    ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &base, &error)) << error.toStdString();
    const LanPeerSeed big = LanPeerSeed::logScale(base, 100000);
    EXPECT_EQ(big.machines.size(), 1000);
    EXPECT_EQ(big.runs.size(), 100000);
    EXPECT_EQ(big.power.size(), 100000);
    EXPECT_EQ(big.alarms.size(), 100000);
    EXPECT_EQ(big.abnormal.size(), 100000);
    QSet<QString> files, operators, days;
    for (const LanPeerRun& r : big.runs) {
        files.insert(r.fileName);
        operators.insert(r.operatorName);
        days.insert(r.start.left(10));
        ASSERT_NE(big.machine(r.uuid), nullptr);
    }
    EXPECT_EQ(files.size(), 200);
    EXPECT_EQ(operators.size(), 50);
    EXPECT_EQ(days.size(), 31);
    EXPECT_TRUE(days.contains(QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"))));
    const LanPeerSeed small = LanPeerSeed::logScale(base, 3000);
    const LanPeerSeed again = LanPeerSeed::logScale(base, 3000);
    EXPECT_EQ(small.machines.size(), 30);
    for (int i = 0; i < small.runs.size(); i += 97) {
        EXPECT_EQ(again.runs.at(i).start, small.runs.at(i).start);
        EXPECT_EQ(again.runs.at(i).fileName, small.runs.at(i).fileName);
        EXPECT_EQ(again.alarms.at(i).solved, small.alarms.at(i).solved);
    }
    EXPECT_EQ(LanPeerSeed::logScale(base, 10).machines.size(), 6);

    // Each stop is named and kinded as the seed names and kinds its reason,
    // so the logs and the day page call one stop by one name.
    QHash<int, QString> named;
    for (const LanPeerAbnormal& a : base.abnormal)
        named.insert(a.reason, QStringLiteral("%1 %2/%3").arg(a.type).arg(a.kind).arg(a.sub));
    QSet<int> reasons;
    for (const LanPeerAbnormal& a : small.abnormal) {
        reasons.insert(a.reason);
        ASSERT_TRUE(named.contains(a.reason)) << a.reason;
        EXPECT_EQ(QStringLiteral("%1 %2/%3").arg(a.type).arg(a.kind).arg(a.sub), named.value(a.reason));
    }
    EXPECT_EQ(reasons.size(), 3);

    // Production records for the price query: as many, on the same machines
    // and days, 500 styles of which every tenth has no price, 200 operators.
    ASSERT_EQ(big.production.size(), 100000);
    QSet<QString> styles, workers, productionDays, unpriced;
    for (const LanPeerProduction& p : big.production) {
        styles.insert(p.fileName);
        workers.insert(p.operatorName);
        productionDays.insert(p.date);
        if (!big.prices.contains(p.fileName))
            unpriced.insert(p.fileName);
        ASSERT_NE(big.machine(p.uuid), nullptr);
        ASSERT_GE(p.count, 1);
    }
    EXPECT_EQ(styles.size(), 500);
    EXPECT_EQ(workers.size(), 200);
    EXPECT_EQ(productionDays, days);
    EXPECT_EQ(unpriced.size(), 50);
    EXPECT_EQ(big.priceFiles.size(), big.prices.size());
    for (int i = 0; i < small.production.size(); i += 97) {
        EXPECT_EQ(again.production.at(i).fileName, small.production.at(i).fileName);
        EXPECT_EQ(again.production.at(i).operatorName, small.production.at(i).operatorName);
    }
}

// The seed's production records give the price window at least three days
// up to today, four styles (one without a price) and three operators; the
// production stops carry every reason, one of them today.
TEST(LanPeerSeedLogs, SeedHasPricedAndUnpricedProductionAndEveryStopReason)
{
    LanPeerSeed seed;
    QString error;
    ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) << error.toStdString();
    const QDate today = QDate::currentDate();
    QSet<QString> styles, workers, days, unpriced;
    for (const LanPeerProduction& p : seed.production) {
        const QDate day = QDate::fromString(p.date, QStringLiteral("yyyy-MM-dd"));
        if (day.daysTo(today) < 0 || day.daysTo(today) > 2)
            continue;
        styles.insert(p.fileName);
        workers.insert(p.operatorName);
        days.insert(p.date);
        if (!seed.prices.contains(p.fileName))
            unpriced.insert(p.fileName);
    }
    EXPECT_EQ(days.size(), 3);
    EXPECT_GE(styles.size(), 4);
    EXPECT_GE(workers.size(), 3);
    EXPECT_EQ(unpriced.size(), 1);
    QSet<int> reasons;
    bool stopToday = false;
    for (const LanPeerStop& s : seed.stops) {
        reasons.insert(s.reason);
        stopToday = stopToday || s.start.startsWith(QLocale::c().toString(today, QStringLiteral("yyyy-MM-dd")));
    }
    EXPECT_EQ(reasons, (QSet<int>{1, 2, 3}));
    EXPECT_TRUE(stopToday);
}
