// Tree steps shared by the dispatcher's group maintenance and its
// selection operations. Every step announces its change through the model.
#ifndef QDEALCENTER_TREE_P_H
#define QDEALCENTER_TREE_P_H

#include <QString>

#include <system_error>
#include <thread>
#include <utility>

#include "dealtypes.h"
#include "dktreeitemmodel.h"

namespace dealtree {

// The fields an entry is created with.
struct EntryFields {
    int kind = DKTreeItem::Machine;
    QString unique;
    QString name;
    QString ip;
    int state = 0;
    bool isAdmin = false;
};

EntryFields macFields(const mac_record& mac);
EntryFields userFields(const user_record& user);
EntryFields operatorFields(const operator_record& op);

// The group node named name below parent, created (type given) when absent.
DKTreeItem* ensureGroup(DKTreeItemModel& model, DKTreeItem* parent, int type, const QString& name);
// A new entry below the level-2 node lv2; both group nodes count it, and
// count it online when countOnline is set and its state is not 0.
DKTreeItem* createEntry(DKTreeItemModel& model, DKTreeItem* lv2, const EntryFields& fields, bool countOnline = true);
// Frees an entry and lowers its groups' counts.
void removeEntry(DKTreeItemModel& model, DKTreeItem* entry);
// Frees an entry; a level-2 node left empty goes too, and a level-1 node
// left empty after that; the groups that stay have their counts lowered.
void removeEntryPruned(DKTreeItemModel& model, DKTreeItem* entry);

// Lists longer than this are applied in phases (counted, tables grown, then
// added) and freed away from the GUI thread.
constexpr int kLongList = 4096;

// Frees a container that a long list filled on a thread of its own: freeing
// a hundred thousand records takes longer than a slice of the GUI thread.
// When no thread can be made (the process is at its limit) it is freed on
// this one: slower, but the exception out of a queued call would end the
// program.
template <typename Container>
void disposeElsewhere(Container&& container)
{
    if (container.size() <= kLongList)
        return;
    try {
        std::thread([doomed = std::move(container)]() mutable { doomed = Container(); }).detach();
    } catch (const std::system_error&) {
        // The records went with the closure that the failed start dropped.
    }
}

} // namespace dealtree

#endif
