// ZVMultiColumnSortProxyModel: the proxy between a log table model and its
// view. It hands every sort to the source model (which orders its rows by
// several columns of its own), filters rows by the display text of one
// column (exact, or plain substring: nothing in the pattern is special),
// and numbers the rows 1, 2, 3 ... in the order shown. Its row count is the
// number of accepted rows.
//
// setLogTableStyle: the look shared by every log table.
#ifndef ZVMULTICOLUMNSORTPROXYMODEL_H
#define ZVMULTICOLUMNSORTPROXYMODEL_H

#include <QRegExp>
#include <QSortFilterProxyModel>

class QTableView;

class ZVMultiColumnSortProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ZVMultiColumnSortProxyModel(QObject* parent = nullptr);
    ~ZVMultiColumnSortProxyModel() override;

    // Column of the source model whose display text is tested; a pattern
    // of syntax FixedString matches whole texts, any other syntax matches a
    // plain substring. Both compare case-sensitively.
    void setFilter(int column, const QRegExp& regExp);
    int filterColumn() const { return m_filterColumn; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The accept rule on its own, for tests and benchmarks.
    static bool accepts(const QString& text, const QString& pattern, bool exact);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_filterColumn = -1;
};

void setLogTableStyle(QTableView* view);

#endif
