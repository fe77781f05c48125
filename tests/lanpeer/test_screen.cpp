// Remote screen: switching the view of a machine and the screen pushes that
// follow it.
#include "lanpeer_fixture.h"
#include "lanpeer_replies.h"

namespace {

// Builds the calls one screen push must deliver, in the order compared: page, attributes, image,
// picture. The seed has a single screen, so the expected content is the same for every machine and
// only the uuid differs.
QList<ClientCall> screenOf(const LanPeerSeed& s, const QString& uuid)
{
    const LanPeerScreen& screen = s.screen;
    return {clientCall("setLanRemoteUpdatePageResultCB", uuid, screen.pageId),
        clientCall("setLanRemoteUpdateAttrResultCB", uuid, screen.attr),
        clientCall("setLanRemoteUpdateImageResultCB", uuid, screen.image),
        clientCall("setLanRemoteUpdateScreenResultCB", uuid, screen.picture)};
}

} // namespace

// Walks one administrator connection through the table below. The rows depend on each other: "a
// mode that does not exist" expects mode 2 back because the row before it set 2.
TEST_F(PeerTest, RemoteModeAnswersAndPushesTheScreen)
{
    const QString online = uuidOf(seed, "A-01");
    const QString offline = uuidOf(seed, "A-04");
    // modeAfter is the mode the reply must report, which differs from the one asked for when the
    // request is refused. pushed says whether the four screen calls must follow the reply.
    struct Case {
        const char* what;
        QString uuid;
        int mode;
        bool result;
        int modeAfter;
        bool pushed;
    };
    // One connection, in this order.
    const Case cases[] = {
        {"watch", online, 1, true, 1, true},
        {"operate", online, 2, true, 2, true},
        {"a mode that does not exist", online, 3, false, 2, false},
        {"leave the view", online, 0, true, 0, false},
        {"offline machine", offline, 1, false, 0, false},
        {"unknown machine", QStringLiteral("nope"), 1, false, 0, false},
    };
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reply carries the screen's width and height even when the request is refused or the
        // view is left.
        QList<ClientCall> expected{clientCall("setLanRemoteSetModeResultCB", c.result, c.uuid, c.modeAfter,
            seed.screen.width, seed.screen.height)};
        if (c.pushed)
            expected += screenOf(seed, c.uuid);
        EXPECT_EQ(repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanRemoteSetMode(c.uuid, c.mode); }), expected);
    }
    // Touches are recorded, not answered.
    EXPECT_TRUE(repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanRemoteScreenTouch(online, 1, 300, 200); }).isEmpty());
    LanPeerRequest touch;
    // A touch has no reply to check, so the peer's log is what shows that it arrived and with
    // which arguments.
    ASSERT_TRUE(peer->log().waitForMethod(0x0602, TestClient::kWaitMs, &touch));
    EXPECT_EQ(touch.args, (QVariantList{online, 1, 300, 200}));
}

// A push reaches the connections that watch the machine, and no other; the
// seeded picture is a PNG file.
TEST_F(PeerTest, ScreenPushReachesWatchersOnly)
{
    const QString uuid = uuidOf(seed, "B-01");
    auto watcher = loggedInClient(adminAccount());
    auto other = loggedInClient(QStringLiteral("zhangwei"));
    repliesTo(*watcher, [&](ZVProtocolResolver& r) { r.lanRemoteSetMode(uuid, 1); });
    watcher->calls.clear();
    other->calls.clear();

    // The result counts the connections reached: one for the watched machine, none for B-02, which
    // nobody watches.
    EXPECT_EQ(peer->pushRemoteScreen(uuid), 1);
    EXPECT_EQ(peer->pushRemoteScreen(uuidOf(seed, "B-02")), 0);
    // The empty request asks for nothing, so what comes back can only be the push made above.
    EXPECT_EQ(repliesTo(*watcher, [](ZVProtocolResolver&) {}), screenOf(seed, uuid));
    EXPECT_TRUE(repliesTo(*other, [](ZVProtocolResolver&) {}).isEmpty());

    EXPECT_TRUE(seed.screen.picture.startsWith("\x89PNG\r\n\x1a\n"));
}
