// Log queries, the summary and machine statistics and a machine's day, all
// made from the seeded runs, power periods, alarms, abnormal events and
// production stops. A query names its machines and a span; the answers
// list the machines in the order the query names them (unknown and
// repeated ones are passed over), each machine's records in time order,
// and every push of a query carries its timestamp before the closing
// 0x0709 reply. The process and run-time options of the first query are
// recorded but change nothing.
#include "lanpeer_p.h"

#include <limits>

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QVector>

#include <algorithm>
#include <functional>

namespace {

constexpr int kMaxStatisticDays = 366;

QString dayOf(const QString& time)
{
    return time.left(10);
}

// The query's machines, known and each once, in the query's order.
QList<const mac_info*> machinesOf(LanPeerSession& s, const QStringList& uuids)
{
    QList<const mac_info*> out;
    for (const QString& uuid : uuids) {
        const mac_info* m = s.peer->machine(uuid);
        if (m && !out.contains(m))
            out.append(m);
    }
    return out;
}

// Calls f for every record of the machines that lies in the span, machine
// by machine, each machine's records in seed order; `when` gives a
// record's time. One pass files the records under the query's machines, so
// a large seed costs machines + records, not their product.
template <typename Record, typename When, typename F>
void eachIn(const QList<const mac_info*>& machines, const QList<Record>& records, const QString& begin,
    const QString& end, When when, F f)
{
    QHash<QString, QVector<const Record*>> byMachine;
    byMachine.reserve(machines.size());
    for (const mac_info* m : machines)
        byMachine.insert(m->uuid, {});
    for (const Record& r : records) {
        const auto it = byMachine.find(r.uuid);
        if (it != byMachine.end())
            it->append(&r);
    }
    for (const mac_info* m : machines)
        for (const Record* r : byMachine.value(m->uuid))
            if (lanpeer::inSpan(when(*r), begin, end))
                f(*m, *r);
}

// The runs and abnormal stops of each machine, for the figures of many
// power periods at once.
class PeriodFigures
{
public:
    explicit PeriodFigures(const LanPeerSeed& data)
    {
        for (const LanPeerRun& r : data.runs)
            m_runs[r.uuid].append(&r);
        for (const LanPeerAbnormal& a : data.abnormal)
            m_abnormal[a.uuid].append(&a);
    }

