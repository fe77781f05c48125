// OEE settings (0x0410 to 0x0417) and OEE figures (0x0418 to 0x041a): every
// message in every direction it travels, the exact bytes of the layouts that
// reorder or narrow their fields, and the decoders' rules for repeated keys,
// repeated machines, signed counts and wrong flags. Values are compared with
// their types: a weekday row's minutes must arrive as a double, a run time
// as an int.
#include <gtest/gtest.h>

#include <QDate>

#include <functional>
#include <limits>

#include "message_cases.h"

namespace {

using R = ZVProtocolResolver;
using WeekdayRows = QMap<int, QList<QVariant>>;
using WorkTimes = QMap<int, oee_worktime_item>;
using Minutes = QMap<QString, double>;

// The minutes come first here, but that is not always their place on the wire: the settings list
// sends them before the two times, the work time request and reply after them. PayloadBytes pins
// both orders, so this helper's order must not be taken as a layout.
oee_worktime_item workTime(double minutes, const QString& on, const QString& off)
{
    oee_worktime_item t;
    t.workInterval = minutes;
    t.workOn = on;
    t.workOff = off;
    return t;
}

// The uuids are stored exactly as passed, repeats included. That lets a test send a repeated uuid
// through a setting and check separately what arrives.
oee_plan_shut_data shutSetting(const QString& name, const WeekdayRows& week, const QStringList& uuids)
{
    oee_plan_shut_data d;
    d.name = name;
    d.weekdayValues = week;
    d.uuids = uuids;
    return d;
}

// Sets only the three fields that the cases give to each kind of item. The caller fills in the
// rest to suit the type: the cases here give planShutDatas to type 0, workTimes to type 2 and
// neither to type 1. Whatever is left alone travels as a count of 0.
oee_shut_item shutItem(int type, int id, const QString& name)
{
    oee_shut_item item;
    item.type = type;
    item.id = id;
    item.name = name;
    return item;
}

oee_plan_out_shut_value outShut(const QString& item, int seconds)
{
    oee_plan_out_shut_value v;
    v.item = item;
    v.value = seconds;
    return v;
}

// Sent with the repeat and expected back as kUuids. The sender writes repeats as given, as the
// "m1", "m1" bytes in PayloadBytes show, so it is the receiving side that drops them. The first
// occurrence keeps its place: "b", "a", "b" arrives as "b", "a", not sorted.
const QStringList kUuidsRepeated{"m1", "m2", "m1"};
const QStringList kUuids{"m1", "m2"};

// Pairs what is sent with the one callback expected at the other end. Where a message changes its
// data on the way, there are two values, the sent one and its received form; where it does not,
// the same value serves for both. The lambdas capture by value because they run after this
// function has returned and its locals are gone.
QList<MessageCase> cases()
{
    // Weekday rows: values past the third stay home, and the minutes arrive
    // as a double whatever they were sent from.
    const WeekdayRows weekSent{{4, {"15:00", "15:10", "10.5", "extra"}}, {0, {"12:00", "13:00", 60}}};
    // The received form of weekSent. Row 0 turns the int 60 into the double 60.0, row 4 turns the
    // text "10.5" into 10.5 and loses "extra". The two literals list their rows in different
    // orders on purpose of no consequence, since a QMap sorts by key.
    const WeekdayRows week{{0, {"12:00", "13:00", 60.0}}, {4, {"15:00", "15:10", 10.5}}};

    oee_shut_item planned = shutItem(0, 7, "lunch");
    planned.dates = QStringList{"2024-01-01", "2024-01-01", "2024-02-01"}; // kept as received
    // The second setting has no weekday rows and no uuids, so empty containers must survive next
    // to filled ones. Its name is not ASCII, which checks that text keeps its characters on the
    // way.
    planned.planShutDatas = {{"2024-02-01", shutSetting("lunch", weekSent, kUuidsRepeated)},
        {"2024-01-01", shutSetting(QString::fromUtf8("午饭"), {}, {})}};
    // Starts as a copy of what is sent, so just the one setting that changes in transit has to be
    // replaced. The repeated date in dates stays, unlike the repeated uuid inside the setting.
    oee_shut_item plannedReceived = planned;
    plannedReceived.planShutDatas["2024-02-01"] = shutSetting("lunch", week, kUuids);
    const oee_shut_item unplanned = shutItem(1, 3, QString::fromUtf8("换料"));
    oee_shut_item monday = shutItem(2, 0, "");
    monday.dates = QStringList{"2024-01-01"};
    monday.workTimes = {{"2024-03-01", workTime(90.5, "08:00", "09:30")}, {"2024-01-01", workTime(480, "08:00", "16:00")}};

    // Key 6 has 0 minutes and two empty times. It must arrive as an entry of its own and not be
    // taken for a missing day.
    const WorkTimes workTimes{{6, workTime(0, "", "")}, {0, workTime(480, "08:00", "16:00")}};
    const QMap<int, QString> names{{1, "material"}, {0, QString::fromUtf8("待机")}};

    // One date with two machines; the doubles of the process figures arrive
    // cut to whole numbers.
    oee_mac_data m1;
    // The three process figures are chosen around the cut to int: 3599.9 becomes 3599, 59.9
    // becomes 59 and 12.7 becomes 12, while -0.5 becomes 0 and not -1, because the cut goes
    // towards zero. The middle figure is whole already and shows that negative values keep their
    // sign.
    m1.runTime = 3600;
    m1.processDatas = {{"a.dst", figuresOf(3599.9, 4, -0.5)}, {"b.dst", figuresOf(59.9, -2, 12.7)}};
    // "idle" appears twice with different seconds. Both entries must arrive in this order, so
    // these stops may not be merged or keyed by name.
    m1.planOutShuts = {outShut("idle", 60), outShut("material", 5), outShut("idle", 30)};
    // Unlike the process figures, these minutes travel as text, so 10.5 keeps its fraction.
    m1.planShuts = {{"lunch", 60}, {"break", 10.5}};
    oee_mac_data m1Received = m1;
    m1Received.processDatas = {{"a.dst", figuresOf(3599.0, 4, 0.0)}, {"b.dst", figuresOf(59.0, -2, 12.0)}};
    // A machine with nothing but a negative run time: the sign must survive, and its three lists
    // of figures arrive empty.
    oee_mac_data m2;
    m2.runTime = -1;
    oee_date_data day;
    day.workOn = "2024-05-06 08:00:00";
    day.workOff = "2024-05-06 17:00:00";
    day.workInterval = 540;
    day.macDatas = {{"m2", m2}, {"m1", m1}};
    oee_date_data dayReceived = day;
    // Only m1 differs on arrival. Changing the copy leaves day as it was, since Qt containers
    // detach on write, so day can still be sent with the uncut figures.
    dayReceived.macDatas["m1"] = m1Received;
    const oee_date_data emptyDay;

    // The run time is given as text but goes out as a 32-bit number, so the receiver hands over
    // the int 120. Comparing types as well as values is what makes this row differ from the one
    // sent.
    const QVariant runTimeRow(QVariantList{"m1", "2024-05-06", "120"});
    const QVariant runTimeRowReceived(QVariantList{"m1", "2024-05-06", 120});
    // Ten values travel and the eleventh, "extra", is dropped. The first four are texts, the fifth
    // comes back as an int and the last five as doubles, whatever type they had before: "0.25"
    // becomes 0.25 and 3600 becomes 3600.0.
    const QVariant dataRow(QVariantList{"", "Shop", "Line 1", "M1", 12, 2.5, "0.25", 3600, 60, 480, "extra"});
    const QVariant dataRowReceived(QVariantList{"", "Shop", "Line 1", "M1", 12, 2.5, 0.25, 3600.0, 60.0, 480.0});
    const QVariant current(QVariantList{"cur", QVariant::fromValue(Minutes{{"idle", 1.5}, {"material", 20}})});
    // The second value should be a map of minutes. Text in its place is no error: the entry keeps
    // its key and arrives with an empty map, as historyReceived expects.
    const QVariant historyNoMap(QVariantList{"2024-05", "not a map"});
    const QVariant historyReceived(QVariantList{"2024-05", QVariant::fromValue(Minutes())});

    // Each entry holds the name, whether the server sends, the sending call and the expected
    // callback. The arguments need not come in the same order on both sides: the 0x0411 request is
    // sent with the date first and received with the name first. Where two neighbouring flags
    // differ, as in true, false, a swap between them would show up.
    return {
        // settings
        {"0x0410 push", true, [=](R& r) { r.lanOeeShutItemList({planned, unplanned, monday}); },
            call("setLanOeeShutItemCB", QList<oee_shut_item>{plannedReceived, unplanned, monday})},
        {"0x0410 push, empty", true, [](R& r) { r.lanOeeShutItemList({}); },
            call("setLanOeeShutItemCB", QList<oee_shut_item>())},
        {"0x0411 request: name before date", false, [=](R& r) { r.lanAddPlanShutItem("2024-01-01", "lunch", weekSent, kUuidsRepeated); },
            call("setLanAddPlanShutItemCB", "lunch", "2024-01-01", week, kUuids)},
        {"0x0411 reply", true,
            [=](R& r) { r.lanAddPlanShutItemResponse(true, false, 7, "lunch", "2024-01-01", weekSent, kUuidsRepeated); },
            call("setLanAddPlanShutItemResultCB", true, false, 7, "lunch", "2024-01-01", week, kUuids)},
        {"0x0412 request", false, [=](R& r) { r.lanEditPlanShutItem("lunch", "break", "2024-01-01", weekSent, kUuids); },
            call("setLanEditPlanShutItemCB", "lunch", "break", "2024-01-01", week, kUuids)},
        {"0x0412 reply", true,
            [=](R& r) { r.lanEditPlanShutItemResponse(false, true, -3, "lunch", "break", "2024-01-01", {}, kUuidsRepeated); },
            call("setLanEditPlanShutItemResultCB", false, true, -3, "lunch", "break", "2024-01-01", WeekdayRows(), kUuids)},
        {"0x0413 request", false, [](R& r) { r.lanDelPlanShutItem("lunch"); }, call("setLanDelPlanShutItemCB", "lunch")},
        {"0x0413 reply", true, [](R& r) { r.lanDelPlanShutItemResponse(false, true, 7); },
            call("setLanDelPlanShutItemResultCB", false, true, 7)},
        {"0x0414 request", false, [](R& r) { r.lanDelPlanShutByDate("2024-01-01"); },
            call("setLanDelPlanShutByDateCB", "2024-01-01")},
        {"0x0414 reply", true, [](R& r) { r.lanDelPlanShutByDateResponse(true, true, "2024-01-01"); },
            call("setLanDelPlanShutByDateResultCB", true, true, "2024-01-01")},
        {"0x0415 request", false, [=](R& r) { r.lanEditPlanWorkTime("2024-01-01", workTimes); },
            call("setLanEditPlanWorkTimeCB", "2024-01-01", workTimes)},
        {"0x0415 reply", true, [=](R& r) { r.lanEditPlanWorkTimeResponse(true, false, "2024-01-01", workTimes); },
            call("setLanEditPlanWorkTimeResultCB", true, false, "2024-01-01", workTimes)},
        {"0x0416 request", false, [](R& r) { r.lanDelPlanWorkTime("2024-01-01"); },
            call("setLanDelPlanWorkTimeCB", "2024-01-01")},
        {"0x0416 reply", true, [](R& r) { r.lanDelPlanWorkTimeResponse(false, false, "2024-01-01"); },
            call("setLanDelPlanWorkTimeResultCB", false, false, "2024-01-01")},
        {"0x0417 request", false, [=](R& r) { r.lanEditPlanOutShutItem(3, names); },
            call("setLanEditPlanOutShutItemCB", 3, names)},
        {"0x0417 reply", true, [=](R& r) { r.lanEditPlanOutShutItemResponse(true, false, names); },
            call("setLanEditPlanOutShutItemResultCB", true, false, names)},

        // figures
        {"0x0418 request: uuids without repeats", false,
            [](R& r) { r.lanLoadOEEData(kUuidsRepeated, "2024-05-06", "2024-05-06", 1); },
            call("setLanLoadOEEDataCB", kUuids, "2024-05-06", "2024-05-06", 1)},
        {"0x0418 reply: process figures cut to whole numbers", true,
            [=](R& r) {
                // The days are passed out of date order and one of them is empty. The receiver
                // gets both, keyed by date, and the empty day is not left out.
                r.lanLoadOEEDataResult(kUuidsRepeated, "2024-05-06", "2024-05-07", 1, {{"2024-05-07", emptyDay}, {"2024-05-06", day}});
            },
            call("setLanLoadOEEDataResultCB", kUuids, "2024-05-06", "2024-05-07", 1,
                QMap<QString, oee_date_data>{{"2024-05-06", dayReceived}, {"2024-05-07", emptyDay}})},
        {"0x0419 push: only rows of three values", true,
            [=](R& r) { r.lanUpdateOEEMacRunTimeResult({QVariant(QVariantList{"m1", "2024-05-06"}), runTimeRow}); },
            call("setLanUpdateOEEMacRunTimeResultCB", QList<QVariant>{runTimeRowReceived})},
        {"0x041a request", false, [](R& r) { r.lanQueryDateOEEData(QDate(2024, 5, 1), QDate(2024, 5, 31), 5); },
            call("setLanQueryDateOEEDataCB", QDate(2024, 5, 1), QDate(2024, 5, 31), 5)},
        {"0x041a request, invalid date", false, [](R& r) { r.lanQueryDateOEEData(QDate(), QDate(2024, 5, 31), 1); },
            call("setLanQueryDateOEEDataCB", QDate(), QDate(2024, 5, 31), 1)},
        {"0x041a reply: type travels last, arrives first", true,
            [=](R& r) { r.lanQueryDateOEEDataResult(4, {dataRow}, {current}, {historyNoMap}); },
            call("setLanQueryDateOEEDataResultCB", 4, QList<QVariant>{dataRowReceived}, QList<QVariant>{current},
                QList<QVariant>{historyReceived})},
    };
}

} // namespace

