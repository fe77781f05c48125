// Machine files and the shared store: the lists the seed gives, and what
// renaming, running, deleting and sending shared files do to a machine's
// files. Every case runs on a fresh peer with a logged-in administrator.
#include <functional>

#include "lanpeer_fixture.h"
#include "lanpeer_replies.h"

namespace {

using Files = QMap<QString, QByteArray>;

// One request and what must come of it. The three parts are functions because the table is built
// before a test has a seed: machine ids exist only in the seed, so they are looked up when the
// case runs. `replies` gives the complete list of expected calls, so an empty list means that the
// peer must stay silent.
struct FileCase {
    const char* what;
    std::function<void(ZVProtocolResolver&, const LanPeerSeed&)> send;
    std::function<QList<ClientCall>(const LanPeerSeed&)> replies;
    // The files of machine A-01 after the request, or null: unchanged.
    std::function<Files(Files)> a01After;
};

const char* kA01 = "A-01";

// Requests and replies name a machine by its uuid, so the readable name is resolved against the
// seed of the running test.
QString a01(const LanPeerSeed& s)
{
    return uuidOf(s, kA01);
}

// Most requests are answered by exactly one call; since whole lists are compared, a second call
// would fail the case as well.
QList<ClientCall> one(const ClientCall& c)
{
    return {c};
}

// A case with a null last member also checks that the request left A-01's files alone, which
// matters most for the refused ones.
const FileCase kCases[] = {
    {"work files",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanMacFiles(a01(s), QStringLiteral("/Work/"), 0); },
        [](const LanPeerSeed& s) {
            // Machine files are listed without folder and extension: /Work/A01.xsd appears as A01.
            // The uuid and the file type asked for come back with the list.
            return one(clientCall("setLanMacFilesResultCB", a01(s), 0,
                QStringList{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("T1001")}));
        },
        nullptr},
    {"parameter files, folder without its slash",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanMacFiles(a01(s), QStringLiteral("/ConfigParam"), 1); },
        [](const LanPeerSeed& s) { return one(clientCall("setLanMacFilesResultCB", a01(s), 1, QStringList{QStringLiteral("main")})); },
        nullptr},
    {"two types share the root folder",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanMacFiles(a01(s), QStringLiteral("/"), 3); },
        [](const LanPeerSeed& s) { return one(clientCall("setLanMacFilesResultCB", a01(s), 3, QStringList{QStringLiteral("panel")})); },
        nullptr},
    {"unknown file type",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanMacFiles(a01(s), QStringLiteral("/Work/"), 7); },
        [](const LanPeerSeed& s) { return one(clientCall("setLanMacFilesResultCB", a01(s), 7, QStringList())); },
        nullptr},
    {"offline machine",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanMacFiles(uuidOf(s, "A-04"), QStringLiteral("/ConfigParam/"), 1); },
        [](const LanPeerSeed& s) { return one(clientCall("setLanMacFilesResultCB", uuidOf(s, "A-04"), 1, QStringList())); },
        nullptr},
    {"rename",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            r.lanMacRenameFile(a01(s), QStringLiteral("/Work/A02.xsd"), QStringLiteral("/Work/新A02.xsd"));
        },
        [](const LanPeerSeed&) { return one(clientCall("setLanMacRenameFileResultCB", true)); },
        [](Files f) {
            // `take` removes the old entry and hands over its bytes before `insert` stores them,
            // so the content must survive the rename and the old path must be gone.
            f.insert(QStringLiteral("/Work/新A02.xsd"), f.take(QStringLiteral("/Work/A02.xsd")));
            return f;
        }},
    {"rename onto a file that exists",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            // Both files exist, so the rename must be refused; with no change expected, A01.xsd
            // must also keep its own content.
            r.lanMacRenameFile(a01(s), QStringLiteral("/Work/A02.xsd"), QStringLiteral("/Work/A01.xsd"));
        },
        [](const LanPeerSeed&) { return one(clientCall("setLanMacRenameFileResultCB", false)); }, nullptr},
    {"rename out of the machine's tree",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            // The first `..` leads from /Work to the machine's root, the second above it, so the
            // request must fail and A02.xsd must stay where it was.
            r.lanMacRenameFile(a01(s), QStringLiteral("/Work/A02.xsd"), QStringLiteral("/Work/../../A02.xsd"));
        },
        [](const LanPeerSeed&) { return one(clientCall("setLanMacRenameFileResultCB", false)); }, nullptr},
    {"run a parameter file",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanMacExecuteFile(a01(s), QStringLiteral("/ConfigParam/main.zvp")); },
        [](const LanPeerSeed&) { return one(clientCall("setLanMacExecuteFileResultCB", true)); }, nullptr},
    {"run a missing file",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) { r.lanMacExecuteFile(a01(s), QStringLiteral("/ConfigParam/x.zvp")); },
        [](const LanPeerSeed&) { return one(clientCall("setLanMacExecuteFileResultCB", false)); }, nullptr},
    {"delete two files",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            // The files lie in different folders, yet the request gets a single answer for both.
            r.lanMacDeleteFile(a01(s), {QStringLiteral("/Work/A02.xsd"), QStringLiteral("/panel.gnav")});
        },
        [](const LanPeerSeed&) { return one(clientCall("setLanMacDeleteFileResultCB", true)); },
        [](Files f) {
            f.remove(QStringLiteral("/Work/A02.xsd"));
            f.remove(QStringLiteral("/panel.gnav"));
            return f;
        }},
    {"delete, one file missing",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            // A02.xsd exists and nope.xsd does not. The answer is false and A02.xsd must remain: a
            // deletion takes all the named files or none.
            r.lanMacDeleteFile(a01(s), {QStringLiteral("/Work/A02.xsd"), QStringLiteral("/Work/nope.xsd")});
        },
        [](const LanPeerSeed&) { return one(clientCall("setLanMacDeleteFileResultCB", false)); }, nullptr},
    {"shared root",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanLoadSharedFiles(0, QString()); },
        [](const LanPeerSeed&) {
            // The reply holds the path asked for, then the subfolders, then the files, which keep
            // their extension here.
            return one(clientCall("setLanLoadSharedFilesResultCB", QString(), QStringList{QStringLiteral("春季")},
                QStringList{QStringLiteral("通用.xsd")}));
        },
        nullptr},
    {"shared folder",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanLoadSharedFiles(0, QStringLiteral("春季")); },
        [](const LanPeerSeed&) {
            // Only the folder's direct content is listed: the subfolder appears by name, without
            // the files in it.
            return one(clientCall("setLanLoadSharedFilesResultCB", QStringLiteral("春季"), QStringList{QStringLiteral("细节")},
                QStringList{QStringLiteral("S01.xsd"), QStringLiteral("S02.xsd")}));
        },
        nullptr},
    {"shared folder of another type",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanLoadSharedFiles(1, QString()); },
        [](const LanPeerSeed&) {
            // Each type has its own root: the folder listed for type 0 does not show up under type
            // 1.
            return one(clientCall("setLanLoadSharedFilesResultCB", QString(), QStringList(), QStringList{QStringLiteral("默认.zvp")}));
        },
        nullptr},
    {"shared path climbing out",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanLoadSharedFiles(0, QStringLiteral("春季/../..")); },
        [](const LanPeerSeed&) {
            // The path comes back exactly as sent, not normalised, and both lists are empty.
            return one(clientCall("setLanLoadSharedFilesResultCB", QStringLiteral("春季/../.."), QStringList(), QStringList()));
        },
        nullptr},
    {"send shared files: files only, online machines only",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            // Three targets (online, offline, unknown) meet three names (a file, a folder, a
            // missing file); only S01.xsd on A-01 may come through.
            r.lanDownloadSharedFiles(0, QStringLiteral("春季/"), {a01(s), uuidOf(s, "A-04"), QStringLiteral("nope")},
                {QStringLiteral("S01.xsd"), QStringLiteral("细节"), QStringLiteral("none.xsd")});
        },
        [](const LanPeerSeed&) { return QList<ClientCall>{}; },
        [](Files f) {
            // The shared folder is not carried over: the file lands directly in /Work. Its text
            // has 10 bytes, so 200 copies make exactly the 2000 bytes expected.
            f.insert(QStringLiteral("/Work/S01.xsd"), QByteArray("S01 spring").repeated(200).left(2000));
            return f;
        }},
};

} // namespace

