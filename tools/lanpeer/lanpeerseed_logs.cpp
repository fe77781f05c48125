// The log parts of the seed made or moved in code: the large generated log
// data set and the shift of the seeded log dates to today.
#include "lanpeerseed.h"
#include "lanpeer_p.h"
#include "lanpeerclock.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString movedTime(const QString& time, int days)
{
    if (time.isEmpty())
        return time;
    return QLocale::c().toString(QDateTime::fromString(time, kTimeFormat).addDays(days), kTimeFormat);
}

// "yyyy-MM-dd HH:mm:ss" of a second of a day (below one day), without a
// QDateTime: the large data sets make hundreds of thousands of these.
QString timeOf(const QString& day, int secondOfDay)
{
    char clock[16];
    std::snprintf(clock, sizeof clock, " %02d:%02d:%02d", secondOfDay / 3600 % 24, secondOfDay / 60 % 60,
                  secondOfDay % 60);
    return day + QLatin1String(clock);
}

} // namespace

int LanPeerSeed::shiftLogDatesToToday()
{
    const QDate last = QDate::fromString(lastFixedLogDay, QStringLiteral("yyyy-MM-dd"));
    if (!last.isValid())
        return 0;
    const int days = int(last.daysTo(lanpeerclock::today()));
    if (days == 0)
        return 0;
    // Records given as day offsets are dated today or near it, after the
    // fixed days; "on or before the last fixed day" tells the two apart.
    const QString limit = lastFixedLogDay + QStringLiteral(" 23:59:59");
    const auto fixed = [&limit](const QString& time) { return !time.isEmpty() && time <= limit; };

    // A fixed day moved onto a day for which a machine also has offset
    // records makes two days of that machine one: two power periods over
    // one shift, runs on top of runs, a runtime longer than the day. The
    // moved day is whole and stays; the machine's offset records of that
    // day give way, so each machine's day comes from one place.
    QSet<QString> movedDays; // uuid + "yyyy-MM-dd" after the move
    const auto noteMoved = [&](const auto& list, auto time) {
        for (const auto& r : list)
            if (fixed(r.*time))
                movedDays.insert(r.uuid + movedTime(r.*time, days).left(10));
    };
    const auto giveWay = [&](auto& list, auto time) {
        list.erase(std::remove_if(list.begin(), list.end(),
                       [&](const auto& r) {
                           return !fixed(r.*time) && movedDays.contains(r.uuid + (r.*time).left(10));
                       }),
            list.end());
    };
    noteMoved(runs, &LanPeerRun::start);
    noteMoved(power, &LanPeerPower::boot);
    noteMoved(alarms, &LanPeerAlarm::time);
    noteMoved(abnormal, &LanPeerAbnormal::start);
    noteMoved(stops, &LanPeerStop::start);
    giveWay(runs, &LanPeerRun::start);
    giveWay(power, &LanPeerPower::boot);
    giveWay(alarms, &LanPeerAlarm::time);
    giveWay(abnormal, &LanPeerAbnormal::start);
    giveWay(stops, &LanPeerStop::start);

    for (LanPeerRun& r : runs)
        if (fixed(r.start))
            r.start = movedTime(r.start, days);
    for (LanPeerPower& p : power) {
        if (fixed(p.boot)) {
            p.boot = movedTime(p.boot, days);
            p.shutdown = movedTime(p.shutdown, days);
        }
    }
    for (LanPeerAlarm& a : alarms) {
        if (fixed(a.time)) {
            a.time = movedTime(a.time, days);
            a.solved = movedTime(a.solved, days);
        }
    }
    for (LanPeerAbnormal& a : abnormal) {
        if (fixed(a.start)) {
            a.start = movedTime(a.start, days);
            a.inplace = movedTime(a.inplace, days);
            a.end = movedTime(a.end, days);
        }
    }
    for (LanPeerStop& s : stops) {
        if (fixed(s.start)) {
            s.start = movedTime(s.start, days);
            s.end = movedTime(s.end, days);
        }
    }
    lastFixedLogDay = lanpeerclock::todayText();
    deriveProduction();
    return days;
}

