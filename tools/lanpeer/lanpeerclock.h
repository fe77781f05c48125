// The peer's clock: every date and time the peer makes (the seed's days
// from today, the moved log dates, runs, stops, pushes dated today, the
// answers for today) reads it. A server's clock in a workshop is not the
// client's: it may run minutes or hours off, or in another time zone, and
// near midnight be on another day. An offset lets tests and the demo run the
// peer that way; the client's clock is never touched.
//
// The offset is one per process, so that a seed built before its peer and
// the peer itself agree on today. It may be set from any thread; what was
// made before a change keeps its dates.
#ifndef LANPEERCLOCK_H
#define LANPEERCLOCK_H

#include <QDate>
#include <QDateTime>
#include <QString>

namespace lanpeerclock {

// Local date and time of the system clock moved by the offset.
QDateTime now();
QDate today();
// today() as "yyyy-MM-dd".
QString todayText();

// Seconds the peer's clock runs ahead (negative: behind); 0 by default.
qint64 offset();
void setOffset(qint64 seconds);

// Largest offset either way: ten years, inside what QDateTime can move.
constexpr qint64 kMaxOffset = 10LL * 366 * 86400;

} // namespace lanpeerclock

#endif
