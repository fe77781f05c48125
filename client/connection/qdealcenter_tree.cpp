// The dispatcher's picture of the workshop: the records of groups, machines,
// users and operators, the group trees that views show, and the machine
// tiles. The server is the authority: everything here follows its lists and
// answers.
//
// Every change runs on the GUI thread, where the models and their views
// live: a result invoked on the dispatcher's thread is queued there as
// record work, so results are applied in the order they arrived. A long
// list (a server may send a hundred thousand machines or group names at
// once) is applied in slices of a few milliseconds, with the event loop
// running between them and later results waiting behind; every step of it
// takes constant time (hashed keys beside the ordered lists, rows found
// directly). The trees announce their changes through DKTreeItemModel's
// helpers.
#include "qdealcenter.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QMetaObject>
#include <QReadLocker>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "dkuibridge.h"
#include "qdealcenter_tree_p.h"
#include "zvclamp.h"
#include "zvuvclient.h"

namespace {

using TreeMember = DKTreeItemModel QDealCenter::*;

// Trees that show every group.
const TreeMember kGroupTrees[] = {&QDealCenter::treeModel, &QDealCenter::permissionTreeModel, &QDealCenter::macModel,
                                  &QDealCenter::userModel, &QDealCenter::operatorModel};
// Trees that show every machine.
const TreeMember kMachineTrees[] = {&QDealCenter::treeModel, &QDealCenter::permissionTreeModel,
                                    &QDealCenter::macModel};

// The root's children are searched by name, then the type is checked, so a child of that name but
// of another kind answers null. Callers read null as "this tree does not show the group" and skip
// the tree.
DKTreeItem* lv1Node(const DKTreeItemModel& model, const QString& lv1Name)
{
    DKTreeItem* node = model.rootItem()->child(lv1Name);
    return node && node->type == DKTreeItem::Level1 ? node : nullptr;
}

// Goes down through lv1Node, so a missing or wrong level-1 node gives null here too and callers
// need one check for the whole path.
DKTreeItem* lv2Node(const DKTreeItemModel& model, const QString& lv1Name, const QString& lv2Name)
{
    DKTreeItem* lv1 = lv1Node(model, lv1Name);
    DKTreeItem* node = lv1 ? lv1->child(lv2Name) : nullptr;
    return node && node->type == DKTreeItem::Level2 ? node : nullptr;
}

// Groups are found by their shown name, an entry by its unique text: a machine's uuid, a user's
// account or an operator's user. The names passed must be the ones the nodes carry now; during a
// rename or a move that means the old ones.
DKTreeItem* entryNode(const DKTreeItemModel& model, const QString& lv1Name, const QString& lv2Name,
                      const QString& key)
{
    DKTreeItem* lv2 = lv2Node(model, lv1Name, lv2Name);
    DKTreeItem* node = lv2 ? lv2->child(key) : nullptr;
    return node && node->type == DKTreeItem::Entry ? node : nullptr;
}

// Takes signed differences: taking out a running machine passes -1 and -1, taking out a stopped
// one -1 and 0. A null group is allowed, so callers can pass a parent without checking it, and a
// zero change tells the views nothing.
void addCounts(DKTreeItemModel& model, DKTreeItem* group, int total, int online)
{
    if (!group || (total == 0 && online == 0))
        return;
    group->totalCount += total;
    group->onlineCount += online;
    model.nodeChanged(group);
}

using RemoveEntry = void (QDealCenter::*)(const QString& lv1Name, const QString& lv2Name, const QString& key);

// Removes every key that the map knows with center.*remove(lv1Name, lv2Name,
// key). The group names are copied first: the removal frees the record.
template <typename Map>
void removeKnown(QDealCenter& center, const Map& map, const QStringList& keys, RemoveEntry remove)
{
    // The map is asked again for each key. Once a removal has taken the record out, a repeat of
    // the same key finds null and is passed over, as is a key the map did not know at all.
    for (const QString& key : keys) {
        if (const auto* record = map.value(key)) {
            const QString lv1Name = record->lv1Name;
            const QString lv2Name = record->lv2Name;
            (center.*remove)(lv1Name, lv2Name, key);
        }
    }
}

// The keys of `held` in the order `wanted` names them, then the held keys
// it does not name in their order: nothing held is lost, nothing else comes
// in, no key twice.
QStringList sortedKeys(const QStringList& held, const QStringList& wanted)
{
    // The set serves as test and mark at once: remove() answers true the first time a held key is
    // met and false afterwards. With held a, b, c, d and wanted c, x, a, c the first loop gives c,
    // a (x is not held, the second c is already taken) and the second adds b, d. Both loops are
    // linear in the list lengths.
    QSet<QString> left(held.cbegin(), held.cend());
    QStringList out;
    out.reserve(held.size());
    for (const QString& key : wanted) {
        if (left.remove(key))
            out.append(key);
    }
    for (const QString& key : held) {
        if (left.remove(key))
            out.append(key);
    }
    return out;
}

} // namespace

// ---- shared tree steps (also used by the selection operations)

DKTreeItem* dealtree::ensureGroup(DKTreeItemModel& model, DKTreeItem* parent, int type, const QString& name)
{
    // A child that already has the name is returned whatever its type; the type passed in is used
    // for a new node alone. Calling this again for the same group therefore adds no second node
    // and tells the views nothing.
    if (DKTreeItem* found = parent->child(name))
        return found;
    // The node gets its type and name before it is appended, so a view that reads the new row when
    // it is announced finds both in place.
    auto* node = new DKTreeItem(parent);
    node->type = type;
    node->name = name;
    model.appendNode(parent, node);
    return node;
}

// Appends a filled entry and raises the total of both groups above it by one; a nonzero state also
// raises their online counts unless countOnline is false. There is no check for an entry with the
// same key: callers that may meet a key twice look it up first, as updatePermissionMacSelected
// does, or start from emptied groups.
DKTreeItem* dealtree::createEntry(DKTreeItemModel& model, DKTreeItem* lv2, const EntryFields& fields,
                                  bool countOnline)
{
    auto* node = new DKTreeItem(lv2);
    node->type = DKTreeItem::Entry;
    node->entryKind = fields.kind;
    node->unique = fields.unique;
    node->name = fields.name;
    node->workState = fields.state;
    node->ipAddr = fields.ip;
    node->isAdmin = fields.isAdmin;
    node->checkMark = 0;
    model.appendNode(lv2, node);
    const int online = countOnline && fields.state != 0 ? 1 : 0;
    addCounts(model, lv2, 1, online);
    addCounts(model, lv2->parent, 1, online);
    return node;
}

// Whether an entry of a group tree adds to its groups' online counts: only
// a running machine does. A user added one by one is drawn as logged in,
// yet its groups never counted it so; taking it out must not lower them.
static bool countedOnline(const DKTreeItem* entry)
{
    return entry->entryKind == DKTreeItem::Machine && entry->workState != 0;
}

// The parents and the entry's share of the online count are read before deleteNode, because the
// entry cannot be read afterwards. The groups stay even when this was their last entry;
// removeEntryPruned is the variant that takes empty groups along.
void dealtree::removeEntry(DKTreeItemModel& model, DKTreeItem* entry)
{
    DKTreeItem* lv2 = entry->parent;
    DKTreeItem* lv1 = lv2 ? lv2->parent : nullptr;
    const int online = countedOnline(entry) ? -1 : 0;
    model.deleteNode(entry);
    addCounts(model, lv2, -1, online);
    addCounts(model, lv1, -1, online);
}

// Takes out the entry and then the groups it leaves empty, from the bottom up, so just the
// surviving groups need new counts. If a level-2 node loses its last entry while its level-1 node
// has another group, the level-2 node goes and the level-1 node gets -1. Unlike removeEntry, any
// nonzero state lowers the online counts here, whatever kind the entry is.
void dealtree::removeEntryPruned(DKTreeItemModel& model, DKTreeItem* entry)
{
    DKTreeItem* lv2 = entry->parent;
    DKTreeItem* lv1 = lv2 ? lv2->parent : nullptr;
    const int online = entry->workState != 0 ? -1 : 0;
    model.deleteNode(entry);
    if (!lv2 || !lv1)
        return;
    if (lv2->childCount() == 0) {
        model.deleteNode(lv2);
        if (lv1->childCount() == 0) {
            model.deleteNode(lv1);
            return;
        }
        addCounts(model, lv1, -1, online);
        return;
    }
    addCounts(model, lv2, -1, online);
    addCounts(model, lv1, -1, online);
}

// The work state is passed on as the number it is, not as a yes or no, so the entry keeps the
// exact state while the counting code tests it for nonzero.
dealtree::EntryFields dealtree::macFields(const mac_record& mac)
{
    return {DKTreeItem::Machine, mac.uuid, mac.name, mac.ip, mac.workState, false};
}

// The login flag becomes state 1 or 0, so a user entry can go through the same state tests as a
// machine entry.
dealtree::EntryFields dealtree::userFields(const user_record& user)
{
    return {DKTreeItem::User, user.account, user.name, user.ip, user.isLogin ? 1 : 0, user.isAdmin};
}

// An operator's state is 0 even when the record says logged in, so operator entries add to their
// groups' totals but not to the online counts.
dealtree::EntryFields dealtree::operatorFields(const operator_record& op)
{
    return {DKTreeItem::Operator, op.user, op.name, QString(), 0, false};
}

using namespace dealtree;

namespace {

// Places an entry below its groups in one tree. A missing level-2 node
// keeps the entry out of the tree, yet its level-1 node counts it.
void placeEntry(DKTreeItemModel& model, const QString& lv1Name, const QString& lv2Name, const EntryFields& fields)
{
    // A tree that lacks the level-1 node is left as it is: no entry, no count.
    DKTreeItem* lv1 = lv1Node(model, lv1Name);
    if (!lv1)
        return;
    DKTreeItem* lv2 = lv1->child(lv2Name);
    // createEntry counts the entry in both groups itself, so the level-1 count is added by hand
    // just on the other branch; doing it for both would count the entry twice.
    if (lv2 && lv2->type == DKTreeItem::Level2)
        createEntry(model, lv2, fields);
    else
        addCounts(model, lv1, 1, 0);
}

// Moves an entry to another level-2 node, carrying its counts along.
void moveEntry(DKTreeItemModel& model, DKTreeItem* entry, DKTreeItem* dstLv2)
{
    // The old parents are read before moveNode, which puts the entry below dstLv2. A move to the
    // group it is already in stops here. Between two groups of the same level-1 node, the -1 and
    // +1 on that node cancel out, so no special case is needed.
    DKTreeItem* oldLv2 = entry->parent;
    if (!oldLv2 || oldLv2 == dstLv2)
        return;
    DKTreeItem* oldLv1 = oldLv2->parent;
    const int online = countedOnline(entry) ? 1 : 0;
    model.moveNode(entry, dstLv2);
    addCounts(model, oldLv2, -1, -online);
    addCounts(model, oldLv1, -1, -online);
    addCounts(model, dstLv2, 1, online);
    addCounts(model, dstLv2->parent, 1, online);
}

// Replaces the first match where it stands, so a renamed group or account keeps its place in the
// order. A list without the old text stays unchanged. It is a template because it serves plain
// string lists as well as the key lists of a group.
template <typename List>
void replaceIn(List& list, const QString& from, const QString& to)
{
    const int at = list.indexOf(from);
    if (at >= 0)
        list.replace(at, to);
}

} // namespace

