// DKTreeItem: one node of a group tree (root, level-1 group, level-2 group,
// entry). Plain data, not a QObject; every node owns its children.
#ifndef DKTREEITEM_H
#define DKTREEITEM_H

#include <QHash>
#include <QList>
#include <QString>

class DKTreeItem
{
public:
    enum Type { Root = 0, Level1 = 1, Level2 = 2, Entry = 3 };
    enum EntryKind { Machine = 0, User = 1, Operator = 2 };

    // A fresh node below parent. It is not in the parent's lists yet: the
    // creator sets type (and entryKind) and then calls parent->appendChild.
    explicit DKTreeItem(DKTreeItem* parent = nullptr);
    ~DKTreeItem();
    DKTreeItem(const DKTreeItem&) = delete;
    DKTreeItem& operator=(const DKTreeItem&) = delete;

    // The child stored under key (a group's name, an entry's unique key);
    // null when absent. Borrowed.
    DKTreeItem* child(const QString& key) const;
    // Position in the parent's children; -1 without a parent. Constant time
    // while the siblings before this node stay as they were (appending does
    // not disturb them); after an insertion or a removal in front of it the
    // first lookup renumbers all siblings once.
    int row() const;
    int childCount() const { return children.size(); }
    DKTreeItem* childAt(int row) const { return children.value(row, nullptr); }

    // Room for `count` children in all, so that a long list of them grows
    // the node's tables once instead of rehashing them on the way.
    void reserveChildren(int count)
    {
        children.reserve(count);
        childMap.reserve(count);
    }
    // Takes ownership of child, appends it and keys it by unique (entries)
    // or name (groups). Counts are not touched.
    void appendChild(DKTreeItem* child);
    // Puts child at position row instead of the end.
    void insertChild(int row, DKTreeItem* child);
    // Gives up child without deleting it; counts are not touched.
    void removeChild(DKTreeItem* child);
    // Rename, re-keying a group in its parent's map.
    void setName(const QString& newName);
    // New key, re-keying an entry in its parent's map.
    void setUnique(const QString& newUnique);
    void renameChildKey(const QString& oldKey, const QString& newKey);
    // Deletes every child and zeroes both counts.
    void clearChildren();

    // The key this node is stored under in its parent's map.
    QString key() const { return type == Entry ? unique : name; }

    QList<DKTreeItem*> children;
    QHash<QString, DKTreeItem*> childMap; // children by key, found in constant time
    DKTreeItem* parent = nullptr;
    int type = Root;
    int entryKind = Machine;
    int selectWord = -1; // 0 on entries of the OEE machine list
    QString name;
    int onlineCount = 0; // groups: entries below whose workState is not 0
    int totalCount = 0;  // groups: entries below
    QString unique;      // entries: uuid, account or operator user name
    bool isAdmin = false;
    QString ipAddr;
    int workState = 0; // machines 0..3, users' login flag, operators 0
    int checkMark = 0; // 1 while a source entry is picked
    bool removed = false;

private:
    mutable int m_row = -1; // last known position in the parent's children
};

#endif
