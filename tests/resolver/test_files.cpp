// Machine file messages (0x0500 to 0x0507): every message in the direction
// it travels, exact payloads of the layouts that are easy to get wrong, and
// the decoders' own rules for narrowed numbers, list ends and flags.
#include <gtest/gtest.h>

#include <functional>

#include "message_cases.h"

namespace {

using R = ZVProtocolResolver;
using Exchanges = QMap<QString, QStringList>;

const QStringList kUuids{QStringLiteral("m1"), QStringLiteral("m2")};
// Expected calls need an argument that is already a QStringList, while the builders can be given a
// bare {}.
const QStringList kNone;

// Each row holds a label, whether the server is the sender, the builder to run, and the call the
// other end must record. The lambdas capture the local strings by value because the returned list
// outlives this function; a reference capture would dangle.
QList<MessageCase> cases()
{
    // The non-ASCII path and file name make sure that text survives the trip in both directions,
    // which plain ASCII would not prove.
    const QString path = QString::fromUtf8("/data/程序");
    const QStringList names{QStringLiteral("a.dst"), QString::fromUtf8("花.dst")};
    // Written with m2 first on purpose or not, the QMap sorts by key, so the order here has no
    // effect on what is sent or compared.
    const Exchanges exchanges{{QStringLiteral("m2"), {"src2", "dst2", "a", "b"}},
        {QStringLiteral("m1"), {"src1", "dst1", "c", "d"}}};
    // Some rows expect a value other than the one sent, because the field is narrower than an int.
    // An idx of 200 travels as one byte and returns as 200 - 256 = -56; a fileType of 40000 takes
    // two bytes and returns as 40000 - 65536 = -25536. The 0x7fff0001 in the add-task reply comes
    // back whole. Exchange lists always arrive with four strings: {"1"} gains three empty ones,
    // and a fifth string is dropped.
    return {
        {"0x0500 request", false, [path](R& r) { r.lanMacFiles("m1", path, 1); }, call("setLanMacFilesCB", "m1", path, 1)},
        {"0x0500 request, idx beyond a byte", false, [](R& r) { r.lanMacFiles("m1", "/", 200); },
            call("setLanMacFilesCB", "m1", "/", -56)},
        {"0x0500 reply", true, [names](R& r) { r.lanMacFilesResponse("m1", 2, names); },
            call("setLanMacFilesResultCB", "m1", 2, names)},
        {"0x0500 reply, fileType beyond 16 bits", true, [](R& r) { r.lanMacFilesResponse("m1", 40000, {}); },
            call("setLanMacFilesResultCB", "m1", -25536, kNone)},
        {"0x0501 request", false, [path](R& r) { r.lanMacRenameFile("m1", path, "/data/new"); },
            call("setLanMacRenameFileCB", "m1", path, "/data/new")},
        {"0x0501 reply true", true, [](R& r) { r.lanMacRenameFileResponse(true); }, call("setLanMacRenameFileResultCB", true)},
        {"0x0501 reply false", true, [](R& r) { r.lanMacRenameFileResponse(false); },
            call("setLanMacRenameFileResultCB", false)},
        {"0x0502 request", false, [path](R& r) { r.lanMacExecuteFile("m1", path); }, call("setLanMacExecuteFileCB", "m1", path)},
        {"0x0502 reply", true, [](R& r) { r.lanMacExecuteFileResponse(false); }, call("setLanMacExecuteFileResultCB", false)},
        {"0x0503 request", false, [names](R& r) { r.lanMacDeleteFile("m1", names); }, call("setLanMacDeleteFileCB", "m1", names)},
        {"0x0503 request, no files", false, [](R& r) { r.lanMacDeleteFile("m1", {}); }, call("setLanMacDeleteFileCB", "m1", kNone)},
        {"0x0503 reply", true, [](R& r) { r.lanMacDeleteFileResponse(true); }, call("setLanMacDeleteFileResultCB", true)},
        {"0x0504 request", false, [](R& r) { r.lanLoadSharedFiles(3, "sub/dir"); }, call("setLanLoadSharedFilesCB", 3, "sub/dir")},
        {"0x0504 request, negative idx", false, [](R& r) { r.lanLoadSharedFiles(-1, ""); }, call("setLanLoadSharedFilesCB", -1, "")},
        {"0x0504 reply", true, [names](R& r) { r.lanLoadSharedFilesResponse("sub", {"d1", "d2"}, names); },
            call("setLanLoadSharedFilesResultCB", "sub", QStringList{"d1", "d2"}, names)},
        {"0x0504 reply, no folders", true, [names](R& r) { r.lanLoadSharedFilesResponse("", {}, names); },
            call("setLanLoadSharedFilesResultCB", "", kNone, names)},
        {"0x0505 request", false, [names](R& r) { r.lanDownloadSharedFiles(7, "sub", kUuids, names); },
            call("setLanDownloadSharedFilesCB", 7, "sub", kUuids, names)},
        {"0x0506 request", false, [exchanges](R& r) { r.lanMacTsfExchangeFile(exchanges); },
            call("setLanMacTsfExchangeFileCB", exchanges)},
        {"0x0506 request, short and long lists", false,
            [](R& r) { r.lanMacTsfExchangeFile(Exchanges{{"a", {"1"}}, {"b", {}}, {"c", {"1", "2", "3", "4", "5"}}}); },
            call("setLanMacTsfExchangeFileCB",
                Exchanges{{"a", {"1", "", "", ""}}, {"b", {"", "", "", ""}}, {"c", {"1", "2", "3", "4"}}})},
        {"0x0506 request, empty", false, [](R& r) { r.lanMacTsfExchangeFile({}); }, call("setLanMacTsfExchangeFileCB", Exchanges{})},
        {"0x0507 request, send task", false, [](R& r) { r.lanMacTsfFileAddTask(true, "m1", "C:/a.dst", "/data/a.dst", false, {}); },
            call("setLanMacTsfFileAddTaskCB", true, "m1", "C:/a.dst", "/data/a.dst", false, kNone)},
        {"0x0507 request, exchange", false,
            [](R& r) { r.lanMacTsfFileAddTask(false, "m1", "C:/a.dst", "/data/a.dst", true, kUuids); },
            call("setLanMacTsfFileAddTaskCB", false, "m1", "C:/a.dst", "/data/a.dst", true, kUuids)},
        {"0x0507 reply", true,
            [](R& r) { r.lanMacTsfFileAddTaskUi(true, "m1", "Machine 1", 0x7fff0001, "task", "C:/a.dst", "/data/a.dst"); },
            call("setLanMacTsfFileAddTaskUiCB", true, "m1", "Machine 1", 0x7fff0001, "task", "C:/a.dst", "/data/a.dst")},
        {"0x0507 reply, fetch", true,
            [](R& r) { r.lanMacTsfFileAddTaskUi(false, "m2", "", -1, "", "", ""); },
            call("setLanMacTsfFileAddTaskUiCB", false, "m2", "", -1, "", "", "")},
    };
}

// A received command, hand-made, and the one call it must produce (or none).
struct DecodeCase {
    const char* name;
    // Built by hand, so it can hold counts and flags that the builders would not produce.
    QByteArray command;
    // A list, so that an empty one can state that no callback may run, and so that a second,
    // unwanted call fails the comparison as well.
    QList<Call> expected;
};

} // namespace

