// The plan-order page's table: the plan rows grouped by up to three keys
// (order, file, machine) in the page's order, with summed ordered and
// produced pieces and the completion rate. A header click sorts the rows
// here (the proxy hands it on); that is announced as a layout change, and
// so is a production report, which keeps the rows picked and their order.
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
    void buildRows();
    // Orders the rows by a column (stable, from their present order) and
    // gives the old place of each row in its new place.
    QVector<int> sortRows(int column, Qt::SortOrder order);
    // Puts freshly built rows into an earlier order, given as the group
    // place (built) of each row in that order.
    void restoreOrder(const QVector<int>& shownOrder);
    // The row shown at present for each group place (built).
    QHash<int, int> rowsByBuilt() const;
    // Before a report is credited: rows of a file shared by several orders,
    // none of which came with its credited records, take the first records
    // reported as counted.
    void markRecordsOfUnknownRows(const QString& uuid, const QVariantList& values);

    QStringList m_headers;
    QStringList m_groupKeys;
    QList<Span> m_spans;
    QVector<DisplayRow> m_rows;
    QVariantList m_planRows;
    // The last header click since the rows were built anew: production
    // reports keep it.
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace zvworkshop
