// DKTreeItemModel: a one-column item model over a tree of DKTreeItem nodes
// (root, level-1 groups, level-2 groups, entries). Group rows show
// "name (online/total)"; entry rows are painted by the view's delegate from
// the node fields.
//
// The model and its nodes belong to the GUI thread. Whoever changes the
// tree through the node operations alone must reset the model afterwards;
// the helpers below change the tree and announce the change in one step,
// so attached views stay consistent.
#ifndef DKTREEITEMMODEL_H
#define DKTREEITEMMODEL_H

#include <QAbstractItemModel>

#include <functional>

#include "dktreeitem.h"

class DKTreeItemModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum SelectKind { SelectNotSet = -1, SelectOnlineOnly = 1, SelectAllItems = 2 };

    explicit DKTreeItemModel(QObject* parent = nullptr);
    ~DKTreeItemModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The root node; never null. Borrowed.
    DKTreeItem* rootItem() const { return m_root; }
    // The node of a valid index of this model, otherwise the root.
    DKTreeItem* itemFromIndex(const QModelIndex& index) const;
    // The index of a node of this tree; invalid for the root.
    QModelIndex indexOf(const DKTreeItem* item) const;

    // ---- changes that announce themselves
    // Appends child (owned from now on) below parent.
    void appendNode(DKTreeItem* parent, DKTreeItem* child);
    // Takes child out of its parent; the caller owns (and frees) it.
    void detachNode(DKTreeItem* child);
    // Detaches and frees child with its subtree.
    void deleteNode(DKTreeItem* child);
    // Moves child to the end of newParent's children.
    void moveNode(DKTreeItem* child, DKTreeItem* newParent);
    // Tells views that the node's fields (name, counts, state) changed.
    void nodeChanged(DKTreeItem* item);
    // The same for the children first..last of parent, in one notice.
    void nodesChanged(DKTreeItem* parent, int first, int last);
    // Grows whenever nodes may have been freed or moved (detach, move,
    // rebuild), or a key of a node's children comes to name another node:
    // a node pointer kept from before is only safe, and only still the
    // node its key finds, while this stays the same.
    quint64 structureGeneration() const { return m_generation; }
    // Runs change (which may edit the tree freely through the node
    // operations) inside one model reset.
    void rebuild(const std::function<void()>& change);
    // Frees every node below the root.
    void clear();

    int selectKind = SelectNotSet;

private:
    DKTreeItem* m_root;
    bool m_resetting = false;
    quint64 m_generation = 0;
};

#endif
