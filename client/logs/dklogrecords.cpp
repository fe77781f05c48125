/*
 * Flattens lists of log records into table rows whose cells are finished text, so nothing is left
 * to format when they are drawn. The row functions at the end walk their records in list order,
 * write a group's own fields again on the row of each item, and hand the texts to one shared
 * helper; a group without items gives no row. The position of a text in its braces is its column,
 * so an IP column number has to move with the text it marks. No state is kept between calls.
 */
#include "dklogrecords.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include "zvlogduration.h"
#include "zvstopname.h"

namespace {

constexpr qint64 kDay = 86400;

// The fill and unwritten fields keep their defaults, so these rows have no background and every
// cell counts as written.
DKLogRow rowOf(QVector<QString> texts, int ipColumn = -1)
{
    DKLogRow row;
    row.texts = std::move(texts);
    row.ipColumn = ipColumn;
    return row;
}

// 0 .. 86399 seconds as a time of day.
QString timeOfDay(qint64 seconds)
{
    // QTime wraps at midnight, so whole days must be taken off first; the caller passes the
    // remainder of a division by kDay. The C locale keeps the digits independent of the user's
    // settings.
    return QLocale::c().toString(QTime(0, 0).addSecs(int(seconds)), QStringLiteral("HH:mm:ss"));
}

// "yyyy-MM-dd HH:mm:ss" as a reading of a wall clock, without a zone.
QDateTime wallReading(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 2)
        return QDateTime();
    const QDate date = QDate::fromString(parts.at(0), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(parts.at(1), QStringLiteral("HH:mm:ss"));
    // UTC has no clock changes, so every valid date and time exists in it and the span between two
    // readings is their plain difference.
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

} // namespace

namespace DKLogRecords {

QString durationText(qint64 seconds)
{
    // The same text as the query pages: whole days are kept as "(+N)", so
    // an alarm or stop that lasted over a weekend does not read as hours.
    return zvlog::formatDuration(double(seconds));
}

QString runDurationText(qint64 seconds)
{
    // One second more goes the usual way: 86401 reads 00:00:01(+1).
    return seconds == kDay ? QStringLiteral("24:00:00") : durationText(seconds);
}

QString stopDurationText(int seconds, const QString& powerOn, const QString& powerOff)
{
    qint64 s = 0;
    if (seconds > 0) {
        // A positive count wins and the two times are not even parsed. Equal times, two empty ones
        // included, leave s at 0.
        s = seconds;
    } else if (powerOn != powerOff) {
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        QDateTime on = QDateTime::fromString(powerOn, format);
        QDateTime off = QDateTime::fromString(powerOff, format);
        // Both ends are read again even if only one failed, since a span between a local time and
        // a UTC reading would be off by the zone's offset.
        if (!on.isValid() || !off.isValid()) {
            // A server in another time zone can write a time that the
            // clocks here skip (02:30 on the spring change day), which is no
            // local time at all: such a pair is taken as two wall-clock
            // readings rather than as no stop.
            on = wallReading(powerOn);
            off = wallReading(powerOff);
        }
        if (on.isValid() && off.isValid())
            s = on.secsTo(off);
    }
    // Also catches a power-off before the power-on, whose span is negative, and times that neither
    // reading could parse.
    if (s < 1)
        return QStringLiteral("00:00:00");
    const qint64 days = s / kDay;
    const QString dayText =
        days >= 1 ? QCoreApplication::translate("DKLogTable", "%1天").arg(days) : QString();
    // 93784 seconds are 1 day and 7384 seconds, giving "1天 02:03:04 "; 7384 alone gives " 02:03:04
    // ".
    return QStringLiteral("%1 %2 ").arg(dayText, timeOfDay(s % kDay));
}

quint64 ipToNumber(const QString& text)
{
    quint64 value = 0;
    for (const QStringRef& part : text.splitRef(QLatin1Char('.'))) {
        bool ok = false;
        const quint64 n = part.toULongLong(&ok);
        // A part that is no number still takes its place, so the parts after it keep their weight:
        // 10.x.0.5 runs through 10, 2560 and 655360 to 167772165.
        value = value * 256 + (ok ? n : 0);
    }
    return value;
}

QString stopReasonText(int reason)
{
    switch (reason) {
    case 1:
        return QCoreApplication::translate("DKLogTable", "离岗");
    case 2:
        return QCoreApplication::translate("DKLogTable", "换料");
    default:
        return QString();
    }
}

QStringList filterItems(const QString& text)
{
    // Splitting an empty text would give one empty item instead of none.
    if (text.isEmpty())
        return {};
    QStringList items;
    // The ASCII colon goes first, and a full-width one beside it stays inside its item: "a:b：c"
    // gives "a" and "b：c".
    if (text.contains(QLatin1Char(':')))
        items = text.split(QLatin1Char(':'));
    else if (text.contains(QChar(0xFF1A)))
        items = text.split(QChar(0xFF1A));
    else
        items = QStringList{text};
    for (QString& item : items)
        item = item.trimmed();
    return items;
}

QString rangeText(const QDate& date, const QTime& time)
{
    return QStringLiteral("%1 %2").arg(QLocale::c().toString(date, QStringLiteral("yyyy-MM-dd")),
                                       QLocale::c().toString(time, QStringLiteral("HH:mm:ss")));
}

QVector<DKLogRow> processRows(const QList<zv_log_process>& groups)
{
    QVector<DKLogRow> rows;
    for (const zv_log_process& g : groups)
        for (const zv_log_process_item& i : g.items)
            rows.append(rowOf({g.processDate, g.fileName, g.macName, QString::number(i.fileStitches),
                               QString::number(i.bobbinUsage), i.startTime, durationText(i.processTime),
                               QString::number(i.pieceCount), durationText(i.averageTime),
                               durationText(i.standbyTime), durationText(i.standbyModeTime)}));
    return rows;
}

// The durations here use runDurationText, so a machine that ran the whole day shows 24:00:00
// rather than a day carried over.
QVector<DKLogRow> runtimeRows(const QList<zv_log_runtime>& groups)
{
    QVector<DKLogRow> rows;
    for (const zv_log_runtime& g : groups)
        for (const zv_log_runtime_item& i : g.items)
            rows.append(rowOf({g.macName, g.ip, g.date, i.bootTime, i.shutdownTime, runDurationText(i.runTime),
                               runDurationText(i.processTime), runDurationText(i.abnormalTime)},
                              1));
    return rows;
}

QVector<DKLogRow> abnormalRows(const QList<zv_abnormal_info>& records)
{
    QVector<DKLogRow> rows;
    for (const zv_abnormal_info& a : records)
        rows.append(rowOf({a.date, a.macName, zvlog::stopName(a.abnormalType), a.startTime, a.inplaceTime, a.endTime,
                           durationText(a.duration)}));
    return rows;
}

// The alarm time stands between date and machine, which puts the IP at index 3.
QVector<DKLogRow> alarmRows(const QList<zv_log_alarm>& groups)
{
    QVector<DKLogRow> rows;
    for (const zv_log_alarm& g : groups)
        for (const alarm_log_info& i : g.items)
            rows.append(rowOf({g.alarmDate, i.alarmTime, g.macName, g.ip, i.content, i.solveTime,
                               durationText(i.duration)},
                              3));
    return rows;
}

// The boot time goes in as power-on and the shutdown time as power-off; they decide the text only
// when the record's own duration is not above 0.
QVector<DKLogRow> shutdownRows(const QList<zv_log_shutdown>& records)
{
    QVector<DKLogRow> rows;
    for (const zv_log_shutdown& s : records)
        rows.append(rowOf({s.macName, s.ip, s.bootTime, s.shutdownTime,
                           stopDurationText(s.duration, s.bootTime, s.shutdownTime)},
                          1));
    return rows;
}

// A reason code without a name leaves the last cell empty, and the row is still listed.
QVector<DKLogRow> processStopRows(const QList<zv_log_processstop>& records)
{
    QVector<DKLogRow> rows;
    for (const zv_log_processstop& s : records)
        rows.append(rowOf({s.macName, s.stopTime, s.stopEndTime, durationText(s.duration),
                           stopReasonText(s.reason)}));
    return rows;
}

} // namespace DKLogRecords
