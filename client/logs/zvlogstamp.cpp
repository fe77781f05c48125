/*
 * Hands out query stamps in strictly rising whole seconds, with one mutex over the clock and the
 * last stamp.
 */
#include "zvlogstamp.h"

#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_lock;
std::function<QDateTime()> g_clock;
QDateTime g_last;

} // namespace

namespace ZVLogStamp {

QString next()
{
    QMutexLocker lock(&g_lock);
    QDateTime now = g_clock ? g_clock() : QDateTime::currentDateTime();
    // Without this cut, 10:00:05.900 would count as later than 10:00:05.100 and yet print the same
    // stamp.
    now = now.addMSecs(-now.time().msec());
    if (g_last.isValid() && now <= g_last)
        now = g_last.addSecs(1);
    g_last = now;
    return QLocale::c().toString(now, QStringLiteral("yyyyMMddHHmmss"));
}

void setClock(std::function<QDateTime()> clock)
{
    QMutexLocker lock(&g_lock);
    g_clock = std::move(clock);
    g_last = QDateTime();
}

} // namespace ZVLogStamp
