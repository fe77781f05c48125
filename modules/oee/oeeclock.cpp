/*
 * Answers now and today through one replaceable function pointer, so both follow the same clock.
 */
#include "oeeclock.h"

namespace zvoee {

namespace {
OeeClock g_clock = nullptr;
}

QDateTime oeeNow()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

QDate oeeToday()
{
    return oeeNow().date();
}

void setOeeClock(OeeClock clock)
{
    g_clock = clock;
}

} // namespace zvoee
