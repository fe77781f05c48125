#include "operatorlistfile.h"

#include <QCoreApplication>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "accountname.h"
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

bool sameText(const QString& cell, const QString& header)
{
    return cell.trimmed().compare(header, Qt::CaseInsensitive) == 0;
}

} // namespace

QList<QStringList> headers()
{
    // The export writes the operator table's own column titles; these are
    // their texts in the program's languages, fixed here so that a list
    // written in one language imports in another.
    QList<QStringList> out{
        {QStringLiteral("用户名"), QStringLiteral("昵称"), QStringLiteral("密码")},
        {QStringLiteral("用戶名"), QStringLiteral("暱稱"), QStringLiteral("密碼")},
        {QStringLiteral("User name"), QStringLiteral("Nickname"), QStringLiteral("Password")},
    };
    const QStringList current{QCoreApplication::translate("DKGroupManagementDlg", "用户名"),
                              QCoreApplication::translate("DKGroupManagementDlg", "昵称"),
                              QCoreApplication::translate("DKGroupManagementDlg", "密码")};
    if (!out.contains(current))
        out.append(current);
    return out;
}

QString faultText(RowFault fault)
{
    const char* text = nullptr;
    switch (fault) {
    case RowFault::ExtraColumns: text = QT_TRANSLATE_NOOP("OperatorListFile", "C 列右边还有内容"); break;
    case RowFault::NoUser: text = QT_TRANSLATE_NOOP("OperatorListFile", "缺少用户名"); break;
    case RowFault::NoName: text = QT_TRANSLATE_NOOP("OperatorListFile", "缺少昵称"); break;
    case RowFault::NoPassword: text = QT_TRANSLATE_NOOP("OperatorListFile", "缺少密码"); break;
    case RowFault::Twice: text = QT_TRANSLATE_NOOP("OperatorListFile", "用户名与前面的行重复"); break;
    case RowFault::TooLong: text = QT_TRANSLATE_NOOP("OperatorListFile", "单元格超过 %1 个字符"); break;
    case RowFault::NotText: text = QT_TRANSLATE_NOOP("OperatorListFile", "单元格是日期、时间或错误值"); break;
    case RowFault::LookAlike:
        text = QT_TRANSLATE_NOOP("OperatorListFile", "用户名首尾有空格或含有控制字符");
        break;
    case RowFault::None: return QString();
    }
    const QString translated = QCoreApplication::translate("OperatorListFile", text);
    return fault == RowFault::TooLong ? translated.arg(kMaxCellLength) : translated;
}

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
    // A sheet that is not an operator list (a staff list with names and
    // numbers, say) would make operators of whatever its columns hold.
    QStringList head;
    bool headOutside = false;
    for (int column = 1; column <= lastColumn; ++column) {
        const QString text = cellText(book.read(firstRow, column));
        if (column <= 3)
            head << text;
        else if (!text.trimmed().isEmpty())
            headOutside = true;
    }
    while (head.size() < 3)
        head << QString();
    const QList<QStringList> known = headers();
    const bool isHeader = !headOutside && std::any_of(known.cbegin(), known.cend(), [&](const QStringList& h) {
        return sameText(head.at(0), h.at(0)) && sameText(head.at(1), h.at(1)) && sameText(head.at(2), h.at(2));
    });
    if (!isHeader) {
        result.status = ReadResult::BadHeader;
        result.badRow = firstRow;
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
        const RowFault fault = outside                              ? RowFault::ExtraColumns
                               : notText                            ? RowFault::NotText
                               : tooLong                            ? RowFault::TooLong
                               : user.trimmed().isEmpty()           ? RowFault::NoUser
                               : accountname::isLookAlike(user)     ? RowFault::LookAlike
                               : cells.at(1).trimmed().isEmpty()    ? RowFault::NoName
                               : cells.at(2).trimmed().isEmpty()    ? RowFault::NoPassword
                               : users.contains(user)               ? RowFault::Twice
                                                                    : RowFault::None;
        if (fault != RowFault::None) {
            result.status = ReadResult::BadRow;
            result.badRow = row;
            result.fault = fault;
            result.rows.clear();
            result.sheetRows.clear();
            return result;
        }
        if (result.rows.size() == kMaxRows) {
            result.status = ReadResult::Unreadable;
            result.reason = QCoreApplication::translate("OperatorListFile", "操作员超过 %1 个").arg(kMaxRows);
            result.rows.clear();
            result.sheetRows.clear();
            return result;
        }
        users.insert(user);
        result.rows.append(cells);
        result.sheetRows.append(row);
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
