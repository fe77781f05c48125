#include "operatorlistfile.h"

#include <QCoreApplication>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "zvspreadsheet.h"

namespace operatorlist {

namespace {

// How far rows are walked: every column an export could hold and more, and
// room for empty rows between the operators.
constexpr int kMaxScannedColumns = 64;
constexpr int kMaxScannedRows = kMaxRows * 4;

// A cell as text; a whole number reads as an integer, not in exponent form.
QString cellText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.type() == QVariant::Double) {
        const double number = value.toDouble();
        if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    if (value.type() == QVariant::Bool)
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");  // as shown
    return value.toString();
}

} // namespace

ReadResult read(const QString& path)
{
    ReadResult result;
    ZVSpreadsheet book;
    ZVSpreadsheet::Limits limits;
    // A header and kMaxRows rows of three cells, with room for a few more
    // so that an overlong file is told as such.
    limits.maxCells = qint64(kMaxRows + 2) * 8;
    limits.maxPartBytes = qint64(16) << 20;
    limits.maxTotalBytes = qint64(32) << 20;
    if (!book.open(path, limits)) {
        result.reason = book.errorString();
        return result;
    }
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    if (!book.usedRange(&firstRow, &firstColumn, &lastRow, &lastColumn)) {
        result.status = ReadResult::Empty;
        return result;
    }
    // The used range is what the file claims; a few present cells may span
    // a huge range, so its size is bounded before rows are walked.
    if (lastColumn > kMaxScannedColumns || lastRow - firstRow > kMaxScannedRows) {
        result.reason = QCoreApplication::translate("OperatorListFile", "工作表占用了 %1 行、%2 列，超出操作员列表的范围")
                            .arg(lastRow - firstRow + 1)
                            .arg(lastColumn);
        return result;
    }
    QSet<QString> users;
    for (int row = firstRow + 1; row <= lastRow; ++row) {
        QStringList cells;
        bool outside = false;
        bool notText = false;
        for (int column = 1; column <= lastColumn; ++column) {
            const QVariant value = book.read(row, column);
            // A date's text is whatever the program showing it makes of it,
            // and #N/A is a failed formula: a user name or password must be
            // neither a guess nor an error.
            notText = notText
                || (column <= 3 && (value.type() == QVariant::DateTime || value.type() == QVariant::Time || book.isError(row, column)));
            const QString text = cellText(value);
            if (column <= 3)
                cells << text;
            else if (!text.isEmpty())
                outside = true;
        }
        while (cells.size() < 3)
            cells << QString();
        if (!outside && cells.join(QString()).trimmed().isEmpty())
            continue; // an empty row
        const bool tooLong = std::any_of(cells.cbegin(), cells.cend(),
                                         [](const QString& c) { return c.size() > kMaxCellLength; });
        const QString user = cells.at(0);
        if (outside || tooLong || notText || user.trimmed().isEmpty() || cells.at(1).trimmed().isEmpty()
            || users.contains(user)) {
            result.status = ReadResult::BadRow;
            result.badRow = row;
            result.rows.clear();
            return result;
        }
        if (result.rows.size() == kMaxRows) {
            result.status = ReadResult::Unreadable;
            result.reason = QCoreApplication::translate("OperatorListFile", "操作员超过 %1 个").arg(kMaxRows);
            result.rows.clear();
            return result;
        }
        users.insert(user);
        result.rows.append(cells);
    }
    result.status = result.rows.isEmpty() ? ReadResult::Empty : ReadResult::Ok;
    return result;
}

bool write(const QString& path, const QStringList& header, const QList<QStringList>& rows, QString* error)
{
    ZVSpreadsheet book;
    book.addSheet(QStringLiteral("Sheet1"));
    ZVCellLook look;
    look.centred = true;
    look.wrap = true;
    for (int column = 0; column < 3; ++column)
        book.write(1, column + 1, header.value(column), look);
    book.setColumnWidth(1, 3, 20);
    for (int r = 0; r < rows.size(); ++r) {
        for (int column = 0; column < 3; ++column) {
            const QString text = rows.at(r).value(column);
            book.write(r + 2, column + 1, text.isEmpty() ? QVariant() : QVariant(text), look);
        }
    }
    book.setActiveSheet(0);
    book.setOwnerOnly(true);
    if (!book.save(path)) {
        if (error)
            *error = book.errorString();
        return false;
    }
    return true;
}

} // namespace operatorlist
