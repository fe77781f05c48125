// MergedCell and MergedCellList: the merged blocks of a log table, in model
// rows and columns (0-based). The tabs turn them into view spans and hand
// them to the workbook export inside a QVariant, hence the meta-type.
#ifndef MERGEDCELL_H
#define MERGEDCELL_H

#include <QList>
#include <QMetaType>

struct MergedCell {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;

    bool operator==(const MergedCell& o) const
    {
        return row == o.row && column == o.column && rowSpan == o.rowSpan && columnSpan == o.columnSpan;
    }
};

typedef QList<MergedCell> MergedCellList;

Q_DECLARE_METATYPE(MergedCell)
Q_DECLARE_METATYPE(MergedCellList)

// Registers "MergedCellList" once; safe from any thread.
void registerMergedCellList();

#endif
