// Statistics and machine days 0x0700, 0x0701, 0x070a and 0x070b: every
// message through the link, the day list of the machine statistic (D and
// its D + 1 entries), the repeated keys of the summary statistic, and
// hand-made commands for flags and counts.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <functional>

#include "message_cases.h"
#include "system_locale.h"

namespace {

using R = ZVProtocolResolver;
using CountMap = QMap<QString, int>;

zv_statistic_item item(const QString& file, int count, const QString& op)
{
    zv_statistic_item i;
    i.fileName = file;
    i.count = count;
    i.operatorName = op;
    return i;
}

zv_statistic_mac entry(const QString& mac, const QList<zv_statistic_item>& items)
{
    zv_statistic_mac e;
    e.macName = mac;
    e.items = items;
    return e;
}

// Sets only fields that a 0x070a push carries and leaves operatorName, extra1 and extra2 at their
// defaults. A record from here therefore arrives unchanged, and it also serves as the expected
// form of a record that was sent with an operator.
work_log dayLog(const QString& file, int count, int seconds)
{
    work_log w;
    w.fileName = file;
    w.startTime = QStringLiteral("2024-03-01 08:00:00");
    w.seconds = seconds;
    w.count = count;
    w.date = QStringLiteral("2024-03-01");
    return w;
}

// The nine arguments of a machine statistic reply as one call.
struct MacStatistic {
    QString beginDate;
    QString endDate;
    QStringList uuids;
    // In pairs: two maps keyed by machine uuid, two by a yyyy-MM-dd day, two by free texts. The
    // sender looks up the keys of the first four and sends 0 for one it does not find, so these
    // can arrive with more or fewer keys than were set.
    CountMap macProcess, macAlarm, dateProcess, dateAlarm, process, alarm;

