// File transfer messages: 0x0508 to 0x0512, the tasks that the add-task
// message 0x0507 registers. Most are server pushes with flag 0; the start
// signal and the file content travel both ways. The resolver keeps no task
// state: the taskHandle alone ties the messages of one task together.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"

using namespace zvres;

namespace {

// An MD5 digest in its 16-byte form.
struct Digest;

} // namespace

namespace zvres {

// Always 16 bytes on the wire. The client passes an empty digest for every
// chunk but the one that ends a file, so a shorter argument is padded with
// zero bytes and a longer one cut; nothing past the argument is read.
template <>
struct Codec<Digest> {
    using type = QByteArray;
    static constexpr int kSize = 16;

    static QByteArray read(PayloadReader& r, ListRule) { return r.raw(kSize); }
    static void write(PayloadWriter& w, const QByteArray& md5)
    {
        QByteArray bytes = md5.left(kSize);
        bytes.append(QByteArray(kSize - bytes.size(), '\0'));
        w.raw(bytes);
    }
};

} // namespace zvres

namespace {

constexpr ushort kTaskStart = 0x0508;
constexpr ushort kTaskBegin = 0x0509;
constexpr ushort kFileBegin = 0x050a;
constexpr ushort kFileContent = 0x050b;
constexpr ushort kFileClose = 0x050c;
constexpr ushort kFileEnd = 0x050d;
constexpr ushort kFilePercent = 0x050e;
constexpr ushort kFileSpeed = 0x050f;
constexpr ushort kFilePause = 0x0510;
constexpr ushort kFileResume = 0x0511;
constexpr ushort kFileCancel = 0x0512;

using Empty = Plain<SignedAnyLeft>;
using TaskBegin = Plain<SignedAnyLeft, int, Digest>;
// taskHandle and two figures: begin (0x050a), progress (0x050e), speed (0x050f).
using ThreeInts = Plain<SignedAnyLeft, int, int, int>;
using ContentReply = Plain<SignedAnyLeft, int, int>;
using Close = Plain<SignedAnyLeft, int, int, Digest>;
using End = Plain<SignedAnyLeft, int, QString, bool>;
using TaskControl = Plain<SignedAnyLeft, QString, int>;

using ContentFn = void (*)(void*, int taskHandle, int fileSize, int pos, int contentSize, const QByteArray& md5,
    const QByteArray& content);

// taskHandle, fileSize, pos, contentSize, 16 digest bytes, then contentSize
// content bytes ahead of the command's final NUL. The receiver places the
// content at pos in a buffer of fileSize bytes, so a chunk whose figures do
// not fit together (a negative figure, content beyond the bytes that came,
// or content reaching past fileSize) is dropped before anything is copied.
void handleContent(const Incoming& in, Callback cb)
{
    if (!cb)
        return;
    PayloadReader r(in.payload, in.size);
    const qint32 taskHandle = r.i32();
    const qint32 fileSize = r.i32();
    const qint32 pos = r.i32();
    const qint32 contentSize = r.i32();
    const QByteArray md5 = r.raw(Codec<Digest>::kSize);
    if (r.failed() || fileSize < 0 || pos < 0 || contentSize < 0)
        return;
    if (contentSize > r.left() - 1 || qint64(pos) + contentSize > fileSize)
        return;
    const QByteArray content = r.raw(contentSize);
    reinterpret_cast<ContentFn>(cb)(in.context, taskHandle, fileSize, pos, contentSize, md5, content);
}

const MessageRow kRows[] = {
    requestOnly(kTaskStart, &Empty::handle),
    requestOnly(kTaskBegin, &TaskBegin::handle),
    replyOnly(kFileBegin, &ThreeInts::handle),
    requestReply(kFileContent, &handleContent, &ContentReply::handle),
    requestOnly(kFileClose, &Close::handle),
    requestOnly(kFileEnd, &End::handle),
    // Progress is the one push of the family that travels with flag 1.
    replyOnly(kFilePercent, &ThreeInts::handle),
    requestOnly(kFileSpeed, &ThreeInts::handle),
    requestOnly(kFilePause, &TaskControl::handle),
    requestOnly(kFileResume, &TaskControl::handle),
    requestOnly(kFileCancel, &TaskControl::handle),
};

} // namespace

