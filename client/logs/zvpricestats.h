// Piece-rate statistics of the price window as plain functions: production
// records (date, style, operator, pieces) grouped by the levels the user
// picked, priced with the price list, laid out as table rows with their
// merged blocks. No widgets: the window, its export and the benchmark all
// use the same result.
#ifndef ZVPRICESTATS_H
#define ZVPRICESTATS_H

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

struct ZVPriceRecord {
    QString date;
    QString style;
    QString op;
    qint64 pieces = 0;
};

// The grouping levels in selector order.
enum class ZVPriceLevels { Style, Operator, StyleThenOperator, OperatorThenStyle };

struct ZVPriceFilter {
    enum Level { None, Style, Operator };
    Level level = None;
    QString text; // whole text, case-sensitive; empty means no filter
};

// A merged block: `rowSpan` rows from `row` down in `column` (0-based).
struct ZVPriceSpan {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
};

// The laid-out table, row-major. A cell holds a QString (date, style or
// operator), a qint64 (pieces) or a double (amount, total: the exact sum);
// cells covered by a block above them stay invalid.
struct ZVPriceStats {
    int rows = 0;
    int columns = 0;
    QVector<QVariant> cells;
    QVector<ZVPriceSpan> spans;

    const QVariant& at(int row, int column) const { return cells.at(row * columns + column); }
};

// Rows as the dispatcher delivers them (each a QStringList: date, style,
// operator, pieces). Rows of fewer than four texts are skipped; a piece
// count that is not a whole number counts 0.
QVector<ZVPriceRecord> zvPriceRecords(const QVariantList& rows);

// The price of a style as the statistics use it: its listed price (0 when
// it has none) rounded to six significant digits, as the list shows it.
double zvUnitPrice(const QMap<QString, double>& prices, const QString& style);

// Number of columns of a layout: 4 for one level, 7 for two, one more for
// the date.
int zvPriceColumns(bool byDate, ZVPriceLevels levels);

ZVPriceStats zvPriceStats(const QVector<ZVPriceRecord>& records, const QMap<QString, double>& prices, bool byDate,
                          ZVPriceLevels levels, const ZVPriceFilter& filter = ZVPriceFilter());

// The text a cell shows: pieces as the whole number, amounts in full
// (fifteen significant digits), names unchanged.
QString zvPriceCellText(const QVariant& value);

#endif
