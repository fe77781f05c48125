/*
 * Turns a log table into a workbook in two separate steps. snapshot() reads the widget once and
 * copies texts, fills, row spans and header texts into a DKLogSheet, a plain value that holds no
 * pointer to the table. write() then works from such sheets alone and touches no widget. Sheet
 * rows and columns count from 0 in the data, while the workbook counts from 1 and gives row 1 to
 * the headers, so data row r lands in row r + 2.
 */
#include "dklogexport.h"

#include <QCoreApplication>
#include <QTableWidget>

#include "zvspreadsheet.h"

namespace DKLogExport {

QVector<double> widthsOf(int tab)
{
    switch (tab) {
    case 0:
        return {5, 30, 5, 30, 5, 30, 10, 10, 10};
    case 1:
        return {15, 30, 30, 10, 10, 10, 10, 10, 10, 10, 10};
    case 2:
        return {30, 15, 15, 10, 10, 10, 10, 10};
    case 3:
        return {15, 30, 20, 10, 10, 10, 10};
    case 4:
        return {15, 15, 30, 30, 20, 15, 15};
    case 5:
        return {30, 15, 10, 10, 10};
    case 6:
        return {30, 15, 15, 15, 15};
    default:
        return {};
    }
}

// Only row spans are recorded; a cell spanning several columns is taken as its single cells.
DKLogSheet snapshot(const QTableWidget& table, const QString& name, int tab, bool withFills)
{
    DKLogSheet sheet;
    sheet.name = name;
    sheet.widths = widthsOf(tab);
    const int columns = table.columnCount();
    const int rows = table.rowCount();
    for (int c = 0; c < columns; ++c) {
        const QTableWidgetItem* h = table.horizontalHeaderItem(c);
        sheet.headers << (h ? h->text() : QString());
    }
    sheet.cells.resize(rows);
    // Left empty without fills, which is how write() tells that the sheet has none; otherwise it
    // needs one entry per row of cells.
    if (withFills)
        sheet.fills.resize(rows);
    // A span reads the same from every cell it covers; it starts where no
    // earlier span of the column still covers the row.
    QVector<int> coveredUntil(columns, -1);
    for (int r = 0; r < rows; ++r) {
        QVector<QString>& line = sheet.cells[r];
        line.resize(columns);
        if (withFills)
            sheet.fills[r].resize(columns);
        for (int c = 0; c < columns; ++c) {
            // Covered cells are skipped, text and fill included: their text stays null and their
            // colour invalid.
            if (r < coveredUntil[c])
                continue;
            if (const QTableWidgetItem* item = table.item(r, c)) {
                line[c] = item->text();
                // A default brush still reports black as its colour, so without the style test
                // unfilled cells would come out black.
                if (withFills && item->background().style() != Qt::NoBrush)
                    sheet.fills[r][c] = item->background().color();
            }
            const int span = table.rowSpan(r, c);
            if (span > 1) {
                sheet.spans.append(DKLogSpan{r, c, span});
                // A span of 3 from row 2 gives 5: rows 3 and 4 are skipped, row 5 is read afresh.
                coveredUntil[c] = r + span;
            }
        }
    }
    return sheet;
}

bool write(const QVector<DKLogSheet>& sheets, const QString& path, QString* error)
{
    constexpr double kRowHeight = 30;
    ZVSpreadsheet book;
    for (const DKLogSheet& sheet : sheets) {
        book.addSheet(sheet.name);
        // Widths are set by their own count, not that of the headers; a column past the list gets
        // none.
        for (int c = 0; c < sheet.widths.size(); ++c)
            book.setColumnWidth(c + 1, c + 1, sheet.widths.at(c));
        ZVCellLook look;
        look.centred = true;
        look.wrap = true;
        book.setRowHeight(1, kRowHeight);
        for (int c = 0; c < sheet.headers.size(); ++c)
            book.write(1, c + 1, sheet.headers.at(c), look);
        for (int r = 0; r < sheet.cells.size(); ++r) {
            book.setRowHeight(r + 2, kRowHeight);
            const QVector<QString>& line = sheet.cells.at(r);
            for (int c = 0; c < line.size(); ++c) {
                ZVCellLook cellLook = look;
                if (!sheet.fills.isEmpty())
                    cellLook.fill = sheet.fills.at(r).value(c);
                // Texts stay texts ("0012" is no number); an empty one is
                // still written so the cell keeps its look.
                book.write(r + 2, c + 1, line.at(c).isNull() ? QString(QLatin1String("")) : line.at(c), cellLook);
            }
        }
        for (const DKLogSpan& s : sheet.spans) {
            ZVCellLook mergeLook = look;
            if (!sheet.fills.isEmpty())
                mergeLook.fill = sheet.fills.at(s.row).value(s.column);
            // The last row is inclusive: row 2 with a span of 3 merges workbook rows 4 to 6.
            book.mergeCells(s.row + 2, s.column + 1, s.row + s.rowSpan + 1, s.column + 1, mergeLook);
        }
    }
    book.setActiveSheet(0);
    if (book.save(path))
        return true;
    if (error)
        *error = book.errorString();
    return false;
}

QString defaultName(const QDate& begin, const QDate& end)
{
    // Months and days are not padded: 5 March 2024 gives 2024年3月5日.
    return QCoreApplication::translate("DKLogTable", "设备工作统计%1年%2月%3日-%4年%5月%6日")
        .arg(begin.year())
        .arg(begin.month())
        .arg(begin.day())
        .arg(end.year())
        .arg(end.month())
        .arg(end.day());
}

} // namespace DKLogExport
