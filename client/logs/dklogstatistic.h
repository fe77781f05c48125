// The summary statistics of the production log page: three trees over the
// same pieces (file / operator / machine, machine / operator / file,
// operator / file / machine) and their drawing as table rows with spans
// and group colours. Plain values and functions, no widgets, so the page,
// its tests and the benchmark share them.
#ifndef DKLOGSTATISTIC_H
#define DKLOGSTATISTIC_H

#include <QColor>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVector>

#include "zvresolvertypes.h"

// Wide: an answer's counts may lie anywhere in the int range, and a sum of
// two of them would wrap.
struct SubItem {
    QMap<QString, qint64> counts; // third-level key -> pieces
    qint64 total = 0;
};

struct MainItem {
    QMap<QString, SubItem> subItems; // second-level key -> its counts
    qint64 total = 0;
};

// First-level key -> its subtree; keys ordered by code unit.
using MapMainItem = QMap<QString, MainItem>;

Q_DECLARE_METATYPE(MapMainItem)

struct DKLogStatisticTrees {
    MapMainItem fileFirst;     // file, operator, machine
    MapMainItem machineFirst;  // machine, operator, file
    MapMainItem operatorFirst; // operator, file, machine
    int leaves = 0;            // rows each basis draws

    void clear();
    // Adds n pieces of file f made by operator o on machine m to all three
    // trees; a count already there grows, so a repeated item of an answer
    // and a live record both add up.
    void add(const QString& m, const QString& f, const QString& o, int n);
    // Every item of every key of a statistics answer, in key order; keys
    // without an entry count as machines without items.
    void addAnswer(const MapQueryStatistic& answer);
    // The tree shown for a basis (0 file first, 1 machine first, 2 operator
    // first); null for another basis.
    const MapMainItem* forBasis(int basis) const;
};

// One drawn row of a log table: its cell texts, the column whose cell
// carries an IP sort key (-1 none), the background of every written cell
// (invalid: none) and the cells left without an item (bit c for column c:
// those a span above covers).
struct DKLogRow {
    QVector<QString> texts;
    int ipColumn = -1;
    QColor fill;
    quint32 unwritten = 0;
};

// A cell spanning rowSpan rows, rows counted in the drawn batch.
struct DKLogSpan {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
};

struct DKLogRows {
    QVector<DKLogRow> rows;
    QVector<DKLogSpan> spans; // ordered by their first row
};

namespace DKLogStatistic {

// The 14 group colours; group g (counted from 1) takes colours[g % 14].
const QVector<QColor>& groupColors();

// The summary table of a tree: per first-level key (skipped when it has no
// second level) a group, per second-level key with counts a block, per
// third-level key a row: group number, key, block number, key, number in
// the block, key, count, block total, group total. Group, block and total
// cells are written in the first row of their run and span it when it has
// more than one row.
DKLogRows layout(const MapMainItem& tree, const QVector<QColor>& colors = groupColors());

} // namespace DKLogStatistic

#endif
