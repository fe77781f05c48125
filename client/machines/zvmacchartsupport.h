// Small helpers shared by the day page and its charts: sums of peer values
// that saturate instead of wrapping, and the texts of times and durations.
#ifndef ZVMACCHARTSUPPORT_H
#define ZVMACCHARTSUPPORT_H

#include <QString>
#include <QTime>

#include <climits>

namespace zvmac {

inline int clampToInt(qint64 v)
{
    return int(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
}

inline int saturatingAdd(qint64 a, qint64 b)
{
    return clampToInt(a + b);
}

// 00:00:00 plus seconds as a time of day: 24 hours or more wrap round.
inline QString timeOfDay(qint64 seconds)
{
    const qint64 s = ((seconds % 86400) + 86400) % 86400;
    return QTime(0, 0).addSecs(int(s)).toString(QStringLiteral("HH:mm:ss"));
}

// A run time: up to 23:59:59 as a time of day, "24:00:00" for a whole day,
// and beyond it the remainder with the whole days: format "%1(+%2)".
inline QString runTimeText(qint64 seconds, const QString& overDayFormat)
{
    if (seconds < 86400)
        return timeOfDay(seconds);
    if (seconds == 86400)
        return QStringLiteral("24:00:00");
    return overDayFormat.arg(timeOfDay(seconds)).arg(seconds / 86400);
}

} // namespace zvmac

#endif
