// Groups: level-1 and level-2 groups, the order of machines in a group and
// moving machines, users and operators between groups. Group changes are
// announced to every logged-in connection when they were made; a change the
// peer refuses (unknown group, name taken, not a reordering) is not
// announced.
#include "lanpeer_p.h"

#include <algorithm>

namespace {

// Both lists are sorted as copies, so the caller's order survives. Because a == b is checked
// first, looking for equal neighbours in a alone covers both: [x, y] against [y, x] passes, [x, x]
// against [x, x] fails. Two empty lists pass.
bool samePermutation(QStringList a, QStringList b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b && std::adjacent_find(a.begin(), a.end()) == a.end();
}

// Drops every machine, user and operator filed in the group (lv2Name empty:
// the whole level-1 group), as a client does when a group goes.
void dropGroupMembers(LanPeerSeed& data, const QString& lv1, const QString& lv2)
{
    auto inGroup = [&](const QString& l1, const QString& l2) { return l1 == lv1 && (lv2.isEmpty() || l2 == lv2); };
    // The uuids and accounts are collected before anything is erased, because permissions and
    // superAccounts name machines and users only by these keys and carry no group of their own.
    QStringList goneMachines;
    QStringList goneUsers;
    for (const mac_info& m : data.machines)
        if (inGroup(m.lv1Name, m.lv2Name))
            goneMachines.append(m.uuid);
    for (const user_info& u : data.users)
        if (inGroup(u.lv1Name, u.lv2Name))
            goneUsers.append(u.account);
    data.machines.erase(std::remove_if(data.machines.begin(), data.machines.end(),
                            [&](const mac_info& m) { return inGroup(m.lv1Name, m.lv2Name); }),
        data.machines.end());
    data.users.erase(std::remove_if(data.users.begin(), data.users.end(),
                         [&](const user_info& u) { return inGroup(u.lv1Name, u.lv2Name); }),
        data.users.end());
    data.operators.erase(std::remove_if(data.operators.begin(), data.operators.end(),
                             [&](const operator_user& o) { return inGroup(o.lv1Name, o.lv2Name); }),
        data.operators.end());
    // A rights record joins one machine and one user, so it goes when either side is gone, even if
    // the other stays in a different group.
    data.permissions.erase(std::remove_if(data.permissions.begin(), data.permissions.end(),
                               [&](const mac_user_power& p) {
                                   return goneMachines.contains(p.uuid) || goneUsers.contains(p.user);
                               }),
        data.permissions.end());
    for (const QString& account : goneUsers)
        data.superAccounts.remove(account);
}

// Renames a group in every record that names it; lv2 empty renames the
// level-1 group.
void renameInRecords(LanPeerSeed& data, const QString& lv1, const QString& oldName, const QString& newName, bool level1)
{
    // The level1 flag, not an empty name, picks the branch, and lv1 is read only for a level-2
    // rename. A level-2 name is matched together with its parent, since two level-1 groups may
    // each hold a level-2 group of the same name.
    auto fix = [&](QString& l1, QString& l2) {
        if (level1 && l1 == oldName)
            l1 = newName;
        else if (!level1 && l1 == lv1 && l2 == oldName)
            l2 = newName;
    };
    for (mac_info& m : data.machines)
        fix(m.lv1Name, m.lv2Name);
    for (operator_user& o : data.operators)
        fix(o.lv1Name, o.lv2Name);
    for (user_info& u : data.users) {
        fix(u.lv1Name, u.lv2Name);
        // mapGroups holds a user's granted level-2 names under their level-1 name. A level-1
        // rename moves the whole list to the new key; a level-2 rename edits the list in place,
        // and the contains() test keeps operator[] from creating an empty entry for users without
        // that group.
        if (level1 && u.mapGroups.contains(oldName))
            u.mapGroups.insert(newName, u.mapGroups.take(oldName));
        else if (!level1 && u.mapGroups.contains(lv1))
            for (QString& granted : u.mapGroups[lv1])
                if (granted == oldName)
                    granted = newName;
    }
}

// Adding merges: groups that exist already are kept and still announced. With A holding [x], a
// request for A with [x, y, y] stores [x, y] and announces [x, y]. Level-2 names filed under a
// level-1 name that is absent from lv1Names are ignored.
void onAddGroup(LanPeerSession& s, const QStringList& lv1Names, const QMap<QString, QStringList>& mapGroups)
{
    LanPeerSeed& data = s.peer->data;
    QStringList announced;
    QMap<QString, QStringList> announcedMap;
    for (const QString& lv1 : lv1Names) {
        if (lv1.isEmpty())
            continue;
        if (!data.groups.contains(lv1)) {
            // lv1Names keeps the order of the level-1 groups and data.groups their contents; every
            // change must touch both, or a later rename looks up an index that is not there.
            data.lv1Names.append(lv1);
            data.groups.insert(lv1, QStringList());
        }
        QStringList& known = data.groups[lv1];
        // operator[] makes the entry even when no level-2 name follows, so a bare level-1 group is
        // still announced to administrators, with an empty list.
        QStringList& told = announcedMap[lv1];
        for (const QString& lv2 : mapGroups.value(lv1)) {
            if (lv2.isEmpty())
                continue;
            if (!known.contains(lv2))
                known.append(lv2);
            if (!told.contains(lv2))
                told.append(lv2);
        }
        if (!announced.contains(lv1))
            announced.append(lv1);
    }
    // The asking connection gets this reply even when every name was empty and nothing is
    // announced.
    s.resolver().lanAddGroupResponse();
    if (!announced.isEmpty())
        s.peer->broadcast([&](LanPeerSession& o) {
            if (o.isAdmin) {
                o.resolver().lanAddGroup(announced, announcedMap);
                return;
            }
            // Another account hears only of groups granted to it, as at
            // login: one made just now is granted to nobody yet.
            QStringList lv1Seen;
            QMap<QString, QStringList> seen;
            for (const QString& lv1 : announced) {
                QStringList lv2Seen;
                for (const QString& lv2 : announcedMap.value(lv1))
                    if (s.peer->sees(o, lv1, lv2))
                        lv2Seen.append(lv2);
                // A level-1 group with no visible level-2 group is left out entirely for this
                // account.
                if (!lv2Seen.isEmpty()) {
                    lv1Seen.append(lv1);
                    seen.insert(lv1, lv2Seen);
                }
            }
            if (!lv1Seen.isEmpty())
                o.resolver().lanAddGroup(lv1Seen, seen);
        });
}

void onRemoveLv1Group(LanPeerSession& s, const QString& lv1)
{
    lanpeer::removeGroup(*s.peer, lv1, QString());
}

void onRemoveLv2Group(LanPeerSession& s, const QString& lv1, const QString& lv2)
{
    // removeGroup() takes an empty lv2 as the whole level-1 group, so without this test a level-2
    // request with an empty name would delete everything under lv1.
    if (!lv2.isEmpty())
        lanpeer::removeGroup(*s.peer, lv1, lv2);
}

void onUpdateLv1Group(LanPeerSession& s, const QString& oldName, const QString& newName)
{
    LanPeerSeed& data = s.peer->data;
    // Renaming a group onto itself passes this test, changes nothing and is still broadcast.
    if (!data.groups.contains(oldName) || newName.isEmpty() || (newName != oldName && data.groups.contains(newName)))
        return;
    if (newName != oldName) {
        data.groups.insert(newName, data.groups.take(oldName));
        // Replacing in place keeps the group's position in the level-1 order.
        data.lv1Names.replace(data.lv1Names.indexOf(oldName), newName);
        renameInRecords(data, QString(), oldName, newName, true);
    }
    s.peer->broadcast([&](LanPeerSession& o) { o.resolver().lanUpdateLv1GroupResponse(oldName, newName); });
}

void onUpdateLv2Group(LanPeerSession& s, const QString& lv1, const QString& oldName, const QString& newName)
{
    LanPeerSeed& data = s.peer->data;
    // The new name has to be free only within lv1; another level-1 group may use it.
    if (!data.hasGroup(lv1, oldName) || newName.isEmpty() || (newName != oldName && data.hasGroup(lv1, newName)))
        return;
    if (newName != oldName) {
        QStringList& names = data.groups[lv1];
        names.replace(names.indexOf(oldName), newName);
        renameInRecords(data, lv1, oldName, newName, false);
    }
    s.peer->broadcast([&](LanPeerSession& o) { o.resolver().lanUpdateLv2GroupResponse(lv1, oldName, newName); });
}

void onSortGroup(LanPeerSession& s, const QString& lv1, const QStringList& lv2Names)
{
    LanPeerSeed& data = s.peer->data;
    // The request must name the group's whole list: for [x, y, z], [z, x, y] is taken, while [x,
    // y] is dropped without a reply.
    if (!data.groups.contains(lv1) || !samePermutation(data.groups.value(lv1), lv2Names))
        return;
    data.groups.insert(lv1, lv2Names);
    s.peer->broadcast([&](LanPeerSession& o) { o.resolver().lanSortGroupResponse(lv1, lv2Names); });
}

// Reorders the machines of one level-2 group; the machines keep the places
// the group holds in the whole list.
void onSortItem(LanPeerSession& s, const QString& lv1, const QString& lv2, const QStringList& items)
{
    LanPeerSeed& data = s.peer->data;
    // Example: the list a, b, c, d with b in another group gives places 0, 2, 3 and current a, c,
    // d. Items d, a, c then produce d, b, a, c, and b has not moved.
    QList<int> places;
    QStringList current;
    for (int i = 0; i < data.machines.size(); ++i) {
        if (data.machines.at(i).lv1Name == lv1 && data.machines.at(i).lv2Name == lv2) {
            places.append(i);
            current.append(data.machines.at(i).uuid);
        }
    }
    const bool ok = !s.refusing && data.hasGroup(lv1, lv2) && samePermutation(current, items);
    if (ok) {
        // The records are copied out first, since writing straight into the list would overwrite
        // machines that are still to be placed. The lookup cannot miss, as samePermutation() has
        // matched items against uuids taken from this list.
        QList<mac_info> reordered;
        for (const QString& uuid : items)
            reordered.append(*s.peer->machine(uuid));
        for (int i = 0; i < places.size(); ++i)
            data.machines[places.at(i)] = reordered.at(i);
    }
    s.resolver().lanSortItemResponse(ok, lv1, lv2, items);
}

// Moves the named records into a group: all or nothing.
template <typename Find, typename Move>
bool moveAll(LanPeerSession& s, LanPeerSeed& data, const QStringList& keys, const QString& lv1, const QString& lv2, Find find, Move move)
{
    if (s.refusing || !data.hasGroup(lv1, lv2))
        return false;
    // Every key is looked up before the first record changes, so one unknown key leaves all of
    // them where they were. An empty key list succeeds if the group exists.
    for (const QString& key : keys)
        if (!find(key))
            return false;
    for (const QString& key : keys)
        move(find(key));
    return true;
}

// Only the group the user is filed in changes; the groups granted in mapGroups stay. The reply
// repeats the accounts and the target even on failure.
void onMoveUserToGroup(LanPeerSession& s, const QStringList& accounts, const QString& lv1, const QString& lv2)
{
    LanPeerPrivate* p = s.peer;
    const bool ok = moveAll(s, p->data, accounts, lv1, lv2, [p](const QString& k) { return p->user(k); },
        [&](user_info* u) { u->lv1Name = lv1, u->lv2Name = lv2; });
    s.resolver().lanMoveUserToGroupResponse(ok, accounts, lv1, lv2);
}

// The machine keeps its index in data.machines, so its rank in the new group follows from the
// overall list until onSortItem() reorders it.
void onMoveMacToGroup(LanPeerSession& s, const QStringList& uuids, const QString& lv1, const QString& lv2)
{
    LanPeerPrivate* p = s.peer;
    const bool ok = moveAll(s, p->data, uuids, lv1, lv2, [p](const QString& k) { return p->machine(k); },
        [&](mac_info* m) { m->lv1Name = lv1, m->lv2Name = lv2; });
    s.resolver().lanMoveMacToGroupResponse(ok, uuids, lv1, lv2);
}

void onMoveOperatorToGroup(LanPeerSession& s, const QStringList& users, const QString& lv1, const QString& lv2)
{
    LanPeerPrivate* p = s.peer;
    const bool ok = moveAll(s, p->data, users, lv1, lv2, [p](const QString& k) { return p->findOperator(k); },
        [&](operator_user* o) { o->lv1Name = lv1, o->lv2Name = lv2; });
    s.resolver().lanMoveOperatorToGroupResponse(ok, users, lv1, lv2);
}

// Methods 0x0011 to 0x0015 travel with the reply flag in both directions.
const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanAddGroupCB, 0x0010, 0, &onAddGroup),
    LANPEER_ROUTE(setLanRemoveLv1GroupResultCB, 0x0011, 1, &onRemoveLv1Group),
    LANPEER_ROUTE(setLanRemoveLv2GroupResultCB, 0x0012, 1, &onRemoveLv2Group),
    LANPEER_ROUTE(setLanUpdateLv1GroupResultCB, 0x0013, 1, &onUpdateLv1Group),
    LANPEER_ROUTE(setLanUpdateLv2GroupResultCB, 0x0014, 1, &onUpdateLv2Group),
    LANPEER_ROUTE(setLanSortGroupResultCB, 0x0015, 1, &onSortGroup),
    LANPEER_ROUTE(setLanSortItemCB, 0x0016, 0, &onSortItem),
    LANPEER_ROUTE(setLanMoveUserToGroupCB, 0x0037, 0, &onMoveUserToGroup),
    LANPEER_ROUTE(setLanMoveMacToGroupCB, 0x0038, 0, &onMoveMacToGroup),
    LANPEER_ROUTE(setLanMoveOperatorToGroupCB, 0x0039, 0, &onMoveOperatorToGroup),
};

} // namespace

