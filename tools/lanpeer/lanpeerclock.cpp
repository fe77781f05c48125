/*
 * Each reading adds one shared atomic offset to the system clock afresh.
 */
#include "lanpeerclock.h"

#include <QLocale>

#include <atomic>

namespace {

std::atomic<qint64> g_offset{0};

} // namespace

QDateTime lanpeerclock::now()
{
    return QDateTime::currentDateTime().addSecs(g_offset.load(std::memory_order_relaxed));
}

QDate lanpeerclock::today()
{
    return now().date();
}

QString lanpeerclock::todayText()
{
    // The C locale keeps the digits ASCII whatever the default locale.
    return QLocale::c().toString(today(), QStringLiteral("yyyy-MM-dd"));
}

qint64 lanpeerclock::offset()
{
    return g_offset.load(std::memory_order_relaxed);
}

void lanpeerclock::setOffset(qint64 seconds)
{
    // Values out of range are clamped, not refused: offset() then returns the limit.
    g_offset.store(qBound(-kMaxOffset, seconds, kMaxOffset), std::memory_order_relaxed);
}
