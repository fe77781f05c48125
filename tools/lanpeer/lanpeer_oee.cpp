// OEE settings and figures. The settings list (planned stop items,
// unplanned stop item names, working times by weekday) is pushed after a
// login and on demand. A change the peer carries out is confirmed to the
// client that asked with showMessage true and to every other logged-in
// client with showMessage false, so their copies follow; a refused change
// is answered to the asking client only. Unplanned stop item names are kept
// in one language: the language number is recorded but changes nothing.
//
// The figures of a machine day come from the seed: run time from the power
// periods, processing per file from the runs (value2 pieces, value3 average
// seconds a piece), unplanned stops from the abnormal events by type, planned
// stops and working time from the settings valid on that day. Spans are cut
// to one year.
#include "lanpeer_p.h"
#include "lanpeerclock.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxDays = 366;
constexpr int kMaxSettings = 1000; // stop items, dates of an item, dates of working times
constexpr double kMinutesADay = 24 * 60;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// ---------------------------------------------------------------- settings

LanPeerShutItem* shutItem(LanPeerSeed& data, const QString& name)
{
    for (LanPeerShutItem& item : data.shutItems)
        if (item.name == name)
            return &item;
    return nullptr;
}

bool validMinutes(double minutes)
{
    return std::isfinite(minutes) && minutes >= 0.0 && minutes <= kMinutesADay;
}

// Weekdays 0 to 6, rows of start, end and minutes; machines known (none:
// every machine).
bool validSetting(LanPeerSession& s, const QString& date, const QMap<int, QList<QVariant>>& weekdays,
    const QStringList& uuids)
{
    if (!LanPeerSeed::validDate(date))
        return false;
    for (auto it = weekdays.cbegin(); it != weekdays.cend(); ++it)
        if (it.key() < 0 || it.key() > 6 || it.value().size() < 3 || !validMinutes(it.value().at(2).toDouble()))
            return false;
    return std::all_of(uuids.cbegin(), uuids.cend(), [&](const QString& u) { return s.peer->machine(u); });
}

oee_plan_shut_data settingOf(const QString& name, const QMap<int, QList<QVariant>>& weekdays, const QStringList& uuids)
{
    oee_plan_shut_data d;
    d.name = name;
    for (auto it = weekdays.cbegin(); it != weekdays.cend(); ++it)
        d.weekdayValues.insert(it.key(), it.value().mid(0, 3));
    d.uuids = uuids;
    return d;
}

// Answers the asking client, and on success tells the others too.
template <typename Send>
void confirm(LanPeerSession& s, bool ok, Send send)
{
    send(s, true);
    if (ok)
        s.peer->broadcast([&](LanPeerSession& other) {
            if (&other != &s)
                send(other, false);
        });
}

void onAddPlanShutItem(LanPeerSession& s, const QString& name, const QString& date,
    const QMap<int, QList<QVariant>>& weekdays, const QStringList& uuids)
{
    LanPeerSeed& data = s.peer->data;
    const LanPeerShutItem* existing = shutItem(data, name);
    const bool room = existing ? existing->settings.size() < kMaxSettings || existing->settings.contains(date)
                            : data.shutItems.size() < kMaxSettings;
    const bool ok = !s.refusing && !name.isEmpty() && room && validSetting(s, date, weekdays, uuids);
    int id = 0;
    if (ok) {
        LanPeerShutItem* item = shutItem(data, name);
        if (!item) {
            int last = 0;
            for (const LanPeerShutItem& known : data.shutItems)
                last = qMax(last, known.id);
            data.shutItems.append(LanPeerShutItem{last + 1, name, {}});
            item = &data.shutItems.last();
        }
        item->settings.insert(date, settingOf(name, weekdays, uuids));
        id = item->id;
    }
    confirm(s, ok, [&](LanPeerSession& to, bool show) {
        to.resolver().lanAddPlanShutItemResponse(ok, show, id, name, date, weekdays, uuids);
    });
}

