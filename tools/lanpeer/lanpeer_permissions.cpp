// Rights of users on machines. Grants, edits and deletions are answered
// machine by machine with the machine's whole map of rights.
#include "lanpeer_p.h"

#include <algorithm>

namespace {

QMap<QString, gntp_user2_power> rightsOf(const LanPeerSeed& data, const QString& uuid)
{
    QMap<QString, gntp_user2_power> out;
    for (const mac_user_power& right : data.permissions)
        if (right.uuid == uuid)
            out.insert(right.user, right.power);
    return out;
}

void setRight(LanPeerSeed& data, const QString& uuid, const QString& user, unsigned int power)
{
    for (mac_user_power& right : data.permissions) {
        if (right.uuid == uuid && right.user == user) {
            right.power = gntp_user2_power::fromUInt(power);
            return;
        }
    }
    data.permissions.append(mac_user_power{uuid, QString(), user, gntp_user2_power::fromUInt(power)});
}

void dropRights(LanPeerSeed& data, const QString& uuid, const QStringList& users)
{
    data.permissions.erase(std::remove_if(data.permissions.begin(), data.permissions.end(),
                               [&](const mac_user_power& r) { return r.uuid == uuid && users.contains(r.user); }),
        data.permissions.end());
}

// Rights go to client accounts and to the machines' own users.
bool mayHoldRights(LanPeerPrivate* p, const QString& user)
{
    return p->user(user) || LanPeerSeed::isMachineUser(user);
}

// Whether the rights of a machine may change in this request.
bool mayChangeRights(const LanPeerSession& s, const QString& uuid)
{
    return !s.refusing && !s.peer->rightsRefused.contains(uuid) && s.peer->machine(uuid);
}

void sendRights(LanPeerSession& s, bool ok, const QString& uuid)
{
    s.resolver().lanSetPermissionResult(ok, uuid, rightsOf(s.peer->data, uuid));
}

// Rows in the order of the asked machines; each names the machine.
void onQueryPermission(LanPeerSession& s, const QStringList& uuids)
{
    const LanPeerSeed& data = s.peer->data;
    QList<mac_user_power> rows;
    // Room for every right at once rather than growing the list row by row.
    rows.reserve(data.permissions.size());
    for (const QString& uuid : uuids) {
        const mac_info* m = s.refusing ? nullptr : data.machine(uuid);
        if (!m)
            continue;
        for (const mac_user_power& right : data.permissions)
            if (equalText(right.uuid, uuid))
                rows.append(mac_user_power{right.uuid, m->macName, right.user, right.power});
    }
    s.resolver().lanQueryPermissionResult(rows);
}

void onAddPermission(LanPeerSession& s, const QStringList& uuids, const QString& user, unsigned int powerValue)
{
    LanPeerPrivate* p = s.peer;
    for (const QString& uuid : uuids) {
        const bool ok = mayChangeRights(s, uuid) && mayHoldRights(p, user);
        if (ok)
            setRight(p->data, uuid, user, powerValue);
        sendRights(s, ok, uuid);
    }
}

// Each listed account's rights on the machine give way to newUser's; an
// empty newUser keeps every listed account and gives each the new rights.
void onEditPermission(LanPeerSession& s, const QMap<QString, QStringList>& mapMacAccounts, const QString& newUser,
    unsigned int powerValue)
{
    LanPeerPrivate* p = s.peer;
    for (auto it = mapMacAccounts.cbegin(); it != mapMacAccounts.cend(); ++it) {
        const bool ok = mayChangeRights(s, it.key()) && (newUser.isEmpty() || mayHoldRights(p, newUser));
        if (ok && newUser.isEmpty()) {
            for (const QString& user : it.value())
                setRight(p->data, it.key(), user, powerValue);
        } else if (ok) {
            dropRights(p->data, it.key(), it.value());
            setRight(p->data, it.key(), newUser, powerValue);
        }
        sendRights(s, ok, it.key());
    }
}

void onDelPermission(LanPeerSession& s, const QMap<QString, QStringList>& mapMacAccounts)
{
    LanPeerPrivate* p = s.peer;
    for (auto it = mapMacAccounts.cbegin(); it != mapMacAccounts.cend(); ++it) {
        const bool ok = mayChangeRights(s, it.key());
        if (ok)
            dropRights(p->data, it.key(), it.value());
        sendRights(s, ok, it.key());
    }
}

const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanQueryPermissionCB, 0x1010, 0, &onQueryPermission),
    LANPEER_ROUTE(setLanAddPermissionCB, 0x1011, 0, &onAddPermission),
    LANPEER_ROUTE(setLanEditPermissionCB, 0x1012, 0, &onEditPermission),
    LANPEER_ROUTE(setLanDelPermissionCB, 0x1013, 0, &onDelPermission),
};

} // namespace

lanpeer::RouteTable lanpeer::permissionRoutes()
{
    return tableOf(kRoutes);
}