    // Hands over the nine members in the builder's order. received() lists them in the same order
    // and the two must stay in step: the six maps share one type, so the compiler would not notice
    // a swap.
    void send(R& r) const
    {
        r.lanQueryMacStatisticResult(beginDate, endDate, uuids, macProcess, macAlarm, dateProcess, dateAlarm, process, alarm);
    }
    Call received() const
    {
        return call("setLanQueryMacStatisticResultCB", beginDate, endDate, uuids, macProcess, macAlarm, dateProcess,
            dateAlarm, process, alarm);
    }
};

const QString kTs = QStringLiteral("20240301120000");

// Builds the table for the both-ways test: a name, a flag that is false for the two requests and
// true for the replies and pushes, a function that sends, and the call expected at the other end.
// The functions that use locals capture them by value, because they run after this function has
// returned.
QList<MessageCase> cases()
{
    MapQueryStatistic summary;
    // Out of sorted order, which a QMap cannot reproduce: if the sender walked the map, k1 would
    // come before k2 and the received key list would differ.
    summary.keys = QStringList{"k2", "k1", "missing"};
    summary.statistics.insert("k1", entry("Machine 1", {item("a.dst", 3, "op1"), item("b.dst", -1, "")}));
    summary.statistics.insert("k2", entry(QString::fromUtf8("二号机"), {}));
    // In the map but not in the key list. The sender goes by the list, so this entry must not show
    // up on the other side.
    summary.statistics.insert("unlisted", entry("never sent", {item("c.dst", 1, "op")}));
    MapQueryStatistic summaryReceived = summary;
    summaryReceived.statistics.remove("unlisted");
    // A listed key without an entry still travels, with an empty name and no items, and the
    // receiver stores a default entry for it.
    summaryReceived.statistics.insert("missing", zv_statistic_mac());

    MapQueryStatistic twice;
    twice.keys = QStringList{"k", "k"};
    twice.statistics.insert("k", entry("M", {item("a.dst", 1, "op")}));
    MapQueryStatistic twiceReceived = twice;
    twiceReceived.statistics["k"].items.append(item("a.dst", 1, "op"));

    work_log withOperator = dayLog("a.dst", 5, 600);
    withOperator.operatorName = QString::fromUtf8("张三");
    withOperator.extra1 = 7;
    withOperator.extra2 = 8;

    // Leap day inside the span; m3 is missing from both machine maps, and a
    // day outside the span is not sent.
    MacStatistic span;
    // The two dates are two days apart, so D = 3 and four entries travel: 28 and 29 February, 1
    // and 2 March.
    span.beginDate = "2024-02-28";
    span.endDate = "2024-03-01";
    span.uuids = QStringList{"m1", "m2", "m3"};
    span.macProcess = CountMap{{"m1", 10}, {"m2", 20}};
    span.macAlarm = CountMap{{"m2", 2}};
    // 2 March lies one day past endDate and is still sent, as the last of the D + 1 entries. 9
    // March is outside them and does not arrive.
    span.dateProcess = CountMap{{"2024-02-29", 4}, {"2024-03-02", 6}, {"2024-03-09", 99}};
    span.dateAlarm = CountMap{{"2024-02-28", -3}};
    span.process = CountMap{{"b", 2}, {"a", 1}};
    span.alarm = CountMap{{QString::fromUtf8("断线"), 5}};
    MacStatistic spanReceived = span;
    spanReceived.macProcess.insert("m3", 0);
    spanReceived.macAlarm = CountMap{{"m1", 0}, {"m2", 2}, {"m3", 0}};
    spanReceived.dateProcess = CountMap{{"2024-02-28", 0}, {"2024-02-29", 4}, {"2024-03-01", 0}, {"2024-03-02", 6}};
    spanReceived.dateAlarm = CountMap{{"2024-02-28", -3}, {"2024-02-29", 0}, {"2024-03-01", 0}, {"2024-03-02", 0}};

    // One day: D is 1 and the day after travels too.
    MacStatistic oneDay;
    oneDay.beginDate = oneDay.endDate = "2024-03-01";
    MacStatistic oneDayReceived = oneDay;
    oneDayReceived.dateProcess = oneDayReceived.dateAlarm = CountMap{{"2024-03-01", 0}, {"2024-03-02", 0}};

    // Two centuries: more days than a count can carry. The list is cut to
    // its first 32767 days and the maps behind it still arrive.
    const QDate first(1900, 1, 1);
    // Counting starts at 0 here, so adding 32766 gives the 32767th and last day that arrives, and
    // adding 32767 the first one that is cut.
    const QString lastSent = QLocale::c().toString(first.addDays(32766), QStringLiteral("yyyy-MM-dd"));
    const QString firstCut = QLocale::c().toString(first.addDays(32767), QStringLiteral("yyyy-MM-dd"));
    MacStatistic centuries;
    // 1900 through 2099 is 200 * 365 + 49 leap days = 73049 days. Stored in 16 bits without a
    // limit, that would read as 73049 - 65536 = 7513, and the reader would take the rest of the
    // day list for the maps behind it.
    centuries.beginDate = "1900-01-01";
    centuries.endDate = "2099-12-31";
    centuries.uuids = QStringList{"m1"};
    centuries.dateProcess = CountMap{{"1900-01-01", 1}, {lastSent, 2}, {firstCut, 3}};
    centuries.process = CountMap{{"after", 42}};
    centuries.alarm = CountMap{{"alarms", 43}};
    MacStatistic centuriesReceived = centuries;
    centuriesReceived.macProcess = centuriesReceived.macAlarm = CountMap{{"m1", 0}};
    centuriesReceived.dateProcess.clear();
    centuriesReceived.dateAlarm.clear();
    // value() gives 0 for a day the map lacks, so just the first day has 1 and the last one sent
    // has 2. The loop ends before firstCut, whose 3 must not arrive.
    for (int i = 0; i < 32767; ++i) {
        const QString day = QLocale::c().toString(first.addDays(i), QStringLiteral("yyyy-MM-dd"));
        centuriesReceived.dateProcess.insert(day, centuries.dateProcess.value(day));
        centuriesReceived.dateAlarm.insert(day, 0);
    }

    // 65536 days backward: the maps behind the (empty) day list arrive.
    MacStatistic wrap;
    wrap.beginDate = "2100-01-01";
    wrap.endDate = QLocale::c().toString(QDate(2100, 1, 1).addDays(-65536), QStringLiteral("yyyy-MM-dd"));
    wrap.process = CountMap{{"after", 1}};
    wrap.alarm = CountMap{{"alarms", 2}};

    return {
        {"0x0700 request", false, [](R& r) { r.lanQueryMacDatas("m1", "2024-03-01"); },
            call("setLanQueryMacDatasCB", "m1", "2024-03-01")},
        {"0x0701 push, keys in their own order, a missing key empty", true,
            [=](R& r) { r.lanQueryProcessStatisticResponse(kTs, summary); },
            call("setLanQueryProcessStatisticResultCB", kTs, summaryReceived)},
        {"0x0701 push, a key twice collects its items twice", true,
            [=](R& r) { r.lanQueryProcessStatisticResponse(kTs, twice); },
            call("setLanQueryProcessStatisticResultCB", kTs, twiceReceived)},
        {"0x0701 push, empty", true, [](R& r) { r.lanQueryProcessStatisticResponse(kTs, MapQueryStatistic()); },
            call("setLanQueryProcessStatisticResultCB", kTs, MapQueryStatistic())},
        {"0x070a push, operator and extras stay home", true,
            [=](R& r) { r.lanQueryMacProcess("m1", "2024-03-01", {withOperator, dayLog("b.dst", 1, 61)}); },
            call("setLanQueryMacProcessCB", "m1", "2024-03-01", QList<work_log>{dayLog("a.dst", 5, 600), dayLog("b.dst", 1, 61)})},
        {"0x070b request", false, [](R& r) { r.lanQueryMacStatistic("a", "b", QString::fromUtf8("三"), ""); },
            call("setLanQueryMacStatisticCB", "a", "b", QString::fromUtf8("三"), "")},
        {"0x070b reply, a span with a leap day", true, [=](R& r) { span.send(r); }, spanReceived.received()},
        {"0x070b reply, one day", true, [=](R& r) { oneDay.send(r); }, oneDayReceived.received()},
        {"0x070b reply, a span too long for the count", true, [=](R& r) { centuries.send(r); }, centuriesReceived.received()},
        {"0x070b reply, a backward span whose count would wrap", true, [=](R& r) { wrap.send(r); }, wrap.received()},
    };
}

} // namespace

