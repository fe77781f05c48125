// Resolver core: buffer sizes, the command block, frame order numbers,
// fragmentation and reassembly, drops, re-entrant sends and concurrent
// senders.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <thread>
#include <vector>

#include "resolver_link.h"
#include "zv_coding.h"

namespace {

// A file list whose price-delete command is about `bytes` long.
QStringList filesOfSize(int bytes, char fill = 'f')
{
    QStringList files;
    int total = 4 + 2 + 1; // command header, count, terminator
    int i = 0;
    while (total < bytes) {
        // A name takes up to 99 characters plus its NUL, so a full one adds 100 bytes. For 2048
        // bytes, 20 full names bring total from 7 to 2007, and the last gets 40 characters to end
        // at exactly 2048.
        const int len = qMin(99, bytes - total - 1);
        // The running number keeps the names distinct, and the padding goes in front, so a long
        // name starts with fill. At least one character is used, so with a single byte left the
        // command ends one byte over the requested size.
        QString name = QString::number(i++).rightJustified(qMax(1, len), QLatin1Char(fill));
        total += name.size() + 1;
        files.append(name);
    }
    return files;
}

// Qt takes a plain function as its message handler, so the collected lines have to be reached
// through globals.
QtMessageHandler g_previousHandler = nullptr;
QStringList* g_debugLines = nullptr;

void collectDebug(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (g_debugLines)
        g_debugLines->append(text);
}

} // namespace

TEST(ResolverCoreTest, BufferSizeSetsTheLargestFrame)
{
    const struct {
        int requested;
        int frame;
    } cases[] = {
        {0, 2048},
        {-5, 2048},
        {10240, 10240},
        {70000, 65535},
    };
    for (const auto& c : cases) {
        Peer peer(c.requested);
        // 80000 bytes exceed even the largest buffer of 65535, so the command is split in each
        // case and its first frame comes out full, which makes that frame a measure of the buffer.
        peer.resolver.lanDeleteFilePrice(filesOfSize(80000));
        ASSERT_GT(peer.frames.size(), 1) << c.requested;
        EXPECT_EQ(peer.frames.first().size(), c.frame) << c.requested;
        for (const QByteArray& frame : peer.frames)
            EXPECT_LE(frame.size(), c.frame) << c.requested;
    }
}

TEST(ResolverCoreTest, EmptyBuilderSendsAFiveByteCommand)
{
    Peer peer(2048);
    peer.resolver.lanAddGroupResponse();
    ASSERT_EQ(peer.frames.size(), 1);
    const QByteArray frame = peer.frames.first();
    // 14 bytes stand before the command; the command is flag, type, two bytes of id with the low
    // one first, and the terminator, so 0x0010 appears as 1000 in the hex below.
    EXPECT_EQ(frame.size(), 12 + 2 + 5);
    EXPECT_EQ(frame.left(4), QByteArray("ZVSK"));
    EXPECT_EQ(commandOf(frame).toHex(), QByteArray("0111100000"));

    // On the wire the flag stays plain and the rest is scrambled.
    QByteArray scrambled = hex("11100000");
    auto* b = reinterpret_cast<zv_u8_t*>(scrambled.data());
    // Input and output are the same buffer, and the 4 bytes are type, id and terminator; the plain
    // flag is put in front for the comparison.
    ASSERT_TRUE(zv_coding_encrypt_fast(b, b, 4));
    EXPECT_EQ(frame.mid(14).toHex(), (QByteArray(1, '\x01') + scrambled).toHex());
}

TEST(ResolverCoreTest, OrderNumbersCountEveryFrame)
{
    Peer peer(2048);
    peer.resolver.lanMacLoginResponse(QStringLiteral("m1"));
    peer.resolver.lanMacLoginResponse(QStringLiteral("m2"));
    peer.resolver.lanDeleteFilePrice(filesOfSize(5000)); // three frames
    peer.resolver.lanMacLoginResponse(QStringLiteral("m3"));
    // One frame each for m1, m2 and m3 and three for the long command: orders 0 to 5, with frames
    // 2 to 4 belonging to the long one.
    ASSERT_EQ(peer.frames.size(), 6);
    for (int i = 0; i < peer.frames.size(); ++i)
        EXPECT_EQ(frameOrder(peer.frames[i]), i);
    EXPECT_EQ(peer.frames[2].size(), 2048) << "the first piece leaves before its fragments";
    EXPECT_EQ(peer.frames[3].size(), 2048);
    EXPECT_LT(peer.frames[4].size(), 2048);
}