TEST(OeeMessagesTest, EveryMessageArrivesIntact)
{
    // The seed goes up by one per case, so a case's seed depends on its place in the list.
    // Inserting a case shifts the seeds of all that follow it.
    unsigned seed = 401;
    for (const MessageCase& c : cases()) {
        Link link(2048, 2048, seed++);
        auto [sender, receiver] = deliver(link, c, c.fromServer);
        // The expected list has exactly one call, so a message that arrives twice fails just like
        // one that never arrives. The next check makes sure that the sending end does not run a
        // callback of its own.
        EXPECT_TRUE(sameCalls(receiver.calls, {c.expected})) << c.name;
        EXPECT_TRUE(sender.calls.isEmpty()) << c.name;
    }
}

// A round trip cannot notice a mistake made alike in builder and decoder, so these cases compare
// the bytes themselves. In the flag bytes of the replies 00 stands for true and 01 for false:
// result true with showMessage false goes out as 00 01.
TEST(OeeMessagesTest, PayloadBytes)
{
    const QByteArray minutes = s("1.5");
    // Each head starts with the flag, 00 or 01, and ends with the command number, low byte first:
    // 0x0411 gives 11 04. List counts take 16 bits, also low byte first, and one 00 byte closes
    // every payload.
    const WireCase cases[] = {
        {"add request: date, name, weekday map, uuids as given",
            [](R& r) { r.lanAddPlanShutItem("2024-01-01", "lunch", {{0, {"12:00", "13:00", 60}}}, {"m1", "m1"}); }, "00111104",
            s("2024-01-01") + s("lunch") + hex("0100") + le32(0) + s("12:00") + s("13:00") + s("60") + hex("0200") + s("m1")
                + s("m1") + hex("00")},
        {"add reply: id, result, showMessage last", [](R& r) { r.lanAddPlanShutItemResponse(true, false, 7, "n", "d", {}, {}); },
            "01111104", s("d") + s("n") + hex("0000") + hex("0000") + hex("07000000") + hex("00") + hex("01") + hex("00")},
        {"weekday minutes that are no number go as 0",
            [](R& r) { r.lanEditPlanShutItem("a", "b", "d", {{2, {"s", "e", "abc"}}}, {}); }, "00111204",
            s("a") + s("b") + s("d") + hex("0100") + le32(2) + s("s") + s("e") + s("0") + hex("0000") + hex("00")},
        {"delete reply: id, then the flags", [](R& r) { r.lanDelPlanShutItemResponse(false, true, 258); }, "01111304",
            le32(258) + hex("01") + hex("00") + hex("00")},
        {"edit reply: three texts, map, uuids, then id and the flags",
            [](R& r) { r.lanEditPlanShutItemResponse(false, true, 258, "o", "n", "d", {{3, {"a", "b", 1.5}}}, {"m"}); },
            "01111204",
            s("o") + s("n") + s("d") + hex("0100") + le32(3) + s("a") + s("b") + s("1.5") + hex("0100") + s("m") + le32(258)
                + hex("01") + hex("00") + hex("00")},
        {"delete request: the item's name", [](R& r) { r.lanDelPlanShutItem("n"); }, "00111304", s("n") + hex("00")},
        {"delete-by-date request", [](R& r) { r.lanDelPlanShutByDate("d"); }, "00111404", s("d") + hex("00")},
        {"delete-by-date reply: the date, then result and showMessage",
            [](R& r) { r.lanDelPlanShutByDateResponse(true, false, "d"); }, "01111404", s("d") + hex("00") + hex("01") + hex("00")},
        {"work time reply: the map as in the request, then the flags",
            [](R& r) { r.lanEditPlanWorkTimeResponse(false, true, "d", {{6, workTime(0.25, "a", "b")}}); }, "01111504",
            s("d") + hex("0100") + le32(6) + s("a") + s("b") + s("0.25") + hex("01") + hex("00") + hex("00")},
        {"delete work time request", [](R& r) { r.lanDelPlanWorkTime("d"); }, "00111604", s("d") + hex("00")},
        {"delete work time reply", [](R& r) { r.lanDelPlanWorkTimeResponse(false, false, "d"); }, "01111604",
            s("d") + hex("01") + hex("01") + hex("00")},
        {"work time change: interval last", [](R& r) { r.lanEditPlanWorkTime("d", {{0, workTime(90.5, "08:00", "09:30")}}); },
            "00111504", s("d") + hex("0100") + le32(0) + s("08:00") + s("09:30") + s("90.5") + hex("00")},
        {"settings list: interval first", [](R& r) {
             // The item's lists go in the order dates, work times, planned settings, so the two
             // empty ones show up as 0000 on either side of the work time.
             oee_shut_item item = shutItem(2, 0, "");
             item.workTimes = {{"d", workTime(90.5, "08:00", "09:30")}};
             r.lanOeeShutItemList({item});
         },
            "00111004",
            hex("0100") + le32(2) + le32(0) + s("") + hex("0000") + hex("0100") + s("d") + s("90.5") + s("08:00") + s("09:30")
                + hex("0000") + hex("00")},
        {"settings list: a planned stop setting", [](R& r) {
             // Here dates and planShutDatas are filled and the work times between them are the
             // 0000. The uuid count is 2 because the repeated "m" is written twice.
             oee_shut_item item = shutItem(0, 9, "n");
             item.dates = QStringList{"d"};
             item.planShutDatas = {{"d", shutSetting("n", {{1, {"a", "b", 5}}}, {"m", "m"})}};
             r.lanOeeShutItemList({item});
         },
            "00111004",
            hex("0100") + le32(0) + le32(9) + s("n") + hex("0100") + s("d") + hex("0000") + hex("0100") + s("d") + s("n")
                + hex("0100") + le32(1) + s("a") + s("b") + s("5") + hex("0200") + s("m") + s("m") + hex("00")},
        {"unplanned stop names: map first, then the language", [](R& r) { r.lanEditPlanOutShutItem(3, {}); }, "00111704",
            hex("0000") + hex("03000000") + hex("00")},
        {"unplanned stop names reply", [](R& r) { r.lanEditPlanOutShutItemResponse(false, true, {{2, "b"}, {1, "a"}}); },
            "01111704", hex("0200") + le32(1) + s("a") + le32(2) + s("b") + hex("01") + hex("00") + hex("00")},
        {"load request: type in 16 bits", [](R& r) { r.lanLoadOEEData({"m"}, "b", "e", 70000); }, "00111804",
            hex("0100") + s("m") + s("b") + s("e") + hex("7011") + hex("00")},
        {"load reply: whole-number figures", [](R& r) {
             // The second argument of figuresOf goes out first: 4, then 59 from 59.9, then 0 from
             // -0.5. Run time and unplanned stops are 32-bit numbers, while the day's interval and
             // the planned minutes are text, "480" and "10.5".
             oee_mac_data mac;
             mac.runTime = 3600;
             mac.processDatas = {{"f", figuresOf(59.9, 4, -0.5)}};
             mac.planOutShuts = {outShut("idle", 60)};
             mac.planShuts = {{"lunch", 10.5}};
             oee_date_data day;
             day.workOn = "on";
             day.workOff = "off";
             day.workInterval = 480;
             day.macDatas = {{"m", mac}};
             r.lanLoadOEEDataResult({}, "b", "e", 1, {{"d", day}});
         },
            "01111804",
            hex("0000") + s("b") + s("e") + hex("0100") + hex("0100") + s("d") + s("on") + s("off") + s("480") + hex("0100")
                + s("m") + le32(3600) + hex("0100") + s("f") + le32(4) + le32(59) + le32(0) + hex("0100") + s("idle") + le32(60)
                + hex("0100") + s("lunch") + s("10.5") + hex("00")},
        {"load reply: figures beyond the int range saturate, NaN goes as 0", [](R& r) {
             // Converting a double outside the int range is undefined in C++, so the builder has
             // to limit it first. 1e12 becomes 2147483647 (ffffff7f) and -1e12 becomes -2147483648
             // (00000080). -2147483648.9 gives the same lowest int, and NaN, which no range
             // comparison catches, becomes 0.
             oee_mac_data mac;
             mac.processDatas = {{"f", figuresOf(1e12, 0, std::numeric_limits<double>::quiet_NaN())},
                 {"g", figuresOf(-1e12, 0, -2147483648.9)}};
             oee_date_data day;
             day.macDatas = {{"m", mac}};
             r.lanLoadOEEDataResult({}, "b", "e", 1, {{"d", day}});
         },
            "01111804",
            hex("0000") + s("b") + s("e") + hex("0100") + hex("0100") + s("d") + s("") + s("") + s("0") + hex("0100") + s("m")
                + le32(0) + hex("0200") + s("f") + le32(0) + hex("ffffff7f") + le32(0) + s("g") + le32(0) + hex("00000080")
                + hex("00000080") + hex("0000") + hex("0000") + hex("00")},
        {"weekday row shorter than three values: the missing ones go empty",
            [](R& r) { r.lanEditPlanShutItem("a", "b", "d", {{1, {"s"}}}, {}); }, "00111204",
            s("a") + s("b") + s("d") + hex("0100") + le32(1) + s("s") + s("") + s("0") + hex("0000") + hex("00")},
        {"run time push: a row of two values is left out", [](R& r) {
             // The count must be 1, the number of rows written, not 2, the number passed in.
             // Otherwise the receiver would look for a second row that is not there.
             r.lanUpdateOEEMacRunTimeResult({QVariant(QVariantList{"x", "y"}), QVariant(QVariantList{"m", "d", 61})});
         },
            "01111904", hex("0100") + s("m") + s("d") + le32(61) + hex("00")},
        {"query request: an invalid date is the empty text", [](R& r) { r.lanQueryDateOEEData(QDate(), QDate(2024, 5, 31), 1); },
            "00111a04", s("") + s("2024-05-31") + le32(1) + hex("00")},
        {"query reply: three empty lists and type 5", [](R& r) { r.lanQueryDateOEEDataResult(5, {}, {}, {}); }, "01111a04",
            hex("000000000000") + hex("05000000") + hex("00")},
        {"query reply: short rows and entries go with empty values", [](R& r) {
             // The row is filled up to its ten values: missing texts go as empty text, missing
             // numbers as "0". The empty entry still goes out, with an empty key and a map count
             // of 0. The type follows the three lists in 32 bits, unlike the 16 bits of the load
             // messages.
             r.lanQueryDateOEEDataResult(2, {QVariant(QVariantList{"a"})}, {QVariant(QVariantList())}, {});
         },
            "01111a04",
            hex("0100") + s("a") + s("") + s("") + s("") + s("0") + s("0") + s("0") + s("0") + s("0") + s("0") + hex("0100")
                + s("") + hex("0000") + hex("0000") + le32(2) + hex("00")},
        {"query reply: pieces as decimal text, figures as doubles", [minutes](R& r) {
             r.lanQueryDateOEEDataResult(1, {QVariant(QVariantList{"a", "b", "c", "d", 12, 2.5, 0, 3600, 60, 480})},
                 {QVariant(QVariantList{"k", QVariant::fromValue(Minutes{{"x", 1.5}})})}, {});
         },
            "01111a04",
            hex("0100") + s("a") + s("b") + s("c") + s("d") + s("12") + s("2.5") + s("0") + s("3600") + s("60") + s("480")
                + hex("0100") + s("k") + hex("0100") + s("x") + minutes + hex("0000") + le32(1) + hex("00")},
    };
    expectCommandBytes(cases);
}

