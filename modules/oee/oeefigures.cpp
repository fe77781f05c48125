/*
 * Adds up machine rows and turns the sums into percentages, converting seconds to minutes on the
 * way.
 */
#include "oeefigures.h"

#include "oeerows.h"

namespace zvoee {

void OeeSums::add(const OeeDataRow& row)
{
    if (row.runningSeconds == 0)
        return;
    plannedMinutes += row.plannedMinutes;
    plannedStopMinutes += row.plannedStopMinutes;
    unplannedStopSeconds += row.unplannedStopSeconds;
    processingSeconds += row.processingSeconds;
}

// Example: 480 planned minutes, 30 of planned stops, 3600 s unplanned and 18720 s processing leave
// 390 of 450 minutes, so availability is 86.67, performance 80 and, at quality 100, OEE 69.33.
OeeFigures oeeFigures(const OeeSums& s, double quality)
{
    OeeFigures f;
    const double planned = s.plannedMinutes - s.plannedStopMinutes;        // L
    const double operating = planned - s.unplannedStopSeconds / 60.0;      // O
    // Strict comparisons: a NaN is not above 0 either.
    if (planned > 0 && operating > 0)
        f.availability = operating * 100.0 / planned;
    if (operating > 0)
        f.performance = (s.processingSeconds / 60.0) * 100.0 / operating;
    f.quality = quality;
    f.oee = f.performance * f.availability * quality / 10000.0;
    return f;
}

OeeSums oeeSumsOf(const QList<QVariant>& rows)
{
    OeeSums sums;
    for (const QVariant& row : rows)
        sums.add(OeeDataRow::fromVariant(row));
    return sums;
}

} // namespace zvoee
