// Remote screen: a connection watches (mode 1) or operates (mode 2) an
// online machine's screen, or leaves its remote view (mode 0). Switching a
// view on pushes the screen at once. A touch from a connection that
// operates the machine leaves a marker on the frames the screen timer
// pushes (see LanPeer::setScreenFrames).
#include "lanpeer_p.h"

#include <QtEndian>

#include <cstring>

#include "zv_misc.h"

namespace {

void onSetMode(LanPeerSession& s, const QString& uuid, int modeSet)
{
    const LanPeerScreen& screen = s.peer->data.screen;
    const mac_info* m = s.peer->machine(uuid);
    const bool ok = !s.refusing && m && modeSet >= 0 && modeSet <= 2 && (modeSet == 0 || m->state != 0);
    if (ok && modeSet == 0)
        s.remoteModes.remove(uuid);
    else if (ok)
        s.remoteModes.insert(uuid, modeSet);
    const int mode = s.remoteModes.value(uuid);
    s.resolver().lanRemoteSetModeResponse(ok, uuid, mode, screen.width, screen.height);
    if (ok && mode != 0)
        lanpeer::sendRemoteScreen(s, uuid);
}

void onTouch(LanPeerSession& s, const QString& uuid, unsigned char, unsigned short x, unsigned short y)
{
    if (s.remoteModes.value(uuid) == 2)
        s.peer->touchMarks.insert(uuid, QPoint(x, y));
}

constexpr quint16 kBackground = 0x2124; // dark blue-grey
constexpr quint16 kBar = 0xFD20;        // orange
constexpr quint16 kMarker = 0xFFFF;
constexpr int kBarWidth = 40;
constexpr int kBarStep = 24;
constexpr int kMaxFrameSide = 2048;

const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanRemoteSetModeCB, 0x0601, 0, &onSetMode),
    LANPEER_ROUTE(setLanRemoteScreenTouchCB, 0x0602, 0, &onTouch),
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

QByteArray lanpeer::screenFrame(const LanPeerPrivate& peer, const QString& uuid)
{
    const int w = qBound(1, peer.data.screen.width, kMaxFrameSide);
    const int h = qBound(1, peer.data.screen.height, kMaxFrameSide);
    const int stride = (w * 2 + 3) & ~3;
    QByteArray file(ZV_BITMAP_RGB565_HEADER_SIZE + stride * h, '\0');
    auto* bytes = reinterpret_cast<zv_u8_t*>(file.data());
    if (zv_bitmap_rgb565_header(bytes, zv_u32_t(w), zv_u32_t(h), zv_u32_t(file.size())) == 0)
        return QByteArray();
    const int barX = int((quint64(peer.frameNumber) * kBarStep) % quint64(w));
    const QPoint mark = peer.touchMarks.value(uuid, QPoint(-100, -100));
    for (int y = 0; y < h; ++y) {
        zv_u8_t* row = bytes + ZV_BITMAP_RGB565_HEADER_SIZE + y * stride;
        for (int x = 0; x < w; ++x) {
            quint16 pixel = kBackground;
            if (x >= barX && x < barX + kBarWidth)
                pixel = kBar;
            if (qAbs(x - mark.x()) <= 6 && qAbs(y - mark.y()) <= 6)
                pixel = kMarker;
            qToLittleEndian(pixel, row + 2 * x);
        }
    }
    return file;
}

void lanpeer::screenTick(LanPeerPrivate& peer)
{
    ++peer.frameNumber;
    QMap<QString, QByteArray> frames;
    peer.broadcast([&](LanPeerSession& s) {
        for (auto it = s.remoteModes.cbegin(); it != s.remoteModes.cend(); ++it) {
            if (it.value() == 0)
                continue;
            // While the last frame of this screen has not wholly left, the
            // client is behind the frames (a slow link) and gets no new
            // one: a live screen drops frames instead of queueing them
            // without end, ahead of every later answer. Other bytes waiting
            // (a fetch that streams, another screen) do not count: the
            // frame waits behind them, and each screen keeps moving.
            const qint64 left = s.socket->bytesTaken() - s.socket->bytesToWrite();
            if (left < s.screenFrameEnds.value(it.key()))
                continue;
            if (!frames.contains(it.key()))
                frames.insert(it.key(), screenFrame(peer, it.key()));
            s.resolver().lanRemoteUpdateScreenResponse(it.key(), frames.value(it.key()));
            s.screenFrameEnds.insert(it.key(), s.socket->bytesTaken());
        }
    });
}

lanpeer::RouteTable lanpeer::screenRoutes()
{
    return tableOf(kRoutes);
}
