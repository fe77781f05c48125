// Selection state of the selection dialogs: a source tree of all items per
// mode, where an entry's check mark says it is picked, and a tree of the
// picked items with the same group shape. The dialog only asks the
// dispatcher to change them; the changes run on the GUI thread with the
// trees' views.
#include "qdealcenter.h"

#include <QThread>

#include "qdealcenter_tree_p.h"

using namespace dealtree;

namespace {

// Maps a mode to a pair of trees and carries out the selection dialogs' picks, unpicks and
// removals on that pair. Bulk picks walk the source tree, mark each entry that qualifies and copy
// it into the picked tree, while a single pick is built from the record maps instead. Calls that
// change a tree first move to the GUI thread and end by emitting sUpdateView and sDlgBtnCheck,
// unless an early return finds nothing to work on. The final key list is read from the picked tree
// alone, not from the marks.
struct SelectionTrees {
    DKTreeItemModel* source = nullptr;
    DKTreeItemModel* picked = nullptr;
};

// The trees of a mode: 0 machines, 1 client users, 2 operators; none else.
SelectionTrees treesOf(QDealCenter& center, int mode)
{
    // Both pointers are set or both are null, so callers test just one of them before using
    // either.
    switch (mode) {
    case 0:
        return {&center.macModel, &center.selMacModel};
    case 1:
        return {&center.userModel, &center.selUserModel};
    case 2:
        return {&center.operatorModel, &center.selOperatorModel};
    default:
        return {};
    }
}

bool isHidden(const DKTreeItem* lv2, const QString& hiddenLv1, const QString& hiddenLv2)
{
    // Two empty names mean that nothing is hidden. Otherwise both levels must match: with "A" and
    // "B" hidden, B below A is skipped, but B below C is still visited.
    if (hiddenLv1.isEmpty() && hiddenLv2.isEmpty())
        return false;
    return lv2->name == hiddenLv2 && lv2->parent && lv2->parent->name == hiddenLv1;
}

// In online-only mode an offline entry cannot be picked in bulk.
bool mayPick(const DKTreeItemModel& source, const DKTreeItem* entry)
{
    // A workState of 0 counts as offline here; any other value may be picked. Outside
    // SelectOnlineOnly the state is not looked at.
    return source.selectKind != DKTreeItemModel::SelectOnlineOnly || entry->workState != 0;
}

void setMark(DKTreeItemModel& source, DKTreeItem* entry, int mark)
{
    // An unchanged mark sends no nodeChanged, so repeating a bulk action over a large tree does
    // not notify the views for entries that stay as they are.
    if (entry->checkMark == mark)
        return;
    entry->checkMark = mark;
    source.nodeChanged(entry);
}

// Marks a source entry and copies it into the picked tree below the same
// group names, unless it is there already.
void pick(const SelectionTrees& trees, DKTreeItem* entry)
{
    // The entry must sit at the third level of the source tree, since its parent and grandparent
    // are read below without a null check.
    setMark(*trees.source, entry, 1);
    const DKTreeItem* lv2Source = entry->parent;
    DKTreeItemModel& picked = *trees.picked;
    DKTreeItem* lv1 = ensureGroup(picked, picked.rootItem(), DKTreeItem::Level1, lv2Source->parent->name);
    DKTreeItem* lv2 = ensureGroup(picked, lv1, DKTreeItem::Level2, lv2Source->name);
    if (lv2->child(entry->unique))
        return;
    // The copy takes the entry's fields as they are at this moment, and it is looked up by unique
    // within its own level 2 group only.
    EntryFields fields;
    fields.kind = entry->entryKind;
    fields.unique = entry->unique;
    fields.name = entry->name;
    fields.ip = entry->ipAddr;
    fields.state = entry->workState;
    fields.isAdmin = entry->isAdmin;
    createEntry(picked, lv2, fields);
}

// Calls visit(entry) for every entry of the source tree outside the hidden
// group, in tree order.
template <typename Visit>
void forEachEntry(DKTreeItemModel& source, const QString& hiddenLv1, const QString& hiddenLv2, Visit visit)
{
    // The child lists are copied before the loops, so a visitor that changed a list would not
    // upset the iteration. The copies hold pointers only: a visitor must not delete items still to
    // be visited.
    const QList<DKTreeItem*> lv1s = source.rootItem()->children;
    for (DKTreeItem* lv1 : lv1s) {
        const QList<DKTreeItem*> lv2s = lv1->children;
        for (DKTreeItem* lv2 : lv2s) {
            if (isHidden(lv2, hiddenLv1, hiddenLv2))
                continue;
            const QList<DKTreeItem*> entries = lv2->children;
            for (DKTreeItem* entry : entries)
                visit(entry);
        }
    }
}

} // namespace

