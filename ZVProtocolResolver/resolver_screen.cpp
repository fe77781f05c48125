// Remote screen messages: 0x0601 to 0x0606. A client switches the remote
// view of a machine, sends touches to its screen, and receives the screen's
// updates; the resolver passes the update bytes through unread.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"

using namespace zvres;

namespace {

// An i32 byte count, then that many raw bytes.
struct CountedBytes;

} // namespace

namespace zvres {

// The count comes from the peer: a negative one, or one that reaches into
// the command's final NUL or beyond, delivers an empty array and consumes
// nothing, so nothing is allocated or copied for it.
template <>
struct Codec<CountedBytes> {
    using type = QByteArray;
    static QByteArray read(PayloadReader& r, ListRule)
    {
        const qint32 size = r.i32();
        if (r.failed() || size < 0 || size > r.left() - 1)
            return QByteArray();
        return r.raw(size);
    }
    static void write(PayloadWriter& w, const QByteArray& bytes) { w.blob(bytes); }
};

} // namespace zvres

namespace {

constexpr ushort kSetMode = 0x0601;
constexpr ushort kScreenTouch = 0x0602;
constexpr ushort kUpdatePage = 0x0603;
constexpr ushort kUpdateAttr = 0x0604;
constexpr ushort kUpdateImage = 0x0605;
constexpr ushort kUpdateScreen = 0x0606;

using SetMode = Plain<SignedAnyLeft, QString, int>;
// The result travels first: result, uuid, mode, screen width and height.
using SetModeReply = Plain<SignedAnyLeft, bool, QString, int, int, int>;
using Touch = Plain<SignedAnyLeft, QString, unsigned char, unsigned short, unsigned short>;
using Page = Plain<SignedAnyLeft, QString, unsigned int>;
// Widget attributes, an image, or the whole screen as a picture.
using Update = Plain<SignedAnyLeft, QString, CountedBytes>;

const MessageRow kRows[] = {
    requestReply(kSetMode, &SetMode::handle, &SetModeReply::handle),
    requestOnly(kScreenTouch, &Touch::handle),
    replyOnly(kUpdatePage, &Page::handle),
    replyOnly(kUpdateAttr, &Update::handle),
    replyOnly(kUpdateImage, &Update::handle),
    replyOnly(kUpdateScreen, &Update::handle),
};

} // namespace

MessageTable zvres::screenMessages()
{
    return tableOf(kRows);
}

void ZVProtocolResolver::lanRemoteSetMode(const QString& uuid, int modeSet)
{
    d->send<SetMode>(0, kSetMode, uuid, modeSet);
}

void ZVProtocolResolver::setLanRemoteSetModeCB(SetMode::Fn cb)
{
    d->setCallback(kSetMode, Slot::Request, cb);
}

void ZVProtocolResolver::lanRemoteSetModeResponse(bool result, const QString& uuid, int mode, int x, int y)
{
    d->send<SetModeReply>(1, kSetMode, result, uuid, mode, x, y);
}

void ZVProtocolResolver::setLanRemoteSetModeResultCB(SetModeReply::Fn cb)
{
    d->setCallback(kSetMode, Slot::Result, cb);
}

void ZVProtocolResolver::lanRemoteScreenTouch(const QString& uuid, unsigned char action, unsigned short x,
    unsigned short y)
{
    d->send<Touch>(0, kScreenTouch, uuid, action, x, y);
}

void ZVProtocolResolver::setLanRemoteScreenTouchCB(Touch::Fn cb)
{
    d->setCallback(kScreenTouch, Slot::Request, cb);
}

void ZVProtocolResolver::lanRemoteUpdatePageResponse(const QString& uuid, unsigned int pageId)
{
    d->send<Page>(1, kUpdatePage, uuid, pageId);
}

void ZVProtocolResolver::setLanRemoteUpdatePageResultCB(Page::Fn cb)
{
    d->setCallback(kUpdatePage, Slot::Result, cb);
}

void ZVProtocolResolver::lanRemoteUpdateAttrResponse(const QString& uuid, const QByteArray& bufAttr)
{
    d->send<Update>(1, kUpdateAttr, uuid, bufAttr);
}

void ZVProtocolResolver::setLanRemoteUpdateAttrResultCB(Update::Fn cb)
{
    d->setCallback(kUpdateAttr, Slot::Result, cb);
}

void ZVProtocolResolver::lanRemoteUpdateImageResponse(const QString& uuid, const QByteArray& bufImage)
{
    d->send<Update>(1, kUpdateImage, uuid, bufImage);
}

void ZVProtocolResolver::setLanRemoteUpdateImageResultCB(Update::Fn cb)
{
    d->setCallback(kUpdateImage, Slot::Result, cb);
}

void ZVProtocolResolver::lanRemoteUpdateScreenResponse(const QString& uuid, const QByteArray& bufImage)
{
    d->send<Update>(1, kUpdateScreen, uuid, bufImage);
}

void ZVProtocolResolver::setLanRemoteUpdateScreenResultCB(Update::Fn cb)
{
    d->setCallback(kUpdateScreen, Slot::Result, cb);
}
