/*
 * Turns durations into clock text with a day count, and cuts the clock out of a record time. Both
 * formatters turn away bad values first, because split needs a finite value of at least zero, and
 * cast only the remainder below one day to int. clockOf works apart from them, checking shape and
 * then ranges.
 */
#include "zvlogduration.h"

#include <QDate>

#include <cmath>

namespace zvlog {

namespace {

// Splits v (finite, >= 0) into whole units of `unit` and the remainder.
void split(double v, double unit, double* days, double* rest)
{
    *rest = std::fmod(v, unit);
    *days = std::floor((v - *rest) / unit + 0.5);
}

QString daySuffix(double days)
{
    if (days < 1.0)
        return QString();
    // Format 'f' keeps a huge day count in plain digits, where the default could switch to an
    // exponent.
    return QStringLiteral("(+%1)").arg(QString::number(days, 'f', 0));
}

QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

QString formatDuration(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("00:00:00");
    double days, rest;
    // 90061.5 splits into 1 day and 3661.5, so secs is 3661 and the text 01:01:01(+1).
    split(seconds, 86400.0, &days, &rest);
    const int secs = int(rest); // 0 .. 86399, truncated toward zero
    const QString clock = QStringLiteral("%1:%2:%3").arg(two(secs / 3600), two(secs / 60 % 60), two(secs % 60));
    return QStringLiteral("%1%2").arg(clock, daySuffix(days));
}

QString formatMsecs(double msecs)
{
    if (!std::isfinite(msecs) || msecs < 0)
        return QStringLiteral("00:00:00.000");
    double days, rest;
    split(msecs, 86400000.0, &days, &rest);
    const int ms = int(rest); // 0 .. 86399999
    const int secs = ms / 1000;
    const QString clock = QStringLiteral("%1:%2:%3.%4")
                              .arg(two(secs / 3600), two(secs / 60 % 60), two(secs % 60))
                              .arg(ms % 1000, 3, 10, QLatin1Char('0'));
    return QStringLiteral("%1%2").arg(clock, daySuffix(days));
}

QString clockOf(const QString& time)
{
    // "yyyy-MM-dd hh:mm:ss": digits everywhere but the five separators.
    static const char kShape[] = "dddd-dd-dd dd:dd:dd";
    // sizeof counts the closing null, so the length must be 19.
    if (time.size() != int(sizeof kShape) - 1)
        return QString();
    const QChar* c = time.constData();
    for (int i = 0; i < time.size(); ++i) {
        const ushort u = c[i].unicode();
        if (kShape[i] == 'd' ? (u < '0' || u > '9') : u != ushort(kShape[i]))
            return QString();
    }
    // Needs no digit check, as the loop above has vetted the positions read.
    const auto num = [c](int at, int digits) {
        int v = 0;
        for (int i = 0; i < digits; ++i)
            v = v * 10 + (c[at + i].unicode() - '0');
        return v;
    };
    // QDate knows leap years, so 2023-02-29 gives an empty text.
    if (!QDate::isValid(num(0, 4), num(5, 2), num(8, 2)) || num(11, 2) > 23 || num(14, 2) > 59 || num(17, 2) > 59)
        return QString();
    return time.mid(11);
}

} // namespace zvlog