TEST(ResolverFilesTest, EveryMessageArrivesIntact)
{
    // Each case gets its own fixed seed, counting up from 500 in table order. Runs are therefore
    // repeatable, but a row inserted in the middle shifts the seeds of the rows after it.
    unsigned seed = 500;
    for (const MessageCase& c : cases()) {
        // A new link for each case keeps one message from affecting the next.
        Link link(2048, 2048, seed++);
        auto [sender, receiver] = deliver(link, c, c.fromServer);
        // Comparing with a one-element list checks the callback, its arguments and the number of
        // calls together; a message delivered twice would fail.
        EXPECT_EQ(receiver.calls, QList<Call>{c.expected}) << c.name;
        // The sending end must stay silent: building a message may not trigger its own callbacks.
        EXPECT_TRUE(sender.calls.isEmpty()) << c.name;
    }
}

// A round trip cannot notice a layout mistake that builder and decoder share, so here the bytes
// themselves are pinned.
TEST(ResolverFilesTest, PayloadBytes)
{
    // The four strings of one exchange entry, in list order.
    const QByteArray four = s("1") + s("2") + s("3") + s("4");
    // In the four header bytes, the first is 00 for a request and 01 for a reply, and the last two
    // are the message id, low byte first: 0x0501 ends in 01 05. Numbers in the payload are also
    // low byte first, so 0x1234 is 34 12, and an index of 300 (0x012c) keeps only 2c. Booleans are
    // inverted, true as 00 and false as 01. Each payload closes with one 00.
    const WireCase cases[] = {
        {"file list: idx as one byte", [](R& r) { r.lanMacFiles("u", "p", 1); }, "00110005", s("u") + s("p") + hex("01") + hex("00")},
        {"file list reply: count, then fileType, then names", [](R& r) { r.lanMacFilesResponse("u", 2, {}); }, "01110005",
            s("u") + hex("0000") + hex("0200") + hex("00")},
        {"file list reply with names", [](R& r) { r.lanMacFilesResponse("u", 0x1234, {"a", "b"}); }, "01110005",
            s("u") + hex("0200") + hex("3412") + s("a") + s("b") + hex("00")},
        {"rename: machine, old path, new path", [](R& r) { r.lanMacRenameFile("u", "a", "b"); }, "00110105",
            s("u") + s("a") + s("b") + hex("00")},
        {"run: machine, then path", [](R& r) { r.lanMacExecuteFile("u", "p"); }, "00110205", s("u") + s("p") + hex("00")},
        {"rename reply true", [](R& r) { r.lanMacRenameFileResponse(true); }, "01110105", hex("00") + hex("00")},
        {"delete reply false", [](R& r) { r.lanMacDeleteFileResponse(false); }, "01110305", hex("01") + hex("00")},
        {"run reply false", [](R& r) { r.lanMacExecuteFileResponse(false); }, "01110205", hex("01") + hex("00")},
        {"delete request", [](R& r) { r.lanMacDeleteFile("u", {"f"}); }, "00110305", s("u") + hex("0100") + s("f") + hex("00")},
        {"shared folder: path first, index last", [](R& r) { r.lanLoadSharedFiles(3, "a"); }, "00110405", hex("610003") + hex("00")},
        {"shared folder reply", [](R& r) { r.lanLoadSharedFilesResponse("r", {"d"}, {}); }, "01110405",
            s("r") + hex("0100") + s("d") + hex("0000") + hex("00")},
        {"send shared files: index first", [](R& r) { r.lanDownloadSharedFiles(300, "p", {"m"}, {"f"}); }, "00110505",
            hex("2c") + s("p") + hex("0100") + s("m") + hex("0100") + s("f") + hex("00")},
        {"exchange: keys ascending, four strings each", [](R& r) {
             // m2 is given first and m1 is expected first, because the map is walked in key order.
             r.lanMacTsfExchangeFile({{"m2", {"1", "2", "3", "4"}}, {"m1", {"1", "2", "3", "4"}}});
         },
            "00110605", hex("0200") + s("m1") + four + s("m2") + four + hex("00")},
        {"exchange: a short list is padded", [](R& r) { r.lanMacTsfExchangeFile({{"k", {"x"}}}); }, "00110605",
            hex("0100") + s("k") + s("x") + s("") + s("") + s("") + hex("00")},
        {"add task: flags after the paths", [](R& r) { r.lanMacTsfFileAddTask(true, "u", "l", "d", false, {"e"}); }, "00110705",
            s("u") + s("l") + s("d") + hex("00") + hex("01") + hex("0100") + s("e") + hex("00")},
        {"add task reply: taskType last", [](R& r) { r.lanMacTsfFileAddTaskUi(false, "u", "n", 5, "t", "l", "d"); }, "01110705",
            s("u") + s("n") + hex("05000000") + s("t") + s("l") + s("d") + hex("01") + hex("00")},
    };
    expectCommandBytes(cases);
}

