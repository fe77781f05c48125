// The module's one clock: the clock text of the window, its day rollover,
// the statistics' "today" and the time-line's "now" all read it, so a test
// can pin or move time for all of them at once. It gives an instant, shown
// in the process's time zone.
#pragma once

#include <QDateTime>

#include <functional>

namespace zvworkshop {

class WorkshopClock
{
public:
    // The current local date and time (the system clock unless replaced).
    static QDateTime now();
    static QDate today() { return now().date(); }

    // Replaces the source of instants; an empty function restores the
    // system clock.
    static void setSource(std::function<QDateTime()> source);
};

} // namespace zvworkshop