// Qt lets an object be moved to another thread only from the thread it currently belongs to, so
// this has to be called on the thread the models live in so far. Without an application object
// there is no target thread and the models stay where they are. A new model that views use has to
// be added to this array.
void QDealCenter::placeStateModels()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QObject* models[] = {&macModel, &operatorModel, &treeModel, &permissionTreeModel, &permissionMacModel,
                         &userModel, &selOperatorModel, &selMacModel, &selUserModel, &macTableModel, &oeeMacModel};
    for (QObject* model : models)
        model->moveToThread(app->thread());
}

// The record-side counterpart of lv2Node: null when either level is unknown. A group can be in the
// records and missing from a tree, or the other way round, so callers check both sides separately.
lv2_group* QDealCenter::lv2Record(const QString& lv1Name, const QString& lv2Name) const
{
    const lv1_group* lv1 = groupMap.value(lv1Name);
    return lv1 ? lv1->lv2Groups.value(lv2Name) : nullptr;
}

void QDealCenter::showFailure(const QString& message)
{
    DKUiBridge::current()->messageBoxAndResult(tr("提示"), message, tr("确定"));
}

// ---- record work in arrival order

void QDealCenter::runWithRecords(std::function<void()> work)
{
    // Wraps work that is done in one step: the job answers true, which ends it. The functions that
    // take a server result use this when they are called on another thread: they queue a call to
    // themselves, and on the GUI thread the same check lets that call through to the body.
    recordQueue->run(sessionJob([work = std::move(work)] {
        work();
        return true;
    }));
}

// For work done in slices: a job that answers false is called again later, one that answers true
// is finished. Whatever it has to remember between calls must live in its captures, which is why
// the list jobs below share a Progress.
void QDealCenter::runRecordJob(DKWorkQueue::Job job)
{
    recordQueue->run(sessionJob(std::move(job)));
}

namespace {

using dealtree::disposeElsewhere;
using dealtree::kLongList;

} // namespace

// ---- lists and additions

void QDealCenter::addGroupPair(const QString& lv1Name, const QString& lv2Name)
{
    // Each layer is completed on its own: the level-1 record, the level-2 record, then the nodes
    // of every group tree. A pair that is known already changes nothing in the records, yet its
    // nodes are still put back into a tree that lacks them.
    lv1_group* lv1 = groupMap.value(lv1Name);
    if (!lv1) {
        lv1 = new lv1_group;
        lv1->name = lv1Name;
        if (!lv1Names.contains(lv1Name))
            lv1Names.append(lv1Name);
        groupMap.insert(lv1Name, lv1);
    }
    // lv2Order keeps the order and lv2Groups the records by name; the two must hold the same
    // names, so they are filled together here and edited together in renames and removals.
    // sAddNewGroup goes out before the nodes are made, so a receiver called directly finds the
    // records but perhaps no node yet.
    if (!lv1->lv2Groups.contains(lv2Name)) {
        auto* lv2 = new lv2_group;
        lv2->name = lv2Name;
        lv1->lv2Order.append(lv2Name);
        lv1->lv2Groups.insert(lv2Name, lv2);
        emit sAddNewGroup(lv1Name, lv2Name, false);
    }
    for (TreeMember tree : kGroupTrees) {
        DKTreeItemModel& model = this->*tree;
        DKTreeItem* lv1Item = ensureGroup(model, model.rootItem(), DKTreeItem::Level1, lv1Name);
        ensureGroup(model, lv1Item, DKTreeItem::Level2, lv2Name);
    }
}

void QDealCenter::addNewGroupResult(const QStringList& groupNames, const QMap<QString, QStringList>& mapGroups)
{
    // Every level-2 name of every level-1 name, in list order, a slice at a
    // time. A long list first grows the tables it fills, one per slice.
    struct Progress {
        QStringList names;
        QMap<QString, QStringList> groups;
        // Steps still to do before the first group is added. They are taken from the back, one per
        // call of the job; their order does not matter because each one enlarges a different
        // table.
        std::vector<std::function<void()>> growth;
        bool grown = false;
        int lv1 = 0; // next position: level-1 name,
        int lv2 = 0; // and level-2 name of it
    };
    auto p = std::make_shared<Progress>();
    p->names = groupNames;
    p->groups = mapGroups;
    runRecordJob([this, p] {
        // The job is called many times, so the flag keeps the growth from being planned again once
        // its steps have run out. The number of names is an upper limit for the new level-1 nodes:
        // names already known are counted too, which merely reserves more than needed.
        if (!p->grown && p->names.size() > kLongList) {
            p->grown = true;
            const int more = p->names.size();
            p->growth.push_back([this, more] { lv1Names.reserve(lv1Names.size() + more); });
            for (TreeMember tree : kGroupTrees)
                p->growth.push_back([this, tree, more] {
                    DKTreeItem* root = (this->*tree).rootItem();
                    root->reserveChildren(root->childCount() + more);
                });
        }
        // One table is enlarged per call, then control goes back to the event loop. No group is
        // added until this list is empty.
        if (!p->growth.empty()) {
            p->growth.back()();
            p->growth.pop_back();
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        int steps = 0;
        // The two positions name the next pair to add. With names A, B and groups A: x, y, the
        // loop adds A/x and A/y, finds position 2 past the end, moves to B, finds no list for it
        // and ends. A level-1 name without level-2 names therefore creates no group.
        while (p->lv1 < p->names.size()) {
            const QString& lv1Name = p->names.at(p->lv1);
            const auto lv2Names = p->groups.constFind(lv1Name);
            if (lv2Names == p->groups.constEnd() || p->lv2 >= lv2Names->size()) {
                ++p->lv1;
                p->lv2 = 0;
                continue;
            }
            addGroupPair(lv1Name, lv2Names->at(p->lv2++));
            // The clock is read once per 64 pairs, since asking it for each pair would cost time
            // of its own. The position has already moved past the pair just added, so the next
            // call goes on with the following one and adds none twice.
            if ((++steps & 63) == 0 && clock.elapsed() >= kRecordSliceMs)
                return false;
        }
        // The names and the map are handed to disposeElsewhere instead of being left for the job's
        // end, since freeing a very long list is itself a long step.
        disposeElsewhere(std::move(p->names));
        disposeElsewhere(std::move(p->groups));
        return true;
    });
}

// Creates everything a machine consists of here, in an order the later steps rely on: the record,
// its place in the group's list, the tree entries built from the record, and the tile. The answer
// tells whether the machine was new.
bool QDealCenter::addMachine(const mac_info& info)
{
    if (macMap.contains(info.uuid))
        return false; // a known machine keeps its record, tile and entries
    auto* mac = new mac_record;
    mac->uuid = info.uuid;
    mac->name = info.macName;
    mac->workState = info.state;
    mac->ip = info.ip;
    mac->dayTotal = info.dateTotal;
    // From here the map holds the record; deleteMac takes it out and deletes it. Group lists keep
    // just the uuid, so they have to be looked up in this map and the answer checked for null.
    macMap.insert(mac->uuid, mac);
    const lv1_group* lv1 = groupMap.value(info.lv1Name);
    lv2_group* lv2 = lv1 ? lv1->lv2Groups.value(info.lv2Name) : nullptr;
    if (lv2) {
        // The group's own texts, which its tree nodes share: every state
        // push checks the record's group names against the nodes', and
        // shared strings answer that without comparing characters.
        mac->lv1Name = lv1->name;
        mac->lv2Name = lv2->name;
        if (!lv2->macUuids.contains(mac->uuid))
            lv2->macUuids.append(mac->uuid);
    } else {
        // A machine of a group that is not in the records still gets its record and its tile, with
        // the group names as sent. No group list names it.
        mac->lv1Name = info.lv1Name;
        mac->lv2Name = info.lv2Name;
    }
    for (TreeMember tree : kMachineTrees)
        placeEntry(this->*tree, mac->lv1Name, mac->lv2Name, macFields(*mac));
    macTableModel.addTile(mac->uuid, mac->name, mac->workState, mac->dayTotal);
    return true;
}

void QDealCenter::addMacInfos(const MacInfoList& macs)
{
    // A long list is first counted by group, a slice at a time, and every
    // group's tables grow once, one table per slice (a long table rehashed
    // on the way would hold the GUI thread in one step); so do the machine
    // and tile tables, which would otherwise rehash together inside one
    // machine's step. Then the machines are added.
    struct Progress {
        MacInfoList macs;
        int counted = 0;
        // Counting and adding have separate positions because they are separate passes over the
        // same list, each of which may stop at the end of a slice and go on in a later call.
        int added = 0;
        QHash<QString, int> perGroup; // level-1 and level-2 name joined by a NUL
        std::vector<std::function<void()>> growth;
    };
    auto p = std::make_shared<Progress>();
    p->macs = macs;
    runRecordJob([this, p] {
        const MacInfoList& list = p->macs;
        // First pass. A short list marks itself as counted and falls through to the adding below
        // within the same call; a long one comes back here until runSlice reports that the whole
        // list has been counted.
        if (p->counted < list.size()) {
            if (list.size() <= kLongList) {
                p->counted = list.size();
            } else {
                if (!DKWorkQueue::runSlice(kRecordSliceMs, list.size(), p->counted, [&](int i) {
                        ++p->perGroup[list.at(i).lv1Name + QChar(0) + list.at(i).lv2Name];
                    }))
                    return false;
                // Plans the growth once counting is complete. Each group gets one step for its
                // uuid list and one per machine tree, then the machine map and the tile table get
                // one each: ten groups and three trees make 10 * (1 + 3) + 2 = 42 steps. The
                // joined key is cut at the first NUL: the part before it is the level-1 name, the
                // rest the level-2 name.
                for (auto it = p->perGroup.cbegin(); it != p->perGroup.cend(); ++it) {
                    const QString lv1Name = it.key().section(QChar(0), 0, 0);
                    const QString lv2Name = it.key().section(QChar(0), 1);
                    const int more = it.value();
                    // The step keeps the group's names, not a pointer to it. The event loop runs
                    // between planning and growing, so the group is looked up again when the step
                    // runs and a missing one is passed over.
                    p->growth.push_back([this, lv1Name, lv2Name, more] {
                        if (lv2_group* lv2 = lv2Record(lv1Name, lv2Name))
                            lv2->macUuids.reserve(lv2->macUuids.size() + more);
                    });
                    for (TreeMember tree : kMachineTrees)
                        p->growth.push_back([this, tree, lv1Name, lv2Name, more] {
                            if (DKTreeItem* node = lv2Node(this->*tree, lv1Name, lv2Name))
                                node->reserveChildren(node->childCount() + more);
                        });
                }
                p->perGroup.clear();
                const int more = list.size();
                p->growth.push_back([this, more] { macMap.reserve(macMap.size() + more); });
                p->growth.push_back([this, more] { macTableModel.reserveTiles(macTableModel.macCount() + more); });
                // Planning ends this call even though counting is done, so the time it took is not
                // added to the first growth step.
                return false;
            }
        }
        if (!p->growth.empty()) {
            p->growth.back()();
            p->growth.pop_back();
            return false;
        }
        // The tiles of one slice reach their views as one reset.
        macTableModel.beginTileBatch();
        // The list is a reference into the shared progress, so it must stay alive until the last
        // machine has been added; it is given away after that alone. Machines that are already
        // known still advance the position.
        const bool done = DKWorkQueue::runSlice(kRecordSliceMs, list.size(), p->added,
                                                [&](int i) { addMachine(list.at(i)); });
        // The batch is closed at the end of every slice, not just at the end of the list: the
        // event loop runs before the next slice, and the views must not be left inside an open
        // reset meanwhile.
        macTableModel.endTileBatch();
        if (done)
            disposeElsewhere(std::move(p->macs));
        return done;
    });
}

void QDealCenter::addNewMac(const mac_info& macInfo)
{
    // Called on another thread, this queues the same call with copies of its arguments, because
    // the references may be gone when the work runs. On the GUI thread the check is false and the
    // body runs at once. The other result functions start the same way.
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { addNewMac(macInfo); });
    addMachine(macInfo);
    // The signal goes out for a machine that was already known as well, with the group names as
    // they arrived rather than those of its record.
    emit sAddGroupMac(macInfo.uuid, macInfo.lv1Name, macInfo.lv2Name);
}