// Feeds the decoders input that a round trip never shows them: counts that promise too much, cut
// entries, odd flag bytes. The results are pinned as they are, so a decoder change that alters one
// of them shows up here.
TEST(ResolverFilesTest, DecodersFollowTheirOwnRules)
{
    const QByteArray four = s("1") + s("2") + s("3") + s("4");
    // A count of 3 with one name still gives only {"f", ""}: the second entry uses up the final
    // NUL and no byte is left for a third. A count of 0x8000 reads as -32768, so the loop does not
    // run and the list stays empty. For the result replies, 02 becomes 03 and ff becomes fe, both
    // true, while 01 becomes 00. Flag 3 has bit 0 set and still reaches no reply callback, so the
    // whole flag has to match.
    const DecodeCase cases[] = {
        // Narrowed numbers come back with their sign.
        {"idx 0xff", command(0, 0x0500, s("u") + s("p") + hex("ff")), {call("setLanMacFilesCB", "u", "p", -1)}},
        {"shared folder idx 0x80", command(0, 0x0504, s("r") + hex("80")), {call("setLanLoadSharedFilesCB", -128, "r")}},
        {"send shared idx 0x7f", command(0, 0x0505, hex("7f") + s("p") + hex("0000") + hex("0000")),
            {call("setLanDownloadSharedFilesCB", 127, "p", kNone, kNone)}},

        // The three result replies flip bit 0: only the byte 1 reads as false.
        {"rename reply 02", command(1, 0x0501, hex("02")), {call("setLanMacRenameFileResultCB", true)}},
        {"run reply 01", command(1, 0x0502, hex("01")), {call("setLanMacExecuteFileResultCB", false)}},
        {"delete reply ff", command(1, 0x0503, hex("ff")), {call("setLanMacDeleteFileResultCB", true)}},

        // Lists that go on while any byte is left take one empty name from
        // the final NUL when the count promises one more.
        {"delete, count 2 and one name", command(0, 0x0503, s("u") + hex("0200") + s("f")),
            {call("setLanMacDeleteFileCB", "u", QStringList{"f", ""})}},
        {"send shared, files count 3 and one name", command(0, 0x0505, hex("01") + s("p") + hex("0000") + hex("0300") + s("f")),
            {call("setLanDownloadSharedFilesCB", 1, "p", kNone, QStringList{"f", ""})}},
        {"add task, count 2 and one uuid", command(0, 0x0507, s("u") + s("l") + s("d") + hex("0000") + hex("0200") + s("m")),
            {call("setLanMacTsfFileAddTaskCB", true, "u", "l", "d", true, QStringList{"m", ""})}},
        // The file list and the shared-folder lists stop at the final NUL.
        {"file list reply, count 3 and one name", command(1, 0x0500, s("u") + hex("0300") + hex("0100") + s("a")),
            {call("setLanMacFilesResultCB", "u", 1, QStringList{"a"})}},
        {"shared folder reply, dirs count 3 and one", command(1, 0x0504, s("r") + hex("0300") + s("d")),
            {call("setLanLoadSharedFilesResultCB", "r", QStringList{"d"}, kNone)}},
        {"file list reply, count 0x8000", command(1, 0x0500, s("u") + hex("0080") + hex("0500") + s("a")),
            {call("setLanMacFilesResultCB", "u", 5, kNone)}},

        // The exchange reads its key count signed and keeps no tally.
        {"exchange, count 0", command(0, 0x0506, hex("0000")), {call("setLanMacTsfExchangeFileCB", Exchanges{})}},
        {"exchange, count 0x8000", command(0, 0x0506, hex("0080") + s("k") + four),
            {call("setLanMacTsfExchangeFileCB", Exchanges{})}},
        {"exchange, a key twice keeps its last list", command(0, 0x0506, hex("0200") + s("k") + four + s("k") + s("a") + s("b") + s("c") + s("d")),
            {call("setLanMacTsfExchangeFileCB", Exchanges{{"k", {"a", "b", "c", "d"}}})}},
        {"exchange, cut inside the second entry", command(0, 0x0506, hex("0200") + s("k") + four + s("l") + s("x")),
            {call("setLanMacTsfExchangeFileCB", Exchanges{{"k", {"1", "2", "3", "4"}}})}},

        // Ids without a reply, and flags a block does not name.
        {"send shared with flag 1", command(1, 0x0505, hex("01") + s("p") + hex("0000") + hex("0000")), {}},
        {"exchange with flag 1", command(1, 0x0506, hex("0000")), {}},
        {"file list with flag 2", command(2, 0x0500, s("u") + s("p") + hex("01")), {}},
        {"add task reply with flag 3", command(3, 0x0507, s("u") + s("n") + hex("05000000") + s("t") + s("l") + s("d") + hex("00")), {}},
    };
    for (const DecodeCase& c : cases) {
        // A new peer for each case, so calls recorded earlier cannot leak into this comparison.
        Peer peer(2048);
        // The hooks have to be in place before the bytes go in, since the calls they record are
        // what is compared.
        hookAll(peer);
        inject(peer, c.command);
        // Read directly after inject(), so a call must have been recorded by the time that
        // returns.
        EXPECT_EQ(peer.calls, c.expected) << c.name;
    }
}
