// File transfer messages (0x0508 to 0x0512): every message in the direction
// it travels, the 16-byte digest field, the content chunk's bounds, and a
// whole file sent in chunks the way the client sends it.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <functional>

#include "message_cases.h"

namespace {

using R = ZVProtocolResolver;

// Sixteen of these are what a digest field holds when the sender gave none; a shorter digest gets
// the rest of its sixteen, as in "abc" followed by zeros(13).
QByteArray zeros(int n)
{
    return QByteArray(n, '\0');
}

// 16 digest bytes that hold a NUL and bytes above 0x7f.
const QByteArray kMd5 = hex("00112233445566778899aabbccddeeff");

// One row for each message and direction: a name, whether the server is the sender, the resolver
// call that sends it, and the single callback expected on the other side with its arguments.
QList<MessageCase> cases()
{
    // 305 bytes that begin and end with NUL. Code that treated the chunk as a C string would stop
    // at the first byte, and code that trimmed trailing NULs would lose the last two.
    const QByteArray binary = hex("00ff00") + QByteArray(300, 'x') + hex("0000");
    return {
        {"0x0508 from the client", false, [](R& r) { r.lanMacTsfFileTaskStart(); }, call("setLanMacTsfFileTaskStartCB")},
        {"0x0508 from the server", true, [](R& r) { r.lanMacTsfFileTaskStart(); }, call("setLanMacTsfFileTaskStartCB")},
        {"0x0509", true, [](R& r) { r.lanMacTsfFileTaskBegin(7, kMd5); }, call("setLanMacTsfFileTaskBeginCB", 7, kMd5)},
        {"0x0509, no digest", true, [](R& r) { r.lanMacTsfFileTaskBegin(-2, QByteArray()); },
            call("setLanMacTsfFileTaskBeginCB", -2, zeros(16))},
        {"0x050a", true, [](R& r) { r.lanMacTsfFileBeginResponse(7, 1024, 10000); },
            call("setLanMacTsfFileBeginResultCB", 7, 1024, 10000)},
        {"0x050b from the client", false,
            [binary](R& r) { r.lanMacTsfFileContent(7, 5000, 100, binary.size(), kMd5, binary); },
            call("setLanMacTsfFileContentCB", 7, 5000, 100, binary.size(), kMd5, binary)},
        {"0x050b from the server, empty chunk", true,
            [](R& r) { r.lanMacTsfFileContent(8, 0, 0, 0, QByteArray(), QByteArray()); },
            call("setLanMacTsfFileContentCB", 8, 0, 0, 0, zeros(16), QByteArray())},
        {"0x050b reply", true, [](R& r) { r.lanMacTsfFileContentResponse(7, -1); }, call("setLanMacTsfFileContentResultCB", 7, -1)},
        {"0x050c", true, [](R& r) { r.lanMacTsfFileClose(7, 10000, kMd5); }, call("setLanMacTsfFileCloseCB", 7, 10000, kMd5)},
        {"0x050d true", true, [](R& r) { r.lanMacTsfFileEnd(7, "m1", true); }, call("setLanMacTsfFileEndCB", 7, "m1", true)},
        {"0x050d false", true, [](R& r) { r.lanMacTsfFileEnd(7, QString::fromUtf8("机1"), false); },
            call("setLanMacTsfFileEndCB", 7, QString::fromUtf8("机1"), false)},
        {"0x050e", true, [](R& r) { r.lanMacTsfFilePercent(7, 4096, 10000); }, call("setLanMacTsfFilePercentCB", 7, 4096, 10000)},
        {"0x050f", true, [](R& r) { r.lanMacTsfFileSpeed(7, 8192, 4096); }, call("setLanMacTsfFileSpeedCB", 7, 8192, 4096)},
        {"0x0510", false, [](R& r) { r.lanMacTsfFilePause("m1", 7); }, call("setLanMacTsfFilePauseCB", "m1", 7)},
        {"0x0511", false, [](R& r) { r.lanMacTsfFileResume("m1", 7); }, call("setLanMacTsfFileResumeCB", "m1", 7)},
        {"0x0512", false, [](R& r) { r.lanMacTsfFileCancel("m1", int(0xfffffff0u)); },
            call("setLanMacTsfFileCancelCB", "m1", int(0xfffffff0u))},
    };
}

// A hand-made content command.
QByteArray content(qint32 fileSize, qint32 pos, qint32 contentSize, const QByteArray& bytes)
{
    // The handle is fixed at 9 and the digest at kMd5. The three figures are written as given and
    // never derived from bytes, so a row can claim a size that differs from what it carries.
    return command(0, 0x050b, le32(9) + le32(fileSize) + le32(pos) + le32(contentSize) + kMd5 + bytes);
}

} // namespace