// Renames the item for all its dates and sets the date's setting.
void onEditPlanShutItem(LanPeerSession& s, const QString& oldName, const QString& newName, const QString& date,
    const QMap<int, QList<QVariant>>& weekdays, const QStringList& uuids)
{
    LanPeerSeed& data = s.peer->data;
    LanPeerShutItem* item = shutItem(data, oldName);
    const bool ok = !s.refusing && item && !newName.isEmpty() && (newName == oldName || !shutItem(data, newName))
        && (item->settings.size() < kMaxSettings || item->settings.contains(date)) && validSetting(s, date, weekdays, uuids);
    const int id = item ? item->id : 0;
    if (ok) {
        item->name = newName;
        for (oee_plan_shut_data& setting : item->settings)
            setting.name = newName;
        item->settings.insert(date, settingOf(newName, weekdays, uuids));
    }
    confirm(s, ok, [&](LanPeerSession& to, bool show) {
        to.resolver().lanEditPlanShutItemResponse(ok, show, id, oldName, newName, date, weekdays, uuids);
    });
}

void onDelPlanShutItem(LanPeerSession& s, const QString& name)
{
    QList<LanPeerShutItem>& items = s.peer->data.shutItems;
    const LanPeerShutItem* item = shutItem(s.peer->data, name);
    const bool ok = !s.refusing && item != nullptr;
    const int id = ok ? item->id : 0;
    if (ok)
        items.erase(std::remove_if(items.begin(), items.end(), [&](const LanPeerShutItem& i) { return i.name == name; }),
            items.end());
    confirm(s, ok, [&](LanPeerSession& to, bool show) { to.resolver().lanDelPlanShutItemResponse(ok, show, id); });
}

// An item left without dates goes.
void onDelPlanShutByDate(LanPeerSession& s, const QString& date)
{
    QList<LanPeerShutItem>& items = s.peer->data.shutItems;
    bool ok = false;
    for (LanPeerShutItem& item : items)
        ok = (!s.refusing && item.settings.remove(date) > 0) || ok;
    items.erase(std::remove_if(items.begin(), items.end(), [](const LanPeerShutItem& i) { return i.settings.isEmpty(); }),
        items.end());
    confirm(s, ok, [&](LanPeerSession& to, bool show) { to.resolver().lanDelPlanShutByDateResponse(ok, show, date); });
}

// The weekdays named take the new times from the date on; others keep theirs.
void onEditPlanWorkTime(LanPeerSession& s, const QString& date, const QMap<int, oee_worktime_item>& weekdays)
{
    const QMap<QString, QMap<int, oee_worktime_item>>& known = s.peer->data.workTimes;
    bool ok = !s.refusing && LanPeerSeed::validDate(date) && !weekdays.isEmpty()
        && (known.size() < kMaxSettings || known.contains(date));
    for (auto it = weekdays.cbegin(); it != weekdays.cend(); ++it)
        ok = ok && it.key() >= 0 && it.key() <= 6 && validMinutes(it.value().workInterval);
    if (ok) {
        QMap<int, oee_worktime_item>& stored = s.peer->data.workTimes[date];
        for (auto it = weekdays.cbegin(); it != weekdays.cend(); ++it)
            stored.insert(it.key(), it.value());
    }
    confirm(s, ok, [&](LanPeerSession& to, bool show) {
        to.resolver().lanEditPlanWorkTimeResponse(ok, show, date, weekdays);
    });
}

void onDelPlanWorkTime(LanPeerSession& s, const QString& date)
{
    const bool ok = !s.refusing && s.peer->data.workTimes.remove(date) > 0;
    confirm(s, ok, [&](LanPeerSession& to, bool show) { to.resolver().lanDelPlanWorkTimeResponse(ok, show, date); });
}

// Renames unplanned stop items by index: all or none. The stops logged
// under an item follow it to its new name; they are counted by name, so
// otherwise the item would show no stop time at the next load. Each stop
// is renamed from the old list, so swapped names do not rename twice.
void onEditPlanOutShutItem(LanPeerSession& s, int, const QMap<int, QString>& names)
{
    QStringList& items = s.peer->data.outShutItems;
    bool ok = !s.refusing && !names.isEmpty();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        ok = ok && it.key() >= 0 && it.key() < items.size() && !it.value().isEmpty();
    if (ok) {
        QHash<QString, QString> renamed;
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            if (items.indexOf(items.at(it.key())) == it.key()) // the first of a name logs its stops
                renamed.insert(items.at(it.key()), it.value());
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            items[it.key()] = it.value();
        for (LanPeerAbnormal& stop : s.peer->data.abnormal) {
            const auto to = renamed.constFind(stop.type);
            if (to != renamed.cend())
                stop.type = to.value();
        }
    }
    confirm(s, ok, [&](LanPeerSession& to, bool show) {
        to.resolver().lanEditPlanOutShutItemResponse(ok, show, names);
    });
}

