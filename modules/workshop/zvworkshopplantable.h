// The dashboard's table dock: a podium of three machines over the
// per-machine table. It keeps no data of its own: it hands the main page's
// data to the table and, after each change, refreshes the podium from the
// table's first three rows (the middle place is row 0, the lowest rate).
#pragma once

#include <QVariantList>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace zvworkshop {

class ZVItemPixmapText;
class ZVTableModel;
class ZVTableViewWidget;

class ZVWorkshopPlanTable : public QWidget
{
    Q_OBJECT

public:
    explicit ZVWorkshopPlanTable(QWidget* parent = nullptr);

    void setData(const QVariantList& planRows);
    void updateMacName(const QString& uuid, const QString& macName);
    void updateMacProcess(const QString& uuid, const QVariantList& values);
    void updateTopThree();

    ZVTableViewWidget* table() const { return widget_table; }
    ZVTableModel* model() const;
    // The podium places: 0 middle (first image), 1 left, 2 right.
    ZVItemPixmapText* place(int rank) const;

    // What the main page handed in, for its tests.
    QVariantList planRows() const { return m_planRows; }

private:
    QVBoxLayout* verticalLayout;
    QWidget* widget_top;
    QHBoxLayout* horizontalLayout;
    ZVItemPixmapText* widget_top2;
    ZVItemPixmapText* widget_top1;
    ZVItemPixmapText* widget_top3;
    ZVTableViewWidget* widget_table;

    QVariantList m_planRows;
};

} // namespace zvworkshop