TEST(ResolverTransferTest, EveryMessageArrivesIntact)
{
    // Each row takes the next seed, starting at 600. A row inserted in the middle therefore shifts
    // the seeds of those after it.
    unsigned seed = 600;
    for (const MessageCase& c : cases()) {
        // A fresh link for each row keeps the recorded calls down to that row's message.
        Link link(2048, 2048, seed++);
        auto [sender, receiver] = deliver(link, c, c.fromServer);
        // Comparing the whole list also catches a callback that fires twice, or a second one that
        // fires beside the right one.
        EXPECT_EQ(receiver.calls, QList<Call>{c.expected}) << c.name;
        EXPECT_TRUE(sender.calls.isEmpty()) << c.name;
    }
}

TEST(ResolverTransferTest, PayloadBytes)
{
    // The third column is the command header in hex: the flag byte, 0x11, then the message id with
    // its low byte first. For example 01110e05 is flag 1 with id 0x050e. Each payload closes with
    // one NUL, so the end row has two zero bytes after the uuid: the result, where true is written
    // as 0, and then that closing NUL.
    const WireCase cases[] = {
        {"start: no payload", [](R& r) { r.lanMacTsfFileTaskStart(); }, "00110805", hex("00")},
        {"begin: handle and 16 digest bytes", [](R& r) { r.lanMacTsfFileTaskBegin(1, kMd5); }, "00110905",
            le32(1) + kMd5 + hex("00")},
        {"a short digest is zero-filled", [](R& r) { r.lanMacTsfFileTaskBegin(1, "abc"); }, "00110905",
            le32(1) + QByteArray("abc") + zeros(13) + hex("00")},
        {"a long digest is cut", [](R& r) { r.lanMacTsfFileTaskBegin(1, kMd5 + "tail"); }, "00110905",
            le32(1) + kMd5 + hex("00")},
        {"close with an empty digest", [](R& r) { r.lanMacTsfFileClose(1, 5, QByteArray()); }, "00110c05",
            le32(1) + le32(5) + zeros(16) + hex("00")},
        {"content: four numbers, digest, bytes", [](R& r) { r.lanMacTsfFileContent(2, 10, 4, 3, "ab", "xyz"); }, "00110b05",
            le32(2) + le32(10) + le32(4) + le32(3) + QByteArray("ab") + zeros(14) + QByteArray("xyz") + hex("00")},
        {"end: result after the uuid", [](R& r) { r.lanMacTsfFileEnd(7, "u", true); }, "00110d05", le32(7) + s("u") + hex("00") + hex("00")},
        {"progress travels with flag 1", [](R& r) { r.lanMacTsfFilePercent(1, 2, 3); }, "01110e05",
            le32(1) + le32(2) + le32(3) + hex("00")},
        {"speed travels with flag 0", [](R& r) { r.lanMacTsfFileSpeed(1, 2, 3); }, "00110f05", le32(1) + le32(2) + le32(3) + hex("00")},
        {"pause: uuid, then handle", [](R& r) { r.lanMacTsfFilePause("u", 3); }, "00111005", s("u") + le32(3) + hex("00")},
        {"resume: uuid, then handle", [](R& r) { r.lanMacTsfFileResume("u", 4); }, "00111105", s("u") + le32(4) + hex("00")},
        {"cancel: uuid, then handle", [](R& r) { r.lanMacTsfFileCancel("u", -2); }, "00111205", s("u") + le32(-2) + hex("00")},
        {"begun: handle, position, size with flag 1", [](R& r) { r.lanMacTsfFileBeginResponse(1, 4096, 10000); }, "01110a05",
            le32(1) + le32(4096) + le32(10000) + hex("00")},
        {"content reply: two numbers with flag 1", [](R& r) { r.lanMacTsfFileContentResponse(5, -6); }, "01110b05",
            le32(5) + le32(-6) + hex("00")},
    };
    // A fatal failure inside the helper only returns from the helper; the macro makes it end this
    // test too.
    ASSERT_NO_FATAL_FAILURE(expectCommandBytes(cases));

    // The start signal is the whole five-byte command.
    Peer peer(2048);
    peer.resolver.lanMacTsfFileTaskStart();
    EXPECT_EQ(commandOf(peer.frames.first()).toHex(), QByteArray("0011080500"));
}