// ---------------------------------------------------------------- figures

// The setting of an item valid on a date: the latest from that date or
// before.
const oee_plan_shut_data* settingOn(const LanPeerShutItem& item, const QString& date)
{
    const oee_plan_shut_data* found = nullptr;
    for (auto it = item.settings.cbegin(); it != item.settings.cend() && it.key() <= date; ++it)
        found = &it.value();
    return found;
}

const oee_worktime_item* workTimeOn(const LanPeerSeed& data, const QDate& day)
{
    const QString date = QLocale::c().toString(day, kDateFormat);
    const int weekday = day.dayOfWeek() - 1;
    const oee_worktime_item* found = nullptr;
    for (auto it = data.workTimes.cbegin(); it != data.workTimes.cend() && it.key() <= date; ++it)
        if (it.value().contains(weekday))
            found = &it.value().find(weekday).value();
    return found;
}

struct MacDay {
    oee_mac_data figures;
    int pieces = 0;
    int processingSeconds = 0;
    int unplannedSeconds = 0;
    double plannedStopMinutes = 0.0;
};

int wallSeconds(const QString& from, const QString& to)
{
    return int(lanpeer::wallTime(from).secsTo(lanpeer::wallTime(to)));
}

// The log records of one machine, looked up once per request: a large
// workshop has a thousand machines and a month of records.
struct MachineLog {
    QList<const LanPeerPower*> power;
    QList<const LanPeerRun*> runs;
    QList<const LanPeerAbnormal*> abnormal;
};
using MachineLogs = QHash<QString, MachineLog>;

MachineLogs logsByMachine(const LanPeerSeed& data)
{
    MachineLogs logs;
    for (const LanPeerPower& p : data.power)
        logs[p.uuid].power.append(&p);
    for (const LanPeerRun& r : data.runs)
        logs[r.uuid].runs.append(&r);
    for (const LanPeerAbnormal& a : data.abnormal)
        logs[a.uuid].abnormal.append(&a);
    return logs;
}

MacDay macDay(const LanPeerSeed& data, const MachineLogs& logs, const QString& uuid, const QDate& day)
{
    const QString date = QLocale::c().toString(day, kDateFormat);
    const MachineLog log = logs.value(uuid);
    MacDay out;
    for (const LanPeerPower* p : log.power)
        if (p->boot.startsWith(date))
            out.figures.runTime += wallSeconds(p->boot, p->shutdown);
    for (const LanPeerRun* run : log.runs) {
        const LanPeerRun& r = *run;
        if (!r.start.startsWith(date))
            continue;
        oee_process_data& f = out.figures.processDatas[r.fileName];
        f.processTime += r.seconds;
        f.value2 += r.pieces;
        f.value3 = f.value2 > 0 ? f.processTime / f.value2 : 0.0;
        out.pieces += r.pieces;
        out.processingSeconds += r.seconds;
    }
    for (const LanPeerAbnormal* abnormal : log.abnormal) {
        const LanPeerAbnormal& a = *abnormal;
        if (!a.start.startsWith(date))
            continue;
        const int seconds = wallSeconds(a.start, a.end);
        auto known = std::find_if(out.figures.planOutShuts.begin(), out.figures.planOutShuts.end(),
            [&](const oee_plan_out_shut_value& v) { return v.item == a.type; });
        if (known == out.figures.planOutShuts.end())
            out.figures.planOutShuts.append(oee_plan_out_shut_value{a.type, seconds});
        else
            known->value += seconds;
        // Only a stop with one of the unplanned-stop names is an unplanned
        // stop of the figures: the OEE table reads those names alone, and
        // the dashboard's sums must show the same stop time beside it.
        if (data.outShutItems.contains(a.type))
            out.unplannedSeconds += seconds;
    }
    for (const LanPeerShutItem& item : data.shutItems) {
        const oee_plan_shut_data* setting = settingOn(item, date);
        if (!setting || (!setting->uuids.isEmpty() && !setting->uuids.contains(uuid)))
            continue;
        const auto row = setting->weekdayValues.constFind(day.dayOfWeek() - 1);
        if (row != setting->weekdayValues.cend()) {
            out.figures.planShuts.insert(item.name, row->at(2).toDouble());
            out.plannedStopMinutes += row->at(2).toDouble();
        }
    }
    return out;
}

