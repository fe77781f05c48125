// The plan-order page's table: the plan rows grouped by up to three keys
// (order, file, machine) in the page's order, with summed ordered and
// produced pieces and the completion rate. A header click sorts the rows
// here (the proxy hands it on); that is announced as a layout change. A
// production report changes the figures of the groups it touches only
// (a layout change too when, sorted on a figure, rows move), keeping the
// rows picked and their order.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace zvworkshop {

class ZVTablePlanModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Span {
        int row;
        int column;
        int rowCount;
        int columnCount;
    };

    explicit ZVTablePlanModel(QObject* parent = nullptr);

    // The key texts the page offers, translated in this class's context.
    static QString orderKey();
    static QString fileKey();
    static QString machineKey();
    // The layout code of a key list: 0 (none), 1..3 for one key, 1..6 for
    // two or three keys by the first two.
    static int keyOrderCode(const QStringList& keys);

    void setGroupKeys(const QStringList& keys);
    void applyGroupKeys();
    void setPlanDatas(const QVariantList& planRows);
    void updateMacProcess(const QString& uuid, const QVariantList& values);
    void clearSpans();
    void clearDatas();
    QList<Span> spans() const { return m_spans; }

    QStringList groupKeys() const { return m_groupKeys; }
    QVariantList planDatas() const { return m_planRows; }
    // The display rows as lists: key values, ordered, produced, rate, and
    // the machine uuid behind the rate where the grouping names one machine.
    QVariantList displayRows() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // Kept as plain values: a build of thousands of rows makes no lists.
    struct DisplayRow {
        QString keys[3];
        int keyCount = 0;
        qint64 ordered = 0;
        qint64 produced = 0;
        double rate = 0.0;
        QString uuid;
        bool hasUuid = false;
        int built = 0; // its place in group order, which a report leaves as it is
    };
    static QVariant valueAt(const DisplayRow& row, int column);
    const DisplayRow& rowAt(int row) const { return m_groups.at(m_order.at(row)); }
    void buildRows();
    // Rebuilds the rows from the plan rows, keeping the order shown and the
    // sort on it.
    void rebuildKeepingOrder();
    // Moves the given rows (group places) to where a stable sort from the
    // order shown puts them after their values changed; false when no row
    // moved.
    bool resortChanged(const QVector<int>& changed);
    // Orders the rows by a column (stable, from their present order) and
    // gives the old place of each row in its new place.
    QVector<int> sortRows(int column, Qt::SortOrder order);
    // Puts freshly built rows into an earlier order, given as the group
    // place (built) of each row in that order.
    void restoreOrder(const QVector<int>& shownOrder);
    void setOrder(const QVector<int>& order);

    QStringList m_headers;
    QStringList m_groupKeys;
    QStringList m_builtKeys; // the keys m_groups were built with
    QList<Span> m_spans;
    // The display rows in group order (built), and the order they are
    // shown in: a report moves places in m_order, not rows.
    QVector<DisplayRow> m_groups;
    QVector<int> m_order;      // shown row -> group place
    QVector<int> m_rowOfGroup; // group place -> shown row
    QVariantList m_planRows;
    // uuid -> its plan rows; found at the first report after the rows
    // came, so loading and regrouping do not pay for it.
    QHash<QString, QVector<int>> m_machineRows;
    bool m_machineRowsKnown = false;
    QVector<int> m_groupOfPlanRow;              // plan row -> group place, -1 for none
    // The last header click since the rows were built anew: production
    // reports keep it.
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace zvworkshop
