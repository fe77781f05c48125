// ZVPlanTable: the plan window's table of the day's plans in one of four
// groupings, and ZVPlanItemDelegate, which paints the percentage column as
// a rounded bar whose colour tells whether the notice level is reached.
#ifndef ZVPLANTABLE_H
#define ZVPLANTABLE_H

#include <QStyledItemDelegate>
#include <QWidget>

#include "zvplantablemodel.h"

class QTableView;

namespace zvplan {

namespace Ui {
class ZVPlanTable;
}

class ZVPlanItemDelegate : public QStyledItemDelegate
{
public:
    explicit ZVPlanItemDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The chunk colour of a bar: "47, 182, 116" once the notice level is
    // reached (or without one), "141, 199, 63" below it.
    static QString chunkColor(double percent, int notifyNum);
    // The bar's progress: the percentage cut toward zero, at most 100.
    static int barProgress(double percent);
    static QString barText(double percent);

private:
    QString barStyleSheet(int radius, const QString& chunk) const;
};

class ZVPlanTable : public QWidget
{
    Q_OBJECT

public:
    explicit ZVPlanTable(QWidget* parent = nullptr);
    ~ZVPlanTable() override;

    int filterMode = 0;

    void setFilterMode(int mode);
    void updateFilter();
    void setPlans(const QVariantList& plans);
    void clearPlans();
    void retranslateUi();
    bool getSelectedPlan(QString& uuid, QString& macName, QString& fileName, int& count, int& notifyNum);

    // Width of each of n columns for a view of the given widths.
    static int evenColumnWidth(int viewWidth, int verticalHeaderWidth, int scrollBarHint, int columns);

    QTableView* tableView() const;
    ZVPlanTableModel* model() { return &m_model; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::ZVPlanTable* ui;
    ZVPlanTableModel m_model;
    ZVPlanItemDelegate m_delegate;
};

} // namespace zvplan

#endif