TEST_F(PeerTest, MachineFileRequestsFollowTheSeed)
{
    for (const FileCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Cases change the peer's files: after the rename case, A02.xsd would be missing for those
        // that follow.
        ASSERT_TRUE(restartPeer());
        auto client = loggedInClient(adminAccount());
        // Calls received during login must not count as replies to the request.
        client->calls.clear();

        EXPECT_EQ(repliesTo(*client, [&](ZVProtocolResolver& r) { c.send(r, seed); }), c.replies(seed));
        const LanPeerSeed after = peer->data();
        // The fixture's seed is not touched by requests to the peer, so it still holds the state
        // from before.
        const Files before = seed.machineFiles.value(a01(seed));
        EXPECT_EQ(after.machineFiles.value(a01(seed)), c.a01After ? c.a01After(before) : before);
        // No other machine's files moved.
        const QString offline = uuidOf(seed, "A-04");
        // A-04 is the offline target of the send case, so this also shows that the shared file was
        // not stored there for later.
        EXPECT_EQ(after.machineFiles.value(offline), seed.machineFiles.value(offline));
    }
}

// The seed puts files without a machine on every machine, and repeats a
// text up to the size asked for.
TEST_F(PeerTest, SeedFilesReachEveryMachineAndTheirSize)
{
    // `value` yields an empty array for a missing file, so a machine that was left out fails the
    // comparison and is named in the message.
    for (const mac_info& m : seed.machines)
        EXPECT_EQ(seed.machineFiles.value(m.uuid).value(QStringLiteral("/ConfigParam/main.zvp")),
            QByteArray("speed=850\nthread=40\n"))
            << m.macName.toStdString();
    const QByteArray big = seed.machineFiles.value(uuidOf(seed, kA01)).value(QStringLiteral("/Work/A01.xsd"));
    // The text is 17 bytes long: 588 copies make 9996, so the size is reached only by cutting the
    // last copy after 4 bytes.
    EXPECT_EQ(big.size(), 10000);
    EXPECT_TRUE(big.startsWith("A01 stitch block;A01 stitch block;"));
}
