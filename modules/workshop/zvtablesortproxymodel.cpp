/*
 * Filters rows on the text of one column and hands sorting to the source model, whose row order it
 * then shows.
 */
#include "zvtablesortproxymodel.h"

namespace zvworkshop {

ZVTableSortProxyModel::ZVTableSortProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

// The column is set before the expression, because setting the expression filters the rows again
// and reads the column.
void ZVTableSortProxyModel::setFilter(int column, const QRegExp& rx)
{
    invalidateFilter();
    m_filterColumn = column;
    setFilterRegExp(rx);
}

void ZVTableSortProxyModel::setFilter(int column, const QString& pattern)
{
    invalidateFilter();
    m_filterColumn = column;
    setFilterRegExp(pattern);
}

QVariant ZVTableSortProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Numbers the rows left after filtering, so they count from 1 without gaps.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString::number(section + 1);
    return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

void ZVTableSortProxyModel::sort(int column, Qt::SortOrder order)
{
    if (sourceModel())
        sourceModel()->sort(column, order);
}

// A fixed string must equal the whole text; with other syntaxes the pattern is searched as plain
// text, so "a.c" does not match "abc".
bool ZVTableSortProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QRegExp rx = filterRegExp();
    const QString pattern = rx.pattern();
    if (pattern.isEmpty())
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, m_filterColumn, sourceParent);
    const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
    if (rx.patternSyntax() == QRegExp::FixedString)
        return text == pattern;
    return text.contains(pattern, Qt::CaseSensitive);
}

} // namespace zvworkshop