// The head carries the low 16 bits of the order, which wrap within hours of a
// busy session: 65535 is followed by 0, also inside a fragmented message,
// and nothing at the other end goes by the order.
TEST(ResolverCoreTest, OrderNumbersWrapAfter65535AndEveryMessageArrives)
{
    Link link;
    HOOK(link.server, setLanMacInfoResultCB);
    HOOK(link.server, setLanDeleteFilePriceCB);
    // The single-frame messages use orders 0 to 65533, which places the wrap inside the three
    // frames of the next command; another count would move it elsewhere.
    constexpr int kBefore = 65534;
    for (int i = 0; i < kBefore; ++i)
        link.client.resolver.lanMacInfoResponse();
    const QStringList files = filesOfSize(5000); // three frames: 65534, 65535, 0
    link.client.resolver.lanDeleteFilePrice(files);
    link.client.resolver.lanMacInfoResponse();
    const int sent = link.client.frames.size();
    ASSERT_EQ(sent, kBefore + 4);
    const quint16 tail[] = {65533, 65534, 65535, 0, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frameOrder(link.client.frames[sent - 5 + i]), tail[i]);
    link.pump();
    // 65538 frames give 65536 calls, because the three frames of the long command end in one call.
    ASSERT_EQ(link.server.calls.size(), kBefore + 2);
    EXPECT_EQ(link.server.calls.at(kBefore), call("setLanDeleteFilePriceCB", files));
    EXPECT_EQ(link.server.calls.last().name, "setLanMacInfoResultCB");
}

TEST(ResolverCoreTest, LongCommandArrivesWholeAcrossRandomChunks)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        Link link(2048, 2048, seed);
        HOOK(link.server, setLanDeleteFilePriceCB);
        const QStringList files = filesOfSize(5000);
        const QStringList small{QStringLiteral("x")};
        // A short command on either side of the long one checks both borders of the reassembly:
        // nothing of a neighbour may slip into it, and nothing of it may remain for the next.
        link.client.resolver.lanDeleteFilePrice(small);
        link.client.resolver.lanDeleteFilePrice(files);
        link.client.resolver.lanDeleteFilePrice(small);
        link.pump();
        const QList<Call> expected{call("setLanDeleteFilePriceCB", small), call("setLanDeleteFilePriceCB", files),
            call("setLanDeleteFilePriceCB", small)};
        EXPECT_EQ(link.server.calls, expected) << "seed " << seed;
    }
}

// The engine splits as soon as command, head and address length do not fit
// the buffer. A command just under the buffer size, or one between a small
// buffer and 1472 bytes, must still leave completely with its own send.
TEST(ResolverCoreTest, CommandsNearTheBufferSizeLeaveAtOnce)
{
    // With the 14 bytes in front, 2040 becomes 2054 and 10236 becomes 10250, so these commands are
    // too large for their buffers although the command alone would fit.
    const struct {
        int buffer;
        int command;
    } cases[] = {
        {2048, 2040},
        {2048, 2048},
        {1024, 1200},
        {1024, 1472},
        {10240, 10236},
    };
    for (const auto& c : cases) {
        Link link(c.buffer, c.buffer);
        HOOK(link.server, setLanDeleteFilePriceCB);
        const QStringList files = filesOfSize(c.command);
        link.client.resolver.lanDeleteFilePrice(files);
        // Counted before pump(), so both frames must have left during the send itself and not with
        // some later message.
        EXPECT_EQ(link.client.frames.size(), 2) << c.command;
        link.pump();
        EXPECT_EQ(link.server.calls, QList<Call>{call("setLanDeleteFilePriceCB", files)}) << c.command;
    }
}

TEST(ResolverCoreTest, DamagedFrameReachesNoCallback)
{
    Peer client(2048);
    client.resolver.lanMacLoginResponse(QStringLiteral("m1"));
    // A copy: changing it leaves the frame in client.frames whole for the second half of the test.
    QByteArray frame = client.frames.first();
    frame[frame.size() - 2] = char(frame[frame.size() - 2] ^ 0x40); // breaks the data check

    Peer server(2048);
    hookAll(server);
    QStringList lines;
    // The list is set before the handler goes in, and the handler is taken out before the pointer
    // is cleared, so the handler does not outlive the local list.
    g_debugLines = &lines;
    g_previousHandler = qInstallMessageHandler(collectDebug);
    server.resolver.parseReceive(frame);
    qInstallMessageHandler(g_previousHandler);
    g_debugLines = nullptr;
    EXPECT_TRUE(server.calls.isEmpty());
    EXPECT_EQ(lines, QStringList{QStringLiteral("before reutrn e || e->data nullptr")});

    // The stream goes on: the next good frame is delivered.
    server.resolver.parseReceive(client.frames.first());
    EXPECT_EQ(server.calls, QList<Call>{call("setLanMacLoginResultCB", "m1")});
}

