/*
 * Reads a price list from a workbook into a map of names to prices, and writes the price list and
 * the statistics table into new workbooks. On import the header row is matched first; then each
 * later row's name goes through nameText and its price through priceOf, and the verdict decides
 * whether the row is kept, skipped or counted as lossy. zvCheckPrice holds the one rule for an
 * acceptable price, used for number cells and typed text alike. Both exports fill a workbook of
 * their own and end in saveBook.
 */
#include "zvpricefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "zvspreadsheet.h"

namespace {

ZVCellLook cellLook()
{
    ZVCellLook look;
    look.centred = true;
    look.wrap = true;
    return look;
}

// A name cell's text as a person sees it in the sheet.
QString nameText(const QVariant& v)
{
    switch (int(v.type())) {
    case QMetaType::Double:
        // Fifteen digits drop the binary noise and the trailing zeros: 1001.0 becomes 1001.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDateTime: {
        // Not the serial number behind it; the date in the one form that
        // reads the same in every locale.
        const QDateTime when = v.toDateTime();
        return when.toString(when.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                        : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    // An empty cell gives an empty text here, which makes the import pass over the row.
    default:
        return v.toString().trimmed();
    }
}

// A number cell sets *price even when it is refused, while a text sets it only on Ok, so callers
// must look at the verdict first.
ZVPriceCheck priceOf(const QVariant& v, double* price)
{
    switch (int(v.type())) {
    case QMetaType::Double:
        *price = v.toDouble();
        return zvCheckPrice(*price);
    case QMetaType::QString: {
        ZVPriceCheck check = ZVPriceCheck::Invalid;
        zvParsePriceText(v.toString().trimmed(), price, &check);
        return check;
    }
    default: // booleans, empty cells
        return ZVPriceCheck::Invalid;
    }
}

// The count goes on after the list is full: 25 bad rows give a count of 25 and the first 10 row
// numbers.
void noteRow(int row, int* count, QList<int>* first)
{
    if (first->size() < ZVPriceImport::kShownSkippedRows)
        first->append(row);
    ++*count;
}

bool saveBook(ZVSpreadsheet& book, const QString& path, QString* error)
{
    book.setActiveSheet(0);
    if (book.save(QDir::toNativeSeparators(path)))
        return true;
    if (error)
        *error = book.errorString();
    return false;
}

// Only the cell is trimmed, and case is ignored, so " unit PRICE " matches "Unit price".
bool sameText(const QString& cell, const QString& header)
{
    return cell.trimmed().compare(header, Qt::CaseInsensitive) == 0;
}

} // namespace

QList<QStringList> zvPriceListHeaders()
{
    // The list's own column titles as the export writes them, fixed here so
    // that a list written in one language imports in another.
    QList<QStringList> out{
        {QStringLiteral("款式"), QStringLiteral("单价")},
        {QStringLiteral("款式"), QStringLiteral("單價")},
        {QStringLiteral("Style"), QStringLiteral("Unit price")},
    };
    const QStringList current{QCoreApplication::translate("DKLogPriceTable", "款式"),
                              QCoreApplication::translate("DKLogPriceTable", "单价")};
    // A language whose titles equal one of the fixed pairs adds nothing; another one adds its own
    // pair, so its exports can be imported again.
    if (!out.contains(current))
        out.append(current);
    return out;
}

QString zvPriceWireText(double price)
{
    return QString::number(price, 'g', 6);
}

ZVPriceCheck zvCheckPrice(double price)
{
    // This test must come first, because llround has no defined result for NaN or infinity.
    if (!std::isfinite(price) || price < 0.0)
        return ZVPriceCheck::Invalid;
    // What the server reads is the wire text, not the number typed: that is
    // what must match, in cents, and stay under the bound.
    const double sent = zvPriceWireText(price).toDouble();
    // 12345.67 is sent as 12345.7, so 1234567 cents meet 1234570 and the price is refused.
    // 1234.567 passes, since it and its wire value 1234.57 both round to 123457 cents.
    if (std::llround(sent * 100.0) != std::llround(price * 100.0))
        return ZVPriceCheck::LosesDigits;
    // Reached only by prices that keep their cents: 1000000 is too large, while 999999.99 has
    // already failed above as losing digits.
    if (sent >= kZVMaxPrice)
        return ZVPriceCheck::TooLarge;
    return ZVPriceCheck::Ok;
}

bool zvPriceInRange(double price)
{
    return zvCheckPrice(price) == ZVPriceCheck::Ok;
}

bool zvParsePriceText(const QString& text, double* price, ZVPriceCheck* check)
{
    // Signs, exponents, group separators, surrounding blanks and forms such as "5." or ".5" do not
    // match and stay Invalid.
    static const QRegularExpression form(QStringLiteral("^\\d+(\\.\\d+)?$"));
    ZVPriceCheck verdict = ZVPriceCheck::Invalid;
    bool ok = false;
    double v = 0;
    // \d would also take other scripts' digits; the C locale reads only ASCII.
    if (form.match(text).hasMatch()) {
        v = QLocale::c().toDouble(text, &ok);
        if (ok)
            verdict = zvCheckPrice(v);
    }
    if (check)
        *check = verdict;
    // On refusal *price keeps the caller's value; the reason goes out through check alone.
    if (verdict != ZVPriceCheck::Ok)
        return false;
    *price = v;
    return true;
}

ZVPriceImport zvReadFilePrices(const QString& path, int maxNames)
{
    ZVPriceImport out;
    ZVSpreadsheet book;
    if (!book.open(path)) {
        out.error = book.errorString();
        return out;
    }
    out.readable = true;
    int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
    // A workbook without a used range counts as readable with no prices, not as refused.
    if (!book.usedRange(&firstRow, &firstCol, &lastRow, &lastCol))
        return out;
    // The first used row must be the header: a list without one would lose
    // its first price without a word, and another sheet (columns swapped,
    // a staff list) would make prices of whatever its columns hold.
    const QString head[] = {nameText(book.read(firstRow, 1)), nameText(book.read(firstRow, 2))};
    const QList<QStringList> known = zvPriceListHeaders();
    // Both titles must come from the same pair; a style title in one language beside a price title
    // in another is refused.
    if (!std::any_of(known.cbegin(), known.cend(),
                     [&](const QStringList& h) { return sameText(head[0], h.at(0)) && sameText(head[1], h.at(1)); })) {
        out.readable = false;
        out.error = QCoreApplication::translate("ZVPriceFile", "第 %1 行不是工价表的表头\n表头应依次为：%2、%3")
                        .arg(firstRow)
                        .arg(QCoreApplication::translate("DKLogPriceTable", "款式"),
                             QCoreApplication::translate("DKLogPriceTable", "单价"));
        return out;
    }
    for (int row = firstRow + 1; row <= lastRow; ++row) {
        const QString name = nameText(book.read(row, 1));
        if (name.isEmpty())
            continue;
        double price = 0;
        // An error value in the name cell is refused before its price is read, so it never becomes
        // a style name.
        const ZVPriceCheck check = book.isError(row, 1) ? ZVPriceCheck::Invalid : priceOf(book.read(row, 2), &price);
        if (check == ZVPriceCheck::LosesDigits) {
            noteRow(row, &out.lossy, &out.firstLossyRows);
            continue;
        }
        // TooLarge lands here too, so a price of 1000000 counts as skipped, not as lossy.
        if (check != ZVPriceCheck::Ok) {
            noteRow(row, &out.skipped, &out.firstSkippedRows);
            continue;
        }
        // Only valid rows get this far, so a name whose first price was bad still takes its next
        // good one. Testing this before the limit keeps repeated names from counting towards it.
        if (out.prices.contains(name))
            continue;
        // One distinct name too many refuses the whole file and empties the map, so a caller never
        // gets part of a list.
        if (out.prices.size() == maxNames) {
            out.readable = false;
            out.error = QCoreApplication::translate("ZVPriceFile", "文件中的款式超过 %1 个").arg(maxNames);
            out.prices.clear();
            return out;
        }
        out.prices.insert(name, price);
    }
    return out;
}

bool zvExportPriceTable(const QString& sheetName, const QList<QVariantList>& rows, const QString& path,
                        QString* error)
{
    ZVSpreadsheet book;
    book.addSheet(sheetName);
    const ZVCellLook look = cellLook();
    for (int i = 0; i < rows.size(); ++i)
        for (int j = 0; j < rows.at(i).size(); ++j)
            book.write(i + 1, j + 1, rows.at(i).at(j), look);
    return saveBook(book, path, error);
}

bool zvExportPriceStats(const QString& sheetName, const QStringList& headers, const ZVPriceStats& stats,
                        bool byDate, const QString& path, QString* error)
{
    ZVSpreadsheet book;
    book.addSheet(sheetName);
    const ZVCellLook look = cellLook();
    book.setRowHeight(1, 30);
    for (int c = 0; c < headers.size(); ++c)
        book.write(1, c + 1, headers.at(c), look);
    // With dates the first column holds the date and the level's names move to the second.
    book.setColumnWidth(1, byDate ? 2 : 1, 30);
    for (int r = 0; r < stats.rows; ++r) {
        book.setRowHeight(r + 2, 30);
        for (int c = 0; c < stats.columns; ++c) {
            const QVariant& v = stats.at(r, c);
            // Cells covered by a merged block are invalid and are left to mergeCells below.
            if (v.isValid())
                book.write(r + 2, c + 1, v, look);
        }
    }
    // Row 1 is the header, so table row 0 is sheet row 2: a span at row 0 with rowSpan 3 covers
    // sheet rows 2 to 4.
    for (const ZVPriceSpan& s : stats.spans)
        book.mergeCells(s.row + 2, s.column + 1, s.row + s.rowSpan + 1, s.column + 1, look);
    return saveBook(book, path, error);
}
