// Small record builders for the log model and tab tests.
#ifndef LOGRECORDS_H
#define LOGRECORDS_H

#include "dealtypes.h"

namespace logtest {

// The start is 08:00:00 of the given date whatever secs says, and secs goes into processTime as
// given; no end time is worked out from it.
inline zv_log_process_detail run(const QString& date, const QString& mac, const QString& file, const QString& op,
                                 int pieces, double secs = 0, const QString& uuid = QString())
{
    zv_log_process_detail r;
    r.processDate = date;
    r.macName = mac;
    // Without a uuid the machine name supplies one, so "M1" gives "uuid-M1", the same text the
    // other builders store for that machine.
    r.extraText = uuid.isEmpty() ? QStringLiteral("uuid-") + mac : uuid;
    r.fileName = file;
    r.operatorName = op;
    r.pieceCount = pieces;
    r.processTime = secs;
    r.startTime = date + QStringLiteral(" 08:00:00");
    return r;
}

// Only the start follows begin: arrival and end stay at 08:01:00 and 08:02:00, and the duration is
// secs, not the difference of the times.
inline zv_abnormal_info stop(const QString& date, const QString& mac, const QString& reason, int secs,
                             const QString& begin = QStringLiteral("08:00:00"))
{
    zv_abnormal_info a;
    a.date = date;
    a.extraText = QStringLiteral("uuid-") + mac;
    a.macName = mac;
    a.abnormalType = reason;
    a.startTime = date + QLatin1Char(' ') + begin;
    a.inplaceTime = date + QStringLiteral(" 08:01:00");
    a.endTime = date + QStringLiteral(" 08:02:00");
    a.duration = secs;
    return a;
}

// The clock moves alarmTime alone; solveTime stays at 09:10:00 and secs is stored unchecked
// against either.
inline zv_log_alarm_info alarm(const QString& date, const QString& mac, const QString& content, double secs = 0,
                               const QString& clock = QStringLiteral("09:00:00"))
{
    zv_log_alarm_info a;
    a.date = date;
    a.extraText = QStringLiteral("uuid-") + mac;
    a.macName = mac;
    a.content = content;
    a.alarmTime = date + QLatin1Char(' ') + clock;
    a.solveTime = date + QStringLiteral(" 09:10:00");
    a.duration = secs;
    return a;
}

// Unlike the other builders, this stores boot and shutdown exactly as passed, with no date put
// before them.
inline zv_log_runtime_info period(const QString& date, const QString& mac, const QString& boot,
                                  const QString& shutdown, int run, int process = 0, int abnormal = 0)
{
    zv_log_runtime_info p;
    p.date = date;
    p.extraText = QStringLiteral("uuid-") + mac;
    p.macName = mac;
    p.bootTime = boot;
    p.shutdownTime = shutdown;
    p.runTime = run;
    p.processTime = process;
    p.abnormalTime = abnormal;
    return p;
}

} // namespace logtest

#endif
