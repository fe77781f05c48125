// DKTableItemModelForGMDlg: a table over borrowed row records in one of
// three column layouts. Nothing in the program shows it; the group
// management dialog's tables hold their own cells. The caller owns the
// records and announces its changes through the insert and remove calls,
// which only announce and never touch the list.
#ifndef DKTABLEITEMMODELFORGMDLG_H
#define DKTABLEITEMMODELFORGMDLG_H

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class DKTableItemModelForGMDlg : public QAbstractTableModel
{
    Q_OBJECT

public:
    // One row: string fields numbered from 0; fields 0, 1 and 3 are shown.
    struct Row {
        QStringList fields;
    };

    explicit DKTableItemModelForGMDlg(int mode = 0, QObject* parent = nullptr);
    ~DKTableItemModelForGMDlg() override;

    // Borrowed records; call between the matching insert or remove
    // announcements, or before a view is attached.
    QList<Row*>& rows() { return m_rows; }
    int mode() const { return m_mode; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool insertColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    // The record field a column shows, or -1 for none.
    int fieldOf(int column) const;

    QList<Row*> m_rows;
    int m_mode;
};

#endif
