// Remote screen messages (0x0601 to 0x0606): every message in the direction
// it travels, exact payloads, unsigned touch figures, and byte counts from
// the peer that do not match the bytes that follow.
#include <gtest/gtest.h>

#include <functional>

#include "message_cases.h"

namespace {

using R = ZVProtocolResolver;
using UShort = unsigned short;
using UChar = unsigned char;

// A picture-sized array with NULs and high bytes all through it.
QByteArray picture(int size)
{
    // The values run from 0 to 250 and repeat every 251 bytes: 0, 7, 14 and so on, with 252 at
    // index 36 wrapping to 1. Since 2048 is 8 * 251 + 40, stretches 2048 bytes apart differ, and a
    // lost or swapped piece shows up in the comparison.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7) % 251);
    return bytes;
}

// The casts give the expected arguments the callback's own types. Several figures would change if
// read as signed: 65535 would be -1 in 16 bits, and the page 0xfffffffe would be -2.
QList<MessageCase> cases()
{
    // The bytes 01 00 ff 00 put NULs and a high byte ahead of the text, so the array survives only
    // if its length comes from the count and not from a NUL.
    const QByteArray attr = hex("0100ff00") + QByteArray("attr");
    const QByteArray image = picture(3000);
    const QByteArray screen = picture(60000); // many frames at either buffer size
    return {
        {"0x0601 request, watch", false, [](R& r) { r.lanRemoteSetMode("m1", 1); }, call("setLanRemoteSetModeCB", "m1", 1)},
        {"0x0601 request, off", false, [](R& r) { r.lanRemoteSetMode("m1", 0); }, call("setLanRemoteSetModeCB", "m1", 0)},
        {"0x0601 reply", true, [](R& r) { r.lanRemoteSetModeResponse(true, "m1", 2, 800, 480); },
            call("setLanRemoteSetModeResultCB", true, "m1", 2, 800, 480)},
        {"0x0601 reply, failed", true, [](R& r) { r.lanRemoteSetModeResponse(false, "m1", 0, 0, 0); },
            call("setLanRemoteSetModeResultCB", false, "m1", 0, 0, 0)},
        {"0x0602 press", false, [](R& r) { r.lanRemoteScreenTouch("m1", 1, 300, 200); },
            call("setLanRemoteScreenTouchCB", "m1", UChar(1), UShort(300), UShort(200))},
        {"0x0602 top figures", false, [](R& r) { r.lanRemoteScreenTouch("m1", 255, 65535, 40000); },
            call("setLanRemoteScreenTouchCB", "m1", UChar(255), UShort(65535), UShort(40000))},
        {"0x0603", true, [](R& r) { r.lanRemoteUpdatePageResponse("m1", 0xfffffffeu); },
            call("setLanRemoteUpdatePageResultCB", "m1", 0xfffffffeu)},
        {"0x0604", true, [attr](R& r) { r.lanRemoteUpdateAttrResponse("m1", attr); }, call("setLanRemoteUpdateAttrResultCB", "m1", attr)},
        {"0x0605", true, [image](R& r) { r.lanRemoteUpdateImageResponse("m1", image); },
            call("setLanRemoteUpdateImageResultCB", "m1", image)},
        {"0x0606", true, [screen](R& r) { r.lanRemoteUpdateScreenResponse("m1", screen); },
            call("setLanRemoteUpdateScreenResultCB", "m1", screen)},
        {"0x0606, empty", true, [](R& r) { r.lanRemoteUpdateScreenResponse("m1", QByteArray()); },
            call("setLanRemoteUpdateScreenResultCB", "m1", QByteArray())},
    };
}

} // namespace

// Runs the whole table at a small and a larger buffer size, so the big arrays are split at
// different places. The comparison with a one-element list also rejects a message delivered twice.
TEST(ResolverScreenTest, EveryMessageArrivesIntact)
{
    // The seed runs on across both buffer sizes: the eleven cases use 700 to 710 at 2048 and 711
    // to 721 at 10240.
    unsigned seed = 700;
    for (int buffer : {2048, 10240}) {
        for (const MessageCase& c : cases()) {
            Link link(buffer, buffer, seed++);
            auto [sender, receiver] = deliver(link, c, c.fromServer);
            EXPECT_EQ(receiver.calls, QList<Call>{c.expected}) << c.name << ", buffer " << buffer;
            EXPECT_TRUE(sender.calls.isEmpty()) << c.name;
        }
    }
}

