/*
 * Presents a DKTreeItem tree to Qt views and announces its changes. Each index carries its node's
 * pointer, and the invalid index stands for the root. The changing helpers work out the affected
 * rows first, then wrap the DKTreeItem operation in the matching begin and end calls. Inside
 * rebuild they edit the tree without notices of their own, because the surrounding reset covers
 * them.
 */
#include "dktreeitemmodel.h"

DKTreeItemModel::DKTreeItemModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_root(new DKTreeItem(nullptr))
{
    m_root->type = DKTreeItem::Root;
}

DKTreeItemModel::~DKTreeItemModel()
{
    delete m_root;
}

DKTreeItem* DKTreeItemModel::itemFromIndex(const QModelIndex& index) const
{
    // Anything but a valid index of this model yields the root, which is what lets rowCount() and
    // index() treat an invalid parent as the top level.
    if (index.isValid() && index.model() == this && index.internalPointer())
        return static_cast<DKTreeItem*>(index.internalPointer());
    return m_root;
}

QModelIndex DKTreeItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    DKTreeItem* item = itemFromIndex(parent)->childAt(row);
    return item ? createIndex(row, column, item) : QModelIndex();
}

QModelIndex DKTreeItemModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    const DKTreeItem* item = itemFromIndex(index);
    DKTreeItem* up = item->parent;
    // Level-1 rows report an invalid parent, since the root itself has no index.
    if (!up || up == m_root)
        return QModelIndex();
    return createIndex(up->row(), 0, up);
}

int DKTreeItemModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return itemFromIndex(parent)->childCount();
}

int DKTreeItemModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant DKTreeItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QVariant();
    const DKTreeItem* item = itemFromIndex(index);
    if (item->type != DKTreeItem::Level1 && item->type != DKTreeItem::Level2) {
        // Entry cards are painted by their delegate from the item itself and
        // have no display text; a screen reader reads them by their name.
        return role == Qt::AccessibleTextRole ? QVariant(item->name) : QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    // One arg() call: a group name holding "%2" or the like stays as it is.
    return QStringLiteral("%1 (%2/%3)")
        .arg(item->name, QString::number(item->onlineCount), QString::number(item->totalCount));
}

QModelIndex DKTreeItemModel::indexOf(const DKTreeItem* item) const
{
    if (!item || item == m_root || !item->parent)
        return QModelIndex();
    // A node whose parent does not list it has row -1 and so gets no index.
    const int row = item->row();
    if (row < 0)
        return QModelIndex();
    return createIndex(row, 0, const_cast<DKTreeItem*>(item));
}

void DKTreeItemModel::appendNode(DKTreeItem* parent, DKTreeItem* child)
{
    if (!parent || !child)
        return;
    // A key taken already comes to name the new node.
    if (parent->child(child->key()))
        ++m_generation;
    // A reset is already open here, and row notices must not be mixed into it.
    if (m_resetting) {
        parent->appendChild(child);
        return;
    }
    // The new row equals the old child count: below a parent with 4 children, the node becomes row
    // 4. For the root, indexOf() gives the invalid index that means top level.
    const int row = parent->childCount();
    beginInsertRows(indexOf(parent), row, row);
    parent->appendChild(child);
    endInsertRows();
}

void DKTreeItemModel::detachNode(DKTreeItem* child)
{
    if (!child || !child->parent)
        return;
    DKTreeItem* parent = child->parent;
    const int row = child->row();
    if (row < 0)
        return;
    ++m_generation;
    if (m_resetting) {
        parent->removeChild(child);
        return;
    }
    beginRemoveRows(indexOf(parent), row, row);
    // The child's parent field still names the old parent afterwards, but row() then gives -1, so
    // detaching it again does nothing.
    parent->removeChild(child);
    endRemoveRows();
}

void DKTreeItemModel::deleteNode(DKTreeItem* child)
{
    // Returns early for a node that was never appended, which is then simply freed.
    detachNode(child);
    delete child;
}

void DKTreeItemModel::moveNode(DKTreeItem* child, DKTreeItem* newParent)
{
    if (!child || !newParent || !child->parent)
        return;
    DKTreeItem* oldParent = child->parent;
    const int row = child->row();
    // beginMoveRows counts the destination before the move: taking row 1 of 4 to the end of the
    // same parent uses 4, though the node ends at row 3. It refuses a move onto the node's own
    // place, hence the check for an already last child.
    const int dest = newParent->childCount();
    if (oldParent == newParent && row == dest - 1)
        return; // already last
    ++m_generation;
    if (m_resetting) {
        oldParent->removeChild(child);
        newParent->appendChild(child);
        return;
    }
    if (!beginMoveRows(indexOf(oldParent), row, row, indexOf(newParent), dest)) {
        // Not expressible as a move (it cannot be, for the moves above); fall
        // back to a reset so views stay correct.
        beginResetModel();
        oldParent->removeChild(child);
        newParent->appendChild(child);
        endResetModel();
        return;
    }
    // Removal must come first: within one parent, the reverse order would make removeChild erase
    // the key that appendChild had just stored.
    oldParent->removeChild(child);
    newParent->appendChild(child);
    endMoveRows();
}

void DKTreeItemModel::nodeChanged(DKTreeItem* item)
{
    if (m_resetting)
        return;
    const QModelIndex at = indexOf(item);
    if (at.isValid())
        emit dataChanged(at, at);
}

void DKTreeItemModel::nodesChanged(DKTreeItem* parent, int first, int last)
{
    if (m_resetting || !parent || first < 0 || last < first || last >= parent->childCount())
        return;
    const QModelIndex up = indexOf(parent);
    // An invalid index is right only for the root; for another parent it means that node is not
    // listed in the tree.
    if (parent != m_root && !up.isValid())
        return;
    emit dataChanged(createIndex(first, 0, parent->childAt(first)), createIndex(last, 0, parent->childAt(last)));
}

void DKTreeItemModel::rebuild(const std::function<void()>& change)
{
    ++m_generation;
    // A nested rebuild runs inside the outer reset, so views see a single one.
    if (m_resetting) {
        change();
        return;
    }
    beginResetModel();
    m_resetting = true;
    change();
    // Lowered before endResetModel(), so that code reacting to the reset can announce changes of
    // its own again.
    m_resetting = false;
    endResetModel();
}

void DKTreeItemModel::clear()
{
    rebuild([this] { m_root->clearChildren(); });
}
