// App queries 0x0801 to 0x0804: every message through the link, the
// reversed flags of the log queries, the fields the record forms leave
// behind, and hand-made commands for flags, repeated keys and the ids that
// have no messages.
#include <gtest/gtest.h>

#include <functional>

#include "message_cases.h"

namespace {

using R = ZVProtocolResolver;

// Start time, operator and the two extras are fixed, so a case chooses file, seconds, count and
// date. extra1 is negative to show that the number keeps its sign, and the operator's name is
// outside ASCII so that a wrong text encoding would change it. The date does not travel: pass an
// empty one to build the record the other end should see.
work_log appLog(const QString& file, int seconds, int count, const QString& date)
{
    work_log w;
    w.fileName = file;
    w.startTime = QStringLiteral("2024-03-01 08:00:00");
    w.seconds = seconds;
    w.count = count;
    w.operatorName = QString::fromUtf8("张三");
    w.extra1 = -7;
    w.extra2 = 8;
    w.date = date;
    return w;
}

// textB and numberB are derived from the arguments, so fields read in the wrong order give a
// visibly different record: boot("x", 3, "c") holds "x", "B-x", 3, "c" and -3. textC is not part
// of the reply, so an expected record is built with an empty text there.
boot_record boot(const QString& a, int n, const QString& c)
{
    boot_record b;
    b.textA = a;
    b.textB = QStringLiteral("B-") + a;
    b.numberA = n;
    b.textC = c;
    b.numberB = -n;
    return b;
}

// solved and duration are there to prove that they are left behind: the sender fills them, and the
// matching expected record is built with an empty text and 0.
alarm_log_info alarm(const QString& content, const QString& solved, int duration)
{
    alarm_log_info a;
    a.alarmTime = QStringLiteral("2024-03-01 09:00:00");
    a.content = content;
    a.solveTime = solved;
    a.duration = duration;
    return a;
}

using WorkLogs = QMap<QString, QList<work_log>>;
using BootLogs = QMap<QString, QList<boot_record>>;
using AlarmLogs = QMap<QString, QList<alarm_log_info>>;

QList<MessageCase> cases()
{
    // The keys are given in reverse, but QMap keeps them sorted, so m1 goes first whatever the
    // order here. m1 has an empty list and must still arrive as a key.
    const WorkLogs workLogs{{"m2", {appLog("a.dst", 60, 2, "2024-03-01"), appLog("b.dst", 61, 3, "2024-03-02")}}, {"m1", {}}};
    // Same keys, files and numbers as workLogs with the dates emptied; a change to one constant
    // has to be made in the other as well.
    const WorkLogs workLogsReceived{{"m1", {}}, {"m2", {appLog("a.dst", 60, 2, ""), appLog("b.dst", 61, 3, "")}}};
    const BootLogs bootLogs{{"k", {boot("x", 1, "not sent"), boot("y", 2, "")}}};
    const BootLogs bootLogsReceived{{"k", {boot("x", 1, ""), boot("y", 2, "")}}};
    const AlarmLogs alarmLogs{{"b", {alarm("a1", "09:05", 300)}}, {"a", {alarm(QString::fromUtf8("断线"), "09:10", 600)}}};
    const AlarmLogs alarmLogsReceived{{"a", {alarm(QString::fromUtf8("断线"), "", 0)}}, {"b", {alarm("a1", "", 0)}}};

    // A case holds its name, false for a request or true for a reply, the sending lambda and the
    // call expected at the far end. The lambdas that use the local maps capture by value, since
    // they run after this function has returned and its locals are gone.
    return {
        {"0x0801 request", false, [](R& r) { r.lanAppLoadSharedFiles("/share/a"); },
            call("setLanAppLoadSharedFilesCB", "/share/a")},
        {"0x0801 reply", true, [](R& r) { r.lanAppLoadSharedFilesResult({"d1", "d2"}, {"f.dst"}, "/share/a"); },
            call("setLanAppLoadSharedFilesResultCB", QStringList{"d1", "d2"}, QStringList{"f.dst"}, "/share/a")},
        {"0x0801 reply, empty lists", true, [](R& r) { r.lanAppLoadSharedFilesResult({}, {}, ""); },
            call("setLanAppLoadSharedFilesResultCB", QStringList(), QStringList(), "")},
        {"0x0802 request", false, [](R& r) { r.lanAppQueryProcessLogs("t1", "t2", true, "t3", {"m1", "m2"}); },
            call("setLanAppQueryProcessLogsCB", "t1", "t2", true, "t3", QStringList{"m1", "m2"})},
        {"0x0802 reply, dates stay home", true, [=](R& r) { r.lanAppQueryProcessLogsResponse(workLogs); },
            call("setLanAppQueryProcessLogsResultCB", workLogsReceived)},
        {"0x0803 request", false, [](R& r) { r.lanAppQueryRuntimeLogs("t1", "", {"m1"}); },
            call("setLanAppQueryRuntimeLogsCB", "t1", "", QStringList{"m1"})},
        {"0x0803 reply, textC stays home", true, [=](R& r) { r.lanAppQueryRuntimeLogsResponse(bootLogs); },
            call("setLanAppQueryRuntimeLogsResultCB", bootLogsReceived)},
        {"0x0804 request", false, [](R& r) { r.lanAppQueryAlarmLogs("t1", "t2", {}); },
            call("setLanAppQueryAlarmLogsCB", "t1", "t2", QStringList())},
        {"0x0804 reply, time and text only", true, [=](R& r) { r.lanAppQueryAlarmLogsResponse(alarmLogs); },
            call("setLanAppQueryAlarmLogsResultCB", alarmLogsReceived)},
        {"0x0804 reply, empty", true, [](R& r) { r.lanAppQueryAlarmLogsResponse({}); },
            call("setLanAppQueryAlarmLogsResultCB", AlarmLogs())},
    };
}

} // namespace

