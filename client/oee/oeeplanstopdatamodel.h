// The planned-stop items of one date node as a two-column table: the name,
// and the whole row [name, weekday map, machine uuids] that the delegate
// paints as a week card (OEEPlanStopItemPage).
#ifndef OEEPLANSTOPDATAMODEL_H
#define OEEPLANSTOPDATAMODEL_H

#include <QAbstractTableModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVariantList>
#include <QWidget>

#include "dealtypes.h"

class OEEPlanStopDataModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit OEEPlanStopDataModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setDatas(const QVariantList& rows);
    void clearDatas();
    const QVariantList& datas() const { return rows; }
    // Appends each row's name once, after what names holds.
    void getPlanShutItemNames(QStringList& names) const;

private:
    QVariantList rows;
};

// Paints column 1 by rendering a filled week card into the cell.
class OEEPlanStopDataDelegate : public QStyledItemDelegate
{
public:
    explicit OEEPlanStopDataDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class QTableView;

// One item's week: start, end and duration per weekday, and its machines.
class OEEPlanStopItemPage : public QWidget
{
    Q_OBJECT

public:
    explicit OEEPlanStopItemPage(QWidget* parent = nullptr);
    void setDatas(const MapIntVariantList& weekdayValues, const QStringList& uuids);

private:
    QStandardItemModel macModel;
    QTableView* tableView_selectedMac;
};

#endif