    // As lanpeer::periodFigures.
    void of(const LanPeerPower& p, int* process, int* abnormal) const
    {
        *process = 0;
        *abnormal = 0;
        for (const LanPeerRun* r : m_runs.value(p.uuid))
            if (r->start >= p.boot && r->start <= p.shutdown)
                *process += r->seconds;
        for (const LanPeerAbnormal* a : m_abnormal.value(p.uuid))
            if (a->start >= p.boot && a->start <= p.shutdown)
                *abnormal += lanpeer::secondsBetween(a->start, a->end);
    }

private:
    QHash<QString, QVector<const LanPeerRun*>> m_runs;
    QHash<QString, QVector<const LanPeerAbnormal*>> m_abnormal;
};

const auto kRunTime = [](const LanPeerRun& r) { return r.start; };
const auto kBootTime = [](const LanPeerPower& p) { return p.boot; };
const auto kAlarmTime = [](const LanPeerAlarm& a) { return a.time; };
const auto kAbnormalTime = [](const LanPeerAbnormal& a) { return a.start; };
const auto kStopTime = [](const LanPeerStop& s) { return s.start; };

zv_abnormal_info abnormalRecord(const mac_info& m, const LanPeerAbnormal& a)
{
    zv_abnormal_info out;
    out.date = dayOf(a.start);
    out.extraText = m.uuid;
    out.macName = m.macName;
    out.abnormalType = a.type;
    out.startTime = a.start;
    out.inplaceTime = a.inplace;
    out.endTime = a.end;
    out.duration = lanpeer::secondsBetween(a.start, a.end);
    return out;
}

// Pieces by machine, file and operator, for the runs that pass the filter.
MapQueryStatistic summary(LanPeerSession& s, const QList<const mac_info*>& machines, const QString& begin,
    const QString& end, const std::function<bool(const LanPeerRun&)>& keep)
{
    MapQueryStatistic out;
    eachIn(machines, s.peer->data.runs, begin, end, kRunTime, [&](const mac_info& m, const LanPeerRun& r) {
        if (!keep(r))
            return;
        if (!out.statistics.contains(m.uuid)) {
            out.keys.append(m.uuid);
            out.statistics[m.uuid].macName = m.macName;
        }
        QList<zv_statistic_item>& items = out.statistics[m.uuid].items;
        auto it = std::find_if(items.begin(), items.end(), [&](const zv_statistic_item& i) {
            return i.fileName == r.fileName && i.operatorName == r.operatorName;
        });
        if (it == items.end())
            items.append(zv_statistic_item{r.fileName, r.pieces, r.operatorName});
        else
            it->count += r.pieces;
    });
    return out;
}

// The group that a machine's record of this day goes in: the last one, or a
// new one when the machine or the day changes.
template <typename Group>
Group& dayGroup(QList<Group>& out, const mac_info& m, const QString& day, QString Group::*dayField)
{
    if (out.isEmpty() || out.last().macName != m.macName || out.last().*dayField != day)
        out.append(Group{m.macName, m.ip, day, {}});
    return out.last();
}

// Runs grouped by machine, day and file.
QList<zv_log_process> processRecords(LanPeerSession& s, const QList<const mac_info*>& machines, const QString& begin,
    const QString& end)
{
    QList<zv_log_process> out;
    eachIn(machines, s.peer->data.runs, begin, end, kRunTime, [&](const mac_info& m, const LanPeerRun& r) {
        auto group = std::find_if(out.begin(), out.end(), [&](const zv_log_process& p) {
            return p.macName == m.macName && p.processDate == dayOf(r.start) && p.fileName == r.fileName;
        });
        if (group == out.end()) {
            zv_log_process p;
            p.macName = m.macName;
            p.processDate = dayOf(r.start);
            p.fileName = r.fileName;
            out.append(p);
            group = out.end() - 1;
        }
        const int average = r.pieces > 0 ? r.seconds / r.pieces : 0;
        group->items.append(
            zv_log_process_item{r.start, r.seconds, r.bobbin, r.stitches, r.pieces, average, r.standby, r.standby});
    });
    return out;
}

// Power periods grouped by machine and day.
QList<zv_log_runtime> runtimeRecords(LanPeerSession& s, const QList<const mac_info*>& machines, const QString& begin,
    const QString& end)
{
    QList<zv_log_runtime> out;
    const PeriodFigures figures(s.peer->data);
    eachIn(machines, s.peer->data.power, begin, end, kBootTime, [&](const mac_info& m, const LanPeerPower& p) {
        zv_log_runtime_item item;
        item.bootTime = p.boot;
        item.shutdownTime = p.shutdown;
        item.runTime = lanpeer::secondsBetween(p.boot, p.shutdown);
        figures.of(p, &item.processTime, &item.abnormalTime);
        dayGroup(out, m, dayOf(p.boot), &zv_log_runtime::date).items.append(item);
    });
    return out;
}

// Alarms grouped by machine and day.
QList<zv_log_alarm> alarmRecords(LanPeerSession& s, const QList<const mac_info*>& machines, const QString& begin,
    const QString& end)
{
    QList<zv_log_alarm> out;
    eachIn(machines, s.peer->data.alarms, begin, end, kAlarmTime, [&](const mac_info& m, const LanPeerAlarm& a) {
        dayGroup(out, m, dayOf(a.time), &zv_log_alarm::alarmDate)
            .items.append(alarm_log_info{a.time, a.content, a.solved, lanpeer::secondsBetween(a.time, a.solved)});
    });
    return out;
}

// The periods between two power periods of a machine, by the time it went
// off. The periods are taken in time order: the seed lists them in any
// order, and live mode adds its own after them.
QList<zv_log_shutdown> shutdownRecords(LanPeerSession& s, const QList<const mac_info*>& machines,
    const QString& begin, const QString& end)
{
    QList<zv_log_shutdown> out;
    QVector<const LanPeerPower*> periods;
    for (const mac_info* m : machines) {
        periods.clear();
        for (const LanPeerPower& p : s.peer->data.power)
            if (p.uuid == m->uuid)
                periods.append(&p);
        std::stable_sort(periods.begin(), periods.end(),
            [](const LanPeerPower* a, const LanPeerPower* b) { return a->boot < b->boot; });
        for (int i = 1; i < periods.size(); ++i) {
            const LanPeerPower* previous = periods.at(i - 1);
            if (lanpeer::inSpan(previous->shutdown, begin, end))
                out.append(zv_log_shutdown{m->macName, m->ip, periods.at(i)->boot, previous->shutdown,
                    lanpeer::secondsBetween(previous->shutdown, periods.at(i)->boot)});
        }
    }
    return out;
}

QList<zv_log_processstop> stopRecords(LanPeerSession& s, const QList<const mac_info*>& machines, const QString& begin,
    const QString& end)
{
    QList<zv_log_processstop> out;
    eachIn(machines, s.peer->data.stops, begin, end, kStopTime, [&](const mac_info& m, const LanPeerStop& st) {
        out.append(zv_log_processstop{m.macName, QString(), st.reason, st.start, st.end, lanpeer::secondsBetween(st.start, st.end)});
    });
    return out;
}

QList<zv_abnormal_info> abnormalRecords(LanPeerSession& s, const QList<const mac_info*>& machines,
    const QString& begin, const QString& end)
{
    QList<zv_abnormal_info> out;
    eachIn(machines, s.peer->data.abnormal, begin, end, kAbnormalTime,
        [&](const mac_info& m, const LanPeerAbnormal& a) { out.append(abnormalRecord(m, a)); });
    return out;
}

void onQueryLog(LanPeerSession& s, const QString& timestamp, int value, const QString& beginDate,
    const QString& endDate, bool, bool, bool, bool, const QStringList& uuids)
{
    const QList<const mac_info*> machines = machinesOf(s, uuids);
    ZVProtocolResolver& r = s.resolver();
    if (value & 1)
        r.lanQueryProcessStatisticResponse(timestamp,
            summary(s, machines, beginDate, endDate, [](const LanPeerRun&) { return true; }));
    if (value & 2)
        r.lanQueryProcessResponse(timestamp, processRecords(s, machines, beginDate, endDate));
    if (value & 4)
        r.lanQueryRuntimeResponse(timestamp, runtimeRecords(s, machines, beginDate, endDate));
    if (value & 8) {
        QList<zv_abnormal_info> rows = abnormalRecords(s, machines, beginDate, endDate);
        for (zv_abnormal_info& a : rows)
            a.extraText.clear(); // the first generation has no such field
        r.lanQueryAbnormalResponse(timestamp, rows);
    }
    if (value & 16)
        r.lanQueryAlarmResponse(timestamp, alarmRecords(s, machines, beginDate, endDate));
    if (value & 32)
        r.lanQueryShutdownResponse(timestamp, shutdownRecords(s, machines, beginDate, endDate));
    if (value & 64)
        r.lanQueryProcessStopResponse(timestamp, stopRecords(s, machines, beginDate, endDate));
    r.lanQueryLogResponse(timestamp);
}

// The summary statistic narrowed to the named files (or operators); no
// names narrow nothing.
void onQueryLogsByFilter(LanPeerSession& s, bool isFile, const QString& timestamp, const QString& beginDate,
    const QString& endDate, const QStringList& uuids, const QStringList& items)
{
    const auto keep = [&](const LanPeerRun& run) {
        return items.isEmpty() || items.contains(isFile ? run.fileName : run.operatorName);
    };
    s.resolver().lanQueryProcessStatisticResponse(timestamp, summary(s, machinesOf(s, uuids), beginDate, endDate, keep));
    s.resolver().lanQueryLogResponse(timestamp);
}

void onQueryLog2(LanPeerSession& s, const QString& timestamp, const QString& beginDate, const QString& endDate,
    const QStringList& uuids)
{
    const QList<const mac_info*> machines = machinesOf(s, uuids);
    const LanPeerSeed& data = s.peer->data;
    QList<zv_log_process_detail> runs;
    eachIn(machines, data.runs, beginDate, endDate, kRunTime, [&](const mac_info& m, const LanPeerRun& r) {
        zv_log_process_detail d;
        d.extraText = m.uuid;
        d.macName = m.macName;
        d.fileName = r.fileName;
        d.processDate = dayOf(r.start);
        d.fileStitches = r.stitches;
        d.bobbinUsage = r.bobbin;
        d.pieceCount = r.pieces;
        d.processTime = r.seconds;
        d.completedStitches = r.completed;
        d.stitchLength = r.pitch;
        d.pauseTime = r.pause;
        d.standbyMarked = r.standbyFlagged;
        d.operatorName = r.operatorName;
        d.actualProcessTime = r.seconds - r.standby;
        d.startTime = r.start;
        d.standbyTime = r.standby;
        runs.append(d);
    });
    QList<zv_log_runtime_info> periods;
    const PeriodFigures figures(data);
    eachIn(machines, data.power, beginDate, endDate, kBootTime, [&](const mac_info& m, const LanPeerPower& p) {
        zv_log_runtime_info info;
        info.date = dayOf(p.boot);
        info.extraText = m.uuid;
        info.macName = m.macName;
        info.bootTime = p.boot;
        info.shutdownTime = p.shutdown;
        info.runTime = lanpeer::secondsBetween(p.boot, p.shutdown);
        figures.of(p, &info.processTime, &info.abnormalTime);
        periods.append(info);
    });
    QList<zv_log_alarm_info> alarms;
    eachIn(machines, data.alarms, beginDate, endDate, kAlarmTime, [&](const mac_info& m, const LanPeerAlarm& a) {
        // An alarm nobody has solved yet has no solve time and no duration.
        alarms.append(zv_log_alarm_info{dayOf(a.time), m.uuid, m.macName, a.content, a.time, a.solved,
            a.solved.isEmpty() ? 0.0 : double(lanpeer::secondsBetween(a.time, a.solved))});
    });
    ZVProtocolResolver& r = s.resolver();
    r.lanQueryProcess2Result(timestamp, runs);
    r.lanQueryRuntime2Result(timestamp, periods);
    r.lanQueryAbnormal2Result(timestamp, abnormalRecords(s, machines, beginDate, endDate));
    r.lanQueryAlarm2Result(timestamp, alarms);
    r.lanQueryLogResponse(timestamp);
}

// A machine's day: its runs (0x070a, not sent for a day without runs), its
// power periods by start, its abnormal stops by reason (the key packs kind,
// sub-number and number of stops, kind | sub << 8 | stops << 16, the value
// is their seconds), its alarms by text, and then the day's plan (0x0021)
// when it has one. The stops' message also feeds the client's OEE table,
// which adds its type and seconds to that stop item as a new stop: the
// answer names no type, as its stops are no new ones.
void onQueryMacDatas(LanPeerSession& s, const QString& uuid, const QString& date)
{
    const mac_info* m = s.peer->machine(uuid);
    if (!m || !LanPeerSeed::validDate(date))
        return;
    const LanPeerSeed& data = s.peer->data;
    const QList<const mac_info*> one{m};
    QList<work_log> runs;
    eachIn(one, data.runs, date, date, kRunTime, [&](const mac_info&, const LanPeerRun& r) {
        work_log w;
        w.fileName = r.fileName;
        w.startTime = r.start;
        w.seconds = r.seconds;
        w.count = r.pieces;
        w.date = date;
        runs.append(w);
    });
    // In time order, as a server reads them: the day page counts each
    // file's pieces up record by record in the order they arrive, and the
    // seed lists some of a day's runs out of that order.
    std::stable_sort(runs.begin(), runs.end(),
        [](const work_log& a, const work_log& b) { return a.startTime < b.startTime; });
    QMap<QString, int> periods;
    eachIn(one, data.power, date, date, kBootTime,
        [&](const mac_info&, const LanPeerPower& p) { periods.insert(p.boot, lanpeer::secondsBetween(p.boot, p.shutdown)); });
    QMap<int, QPair<int, int>> stopsOfReason; // kind | sub << 8 -> (stops, seconds)
    eachIn(one, data.abnormal, date, date, kAbnormalTime, [&](const mac_info&, const LanPeerAbnormal& a) {
        QPair<int, int>& r = stopsOfReason[(a.kind & 0xff) | (a.sub & 0xff) << 8];
        r.first = qMin(r.first + 1, 0x7fff);
        r.second += lanpeer::secondsBetween(a.start, a.end);
    });
    QMap<int, int> byReason;
    for (auto it = stopsOfReason.cbegin(); it != stopsOfReason.cend(); ++it)
        byReason.insert(it.key() | it.value().first << 16, it.value().second);
    QMap<QString, int> alarms;
    eachIn(one, data.alarms, date, date, kAlarmTime, [&](const mac_info&, const LanPeerAlarm& a) { ++alarms[a.content]; });

    ZVProtocolResolver& r = s.resolver();
    r.lanQueryMacProcess(uuid, date, runs);
    r.lanMacRunTimeResponse(uuid, date, periods);
    r.lanMacAbnormalResponse(uuid, date, byReason, QString(), 0);
    r.lanMacAlarmLogResponse(uuid, date, alarms);

    bool planned = false;
    qint64 planCount = 0;
    for (const LanPeerPlan& p : data.plans)
        if (p.uuid == uuid && p.date == date) {
            planned = true;
            planCount += p.count;
        }
    if (planned)
        r.lanUpdateMacPlanResponse(uuid, date, int(qMin<qint64>(planCount, std::numeric_limits<int>::max())));
}

// The peer reads the four texts as: first day, last day ("yyyy-MM-dd"),
// machine uuids separated by commas (empty: every machine), and a fourth
// that it does not use. Runs and alarms are counted per machine, per day,
// per file and per alarm text. A span longer than a year is cut to one.
void onQueryMacStatistic(LanPeerSession& s, const QString& text1, const QString& text2, const QString& text3,
    const QString&)
{
    const QDate first = QDate::fromString(text1, QStringLiteral("yyyy-MM-dd"));
    QDate last = QDate::fromString(text2, QStringLiteral("yyyy-MM-dd"));
    if (first.isValid() && last.isValid() && first.daysTo(last) > kMaxStatisticDays)
        last = first.addDays(kMaxStatisticDays);
    const QString begin = QLocale::c().toString(first, QStringLiteral("yyyy-MM-dd"));
    const QString end = QLocale::c().toString(last, QStringLiteral("yyyy-MM-dd"));

    QStringList uuids = text3.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (uuids.isEmpty())
        for (const mac_info& m : s.peer->data.machines)
            uuids.append(m.uuid);
    const QList<const mac_info*> machines = machinesOf(s, uuids);
    QStringList listed;
    QMap<QString, int> macRuns, macAlarms, dayRuns, dayAlarms, fileRuns, textAlarms;
    for (const mac_info* m : machines) {
        listed.append(m->uuid);
        macRuns.insert(m->uuid, 0);
        macAlarms.insert(m->uuid, 0);
    }
    eachIn(machines, s.peer->data.runs, begin, end, kRunTime, [&](const mac_info& m, const LanPeerRun& r) {
        ++macRuns[m.uuid];
        ++dayRuns[dayOf(r.start)];
        ++fileRuns[r.fileName];
    });
    eachIn(machines, s.peer->data.alarms, begin, end, kAlarmTime, [&](const mac_info& m, const LanPeerAlarm& a) {
        ++macAlarms[m.uuid];
        ++dayAlarms[dayOf(a.time)];
        ++textAlarms[a.content];
    });
    s.resolver().lanQueryMacStatisticResult(begin, end, listed, macRuns, macAlarms, dayRuns, dayAlarms, fileRuns,
        textAlarms);
}

const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanQueryMacDatasCB, 0x0700, 0, &onQueryMacDatas),
    LANPEER_ROUTE(setLanQueryLogsByFilterCB, 0x0702, 0, &onQueryLogsByFilter),
    LANPEER_ROUTE(setLanQueryLogCB, 0x0709, 0, &onQueryLog),
    LANPEER_ROUTE(setLanQueryMacStatisticCB, 0x070b, 0, &onQueryMacStatistic),
    LANPEER_ROUTE(setLanQueryLog2CB, 0x070c, 0, &onQueryLog2),
};

} // namespace