// The figures of a chunk come from the peer and say where its bytes go: a
// chunk whose figures do not hold together reaches no callback.
TEST(ResolverTransferTest, ContentChunkIsBoundedBeforeItIsCopied)
{
    const QByteArray five("abcde");
    // A chunk is delivered when no figure is negative, pos + contentSize does not exceed fileSize,
    // and contentSize does not exceed the bytes sent. With fileSize 10, pos 5 and size 5 reach
    // exactly 10 and pass, while pos 6 reaches 11 and is refused. The sum needs more than 32 bits:
    // 0x7fffffff + 5 would wrap to a negative number and look as if it fitted. Surplus bytes are
    // no error; a size of 2 delivers "ab" out of "abcde".
    const struct {
        const char* name;
        QByteArray command;
        QList<Call> expected;
    } cases[] = {
        {"all five bytes", content(10, 0, 5, five), {call("setLanMacTsfFileContentCB", 9, 10, 0, 5, kMd5, five)}},
        {"fewer than were sent", content(10, 3, 2, five), {call("setLanMacTsfFileContentCB", 9, 10, 3, 2, kMd5, QByteArray("ab"))}},
        {"ending exactly at fileSize", content(10, 5, 5, five), {call("setLanMacTsfFileContentCB", 9, 10, 5, 5, kMd5, five)}},
        {"more than were sent", content(10, 0, 7, five), {}},
        {"reaching into the final NUL", content(10, 0, 6, five), {}},
        {"reaching past fileSize", content(10, 6, 5, five), {}},
        {"negative contentSize", content(10, 0, -1, five), {}},
        {"negative pos", content(10, -1, 5, five), {}},
        {"negative fileSize", content(-1, 0, 0, QByteArray()), {}},
        {"pos + contentSize beyond 32 bits", content(0x7fffffff, 0x7fffffff, 5, five), {}},
        {"huge contentSize", content(0x7fffffff, 0, 0x7fffffff, five), {}},
        {"digest cut short", command(0, 0x050b, le32(9) + le32(10) + le32(0) + le32(0) + hex("0011")), {}},
        {"numbers cut short", command(0, 0x050b, le32(9) + le32(10)), {}},
        {"empty payload", command(0, 0x050b, QByteArray()), {}},
    };
    for (const auto& c : cases) {
        Peer peer(2048);
        // Hooks go in before the command does. Without them the rows that expect no call would
        // pass whatever the resolver did.
        hookAll(peer);
        inject(peer, c.command);
        EXPECT_EQ(peer.calls, c.expected) << c.name;
    }
}