// Returns false, with no change and no broadcast, for an unknown group. The client's request gets
// no reply of its own; the broadcast is the answer.
bool lanpeer::removeGroup(LanPeerPrivate& peer, const QString& lv1, const QString& lv2)
{
    LanPeerSeed& data = peer.data;
    if (lv2.isEmpty() ? !data.groups.contains(lv1) : !data.hasGroup(lv1, lv2))
        return false;
    dropGroupMembers(data, lv1, lv2);
    if (lv2.isEmpty()) {
        data.groups.remove(lv1);
        data.lv1Names.removeAll(lv1);
        peer.broadcast([&](LanPeerSession& o) { o.resolver().lanRemoveLv1GroupResponse(lv1); });
        return true;
    }
    QStringList& names = data.groups[lv1];
    names.removeAll(lv2);
    // A level-1 group without level-2 groups goes with its last one.
    if (names.isEmpty()) {
        // This ends the life of the list that names refers to, so names must not be used after it.
        // Clients are told only of the level-2 removal below, not of the level-1 group that went
        // with it.
        data.groups.remove(lv1);
        data.lv1Names.removeAll(lv1);
    }
    peer.broadcast([&](LanPeerSession& o) { o.resolver().lanRemoveLv2GroupResponse(lv1, lv2); });
    return true;
}

// The handlers are local to this file, so a new one is reached only through a row in kRoutes.
lanpeer::RouteTable lanpeer::groupRoutes()
{
    return tableOf(kRoutes);
}
