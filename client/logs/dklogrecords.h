// What the production log page writes into its six record tables, as plain
// functions of the records: durations, the stop text, the IP sort key, the
// reason names, the query's range texts and filter items, and one row per
// record (grouped records: one per item, groups first). Texts that the page
// translates are looked up in its context.
#ifndef DKLOGRECORDS_H
#define DKLOGRECORDS_H

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include "dklogstatistic.h"
#include "zvresolvertypes.h"

namespace DKLogRecords {

// "HH:mm:ss" within the day, then "(+N)" for N whole days (90000 s read
// 01:00:00(+1)); "00:00:00" for a negative duration.
QString durationText(qint64 seconds);
// Durations of the run records: exactly one day reads "24:00:00".
QString runDurationText(qint64 seconds);
// The stop duration of a stop record: its seconds when above 0, else the
// span from power-on to power-off ("yyyy-MM-dd HH:mm:ss"); below one
// second "00:00:00", else "<days> HH:mm:ss " with "N天" for N >= 1 days
// and nothing before the space otherwise.
QString stopDurationText(int seconds, const QString& powerOn, const QString& powerOff);
// The dotted parts as base-256 digits (a part that is no number counts 0):
// 192.168.1.10 -> 3232235786.
quint64 ipToNumber(const QString& text);
// "离岗" for 1, "换料" for 2, empty otherwise.
QString stopReasonText(int reason);

// The filter query's items: the text split at ":" (or, without one, at
// "："), each part trimmed, empty parts kept; an empty text gives none.
QStringList filterItems(const QString& text);
// "yyyy-MM-dd HH:mm:ss" of a date and a time.
QString rangeText(const QDate& date, const QTime& time);

// The rows of each record table (columns as the page's headers).
QVector<DKLogRow> processRows(const QList<zv_log_process>& groups);
QVector<DKLogRow> runtimeRows(const QList<zv_log_runtime>& groups);
QVector<DKLogRow> abnormalRows(const QList<zv_abnormal_info>& records);
QVector<DKLogRow> alarmRows(const QList<zv_log_alarm>& groups);
QVector<DKLogRow> shutdownRows(const QList<zv_log_shutdown>& records);
QVector<DKLogRow> processStopRows(const QList<zv_log_processstop>& records);

} // namespace DKLogRecords

#endif