int LanPeerSeed::placeBeforeNow(const QDateTime& now)
{
    const QString nowText = QLocale::c().toString(
        QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()), Qt::UTC),
        kTimeFormat);
    int changed = 0;
    const auto dropLate = [&](auto& list, auto lastMoment) {
        const int before = list.size();
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& r) { return lastMoment(r) > nowText; }),
            list.end());
        changed += before - list.size();
    };
    dropLate(runs, [](const LanPeerRun& r) {
        return QLocale::c().toString(lanpeer::wallTime(r.start).addSecs(r.seconds), kTimeFormat);
    });
    dropLate(abnormal, [](const LanPeerAbnormal& a) { return qMax(a.start, a.end); });
    dropLate(stops, [](const LanPeerStop& s) { return qMax(s.start, s.end); });
    dropLate(power, [](const LanPeerPower& p) { return p.boot; });
    dropLate(alarms, [](const LanPeerAlarm& a) { return a.time; });
    // A machine switched on before now is on until now; an alarm sounded
    // before now and solved after it is not solved yet.
    for (LanPeerPower& p : power) {
        if (p.shutdown > nowText) {
            p.shutdown = nowText;
            ++changed;
        }
    }
    for (LanPeerAlarm& a : alarms) {
        if (a.solved > nowText) {
            a.solved.clear();
            ++changed;
        }
    }
    deriveProduction();
    return changed;
}

QHash<QString, int> LanPeerSeed::dayTotals(const QString& day) const
{
    QHash<QString, int> totals;
    for (const LanPeerRun& r : runs)
        if (r.start.startsWith(day))
            totals[r.uuid] += r.pieces;
    return totals;
}

namespace {

void addPieces(LanPeerProduction* p, int pieces)
{
    p->count = int(qMin<qint64>(qint64(p->count) + pieces, std::numeric_limits<int>::max()));
}

bool sameRecord(const LanPeerProduction& p, const LanPeerRun& run)
{
    return p.uuid == run.uuid && p.fileName == run.fileName && p.operatorName == run.operatorName
        && run.start.startsWith(p.date);
}

} // namespace

void LanPeerSeed::addRunToProduction(QList<LanPeerProduction>* production, const LanPeerRun& run)
{
    for (LanPeerProduction& p : *production) {
        if (sameRecord(p, run)) {
            addPieces(&p, run.pieces);
            return;
        }
    }
    production->append(LanPeerProduction{run.uuid, run.start.left(10), run.fileName, run.operatorName, run.pieces});
}

void LanPeerSeed::deriveProduction()
{
    // Indexed by machine, day, file and operator: a month of a big
    // workshop's runs is made in one pass.
    production.clear();
    QHash<QString, int> index;
    for (const LanPeerRun& r : qAsConst(runs)) {
        const QString key = r.uuid + QChar(0) + r.start.left(10) + QChar(0) + r.fileName + QChar(0) + r.operatorName;
        const auto known = index.constFind(key);
        if (known != index.cend()) {
            addPieces(&production[known.value()], r.pieces);
            continue;
        }
        index.insert(key, production.size());
        production.append(LanPeerProduction{r.uuid, r.start.left(10), r.fileName, r.operatorName, r.pieces});
    }
}

