// The machine views' clock: today's date for the date rollover of the day
// pages and of the state panels. Tests set their own clock to step over a
// midnight without waiting for one.
#ifndef ZVMACCLOCK_H
#define ZVMACCLOCK_H

#include <QDate>

#include <functional>

namespace zvmacclock {

QDate today();
// An empty function puts the system clock back.
void setToday(std::function<QDate()> clock);

} // namespace zvmacclock

#endif
