// What the server's OEE settings list plans for one day: the planned working
// time and the planned stops that apply to every machine. Plain functions
// over a copy of the list, so that the dispatcher holds its cache lock only
// while it copies, and so that a day can be chosen freely.
#ifndef OEESCHEDULE_H
#define OEESCHEDULE_H

#include <QDate>
#include <QString>
#include <QVariantList>

#include "dealtypes.h"

namespace oeeschedule {

// The planned working time in force on date ("yyyy-MM-dd"). The first
// weekday item (type 2) of the date's weekday holds one setting per date
// from which it applies; the latest of its dates that is not later than
// date wins, wherever it stands in the list (dates compare as text, which
// orders them chronologically). A winning date without a stored setting gives an empty
// one. False, with out untouched, when no weekday item or none of its dates
// applies, or when date is not a date.
bool workTimeOn(const OeeShutItemList& items, const QString& date, oee_worktime_item& out);

// The planned stops of day that apply to every machine, as rows
// [QString name, QString start, QString end, QStringList machines (empty)]
// in ascending order of name. For every planned-stop item (type 0) the
// schedules dated up to day are taken in date order; a schedule counts when
// it applies to every machine and gives day's weekday a start and an end
// that are not both "00:00:00", and then replaces what an earlier schedule
// of the same name set. A weekday entry with fewer than two values counts
// as no stop.
QVariantList dayStopRows(const OeeShutItemList& items, const QDate& day);

} // namespace oeeschedule

#endif
