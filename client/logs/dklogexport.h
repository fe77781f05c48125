// The production log page's workbook: a snapshot of the checked tables
// taken on the GUI thread (texts, spans, fills, header texts) and its
// writing through ZVSpreadsheet, which may run on any thread. One sheet
// per table in tab order, a header row, every row 30 high, fixed widths,
// cells as text, centred and wrapped; the summary's cells keep their group
// fill and its spans become merged ranges.
#ifndef DKLOGEXPORT_H
#define DKLOGEXPORT_H

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include "dklogstatistic.h"

class QTableWidget;

struct DKLogSheet {
    QString name;
    QVector<double> widths; // spreadsheet columns from 1
    QStringList headers;
    QVector<QVector<QString>> cells; // rows x columns; a cell without an item is empty
    QVector<QVector<QColor>> fills;  // only when the sheet keeps fills
    QVector<DKLogSpan> spans;        // rows counted from the first data row
};

namespace DKLogExport {

// The column widths of tab 0 to 6 (empty for another tab).
QVector<double> widthsOf(int tab);
// The table as shown, with fills when withFills.
DKLogSheet snapshot(const QTableWidget& table, const QString& name, int tab, bool withFills);
// Writes the sheets (none: one empty sheet) to path, the first active; a
// failure leaves any file at path as it was and says why in *error.
bool write(const QVector<DKLogSheet>& sheets, const QString& path, QString* error = nullptr);
// "设备工作统计%1年%2月%3日-%4年%5月%6日" of the two dates.
QString defaultName(const QDate& begin, const QDate& end);

} // namespace DKLogExport

#endif