bool lanpeer::inSpan(const QString& time, const QString& begin, const QString& end)
{
    const QString from = begin.size() == 10 ? begin + QStringLiteral(" 00:00:00") : begin;
    const QString to = end.size() == 10 ? end + QStringLiteral(" 23:59:59") : end;
    return time >= from && time <= to;
}

void lanpeer::periodFigures(const LanPeerSeed& data, const LanPeerPower& p, int* process, int* abnormal)
{
    *process = 0;
    *abnormal = 0;
    for (const LanPeerRun& r : data.runs)
        if (r.uuid == p.uuid && r.start >= p.boot && r.start <= p.shutdown)
            *process += r.seconds;
    for (const LanPeerAbnormal& a : data.abnormal)
        if (a.uuid == p.uuid && a.start >= p.boot && a.start <= p.shutdown)
            *abnormal += lanpeer::secondsBetween(a.start, a.end);
}

QDateTime lanpeer::wallTime(const QString& text)
{
    // "yyyy-MM-dd HH:mm:ss", checked when the seed was read.
    const QDate date(text.midRef(0, 4).toInt(), text.midRef(5, 2).toInt(), text.midRef(8, 2).toInt());
    const QTime time(text.midRef(11, 2).toInt(), text.midRef(14, 2).toInt(), text.midRef(17, 2).toInt());
    return QDateTime(date, time, Qt::UTC);
}

int lanpeer::secondsBetween(const QString& from, const QString& to)
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return int(QDateTime::fromString(from, format).secsTo(QDateTime::fromString(to, format)));
}

lanpeer::RouteTable lanpeer::logRoutes()
{
    return tableOf(kRoutes);
}