// The days of a span, cut to a year; none for a span that ends before it
// starts or has a bound that is no date.
QList<QDate> daysOf(const QDate& first, const QDate& last)
{
    QList<QDate> days;
    if (!first.isValid() || !last.isValid())
        return days;
    for (QDate d = first; d <= last && days.size() < kMaxDays; d = d.addDays(1))
        days.append(d);
    return days;
}

void onLoadOEEData(LanPeerSession& s, const QStringList& uuids, const QString& beginDate, const QString& endDate,
    int type)
{
    const LanPeerSeed& data = s.peer->data;
    QMap<QString, oee_date_data> byDate;
    const MachineLogs logs = logsByMachine(data);
    const QList<QDate> days = daysOf(QDate::fromString(beginDate, kDateFormat), QDate::fromString(endDate, kDateFormat));
    QStringList machines; // known ones, each once
    for (const QString& uuid : uuids)
        if (s.peer->machine(uuid) && !machines.contains(uuid))
            machines.append(uuid);
    for (const QDate& day : days) {
        const QString date = QLocale::c().toString(day, kDateFormat);
        oee_date_data& d = byDate[date];
        if (const oee_worktime_item* w = workTimeOn(data, day)) {
            d.workOn = date + QLatin1Char(' ') + w->workOn;
            d.workOff = date + QLatin1Char(' ') + w->workOff;
            d.workInterval = w->workInterval;
        }
        for (const QString& uuid : machines) {
            oee_mac_data figures = macDay(data, logs, uuid, day).figures;
            // One entry per unplanned-stop name, in name order, 0 s where
            // none occurred: the client reads the entries by position.
            QList<oee_plan_out_shut_value> byName;
            for (const QString& name : data.outShutItems) {
                auto found = std::find_if(figures.planOutShuts.cbegin(), figures.planOutShuts.cend(),
                    [&](const oee_plan_out_shut_value& v) { return v.item == name; });
                byName.append(oee_plan_out_shut_value{name, found == figures.planOutShuts.cend() ? 0 : found->value});
            }
            for (const oee_plan_out_shut_value& v : qAsConst(figures.planOutShuts)) {
                if (!data.outShutItems.contains(v.item))
                    byName.append(v); // a reason the names do not know, behind them
            }
            figures.planOutShuts = byName;
            d.macDatas.insert(uuid, figures);
        }
    }
    s.resolver().lanLoadOEEDataResult(uuids, beginDate, endDate, type, byDate);
}

// Unplanned stop seconds by type, summed per level-1 group over some days.
QList<QVariant> stopsByGroup(const LanPeerSeed& data, const MachineLogs& logs, const QList<QDate>& days)
{
    QHash<QString, QMap<QString, double>> byGroup;
    for (const mac_info& m : data.machines)
        for (const QDate& day : days)
            for (const oee_plan_out_shut_value& v : macDay(data, logs, m.uuid, day).figures.planOutShuts)
                byGroup[m.lv1Name][v.item] += v.value;
    QList<QVariant> out;
    for (const QString& lv1 : data.lv1Names) {
        const QMap<QString, double> seconds = byGroup.value(lv1);
        if (!seconds.isEmpty())
            out.append(QVariant(QVariantList{lv1, QVariant::fromValue(seconds)}));
    }
    return out;
}

// The type of the unplanned-stop chart's queries (a chosen span, or
// yesterday on restore).
constexpr int kStopChartQuery = 4;

