// Machines: renaming and deleting, and the client's acknowledgements of the
// machine list and work-log pushes (recorded only).
#include "lanpeer_p.h"

#include <algorithm>

namespace {

// There is no reply: the state push carries the new name to every client.
void onEditMac(LanPeerSession& s, const QString& uuid, const QString& newNickname)
{
    s.peer->renameMachine(uuid, newNickname);
}

// All machines or none; their rights go with them.
void onDeleteMac(LanPeerSession& s, const QStringList& uuids)
{
    LanPeerPrivate* p = s.peer;
    LanPeerSeed& data = p->data;
    const bool ok = !s.refusing
        && std::all_of(uuids.cbegin(), uuids.cend(), [p](const QString& u) { return p->machine(u); });
    if (ok) {
        data.machines.erase(std::remove_if(data.machines.begin(), data.machines.end(),
                                [&](const mac_info& m) { return uuids.contains(m.uuid); }),
            data.machines.end());
        data.permissions.erase(std::remove_if(data.permissions.begin(), data.permissions.end(),
                                   [&](const mac_user_power& r) { return uuids.contains(r.uuid); }),
            data.permissions.end());
    }
    s.resolver().lanDeleteMacResponse(ok, uuids);
}

const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanMacInfoResultCB, 0x0031, 1, nullptr),
    LANPEER_ROUTE(setLanEditMacCB, 0x0402, 0, &onEditMac),
    LANPEER_ROUTE(setLanDeleteMacCB, 0x0403, 0, &onDeleteMac),
    LANPEER_ROUTE(setLanMacWorkLogResultCB, 0x0407, 1, nullptr),
};

} // namespace

bool LanPeerPrivate::renameMachine(const QString& uuid, const QString& name)
{
    mac_info* m = machine(uuid);
    if (!m || name.isEmpty())
        return false;
    m->macName = name;
    const mac_info now = *m;
    broadcast([&](LanPeerSession& o) { sendMachineState(o, now); });
    return true;
}

lanpeer::RouteTable lanpeer::machineRoutes()
{
    return tableOf(kRoutes);
}