void QDealCenter::addUserInfos(const UserInfoList& users)
{
    // The account logged in is read here, on the thread that sets it.
    QString self;
    {
        // The lock covers just the look at the client pointer and the copy of its account; it is
        // released before the list is queued, so the record work does not hold it. Without a
        // client there is no own account to leave out, and the list is dropped.
        QReadLocker lock(&clientLock);
        if (!uvClient)
            return;
        self = uvClient->user();
    }
    runWithRecords([=] { addUserList(users, self); });
}

void QDealCenter::addUserList(const UserInfoList& users, const QString& self)
{
    for (const user_info& info : users) {
        // The account logged in here gets neither a record nor an entry, and an account already
        // known keeps its record unchanged. A repeat within the list is caught by the same test,
        // because the first one is in the map by then.
        if (info.account == self || userMap.contains(info.account))
            continue;
        auto* user = new user_record;
        user->account = info.account;
        user->name = info.name;
        user->password = info.password;
        user->isAdmin = info.isAdmin;
        user->permissionValue = info.permissionValue;
        user->lv1Name = info.lv1Name;
        user->lv2Name = info.lv2Name;
        user->groupPermission = info.mapGroups;
        userAccounts.append(user->account);
        userMap.insert(user->account, user);
        // The value is kept as listed, 0 included: it is what the account
        // gets at login, and a rights switch sends it back with one bit
        // changed. Reading 0 as a default set of rights would show rights
        // the account does not have and grant them with the next switch.
        if (user->isAdmin)
            adminAccounts.append(user->account);
        // The record and the account lists are filled whether or not the group is known.
        // Membership in the group needs its record, and the tree entry needs its nodes, so either
        // can be absent without holding up the other.
        if (lv2_group* lv2 = lv2Record(user->lv1Name, user->lv2Name)) {
            if (!lv2->userAccounts.contains(user->account))
                lv2->userAccounts.append(user->account);
        }
        placeEntry(userModel, user->lv1Name, user->lv2Name, userFields(*user));
    }
}

void QDealCenter::addUserResult(const user_info& userInfo)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { addUserResult(userInfo); });
    // An account that is already known keeps its record and its entry. The busy dialog is ended
    // and sAddClient goes out in both cases, since whoever asked for the account is waiting for an
    // answer.
    if (!userMap.contains(userInfo.account)) {
        auto* user = new user_record;
        user->account = userInfo.account;
        user->name = userInfo.name;
        user->password = userInfo.password;
        user->isAdmin = userInfo.isAdmin;
        user->lv1Name = userInfo.lv1Name;
        user->lv2Name = userInfo.lv2Name;
        // The server's record of the new account, as a later login gets it.
        user->permissionValue = userInfo.permissionValue;
        user->initialIsAdmin = user->isAdmin;
        user->initialPermissionValue = user->permissionValue;
        userMap.insert(user->account, user);
        userAccounts.append(user->account);
        if (user->isAdmin)
            adminAccounts.append(user->account);
        if (lv2_group* lv2 = lv2Record(user->lv1Name, user->lv2Name)) {
            if (!lv2->userAccounts.contains(user->account))
                lv2->userAccounts.append(user->account);
        }
        // The entry is built by hand rather than through placeEntry, because what it shows differs
        // from the record: state 1 and no admin mark. The last argument keeps that state out of
        // the online counts while the totals still grow by one. Without the level-2 node nothing
        // is counted at all.
        if (DKTreeItem* lv2 = lv2Node(userModel, user->lv1Name, user->lv2Name)) {
            EntryFields fields = userFields(*user);
            fields.state = 1;
            fields.isAdmin = false;
            createEntry(userModel, lv2, fields, false);
        }
    }
    DKUiBridge::current()->endProBar();
    emit sAddClient(true, userInfo.account, userInfo.lv1Name, userInfo.lv2Name);
}

void QDealCenter::addOperator(const QString& user, const QString& name, const QString& password,
                              const QString& lv1Name, const QString& lv2Name, bool isLogin, bool isLimitLogin)
{
    // The list is checked apart from the map, so a user that has a record but has dropped out of
    // the list is put back; after that a known operator changes nothing further.
    if (!operatorUsers.contains(user))
        operatorUsers.append(user);
    if (operatorMap.contains(user))
        return;
    // The braces fill the record's members by position, so their order in operator_record must
    // match this line. Several of them are texts, and swapping two of those would still build.
    auto* op = new operator_record{user, name, password, lv1Name, lv2Name, isLogin, isLimitLogin};
    if (lv2_group* lv2 = lv2Record(lv1Name, lv2Name)) {
        if (!lv2->operatorUsers.contains(user))
            lv2->operatorUsers.append(user);
    }
    operatorMap.insert(user, op);
    // Leads from the shown name back to the user. Names need not be unique: a later operator of
    // the same name takes the entry over, which is why removal and editing first check whose entry
    // it is.
    operatorNameMap.insert(name, user);
    placeEntry(operatorModel, lv1Name, lv2Name, operatorFields(*op));
}

void QDealCenter::addOperatorInfos(const QStringList& users, const QMap<QString, operator_user>& mapOperatorUser)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { addOperatorInfos(users, mapOperatorUser); });
    for (const QString& user : users) {
        // A user the map does not describe gets a default-built value, so its operator is added
        // with empty texts instead of being left out.
        const operator_user info = mapOperatorUser.value(user);
        addOperator(user, info.name, info.password, info.lv1Name, info.lv2Name, info.isLogin, info.isLimitLogin);
    }
}

void QDealCenter::addOperatorUsersResult(bool result, const QVariantList& dataList)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { addOperatorUsersResult(result, dataList); });
    if (result) {
        for (const QVariant& row : dataList) {
            QVariantList values = row.toList();
            // A short row is filled up with empty texts so that the five reads below stay inside
            // the list: a row of just user and name gives an operator with empty password and
            // group names. Values after the fifth are not read. The rows carry no login flags, so
            // both are passed as false.
            while (values.size() < 5)
                values.append(QString());
            addOperator(values[0].toString(), values[1].toString(), values[2].toString(), values[3].toString(),
                        values[4].toString(), false, false);
        }
    }
    emit sAddOperatorUsersResult(result, dataList);
}

void QDealCenter::addOperatorUserResult(bool result, const QString& lv1Name, const QString& lv2Name,
                                        const QString& user, const QString& name, const QString& password,
                                        bool isLogin, bool isLimitLogin)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] {
            addOperatorUserResult(result, lv1Name, lv2Name, user, name, password, isLogin, isLimitLogin);
        });
    // Records and trees change on success alone; the signal below carries the result either way,
    // so the requester learns of a failure too.
    if (result)
        addOperator(user, name, password, lv1Name, lv2Name, isLogin, isLimitLogin);
    emit sAddOperatorUserResult(result, user, lv1Name, lv2Name);
}

// ---- machine state and day totals

// What a run of pushes has changed and not yet told. Per tree: the entries
// touched, as a row range per level-2 group, and the last group looked up
// (the pushes of a run mostly come group by group). The node pointers are
// kept only while the tree's structure stays as it was; if anything freed
// or moved nodes meanwhile, the end of the run counts and tells the whole
// tree instead.
struct QDealCenter::MacStateBatch {
    struct Rows {
        // The range is given in rows of this node's children. It covers everything between its
        // ends, so rows that did not change may be told along with the others: touched rows 3, 7
        // and 5 become one report for 3 to 7.
        DKTreeItem* parent;
        int first;
        int last;
    };
    struct Tree {
        DKTreeItemModel* model = nullptr;
        // The structure generation at which the node pointers below were taken. Once the model's
        // own number differs, they must not be followed, not even to compare a name.
        quint64 generation = 0;
        std::vector<Rows> groups;
        QHash<DKTreeItem*, int> groupAt; // level-2 node -> index in groups
        int lastGroup = -1;
        DKTreeItem* lastLv2 = nullptr;
    };
    // One slot per tree, in the order beginMacStateBatch fills in. A machine's stateHints.entries
    // use the same index, so changing the order means changing both.
    Tree trees[4];
    // Tiles written during the run, told together at its end. The pointers hold while the tile
    // generation is the one noted when the run began.
    std::vector<MacTileRecord*> tiles;
    quint64 tileGeneration = 0;
};