// The load type travels in its low 16 bits and comes back with its sign, in
// the request and in the reply alike.
TEST(OeeMessagesTest, LoadTypeIsNarrowedTo16Bits)
{
    // 32767 is the largest value that arrives unchanged. Above it 65536 is taken off: 40000
    // arrives as 40000 - 65536 = -25536 and 70000 as 4464.
    const struct {
        int sent;
        int received;
    } cases[] = {{1, 1}, {200, 200}, {32767, 32767}, {40000, -25536}, {70000, 4464}, {-1, -1}};
    for (const auto& c : cases) {
        Link link;
        hookAll(link.client);
        hookAll(link.server);
        link.client.resolver.lanLoadOEEData({}, "b", "e", c.sent);
        link.server.resolver.lanLoadOEEDataResult({}, "b", "e", c.sent, {});
        // Both messages are under way before the link is pumped, one in each direction. The
        // callbacks are hooked before that, so each end records just the message meant for it.
        link.pump();
        EXPECT_TRUE(sameCalls(link.server.calls, {call("setLanLoadOEEDataCB", QStringList(), "b", "e", c.received)})) << c.sent;
        EXPECT_TRUE(sameCalls(link.client.calls,
            {call("setLanLoadOEEDataResultCB", QStringList(), "b", "e", c.received, QMap<QString, oee_date_data>())}))
            << c.sent;
    }
}

