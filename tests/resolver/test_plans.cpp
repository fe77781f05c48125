// Machine plans and workshop plan orders (0x1020 to 0x1029): every message
// in every direction it travels, the exact bytes of the row layouts, and the
// decoders' handling of short payloads, unsigned row counts and wrong flags.
// Row columns are compared with their types, since a reader of these rows
// relies on which columns are texts and which are numbers.
#include <gtest/gtest.h>

#include <functional>

#include "message_cases.h"

namespace {

using R = ZVProtocolResolver;
using CountMap = QMap<QString, int>;

// Packs one row as a single QVariant holding the column list. Each column keeps the type of its
// literal, so "5" and 5 make different rows, and that difference is what these tests check.
QVariant row(const QVariantList& columns)
{
    return QVariant(columns);
}

// Each entry names a message, says whether the server sends it, makes the sending call and gives
// the one callback expected at the other end. Where the expected row differs from the sent one,
// the encoding itself changes it: numbers turn into texts or back, short rows are filled up,
// surplus columns go.
QList<MessageCase> cases()
{
    // Written with m2 first on purpose or not, a QMap iterates by ascending key, so m1 with 120
    // goes out before m2 with 40.
    const CountMap counts{{"m2", 40}, {"m1", 120}};
    // Numbers of a machine plan row travel as texts and arrive as texts.
    const QVariant planSent = row({"m1", "Machine 1", "a.dst", 120, 30, 80});
    // The same row after the trip: 120, 30 and 80 were sent as ints and come back as "120", "30"
    // and "80".
    const QVariant planReceived = row({"m1", "Machine 1", "a.dst", "120", "30", "80"});
    // Only two of the six columns are given. The row layout has no column count of its own, so the
    // four absent ones must still be written, as empty texts, or the next row would be read from
    // the wrong place.
    const QVariant planShort = row({"m2", "Machine 2"});
    const QVariant planShortReceived = row({"m2", "Machine 2", "", "", "", ""});
    // Two conversions in one row: the seventh column is the text "7" and arrives as the number 7,
    // and the ninth column, "extra", is past the row's eight columns and does not travel.
    const QVariant initSent = row({"order", "2024-05-06", "m1", "a.dst", 3, 100, "7", QVariant::fromValue(counts), "extra"});
    const QVariant initReceived = row({"order", "2024-05-06", "m1", "a.dst", 3, 100, 7, QVariant::fromValue(counts)});
    // Anything but a count map goes as an empty map, and the next row follows.
    const QVariant initNoMap = row({"o2", "2024-05-07", "m2", "b.dst", -1, 0, 0, QStringLiteral("not a map")});
    // The last column comes back as an empty CountMap, not as an invalid QVariant, so a receiver
    // can take a map out of it without a special case.
    const QVariant initNoMapReceived = row({"o2", "2024-05-07", "m2", "b.dst", -1, 0, 0, QVariant::fromValue(CountMap())});
    // The two counts are sent as texts here: "5" is converted to 5, while "x" is no number and
    // becomes 0.
    const QVariant querySent = row({"order", "m1", "a.dst", "5", "x"});
    const QVariant queryReceived = row({"order", "m1", "a.dst", 5, 0});

    // The lambdas run after this function has returned, so they capture the rows and the map by
    // value; a capture by reference would dangle.
    return {
        {"0x1020 request", false, [](R& r) { r.lanInitPlan(); }, call("setLanInitPlanCB")},
        {"0x1020 reply, repeated date arrives once", true,
            [=](R& r) { r.lanInitPlanResponse({"2024-05-01", "2024-05-01", "2024-05-02"}, {planSent, planShort}); },
            call("setLanInitPlanResultCB", QStringList{"2024-05-01", "2024-05-02"},
                QList<QVariant>{planReceived, planShortReceived})},
        {"0x1020 reply, empty", true, [](R& r) { r.lanInitPlanResponse({}, {}); },
            call("setLanInitPlanResultCB", QStringList(), QList<QVariant>())},
        {"0x1021 request", false, [counts](R& r) { r.lanAddPlan("2024-05-06", "a.dst", counts, 80); },
            call("setLanAddPlanCB", "2024-05-06", "a.dst", counts, 80)},
        {"0x1022 request", false, [](R& r) { r.lanEditPlan("2024-05-06", "m1", "a.dst", 150, 0); },
            call("setLanEditPlanCB", "2024-05-06", "m1", "a.dst", 150, 0)},
        {"0x1023 request", false, [](R& r) { r.lanDelPlan("2024-05-06", "m1", QString::fromUtf8("花样.dst")); },
            call("setLanDelPlanCB", "2024-05-06", "m1", QString::fromUtf8("花样.dst"))},
        {"0x1024 request", false, [](R& r) { r.lanGetDatePlan("2024-05-06"); }, call("setLanGetDatePlanCB", "2024-05-06")},
        {"0x1024 reply", true, [=](R& r) { r.lanGetDatePlanResponse("2024-05-06", {planSent}); },
            call("setLanGetDatePlanResultCB", "2024-05-06", QList<QVariant>{planReceived})},
        {"0x1025 request", false, [](R& r) { r.lanInitWorkshopData(); }, call("setLanInitWorkshopDataCB")},
        {"0x1025 reply", true, [=](R& r) { r.lanInitWorkshopDataResponse({initSent, initNoMap}); },
            call("setLanInitWorkshopDataResultCB", QList<QVariant>{initReceived, initNoMapReceived})},
        {"0x1026 request", false, [](R& r) { r.lanWorkshopQueryPlan("2024-05-06"); },
            call("setLanWorkshopQueryPlanCB", "2024-05-06")},
        {"0x1026 reply", true, [=](R& r) { r.lanWorkshopQueryPlanResult("2024-05-06", {querySent}); },
            call("setLanWorkshopQueryPlanResultCB", "2024-05-06", QList<QVariant>{queryReceived})},
        {"0x1027 request", false, [counts](R& r) { r.lanWorkshopAddPlan("2024-05-06", "order", "a.dst", counts, 90); },
            call("setLanWorkshopAddPlanCB", "2024-05-06", "order", "a.dst", counts, 90)},
        {"0x1027 request, empty map", false, [](R& r) { r.lanWorkshopAddPlan("2024-05-06", "order", "a.dst", {}, 5); },
            call("setLanWorkshopAddPlanCB", "2024-05-06", "order", "a.dst", CountMap(), 5)},
        {"0x1028 request", false,
            [counts](R& r) { r.lanWorkshopEditPlan("2024-05-06", "old", "new", "a.dst", "b.dst", counts, -1); },
            call("setLanWorkshopEditPlanCB", "2024-05-06", "old", "new", "a.dst", "b.dst", counts, -1)},
        {"0x1029 request", false, [](R& r) { r.lanWorkshopDelPlan("2024-05-06", "order"); },
            call("setLanWorkshopDelPlanCB", "2024-05-06", "order")},
    };
}

} // namespace