TEST(ResolverCoreTest, ForeignTypesUnknownIdsAndStubsAreDropped)
{
    const QByteArray valid = command(1, 0x0406, QByteArray("m1"));
    const QByteArray cases[] = {
        command(1, 0x0406, QByteArray("m1"), 0x12), // another message type
        command(0, 0x0034, QByteArray("x")),        // gaps in the id table
        command(1, 0x0405, QByteArray("x")),
        command(1, 0x0806, QByteArray()),
        command(1, 0x7fff, QByteArray()),
        QByteArray::fromHex("01110604"), // shorter than a command
        QByteArray::fromHex("01"),
    };
    // One server takes the whole series, so a dropped command must also leave nothing behind that
    // would spoil the valid one at the end.
    Peer server(2048);
    hookAll(server);
    for (const QByteArray& c : cases) {
        inject(server, c);
        EXPECT_TRUE(server.calls.isEmpty()) << c.toHex().constData();
    }
    inject(server, valid);
    EXPECT_EQ(server.calls, QList<Call>{call("setLanMacLoginResultCB", "m1")});
}

TEST(ResolverCoreTest, CallbackMaySendAtOnce)
{
    Link link;
    HOOK(link.server, setLanSortItemCB);
    HOOK(link.client, setLanSortItemResultCB);
    // -1 tells a callback that did not run from one that ran and sent nothing.
    int framesSentInside = -1;
    // Runs inside pump(), while the server's resolver is still delivering the message. A resolver
    // that held a plain lock during the callback would block itself here.
    link.server.onCall = [&](Peer& self, const Call& c) {
        const int before = self.frames.size();
        self.resolver.lanSortItemResponse(true, c.args[0].toString(), c.args[1].toString(), c.args[2].toStringList());
        framesSentInside = self.frames.size() - before;
    };
    const QStringList items{QStringLiteral("u2"), QStringLiteral("u1")};
    link.client.resolver.lanSortItem(QStringLiteral("A"), QStringLiteral("X"), items);
    link.pump();
    EXPECT_EQ(framesSentInside, 1);
    EXPECT_EQ(link.client.calls, QList<Call>{call("setLanSortItemResultCB", true, "A", "X", items)});
}

TEST(ResolverCoreTest, CallbacksOffDropMessagesQuietly)
{
    Link link;
    // Set first so that nullptr has to replace a real callback.
    HOOK(link.server, setLanMacInfoResultCB);
    link.server.resolver.setLanMacInfoResultCB(nullptr);
    link.client.resolver.lanMacInfoResponse();
    link.pump();
    EXPECT_TRUE(link.server.calls.isEmpty());
}

// Several threads send long commands through one resolver: every command
// reaches the peer whole, since one command's frames leave together.
TEST(ResolverCoreTest, ConcurrentSendersKeepCommandsWhole)
{
    Link link(2048, 2048, 5);
    HOOK(link.server, setLanDeleteFilePriceCB);
    const int threads = 4;
    const int perThread = 12;
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        // Sizes go 3000, 3500, 4000 and round again; even the smallest needs more than one
        // 2048-byte frame, so another thread's frames could cut in. t is captured by value because
        // the loop changes it.
        senders.emplace_back([&link, t] {
            for (int i = 0; i < perThread; ++i)
                link.client.resolver.lanDeleteFilePrice(filesOfSize(3000 + 500 * (i % 3), char('a' + t)));
        });
    }
    // Frames and calls are read without a lock from here on, which needs the senders to be
    // finished.
    for (std::thread& s : senders)
        s.join();
    for (int i = 0; i < link.client.frames.size(); ++i)
        ASSERT_EQ(frameOrder(link.client.frames[i]), i);
    link.pump();
    ASSERT_EQ(link.server.calls.size(), threads * perThread);
    QMap<QChar, QList<QStringList>> received; // by sender, in arrival order
    for (const Call& c : link.server.calls) {
        const QStringList files = c.args[0].toStringList();
        // The first name is padded to 99 characters, so its first character is the sender's
        // letter. Order is then checked within a sender; how the senders interleave is left open.
        received[files.first().at(0)].append(files);
    }
    for (int t = 0; t < threads; ++t) {
        QList<QStringList> sent;
        for (int i = 0; i < perThread; ++i)
            sent.append(filesOfSize(3000 + 500 * (i % 3), char('a' + t)));
        EXPECT_EQ(received.value(QLatin1Char(char('a' + t))), sent) << "sender " << t;
    }
}