namespace {

using StateTree = QDealCenter::MacStateBatch::Tree;

// Adds a row to its parent's range or starts a new range with it. The hash holds an index into the
// vector and not a pointer, because push_back may move the elements.
void widen(std::vector<QDealCenter::MacStateBatch::Rows>& rows, QHash<DKTreeItem*, int>& at, DKTreeItem* parent,
           int row)
{
    auto it = at.constFind(parent);
    if (it == at.constEnd()) {
        at.insert(parent, int(rows.size()));
        rows.push_back({parent, row, row});
        return;
    }
    auto& r = rows[size_t(*it)];
    r.first = std::min(r.first, row);
    r.last = std::max(r.last, row);
}

// Counts from the entries instead of adding and subtracting per push. A run may change the same
// machine several times, and a fresh count is right whatever happened in between; it costs one
// pass over the group.
int countOnline(const DKTreeItem* lv2)
{
    int online = 0;
    for (const DKTreeItem* item : lv2->children)
        online += item->workState != 0;
    return online;
}

// Adds up the counts stored in the level-2 nodes, so those must be current first. Both callers
// that tell changes count the level-2 nodes before they come here.
int sumOnline(const DKTreeItem* lv1)
{
    int online = 0;
    for (const DKTreeItem* group : lv1->children)
        online += group->onlineCount;
    return online;
}

// Writes a machine's record into its tree entry. An offline machine loses
// its check mark where only online machines may be picked; returns whether
// it did.
bool writeEntryState(DKTreeItem* entry, const mac_record& mac, bool onlineOnlyChecks)
{
    // Entry and record mostly share their strings already; checking that is
    // cheaper than comparing them or taking another reference.
    if (!entry->name.isSharedWith(mac.name))
        entry->setName(mac.name);
    if (!entry->ipAddr.isSharedWith(mac.ip))
        entry->ipAddr = mac.ip;
    // The assignments above leave entry and record sharing one string, so the next push of an
    // unchanged name is settled by the sharing test. The state is a plain number and is simply
    // written.
    entry->workState = mac.workState;
    if (!onlineOnlyChecks || mac.workState != 0)
        return false;
    // The answer is true for every offline machine in such a tree, whether or not it was checked
    // before.
    entry->checkMark = 0;
    return true;
}

// Counts every group of the tree again and tells all of its rows.
void recountWholeTree(DKTreeItemModel& model)
{
    // Works from the bottom up, because a level-1 count is the sum of the level-2 counts below it.
    // It reaches the nodes through the root and uses no kept pointer, which makes it usable after
    // nodes have been freed or moved.
    DKTreeItem* root = model.rootItem();
    for (DKTreeItem* lv1 : root->children) {
        if (lv1->type != DKTreeItem::Level1)
            continue;
        for (DKTreeItem* lv2 : lv1->children) {
            if (lv2->type != DKTreeItem::Level2)
                continue;
            lv2->onlineCount = countOnline(lv2);
            model.nodesChanged(lv2, 0, lv2->childCount() - 1);
        }
        lv1->onlineCount = sumOnline(lv1);
        model.nodesChanged(lv1, 0, lv1->childCount() - 1);
    }
    model.nodesChanged(root, 0, root->childCount() - 1);
}

// Counts the touched groups once and tells each touched row range once.
void tellTree(StateTree& tree)
{
    DKTreeItemModel& model = *tree.model;
    // With a different generation the kept group nodes may no longer exist, so the list is just
    // asked whether it is empty. Nothing touched means nothing to tell, even if the structure did
    // change.
    if (tree.generation != model.structureGeneration()) {
        if (!tree.groups.empty())
            recountWholeTree(model);
    } else if (!tree.groups.empty()) {
        std::vector<QDealCenter::MacStateBatch::Rows> lv2Rows;
        std::vector<QDealCenter::MacStateBatch::Rows> lv1Rows;
        QHash<DKTreeItem*, int> lv2At;
        QHash<DKTreeItem*, int> lv1At;
        // Counts and tells the touched level-2 groups and collects their own rows one level up,
        // then the same for level 1. If rows 2 to 9 changed in the group at row 1 of the first
        // level-1 node, three reports go out: 2 to 9 below the group, row 1 below the level-1
        // node, row 0 below the root.
        for (const auto& g : tree.groups) {
            DKTreeItem* lv2 = g.parent;
            lv2->onlineCount = countOnline(lv2);
            model.nodesChanged(lv2, g.first, g.last);
            DKTreeItem* lv1 = lv2->parent;
            widen(lv2Rows, lv2At, lv1, lv2->row());
            widen(lv1Rows, lv1At, lv1->parent, lv1->row());
        }
        // Runs after the loop over all touched groups, not inside it: a level-1 node with several
        // touched groups would otherwise be summed while some of them still hold old counts, and
        // once per group.
        for (const auto& r : lv2Rows) {
            r.parent->onlineCount = sumOnline(r.parent);
            model.nodesChanged(r.parent, r.first, r.last);
        }
        for (const auto& r : lv1Rows)
            model.nodesChanged(r.parent, r.first, r.last);
    }
    // Leaves the tree ready for further pushes in the same run: no pending rows, no remembered
    // group, and the generation as it is now, so pointers gathered from here on count as valid.
    tree.groups.clear();
    tree.groupAt.clear();
    tree.lastGroup = -1;
    tree.lastLv2 = nullptr;
    tree.generation = model.structureGeneration();
}

// Record and nodes mostly share their strings; that check is the cheap one.
inline bool sameText(const QString& a, const QString& b)
{
    // Sharing proves that the texts are equal, but two equal texts need not share, so a no from
    // the first test still needs the comparison.
    return a.isSharedWith(b) || equalText(a, b);
}

// Whether a live node of the tree is the machine's entry in the machine's
// group, as the search by names would find it.
bool isEntryOf(const DKTreeItem* entry, const DKTreeItemModel& model, const mac_record& mac)
{
    // The entry itself may be alive and yet no longer where the record says, after a rename or a
    // move. So the whole path is checked: the types, the uuid, both group names, and that the
    // level-1 node hangs directly below this model's root. The caller has to make sure that the
    // node still exists.
    const DKTreeItem* lv2 = entry->parent;
    const DKTreeItem* lv1 = lv2 ? lv2->parent : nullptr;
    return lv1 && lv1->parent == model.rootItem() && entry->type == DKTreeItem::Entry &&
           lv2->type == DKTreeItem::Level2 && lv1->type == DKTreeItem::Level1 && sameText(entry->unique, mac.uuid) &&
           sameText(lv2->name, mac.lv2Name) && sameText(lv1->name, mac.lv1Name);
}

// The machine's entry in the tree: the kept one when it still is, else
// found through the last group looked up when it is the machine's group.
DKTreeItem* batchEntry(StateTree& tree, const mac_record& mac, mac_state_hints::Node& kept)
{
    // Tries the cheap ways first: the node kept with the record, then the group of the previous
    // push, then the search by names. The generation is compared before the kept node is followed,
    // because a node from an older structure may be freed.
    const quint64 generation = tree.model->structureGeneration();
    if (kept.node && kept.generation == generation && isEntryOf(kept.node, *tree.model, mac))
        return kept.node;
    DKTreeItem* lv2 = tree.lastLv2;
    // The remembered group can be followed here because applyMacState lets a tree reach this point
    // just while its generation is unchanged. When the machine belongs to another group, lastGroup
    // is dropped as well: it is the index that went with the old one.
    if (!lv2 || !sameText(lv2->name, mac.lv2Name) || !sameText(lv2->parent->name, mac.lv1Name)) {
        lv2 = lv2Node(*tree.model, mac.lv1Name, mac.lv2Name);
        tree.lastLv2 = lv2;
        tree.lastGroup = -1;
    }
    DKTreeItem* node = lv2 ? lv2->child(mac.uuid) : nullptr;
    if (!node || node->type != DKTreeItem::Entry)
        node = nullptr;
    // A failed search is stored as null. That does not stop later searches: a null node fails the
    // first test, so a machine whose entry appears later is found then.
    kept = {node, generation};
    return node;
}

} // namespace

void QDealCenter::beginMacStateBatch()
{
    // Runs may be nested; the outermost begin prepares the batch and the matching last end tells
    // the changes. Every begin therefore needs its end, or pushes would go on being collected
    // without their trees and tiles being told.
    if (stateBatchDepth++ > 0)
        return;
    if (!stateBatch) {
        stateBatch = std::make_shared<MacStateBatch>();
        DKTreeItemModel* models[4] = {&treeModel, &permissionTreeModel, &selMacModel, &macModel};
        for (int i = 0; i < 4; ++i)
            stateBatch->trees[i].model = models[i];
    }
    // The batch object is kept from run to run, while nodes and tiles may have changed between two
    // runs. So the generations are taken anew and the remembered groups dropped before the first
    // push uses them.
    for (StateTree& tree : stateBatch->trees) {
        tree.generation = tree.model->structureGeneration();
        tree.lastLv2 = nullptr;
        tree.lastGroup = -1;
    }
    stateBatch->tileGeneration = macTableModel.tileGeneration();
}

void QDealCenter::endMacStateBatch()
{
    // An end without a begin is ignored, so the depth cannot fall below zero; an inner end just
    // lowers it.
    if (stateBatchDepth == 0 || --stateBatchDepth > 0)
        return;
    for (StateTree& tree : stateBatch->trees)
        tellTree(tree);
    // The list is swapped out before anything is told, so the batch is empty already when
    // receivers run, and what they may start does not change the list being told.
    std::vector<MacTileRecord*> tiles;
    tiles.swap(stateBatch->tiles);
    if (tiles.empty())
        return;
    // An unchanged generation means that each kept tile still exists and can be told by itself.
    // Otherwise the whole table is reported by index, without following a single kept pointer.
    if (stateBatch->tileGeneration == macTableModel.tileGeneration()) {
        macTableModel.tilesChanged(tiles);
    } else {
        // Tiles were freed meanwhile: the kept pointers may be gone.
        const int rows = macTableModel.rowCount();
        const int columns = macTableModel.columnCount();
        if (rows > 0 && columns > 0)
            emit macTableModel.dataChanged(macTableModel.index(0, 0), macTableModel.index(rows - 1, columns - 1));
    }
}

void QDealCenter::macStateResult(const QString& uuid, const QString& macName, int workState, const QString& ip)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { macStateResult(uuid, macName, workState, ip); });
    // Within a run a push writes its values and notes what it touched. Outside one it gets a run
    // of its own and announces at once, so the trees have told their rows before sUpdateView goes
    // out.
    if (stateBatchDepth > 0)
        return applyMacState(uuid, macName, workState, ip, false);
    beginMacStateBatch();
    applyMacState(uuid, macName, workState, ip, true);
    endMacStateBatch();
}

