// Reading a model back as text, for exact comparisons in the log tests.
#ifndef LOGTABLE_H
#define LOGTABLE_H

#include <QAbstractItemModel>
#include <QStringList>

#include "mergedcell.h"

namespace logtest {

// Each row's display texts joined with "|".
inline QStringList rowsOf(const QAbstractItemModel& m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline QStringList headersOf(const QAbstractItemModel& m)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.headerData(c, Qt::Horizontal).toString();
    return out;
}

// "row,column,rowSpan,columnSpan" per block, in list order.
inline QStringList cellsOf(const MergedCellList& cells)
{
    QStringList out;
    for (const MergedCell& c : cells)
        out << QStringLiteral("%1,%2,%3,%4").arg(c.row).arg(c.column).arg(c.rowSpan).arg(c.columnSpan);
    return out;
}

} // namespace logtest

#endif
