// The four OEE figures, defined once for the pies, the value bars and the
// machine tree: availability, performance, quality and OEE from the sums of
// planned working minutes, planned stop minutes, unplanned stop seconds and
// processing seconds.
#pragma once

#include <QList>
#include <QVariant>

namespace zvoee {

struct OeeDataRow;

struct OeeSums {
    double plannedMinutes = 0.0;        // P
    double plannedStopMinutes = 0.0;    // S
    double unplannedStopSeconds = 0.0;  // U
    double processingSeconds = 0.0;     // R

    // Adds a row when it ran (running time not 0); a row that did not run
    // adds nothing.
    void add(const OeeDataRow& row);
};

struct OeeFigures {
    double availability = 0.0;
    double performance = 0.0;
    double quality = 0.0;
    double oee = 0.0;
};

// Nothing is clamped: performance above 100 stays as it is.
OeeFigures oeeFigures(const OeeSums& sums, double quality);

// Sums over every row that ran.
OeeSums oeeSumsOf(const QList<QVariant>& rows);

} // namespace zvoee