// Each message is decoded by both resolvers of a link: the one across the
// wire (the usual direction) and, in a second link, the sender's own kind.
TEST(ResolverAppTest, EveryMessageArrivesIntact)
{
    expectArrivesBothWays(cases(), 270);
}

// A round trip cannot notice a layout that sender and receiver both got wrong, so these cases
// compare the command itself with bytes written by hand. Counts are two bytes, low byte first, so
// 0100 is one element, and a true flag travels as 00, as the first case shows.
TEST(ResolverAppTest, CommandBytes)
{
    // Within this test the array hides the function cases() above.
    const struct {
        const char* name;
        std::function<void(R&)> send;
        QByteArray command;
    } cases[] = {
        {"process-log request: flag 1, the flag byte after two texts",
            [](R& r) { r.lanAppQueryProcessLogs("a", "b", true, "c", {"m"}); },
            command(1, 0x0802, s("a") + s("b") + QByteArray::fromHex("00") + s("c") + QByteArray::fromHex("0100") + s("m"))},
        {"run-time request: flag 1", [](R& r) { r.lanAppQueryRuntimeLogs("a", "b", {}); },
            command(1, 0x0803, s("a") + s("b") + QByteArray::fromHex("0000"))},
        {"alarm reply: flag 0, key a before b, two fields a record",
            [](R& r) { r.lanAppQueryAlarmLogsResponse(AlarmLogs{{"b", {alarm("t", "s", 9)}}, {"a", {}}}); },
            command(0, 0x0804, QByteArray::fromHex("0200") + s("a") + QByteArray::fromHex("0000") + s("b")
                    + QByteArray::fromHex("0100") + s("2024-03-01 09:00:00") + s("t"))},
        {"boot reply: textA, textB, numberA, numberB", [](R& r) { r.lanAppQueryRuntimeLogsResponse(BootLogs{{"k", {boot("x", 3, "c")}}}); },
            command(0, 0x0803, QByteArray::fromHex("0100") + s("k") + QByteArray::fromHex("0100") + s("x") + s("B-x") + le32(3) + le32(-3))},
        {"shared-folder request: the folder", [](R& r) { r.lanAppLoadSharedFiles("p"); }, command(0, 0x0801, s("p"))},
        {"alarm request: flag 1, two texts, then the list", [](R& r) { r.lanAppQueryAlarmLogs("a", "b", {"m"}); },
            command(1, 0x0804, s("a") + s("b") + QByteArray::fromHex("0100") + s("m"))},
        {"process-log reply: file, start, seconds, count, operator, two extras; no date",
            [](R& r) { r.lanAppQueryProcessLogsResponse(WorkLogs{{"k", {appLog("f", 60, 2, "2024-03-01")}}}); },
            command(0, 0x0802, QByteArray::fromHex("0100") + s("k") + QByteArray::fromHex("0100") + s("f") + s("2024-03-01 08:00:00")
                    + le32(60) + le32(2) + s(u8"张三") + le32(-7) + le32(8))},
        {"shared-folder reply: the folder first", [](R& r) { r.lanAppLoadSharedFilesResult({"d"}, {}, "p"); },
            command(1, 0x0801, s("p") + QByteArray::fromHex("0100") + s("d") + QByteArray::fromHex("0000"))},
    };
    for (const auto& c : cases) {
        Peer peer(2048);
        c.send(peer.resolver);
        // This has to be an assert: first() needs a non-empty list, so the test must stop here if
        // nothing was sent.
        ASSERT_EQ(peer.frames.size(), 1) << c.name;
        EXPECT_EQ(commandOf(peer.frames.first()).toHex(), c.command.toHex()) << c.name;
    }
}

