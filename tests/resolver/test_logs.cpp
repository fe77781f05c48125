// Log queries 0x0702 to 0x0710: every message in every direction through
// the link, the exact bytes of the forms that change on the way (inverted
// flags, narrowed reasons, doubles cut to whole numbers), and hand-made
// commands for the flags and list ends of the decoders.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "message_cases.h"

namespace {

using R = ZVProtocolResolver;

// Consecutive numbers from base give every field its own value, so two fields swapped in coding or
// decoding show up. The standby time is negative to prove that the sign survives: base 10 gives
// 10, 11, 12, 13, 14, -15 and 16.
zv_log_process_item processItem(const QString& start, int base)
{
    zv_log_process_item i;
    i.startTime = start;
    i.processTime = base;
    i.bobbinUsage = base + 1;
    i.fileStitches = base + 2;
    i.pieceCount = base + 3;
    i.averageTime = base + 4;
    i.standbyTime = -(base + 5);
    i.standbyModeTime = base + 6;
    return i;
}

// Leaves both spare texts unset, so the result also serves as the expected record after a trip
// that drops them.
zv_log_process process(const QString& mac, const QString& file, const QList<zv_log_process_item>& items)
{
    zv_log_process p;
    p.macName = mac;
    p.fileName = file;
    p.processDate = QStringLiteral("2024-03-01");
    p.items = items;
    return p;
}

// Zero periods give a record with name, ip and date but an empty list, the case of a machine
// without any run that day.
zv_log_runtime runtime(const QString& mac, int periods)
{
    zv_log_runtime r;
    r.macName = mac;
    r.ip = QStringLiteral("127.0.0.7");
    r.date = QStringLiteral("2024-03-01");
    for (int i = 0; i < periods; ++i) {
        zv_log_runtime_item item;
        // The index fills a single digit, so the texts stay clock times for up to ten periods.
        // Period 1 reads 08:01:00 to 17:01:00 with the numbers 86399, 3600 and 1, while period 0
        // has two zeros that could hide a swap.
        item.bootTime = QStringLiteral("08:0%1:00").arg(i);
        item.shutdownTime = QStringLiteral("17:0%1:00").arg(i);
        item.runTime = 86400 - i;
        item.processTime = 3600 * i;
        item.abnormalTime = i;
        r.items.append(item);
    }
    return r;
}

// The duration is independent of the two fixed times, so a case can pass a negative one and see
// that it travels as plain data.
alarm_log_info alarm(const QString& content, int duration)
{
    alarm_log_info a;
    a.alarmTime = QStringLiteral("2024-03-01 09:00:00");
    a.content = content;
    a.solveTime = QStringLiteral("2024-03-01 09:05:00");
    a.duration = duration;
    return a;
}

// The ip differs from the one in runtime() and shutdown(), so a record built by the wrong helper
// would be noticed in the byte comparisons.
zv_log_alarm alarms(const QString& mac, const QList<alarm_log_info>& items)
{
    zv_log_alarm a;
    a.macName = mac;
    a.ip = QStringLiteral("127.0.0.8");
    a.alarmDate = QStringLiteral("2024-03-01");
    a.items = items;
    return a;
}

// The extra text is a parameter because only the second query's form, 0x070f, carries it; what
// 0x0705 delivers is built with an empty one. The spare text stays unset here, as neither form
// sends it.
zv_abnormal_info abnormal(const QString& mac, const QString& extra)
{
    zv_abnormal_info a;
    a.date = QStringLiteral("2024-03-01");
    a.extraText = extra;
    a.macName = mac;
    a.abnormalType = QString::fromUtf8("断线");
    a.startTime = QStringLiteral("10:00:00");
    a.inplaceTime = QStringLiteral("10:02:00");
    a.endTime = QStringLiteral("10:30:00");
    a.duration = 1800;
    return a;
}

// Only the reason varies, since it is the field that shrinks to one signed byte on the way.
zv_log_processstop stop(int reason)
{
    zv_log_processstop p;
    p.macName = QStringLiteral("m1");
    p.extraText = QStringLiteral("x");
    p.reason = reason;
    p.stopTime = QStringLiteral("11:00:00");
    p.stopEndTime = QStringLiteral("11:10:00");
    p.duration = 600;
    return p;
}

// The duration is not derived from the two times, so zero and negative values can be sent with the
// same texts.
zv_log_shutdown shutdown(int duration)
{
    zv_log_shutdown d;
    d.macName = QStringLiteral("m2");
    d.ip = QStringLiteral("127.0.0.9");
    d.bootTime = QStringLiteral("2024-03-01 08:00:00");
    d.shutdownTime = QStringLiteral("2024-03-01 07:00:00");
    d.duration = duration;
    return d;
}

// The three parameters are the fields whose form changes in transit: the process time is cut to a
// whole number, the stitch length becomes text with six significant digits, and the mark is sent
// inverted.
zv_log_process_detail detail(double processTime, double stitchLength, bool marked)
{
    zv_log_process_detail p;
    p.extraText = QStringLiteral("extra");
    p.macName = QStringLiteral("m1");
    p.fileName = QStringLiteral("a.dst");
    p.processDate = QStringLiteral("2024-03-01");
    p.fileStitches = 12000;
    p.bobbinUsage = 35;
    p.pieceCount = 4;
    p.processTime = processTime;
    p.completedStitches = 11999;
    p.stitchLength = stitchLength;
    p.operatorName = QString::fromUtf8("张三");
    // Small enough that its text form switches to an exponent: CommandBytes expects "1e-05", and
    // the decoder has to read that back to the same number.
    p.pauseTime = 0.00001;
    p.actualProcessTime = 3000.5;
    p.startTime = QStringLiteral("2024-03-01 08:00:00");
    // A whole number in a field sent as text: it goes out as "2", without a decimal point.
    p.standbyTime = 2;
    p.standbyMarked = marked;
    return p;
}

// Run, process and abnormal time all differ, which matters because the run time is sent between
// the boot and shutdown texts and the other two after them.
zv_log_runtime_info runtimeInfo(const QString& mac)
{
    zv_log_runtime_info r;
    r.date = QStringLiteral("2024-03-01");
    r.extraText = QStringLiteral("e");
    r.macName = mac;
    r.bootTime = QStringLiteral("08:00:00");
    r.shutdownTime = QStringLiteral("18:00:00");
    r.runTime = 36000;
    r.processTime = 30000;
    r.abnormalTime = 60;
    return r;
}

// The duration is a double here but travels as a whole number, so an expected record must be built
// with the value already cut.
zv_log_alarm_info alarmInfo(double duration)
{
    zv_log_alarm_info a;
    a.date = QStringLiteral("2024-03-01");
    a.extraText = QStringLiteral("e");
    a.macName = QStringLiteral("m1");
    a.content = QStringLiteral("thread break");
    a.alarmTime = QStringLiteral("2024-03-01 09:00:00");
    a.solveTime = QStringLiteral("2024-03-01 09:01:00");
    a.duration = duration;
    return a;
}

// These constants have static storage, so the lambdas in cases() can use them without a capture.
const QString kTs = QStringLiteral("20240301120000");
const QString kBegin = QStringLiteral("2024-03-01 00:00:00");
const QString kEnd = QStringLiteral("2024-03-01 23:59:59");
const QStringList kUuids{QStringLiteral("m1"), QStringLiteral("m2")};
const QStringList kNone;

// Each entry holds a name, a flag that is false for requests and true for pushes and the closing
// reply, the call that sends, and the callback expected on arrival. Where a field is dropped or
// changed on the way, the expected record is built separately from the one sent; otherwise both
// come from the same helper call.
QList<MessageCase> cases()
{
    const QList<zv_log_process_item> runs{processItem("08:00:00", 10), processItem("09:00:00", 20)};
    // Sent with both spare texts filled, while sentProcess, the record expected at the far end,
    // has none. If the encoder began to send them, or the decoder to fill them, the comparison
    // would fail.
    zv_log_process withSpares = process("m1", "a.dst", runs);
    withSpares.spareText1 = QStringLiteral("not sent");
    withSpares.spareText2 = QStringLiteral("not sent either");
    const zv_log_process sentProcess = process("m1", "a.dst", runs);
    const zv_log_process noRuns = process("m2", "b.dst", {});

    // One record is sent through both abnormal forms. The first form loses the extra and the spare
    // text, the second only the spare text, hence two expected records.
    zv_abnormal_info withSpare = abnormal("m1", "extra");
    withSpare.spareText = QStringLiteral("never travels");
    zv_abnormal_info firstFormReceived = abnormal("m1", QString());
    zv_abnormal_info secondFormReceived = abnormal("m1", "extra");

    // Covers a nested list with two entries, one of them with non-ASCII text and a negative
    // duration, followed by a machine with no alarms, whose empty list must not disturb the
    // decoding.
    const QList<zv_log_alarm> alarmDays{alarms("m1", {alarm("a", 60), alarm(QString::fromUtf8("断线"), -1)}), alarms("m2", {})};

    // The record sent has 3599.9 and 1234.5678. The first loses its fraction and becomes 3599, the
    // second is rounded to six significant digits, 1234.57.
    zv_log_process_detail detailReceived = detail(3599.0, 1234.57, true);
    // Sent as -12.9: the cut goes toward zero, giving -12 and not -13. The 0.5 has few enough
    // digits to arrive unchanged.
    zv_log_process_detail negativeReceived = detail(-12.0, 0.5, false);

    // Lambdas that send one of the local records capture by value, because they run after this
    // function has returned; a reference would dangle. Among the stop reasons, 200 arrives as 200
    // - 256 = -56 and 258 as 258 - 256 = 2, while 1 and -1 fit a signed byte and stay. An alarm
    // duration of -0.5 is cut to 0.
    return {
        {"0x0702 request, files", false,
            [](R& r) { r.lanQueryLogsByFilter(true, kTs, kBegin, kEnd, kUuids, {"a.dst", "b.dst"}); },
            call("setLanQueryLogsByFilterCB", true, kTs, kBegin, kEnd, kUuids, QStringList{"a.dst", "b.dst"})},
        {"0x0702 request, operators", false, [](R& r) { r.lanQueryLogsByFilter(false, kTs, kBegin, kEnd, kNone, {"op"}); },
            call("setLanQueryLogsByFilterCB", false, kTs, kBegin, kEnd, kNone, QStringList{"op"})},
        {"0x0703 push, spare texts stay home", true, [=](R& r) { r.lanQueryProcessResponse(kTs, {withSpares, noRuns}); },
            call("setLanQueryProcessResultCB", kTs, QList<zv_log_process>{sentProcess, noRuns})},
        {"0x0704 push", true, [](R& r) { r.lanQueryRuntimeResponse(kTs, {runtime("m1", 2), runtime("m2", 0)}); },
            call("setLanQueryRuntimeResultCB", kTs, QList<zv_log_runtime>{runtime("m1", 2), runtime("m2", 0)})},
        {"0x0705 push, no extra or spare text", true, [=](R& r) { r.lanQueryAbnormalResponse(kTs, {withSpare}); },
            call("setLanQueryAbnormalResultCB", kTs, QList<zv_abnormal_info>{firstFormReceived})},
        {"0x0705 push, empty", true, [](R& r) { r.lanQueryAbnormalResponse(kTs, {}); },
            call("setLanQueryAbnormalResultCB", kTs, QList<zv_abnormal_info>{})},
        {"0x0706 push", true, [=](R& r) { r.lanQueryAlarmResponse(kTs, alarmDays); },
            call("setLanQueryAlarmResultCB", kTs, alarmDays)},
        {"0x0707 push, reasons narrowed to a signed byte", true,
            [](R& r) { r.lanQueryProcessStopResponse(kTs, {stop(1), stop(200), stop(-1), stop(258)}); },
            call("setLanQueryProcessStopResultCB", kTs, QList<zv_log_processstop>{stop(1), stop(-56), stop(-1), stop(2)})},
        {"0x0708 push", true, [](R& r) { r.lanQueryShutdownResponse(kTs, {shutdown(0), shutdown(-5), shutdown(3600)}); },
            call("setLanQueryShutdownResultCB", kTs, QList<zv_log_shutdown>{shutdown(0), shutdown(-5), shutdown(3600)})},
        {"0x0709 request", false,
            [](R& r) { r.lanQueryLog(kTs, 0x7f, kBegin, kEnd, true, false, false, true, kUuids); },
            call("setLanQueryLogCB", kTs, 0x7f, kBegin, kEnd, true, false, false, true, kUuids)},
        {"0x0709 reply closes the query", true, [](R& r) { r.lanQueryLogResponse(kTs); },
            call("setLanQueryLogResultCB", kTs)},
        {"0x070c request", false, [](R& r) { r.lanQueryLog2(kTs, kBegin, kEnd, kUuids); },
            call("setLanQueryLog2CB", kTs, kBegin, kEnd, kUuids)},
        {"0x070d push, whole process time, six-digit doubles", true,
            [](R& r) { r.lanQueryProcess2Result(kTs, {detail(3599.9, 1234.5678, true), detail(-12.9, 0.5, false)}); },
            call("setLanQueryProcess2ResultCB", kTs, QList<zv_log_process_detail>{detailReceived, negativeReceived})},
        {"0x070e push", true, [](R& r) { r.lanQueryRuntime2Result(kTs, {runtimeInfo("m1"), runtimeInfo("m2")}); },
            call("setLanQueryRuntime2ResultCB", kTs, QList<zv_log_runtime_info>{runtimeInfo("m1"), runtimeInfo("m2")})},
        {"0x070f push, extra text first", true, [=](R& r) { r.lanQueryAbnormal2Result(kTs, {withSpare}); },
            call("setLanQueryAbnormal2ResultCB", kTs, QList<zv_abnormal_info>{secondFormReceived})},
        {"0x0710 push, whole duration", true, [](R& r) { r.lanQueryAlarm2Result(kTs, {alarmInfo(12.9), alarmInfo(-0.5)}); },
            call("setLanQueryAlarm2ResultCB", kTs, QList<zv_log_alarm_info>{alarmInfo(12), alarmInfo(0)})},
    };
}

} // namespace