// Must come first in a method, before any tree is touched. Off the GUI thread it hands the same
// call to runWithRecords and returns; on that thread the test fails and the body runs. The lambda
// captures by value, so strings passed by reference stay valid after the caller has gone.
#define ON_GUI_THREAD(call)                                                                                     \
    if (QThread::currentThread() != guiContext->thread())                                                      \
        return runWithRecords([=] { call; })

// Picks one item by its key from the record maps, without going through mayPick or changing the
// mark in the source tree. An unknown key adds nothing, yet both signals are still emitted.
void QDealCenter::dlgSelectItem(int mode, const QString& unique)
{
    ON_GUI_THREAD(dlgSelectItem(mode, unique));
    const SelectionTrees trees = treesOf(*this, mode);
    if (!trees.picked)
        return;
    EntryFields fields;
    QString lv1Name;
    QString lv2Name;
    bool found = false;
    // The mode is tested before each lookup, so a key that also exists in another mode's map is
    // never taken from there.
    if (const mac_record* mac = mode == 0 ? macMap.value(unique) : nullptr) {
        fields = macFields(*mac);
        lv1Name = mac->lv1Name;
        lv2Name = mac->lv2Name;
        found = true;
    } else if (const user_record* user = mode == 1 ? userMap.value(unique) : nullptr) {
        fields = userFields(*user);
        lv1Name = user->lv1Name;
        lv2Name = user->lv2Name;
        found = true;
    } else if (const operator_record* op = mode == 2 ? operatorMap.value(unique) : nullptr) {
        fields = operatorFields(*op);
        lv1Name = op->lv1Name;
        lv2Name = op->lv2Name;
        found = true;
    }
    if (found) {
        DKTreeItemModel& picked = *trees.picked;
        DKTreeItem* lv1 = ensureGroup(picked, picked.rootItem(), DKTreeItem::Level1, lv1Name);
        DKTreeItem* lv2 = ensureGroup(picked, lv1, DKTreeItem::Level2, lv2Name);
        if (!lv2->child(unique))
            createEntry(picked, lv2, fields);
    }
    emit sUpdateView();
    emit sDlgBtnCheck();
}

// An empty lv2Name stands for all level 2 groups below lv1Name except the hidden one. An unknown
// group name returns without a signal.
void QDealCenter::groupSelectAll(const QString& lv1Name, const QString& lv2Name, int mode, const QString& hiddenLv1,
                                 const QString& hiddenLv2)
{
    ON_GUI_THREAD(groupSelectAll(lv1Name, lv2Name, mode, hiddenLv1, hiddenLv2));
    const SelectionTrees trees = treesOf(*this, mode);
    if (!trees.source)
        return;
    DKTreeItem* lv1 = trees.source->rootItem()->child(lv1Name);
    if (!lv1 || lv1->type != DKTreeItem::Level1)
        return;
    QList<DKTreeItem*> groups;
    if (!lv2Name.isEmpty()) {
        // One named group is picked even when it is the hidden one.
        DKTreeItem* lv2 = lv1->child(lv2Name);
        if (!lv2 || lv2->type != DKTreeItem::Level2)
            return;
        groups.append(lv2);
    } else {
        for (DKTreeItem* lv2 : lv1->children)
            if (!isHidden(lv2, hiddenLv1, hiddenLv2))
                groups.append(lv2);
    }
    // Made before any entry is examined, so the level 1 group can stand in the picked tree with no
    // entry below it.
    ensureGroup(*trees.picked, trees.picked->rootItem(), DKTreeItem::Level1, lv1Name);
    for (DKTreeItem* lv2 : groups) {
        // Entries already marked are passed over here, whereas dlgSelectAll sends them through
        // pick again.
        const QList<DKTreeItem*> entries = lv2->children;
        for (DKTreeItem* entry : entries)
            if (entry->checkMark == 0 && mayPick(*trees.source, entry))
                pick(trees, entry);
    }
    emit sUpdateView();
    emit sDlgBtnCheck();
}

void QDealCenter::dlgSelectAll(int mode, const QString& hiddenLv1, const QString& hiddenLv2)
{
    ON_GUI_THREAD(dlgSelectAll(mode, hiddenLv1, hiddenLv2));
    const SelectionTrees trees = treesOf(*this, mode);
    if (!trees.source)
        return;
    // Running this twice adds nothing: setMark stops at an equal mark and pick finds the entry
    // already in its group.
    forEachEntry(*trees.source, hiddenLv1, hiddenLv2, [&](DKTreeItem* entry) {
        if (mayPick(*trees.source, entry))
            pick(trees, entry);
    });
    emit sUpdateView();
    emit sDlgBtnCheck();
}

