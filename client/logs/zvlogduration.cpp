#include "zvlogduration.h"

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

} // namespace zvlog
