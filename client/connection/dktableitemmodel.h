// DKTableItemModel: the machine tiles of the state panel, laid out row by
// row in a grid whose column count follows the panel's width. The model
// serves no display data; the panel's delegate reads the tiles directly.
//
// The model and its tiles belong to the GUI thread. The dispatcher changes
// the tiles there through the helpers below, which keep the grid's shape
// announced to attached views.
#ifndef DKTABLEITEMMODEL_H
#define DKTABLEITEMMODEL_H

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <vector>

struct MacTileRecord {
    QString uuid;
    QString macName;
    int workState = 0; // 0 offline, 1 online, 2 working, 3 abnormal
    int processCount = 0;
    // Where the tile stood in the display order when last looked up: a
    // change finds its cell without a search while the order holds.
    int cellHint = -1;
};

class DKTableItemModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DKTableItemModel(QObject* parent = nullptr);
    ~DKTableItemModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool insertColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;

    // Makes attached views ask for rows and columns again.
    void resetModel();

    int macCount() const;
    int offlineCount() const;
    int onlineCount() const; // online but not working: states 1 and 3
    int workingCount() const;
    qint64 outputTotal() const;

    // ---- changes (GUI thread). Each announces itself: a change of the
    // grid's shape as a reset, a changed tile as dataChanged of its cell.
    // Adds a tile unless the uuid has one; true when added.
    bool addTile(const QString& uuid, const QString& name, int workState, int processCount);
    // Tiles added between these two calls reach views as one reset (a long
    // machine list is applied in slices, each one batch).
    void beginTileBatch();
    void endTileBatch();
    // Room for count tiles in all, so that adding them one at a time never
    // stops to rehash or copy every tile held so far.
    void reserveTiles(int count);
    // Frees the uuid's tile.
    void removeTile(const QString& uuid);
    // The uuid's tile, or null. Borrowed.
    MacTileRecord* tile(const QString& uuid) const { return m_byUuid.value(uuid, nullptr); }
    // Announces that the uuid's tile changed.
    void tileChanged(const QString& uuid);
    void tileChanged(MacTileRecord* tile);
    // Announces that these tiles changed, as one dataChanged over the cells
    // between them. Tiles freed since they were taken must not be passed:
    // tileGeneration() tells whether any was.
    void tilesChanged(const std::vector<MacTileRecord*>& tiles);
    quint64 tileGeneration() const { return m_generation; }
    // Frees every tile.
    void clearTiles();

    QList<MacTileRecord*> macList;              // display order (order added)
    QMap<QString, MacTileRecord*> macRecords;   // owns the tiles; changed only through the helpers
    int panelWidth = 0;

private:
    static const int CellWidth = 200;
    bool m_batch = false; // inside a reset that beginTileBatch opened
    quint64 m_generation = 0; // grows when tiles are freed
    // The tiles again, hashed: a state push finds its tile without walking
    // the ordered map.
    QHash<QString, MacTileRecord*> m_byUuid;
    int cellOf(MacTileRecord* tile);
};

#endif