void QDealCenter::applyMacState(const QString& uuid, const QString& macName, int workState, const QString& ip,
                                bool announceNow)
{
    // A push for an unknown machine is dropped whole: no signal, no tree, no tile. Machines come
    // in through addMachine, not through their state.
    mac_record* mac = macMap.value(uuid);
    if (!mac)
        return;
    bool changed = false;
    if (mac->workState != workState) {
        mac->workState = workState;
        changed = true;
    }
    // A push without a name (a server that sends the state alone) leaves
    // the known name, as one without an ip leaves the ip.
    if (!macName.isEmpty() && !equalText(mac->name, macName)) {
        mac->name = macName;
        changed = true;
    }
    if (!ip.isEmpty() && !equalText(mac->ip, ip)) {
        mac->ip = ip;
        changed = true;
    }
    // Receivers of the signals below may remove the record (and add
    // another for the uuid): past them, the record is looked up again if
    // any record has gone.
    const quint64 removals = macMap.removals();
    const auto liveRecord = [&] { return removals == macMap.removals() ? mac : macMap.value(uuid); };
    if (changed) {
        // A receiver may free the record: the later receivers, and the
        // copies made for queued ones, read a string of our own.
        const QString ipAddr = mac->ip;
        const QString name = mac->name;
        emit sUpdateMacState(uuid, workState, name, ipAddr);
        // Receivers have just run and may have removed the machine. The trees are written from the
        // record that is alive now, so if another one was added for the uuid, the entries show
        // that one's values.
        if (mac_record* still = liveRecord()) {
            mac_state_hints& stillKept = still->stateHints;
            for (int t = 0; t < 4; ++t) {
                StateTree& tree = stateBatch->trees[t];
                DKTreeItemModel& model = *tree.model;
                // In the selection tree that admits online machines alone, a machine going offline
                // loses its row, and possibly its groups with it. That changes the structure,
                // which the collected row ranges could not survive.
                const bool dropOffline =
                    &model == &selMacModel && model.selectKind == DKTreeItemModel::SelectOnlineOnly && still->workState == 0;
                if (dropOffline || tree.generation != model.structureGeneration()) {
                    // Rows go away, or the kept nodes may have: this tree
                    // takes the push on its own.
                    tellTree(tree);
                    // The pending rows had to be told first, while the nodes they point to are
                    // still there, because this call may delete entry and groups. The generation
                    // is noted afresh afterwards, so the next push to this tree can be collected
                    // again.
                    updateMacStateForModel(*still, model);
                    tree.generation = model.structureGeneration();
                    continue;
                }
                DKTreeItem* entry = batchEntry(tree, *still, stillKept.entries[t]);
                if (!entry)
                    continue;
                writeEntryState(entry, *still,
                                &model == &macModel && model.selectKind == DKTreeItemModel::SelectOnlineOnly);
                DKTreeItem* lv2 = entry->parent;
                const int row = entry->row();
                // Consecutive pushes mostly fall into one group, so its range is widened directly
                // through the remembered index. For another group widen finds or adds the range by
                // hash, and its index is remembered for the push after this one.
                if (tree.lastGroup >= 0 && tree.groups[size_t(tree.lastGroup)].parent == lv2) {
                    auto& r = tree.groups[size_t(tree.lastGroup)];
                    r.first = std::min(r.first, row);
                    r.last = std::max(r.last, row);
                } else {
                    widen(tree.groups, tree.groupAt, lv2, row);
                    tree.lastGroup = tree.groupAt.value(lv2);
                }
            }
            if (announceNow) {
                for (StateTree& tree : stateBatch->trees)
                    tellTree(tree);
            }
        }
        // Goes out for each push that changed something, within a run too. There the tree rows are
        // told later, by endMacStateBatch.
        emit sUpdateView();
    }
    // The record's uuid is the tile's own string; the pushed one is a copy.
    mac_record* live = liveRecord();
    const QString& key = live ? live->uuid : uuid;
    MacTileRecord* tile = live ? live->stateHints.tile : nullptr;
    // The order of these tests matters: the generation is compared before the tile's uuid is read,
    // because a tile from an older generation may have been freed. A hint that fails is replaced
    // by a lookup and stored again with the current generation.
    if (!tile || live->stateHints.tileGeneration != macTableModel.tileGeneration() || !sameText(tile->uuid, key)) {
        tile = macTableModel.tile(key);
        if (live) {
            live->stateHints.tile = tile;
            live->stateHints.tileGeneration = macTableModel.tileGeneration();
        }
    }
    // The tile is written even when the record did not change, so a tile that had fallen behind
    // its record catches up with the next push. The pushed values are used, and an empty name
    // leaves the tile's name as it was.
    if (tile) {
        tile->workState = workState;
        if (!macName.isEmpty() && !sameText(tile->macName, macName))
            tile->macName = macName;
        if (announceNow)
            macTableModel.tileChanged(tile);
        else
            stateBatch->tiles.push_back(tile);
    }
}

void QDealCenter::updateMacStateForModel(const mac_record& record, DKTreeItemModel& model)
{
    // The route for a single tree outside the collected run: finds the entry by names, writes it,
    // counts its two groups afresh and tells each node by itself.
    const mac_record* mac = &record;
    DKTreeItem* entry = entryNode(model, mac->lv1Name, mac->lv2Name, mac->uuid);
    if (!entry)
        return;
    DKTreeItem* lv2 = entry->parent;
    DKTreeItem* lv1 = lv2->parent;
    const bool onlineOnly = model.selectKind == DKTreeItemModel::SelectOnlineOnly;
    const bool unchecked = writeEntryState(entry, *mac, onlineOnly && &model == &macModel);
    model.nodeChanged(entry);

    lv2->onlineCount = countOnline(lv2);
    lv1->onlineCount = sumOnline(lv1);
    model.nodeChanged(lv2);
    model.nodeChanged(lv1);

    if (unchecked)
        model.nodeChanged(entry);
    // Done last, after the recount. The entry's state is 0 by then, so removeEntryPruned lowers
    // the totals but not the online counts, which already leave this machine out. The entry must
    // not be used after this.
    if (&model == &selMacModel && onlineOnly && mac->workState == 0)
        removeEntryPruned(model, entry);
}

void QDealCenter::updateMacDateTotal(const MapStringInt& mapDateTotal)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { updateMacDateTotal(mapDateTotal); });
    // Writes the totals into the records alone; a uuid without a record is passed over.
    for (auto it = mapDateTotal.cbegin(); it != mapDateTotal.cend(); ++it) {
        if (mac_record* mac = macMap.value(it.key()))
            mac->dayTotal = it.value();
    }
}

void QDealCenter::updateMacWorkLogResult(const QString& uuid, const QString& name, const QString& date,
                                         const WorkLogList& ltWorkLog, const QMap<QString, int>& macDateTotal,
                                         const MapFileProcessData& mapFileProcessTime)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords(
            [=] { updateMacWorkLogResult(uuid, name, date, ltWorkLog, macDateTotal, mapFileProcessTime); });
    // Built with the C locale so that the text has plain digits and this exact form on every
    // desktop language; it is compared as text with the dates of the log.
    const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
    // file name -> (plan order name -> count); the record's second text
    // field carries the plan order name.
    QMap<QString, QMap<QString, int>> byFile;
    for (const work_log& log : ltWorkLog) {
        if (log.date != today)
            continue;
        // Held at the int range's ends: counts near them would wrap.
        int& count = byFile[log.fileName][log.startTime];
        // The two lookups create missing levels with a count of 0, so the first log of a pair
        // needs no special case: counts 3 and 4 for the same file and the same second text add up
        // to 7.
        count = zvclamp::saturatingAdd(count, log.count);
    }
    QVariantList rows;
    // One row per file: its name, the counts by plan order name, and the file's value in
    // macDateTotal, or 0 if it has none. The map keeps the rows sorted by file name.
    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it)
        rows.append(QVariant(QVariantList{it.key(), QVariant::fromValue(it.value()), macDateTotal.value(it.key(), 0)}));
    emit sUpdateMacProcessPlan(uuid, rows);
    emit sUpdateProcess(uuid, name, date, ltWorkLog);
    emit sUpdateOeeMacProcess(uuid, date, mapFileProcessTime);

    if (MacTileRecord* tile = macTableModel.tile(uuid)) {
        // Summed wide: totals near the int range would wrap to a negative
        // count on the tile.
        qint64 sum = 0;
        // The tile shows the sum over the whole of macDateTotal, including files that have no log
        // of today and thus no row above.
        for (int value : macDateTotal)
            sum += value;
        tile->processCount = zvclamp::clampToInt(sum);
        macTableModel.tileChanged(uuid);
    }
}

// ---- renames

void QDealCenter::updateLv1NameResult(bool result, const QString& oldLv1Name, const QString& newLv1Name)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { updateLv1NameResult(result, oldLv1Name, newLv1Name); });
    if (!result)
        return;
    lv1_group* lv1 = groupMap.value(oldLv1Name);
    // A name that another group already has would merge two groups' keys
    // and lose one of them, and no group may be nameless; such an answer
    // changes nothing here.
    if (lv1 && !newLv1Name.isEmpty() && oldLv1Name != newLv1Name && !groupMap.contains(newLv1Name)) {
        // The record object stays the same and just moves to another key, so pointers to it and to
        // its level-2 groups remain valid. replaceIn keeps the group's place in the list of names.
        lv1->name = newLv1Name;
        groupMap.remove(oldLv1Name);
        groupMap.insert(newLv1Name, lv1);
        replaceIn(lv1Names, oldLv1Name, newLv1Name);
        // The nodes still carry the old name, so it is the old name they are looked up by; setName
        // gives them the new one. Their children stay where they are.
        for (DKTreeItemModel* model : {&treeModel, &permissionTreeModel, &userModel, &macModel, &operatorModel}) {
            if (DKTreeItem* node = lv1Node(*model, oldLv1Name)) {
                node->setName(newLv1Name);
                model->nodeChanged(node);
            }
        }
        // Machines, users and operators hold their group names as texts of their own, and entries
        // are later searched by those texts. A member left with the old name would no longer be
        // found in any tree.
        for (const lv2_group* lv2 : lv1->lv2Groups) {
            for (const QString& uuid : lv2->macUuids)
                if (mac_record* mac = macMap.value(uuid))
                    mac->lv1Name = newLv1Name;
            for (const QString& account : lv2->userAccounts)
                if (user_record* user = userMap.value(account))
                    user->lv1Name = newLv1Name;
            for (const QString& name : lv2->operatorUsers)
                if (operator_record* op = operatorMap.value(name))
                    op->lv1Name = newLv1Name;
        }
        // Goes through all users, not just the group's members, because any account may hold
        // rights on this group. take() removes the old key and hands its list over to the new one,
        // so the granted level-2 names stay.
        for (const QString& account : userAccounts) {
            user_record* user = userMap.value(account);
            if (!user)
                continue;
            if (user->groupPermission.contains(oldLv1Name))
                user->groupPermission.insert(newLv1Name, user->groupPermission.take(oldLv1Name));
            replaceIn(user->lv1Names, oldLv1Name, newLv1Name);
        }
    }
    emit sUpdateLv1NameResult(oldLv1Name, newLv1Name);
}