LanPeerSeed LanPeerSeed::logScale(const LanPeerSeed& base, int records)
{
    constexpr int kDays = 31;
    constexpr int kFiles = 200;
    constexpr int kOperators = 50;
    LanPeerSeed seed = base;
    records = qMax(1, records);
    const int machineCount = qBound(6, records / 100, 1000);

    // The base's first two level-1 groups (or made-up ones) hold the
    // generated machines, alternately.
    QStringList lv1 = base.lv1Names.mid(0, 2);
    for (int g = lv1.size(); g < 2; ++g) {
        const QString name = QStringLiteral("日志车间%1").arg(g + 1);
        lv1 << name;
        seed.lv1Names << name;
        seed.groups.insert(name, {QStringLiteral("A线")});
    }
    seed.machines.clear();
    for (int i = 0; i < machineCount; ++i) {
        mac_info m;
        if (i < base.machines.size()) {
            m = base.machines.at(i);
        } else {
            m.uuid = QStringLiteral("10a5ca1e-0000-4000-8000-%1").arg(i + 1, 12, 10, QLatin1Char('0'));
            m.macName = QStringLiteral("L%1").arg(i + 1, 4, 10, QLatin1Char('0'));
            m.state = quint8(i % 4);
            m.ip = QStringLiteral("10.9.%1.%2").arg((i >> 8) & 0xff).arg(i & 0xff);
            m.lv1Name = lv1.at(i % 2);
            m.lv2Name = seed.groups.value(m.lv1Name).value(0);
        }
        seed.machines << m;
    }
    // Rights name machines; the made-up ones have none, which the admin
    // account does not need.
    seed.runs.clear();
    seed.power.clear();
    seed.alarms.clear();
    seed.abnormal.clear();
    seed.stops.clear();
    seed.runs.reserve(records);
    seed.power.reserve(records);
    seed.alarms.reserve(records);
    seed.abnormal.reserve(records);

    const QDate today = lanpeerclock::today();
    QVector<QString> dayTexts;
    for (int d = 0; d < kDays; ++d)
        dayTexts << QLocale::c().toString(today.addDays(d - (kDays - 1)), QStringLiteral("yyyy-MM-dd"));
    // Record i lies on machine i % machines, day (i / machines) % days; the
    // slot within the day comes from how many records that machine already
    // has on that day, so times never collide and stay in the day.
    const int perMachineDay = qMax(1, (records + machineCount * kDays - 1) / (machineCount * kDays));
    const int slot = qMax(60, (10 * 3600) / perMachineDay); // 08:00 to 18:00
    for (int i = 0; i < records; ++i) {
        const int mac = i % machineCount;
        const int dayIndex = (i / machineCount) % kDays;
        const int within = i / (machineCount * kDays);
        const QString& day = dayTexts[dayIndex];
        const QString& uuid = seed.machines.at(mac).uuid;
        const int start = 8 * 3600 + within * slot;
        const int length = qMax(30, slot * 3 / 4);

        LanPeerRun r;
        r.uuid = uuid;
        r.start = timeOf(day, start);
        // A multiplicative hash spreads the files over machines and days.
        const quint32 mix = quint32(i) * 2654435761u;
        r.fileName = QStringLiteral("F%1.dst").arg(int((mix >> 8) % kFiles), 3, 10, QLatin1Char('0'));
        r.operatorName = QStringLiteral("操作员%1").arg((i * 3 + dayIndex) % kOperators + 1, 2, 10, QLatin1Char('0'));
        r.seconds = length;
        r.pieces = 1 + i % 9;
        r.stitches = 1000 + (i % 97) * 100;
        r.completed = r.stitches - (i % 5) * 10;
        r.bobbin = 5 + i % 40;
        r.pitch = 2000 + (i % 4) * 500;
        r.pause = (i % 60) * 1000;
        r.standbyFlagged = dayIndex < kDays - 1 && i % 11 == 0;
        r.standby = r.standbyFlagged ? 120 : 0;
        seed.runs << r;

        LanPeerPower p;
        p.uuid = uuid;
        p.boot = timeOf(day, start);
        p.shutdown = timeOf(day, start + length);
        seed.power << p;

        LanPeerAbnormal a;
        a.uuid = uuid;
        // The seed's own reasons, with the names and day-page kinds it gives
        // them, so a large log reads like the demo's.
        static const struct {
            int reason;
            const char* type;
            int kind;
            int sub;
        } reasons[] = {{1, "抛线", 2, 1}, {2, "等待物料", 4, 0}, {3, "换线调试", 5, 0}};
        const auto& why = reasons[i % 3];
        a.reason = why.reason;
        a.type = QString::fromUtf8(why.type);
        a.kind = why.kind;
        a.sub = why.sub;
        a.start = timeOf(day, start + 10);
        a.inplace = timeOf(day, start + 20);
        a.end = timeOf(day, start + 20 + i % 10);
        seed.abnormal << a;

        LanPeerAlarm al;
        al.uuid = uuid;
        al.time = timeOf(day, start + 5);
        al.content = i % 2 ? QStringLiteral("断线") : QStringLiteral("缺底线");
        al.solved = i % 13 == 0 ? QString() : timeOf(day, start + 5 + i % 30);
        seed.alarms << al;
    }

    // Production records for the price statistics: as many as the runs, on
    // the same machines and days, over more styles and operators than the
    // runs use. Every tenth style has no price, so the statistics always
    // meet unpriced pieces.
    constexpr int kStyles = 500;
    constexpr int kProductionOperators = 200;
    seed.production.clear();
    seed.production.reserve(records);
    for (int i = 0; i < records; ++i) {
        const int mac = i % machineCount;
        const int dayIndex = (i / machineCount) % kDays;
        const quint32 mix = quint32(i) * 2246822519u;
        LanPeerProduction p;
        p.uuid = seed.machines.at(mac).uuid;
        p.date = dayTexts[dayIndex];
        p.fileName = QStringLiteral("F%1.dst").arg(int((mix >> 7) % kStyles), 3, 10, QLatin1Char('0'));
        p.operatorName = QStringLiteral("操作员%1").arg((i * 7 + dayIndex) % kProductionOperators + 1, 3, 10,
                                                     QLatin1Char('0'));
        p.count = 1 + i % 20;
        seed.production << p;
    }
    for (int k = 0; k < kStyles; ++k) {
        const QString style = QStringLiteral("F%1.dst").arg(k, 3, 10, QLatin1Char('0'));
        if (k % 10 == 9 || seed.prices.contains(style))
            continue;
        seed.priceFiles << style;
        seed.prices.insert(style, 0.5 + (k % 40) * 0.25);
    }
    seed.lastFixedLogDay = QLocale::c().toString(today, QStringLiteral("yyyy-MM-dd"));
    return seed;
}