void QDealCenter::dlgReverseSelect(int mode, const QString& hiddenLv1, const QString& hiddenLv2)
{
    ON_GUI_THREAD(dlgReverseSelect(mode, hiddenLv1, hiddenLv2));
    const SelectionTrees trees = treesOf(*this, mode);
    if (!trees.source)
        return;
    // The mark alone decides the direction. In online-only mode, marks 1, 0, 0 with states 1, 1, 0
    // become 0, 1, 0: the last entry is offline and keeps its mark.
    forEachEntry(*trees.source, hiddenLv1, hiddenLv2, [&](DKTreeItem* entry) {
        if (!mayPick(*trees.source, entry))
            return;
        if (entry->checkMark != 0)
            setMark(*trees.source, entry, 0);
        else
            pick(trees, entry);
    });
    emit sUpdateView();
    emit sDlgBtnCheck();
}

void QDealCenter::clearSelection(int mode)
{
    ON_GUI_THREAD(clearSelection(mode));
    const SelectionTrees trees = treesOf(*this, mode);
    if (!trees.source)
        return;
    // Empty hidden names let the walk reach every group, and mayPick is not asked, so offline
    // entries lose their marks too.
    forEachEntry(*trees.source, QString(), QString(), [&](DKTreeItem* entry) { setMark(*trees.source, entry, 0); });
    emit sUpdateView();
    emit sDlgBtnCheck();
}

// Works on the picked tree only; the source entry's mark is changed separately, by
// dlgCancelSelItem.
void QDealCenter::dlgRemoveSelItem(int mode, const QString& unique, const QString& lv1Name, const QString& lv2Name)
{
    ON_GUI_THREAD(dlgRemoveSelItem(mode, unique, lv1Name, lv2Name));
    const SelectionTrees trees = treesOf(*this, mode);
    if (!trees.picked)
        return;
    DKTreeItem* lv1 = trees.picked->rootItem()->child(lv1Name);
    if (!lv1 || lv1->type != DKTreeItem::Level1)
        return;
    DKTreeItem* lv2 = lv1->child(lv2Name);
    // The type checks matter because child() is given group names and entry keys alike; only a
    // real entry may reach the removal.
    DKTreeItem* entry = lv2 && lv2->type == DKTreeItem::Level2 ? lv2->child(unique) : nullptr;
    if (entry && entry->type == DKTreeItem::Entry)
        removeEntryPruned(*trees.picked, entry);
    emit sUpdateView();
    emit sDlgBtnCheck();
}

// Clears the mark in the source tree and leaves the picked tree alone. A path that leads nowhere
// changes nothing but still emits both signals.
void QDealCenter::dlgCancelSelItem(int mode, const QString& unique, const QString& lv1Name, const QString& lv2Name)
{
    ON_GUI_THREAD(dlgCancelSelItem(mode, unique, lv1Name, lv2Name));
    const SelectionTrees trees = treesOf(*this, mode);
    if (!trees.source)
        return;
    DKTreeItem* lv1 = trees.source->rootItem()->child(lv1Name);
    DKTreeItem* lv2 = lv1 ? lv1->child(lv2Name) : nullptr;
    DKTreeItem* entry = lv2 ? lv2->child(unique) : nullptr;
    if (entry && entry->type == DKTreeItem::Entry)
        setMark(*trees.source, entry, 0);
    emit sUpdateView();
    emit sDlgBtnCheck();
}

#undef ON_GUI_THREAD

// Does not switch threads, so call it on the GUI thread, where the trees change. An unknown mode
// gives an empty list.
QStringList QDealCenter::getSelectedItems(int mode) const
{
    QStringList keys;
    // The cast is needed because treesOf hands out mutable trees; nothing is modified through them
    // here.
    const SelectionTrees trees = treesOf(const_cast<QDealCenter&>(*this), mode);
    if (!trees.picked)
        return keys;
    // Keys come out in tree order and are not merged: a key picked below two groups appears twice,
    // and a group without entries adds none.
    for (const DKTreeItem* lv1 : trees.picked->rootItem()->children)
        for (const DKTreeItem* lv2 : lv1->children)
            for (const DKTreeItem* entry : lv2->children)
                keys.append(entry->unique);
    return keys;
}
