// Field positions of the rows the host hands in, and reads that never go
// past the end of a short row (a missing field reads as its type's default).
#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <climits>

namespace zvworkshop {

namespace PlanRow {
enum Field { Order = 0, Date, Uuid, MacName, Lv1Name, File, Ordered, Produced, Notify, Records, FieldCount };
}
namespace MacInfoRow {
enum Field { Uuid = 0, Name, State };
}
namespace ShutRow {
enum Field { Name = 0, Start, End };
}
namespace ProcessRow {
enum Field { File = 0, Records, Pieces };
}

enum MacWorkState { MacOffline = 0, MacOnline = 1, MacWorking = 2, MacAbnormal = 3 };

using RecordMap = QMap<QString, int>; // "yyyy-MM-dd hh:mm:ss" -> pieces

inline QString textAt(const QVariantList& row, int i)
{
    return i < row.size() ? row.at(i).toString() : QString();
}

inline int intAt(const QVariantList& row, int i)
{
    return i < row.size() ? row.at(i).toInt() : 0;
}

// A record map field; any other type reads as an empty map.
inline RecordMap recordsAt(const QVariantList& row, int i)
{
    if (i >= row.size())
        return {};
    return row.at(i).value<RecordMap>();
}

// A plan row padded to its ten fields, so later writes stay in place.
inline QVariantList paddedPlanRow(const QVariant& v)
{
    QVariantList row = v.toList();
    while (row.size() < PlanRow::FieldCount)
        row.append(QVariant());
    return row;
}

// Counts are summed in 64 bits; where an int interface takes them they
// stop at INT_MAX.
inline int saturated(qint64 v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
}

// The produced pieces a production report gives a file that showed
// current: the host's count ([2]) when it has one; 0 means it has none,
// and then the report's records count, but never below current.
inline int reportedPieces(const QVariantList& report, int current)
{
    const int hostCount = intAt(report, ProcessRow::Pieces);
    if (hostCount != 0)
        return hostCount;
    qint64 sum = 0;
    const RecordMap records = recordsAt(report, ProcessRow::Records);
    for (int pieces : records)
        sum += pieces;
    return saturated(qMax<qint64>(current, sum));
}

} // namespace zvworkshop