// Sends each case over a link of its own and checks both ends: the receiver gets exactly the one
// expected call, and the sender gets none, so a message that also came back to its origin would
// fail.
TEST(PlanMessagesTest, EveryMessageArrivesIntact)
{
    // The first case runs with seed 101, the next with 102 and so on, so a failing case gets the
    // same seed again in the next run as long as the table's order stays.
    unsigned seed = 101;
    for (const MessageCase& c : cases()) {
        Link link(2048, 2048, seed++);
        auto [sender, receiver] = deliver(link, c, c.fromServer);
        // Rows need a comparison that tells "5" from 5. QVariant's own equality is not enough for
        // that everywhere: in Qt 5 it converts between the two.
        EXPECT_TRUE(sameCalls(receiver.calls, {c.expected})) << c.name;
        EXPECT_TRUE(sender.calls.isEmpty()) << c.name;
    }
}

// Checks the sending side alone, against bytes written out by hand. A round trip cannot replace
// this, since an encoder and a decoder that change a layout together would still agree with each
// other.
TEST(PlanMessagesTest, PayloadBytes)
{
    // The eight hex digits are the command's first four bytes. The first byte is the flag, 00 for
    // a request and 01 for a reply, and the last two are the method with its low byte first, so
    // 2410 is 0x1024. The payload follows and ends with one more 00 after its last field.
    const WireCase cases[] = {
        {"plan row: every column a text", [](R& r) { r.lanGetDatePlanResponse("d", {row({"m", "n", "f", 120, 0, 2.5})}); },
            "01112410", s("d") + hex("0100") + s("m") + s("n") + s("f") + s("120") + s("0") + s("2.5") + hex("00")},
        {"dates as written, repeats included", [](R& r) { r.lanInitPlanResponse({"a", "a", "b"}, {}); }, "01112010",
            hex("0300") + s("a") + s("a") + s("b") + hex("0000") + hex("00")},
        {"add plan: texts, map ascending, notify", [](R& r) { r.lanAddPlan("d", "f", {{"m2", 2}, {"m1", 1}}, 50); },
            "00112110", s("d") + s("f") + hex("0200") + s("m1") + hex("01000000") + s("m2") + hex("02000000") + hex("32000000") + hex("00")},
        {"workshop add, empty map still counted", [](R& r) { r.lanWorkshopAddPlan("d", "p", "f", {}, 7); }, "00112710",
            s("d") + s("p") + s("f") + hex("0000") + hex("07000000") + hex("00")},
        {"workshop start-up rows: an empty map ends each row", [](R& r) {
             // The first row's empty map is still written as the count 0000, and "q" of the second
             // row follows directly. Without that count a decoder would take the bytes 71 00 of
             // "q" for a count of 113 and lose its place.
             r.lanInitWorkshopDataResponse({row({"p", "d", "m", "f", 1, 2, 3, QVariant::fromValue(CountMap())}),
                 row({"q", "e", "n", "g", 4, 5, 6, QVariant::fromValue(CountMap{{"k", 9}})})});
         },
            "01112510",
            hex("0200") + s("p") + s("d") + s("m") + s("f") + hex("01000000") + hex("02000000") + hex("03000000") + hex("0000")
                + s("q") + s("e") + s("n") + s("g") + hex("04000000") + hex("05000000") + hex("06000000") + hex("0100") + s("k")
                + hex("09000000") + hex("00")},
        {"workshop start-up row: a value that is no map", [](R& r) {
             // A QStringList in the map column is not converted; it gives the same 0000 as an
             // empty map, so the row keeps its full layout.
             r.lanInitWorkshopDataResponse({row({"p", "d", "m", "f", 1, 2, 3, QStringList{"k"}})});
         },
            "01112510",
            hex("0100") + s("p") + s("d") + s("m") + s("f") + hex("01000000") + hex("02000000") + hex("03000000") + hex("0000")
                + hex("00")},
        {"workshop query row: counts as numbers, text that is no number as 0",
            [](R& r) { r.lanWorkshopQueryPlanResult("d", {row({"p", "m", "f", "5", "x"})}); }, "01112610",
            s("d") + hex("0100") + s("p") + s("m") + s("f") + hex("05000000") + hex("00000000") + hex("00")},
        {"edit workshop order: all names, then the map and notify", [](R& r) {
             // All five texts come before the map: date, the two names, the two files. The map is
             // the count 0100, then "m" with 3 in four bytes, and the notify value 1 comes last.
             r.lanWorkshopEditPlan("d", "p1", "p2", "f1", "f2", {{"m", 3}}, 1);
         },
            "00112810", s("d") + s("p1") + s("p2") + s("f1") + s("f2") + hex("0100") + s("m") + hex("03000000") + hex("01000000") + hex("00")},
        {"requests without arguments", [](R& r) { r.lanInitWorkshopData(); }, "00112510", hex("00")},
        {"machine plans at start-up: no arguments", [](R& r) { r.lanInitPlan(); }, "00112010", hex("00")},
        {"edit plan: three texts, then count and notify as four bytes each",
            [](R& r) { r.lanEditPlan("d", "u", "f", 150, -1); }, "00112210",
            s("d") + s("u") + s("f") + hex("96000000") + hex("ffffffff") + hex("00")},
        {"delete plan: date, machine, file", [](R& r) { r.lanDelPlan("d", "u", "f"); }, "00112310",
            s("d") + s("u") + s("f") + hex("00")},
        {"plans of a date", [](R& r) { r.lanGetDatePlan("2024-05-06"); }, "00112410", s("2024-05-06") + hex("00")},
        {"workshop orders of a date", [](R& r) { r.lanWorkshopQueryPlan("2024-05-06"); }, "00112610",
            s("2024-05-06") + hex("00")},
        {"delete workshop order: date, then name", [](R& r) { r.lanWorkshopDelPlan("d", "p"); }, "00112910",
            s("d") + s("p") + hex("00")},
    };
    expectCommandBytes(cases);
}

