// Duration texts of the log tables. Seconds read "HH:mm:ss" of the part
// below one day, then "(+N)" with the whole days when there is at least one;
// milliseconds read "HH:mm:ss.zzz" with the same day suffix. Days are
// floor(v / one day) and the clock is the truncated remainder, worked out
// without a loop or a cast that could overflow, so any double returns at
// once. Values that are no duration (NaN, infinite, negative) read
// 00:00:00 (or 00:00:00.000).
#ifndef ZVLOGDURATION_H
#define ZVLOGDURATION_H

#include <QString>

namespace zvlog {

QString formatDuration(double seconds);
QString formatMsecs(double msecs);

// The clock "hh:mm:ss" of a record time "yyyy-MM-dd hh:mm:ss" (a real day
// and time of day, two digits each, nothing around them), else an empty
// text. Read by hand: the detail layouts call it for every record.
QString clockOf(const QString& time);

} // namespace zvlog

#endif
