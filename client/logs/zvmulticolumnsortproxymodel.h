// ZVMultiColumnSortProxyModel: the proxy between a log table model and its
// view. It hands every sort to the source model (which orders its rows by
// several columns of its own), filters rows by the display text of one
// column (exact, or plain substring: nothing in the pattern is special),
// and numbers the rows 1, 2, 3 ... in the order shown. Its row count is the
// number of accepted rows.
//
// It keeps no mapping while no filter is set: a reset of the source (a new
// result of 100 000 rows) then costs the proxy nothing. With a filter, the
// accepted source rows are kept in source order; on a large source they
// are found in slices of a few milliseconds, one per event-loop turn, and
// appended as they are found, so neither a filter nor a reset under one
// holds the GUI thread. A newer filter, sort or reset drops a scan still
// running.
//
// setLogTableStyle: the look shared by every log table.
#ifndef ZVMULTICOLUMNSORTPROXYMODEL_H
#define ZVMULTICOLUMNSORTPROXYMODEL_H

#include <QAbstractProxyModel>
#include <QRegExp>
#include <QVector>

class QTableView;

class ZVMultiColumnSortProxyModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit ZVMultiColumnSortProxyModel(QObject* parent = nullptr);
    ~ZVMultiColumnSortProxyModel() override;

    void setSourceModel(QAbstractItemModel* source) override;

    // Column of the source model whose display text is tested; a pattern
    // of syntax FixedString matches whole texts, any other syntax matches a
    // plain substring. Both compare case-sensitively.
    void setFilter(int column, const QRegExp& regExp);
    int filterColumn() const { return m_filterColumn; }
    const QRegExp& filterRegExp() const { return m_regExp; }
    bool isFiltering() const { return !m_regExp.pattern().isEmpty(); }
    // Source rows from which a filter is found in slices (-1: never).
    void setSliceThreshold(int rows) { m_sliceThreshold = rows; }
    // Whether a sliced filter is still looking at source rows.
    bool filterPending() const { return m_scanFrom >= 0; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The accept rule on its own, for tests and benchmarks.
    static bool accepts(const QString& text, const QString& pattern, bool exact);

private:
    bool acceptsSourceRow(int sourceRow) const;
    // Drops the accepted rows and finds them anew (inside one reset for a
    // small source, else in slices after it).
    void refilter();
    // Scans source rows from m_scanFrom for about one slice and appends
    // the accepted ones; schedules the next slice while rows are left.
    void scanSlice(int generation);
    void scheduleSlice();
    int sourceRows() const;

    void sourceAboutToReset();
    void sourceReset();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last);

    QList<QMetaObject::Connection> m_connections;
    QRegExp m_regExp;
    int m_filterColumn = -1;
    QVector<int> m_rows;   // accepted source rows, ascending; unused without a filter
    int m_scanFrom = -1;   // next source row a sliced filter looks at, -1 when done
    int m_generation = 0;  // bumped by every refilter: a slice of an older one stops
    int m_sliceThreshold = 20000;
    bool m_inSourceReset = false;
};

void setLogTableStyle(QTableView* view);

#endif