// Each message is decoded by both resolvers of a link: the one across the
// wire (the usual direction) and, in a second link, the sender's own kind.
TEST(ResolverStatisticTest, EveryMessageArrivesIntact)
{
    expectArrivesBothWays(cases(), 170);
}

// An empty record list produces no frame at all, not a frame with count 0, so the receiving side
// gets no callback for such a day.
TEST(ResolverStatisticTest, MacDayWithoutRecordsSendsNothing)
{
    Peer server(2048);
    server.resolver.lanQueryMacProcess("m1", "2024-03-01", {});
    EXPECT_TRUE(server.frames.isEmpty());
}

// The day count D is the days from the first to the last day plus one, and
// D + 1 entries follow it: the last is the day after endDate. D stays in the
// range that its signed 16-bit field reads back.
TEST(ResolverStatisticTest, DayListBytes)
{
    const CountMap days{{"2024-03-01", 5}, {"2024-03-02", 6}};
    // What follows the day list: no process entry, then one alarm entry, k with 9. Because these
    // bytes are compared right behind the list, a wrong number of day entries cannot go unnoticed.
    const QByteArray tail = QByteArray::fromHex("0000" "0100") + s("k") + le32(9);
    // 65536 days back: D = -65535, whose low 16 bits would read as 1.
    const QString wrapEnd = QLocale::c().toString(QDate(2100, 1, 1).addDays(-65536), QStringLiteral("yyyy-MM-dd"));

    // dayList holds the bytes from the count field up to the tail. The count is little-endian and
    // signed: ffff is -1 and 0080 is -32768, the lower limit at which D = -65535 is held. Dates
    // that do not parse are taken as zero days apart, hence D = 1 and two entries with an empty
    // day.
    const struct {
        const char* name;
        QString begin;
        QString end;
        QByteArray dayList;
    } cases[] = {
        {"same day: D = 1, that day and the next", "2024-03-01", "2024-03-01",
            QByteArray::fromHex("0100") + s("2024-03-01") + le32(5) + le32(0) + s("2024-03-02") + le32(6) + le32(0)},
        {"end the day before: D = 0, one entry", "2024-03-02", "2024-03-01",
            QByteArray::fromHex("0000") + s("2024-03-02") + le32(6) + le32(0)},
        {"end two days before: D = -1, no entry", "2024-03-03", "2024-03-01", QByteArray::fromHex("ffff")},
        {"dates that do not parse: D = 1, two empty days", "1.3.2024", "",
            QByteArray::fromHex("0100") + s("") + le32(0) + le32(0) + s("") + le32(0) + le32(0)},
        {"a backward span that would wrap stays negative", "2100-01-01", wrapEnd, QByteArray::fromHex("0080")},
    };
    // The days are written and looked up in ASCII digits under any locale.
    for (const char* locale : {"C", "ar_EG.UTF-8"}) {
        SystemLocale systemLocale(locale);
        for (const auto& c : cases) {
            Peer peer(2048);
            peer.resolver.lanQueryMacStatisticResult(c.begin, c.end, {"m1"}, {{"m1", 7}}, {}, days, {}, {}, {{"k", 9}});
            ASSERT_EQ(peer.frames.size(), 1) << c.name << " " << locale;
            const QByteArray head = s(c.begin.toUtf8().constData()) + s(c.end.toUtf8().constData())
                + QByteArray::fromHex("0100") + s("m1") + le32(7) + le32(0);
            EXPECT_EQ(commandOf(peer.frames.first()).toHex(), command(1, 0x070b, head + c.dayList + tail).toHex())
                << c.name << " " << locale;
        }
    }
}

