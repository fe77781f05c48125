// ZVPlanTableModel: the day's plans grouped per machine-and-file pair, per
// machine or per file, with a progress text and a percentage column that
// the delegate paints as a bar (values under user roles).
#ifndef ZVPLANTABLEMODEL_H
#define ZVPLANTABLEMODEL_H

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace zvplan {

struct PlanTableRow {
    QString macUuid;
    QString macName;
    QString fileName;
    int doneCount = 0;
    int planCount = 0;
    int notifyNum = 0;
    QString key; // the group: uuid and file, uuid, or file by mode
};

class ZVPlanTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ZVPlanTableModel(QObject* parent = nullptr);
    ~ZVPlanTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    void setColumnKeys(const QStringList& keys) { m_columnKeys = keys; }
    QStringList headerLabels() const { return m_headerLabels; }
    void updateHeaders();
    void refresh();
    // New plans of the same grouping: rows that stay are updated in place
    // (dataChanged), new groups inserted and gone ones removed, so a
    // production push neither resets the view nor drops its selection.
    // Only groups that change their order reset the model.
    void setPlans(const QVariantList& plans);
    void clearPlans();
    // The shown row (null outside the rows).
    const PlanTableRow* row(int r) const;

private:
    void rebuildRows();
    std::vector<std::unique_ptr<PlanTableRow>> groupedRows() const;
    // Which of columns 0 and 1 shows the file in mode 0: 0, 1, or -1 when
    // the column keys name neither order.
    int fileColumn() const;

    QStringList m_headerLabels;
    QStringList m_columnKeys;
    int m_mode = 0;
    QVariantList m_plans;
    std::vector<std::unique_ptr<PlanTableRow>> m_rows;
};

} // namespace zvplan

#endif
