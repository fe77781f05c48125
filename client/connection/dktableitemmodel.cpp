/*
 * Lays machine tiles out as a grid and tells views when it changes. The same tile pointers sit in
 * three containers: macRecords owns them, m_byUuid finds them by uuid and macList gives their
 * order on screen. Rows and columns are computed from a tile's position in macList and from
 * panelWidth. Adding, removing and clearing update all three containers inside a model reset,
 * while a changed tile is mapped back to its cell and reported through dataChanged.
 */
#include "dktableitemmodel.h"

#include <algorithm>

DKTableItemModel::DKTableItemModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

DKTableItemModel::~DKTableItemModel()
{
    // Frees the tiles through the owning map alone; macList and m_byUuid hold the same pointers,
    // so freeing through them too would delete each tile twice.
    qDeleteAll(macRecords);
}

int DKTableItemModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Integer division drops a partial column: 950 / 200 gives 4. A width from 1 to 199 gives 0
    // columns, so callers that divide by the result check it first. A width of 0 falls back to 6.
    return panelWidth == 0 ? 6 : panelWidth / CellWidth;
}

int DKTableItemModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const int columns = columnCount();
    const int tiles = macRecords.size();
    if (columns <= 0 || tiles == 0)
        return 0;
    // Rounds up so that a partly filled last row counts: 13 tiles in 6 columns give 2 full rows
    // plus 1.
    return tiles / columns + (tiles % columns ? 1 : 0);
}

QVariant DKTableItemModel::data(const QModelIndex&, int) const
{
    return QVariant();
}

bool DKTableItemModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (row < 0 || count < 1 || row > rowCount(parent))
        return false;
    beginInsertRows(parent, row, row + count - 1);
    endInsertRows();
    return true;
}

bool DKTableItemModel::insertColumns(int column, int count, const QModelIndex& parent)
{
    if (column < 0 || count < 1 || column > columnCount(parent))
        return false;
    beginInsertColumns(parent, column, column + count - 1);
    endInsertColumns();
    return true;
}

bool DKTableItemModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (row < 0 || count < 1 || row + count > rowCount(parent))
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    endRemoveRows();
    return true;
}

bool DKTableItemModel::removeColumns(int column, int count, const QModelIndex& parent)
{
    if (column < 0 || count < 1 || column + count > columnCount(parent))
        return false;
    beginRemoveColumns(parent, column, column + count - 1);
    endRemoveColumns();
    return true;
}

void DKTableItemModel::resetModel()
{
    // panelWidth is a plain public field, so assigning it tells views nothing; this empty reset
    // makes them ask for the new shape.
    beginResetModel();
    endResetModel();
}

int DKTableItemModel::macCount() const
{
    return macList.size();
}

int DKTableItemModel::offlineCount() const
{
    int n = 0;
    for (const MacTileRecord* t : macRecords)
        n += t->workState == 0;
    return n;
}

int DKTableItemModel::onlineCount() const
{
    int n = 0;
    // State 3 counts as online here, so for states 0 to 3 the offline, online and working counts
    // add up to the number of tiles.
    for (const MacTileRecord* t : macRecords)
        n += t->workState == 1 || t->workState == 3;
    return n;
}

int DKTableItemModel::workingCount() const
{
    int n = 0;
    for (const MacTileRecord* t : macRecords)
        n += t->workState == 2;
    return n;
}

qint64 DKTableItemModel::outputTotal() const
{
    // Each tile may hold up to the int range; two such tiles would wrap.
    qint64 sum = 0;
    for (const MacTileRecord* t : macRecords)
        sum += t->processCount;
    return sum;
}

