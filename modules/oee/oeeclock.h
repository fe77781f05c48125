// The dashboard's notion of now: the painted clock and the live query's
// "today". Tests set a fixed clock; the program uses the local time.
#pragma once

#include <QDate>
#include <QDateTime>

namespace zvoee {

using OeeClock = QDateTime (*)();

QDateTime oeeNow();
QDate oeeToday();
// A null clock restores the local time.
void setOeeClock(OeeClock clock);

} // namespace zvoee
