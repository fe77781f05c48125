// Remote screen: a connection watches (mode 1) or operates (mode 2) an
// online machine's screen, or leaves its remote view (mode 0). Switching a
// view on pushes the screen at once; touches are recorded only.
#include "lanpeer_p.h"

namespace {

void onSetMode(LanPeerSession& s, const QString& uuid, int modeSet)
{
    const LanPeerScreen& screen = s.peer->data.screen;
    const mac_info* m = s.peer->machine(uuid);
    const bool ok = m && modeSet >= 0 && modeSet <= 2 && (modeSet == 0 || m->state != 0);
    if (ok && modeSet == 0)
        s.remoteModes.remove(uuid);
    else if (ok)
        s.remoteModes.insert(uuid, modeSet);
    const int mode = s.remoteModes.value(uuid);
    s.resolver().lanRemoteSetModeResponse(ok, uuid, mode, screen.width, screen.height);
    if (ok && mode != 0)
        lanpeer::sendRemoteScreen(s, uuid);
}

const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanRemoteSetModeCB, 0x0601, 0, &onSetMode),
    LANPEER_ROUTE(setLanRemoteScreenTouchCB, 0x0602, 0, nullptr),
};

} // namespace

void lanpeer::sendRemoteScreen(LanPeerSession& session, const QString& uuid)
{
    const LanPeerScreen& screen = session.peer->data.screen;
    ZVProtocolResolver& r = session.resolver();
    r.lanRemoteUpdatePageResponse(uuid, screen.pageId);
    r.lanRemoteUpdateAttrResponse(uuid, screen.attr);
    r.lanRemoteUpdateImageResponse(uuid, screen.image);
    r.lanRemoteUpdateScreenResponse(uuid, screen.picture);
}

lanpeer::RouteTable lanpeer::screenRoutes()
{
    return tableOf(kRoutes);
}
