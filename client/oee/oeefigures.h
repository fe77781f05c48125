// The OEE figures of one machine on one day, computed in one place for the
// table, its export and the valid-data filter, so the three never disagree.
//
// Units: work and planned-stop times in minutes, run, processing and
// unplanned-stop times in seconds as the server sends them.
#ifndef OEEFIGURES_H
#define OEEFIGURES_H

#include <QString>
#include <QTime>

#include "dealtypes.h"

namespace oeefigures {

struct Figures {
    qint64 processSeconds = 0;   // summed file by file, truncated after each file
    double processMinutes = 0.0;
    double runMinutes = 0.0;
    double planShutMinutes = 0.0;    // S: every planned-stop item of the record
    double planOutShutMinutes = 0.0; // U: the first m unplanned-stop entries
    double loading = 0.0;            // L = W - S
    double operating = 0.0;          // O = L - U
    double availability = 0.0;       // percent
    double performance = 0.0;        // percent, not clamped
    double quality = 0.0;            // percent
    double oee = 0.0;                // percent
};

// Processing seconds of a record: each file's time is added and the total
// cut toward zero at once, so 10.7 s + 10.7 s make 20 s.
qint64 processSeconds(const oee_mac_data& record);

// Seconds of the unplanned-stop entry at position k; 0 where the record has
// no such entry.
int planOutShutSeconds(const oee_mac_data& record, int k);

// A = 0 when L <= 0, and A = P = 0 when O <= 0; otherwise A = O/L and
// P = processing/O, in percent. itemCount is m, the number of unplanned-stop
// names shown: entries behind it do not count.
Figures compute(const oee_mac_data& record, double workMinutes, int itemCount, double qualityRate);

// True when the record has neither processing nor running time.
bool isIdle(const oee_mac_data& record);

// "0" for zero, else two decimals with a point ("0.33").
QString minutesText(double minutes);
// Two decimals with a point, also for zero ("0.00").
QString fixedText(double value);
// "92.86%".
QString percentText(double percent);
// The shortest form with up to six significant digits ("480", "437.5").
QString shortText(double value);

// The time of day m minutes after midnight, "HH:mm": seconds cut toward
// zero, wrapping every 24 hours and running backwards for negative m;
// "--:--" when m is not a number or its seconds are infinite.
QString clockText(double minutes);
// "%1(%2)": the clock text and m in the shortest form, e.g. "01:30(90.5)",
// "23:00(-60)".
QString durationText(double minutes);

} // namespace oeefigures

#endif
