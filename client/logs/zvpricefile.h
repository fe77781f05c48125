// The price window's spreadsheet files as plain functions that a worker
// thread can run: reading a price list a user chose, writing the price
// list and the statistics table. Nothing here touches a widget.
#ifndef ZVPRICEFILE_H
#define ZVPRICEFILE_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "zvpricestats.h"

// Prices must stay below this so that the six significant digits sent to
// the server never turn into an exponent.
constexpr double kZVMaxPrice = 1000000.0;
constexpr int kZVMaxImportNames = 100000;

// A price list carries each price as the text QString::number(price, 'g',
// 6), which is what the server reads and keeps: 12345.67 goes out as
// 12345.7, 999999.99 as 1e+06.
QString zvPriceWireText(double price);

// What becomes of a price on its way to the server and back.
enum class ZVPriceCheck {
    Ok,         // comes back as the same value to two decimals
    Invalid,    // not a number, not finite or negative
    LosesDigits, // its wire text reads back as another value
    TooLarge,   // its wire text reaches kZVMaxPrice
};
ZVPriceCheck zvCheckPrice(double price);

struct ZVPriceImport {
    bool readable = false;            // false: the file was refused, see error
    QString error;                    // why the file was refused
    QMap<QString, double> prices;     // valid rows, first row of a name wins
    int skipped = 0;                  // rows with a name but no valid price
    QList<int> firstSkippedRows;      // their sheet row numbers (1-based), at most kShownSkippedRows
    int lossy = 0;                    // rows whose price the server would keep as another value
    QList<int> firstLossyRows;        // their sheet row numbers, at most kShownSkippedRows
    static constexpr int kShownSkippedRows = 10;
};

// A price as the price dialog accepts it: digits with an optional point and
// more digits, read in the C locale whatever the system's locale says;
// finite, not negative and below kZVMaxPrice as the server gets it.
// *check, when given, says why a number was refused.
bool zvParsePriceText(const QString& text, double* price, ZVPriceCheck* check = nullptr);
bool zvPriceInRange(double price);

// The headers a price list may start with: the one the export writes in
// each language of the program (and in the language in use).
QList<QStringList> zvPriceListHeaders();

// Reads the active sheet of an xlsx workbook: its first used row must be a
// price list's header (style and price in columns A and B, in one of the
// program's languages), else the file is refused with the row named; every
// later row holds a style name in column A and its price in column B.
// Names are trimmed (numbers as a person sees them: 1001, not 1001.0;
// dates as 2024-03-15); a row without a name is passed over, one with a
// name but a missing or invalid price (a date is none), or with an error
// value such as #N/A for its name, is counted as skipped; one whose price
// would lose digits on its way to the server is counted as lossy.
ZVPriceImport zvReadFilePrices(const QString& path, int maxNames = kZVMaxImportNames);

// Writes rows (the first one the header) into a new workbook with one sheet
// of that name; QString values as text, numbers as numbers. False with the
// reason when the file could not be saved.
bool zvExportPriceTable(const QString& sheetName, const QList<QVariantList>& rows, const QString& path,
                        QString* error = nullptr);

// Writes the statistics table under its header: texts as text, pieces and
// amounts as numbers with their exact values, blocks merged.
bool zvExportPriceStats(const QString& sheetName, const QStringList& headers, const ZVPriceStats& stats,
                        bool byDate, const QString& path, QString* error = nullptr);

#endif