// Each message is decoded by both resolvers of a link: the one across the
// wire (the usual direction) and, in a second link, the sender's own kind.
TEST(ResolverLogsTest, EveryMessageArrivesIntact)
{
    expectArrivesBothWays(cases(), 70);
}

// The round trips would still pass if encoder and decoder shared the same mistake, such as two
// fields in the wrong order on both sides. Comparing with bytes written out by hand pins the
// layout itself.
TEST(ResolverLogsTest, CommandBytes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The reason takes a single byte, 01, between the machine's two texts and the two times; the
    // duration 600 is 0x258, little-endian 58 02 00 00.
    const QByteArray stopBody = s("m1") + s("x") + hex("01") + s("11:00:00") + s("11:10:00") + hex("58020000");
    // Stops just before the process time, so that each case puts its own four bytes between head
    // and tail. The numbers are 12000, 35 and 4.
    const QByteArray detailHead = s("extra") + s("m1") + s("a.dst") + s("2024-03-01") + hex("e02e0000" "23000000" "04000000");
    // Starts with the completed stitches, 11999. The doubles follow as texts, and the last byte is
    // the mark, inverted: true is sent as 00.
    const QByteArray detailTail = hex("df2e0000") + s("1234.57") + s(u8"张三") + s("1e-05") + s("3000.5")
        + s("2024-03-01 08:00:00") + s("2") + hex("00");
    // Holds everything ahead of the duration, which the case adds as four bytes.
    const QByteArray alarmHead = s("e") + s("m1") + s("2024-03-01") + s("thread break") + s("2024-03-01 09:00:00")
        + s("2024-03-01 09:01:00");
    // The second period of the helper: its three numbers differ.
    zv_log_runtime oneRun = runtime("m", 2);
    // Leaves only the period with index 1, whose numbers are 86399, 3600 and 1.
    oneRun.items.removeFirst();
    // Shared by both abnormal forms: 0x0705 sends it straight after the record count, 0x070f puts
    // the extra text in front of each record.
    const QByteArray abnormalBody = s("m") + s("2024-03-01") + s(u8"断线") + s("10:00:00") + s("10:02:00") + s("10:30:00")
        + le32(1800);

    // Flags are inverted on the wire: four times false gives 01010101, and true for the file flag
    // gives 00. The value 2 is the second argument of lanQueryLog but is sent after the dates.
    // Only the closing reply has flag 1. For the process time, 3599 is 0x0e0f, and the two
    // saturated values are 7fffffff and 80000000, all little-endian; -12 is fffffff4.
    const struct {
        const char* name;
        std::function<void(R&)> send;
        QByteArray command;
    } cases[] = {
        {"query: value after the dates, four inverted flags, then the machines",
            [](R& r) { r.lanQueryLog("t", 2, "b", "e", false, false, false, false, {"m"}); },
            command(0, 0x0709, s("t") + s("b") + s("e") + hex("02000000" "01010101" "0100") + s("m"))},
        {"query by filter: the file flag after the three texts",
            [](R& r) { r.lanQueryLogsByFilter(true, "t", "b", "e", {}, {"f"}); },
            command(0, 0x0702, s("t") + s("b") + s("e") + hex("00" "0000" "0100") + s("f"))},
        {"closing reply", [](R& r) { r.lanQueryLogResponse("t"); }, command(1, 0x0709, s("t"))},
        {"empty push: the timestamp and a zero count", [](R& r) { r.lanQueryShutdownResponse("t", {}); },
            command(0, 0x0708, s("t") + hex("0000"))},
        {"process record without runs", [](R& r) { r.lanQueryProcessResponse("t", {process("m", "f", {})}); },
            command(0, 0x0703, s("t") + hex("0100") + s("m") + s("f") + s("2024-03-01") + hex("0000"))},
        {"second query: timestamp, two dates, machines", [](R& r) { r.lanQueryLog2("t", "b", "e", {"m"}); },
            command(0, 0x070c, s("t") + s("b") + s("e") + hex("0100") + s("m"))},
        {"process record with one run: start, then seven numbers",
            [](R& r) { r.lanQueryProcessResponse("t", {process("m", "f", {processItem("s", 10)})}); },
            command(0, 0x0703, s("t") + hex("0100") + s("m") + s("f") + s("2024-03-01") + hex("0100") + s("s") + le32(10) + le32(11)
                    + le32(12) + le32(13) + le32(14) + le32(-15) + le32(16))},
        {"run-time record: name, ip, day, then boot, shutdown and three numbers per period",
            [oneRun](R& r) { r.lanQueryRuntimeResponse("t", {oneRun}); },
            command(0, 0x0704, s("t") + hex("0100") + s("m") + s("127.0.0.7") + s("2024-03-01") + hex("0100") + s("08:01:00")
                    + s("17:01:00") + le32(86399) + le32(3600) + le32(1))},
        {"abnormal record without the extra text", [](R& r) { r.lanQueryAbnormalResponse("t", {abnormal("m", "x")}); },
            command(0, 0x0705, s("t") + hex("0100") + abnormalBody)},
        {"abnormal record of the second query: the extra text first",
            [](R& r) { r.lanQueryAbnormal2Result("t", {abnormal("m", "x")}); },
            command(0, 0x070f, s("t") + hex("0100") + s("x") + abnormalBody)},
        {"alarm record: name, ip, day, then time, text, solved and duration per alarm",
            [](R& r) { r.lanQueryAlarmResponse("t", {alarms("m", {alarm("c", 9)})}); },
            command(0, 0x0706, s("t") + hex("0100") + s("m") + s("127.0.0.8") + s("2024-03-01") + hex("0100")
                    + s("2024-03-01 09:00:00") + s("c") + s("2024-03-01 09:05:00") + le32(9))},
        {"shutdown record", [](R& r) { r.lanQueryShutdownResponse("t", {shutdown(5)}); },
            command(0, 0x0708, s("t") + hex("0100") + s("m2") + s("127.0.0.9") + s("2024-03-01 08:00:00") + s("2024-03-01 07:00:00")
                    + le32(5))},
        {"run-time detail: the run time between boot and shutdown", [](R& r) { r.lanQueryRuntime2Result("t", {runtimeInfo("m")}); },
            command(0, 0x070e, s("t") + hex("0100") + s("e") + s("m") + s("2024-03-01") + s("08:00:00") + le32(36000) + s("18:00:00")
                    + le32(30000) + le32(60))},
        {"stop reason 1 is one byte", [](R& r) { r.lanQueryProcessStopResponse("t", {stop(1)}); },
            command(0, 0x0707, s("t") + hex("0100") + stopBody)},
        {"process time 3599.9 goes as 3599", [](R& r) { r.lanQueryProcess2Result("t", {detail(3599.9, 1234.5678, true)}); },
            command(0, 0x070d, s("t") + hex("0100") + detailHead + hex("0f0e0000") + detailTail)},
        // Outside the int range the whole number saturates; NaN goes as 0.
        {"process time beyond the int range", [](R& r) { r.lanQueryProcess2Result("t", {detail(1e12, 1234.5678, true)}); },
            command(0, 0x070d, s("t") + hex("0100") + detailHead + hex("ffffff7f") + detailTail)},
        {"process time below the int range", [](R& r) { r.lanQueryProcess2Result("t", {detail(-1e12, 1234.5678, true)}); },
            command(0, 0x070d, s("t") + hex("0100") + detailHead + hex("00000080") + detailTail)},
        {"process time NaN", [nan](R& r) { r.lanQueryProcess2Result("t", {detail(nan, 1234.5678, true)}); },
            command(0, 0x070d, s("t") + hex("0100") + detailHead + hex("00000000") + detailTail)},
        {"alarm duration -12.9 goes as -12", [](R& r) { r.lanQueryAlarm2Result("t", {alarmInfo(-12.9)}); },
            command(0, 0x0710, s("t") + hex("0100") + alarmHead + hex("f4ffffff"))},
    };
    for (const auto& c : cases) {
        Peer peer(2048);
        c.send(peer.resolver);
        // One frame has to hold the whole command, because only the first is compared. The
        // assertion also ends the test before first() could run on an empty list.
        ASSERT_EQ(peer.frames.size(), 1) << c.name;
        EXPECT_EQ(commandOf(peer.frames.first()).toHex(), c.command.toHex()) << c.name;
    }
}