// One row per machine over the span, as the OEE dashboard reads it: uuid,
// machine name, level-1 and level-2 group, run seconds (power on), planned
// stop minutes, pieces, processing seconds, unplanned stop seconds and
// planned working minutes; then the unplanned stops of the span and of the
// span of the same length before it, or for the stop chart's own query those
// of today and of the span.
void onQueryDateOEEData(LanPeerSession& s, const QDate& beginDate, const QDate& endDate, int type)
{
    const LanPeerSeed& data = s.peer->data;
    const QList<QDate> days = daysOf(beginDate, endDate);
    QList<QVariant> rows;
    QList<QVariant> current;
    QList<QVariant> history;
    const MachineLogs logs = logsByMachine(data);
    if (!days.isEmpty()) {
        for (const mac_info& m : data.machines) {
            int pieces = 0, processing = 0, runSeconds = 0, unplanned = 0;
            double plannedStop = 0.0, working = 0.0;
            for (const QDate& day : days) {
                const MacDay d = macDay(data, logs, m.uuid, day);
                pieces += d.pieces;
                processing += d.processingSeconds;
                runSeconds += d.figures.runTime;
                unplanned += d.unplannedSeconds;
                plannedStop += d.plannedStopMinutes;
                if (const oee_worktime_item* w = workTimeOn(data, day))
                    working += w->workInterval;
            }
            rows.append(QVariant(QVariantList{m.uuid, m.macName, m.lv1Name, m.lv2Name, runSeconds, plannedStop,
                double(pieces), double(processing), double(unplanned), working}));
        }
        if (type == kStopChartQuery) {
            // The stop chart's own query: today above, the asked span below.
            const QDate today = lanpeerclock::today();
            current = stopsByGroup(data, logs, {today});
            history = stopsByGroup(data, logs, days);
        } else {
            current = stopsByGroup(data, logs, days);
            history = stopsByGroup(data, logs, daysOf(days.first().addDays(-days.size()), days.first().addDays(-1)));
        }
    }
    s.resolver().lanQueryDateOEEDataResult(type, rows, current, history);
}

const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanAddPlanShutItemCB, 0x0411, 0, &onAddPlanShutItem),
    LANPEER_ROUTE(setLanEditPlanShutItemCB, 0x0412, 0, &onEditPlanShutItem),
    LANPEER_ROUTE(setLanDelPlanShutItemCB, 0x0413, 0, &onDelPlanShutItem),
    LANPEER_ROUTE(setLanDelPlanShutByDateCB, 0x0414, 0, &onDelPlanShutByDate),
    LANPEER_ROUTE(setLanEditPlanWorkTimeCB, 0x0415, 0, &onEditPlanWorkTime),
    LANPEER_ROUTE(setLanDelPlanWorkTimeCB, 0x0416, 0, &onDelPlanWorkTime),
    LANPEER_ROUTE(setLanEditPlanOutShutItemCB, 0x0417, 0, &onEditPlanOutShutItem),
    LANPEER_ROUTE(setLanLoadOEEDataCB, 0x0418, 0, &onLoadOEEData),
    LANPEER_ROUTE(setLanQueryDateOEEDataCB, 0x041a, 0, &onQueryDateOEEData),
};

} // namespace

void lanpeer::sendOeeSettings(LanPeerSession& session)
{
    const LanPeerSeed& data = session.peer->data;
    QList<oee_shut_item> list;
    for (const LanPeerShutItem& item : data.shutItems) {
        oee_shut_item e;
        e.type = 0;
        e.id = item.id;
        e.name = item.name;
        e.dates = item.settings.keys();
        e.planShutDatas = item.settings;
        list.append(e);
    }
    for (int i = 0; i < data.outShutItems.size(); ++i) {
        oee_shut_item e;
        e.type = 1;
        e.id = i;
        e.name = data.outShutItems.at(i);
        list.append(e);
    }
    for (int weekday = 0; weekday < 7; ++weekday) {
        oee_shut_item e;
        e.type = 2;
        e.id = weekday;
        for (auto it = data.workTimes.cbegin(); it != data.workTimes.cend(); ++it) {
            if (it.value().contains(weekday)) {
                e.dates.append(it.key());
                e.workTimes.insert(it.key(), it.value().value(weekday));
            }
        }
        if (!e.dates.isEmpty())
            list.append(e);
    }
    session.resolver().lanOeeShutItemList(list);
}