// Hand-made commands: what a peer may send that our builders never do.
TEST(OeeMessagesTest, DecodersOnOddPayloads)
{
    // Type 1, id 4, name "x" and three counts of 0: the wire form of x below. One case puts it in
    // front of an item that breaks off, to show that complete items are still delivered.
    const QByteArray emptyItem = le32(1) + le32(4) + s("x") + hex("0000") + hex("0000") + hex("0000");
    oee_shut_item x = shutItem(1, 4, "x");
    oee_mac_data runOnly;
    runOnly.runTime = 2;
    // The day expected when date "d" comes twice. Nothing of the first day remains, neither "on1"
    // nor its machine "n", and within the second day the later "m" with run time 2 replaces the
    // one with 1.
    oee_date_data later;
    later.workOn = "on2";
    later.macDatas = {{"m", runOnly}};
    const QByteArray noFigures = hex("0000") + hex("0000") + hex("0000");
    struct OddCase {
        const char* name;
        QByteArray command;
        QList<Call> expected;
    };
    // An empty expected list means that the command must run no callback at all. The flag picks
    // the request or the reply callback, and a value that the message does not use is ignored.
    // Counts are read as signed 16-bit numbers, so 0x8000 is -32768 and gives no entries. Fields
    // past the end of the payload read as empty text or 0.
    const OddCase cases[] = {
        {"settings list with count 0", command(0, 0x0410, hex("0000")), {call("setLanOeeShutItemCB", QList<oee_shut_item>())}},
        {"settings list with flag 1", command(1, 0x0410, hex("0100") + emptyItem), {}},
        {"settings list cut inside its second item", command(0, 0x0410, hex("0200") + emptyItem + le32(0) + le32(1)),
            {call("setLanOeeShutItemCB", QList<oee_shut_item>{x})}},
        {"settings list: a repeated work time date keeps the later value",
            command(0, 0x0410,
                hex("0100") + le32(2) + le32(0) + s("") + hex("0000") + hex("0200") + s("d") + s("1") + s("a") + s("b") + s("d")
                    + s("2") + s("c") + s("e") + hex("0000")),
            {call("setLanOeeShutItemCB", QList<oee_shut_item>{[] {
                oee_shut_item i = shutItem(2, 0, "");
                i.workTimes = {{"d", workTime(2, "c", "e")}};
                return i;
            }()})}},
        {"names request: a signed count of 0x8000 is empty, the language follows it",
            command(0, 0x0417, hex("0080") + le32(6)), {call("setLanEditPlanOutShutItemCB", 6, QMap<int, QString>())}},
        {"names request: a repeated index keeps the later name",
            command(0, 0x0417, hex("0200") + le32(1) + s("a") + le32(1) + s("b") + le32(2)),
            {call("setLanEditPlanOutShutItemCB", 2, QMap<int, QString>{{1, "b"}})}},
        // Machine lists go on while any byte is left: a count that promises
        // one more uuid takes an empty one from the final NUL.
        {"add request: uuid count 2 with one uuid", command(0, 0x0411, s("d") + s("n") + hex("0000") + hex("0200") + s("m")),
            {call("setLanAddPlanShutItemCB", "n", "d", WeekdayRows(), QStringList{"m", ""})}},
        {"load request: uuid count 2 with one uuid, nothing after it", command(0, 0x0418, hex("0200") + s("m")),
            {call("setLanLoadOEEDataCB", QStringList{"m", ""}, "", "", 0)}},
        {"result byte 2 reads as false", command(1, 0x0414, s("d") + hex("02") + hex("00")),
            {call("setLanDelPlanShutByDateResultCB", false, true, "d")}},
        {"load reply: a repeated date replaces the whole day, repeated uuids go",
            command(1, 0x0418,
                hex("0300") + s("b") + s("a") + s("b") + s("x") + s("y") + hex("0100") + hex("0200") + s("d") + s("on1") + s("")
                    + s("1") + hex("0100") + s("n") + le32(1) + noFigures + s("d") + s("on2") + s("") + s("0") + hex("0200")
                    + s("m") + le32(1) + noFigures + s("m") + le32(2) + noFigures),
            {call("setLanLoadOEEDataResultCB", QStringList{"b", "a"}, "x", "y", 1, QMap<QString, oee_date_data>{{"d", later}})}},
        {"load request with flag 2", command(2, 0x0418, hex("0000") + s("b") + s("e") + hex("0100")), {}},
        {"run time push with flag 0", command(0, 0x0419, hex("0100") + s("m") + s("d") + le32(5)), {}},
        {"query request: unparsable dates are invalid", command(0, 0x041a, s("2024-13-01") + s("x") + le32(2)),
            {call("setLanQueryDateOEEDataCB", QDate(), QDate(), 2)}},
        {"add request with flag 2", command(2, 0x0411, s("d") + s("n") + hex("0000") + hex("0000")), {}},
        {"delete-by-date request with flag 3", command(3, 0x0414, s("d")), {}},
    };
    // Every case gets a fresh peer, so neither recorded calls nor leftover input reach the next
    // one. The same kind of peer takes requests and replies alike, since the command is put in
    // directly and no second end is needed.
    for (const OddCase& c : cases) {
        Peer peer(2048);
        hookAll(peer);
        inject(peer, c.command);
        EXPECT_TRUE(sameCalls(peer.calls, c.expected)) << c.name;
    }
}