TEST(ResolverStatisticTest, CommandBytes)
{
    // Compares with bytes written out by hand. A round trip alone would pass if builder and reader
    // had the same mistake in the order of fields; this test would not.
    MapQueryStatistic summary;
    summary.keys = QStringList{"k", "absent"};
    summary.statistics.insert("k", entry("M", {item("f", 7, "o")}));
    work_log withOperator = dayLog("f", 2, 3);
    withOperator.operatorName = QStringLiteral("op");
    withOperator.extra1 = 4;

    const struct {
        const char* name;
        std::function<void(R&)> send;
        QByteArray command;
    } cases[] = {
        {"machine day request: machine, then day", [](R& r) { r.lanQueryMacDatas("m", "2024-03-01"); },
            command(0, 0x0700, s("m") + s("2024-03-01"))},
        {"machine statistic request: four texts", [](R& r) { r.lanQueryMacStatistic("1", "2", "3", "4"); },
            command(0, 0x070b, s("1") + s("2") + s("3") + s("4"))},
        // Keys in the order of the key list; the count of an item travels
        // after its operator; a key the map lacks has an empty name, no items.
        {"summary statistic", [summary](R& r) { r.lanQueryProcessStatisticResponse("t", summary); },
            command(0, 0x0701, s("t") + QByteArray::fromHex("0200") + s("k") + s("M") + QByteArray::fromHex("0100") + s("f") + s("o")
                    + le32(7) + s("absent") + s("") + QByteArray::fromHex("0000"))},
        {"machine day push: day, file, start, count, seconds; no operator or extras",
            [withOperator](R& r) { r.lanQueryMacProcess("m", "d", {withOperator}); },
            command(0, 0x070a, s("m") + s("d") + QByteArray::fromHex("0100") + s("2024-03-01") + s("f") + s("2024-03-01 08:00:00")
                    + le32(2) + le32(3))},
    };
    for (const auto& c : cases) {
        Peer peer(2048);
        c.send(peer.resolver);
        ASSERT_EQ(peer.frames.size(), 1) << c.name;
        EXPECT_EQ(commandOf(peer.frames.first()).toHex(), c.command.toHex()) << c.name;
    }
}

