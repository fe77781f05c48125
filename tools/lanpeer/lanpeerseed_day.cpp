// A large machine day built in code, for the day page's benchmarks and the
// demo: the scaled workshop plus one machine with a whole day of records.
#include "lanpeerseed.h"
#include "lanpeerclock.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>

namespace {

QString at(const QString& day, int seconds)
{
    return day + QLatin1Char(' ') + QLocale::c().toString(QTime(0, 0).addSecs(seconds), QStringLiteral("HH:mm:ss"));
}

bool onDayOf(const QString& uuid, const QString& day, const QString& recordUuid, const QString& time)
{
    return recordUuid == uuid && time.startsWith(day);
}

} // namespace

LanPeerSeed LanPeerSeed::dayScale(const LanPeerSeed& base, int machines, int records)
{
    constexpr int kFiles = 20;
    constexpr int kAlarmTexts = 30;
    LanPeerSeed seed = scaled(base, machines);
    records = qMax(1, records);
    const QString uuid = seed.machines.first().uuid;
    seed.machines.first().state = 2;
    const QString day = lanpeerclock::todayText();

    // Its own records of today give way to the generated day.
    seed.runs.erase(std::remove_if(seed.runs.begin(), seed.runs.end(),
                        [&](const LanPeerRun& r) { return onDayOf(uuid, day, r.uuid, r.start); }),
        seed.runs.end());
    seed.power.erase(std::remove_if(seed.power.begin(), seed.power.end(),
                         [&](const LanPeerPower& p) { return onDayOf(uuid, day, p.uuid, p.boot); }),
        seed.power.end());
    seed.alarms.erase(std::remove_if(seed.alarms.begin(), seed.alarms.end(),
                          [&](const LanPeerAlarm& a) { return onDayOf(uuid, day, a.uuid, a.time); }),
        seed.alarms.end());
    seed.abnormal.erase(std::remove_if(seed.abnormal.begin(), seed.abnormal.end(),
                            [&](const LanPeerAbnormal& a) { return onDayOf(uuid, day, a.uuid, a.start); }),
        seed.abnormal.end());
    seed.plans.erase(std::remove_if(seed.plans.begin(), seed.plans.end(),
                         [&](const LanPeerPlan& p) { return p.uuid == uuid && p.date == day; }),
        seed.plans.end());

    // Runs spread evenly over the whole day, each ending before the next.
    const int step = qMax(1, 86400 / records);
    seed.runs.reserve(seed.runs.size() + records);
    for (int i = 0; i < records; ++i) {
        LanPeerRun r;
        r.uuid = uuid;
        r.start = at(day, int(qint64(i) * 86399 / records));
        r.fileName = QStringLiteral("F%1.dst").arg(i % kFiles, 2, 10, QLatin1Char('0'));
        r.operatorName = QStringLiteral("赵磊");
        r.seconds = qMax(1, step - 1);
        r.pieces = 1 + i % 3;
        r.stitches = 600 * r.pieces;
        r.completed = r.stitches;
        r.bobbin = 2 * r.pieces;
        seed.runs.append(r);
    }
    // 48 power periods of 25 minutes, one each half hour.
    for (int i = 0; i < 48; ++i)
        seed.power.append({uuid, at(day, i * 1800), at(day, i * 1800 + 1500)});
    // Three stops of every reason the day page names, ten minutes each.
    const QList<QPair<int, int>> reasons{{1, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {2, 1},
                                         {2, 2}, {2, 3}, {2, 4}, {100, 1}, {100, 2}};
    int slot = 0;
    for (const QPair<int, int>& reason : reasons) {
        for (int n = 0; n < 3; ++n, ++slot) {
            LanPeerAbnormal a;
            a.uuid = uuid;
            a.kind = reason.first;
            a.sub = reason.second;
            a.reason = qBound(1, reason.first, 7);
            a.type = QStringLiteral("原因%1-%2").arg(reason.first).arg(reason.second);
            const int start = 3600 + slot * 1200;
            a.start = at(day, start);
            a.inplace = at(day, start + 60);
            a.end = at(day, start + 600);
            seed.abnormal.append(a);
        }
    }
    // Alarm text k sounds k + 1 times, each solved a minute later.
    int alarmSlot = 0;
    for (int k = 0; k < kAlarmTexts; ++k) {
        for (int n = 0; n <= k; ++n, ++alarmSlot) {
            const int time = (alarmSlot * 173) % 86000;
            seed.alarms.append({uuid, at(day, time), QStringLiteral("报警%1").arg(k + 1), at(day, time + 60)});
        }
    }
    LanPeerPlan plan;
    plan.date = day;
    plan.uuid = uuid;
    plan.fileName = QStringLiteral("F00.dst");
    plan.count = 2 * records;
    seed.plans.append(plan);
    return seed;
}
