// The permission table's filter. Matching is plain text comparison, case
// sensitive, whatever the pattern's own settings: the pattern is what the
// user typed, never a regular expression.
#include "zvpermissionfilterproxymodel.h"

#include "zvpermissiondatamodel.h"

ZVPermissionFilterProxyModel::ZVPermissionFilterProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

ZVPermissionFilterProxyModel::~ZVPermissionFilterProxyModel() = default;

int ZVPermissionFilterProxyModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of this table have no child rows.
    return parent.isValid() ? 0 : QSortFilterProxyModel::rowCount(parent);
}

int ZVPermissionFilterProxyModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->columnCount(QModelIndex());
}

QVariant ZVPermissionFilterProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows left by a filter are numbered 1 to n without gaps.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString::number(section + 1);
    // Columns are neither hidden nor moved here, so a horizontal section has the same number in
    // the source.
    return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

void ZVPermissionFilterProxyModel::sort(int column, Qt::SortOrder order)
{
    if (sourceModel())
        sourceModel()->sort(column, order);
}

void ZVPermissionFilterProxyModel::setFilter(int column, const QRegExp& regExp)
{
    // Set before the pattern, because setFilterRegExp already refilters and filterAcceptsRow reads
    // this column; the other order would test the new pattern against the old column.
    m_filterColumn = column;
    setFilterRegExp(regExp);
    invalidateFilter();
}

void ZVPermissionFilterProxyModel::setFilter(int column, const QString& pattern)
{
    m_filterColumn = column;
    setFilterRegExp(pattern);
    invalidateFilter();
}

void ZVPermissionFilterProxyModel::clearFilter()
{
    // The column goes first, so the hidden rows come back at once.
    m_filterColumn = -1;
    // The old pattern stays stored, but with column -1 filterAcceptsRow falls through to its last
    // return and accepts each row.
    invalidateFilter();
}

bool ZVPermissionFilterProxyModel::isFiltering() const
{
    return m_filterColumn != -1 && !filterRegExp().pattern().isEmpty();
}

bool ZVPermissionFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return true;
    const QRegExp& rx = filterRegExp();
    // The syntax serves only as a switch between equality and the looser match.
    const bool exact = rx.patternSyntax() == QRegExp::FixedString;
    if (m_filterColumn == 0 || m_filterColumn == 1) {
        const QString pattern = rx.pattern();
        if (pattern.isEmpty())
            return true;
        const QString text = source->index(sourceRow, m_filterColumn, sourceParent).data(Qt::DisplayRole).toString();
        // Typed 12 finds 0123 by containment, but not when exact.
        return exact ? text == pattern : text.contains(pattern, Qt::CaseSensitive);
    }
    if (m_filterColumn == 2) {
        const quint32 power =
            source->index(sourceRow, 2, sourceParent).data(ZVPermissionDataModel::PowerRole).toUInt();
        bool ok = false;
        quint32 want = rx.pattern().toUInt(&ok);
        // Text that is no number, or too large for one, counts as 0: the loose match then accepts
        // every row, the exact one only rows without rights.
        if (!ok)
            want = 0;
        // With want 5, a row of 7 passes the loose match (7 & 5 is 5) and one of 6 fails (6 & 5 is
        // 4); exact accepts only 5.
        return exact ? power == want : (power & want) == want;
    }
    return true;
}