// An empty map stops this request before a frame is made. The workshop request differs: with an
// empty map lanWorkshopAddPlan does send, and carries the count 0000.
TEST(PlanMessagesTest, AddPlanWithoutMachinesSendsNothing)
{
    Peer client(2048);
    client.resolver.lanAddPlan("2024-05-06", "a.dst", {}, 80);
    EXPECT_TRUE(client.frames.isEmpty());
}

// The query reply sends no more rows than its count read as a signed
// number: 32768 rows give the count 0x8000 and no row at all.
TEST(PlanMessagesTest, WorkshopQueryReplyStopsAtTheSignedCount)
{
    // 32768 is the smallest row count with the top bit of a 16-bit number set. Read as signed it
    // is -32768, so the loop over the rows has nothing to do although the count itself is written.
    Peer server(2048);
    QList<QVariant> rows;
    for (int i = 0; i < 32768; ++i)
        rows.append(row({"p", "m", "f", i, 0}));
    server.resolver.lanWorkshopQueryPlanResult("d", rows);
    // An assertion rather than an expectation, because the next line takes the first frame and
    // there must be one.
    ASSERT_EQ(server.frames.size(), 1);
    // Skips the four bytes of flag and method. What remains is the date, the count as 00 80 and
    // the final NUL, with no row between the last two.
    EXPECT_EQ(commandOf(server.frames.first()).mid(4).toHex(), (s("d") + hex("0080") + hex("00")).toHex());
}

