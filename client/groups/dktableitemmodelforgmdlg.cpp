/*
 * Presents a flat list of borrowed records as a read-only table whose columns depend on the mode
 * given at construction. data checks the index, asks fieldOf which string belongs in the column
 * and reads it from the record. The insert and remove methods check their range and notify
 * attached views, leaving the records to the caller.
 */
#include "dktableitemmodelforgmdlg.h"

DKTableItemModelForGMDlg::DKTableItemModelForGMDlg(int mode, QObject* parent)
    : QAbstractTableModel(parent)
    , m_mode(mode)
{
}

DKTableItemModelForGMDlg::~DKTableItemModelForGMDlg() = default;

int DKTableItemModelForGMDlg::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : m_rows.size();
}

int DKTableItemModelForGMDlg::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    switch (m_mode) {
    case 1:
        return 7;
    case 2:
    case 3:
        return 4;
    default:
        return 0;
    }
}

int DKTableItemModelForGMDlg::fieldOf(int column) const
{
    // One line per mode, 1 to 3. In mode 2 column 0 is blank and column 3 shows field 3; in mode 1
    // columns 2 to 6 are blank.
    static const int kFields[3][4] = {{0, 1, -1, -1}, {-1, 0, 1, 3}, {0, 1, -1, -1}};
    if (m_mode < 1 || m_mode > 3 || column < 0 || column >= 4)
        return -1;
    return kFields[m_mode - 1][column];
}

QVariant DKTableItemModelForGMDlg::data(const QModelIndex& index, int) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= columnCount())
        return QVariant();
    const int field = fieldOf(index.column());
    const Row* row = m_rows.at(index.row());
    if (field < 0 || !row)
        return QVariant();
    // A record with too few fields yields an empty string instead of an out-of-range access.
    return row->fields.value(field);
}

bool DKTableItemModelForGMDlg::insertRows(int row, int count, const QModelIndex& parent)
{
    // A row equal to the row count is accepted and announces an append.
    if (row < 0 || count <= 0 || row > rowCount())
        return false;
    beginInsertRows(parent, row, row + count - 1);
    endInsertRows();
    return true;
}

bool DKTableItemModelForGMDlg::removeRows(int row, int count, const QModelIndex& parent)
{
    // With 5 rows, removing 2 from row 3 is accepted, while 2 from row 4 is refused.
    if (row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    endRemoveRows();
    return true;
}

bool DKTableItemModelForGMDlg::insertColumns(int column, int count, const QModelIndex& parent)
{
    if (column < 0 || count <= 0 || column > columnCount())
        return false;
    beginInsertColumns(parent, column, column + count - 1);
    endInsertColumns();
    return true;
}

bool DKTableItemModelForGMDlg::removeColumns(int column, int count, const QModelIndex& parent)
{
    if (column < 0 || count <= 0 || column + count > columnCount())
        return false;
    beginRemoveColumns(parent, column, column + count - 1);
    endRemoveColumns();
    return true;
}
