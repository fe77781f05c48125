// ZVPermissionDataModel: the permission page's table, one row per machine
// and machine user: machine name, account and the rights (drawn by the
// rights delegate). Rows sharing the first column's text are merged into one
// tall cell; the model works out these spans and the page lays them on the
// view. GUI thread only.
#ifndef ZVPERMISSIONDATAMODEL_H
#define ZVPERMISSIONDATAMODEL_H

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>
#include <QVector>

#include "dealtypes.h"

struct SpanInfo {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    bool operator==(const SpanInfo& o) const
    {
        return row == o.row && column == o.column && rowSpan == o.rowSpan && columnSpan == o.columnSpan;
    }
};

class ZVPermissionDataModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Roles {
        PowerRole = Qt::UserRole + 1, // the row's rights, packed (int; read with toUInt)
        UuidRole = Qt::UserRole + 2,  // the machine's uuid, on the machine column
    };

    explicit ZVPermissionDataModel(QObject* parent = nullptr);
    ~ZVPermissionDataModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Reorders the shown rows by the column's text as a layout change, so
    // selections and persistent indexes follow their rows. With several
    // machines only column 0 sorts.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void updateHeaders();
    // Headers, shown rows and spans again, as a reset.
    void refresh();
    void setPowerList(const MacUserPowerList& rows);
    void removeMacRows(const QString& uuid);
    // Replaces the machine's rows by one per account of the map, without
    // telling the view; the caller refreshes afterwards.
    void updateMacPower(const QString& uuid, const QString& macName, const MapUserPower& powers);
    void clear();
    void clearSpans();
    void updateSpans();
    void updateShowRows();

    // Column of the account and of the machine name in the current order.
    int accountColumn() const { return userFirst ? 0 : 1; }
    int machineColumn() const { return userFirst ? 1 : 0; }
    const QList<mac_user_power>& shownRows() const { return showRows; }
    const QList<mac_user_power>& receivedRows() const { return allRows; }

    // The user column comes first; set by the page before each refresh.
    bool userFirst = false;
    // One machine shown (the single-choice mode).
    bool singleMachine = true;
    // Merged first-column cells, ascending by row.
    QList<SpanInfo> spans;
    // Row colours, one per colouring text, starting again after ten.
    const QList<QColor> colors;

private:
    QString firstColumnText(const mac_user_power& row) const;
    QString colouringText(const mac_user_power& row) const;
    // The colour of every shown row is worked out once per change of rows or
    // of the two flags, not per request.
    int colourIndex(int row) const;

    QStringList headers;
    QList<mac_user_power> allRows;
    QList<mac_user_power> showRows;
    mutable QVector<int> m_colourOf;
    mutable bool m_colourValid = false;
    mutable bool m_colourSingle = true;
    mutable bool m_colourUserFirst = false;
};

#endif
