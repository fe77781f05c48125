// Remote screen: a connection watches (mode 1) or operates (mode 2) an
// online machine's screen, or leaves its remote view (mode 0). Switching a
// view on pushes the screen at once. A touch from a connection that
// operates the machine leaves a marker on the frames the screen timer
// pushes (see LanPeer::setScreenFrames), or, for a test of a client that
// must keep up with large pictures, a big PNG recoloured per frame (see
// LanPeer::setScreenPng).
#include "lanpeer_p.h"

#include <QtEndian>

#include <array>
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

namespace {

quint32 pngCrc(const char* data, int length)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (int i = 0; i < length; ++i)
        c = table[(c ^ quint8(data[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    png.append(length, 4);
    const int typeAt = png.size();
    png.append(type, 4);
    png.append(data);
    char crc[4];
    qToBigEndian(pngCrc(png.constData() + typeAt, 4 + data.size()), crc);
    png.append(crc, 4);
}

} // namespace

QByteArray lanpeer::palettePng(int side, int* paletteAt)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(side), header.data());
    qToBigEndian(quint32(side), header.data() + 4);
    header[8] = 8; // bits per index
    header[9] = 3; // palette colours
    // Upper half colour 0, lower half colour 1; each row starts with its
    // filter byte (none).
    QByteArray pixels(qsizetype(side) * (side + 1), '\0');
    for (int y = side / 2; y < side; ++y)
        std::memset(pixels.data() + qsizetype(y) * (side + 1) + 1, 1, size_t(side));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    *paletteAt = png.size();
    appendChunk(png, "PLTE", QByteArray("\x30\x34\x40\x00\x00\x00", 6));
    // qCompress gives a zlib stream behind a 4-byte length: the stream is
    // what the image data chunk holds.
    appendChunk(png, "IDAT", qCompress(pixels, 9).mid(4));
    appendChunk(png, "IEND", QByteArray());
    return png;
}

QByteArray lanpeer::recolouredPng(QByteArray png, int paletteAt, quint32 frame)
{
    // Colour 1 is the frame's own; consecutive frames differ.
    char* colour = png.data() + paletteAt + 8 + 3;
    colour[0] = char((frame * 73u) & 0xff);
    colour[1] = char((frame * 151u + 64u) & 0xff);
    colour[2] = char((frame * 211u + 128u) & 0xff);
    qToBigEndian(pngCrc(png.constData() + paletteAt + 4, 4 + 6), png.data() + paletteAt + 8 + 6);
    return png;
}

QByteArray lanpeer::screenFrame(const LanPeerPrivate& peer, const QString& uuid)
{
    if (!peer.pngFrame.isEmpty())
        return recolouredPng(peer.pngFrame, peer.pngPalette, peer.frameNumber);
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