// The cut-short case shows how an incomplete record ends a list: three are promised, one is whole,
// and then "x" and the final NUL give two texts but no numbers, so the list holds xy alone. The
// key count 0x8000 is read as a signed 16-bit number, -32768, and no key is read.
TEST(ResolverAppTest, CraftedCommands)
{
    // Two texts, a count of one and one name: the body shared by the 0x0803 and 0x0804 requests.
    // Sent as 0x0802 with flag 2 it must be ignored.
    const QByteArray texts = s("a") + s("b") + QByteArray::fromHex("0100") + s("m");
    const QByteArray bootBody = s("x") + s("y") + le32(1) + le32(2);
    // Written out field by field because boot("x", 1, "") would give "B-x" and -1 where bootBody
    // has "y" and 2. textC stays unset, as the wire has no value for it.
    boot_record xy;
    xy.textA = "x";
    xy.textB = "y";
    xy.numberA = 1;
    xy.numberB = 2;
    // The second list under the repeated key k differs from the first in textA alone, so a result
    // containing xy would show that the first list had been kept or the two joined.
    boot_record zw = xy;
    zw.textA = "z";

    const struct {
        const char* name;
        QByteArray command;
        // An empty list means that no callback may run at all.
        QList<Call> expected;
    } cases[] = {
        // the flags of 0x0802 to 0x0804 are reversed; 0x0801 keeps the usual ones
        {"0x0802 flag 1 is the request", command(1, 0x0802, s("a") + s("b") + QByteArray::fromHex("01") + s("c") + QByteArray::fromHex("0000")),
            {call("setLanAppQueryProcessLogsCB", "a", "b", false, "c", QStringList())}},
        {"0x0802 flag 0 is the reply", command(0, 0x0802, QByteArray::fromHex("0000")),
            {call("setLanAppQueryProcessLogsResultCB", WorkLogs())}},
        {"0x0803 flag 1 is the request", command(1, 0x0803, texts), {call("setLanAppQueryRuntimeLogsCB", "a", "b", QStringList{"m"})}},
        {"0x0803 flag 0 is the reply", command(0, 0x0803, QByteArray::fromHex("0000")), {call("setLanAppQueryRuntimeLogsResultCB", BootLogs())}},
        {"0x0804 flag 1 is the request", command(1, 0x0804, texts), {call("setLanAppQueryAlarmLogsCB", "a", "b", QStringList{"m"})}},
        {"0x0804 flag 0 is the reply", command(0, 0x0804, QByteArray::fromHex("0000")), {call("setLanAppQueryAlarmLogsResultCB", AlarmLogs())}},
        {"0x0801 flag 0 is the request", command(0, 0x0801, s("p")), {call("setLanAppLoadSharedFilesCB", "p")}},
        {"0x0801 flag 1 is the reply", command(1, 0x0801, s("p") + QByteArray::fromHex("0000" "0000")),
            {call("setLanAppLoadSharedFilesResultCB", QStringList(), QStringList(), "p")}},
        {"0x0802 ignores flag 2", command(2, 0x0802, texts), {}},
        {"0x0801 ignores flag 2", command(2, 0x0801, s("p")), {}},
        {"0x0805 has no message", command(0, 0x0805, s("p")), {}},
        {"0x0806 has no message", command(1, 0x0806, s("p")), {}},

        // the request lists go on while any byte is left, the final NUL included
        {"0x0803 request, two promised, one sent", command(1, 0x0803, s("a") + s("b") + QByteArray::fromHex("0200") + s("m")),
            {call("setLanAppQueryRuntimeLogsCB", "a", "b", QStringList{"m", ""})}},

        // log replies
        {"a key that comes twice keeps its second list",
            command(0, 0x0803, QByteArray::fromHex("0200") + s("k") + QByteArray::fromHex("0100") + bootBody + s("k")
                    + QByteArray::fromHex("0100") + s("z") + s("y") + le32(1) + le32(2)),
            {call("setLanAppQueryRuntimeLogsResultCB", BootLogs{{"k", {zw}}})}},
        {"records cut short: the list keeps those read in full",
            command(0, 0x0803, QByteArray::fromHex("0100") + s("k") + QByteArray::fromHex("0300") + bootBody + s("x")),
            {call("setLanAppQueryRuntimeLogsResultCB", BootLogs{{"k", {xy}}})}},
        {"signed key count 0x8000 is an empty map", command(0, 0x0803, QByteArray::fromHex("0080") + s("k")),
            {call("setLanAppQueryRuntimeLogsResultCB", BootLogs())}},
        {"shared folder: the name lists stop at the final NUL",
            command(1, 0x0801, s("p") + QByteArray::fromHex("0100") + s("d") + QByteArray::fromHex("0500") + s("f")),
            {call("setLanAppLoadSharedFilesResultCB", QStringList{"d"}, QStringList{"f"}, "p")}},
    };
    for (const auto& c : cases) {
        Peer peer(2048);
        // The callbacks are hooked before the command goes in, and not just the expected one, so a
        // command that reaches the wrong callback shows up as a differing call.
        hookAll(peer);
        inject(peer, c.command);
        EXPECT_EQ(peer.calls, c.expected) << c.name;
    }
}
