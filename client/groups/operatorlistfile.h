// The operator list file: a workbook with a header row and one operator per
// row (user name, nickname, password in columns A to C). Reading goes
// through the spreadsheet class's bounded reader and checks every row before
// anything is sent; writing takes a snapshot of texts, so both run on a
// worker thread.
#ifndef OPERATORLISTFILE_H
#define OPERATORLISTFILE_H

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace operatorlist {

constexpr int kMaxRows = 10000;
constexpr int kMaxCellLength = 64;

// Why a row of a list was refused.
enum class RowFault {
    None,
    ExtraColumns, // a cell right of column C
    NoUser,
    NoName,
    NoPassword,
    Twice,        // a user name an earlier row has
    TooLong,      // a cell over kMaxCellLength characters
    NotText,      // a date, a time or an error value such as #N/A
    LookAlike,    // a user name with blanks at an end or a control character
};

struct ReadResult {
    enum Status { Ok, Unreadable, Empty, BadRow, BadHeader };
    Status status = Unreadable;
    QString reason;          // Unreadable: why the file was refused
    int badRow = 0;          // BadRow, BadHeader: the sheet row (1-based) refused
    RowFault fault = RowFault::None; // BadRow: what is wrong with it
    QList<QStringList> rows; // Ok: user name, nickname, password per operator
    QList<int> sheetRows;    // Ok: the sheet row (1-based) of each operator
};

// The header rows a list may start with: the one the export writes in each
// language of the program (and in the language in use).
QList<QStringList> headers();
// The reason of a row's refusal, in the language in use.
QString faultText(RowFault fault);

// Reads and checks a file. Its first used row must be an operator list's
// header (user name, nickname, password in columns A to C, in one of the
// program's languages); data rows follow it; empty rows are skipped; every
// other row must fit columns A to C with a user name, a nickname and a
// password, a user name no other row has, and cells of at most
// kMaxCellLength characters. Whole numbers read as integers
// ("13800000000"), booleans as TRUE and FALSE; a date or time cell, or an
// error value such as #N/A, refuses its row. More than kMaxRows data rows
// refuse the file.
ReadResult read(const QString& path);

// Writes the header and the rows (three texts each, a missing password
// left empty) into a new workbook at path, readable by its owner alone:
// the passwords are in it. False with *error set on failure.
bool write(const QString& path, const QStringList& header, const QList<QStringList>& rows, QString* error);

} // namespace operatorlist

Q_DECLARE_METATYPE(operatorlist::ReadResult)

#endif