TEST(ResolverTransferTest, DecodersActOnTheirOwnFlag)
{
    // Three numbers form a complete payload for progress, speed and begun alike, so in those rows
    // the flag alone decides whether a callback fires.
    const QByteArray three = le32(1) + le32(2) + le32(3);
    // Id 0x050b is used both ways: flag 0 carries file content, flag 1 the two-number
    // acknowledgement. A decoder that ignored the flag would take one for the other.
    const struct {
        const char* name;
        QByteArray command;
        QList<Call> expected;
    } cases[] = {
        {"progress with flag 1", command(1, 0x050e, three), {call("setLanMacTsfFilePercentCB", 1, 2, 3)}},
        {"progress with flag 0", command(0, 0x050e, three), {}},
        {"speed with flag 0", command(0, 0x050f, three), {call("setLanMacTsfFileSpeedCB", 1, 2, 3)}},
        {"speed with flag 1", command(1, 0x050f, three), {}},
        {"start with flag 1", command(1, 0x0508, QByteArray()), {}},
        {"begun with flag 0", command(0, 0x050a, three), {}},
        {"content acknowledgement", command(1, 0x050b, le32(4) + le32(5)), {call("setLanMacTsfFileContentResultCB", 4, 5)}},
        {"end with flag 1", command(1, 0x050d, le32(1) + s("u") + hex("00")), {}},
        {"cancel with flag 1", command(1, 0x0512, s("u") + le32(1)), {}},
        // A digest cut short arrives empty rather than half-filled.
        {"begin, digest cut short", command(0, 0x0509, le32(7) + hex("0102030405")), {call("setLanMacTsfFileTaskBeginCB", 7, QByteArray())}},
    };
    for (const auto& c : cases) {
        Peer peer(2048);
        hookAll(peer);
        inject(peer, c.command);
        EXPECT_EQ(peer.calls, c.expected) << c.name;
    }
}

// A 10000-byte file leaves in chunks of at most 4096 bytes, the digest only
// in the chunk that ends it, and the receiver puts the file back together.
TEST(ResolverTransferTest, FileTravelsInChunks)
{
    QByteArray file(10000, '\0');
    // i * 131 repeats every 256 bytes, so i / 256 is added to make the blocks differ. Offsets 0,
    // 4096 and 8192 hold 0, 16 and 32; without that term a chunk written at the wrong multiple of
    // 4096 would go unnoticed.
    for (int i = 0; i < file.size(); ++i)
        file[i] = char((i * 131 + i / 256) & 0xff);
    const QByteArray digest = QCryptographicHash::hash(file, QCryptographicHash::Md5);

    // One buffer size is smaller than a 4096-byte chunk and the other is larger.
    for (int buffer : {2048, 10240}) {
        Link link(buffer, buffer, 77);
        HOOK(link.server, setLanMacTsfFileContentCB);
        // pos advances by the chunk's real length, through 0, 4096 and 8192 to 10000. The final
        // mid() returns only the 1808 bytes that are left.
        for (int pos = 0; pos < file.size();) {
            const QByteArray chunk = file.mid(pos, 4096);
            // Must be worked out before pos moves on: 8192 + 1808 equals 10000 only for the final
            // chunk.
            const bool last = pos + chunk.size() == file.size();
            link.client.resolver.lanMacTsfFileContent(3, file.size(), pos, chunk.size(), last ? digest : QByteArray(), chunk);
            pos += chunk.size();
        }
        link.pump();

        // The first two chunks were sent with an empty digest but arrive with sixteen zeros,
        // because the field has a fixed width on the wire.
        const QList<Call> expected{
            call("setLanMacTsfFileContentCB", 3, 10000, 0, 4096, zeros(16), file.mid(0, 4096)),
            call("setLanMacTsfFileContentCB", 3, 10000, 4096, 4096, zeros(16), file.mid(4096, 4096)),
            call("setLanMacTsfFileContentCB", 3, 10000, 8192, 1808, digest, file.mid(8192)),
        };
        EXPECT_EQ(link.server.calls, expected) << "buffer " << buffer;

        // Starts at full length so that each replace() overwrites as many bytes as it inserts and
        // the later offsets stay valid.
        QByteArray assembled(10000, '\0');
        for (const Call& c : link.server.calls) {
            // Argument 5 is the chunk's bytes, 2 its position and 4 its digest, in the order of
            // the expected calls above.
            const QByteArray bytes = c.args[5].toByteArray();
            assembled.replace(c.args[2].toInt(), bytes.size(), bytes);
        }
        EXPECT_EQ(assembled, file);
        // The digest is taken from the last call, the only one that carries it.
        EXPECT_EQ(QCryptographicHash::hash(assembled, QCryptographicHash::Md5), link.server.calls.last().args[4].toByteArray());
    }
}