bool DKTableItemModel::addTile(const QString& uuid, const QString& name, int workState, int processCount)
{
    // A known uuid is refused before anything is allocated, and the existing tile keeps its
    // values.
    if (m_byUuid.contains(uuid))
        return false;
    auto* tile = new MacTileRecord{uuid, name, workState, processCount};
    // The number of rows may change with every tile: views re-read the grid.
    if (!m_batch)
        beginResetModel();
    macRecords.insert(uuid, tile);
    m_byUuid.insert(uuid, tile);
    macList.append(tile);
    if (!m_batch)
        endResetModel();
    return true;
}

void DKTableItemModel::beginTileBatch()
{
    // Batches do not nest: a second begin is ignored, and the first endTileBatch closes the reset.
    if (m_batch)
        return;
    beginResetModel();
    m_batch = true;
}

void DKTableItemModel::endTileBatch()
{
    if (!m_batch)
        return;
    m_batch = false;
    endResetModel();
}

void DKTableItemModel::reserveTiles(int count)
{
    // macRecords is left out because QMap has no reserve.
    m_byUuid.reserve(count);
    macList.reserve(count);
}

void DKTableItemModel::removeTile(const QString& uuid)
{
    MacTileRecord* tile = m_byUuid.value(uuid, nullptr);
    if (!tile)
        return;
    beginResetModel();
    // Lets holders of tile pointers notice, through tileGeneration(), that one of them may be
    // gone.
    ++m_generation;
    macRecords.remove(uuid);
    m_byUuid.remove(uuid);
    macList.removeAll(tile);
    endResetModel();
    // Freed last, when no container names the tile and views have already re-read the grid.
    delete tile;
}

void DKTableItemModel::tileChanged(const QString& uuid)
{
    tileChanged(m_byUuid.value(uuid, nullptr));
}

int DKTableItemModel::cellOf(MacTileRecord* tile)
{
    // The hint is trusted only if that position still holds this tile. With A, B, C at 0, 1, 2,
    // removing A leaves B's hint pointing at C, so B is searched for once and its hint becomes 0.
    // A tile not in the list gives -1.
    int cell = tile->cellHint;
    if (cell < 0 || cell >= macList.size() || macList.at(cell) != tile) {
        cell = macList.indexOf(tile);
        tile->cellHint = cell;
    }
    return cell;
}

void DKTableItemModel::tileChanged(MacTileRecord* tile)
{
    const int columns = columnCount();
    if (!tile || columns <= 0)
        return;
    const int cell = cellOf(tile);
    if (cell < 0 || cell / columns >= rowCount())
        return;
    // Cells count row by row: with 6 columns, cell 8 is row 1, column 2.
    const QModelIndex at = index(cell / columns, cell % columns);
    emit dataChanged(at, at);
}

void DKTableItemModel::tilesChanged(const std::vector<MacTileRecord*>& tiles)
{
    const int columns = columnCount();
    const int rows = rowCount();
    if (columns <= 0 || rows <= 0)
        return;
    // The bounds start inside out, so the first tile found sets all four; bottom still at -1
    // afterwards means none was found.
    int top = rows, left = columns, bottom = -1, right = -1;
    for (MacTileRecord* tile : tiles) {
        const int cell = tile ? cellOf(tile) : -1;
        if (cell < 0 || cell / columns >= rows)
            continue;
        // Grows one rectangle around the tiles. With 6 columns, cells 4 and 7 give rows 0 to 1 and
        // columns 1 to 4, so unchanged cells between them are announced too.
        top = std::min(top, cell / columns);
        bottom = std::max(bottom, cell / columns);
        left = std::min(left, cell % columns);
        right = std::max(right, cell % columns);
    }
    if (bottom < 0)
        return;
    emit dataChanged(index(top, left), index(bottom, right));
}

void DKTableItemModel::clearTiles()
{
    beginResetModel();
    ++m_generation;
    // This copy keeps the pointers after the containers are emptied, so the tiles can be freed
    // once the reset has ended.
    const QList<MacTileRecord*> old = macList;
    macList.clear();
    macRecords.clear();
    m_byUuid.clear();
    endResetModel();
    qDeleteAll(old);
}
