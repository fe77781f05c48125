// Between the plan-order model and its view: hides rows whose text in one
// chosen column does not match the query (exact for a fixed-string pattern,
// else as a plain substring, case-sensitive either way) and hands every
// sort to the source model, which sorts its own rows.
#pragma once

#include <QRegExp>
#include <QSortFilterProxyModel>

namespace zvworkshop {

class ZVTableSortProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ZVTableSortProxyModel(QObject* parent = nullptr);

    void setFilter(int column, const QRegExp& rx);
    void setFilter(int column, const QString& pattern);
    int filterColumn() const { return m_filterColumn; }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_filterColumn = -1;
};

} // namespace zvworkshop
