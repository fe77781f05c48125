// ZVPermissionFilterProxyModel: between the permission table's model and
// its view. Filters rows by account text (exact, or containing it) or by
// rights (exactly these, or at least these); never sorts by itself: a sort
// request goes to the model, whose row order the proxy keeps.
#ifndef ZVPERMISSIONFILTERPROXYMODEL_H
#define ZVPERMISSIONFILTERPROXYMODEL_H

#include <QRegExp>
#include <QSortFilterProxyModel>

class ZVPermissionFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ZVPermissionFilterProxyModel(QObject* parent = nullptr);
    ~ZVPermissionFilterProxyModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // column 0 or 1: account text; 2: rights as a decimal number. A
    // FixedString pattern asks for equality, any other syntax for a
    // substring (text) or a subset of the row's rights.
    void setFilter(int column, const QRegExp& regExp);
    void setFilter(int column, const QString& pattern);
    void clearFilter();
    bool isFiltering() const;
    int filterColumn() const { return m_filterColumn; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_filterColumn = -1;
};

#endif