// Feeds hand-written commands, among them some with a wrong flag or a count that disagrees with
// the data, and compares the full list of recorded calls. An empty list means that the command
// must be dropped without a callback.
TEST(ResolverStatisticTest, CraftedCommands)
{
    MapQueryStatistic twice;
    // The key list keeps k at both places, but the map has one k: the name from its second
    // appearance and the items of both, a and b from the first and c from the second.
    twice.keys = QStringList{"k", "j", "k"};
    twice.statistics.insert("k", entry("second name", {item("a", 1, "x"), item("b", 2, "y"), item("c", 3, "z")}));
    twice.statistics.insert("j", entry("J", {}));
    const QByteArray twiceBody = QByteArray::fromHex("0300") + s("k") + s("first name") + QByteArray::fromHex("0200") + s("a")
        + s("x") + le32(1) + s("b") + s("y") + le32(2) + s("j") + s("J") + QByteArray::fromHex("0000") + s("k")
        + s("second name") + QByteArray::fromHex("0100") + s("c") + s("z") + le32(3);

    // Begin, end and a uuid count of 0. With no uuid there are no machine numbers, so the day
    // count comes directly after.
    const QByteArray dates = s("b") + s("e") + QByteArray::fromHex("0000");
    // The two maps behind the day list, one entry each: p with 1 and a with 2. They arrive right
    // only if the reader stopped at the correct end of the day list.
    const QByteArray maps = QByteArray::fromHex("0100") + s("p") + le32(1) + QByteArray::fromHex("0100") + s("a") + le32(2);
    const CountMap none;
    auto reply = [](const CountMap& dayProcess, const CountMap& dayAlarm, const CountMap& process, const CountMap& alarm) {
        return call("setLanQueryMacStatisticResultCB", "b", "e", QStringList(), CountMap(), CountMap(), dayProcess, dayAlarm,
            process, alarm);
    };

    const struct {
        const char* name;
        QByteArray command;
        QList<Call> expected;
    } cases[] = {
        // summary statistic
        {"a key that travels twice: listed twice, last name, the items of both",
            command(0, 0x0701, s("t") + twiceBody), {call("setLanQueryProcessStatisticResultCB", "t", twice)}},
        {"summary with flag 1 is ignored", command(1, 0x0701, s("t") + QByteArray::fromHex("0000")), {}},

        // machine day
        {"0x0700 ignores flag 1", command(1, 0x0700, s("m") + s("d")), {}},
        {"machine day: unsigned count 0x8000 reads what is there",
            command(0, 0x070a, s("m") + s("d") + QByteArray::fromHex("0080") + s("d") + s("f") + s("s") + le32(2) + le32(3)),
            {call("setLanQueryMacProcessCB", "m", "d", QList<work_log>{[] {
                  // The five fields that the command carries; operator and extras do not travel
                  // and stay at their defaults. The count claims 0x8000 records and one is there,
                  // so the list must end up with one.
                  work_log w;
                  w.date = "d";
                  w.fileName = "f";
                  w.startTime = "s";
                  w.count = 2;
                  w.seconds = 3;
                  return w;
              }()})}},
        {"machine day with flag 1 is ignored", command(1, 0x070a, s("m") + s("d") + QByteArray::fromHex("0000")), {}},

        // machine statistic: the day count from the peer
        {"0x070b flag 0 is the request", command(0, 0x070b, s("1") + s("2") + s("3") + s("4")),
            {call("setLanQueryMacStatisticCB", "1", "2", "3", "4")}},
        {"0x070b ignores flag 2", command(2, 0x070b, dates + QByteArray::fromHex("ffff") + maps), {}},
        {"negative D: no day, the maps follow at once", command(1, 0x070b, dates + QByteArray::fromHex("0080") + maps),
            {reply(none, none, CountMap{{"p", 1}}, CountMap{{"a", 2}})}},
        {"D = 32767 with one day present: that day, nothing read beyond",
            command(1, 0x070b, dates + QByteArray::fromHex("ff7f") + s("2024-03-01") + le32(4) + le32(5)),
            {reply(CountMap{{"2024-03-01", 4}}, CountMap{{"2024-03-01", 5}}, none, none)}},
        {"D = 32767 and nothing after it", command(1, 0x070b, dates + QByteArray::fromHex("ff7f")).chopped(1),
            {reply(none, none, none, none)}},
        {"D = 0 reads one day, then the maps",
            command(1, 0x070b, dates + QByteArray::fromHex("0000") + s("d") + le32(4) + le32(5) + maps),
            {reply(CountMap{{"d", 4}}, CountMap{{"d", 5}}, CountMap{{"p", 1}}, CountMap{{"a", 2}})}},
    };
    for (const auto& c : cases) {
        Peer peer(2048);
        // Callbacks have to be in place before the command goes in, or nothing would be recorded
        // and the cases that expect an empty list would pass for the wrong reason.
        hookAll(peer);
        inject(peer, c.command);
        EXPECT_EQ(peer.calls, c.expected) << c.name;
    }
}