TEST(ResolverScreenTest, PayloadBytes)
{
    // Numbers stand with their low byte first: 800 is 0x0320 and goes as 20 03 00 00, 300 is
    // 0x012c and goes as 2c 01 in a touch. The result byte of the mode reply is inverted, so true
    // is 00. An empty uuid still takes its NUL, which keeps the fields after it in place.
    const WireCase cases[] = {
        {"mode 2", [](R& r) { r.lanRemoteSetMode("m", 2); }, "00110106", s("m") + hex("02000000") + hex("00")},
        {"mode reply: result first", [](R& r) { r.lanRemoteSetModeResponse(true, "m", 2, 800, 480); }, "01110106",
            hex("00") + s("m") + hex("02000000") + hex("20030000") + hex("e0010000") + hex("00")},
        {"touch pressed at (300, 200)", [](R& r) { r.lanRemoteScreenTouch("m", 1, 300, 200); }, "00110206",
            s("m") + hex("01") + hex("2c01") + hex("c800") + hex("00")},
        {"touch released, no uuid", [](R& r) { r.lanRemoteScreenTouch("", 0, 0, 65535); }, "00110206",
            hex("00") + hex("00") + hex("0000") + hex("ffff") + hex("00")},
        {"page", [](R& r) { r.lanRemoteUpdatePageResponse("m", 0x01020304u); }, "01110306", s("m") + hex("04030201") + hex("00")},
        {"attributes: count, then bytes", [](R& r) { r.lanRemoteUpdateAttrResponse("m", hex("00ff")); }, "01110406",
            s("m") + hex("02000000") + hex("00ff") + hex("00")},
        {"image", [](R& r) { r.lanRemoteUpdateImageResponse("m", "png"); }, "01110506", s("m") + hex("03000000") + QByteArray("png") + hex("00")},
        {"empty screen", [](R& r) { r.lanRemoteUpdateScreenResponse("m", QByteArray()); }, "01110606",
            s("m") + hex("00000000") + hex("00")},
    };
    expectCommandBytes(cases);
}

// The byte count of an update comes from the peer: one that is negative or
// runs past the bytes that follow delivers an empty array, and the decoder
// reads nothing beyond the payload.
TEST(ResolverScreenTest, ByteCountsAreBoundedByThePayload)
{
    const QByteArray five("abcde");
    // A count within the five bytes takes that many from the front, so 2 gives "ab". One that is
    // too large gives nothing at all, not the five bytes that are there. The last two rows break
    // off inside the count or before it, and also give an empty array.
    const struct {
        const char* name;
        QByteArray payload;
        QByteArray delivered;
    } cases[] = {
        {"exact", s("m") + le32(5) + five, five},
        {"fewer than were sent", s("m") + le32(2) + five, QByteArray("ab")},
        {"zero", s("m") + le32(0) + five, QByteArray()},
        {"one more than were sent", s("m") + le32(6) + five, QByteArray()},
        {"far more than were sent", s("m") + le32(0x7fffffff) + five, QByteArray()},
        {"negative", s("m") + le32(-1) + five, QByteArray()},
        {"most negative", s("m") + le32(qint32(0x80000000u)) + five, QByteArray()},
        {"count cut short", s("m") + hex("0500"), QByteArray()},
        {"no count at all", s("m"), QByteArray()},
    };
    // The three updates share one layout, uuid, count and bytes, so the nine payloads run against
    // each of them, 27 commands in all.
    const struct {
        quint16 method;
        const char* callback;
    } updates[] = {
        {0x0604, "setLanRemoteUpdateAttrResultCB"},
        {0x0605, "setLanRemoteUpdateImageResultCB"},
        {0x0606, "setLanRemoteUpdateScreenResultCB"},
    };
    for (const auto& u : updates) {
        for (const auto& c : cases) {
            Peer peer(2048);
            hookAll(peer);
            inject(peer, command(1, u.method, c.payload));
            // The callback is expected even for a bad count: the uuid came before it and is still
            // good, so the receiver hears of "m" with an empty array.
            EXPECT_EQ(peer.calls, QList<Call>{call(u.callback, "m", c.delivered)}) << c.name << " " << u.callback;
        }
    }
}

// Both directions use the same method numbers, and the flag tells them apart. A command whose flag
// does not fit its decoder must end without a callback.
TEST(ResolverScreenTest, DecodersActOnTheirOwnFlag)
{
    // A complete and well-formed update, so when it brings no call the flag is the only cause.
    const QByteArray update = s("m") + le32(1) + QByteArray("x");
    // The touch figure 00 80 is 0x8000 and must arrive as 32768, not -32768. In the mode reply
    // only the result byte 00 means true, so 02 is delivered as false while the fields after it
    // are read as usual.
    const struct {
        const char* name;
        QByteArray command;
        QList<Call> expected;
    } cases[] = {
        {"touch with flag 1", command(1, 0x0602, s("m") + hex("01") + hex("2c01") + hex("c800")), {}},
        {"touch, figures read unsigned", command(0, 0x0602, s("m") + hex("ff") + hex("ffff") + hex("0080")),
            {call("setLanRemoteScreenTouchCB", "m", UChar(255), UShort(65535), UShort(32768))}},
        {"page with flag 0", command(0, 0x0603, s("m") + le32(1)), {}},
        {"attributes with flag 0", command(0, 0x0604, update), {}},
        {"image with flag 0", command(0, 0x0605, update), {}},
        {"screen with flag 0", command(0, 0x0606, update), {}},
        {"screen with flag 2", command(2, 0x0606, update), {}},
        {"mode request with flag 0", command(0, 0x0601, s("m") + le32(2)), {call("setLanRemoteSetModeCB", "m", 2)}},
        {"mode reply, result byte 02", command(1, 0x0601, hex("02") + s("m") + le32(1) + le32(2) + le32(3)),
            {call("setLanRemoteSetModeResultCB", false, "m", 1, 2, 3)}},
    };
    for (const auto& c : cases) {
        Peer peer(2048);
        hookAll(peer);
        inject(peer, c.command);
        EXPECT_EQ(peer.calls, c.expected) << c.name;
    }
}