void QDealCenter::updateLv2NameResult(bool result, const QString& lv1Name, const QString& oldLv2Name,
                                      const QString& newLv2Name)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { updateLv2NameResult(result, lv1Name, oldLv2Name, newLv2Name); });
    if (!result)
        return;
    // Goes out before the records change, so a receiver called directly still finds the group
    // under its old name; the level-1 rename sends its signal after the change.
    emit sUpdateLv2NameResult(lv1Name, oldLv2Name, newLv2Name);
    lv1_group* lv1 = groupMap.value(lv1Name);
    lv2_group* lv2 = lv1 ? lv1->lv2Groups.value(oldLv2Name) : nullptr;
    // Besides an unknown group, an empty or unchanged name and a name already used below the same
    // level-1 group stop here: inserting it would push the other group's record out of the map.
    if (!lv2 || newLv2Name.isEmpty() || oldLv2Name == newLv2Name || lv1->lv2Groups.contains(newLv2Name))
        return;
    lv2->name = newLv2Name;
    lv1->lv2Groups.remove(oldLv2Name);
    lv1->lv2Groups.insert(newLv2Name, lv2);
    replaceIn(lv1->lv2Order, oldLv2Name, newLv2Name);
    for (const QString& uuid : lv2->macUuids)
        if (mac_record* mac = macMap.value(uuid))
            mac->lv2Name = newLv2Name;
    // One pass serves two purposes: it renames the group in its members' records and in the rights
    // of every user, where the level-2 name is changed just in the list granted under this level-1
    // name.
    for (const QString& account : userAccounts) {
        user_record* user = userMap.value(account);
        if (!user)
            continue;
        // Only users of this level-1 group: a same-named level-2 group
        // elsewhere keeps its name.
        if (user->lv1Name == lv1Name && user->lv2Name == oldLv2Name)
            user->lv2Name = newLv2Name;
        auto granted = user->groupPermission.find(lv1Name);
        if (granted != user->groupPermission.end())
            replaceIn(granted.value(), oldLv2Name, newLv2Name);
    }
    for (const QString& name : lv2->operatorUsers)
        if (operator_record* op = operatorMap.value(name))
            op->lv2Name = newLv2Name;
    for (DKTreeItemModel* model : {&treeModel, &permissionTreeModel, &userModel, &macModel, &operatorModel}) {
        if (DKTreeItem* node = lv2Node(*model, lv1Name, oldLv2Name)) {
            node->setName(newLv2Name);
            model->nodeChanged(node);
        }
    }
}

// ---- removals

void QDealCenter::deleteMac(const QString& lv1Name, const QString& lv2Name, const QString& uuid)
{
    // The record goes last. Its entries are found through the group names, the tile by its uuid,
    // and sUpdateView is sent while the record is still in the map. A group unknown to the records
    // leaves the machine alone altogether.
    lv2_group* lv2 = lv2Record(lv1Name, lv2Name);
    if (!lv2)
        return;
    for (TreeMember tree : kMachineTrees) {
        if (DKTreeItem* entry = entryNode(this->*tree, lv1Name, lv2Name, uuid))
            removeEntry(this->*tree, entry);
    }
    emit sUpdateView();
    macTableModel.removeTile(uuid);
    lv2->macUuids.removeAll(uuid);
    // take() removes the map's entry before the object is freed, so the map does not hold a freed
    // record. The uuid passed in must not be the record's own string or an element of the list
    // just edited; the callers pass copies.
    delete macMap.take(uuid);
}

// Takes the account out of its group, the user tree, the map and both account lists. A missing
// tree entry does not stop the rest, and removeAll does nothing for a user who is no admin.
void QDealCenter::deleteUser(const QString& lv1Name, const QString& lv2Name, const QString& account)
{
    lv2_group* lv2 = lv2Record(lv1Name, lv2Name);
    if (!lv2)
        return;
    lv2->userAccounts.removeAll(account);
    if (DKTreeItem* entry = entryNode(userModel, lv1Name, lv2Name, account))
        removeEntry(userModel, entry);
    delete userMap.take(account);
    userAccounts.removeAll(account);
    adminAccounts.removeAll(account);
}

void QDealCenter::removeOperatorUser(const QString& lv1Name, const QString& lv2Name, const QString& user)
{
    lv2_group* lv2 = lv2Record(lv1Name, lv2Name);
    if (!lv2)
        return;
    lv2->operatorUsers.removeAll(user);
    if (DKTreeItem* entry = entryNode(operatorModel, lv1Name, lv2Name, user))
        removeEntry(operatorModel, entry);
    if (operator_record* op = operatorMap.value(user)) {
        // Another operator of the same name may have taken over this entry, which then belongs to
        // that one and stays. This has to be checked before the record is freed, since the name is
        // read from it.
        if (operatorNameMap.value(op->name) == user)
            operatorNameMap.remove(op->name);
    }
    operatorUsers.removeAll(user);
    delete operatorMap.take(user);
}

void QDealCenter::deleteLv2(const QString& lv1Name, const QString& lv2Name)
{
    lv1_group* lv1 = groupMap.value(lv1Name);
    lv2_group* lv2 = lv1 ? lv1->lv2Groups.value(lv2Name) : nullptr;
    if (!lv2)
        return;
    // Each removal edits the list it comes from, so the three loops run over copies. The members
    // go before the group record because their removal looks the group up by name.
    const QStringList accounts = lv2->userAccounts;
    for (const QString& account : accounts)
        deleteUser(lv1Name, lv2Name, account);
    const QStringList operators = lv2->operatorUsers;
    for (const QString& user : operators)
        removeOperatorUser(lv1Name, lv2Name, user);
    const QStringList uuids = lv2->macUuids;
    for (const QString& uuid : uuids)
        deleteMac(lv1Name, lv2Name, uuid);
    delete lv1->lv2Groups.take(lv2Name);
    lv1->lv2Order.removeAll(lv2Name);
    // A level-1 group without level-2 groups does not remain in the records, so the lv1 pointer is
    // dead after this block. The group nodes in the trees are not touched here; that is left to
    // the callers.
    if (lv1->lv2Order.isEmpty()) {
        lv1Names.removeAll(lv1Name);
        delete groupMap.take(lv1Name);
    }
}

void QDealCenter::removeLv1GroupResult(bool result, const QString& lv1Name)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { removeLv1GroupResult(result, lv1Name); });
    if (result) {
        if (const lv1_group* lv1 = groupMap.value(lv1Name)) {
            // A copy, because deleteLv2 shortens the original and frees the whole level-1 record
            // with its last group.
            const QStringList order = lv1->lv2Order;
            for (const QString& lv2Name : order)
                deleteLv2(lv1Name, lv2Name);
        }
    }
    emit sRemoveLv1GroupResult(lv1Name);
    for (TreeMember tree : kGroupTrees) {
        if (DKTreeItem* node = lv1Node(this->*tree, lv1Name))
            (this->*tree).deleteNode(node);
    }
}

void QDealCenter::removeLv2GroupResult(bool result, const QString& lv1Name, const QString& lv2Name)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { removeLv2GroupResult(result, lv1Name, lv2Name); });
    if (result)
        deleteLv2(lv1Name, lv2Name);
    emit sRemoveLv2GroupResult(lv1Name, lv2Name);
    // The last level-2 group takes its level-1 group along (deleteLv2); its
    // node goes too, or the trees would go on showing a group that neither
    // the server nor the records have any more.
    const bool lv1Gone = !groupMap.contains(lv1Name);
    for (TreeMember tree : kGroupTrees) {
        DKTreeItemModel& model = this->*tree;
        DKTreeItem* lv1 = lv1Node(model, lv1Name);
        if (!lv1)
            continue;
        if (DKTreeItem* lv2 = lv1->child(lv2Name))
            model.deleteNode(lv2);
        if (lv1Gone && lv1->childCount() == 0) {
            model.deleteNode(lv1);
            continue;
        }
        // The level-1 counts are taken afresh from the records, which no longer hold the removed
        // group. Which function counts depends on what the tree shows; operator nodes get a total
        // alone, since operators have no online count.
        if (&model == &operatorModel) {
            lv1->totalCount = lv1OperatorCount(lv1Name);
        } else {
            const std::pair<int, int> counts =
                &model == &userModel ? lv1UserCounts(lv1Name) : lv1MacCounts(lv1Name);
            lv1->onlineCount = counts.first;
            lv1->totalCount = counts.second;
        }
        model.nodeChanged(lv1);
    }
}

void QDealCenter::deleteMacResult(bool result, const QStringList& uuids)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { deleteMacResult(result, uuids); });
    // Uuids without a record are passed over, while the signal below still carries the full list
    // as the server sent it.
    if (result)
        removeKnown(*this, macMap, uuids, &QDealCenter::deleteMac);
    emit sDeleteMacResult(result, uuids);
    // The busy dialog is ended before a failure is shown, so the message does not come up while it
    // is still open.
    DKUiBridge::current()->endProBar();
    if (!result)
        showFailure(tr("删除设备失败。"));
}

void QDealCenter::removeUserResult(bool result, const QStringList& users)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { removeUserResult(result, users); });
    if (result)
        removeKnown(*this, userMap, users, &QDealCenter::deleteUser);
    emit sDeleteUserResult(result, users);
    DKUiBridge::current()->endProBar();
    if (!result)
        showFailure(tr("删除用户失败。"));
}

void QDealCenter::deleteOperatorUserResult(bool result, const QStringList& operators)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { deleteOperatorUserResult(result, operators); });
    if (result)
        removeKnown(*this, operatorMap, operators, &QDealCenter::removeOperatorUser);
    emit sDeleteOperatorUserResult(result, operators);
}

// ---- moves

template <typename Map>
static void moveRecords(QDealCenter& center, const Map& records, KeyList lv2_group::*list,
                        const QStringList& keys, const QString& dstLv1Name, const QString& dstLv2Name)
{
    // Used without a null check below, so the target group must exist in the records; the three
    // callers make sure of that before they call. A key without a record, or whose present group
    // is unknown, is passed over.
    lv2_group* dst = center.lv2Record(dstLv1Name, dstLv2Name);
    for (const QString& key : keys) {
        auto* record = records.value(key);
        lv2_group* current = record ? center.lv2Record(record->lv1Name, record->lv2Name) : nullptr;
        if (!current)
            continue;
        (current->*list).removeAll(key);
        if (!(dst->*list).contains(key)) {
            (dst->*list).append(key);
            record->lv1Name = dstLv1Name;
            record->lv2Name = dstLv2Name;
        }
    }
}

template <typename Map>
static void moveEntries(DKTreeItemModel& model, const Map& records, const QStringList& keys,
                        const QString& dstLv1Name, const QString& dstLv2Name)
{
    // Finds each entry by the group names in its record, which have to be the old ones still. This
    // must therefore run before moveRecords; the other way round the entries would be looked for
    // in the target group and not be moved.
    DKTreeItem* dst = lv2Node(model, dstLv1Name, dstLv2Name);
    if (!dst)
        return;
    for (const QString& key : keys) {
        const auto* record = records.value(key);
        if (!record)
            continue;
        if (DKTreeItem* entry = entryNode(model, record->lv1Name, record->lv2Name, key))
            moveEntry(model, entry, dst);
    }
}

