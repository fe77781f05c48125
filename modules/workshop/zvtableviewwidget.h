// The dashboard's per-machine table: one row per machine with plan orders
// today (name, ordered, produced, rate), lowest rate first, transparent
// over the dashboard. It turns the day's plan rows into per-machine,
// per-file totals for its model and passes pushes and renames on.
#pragma once

#include <QStyledItemDelegate>
#include <QVariantList>
#include <QWidget>

#include "zvtablemodel.h"

class QTableView;
class QVBoxLayout;

namespace zvworkshop {

class ZVTableHeaderView;

// Cells as the standard delegate paints them, without the focus frame.
class ZVTableViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class ZVTableViewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZVTableViewWidget(QWidget* parent = nullptr);

    void setPlanDatas(const QVariantList& planDatas);
    void addPlanDatas(const QVariantList& planDatas);
    void updateProcessCounts(const QString& uuid, const QVariantList& values);
    void renameMachine(const QString& uuid, const QString& macName);
    void rowInfo(int row, QString* macName, int* producedCount) const;
    bool topRowsChanged();

    // Machine uuid -> [name, per-file (ordered, produced)], rows added to start.
    static QMap<QString, QVariantList> totalsOf(const QVariantList& planDatas,
                                                QMap<QString, QVariantList> start = {});

    ZVTableModel* model() { return &m_model; }
    QTableView* tableView() const { return tableView_; }

protected:
    // The headers are the model's: they are taken again in the new language.
    void changeEvent(QEvent* event) override;

private:
    QVBoxLayout* verticalLayout;
    QTableView* tableView_;
    ZVTableModel m_model;
    ZVTableHeaderView* m_header;
};

} // namespace zvworkshop