// Hand-made commands: what a peer may send that our builders never do.
TEST(PlanMessagesTest, DecodersOnOddPayloads)
{
    // The plan row is six texts, numbers included, while the query row further down is three texts
    // and two four-byte numbers. Neither carries a length, so a decoder finds the end of a row
    // only by reading its columns in order.
    const QByteArray planRow = s("m") + s("n") + s("f") + s("1") + s("2") + s("3");
    const QVariant planRead = row({"m", "n", "f", "1", "2", "3"});
    const QByteArray queryRow = s("p") + s("m") + s("f") + hex("05000000") + hex("06000000");
    const QVariant queryRead = row({"p", "m", "f", 5, 6});
    // The expected calls are a list so that a case can ask for silence: an empty list means that
    // the command must reach no hooked callback.
    struct OddCase {
        const char* name;
        QByteArray command;
        QList<Call> expected;
    };
    // The sign of a count decides the result. Read as signed, 0xffff would be -1 and drop both
    // plan rows; read unsigned, it lets the payload's end stop the list. In the 0x1021 request the
    // count 0x8000 is signed, thus -32768: no entry is read and the next four bytes give notify 9.
    // An unsigned count would have used those bytes up as a map key.
    const OddCase cases[] = {
        {"row count 0xffff with two rows: unsigned count, the payload's end stops it",
            command(1, 0x1024, s("d") + hex("ffff") + planRow + planRow),
            {call("setLanGetDatePlanResultCB", "d", QList<QVariant>{planRead, planRead})}},
        {"date count 0x8000 reads unsigned as well", command(1, 0x1020, hex("0080") + s("a") + s("b") + s("a")),
            {call("setLanInitPlanResultCB", QStringList{"a", "b"}, QList<QVariant>())}},
        {"a row cut short is dropped, the rows before it arrive",
            command(1, 0x1026, s("d") + hex("0200") + queryRow + s("p") + s("m")),
            {call("setLanWorkshopQueryPlanResultCB", "d", QList<QVariant>{queryRead})}},
        {"map count of a request reads signed; notify follows the count",
            command(0, 0x1021, s("d") + s("f") + hex("0080") + hex("09000000")),
            {call("setLanAddPlanCB", "d", "f", CountMap(), 9)}},
        {"repeated machine in a request map: the later count wins",
            command(0, 0x1027, s("d") + s("p") + s("f") + hex("0200") + s("m") + hex("01000000") + s("m") + hex("02000000") + hex("03000000")),
            {call("setLanWorkshopAddPlanCB", "d", "p", "f", CountMap{{"m", 2}}, 3)}},
        // The map count inside a start-up row reads unsigned: 0xffff runs
        // on to the payload's end instead of giving an empty map.
        {"start-up row map count 0xffff with one entry",
            command(1, 0x1025, hex("0100") + s("p") + s("d") + s("m") + s("f") + le32(1) + le32(2) + le32(3) + hex("ffff") + s("k")
                    + le32(9)),
            {call("setLanInitWorkshopDataResultCB",
                QList<QVariant>{row({"p", "d", "m", "f", 1, 2, 3, QVariant::fromValue(CountMap{{"k", 9}})})})}},
        {"0x1021 with flag 1", command(1, 0x1021, s("d") + s("f") + hex("0000") + hex("00000000")), {}},
        {"0x1022 with flag 1", command(1, 0x1022, s("d") + s("u") + s("f") + hex("0100000002000000")), {}},
        {"0x1023 with flag 1", command(1, 0x1023, s("d") + s("u") + s("f")), {}},
        {"0x1027 with flag 1", command(1, 0x1027, s("d") + s("p") + s("f") + hex("0000") + hex("00000000")), {}},
        {"0x1028 with flag 1", command(1, 0x1028, s("d") + s("a") + s("b") + s("c") + s("e") + hex("0000") + hex("00000000")), {}},
        {"0x1029 with flag 1", command(1, 0x1029, s("d") + s("p")), {}},
        {"0x1026 with flag 2", command(2, 0x1026, s("d") + hex("0000")), {}},
    };
    // Every command gets a new peer, so calls or half-read input of one case cannot reach the
    // next. The hooks go in before the command, since a callback that fires earlier would not be
    // recorded.
    for (const OddCase& c : cases) {
        Peer peer(2048);
        hookAll(peer);
        inject(peer, c.command);
        EXPECT_TRUE(sameCalls(peer.calls, c.expected)) << c.name;
    }
}