void QDealCenter::moveMacToGroupResult(bool result, const QStringList& uuids, const QString& dstLv1Name,
                                       const QString& dstLv2Name)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { moveMacToGroupResult(result, uuids, dstLv1Name, dstLv2Name); });
    // Sent before anything is moved and for a failed answer too, so a receiver called directly
    // still sees the machines in their old groups. The user version sends its signal after the
    // move.
    emit sMoveMacToGroupResult(result, uuids, dstLv1Name, dstLv2Name);
    if (!result || !lv2Record(dstLv1Name, dstLv2Name))
        return;
    for (TreeMember tree : kMachineTrees)
        moveEntries(this->*tree, macMap, uuids, dstLv1Name, dstLv2Name);
    moveRecords(*this, macMap, &lv2_group::macUuids, uuids, dstLv1Name, dstLv2Name);
}

void QDealCenter::moveUserToGroupResult(bool result, const QStringList& accounts, const QString& dstLv1Name,
                                        const QString& dstLv2Name)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { moveUserToGroupResult(result, accounts, dstLv1Name, dstLv2Name); });
    if (result) {
        // A success for a group this client does not know cannot be carried out, so it is shown as
        // a failure and neither signal goes out.
        if (!lv2Record(dstLv1Name, dstLv2Name)) {
            DKUiBridge::current()->endProBar();
            showFailure(tr("用户移至其他分组失败。"));
            return;
        }
        moveEntries(userModel, userMap, accounts, dstLv1Name, dstLv2Name);
        moveRecords(*this, userMap, &lv2_group::userAccounts, accounts, dstLv1Name, dstLv2Name);
    }
    emit sMoveUserToGroupResult(result, accounts, dstLv1Name, dstLv2Name);
    emit sUpdateView();
    DKUiBridge::current()->endProBar();
    if (!result)
        showFailure(tr("用户移至其他分组失败。"));
}

void QDealCenter::moveOperatorToGroupResult(bool result, const QStringList& users, const QString& dstLv1Name,
                                            const QString& dstLv2Name)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { moveOperatorToGroupResult(result, users, dstLv1Name, dstLv2Name); });
    if (!result) {
        emit sMoveOperatorToGroupResult(false, users, dstLv1Name, dstLv2Name);
        return;
    }
    if (!lv2Record(dstLv1Name, dstLv2Name))
        return;
    // Operators are shown in two trees, the full one and the selection, and both need the old
    // group names of the records. So both are served before moveRecords changes those names.
    moveEntries(operatorModel, operatorMap, users, dstLv1Name, dstLv2Name);
    moveEntries(selOperatorModel, operatorMap, users, dstLv1Name, dstLv2Name);
    emit sUpdateView();
    moveRecords(*this, operatorMap, &lv2_group::operatorUsers, users, dstLv1Name, dstLv2Name);
    emit sMoveOperatorToGroupResult(result, users, dstLv1Name, dstLv2Name);
}

// ---- sorting

void QDealCenter::sortItemResult(bool result, const QString& lv1Name, const QString& lv2Name,
                                 const QStringList& items)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { sortItemResult(result, lv1Name, lv2Name, items); });
    if (result) {
        // The answer orders the group's machines; it neither takes machines
        // out of the group nor brings others in. A machine it leaves out (a
        // server that echoes part of the order, or none of it) keeps its
        // place after the ones it names; a uuid of another group or a
        // repeat is passed over, or one machine would stand in two rows.
        if (lv2_group* lv2 = lv2Record(lv1Name, lv2Name)) {
            const QStringList order = sortedKeys(lv2->macUuids, items);
            if (lv2->macUuids != order)
                lv2->macUuids = order;
        }
        for (TreeMember tree : kMachineTrees) {
            DKTreeItemModel& model = this->*tree;
            DKTreeItem* group = lv2Node(model, lv1Name, lv2Name);
            if (!group)
                continue;
            // The same node objects are taken out and put back in the new order, so states, names
            // and check marks stay. No count changes, because the group has the same entries as
            // before.
            model.rebuild([&] {
                QStringList held;
                QHash<QString, DKTreeItem*> byKey;
                for (DKTreeItem* entry : group->children) {
                    held.append(entry->unique);
                    byKey.insert(entry->unique, entry);
                }
                // removeChild changes the list it takes from, so the loop runs over a copy.
                const QList<DKTreeItem*> old = group->children;
                for (DKTreeItem* entry : old)
                    group->removeChild(entry);
                // sortedKeys returns held keys alone, so each lookup in byKey finds a node and no
                // null is appended.
                for (const QString& key : sortedKeys(held, items))
                    group->appendChild(byKey.value(key));
            });
        }
    }
    emit sSortItemResult(result, lv1Name, lv2Name, items);
    emit sUpdateView();
}

void QDealCenter::rebuildLv2Nodes(const QString& lv1Name)
{
    const lv1_group* lv1 = groupMap.value(lv1Name);
    if (!lv1)
        return;
    for (TreeMember tree : kGroupTrees) {
        DKTreeItemModel& model = this->*tree;
        DKTreeItem* lv1Item = lv1Node(model, lv1Name);
        if (!lv1Item)
            continue;
        const bool machines = tree != &QDealCenter::userModel && tree != &QDealCenter::operatorModel;
        // Makes the level-2 nodes and entries of one level-1 node anew from the records. New
        // entries start without a check mark. Names without a group record are passed over, as are
        // members without a record of their own.
        model.rebuild([&] {
            lv1Item->clearChildren();
            for (const QString& lv2Name : lv1->sortedLv2Names) {
                const lv2_group* lv2 = lv1->lv2Groups.value(lv2Name);
                if (!lv2)
                    continue;
                DKTreeItem* lv2Item = ensureGroup(model, lv1Item, DKTreeItem::Level2, lv2Name);
                if (machines) {
                    for (const QString& uuid : lv2->macUuids)
                        if (const mac_record* mac = macMap.value(uuid))
                            createEntry(model, lv2Item, macFields(*mac));
                } else if (tree == &QDealCenter::userModel) {
                    for (const QString& account : lv2->userAccounts)
                        if (const user_record* user = userMap.value(account))
                            createEntry(model, lv2Item, userFields(*user), false);
                } else {
                    for (const QString& name : lv2->operatorUsers)
                        if (const operator_record* op = operatorMap.value(name))
                            createEntry(model, lv2Item, operatorFields(*op));
                }
            }
        });
    }
}

void QDealCenter::sortGroupResult(const QString& lv1Name, const QStringList& lv2Names)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { sortGroupResult(lv1Name, lv2Names); });
    lv1_group* lv1 = groupMap.value(lv1Name);
    if (!lv1)
        return;
    // Stored first because rebuildLv2Nodes takes the order of the nodes from this list and not
    // from lv2Order.
    lv1->sortedLv2Names = lv2Names;
    if (lv1->lv2Order == lv1->sortedLv2Names) {
        emit sSortGroupResult(lv1Name, lv1->lv2Order);
        return;
    }
    // A list of another length cannot be a reordering of this group's names, so the known order
    // and the trees stay as they are.
    if (lv1->lv2Order.size() != lv2Names.size() || lv2Names.isEmpty())
        return;
    QStringList& order = lv1->lv2Order;
    // Puts one name in place per round by swapping. From a, b, c to c, a, b: round 0 swaps a and
    // c, giving c, b, a; round 1 swaps b and a, giving c, a, b, which matches. The trees are
    // rebuilt once, at that moment, and a list that is never matched causes no rebuild.
    for (int i = 0; i < order.size(); ++i) {
        const QString& wanted = lv2Names.at(i);
        if (order.at(i) != wanted && lv1->lv2Groups.contains(order.at(i)) && lv1->lv2Groups.contains(wanted)) {
            const int from = order.indexOf(wanted);
            if (from >= 0)
                order.swapItemsAt(i, from);
        }
        if (order == lv1->sortedLv2Names) {
            rebuildLv2Nodes(lv1Name);
            emit sSortGroupResult(lv1Name, order);
            emit sUpdateView();
            return;
        }
    }
}

// ---- users and operators edited, permissions

void QDealCenter::updateClientResult(bool result, const QString& oldAccount, const QString& newAccount,
                                     const QString& oldName, const QString& newName, const QString& oldPassword,
                                     const QString& newPassword, bool oldIsAdmin, bool isAdmin)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] {
            updateClientResult(result, oldAccount, newAccount, oldName, newName, oldPassword, newPassword,
                               oldIsAdmin, isAdmin);
        });
    // An account edited to no account at all cannot be a success: the
    // user would lose the key every other record finds them by.
    if (newAccount.isEmpty())
        result = false;
    user_record* user = result ? userMap.value(oldAccount) : nullptr;
    if (user) {
        // The flag, the list of admins and the lowest bit of the permission value say the same
        // thing and change together: a value of 6 becomes 7 when the user is made admin, and 7
        // goes back to 6. The other bits stay. The old account is used for the list because the
        // rename comes after this.
        if (user->isAdmin != isAdmin) {
            user->isAdmin = isAdmin;
            if (isAdmin) {
                if (!adminAccounts.contains(oldAccount))
                    adminAccounts.append(oldAccount);
                user->permissionValue |= 1;
            } else {
                adminAccounts.removeAll(oldAccount);
                user->permissionValue &= ~1;
            }
        }
        // A new account that another user already holds would overwrite
        // that user's record: the account stays as it was.
        const bool renameAccount = oldAccount != newAccount && !userMap.contains(newAccount);
        // The account is a key in several places, so all of them change together: the map, the
        // list of admins, the group's list and the list of all accounts. Lists keep their order,
        // and the record object stays the same.
        if (renameAccount) {
            user->account = newAccount;
            replaceIn(adminAccounts, oldAccount, newAccount);
            userMap.remove(oldAccount);
            userMap.insert(newAccount, user);
            if (lv2_group* lv2 = lv2Record(user->lv1Name, user->lv2Name))
                replaceIn(lv2->userAccounts, oldAccount, newAccount);
            replaceIn(userAccounts, oldAccount, newAccount);
        }
        if (user->name != newName)
            user->name = newName;
        if (user->password != newPassword)
            user->password = newPassword;
        // The node still has the old key at this point even if the record has been renamed, so it
        // is searched by the old account; setUnique then changes the key. When the rename was
        // refused, the entry keeps its key and the other changes still apply.
        if (DKTreeItem* entry = entryNode(userModel, user->lv1Name, user->lv2Name, oldAccount)) {
            if (renameAccount)
                entry->setUnique(newAccount);
            entry->setName(newName);
            if (isAdmin != oldIsAdmin)
                entry->isAdmin = isAdmin;
            userModel.nodeChanged(entry);
        }
    }
    emit sUpdateClientResult(result, oldAccount, newAccount, oldName, newName, oldPassword, newPassword, oldIsAdmin,
                             isAdmin);
    // No busy dialog waits for an account edit, and the server tells every
    // client of a successful one: ending the busy dialog here would end
    // whatever else this client is waiting for.
    if (!result)
        showFailure(tr("编辑用户失败。"));
}

void QDealCenter::updateUserPermissionResult(bool result, const QString& user, int permissionValue)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { updateUserPermissionResult(result, user, permissionValue); });
    if (result) {
        if (user_record* record = userMap.value(user))
            record->permissionValue = permissionValue;
    }
    DKUiBridge::current()->endProBar();
    if (!result)
        showFailure(tr("更新用户权限失败。"));
    emit sUpdateUserPermissionResult(result, user, permissionValue);
}