TEST(ResolverLogsTest, CraftedCommands)
{
    // A complete record with very short texts, which the list cases repeat, leave short of the
    // promised count or follow with a fragment.
    const QByteArray shutdownBody = s("m") + s("ip") + s("b") + s("e") + hex("05000000");
    zv_log_shutdown shut;
    shut.macName = "m";
    shut.ip = "ip";
    shut.bootTime = "b";
    shut.shutdownTime = "e";
    shut.duration = 5;
    // Only the name and the reason are set; the other fields keep their defaults, which have to
    // equal the empty texts and the zero duration in the command.
    zv_log_processstop byteFF;
    byteFF.macName = "m";
    byteFF.reason = -1;
    zv_abnormal_info oneAbnormal;
    oneAbnormal.macName = "m";
    oneAbnormal.duration = 7;
    // The name, five empty texts of one NUL each, and the duration 7, matching oneAbnormal.
    const QByteArray abnormalBody = s("m") + s("") + s("") + s("") + s("") + s("") + hex("07000000");

    // An empty expected list means that no callback may fire, which differs from a callback that
    // fires with an empty record list. The count bytes 00 80 are 0x8000, negative as a signed
    // number, and give such an empty list. In the timestamp-only case chopped(1) removes the
    // command's final NUL, so nothing follows the text, not even a count. The flag bytes 00010001
    // read as true, false, true, false because of the inversion.
    const struct {
        const char* name;
        QByteArray command;
        QList<Call> expected;
    } cases[] = {
        // flags: pushes and requests take flag 0 only; 0x0709 splits by flag
        {"a push with flag 1 is ignored", command(1, 0x0703, s("t") + hex("0000")), {}},
        {"a request with flag 1 is ignored", command(1, 0x070c, s("t") + s("b") + s("e") + hex("0000")), {}},
        {"0x0709 with flag 1 reads the timestamp alone",
            command(1, 0x0709, s("t") + s("b") + s("e") + hex("02000000" "01010101" "0000")), {call("setLanQueryLogResultCB", "t")}},
        {"0x0709 ignores flag 2", command(2, 0x0709, s("t")), {}},

        // list ends
        {"fewer records than promised, any-byte rule", command(0, 0x0708, s("t") + hex("0300") + shutdownBody),
            {call("setLanQueryShutdownResultCB", "t", QList<zv_log_shutdown>{shut})}},
        {"fewer records than promised, two-byte rule", command(0, 0x0705, s("t") + hex("0200") + abnormalBody),
            {call("setLanQueryAbnormalResultCB", "t", QList<zv_abnormal_info>{oneAbnormal})}},
        {"signed count 0x8000 is an empty list", command(0, 0x0708, s("t") + hex("0080") + shutdownBody),
            {call("setLanQueryShutdownResultCB", "t", QList<zv_log_shutdown>{})}},
        {"a record cut short is dropped, the callback still fires",
            command(0, 0x0708, s("t") + hex("0200") + shutdownBody + s("m") + s("ip")),
            {call("setLanQueryShutdownResultCB", "t", QList<zv_log_shutdown>{shut})}},
        {"timestamp only", command(0, 0x0710, s("t")).chopped(1),
            {call("setLanQueryAlarm2ResultCB", "t", QList<zv_log_alarm_info>{})}},

        // the machine and item lists of the requests take one empty text
        // from the final NUL when the count promises one more
        {"second query, two machines promised, one sent", command(0, 0x070c, s("t") + s("b") + s("e") + hex("0200") + s("m")),
            {call("setLanQueryLog2CB", "t", "b", "e", QStringList{"m", ""})}},
        {"first query, two machines promised, one sent",
            command(0, 0x0709, s("t") + s("b") + s("e") + hex("02000000" "00010001" "0200") + s("m")),
            {call("setLanQueryLogCB", "t", 2, "b", "e", true, false, true, false, QStringList{"m", ""})}},
        {"query by filter, two items promised, one sent",
            command(0, 0x0702, s("t") + s("b") + s("e") + hex("01" "0000" "0200") + s("f")),
            {call("setLanQueryLogsByFilterCB", false, "t", "b", "e", QStringList(), QStringList{"f", ""})}},

        // field forms
        {"reason byte FF arrives as -1", command(0, 0x0707, s("t") + hex("0100") + s("m") + s("") + hex("ff") + s("") + s("") + hex("00000000")),
            {call("setLanQueryProcessStopResultCB", "t", QList<zv_log_processstop>{byteFF})}},
    };
    for (const auto& c : cases) {
        Peer peer(2048);
        // All callbacks are hooked, not only the expected one, so a command that reaches the wrong
        // callback, or a second one as well, fails the comparison.
        hookAll(peer);
        inject(peer, c.command);
        EXPECT_EQ(peer.calls, c.expected) << c.name;
    }
}
