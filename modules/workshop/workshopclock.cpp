/*
 * Holds one process-wide time source that setSource replaces and now reads.
 */
#include "workshopclock.h"

namespace zvworkshop {

namespace {
std::function<QDateTime()>& source()
{
    // Built on first use, so static initialisers elsewhere can call in.
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime WorkshopClock::now()
{
    const std::function<QDateTime()>& s = source();
    return s ? s().toLocalTime() : QDateTime::currentDateTime();
}

void WorkshopClock::setSource(std::function<QDateTime()> s)
{
    source() = std::move(s);
}

} // namespace zvworkshop