void QDealCenter::updateUserGroupPermissionResult(bool result, const QString& user,
                                                  const QMap<QString, QStringList>& mapGroups)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { updateUserGroupPermissionResult(result, user, mapGroups); });
    // Without a record of the user the answer ends here, and no signal goes out either. With one,
    // a failed answer leaves the known rights and is still passed on.
    user_record* record = userMap.value(user);
    if (!record)
        return;
    if (result)
        record->groupPermission = mapGroups;
    emit sUpdateUserGroupPermissionResult(result, user, mapGroups);
}

void QDealCenter::updateOperatorResult(bool result, const QString& operatorUser, const QString& oldName,
                                       const QString& newName, const QString& oldPassword,
                                       const QString& newPassword, bool isLimitLogin, bool newIsLimitLogin)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] {
            updateOperatorResult(result, operatorUser, oldName, newName, oldPassword, newPassword, isLimitLogin,
                                 newIsLimitLogin);
        });
    operator_record* op = result ? operatorMap.value(operatorUser) : nullptr;
    if (op) {
        const bool renamed = op->name != newName;
        // The old name is given up just if it leads to this operator, since another one of the
        // same name may own the entry. The new name is then set without a condition, which also
        // restores the entry when the name did not change.
        if (operatorNameMap.value(op->name) == operatorUser)
            operatorNameMap.remove(op->name);
        op->name = newName;
        operatorNameMap.insert(newName, operatorUser);
        if (op->password != newPassword)
            op->password = newPassword;
        if (op->isLimitLogin != newIsLimitLogin)
            op->isLimitLogin = newIsLimitLogin;
        // The entry shows nothing but the name of what can be edited here, so a change of password
        // or login limit needs no update of the tree.
        if (renamed) {
            if (DKTreeItem* entry = entryNode(operatorModel, op->lv1Name, op->lv2Name, operatorUser)) {
                entry->setName(newName);
                operatorModel.nodeChanged(entry);
            }
        }
    }
    emit sUpdateOperatorResult(result, operatorUser, oldName, newName, oldPassword, newPassword, isLimitLogin,
                               newIsLimitLogin);
}

void QDealCenter::setMacPermissionResult(bool result, const QString& uuid, const MapUserPower& mapUserPower)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { setMacPermissionResult(result, uuid, mapUserPower); });
    // Receivers get a text to show in any case: the machine's name when the answer succeeded and
    // the machine is known, its uuid otherwise.
    QString name = uuid;
    if (mac_record* mac = result ? macMap.value(uuid) : nullptr) {
        mac->userPower = mapUserPower;
        name = mac->name;
    }
    emit sSetMacPermissionResult(result, uuid, name, mapUserPower);
}

void QDealCenter::updatePermissionMacSelected(const QStringList& uuids)
{
    if (QThread::currentThread() != guiContext->thread())
        return runWithRecords([=] { updatePermissionMacSelected(uuids); });
    for (const QString& uuid : uuids) {
        const mac_record* mac = macMap.value(uuid);
        if (!mac)
            continue;
        // This tree holds just the machines picked, so its groups are made when the first machine
        // of each one arrives, with the names from the machine's record.
        DKTreeItem* lv1 =
            ensureGroup(permissionMacModel, permissionMacModel.rootItem(), DKTreeItem::Level1, mac->lv1Name);
        DKTreeItem* lv2 = ensureGroup(permissionMacModel, lv1, DKTreeItem::Level2, mac->lv2Name);
        // A machine picked before keeps its entry; a second one would also raise the counts of
        // both groups again.
        if (!lv2->child(uuid))
            createEntry(permissionMacModel, lv2, macFields(*mac));
    }
}

// ---- lookups

QModelIndex QDealCenter::getItemIndex(DKTreeItemModel* model, const QString& unique) const
{
    QString lv1Name;
    QString lv2Name;
    // The records tell which group the entry is in, so just one path of the tree is looked at
    // instead of all its rows. A model not named in these branches leaves the names empty and gets
    // an invalid index.
    if (model == &macModel || model == &treeModel || model == &permissionTreeModel) {
        if (const mac_record* mac = macMap.value(unique)) {
            lv1Name = mac->lv1Name;
            lv2Name = mac->lv2Name;
        }
    } else if (model == &userModel) {
        if (const user_record* user = userMap.value(unique)) {
            lv1Name = user->lv1Name;
            lv2Name = user->lv2Name;
        }
    } else if (model == &operatorModel) {
        if (const operator_record* op = operatorMap.value(unique)) {
            lv1Name = op->lv1Name;
            lv2Name = op->lv2Name;
        }
    }
    if (!model || lv1Name.isEmpty() || lv2Name.isEmpty())
        return QModelIndex();
    const DKTreeItem* entry = entryNode(*model, lv1Name, lv2Name, unique);
    if (!entry)
        return QModelIndex();
    const DKTreeItem* lv2 = entry->parent;
    const DKTreeItem* lv1 = lv2->parent;
    // A model index can be asked for just below its parent's index, so the path is built from the
    // top down, with the row of each node at its level.
    const QModelIndex lv1Index = model->index(lv1->row(), 0, QModelIndex());
    const QModelIndex lv2Index = model->index(lv2->row(), 0, lv1Index);
    return model->index(entry->row(), 0, lv2Index);
}

void QDealCenter::onMachineSetChanged(QObject* receiver, const std::function<void()>& changed)
{
    // Receives the leading bool of the signals that report failures as well, and passes on the
    // successful ones alone. It keeps its own copy of the function, because the reference passed
    // in may be gone when a signal arrives.
    const auto ifDone = [changed](bool result) {
        if (result)
            changed();
    };
    // Connected with the receiver as context, so a connection ends with the receiver and the
    // function runs on its thread. Qt drops the signal arguments the function does not take. State
    // pushes are not among these signals, as they do not change which machines there are.
    connect(this, &QDealCenter::sRemoveLv1GroupResult, receiver, changed);
    connect(this, &QDealCenter::sRemoveLv2GroupResult, receiver, changed);
    connect(this, &QDealCenter::sUpdateLv1NameResult, receiver, changed);
    connect(this, &QDealCenter::sUpdateLv2NameResult, receiver, changed);
    connect(this, &QDealCenter::sAddGroupMac, receiver, changed);
    connect(this, &QDealCenter::sDeleteMacResult, receiver, ifDone);
    connect(this, &QDealCenter::sMoveMacToGroupResult, receiver, ifDone);
}

QMap<QString, QString> QDealCenter::getMacNameUuidMap() const
{
    // Keyed by name, so of several machines with the same name the one visited last remains.
    QMap<QString, QString> out;
    for (const mac_record* mac : macMap)
        out.insert(mac->name, mac->uuid);
    return out;
}

QMap<QString, QString> QDealCenter::getUserNameAccountMap() const
{
    QMap<QString, QString> out;
    for (const user_record* user : userMap)
        out.insert(user->name, user->account);
    return out;
}

// Adds to the map passed in without clearing it; entries already there stay unless a machine has
// the same uuid.
void QDealCenter::getMacUuidNameMap(QMap<QString, QString>& out) const
{
    for (const mac_record* mac : macMap)
        out.insert(mac->uuid, mac->name);
}

group_mac_info QDealCenter::getGroupMacInfo(const QString& lv1Name, const QString& lv2Name) const
{
    group_mac_info info;
    const lv2_group* lv2 = lv2Record(lv1Name, lv2Name);
    if (!lv2)
        return info;
    // The count covers every uuid the group lists, while the names and the online order take just
    // machines that have a record. For a (offline), b and c (online) the result is a count of 3,
    // an online count of 2 and the order b, c, a. Within each half the group's own order is kept.
    info.uuids = lv2->macUuids;
    info.count = info.uuids.size();
    QStringList offline;
    for (const QString& uuid : lv2->macUuids) {
        const mac_record* mac = macMap.value(uuid);
        if (!mac)
            continue;
        info.macNames.insert(uuid, mac->name);
        if (mac->workState >= 1) {
            ++info.onlineCount;
            info.onlineFirstUuids.append(uuid);
        } else {
            offline.append(uuid);
        }
    }
    info.onlineFirstUuids += offline;
    return info;
}

MapStringStringList QDealCenter::getLv2NamesMap() const
{
    MapStringStringList out;
    // Each value is the group's level-2 names in their present order. The result itself is a map,
    // so the order of the level-1 names is not carried over.
    for (const QString& lv1Name : lv1Names) {
        if (const lv1_group* lv1 = groupMap.value(lv1Name))
            out.insert(lv1Name, lv1->lv2Order);
    }
    return out;
}

int QDealCenter::lv1OperatorCount(const QString& lv1Name) const
{
    const lv1_group* lv1 = groupMap.value(lv1Name);
    int count = 0;
    if (lv1) {
        for (const lv2_group* lv2 : lv1->lv2Groups)
            count += lv2->operatorUsers.size();
    }
    return count;
}

// Answers online first and total second. Both come from the records and not from the tree nodes,
// so they are right even while a tree is being changed. A uuid without a record counts in neither.
std::pair<int, int> QDealCenter::lv1MacCounts(const QString& lv1Name) const
{
    std::pair<int, int> counts{0, 0};
    const lv1_group* lv1 = groupMap.value(lv1Name);
    if (!lv1)
        return counts;
    for (const lv2_group* lv2 : lv1->lv2Groups) {
        for (const QString& uuid : lv2->macUuids) {
            const mac_record* mac = macMap.value(uuid);
            if (!mac)
                continue;
            counts.second += 1;
            counts.first += mac->workState >= 1 ? 1 : 0;
        }
    }
    return counts;
}

// Same order as lv1MacCounts, online first, with the login flag of the record in place of the work
// state.
std::pair<int, int> QDealCenter::lv1UserCounts(const QString& lv1Name) const
{
    std::pair<int, int> counts{0, 0};
    const lv1_group* lv1 = groupMap.value(lv1Name);
    if (!lv1)
        return counts;
    for (const lv2_group* lv2 : lv1->lv2Groups) {
        for (const QString& account : lv2->userAccounts) {
            const user_record* user = userMap.value(account);
            if (!user)
                continue;
            counts.second += 1;
            counts.first += user->isLogin ? 1 : 0;
        }
    }
    return counts;
}

// ---- clearing

void QDealCenter::treeItemModelClear(DKTreeItemModel& model)
{
    model.clear();
}

void QDealCenter::clearStateTrees()
{
    // Empties what the views show: all nine trees and the tiles. The records and their maps are
    // not touched here.
    for (DKTreeItemModel* model : {&macModel, &operatorModel, &treeModel, &permissionTreeModel, &permissionMacModel,
                                   &userModel, &selOperatorModel, &selMacModel, &selUserModel})
        treeItemModelClear(*model);
    macTableModel.clearTiles();
}
