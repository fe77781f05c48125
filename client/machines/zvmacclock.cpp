/*
 * Gives today's date from a replaceable function, or from the system while none is set.
 */
#include "zvmacclock.h"

namespace {

std::function<QDate()>& todayClock()
{
    static std::function<QDate()> c;
    return c;
}

} // namespace

QDate zvmacclock::today()
{
    return todayClock() ? todayClock()() : QDate::currentDate();
}

void zvmacclock::setToday(std::function<QDate()> c)
{
    todayClock() = std::move(c);
}