lanpeer::RouteTable lanpeer::oeeRoutes()
{
    return tableOf(kRoutes);
}

LanPeerSeed LanPeerSeed::oeeScale(int machines, int lv1, int lv2, int reasons, int days)
{
    LanPeerSeed seed;
    machines = qBound(1, machines, 100000);
    lv1 = qBound(1, lv1, machines);
    lv2 = qBound(lv1, lv2, machines);
    reasons = qBound(1, reasons, 100);
    days = qBound(1, days, kMaxDays);
    const int perGroup = lv2 / lv1;
    QStringList lv2Names;
    for (int g = 0; g < lv2; ++g) {
        const QString lv1Name = QStringLiteral("车间%1").arg(qMin(g / perGroup, lv1 - 1) + 1, 2, 10, QLatin1Char('0'));
        if (!seed.lv1Names.contains(lv1Name))
            seed.lv1Names.append(lv1Name);
        const QString lv2Name = QStringLiteral("产线%1").arg(g + 1, 3, 10, QLatin1Char('0'));
        seed.groups[lv1Name].append(lv2Name);
        lv2Names.append(lv2Name);
    }
    for (int r = 0; r < reasons; ++r)
        seed.outShutItems.append(QStringLiteral("原因%1").arg(r + 1));
    const QDate today = lanpeerclock::today();
    const QDate first = today.addDays(1 - days);
    QMap<int, oee_worktime_item> week;
    for (int weekday = 0; weekday < 7; ++weekday) {
        oee_worktime_item w;
        w.workOn = QStringLiteral("08:00:00");
        w.workOff = QStringLiteral("17:00:00");
        w.workInterval = 480;
        week.insert(weekday, w);
    }
    seed.workTimes.insert(QLocale::c().toString(first, kDateFormat), week);
    LanPeerShutItem lunch{1, QStringLiteral("午休"), {}};
    oee_plan_shut_data lunchTime;
    lunchTime.name = lunch.name;
    for (int weekday = 0; weekday < 7; ++weekday)
        lunchTime.weekdayValues.insert(weekday, {QStringLiteral("12:00:00"), QStringLiteral("13:00:00"), 60});
    lunch.settings.insert(QLocale::c().toString(first, kDateFormat), lunchTime);
    seed.shutItems.append(lunch);

    for (int m = 0; m < machines; ++m) {
        mac_info mac;
        mac.uuid = QStringLiteral("oee-%1").arg(m, 5, 10, QLatin1Char('0'));
        mac.macName = QStringLiteral("M%1").arg(m, 4, 10, QLatin1Char('0'));
        mac.state = 2;
        const int g = m % lv2;
        mac.lv2Name = lv2Names.at(g);
        for (auto it = seed.groups.cbegin(); it != seed.groups.cend(); ++it)
            if (it.value().contains(mac.lv2Name))
                mac.lv1Name = it.key();
        seed.machines.append(mac);
        for (int d = 0; d < days; ++d) {
            const QString date = QLocale::c().toString(first.addDays(d), kDateFormat) + QLatin1Char(' ');
            seed.power.append(LanPeerPower{mac.uuid, date + QStringLiteral("08:00:00"), date + QStringLiteral("16:00:00")});
            LanPeerRun run;
            run.uuid = mac.uuid;
            run.start = date + QStringLiteral("08:30:00");
            run.fileName = QStringLiteral("F%1.dst").arg(m % 50, 2, 10, QLatin1Char('0'));
            run.seconds = 18000 + (m * 37 + d * 101) % 7200;
            run.pieces = 60 + (m + d) % 40;
            seed.runs.append(run);
            LanPeerAbnormal stop;
            stop.uuid = mac.uuid;
            stop.reason = (m + d) % reasons;
            stop.type = seed.outShutItems.at(stop.reason);
            stop.start = date + QStringLiteral("14:00:00");
            stop.inplace = date + QStringLiteral("14:05:00");
            stop.end = date
                + QLocale::c().toString(QTime(14, 10).addSecs((m * 13 + d * 7) % 1800), QStringLiteral("HH:mm:ss"));
            seed.abnormal.append(stop);
        }
    }
    return seed;
}
