// The day's plan sums and the crediting of produced pieces, as plain
// functions over the main page's plan rows (so tests and benchmarks reach
// them without a window).
#pragma once

#include <QDate>
#include <QHash>
#include <QPair>
#include <QVariantList>
#include <QVector>

namespace zvworkshop {

struct PlanStatistics {
    QVariantList orderBars; // [order, ordered, produced] in order of first appearance
    QVariantList groupBars; // [level-1 group, ordered, produced]
    qint64 totalOrdered = 0;
    qint64 totalProduced = 0;
    QList<QPair<QString, QString>> notices; // title, content of every order past its notify %
    QStringList noticeOrders; // the order of each notice, in the same places
};

// Sums per order, per level-1 group and in total (64 bits; bar values
// saturate at INT_MAX), and a notice for every order whose completion is
// strictly above its notify percentage (that of its last row; 0 = never).
PlanStatistics computePlanStatistics(const QVariantList& planDatas, const QDate& today);

// A completion percentage with two decimals, without the sign ("66.67");
// below 100 it never reads "100.00".
QString percentDigits(double percent);

// The notice text of one order, with its exact completion rate.
QString planNoticeText(const QString& order, qint64 produced, qint64 ordered);

bool hasMachineRows(const QVariantList& planDatas, const QString& uuid);

// The places of each machine's rows, in plan order: what a report of one
// machine touches, found without a pass over the day's rows.
QHash<QString, QVector<int>> machineRowIndex(const QVariantList& planDatas);

// The produced pieces of the given rows, in their order: taken before a
// report is credited, so the sums can move by what it changed.
QVector<int> producedOfRows(const QVariantList& planDatas, const QVector<int>& rows);

// Credits one production report of a machine to its plan rows: one row of
// that file takes the host's count (or, with no count, at least the sum of
// the report's records) and holds the report's records as credited; several
// rows share the records that none of them
// holds yet, oldest first, each row taking until it reaches its ordered
// pieces. Files without a plan row are ignored.
void creditMacProcess(QVariantList& planDatas, const QString& uuid, const QVariantList& values);
// The same, given the machine's rows (their places in plan order).
void creditMacProcess(QVariantList& planDatas, const QVector<int>& machineRows, const QVariantList& values);

// Before a report is credited: rows of a file shared by several orders on
// the machine that came without records (a date query's rows) take the
// report's records as already counted, the first of them holding them.
void takeRecordsAsCounted(QVariantList& planDatas, const QString& uuid, const QVariantList& values);
void takeRecordsAsCounted(QVariantList& planDatas, const QVector<int>& machineRows, const QVariantList& values);

// A date query's rows of the day the dashboard holds, each given the
// records credited so far to the dashboard's row of the same order, machine
// and file. The server's produced figure counts the records credited to the
// order; a query row carries the figure without them, and reports credited
// against it must not offer those records again. Rows without such a
// dashboard row come back as they were.
QVariantList withCreditedRecords(const QVariantList& queryRows, const QVariantList& dayRows);

} // namespace zvworkshop
