/*
 * Maintains the nodes of an owning tree. Each node holds its children in a list that gives their
 * rows and in a hash that finds them by key, and insertion, removal and renaming keep the two in
 * step. A node's row is remembered in m_row and checked against the parent's list before use.
 */
#include "dktreeitem.h"

DKTreeItem::DKTreeItem(DKTreeItem* parentItem)
    : parent(parentItem)
{
}

DKTreeItem::~DKTreeItem()
{
    clearChildren();
}

DKTreeItem* DKTreeItem::child(const QString& key) const
{
    return childMap.value(key, nullptr);
}

int DKTreeItem::row() const
{
    if (!parent)
        return -1;
    const QList<DKTreeItem*>& siblings = parent->children;
    if (m_row >= 0 && m_row < siblings.size() && siblings.at(m_row) == this)
        return m_row;
    // Stale: renumber every sibling, so that their next lookups are direct.
    for (int i = 0; i < siblings.size(); ++i)
        siblings.at(i)->m_row = i;
    // A node its parent does not list, such as one not yet appended or already removed, fails the
    // check again and gets -1.
    return m_row >= 0 && m_row < siblings.size() && siblings.at(m_row) == this ? m_row : -1;
}

void DKTreeItem::appendChild(DKTreeItem* item)
{
    insertChild(children.size(), item);
}

void DKTreeItem::insertChild(int row, DKTreeItem* item)
{
    if (!item)
        return;
    item->parent = this;
    // Out-of-range rows are clamped: with 3 children, 10 becomes 3 and -2 becomes 0.
    const int at = qBound(0, row, children.size());
    children.insert(at, item);
    item->m_row = at;
    // The key is read now, so type and name or unique must be set beforehand. A duplicate key
    // replaces the earlier child in the map, though both stay in the list.
    childMap.insert(item->key(), item);
}

void DKTreeItem::removeChild(DKTreeItem* item)
{
    if (!item)
        return;
    children.removeOne(item);
    // Only the key that names this very child goes: a later child stored
    // under the same key keeps its place in the map.
    auto it = childMap.find(item->key());
    if (it != childMap.end() && it.value() == item)
        childMap.erase(it);
}

void DKTreeItem::setName(const QString& newName)
{
    if (name == newName)
        return;
    // Entries are keyed by unique, so renaming one leaves the map alone. For groups the map is
    // updated while name still holds the old key.
    if (type != Entry && parent)
        parent->renameChildKey(name, newName);
    name = newName;
}

void DKTreeItem::setUnique(const QString& newUnique)
{
    if (unique == newUnique)
        return;
    if (type == Entry && parent)
        parent->renameChildKey(unique, newUnique);
    unique = newUnique;
}

void DKTreeItem::renameChildKey(const QString& oldKey, const QString& newKey)
{
    DKTreeItem* item = childMap.value(oldKey, nullptr);
    if (!item)
        return;
    childMap.remove(oldKey);
    childMap.insert(newKey, item);
}

void DKTreeItem::clearChildren()
{
    // The lists are emptied before the children are freed; each child's destructor then clears its
    // own subtree.
    const QList<DKTreeItem*> old = children;
    children.clear();
    childMap.clear();
    qDeleteAll(old);
    onlineCount = 0;
    totalCount = 0;
}
