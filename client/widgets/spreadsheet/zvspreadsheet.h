// ZVSpreadsheet: the one spreadsheet class of the client. It writes xlsx
// workbooks (through libxlsxwriter) and reads the active sheet of one (through
// our own bounded reader over zlib). Rows and columns are 1-based here.
// An instance has no thread affinity: whichever thread uses it owns it.
#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include <memory>

// How a written cell looks. Each distinct look becomes one cached format.
struct ZVCellLook {
    bool centred = false;  // centred horizontally and vertically
    bool wrap = false;     // text wrapped
    QColor fill;           // solid background when valid
};

// What a file being read may cost at most. Callers may pass less.
struct ZVSpreadsheetLimits {
    qint64 maxPartBytes = qint64(64) << 20;   // inflated bytes of one part
    qint64 maxTotalBytes = qint64(256) << 20; // inflated bytes in all
    qint64 maxCells = 1000000;                // cells of the sheet read
};

class ZVSpreadsheet {
public:
    using Limits = ZVSpreadsheetLimits;

    ZVSpreadsheet();
    ~ZVSpreadsheet();
    ZVSpreadsheet(const ZVSpreadsheet&) = delete;
    ZVSpreadsheet& operator=(const ZVSpreadsheet&) = delete;

    // ---- writing: everything is kept until save() ----
    // Adds a sheet after the others and makes it the one written to. The
    // name is made acceptable ([]:*?/\ -> "_", no apostrophe at either end,
    // at most 31 characters, unique); the name used is returned.
    QString addSheet(const QString& name);
    int sheetCount() const;
    QString sheetName(int index) const;  // 0-based
    bool setCurrentSheet(int index);     // 0-based, the sheet written to
    int currentSheet() const;

    // A string is always a text, never a formula. Numbers (int, double, ...)
    // are numbers; NaN and infinities leave the cell empty. Booleans are
    // written as booleans; an invalid variant leaves the cell empty.
    void write(int row, int column, const QVariant& value, const ZVCellLook& look = {});
    void setColumnWidth(int firstColumn, int lastColumn, double width);
    void setRowHeight(int row, double height);
    // Merges the range with the look; the value, if any, goes into the first
    // cell after the merge. A 1x1 range is not merged.
    void mergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn,
                    const ZVCellLook& look = {});
    void setActiveSheet(int index);  // 0-based
    // Writes a temporary file beside path and renames it over path only when
    // complete. A workbook with no sheet gets one empty sheet. Fails, leaving
    // path alone, when a write or merge went past the last row (1048576) or
    // column (16384) of a sheet: a file cut short would pass for whole.
    bool save(const QString& path);
    // The next saves make a file only its owner may read and write (0600),
    // also when they replace one: for workbooks that hold secrets.
    void setOwnerOnly(bool ownerOnly);

    // ---- reading ----
    // A formula is read as its stored result; a formula stored without one
    // (scripts write such files) refuses the file, naming the cell.
    bool open(const QString& path, const Limits& limits = Limits());
    bool open(const QByteArray& data, const Limits& limits = Limits());
    int activeSheet() const;  // 0-based index of the sheet that was read
    QString activeSheetName() const;
    // Used range of the sheet read, from the cells present. False when empty.
    bool usedRange(int* firstRow, int* firstColumn, int* lastRow, int* lastColumn) const;
    // A cell's value: QString for texts (errors such as "#N/A" included),
    // double for numbers, bool for booleans, QDateTime (UTC, the date and
    // time the cell shows) for numbers in a date format, QTime for numbers
    // in a format that shows the time of day alone, the shown text for
    // whole numbers in a zero-padded format ("000": 7 reads as "007");
    // invalid for an empty cell.
    QVariant read(int row, int column) const;
    // Whether the cell holds an error value (#N/A, #DIV/0!, ...): the result
    // of a failed formula, whose text read() gives, not data.
    bool isError(int row, int column) const;

    QString errorString() const;

    static QString sanitizeSheetName(const QString& name);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