MessageTable zvres::transferMessages()
{
    return tableOf(kRows);
}

void ZVProtocolResolver::lanMacTsfFileTaskStart()
{
    d->send<Empty>(0, kTaskStart);
}

void ZVProtocolResolver::setLanMacTsfFileTaskStartCB(Empty::Fn cb)
{
    d->setCallback(kTaskStart, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacTsfFileTaskBegin(int taskHandle, const QByteArray& md5)
{
    d->send<TaskBegin>(0, kTaskBegin, taskHandle, md5);
}

void ZVProtocolResolver::setLanMacTsfFileTaskBeginCB(TaskBegin::Fn cb)
{
    d->setCallback(kTaskBegin, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacTsfFileBeginResponse(int taskHandle, int curTsfLength, int fileSize)
{
    d->send<ThreeInts>(1, kFileBegin, taskHandle, curTsfLength, fileSize);
}

void ZVProtocolResolver::setLanMacTsfFileBeginResultCB(ThreeInts::Fn cb)
{
    d->setCallback(kFileBegin, Slot::Result, cb);
}

// All of content goes out; the receiver takes contentSize bytes, so the
// sender passes contentSize equal to content's size.
void ZVProtocolResolver::lanMacTsfFileContent(int taskHandle, int fileSize, int pos, int contentSize,
    const QByteArray& md5, const QByteArray& content)
{
    ZVProtocolResolverPrivate::CommandWriter w;
    w.i32(taskHandle);
    w.i32(fileSize);
    w.i32(pos);
    w.i32(contentSize);
    Codec<Digest>::write(w, md5);
    w.raw(content);
    d->sendCommand(0, kFileContent, w);
}

void ZVProtocolResolver::setLanMacTsfFileContentCB(ContentFn cb)
{
    d->setCallback(kFileContent, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacTsfFileContentResponse(int first, int second)
{
    d->send<ContentReply>(1, kFileContent, first, second);
}

void ZVProtocolResolver::setLanMacTsfFileContentResultCB(ContentReply::Fn cb)
{
    d->setCallback(kFileContent, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacTsfFileClose(int taskHandle, int fileSize, const QByteArray& md5)
{
    d->send<Close>(0, kFileClose, taskHandle, fileSize, md5);
}

void ZVProtocolResolver::setLanMacTsfFileCloseCB(Close::Fn cb)
{
    d->setCallback(kFileClose, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacTsfFileEnd(int taskHandle, const QString& uuid, bool result)
{
    d->send<End>(0, kFileEnd, taskHandle, uuid, result);
}

void ZVProtocolResolver::setLanMacTsfFileEndCB(End::Fn cb)
{
    d->setCallback(kFileEnd, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacTsfFilePercent(int taskHandle, int filePos, int fileSize)
{
    d->send<ThreeInts>(1, kFilePercent, taskHandle, filePos, fileSize);
}

void ZVProtocolResolver::setLanMacTsfFilePercentCB(ThreeInts::Fn cb)
{
    d->setCallback(kFilePercent, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacTsfFileSpeed(int taskHandle, int curTsfSize, int lastTsfSize)
{
    d->send<ThreeInts>(0, kFileSpeed, taskHandle, curTsfSize, lastTsfSize);
}

void ZVProtocolResolver::setLanMacTsfFileSpeedCB(ThreeInts::Fn cb)
{
    d->setCallback(kFileSpeed, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacTsfFilePause(const QString& uuid, int taskHandle)
{
    d->send<TaskControl>(0, kFilePause, uuid, taskHandle);
}

void ZVProtocolResolver::setLanMacTsfFilePauseCB(TaskControl::Fn cb)
{
    d->setCallback(kFilePause, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacTsfFileResume(const QString& uuid, int taskHandle)
{
    d->send<TaskControl>(0, kFileResume, uuid, taskHandle);
}

void ZVProtocolResolver::setLanMacTsfFileResumeCB(TaskControl::Fn cb)
{
    d->setCallback(kFileResume, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacTsfFileCancel(const QString& uuid, int taskHandle)
{
    d->send<TaskControl>(0, kFileCancel, uuid, taskHandle);
}

void ZVProtocolResolver::setLanMacTsfFileCancelCB(TaskControl::Fn cb)
{
    d->setCallback(kFileCancel, Slot::Request, cb);
}
