// OEE: the settings list pushed after a login, changes to it confirmed to
// the asking client and passed on to the others, the figures of machine
// days, and the run-time push.
#include "lanpeer_fixture.h"

#include "lanpeer_replies.h"

namespace {

using WeekdayRows = QMap<int, QList<QVariant>>;

// The Chinese names in the literals are read as UTF-8, so they equal the names the peer sends
// whatever the system's text encoding is.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// A plain callback with no state of its own: the context it is handed must point at the
// TestClient, since the cast is unchecked. The name recorded here is the one waitForCall looks
// for, and the list is stored as a single argument, the shape clientCall builds for the
// comparison.
void recordOeeList(void* context, const QList<oee_shut_item>& list)
{
    static_cast<TestClient*>(context)->record("setLanOeeShutItemCB", QVariantList{lanPeerValue(list)});
}

// The fields are told apart by position: start, end, minutes. The minutes are given rather than
// worked out, so a caller has to keep them in step with the two times, as in 12:00:00 to 13:00:00
// with 60.
QList<QVariant> stopRow(const char* from, const char* to, double minutes)
{
    return {u(from), u(to), minutes};
}

// The minutes are not derived from the two times, so an entry that contradicts itself can be
// built; the case of 1441 minutes from "0" to "0" relies on that.
oee_worktime_item workTime(double minutes, const char* on, const char* off)
{
    oee_worktime_item w;
    w.workInterval = minutes;
    w.workOn = u(on);
    w.workOff = u(off);
    return w;
}

// The settings list the seed gives.
QList<oee_shut_item> seededList(const LanPeerSeed& s)
{
    // The result is compared as a whole list, so the order in which entries are appended is part
    // of what is expected: planned stops first, then the unplanned-stop names, then the working
    // times.
    const QString from = u("2024-05-01");
    QList<oee_shut_item> list;
    oee_shut_item lunch;
    // The type tells which fields of an entry count: 0 is a planned stop with dates and settings,
    // 1 an unplanned-stop name with nothing but its id, 2 the working time of one weekday, whose
    // number is in id.
    lunch.type = 0;
    lunch.id = 1;
    lunch.name = u("午休");
    lunch.dates = QStringList{from};
    oee_plan_shut_data lunchSetting;
    lunchSetting.name = lunch.name;
    // Weekdays are numbered from 0, so this gives the break to weekdays 0 to 4. No machines are
    // named for it, yet the figures of A-01 further down count it.
    for (int day = 0; day < 5; ++day)
        lunchSetting.weekdayValues.insert(day, stopRow("12:00:00", "13:00:00", 60));
    lunch.planShutDatas.insert(from, lunchSetting);
    list.append(lunch);

    // The copy carries over the type and the dates. Name, id and settings must be replaced below,
    // or the entry would still describe the lunch break.
    oee_shut_item care = lunch;
    care.id = 2;
    care.name = u("保养");
    oee_plan_shut_data careSetting;
    careSetting.name = care.name;
    careSetting.weekdayValues.insert(5, stopRow("08:00:00", "09:00:00", 60));
    careSetting.uuids = QStringList{uuidOf(s, "A-01"), uuidOf(s, "A-02")};
    // Assigning a whole new map drops the lunch setting that came with the copy; an insert under
    // another date would have left it in place.
    care.planShutDatas = {{from, careSetting}};
    list.append(care);

    const char* reasons[] = {"抛线", "换线调试", "等待物料", "等待模板"};
    for (int i = 0; i < 4; ++i) {
        // A fresh entry for each name keeps the dates and settings empty. The id is the 0-based
        // place in the list of names, the same number lanEditPlanOutShutItem takes as key.
        oee_shut_item e;
        e.type = 1;
        e.id = i;
        e.name = u(reasons[i]);
        list.append(e);
    }
    // Six entries, weekdays 0 to 5; weekday 6 has no working time in the seed.
    for (int day = 0; day < 6; ++day) {
        oee_shut_item e;
        e.type = 2;
        e.id = day;
        e.dates = QStringList{from};
        // The minutes match the times: 08:00 to 17:30 is 9.5 hours, or 570 minutes, and weekday 5
        // ends at 12:00 after 240.
        e.workTimes.insert(from, day < 5 ? workTime(570, "08:00:00", "17:30:00") : workTime(240, "08:00:00", "12:00:00"));
        list.append(e);
    }
    return list;
}

// One change to the settings and what must come of it: the request, the answer to the asking
// client, whether other clients hear of it, and the state the peer is left in. The lambdas take
// the seed as a parameter because machine uuids are known only once a test runs.
struct ChangeCase {
    const char* what;
    std::function<void(ZVProtocolResolver&, const LanPeerSeed&)> send;
    // The reply, built for the asking client (showMessage true) or another.
    std::function<ClientCall(const LanPeerSeed&, bool showMessage)> reply;
    // Decides whether the second client is expected to get the same call with showMessage false,
    // or no call.
    bool carriedOut;
    // May be null, and then the peer's data is not looked at. A refused change can have one too,
    // to show that nothing was altered.
    std::function<void(const LanPeerSeed& after)> check;
};

// A date the seed has no settings for, so a case can tell a newly added date from 2024-05-01.
const QString kJune = QStringLiteral("2024-06-01");

// The cases do not build on each other: the test restarts the peer before each, so ids and names
// are expected as the seed has them, whatever the order of the table.
const ChangeCase kChanges[] = {
    {"add a new planned stop item",
        [](ZVProtocolResolver& r, const LanPeerSeed& s) {
            r.lanAddPlanShutItem(kJune, u("换模"), {{0, stopRow("09:00:00", "09:30:00", 30)}}, {uuidOf(s, "A-01")});
        },
        [](const LanPeerSeed& s, bool show) {
            // The seed's planned stops have ids 1 and 2, so the new one is answered with 3.
            return clientCall("setLanAddPlanShutItemResultCB", true, show, 3, u("换模"), kJune,
                WeekdayRows{{0, stopRow("09:00:00", "09:30:00", 30)}}, QStringList{uuidOf(s, "A-01")});
        },
        true, [](const LanPeerSeed& a) { EXPECT_EQ(a.shutItems.last().name, u("换模")); }},
    {"add a date to an item",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanAddPlanShutItem(kJune, u("午休"), {{1, stopRow("11:30:00", "12:30:00", 60)}}, {}); },
        [](const LanPeerSeed&, bool show) {
            // The name is already taken by item 1, so no item is created: that id comes back and
            // the item gains a second date beside 2024-05-01.
            return clientCall("setLanAddPlanShutItemResultCB", true, show, 1, u("午休"), kJune,
                WeekdayRows{{1, stopRow("11:30:00", "12:30:00", 60)}}, QStringList());
        },
        true, [](const LanPeerSeed& a) { EXPECT_EQ(a.shutItems.first().settings.keys(), (QStringList{u("2024-05-01"), kJune})); }},
    {"add on weekday 7",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanAddPlanShutItem(kJune, u("x"), {{7, stopRow("1", "2", 1)}}, {}); },
        [](const LanPeerSeed&, bool show) {
            // Weekdays run from 0 to 6. The refusal still echoes the name, date and rows asked
            // for, with 0 in place of an item id.
            return clientCall("setLanAddPlanShutItemResultCB", false, show, 0, u("x"), kJune, WeekdayRows{{7, stopRow("1", "2", 1)}},
                QStringList());
        },
        false, nullptr},
    {"rename an item",
        [](ZVProtocolResolver& r, const LanPeerSeed&) {
            r.lanEditPlanShutItem(u("午休"), u("午餐"), u("2024-05-01"), {{0, stopRow("12:00:00", "12:45:00", 45)}}, {});
        },
        [](const LanPeerSeed&, bool show) {
            // The answer carries the old name as well as the new one, and the id stays 1: a rename
            // keeps the item's identity.
            return clientCall("setLanEditPlanShutItemResultCB", true, show, 1, u("午休"), u("午餐"), u("2024-05-01"),
                WeekdayRows{{0, stopRow("12:00:00", "12:45:00", 45)}}, QStringList());
        },
        true,
        [](const LanPeerSeed& a) {
            // The name is held twice, on the item and in its setting for the date, and both copies
            // have to change.
            EXPECT_EQ(a.shutItems.first().name, u("午餐"));
            EXPECT_EQ(a.shutItems.first().settings.value(u("2024-05-01")).name, u("午餐"));
        }},
    {"rename onto another item",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanEditPlanShutItem(u("午休"), u("保养"), kJune, {}, {}); },
        [](const LanPeerSeed&, bool show) {
            // The item to rename was found, so its id 1 is in the refusal, unlike the 0 answered
            // when no item has the name. Names must stay unique, because requests address an item
            // by name.
            return clientCall("setLanEditPlanShutItemResultCB", false, show, 1, u("午休"), u("保养"), kJune, WeekdayRows(), QStringList());
        },
        false, nullptr},
    {"delete an item",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanDelPlanShutItem(u("保养")); },
        [](const LanPeerSeed&, bool show) { return clientCall("setLanDelPlanShutItemResultCB", true, show, 2); }, true,
        [](const LanPeerSeed& a) { EXPECT_EQ(a.shutItems.size(), 1); }},
    {"delete an unknown item",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanDelPlanShutItem(u("nope")); },
        [](const LanPeerSeed&, bool show) { return clientCall("setLanDelPlanShutItemResultCB", false, show, 0); }, false, nullptr},
    {"delete the stops of a date: items without dates go",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanDelPlanShutByDate(u("2024-05-01")); },
        [](const LanPeerSeed&, bool show) { return clientCall("setLanDelPlanShutByDateResultCB", true, show, u("2024-05-01")); },
        true, [](const LanPeerSeed& a) { EXPECT_TRUE(a.shutItems.isEmpty()); }},
    {"set working times from a date",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanEditPlanWorkTime(kJune, {{6, workTime(300, "09:00:00", "14:00:00")}}); },
        [](const LanPeerSeed&, bool show) {
            // Weekday 6 is accepted here although the seed's own working times stop at weekday 5.
            return clientCall("setLanEditPlanWorkTimeResultCB", true, show, kJune,
                QMap<int, oee_worktime_item>{{6, workTime(300, "09:00:00", "14:00:00")}});
        },
        true, [](const LanPeerSeed& a) { EXPECT_EQ(a.workTimes.value(kJune).value(6).workOff, u("14:00:00")); }},
    {"working time longer than a day",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanEditPlanWorkTime(kJune, {{0, workTime(1441, "0", "0")}}); },
        [](const LanPeerSeed&, bool show) {
            // A day has 24 * 60 = 1440 minutes, so 1441 is the smallest whole number that is too
            // long.
            return clientCall("setLanEditPlanWorkTimeResultCB", false, show, kJune, QMap<int, oee_worktime_item>{{0, workTime(1441, "0", "0")}});
        },
        false, nullptr},
    {"delete working times of a date",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanDelPlanWorkTime(u("2024-05-01")); },
        [](const LanPeerSeed&, bool show) { return clientCall("setLanDelPlanWorkTimeResultCB", true, show, u("2024-05-01")); }, true,
        [](const LanPeerSeed& a) { EXPECT_TRUE(a.workTimes.isEmpty()); }},
    {"delete working times of a date without any",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanDelPlanWorkTime(kJune); },
        [](const LanPeerSeed&, bool show) { return clientCall("setLanDelPlanWorkTimeResultCB", false, show, kJune); }, false, nullptr},
    {"rename unplanned stop items",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanEditPlanOutShutItem(3, {{1, u("换梭芯")}}); },
        [](const LanPeerSeed&, bool show) {
            return clientCall("setLanEditPlanOutShutItemResultCB", true, show, QMap<int, QString>{{1, u("换梭芯")}});
        },
        true, [](const LanPeerSeed& a) { EXPECT_EQ(a.outShutItems.at(1), u("换梭芯")); }},
    {"rename an unplanned stop item that does not exist",
        [](ZVProtocolResolver& r, const LanPeerSeed&) { r.lanEditPlanOutShutItem(3, {{0, u("a")}, {9, u("b")}}); },
        [](const LanPeerSeed&, bool show) {
            // Item 0 exists and item 9 does not. One bad number refuses the whole map, so the
            // check that follows finds item 0 under its old name.
            return clientCall("setLanEditPlanOutShutItemResultCB", false, show, QMap<int, QString>{{0, u("a")}, {9, u("b")}});
        },
        false, [](const LanPeerSeed& a) { EXPECT_EQ(a.outShutItems.at(0), u("抛线")); }},
};

} // namespace

// After a good login the settings list follows the four lists; a push on
// demand sends it again.
TEST_F(PeerTest, OeeSettingsArePushedAfterLogin)
{
    // The client is connected without logging in, because the callback has to be registered before
    // the login that sets off the push.
    auto client = connectClient();
    client->resolver.setLanOeeShutItemCB(&recordOeeList);
    client->resolver.lanLogin(adminAccount(), seedUser(adminAccount()).password);
    const ClientCall pushed = client->waitForCall("setLanOeeShutItemCB");
    // Index 5 means five recorded calls came first, the four lists among them.
    EXPECT_EQ(client->calls.indexOf(pushed), 5);
    EXPECT_EQ(pushed, clientCall("setLanOeeShutItemCB", seededList(seed)));

    peer->pushOeeSettings();
    // The wait starts at 6, one past the first push, so that the earlier call cannot be taken for
    // the new one.
    EXPECT_EQ(client->waitForCall("setLanOeeShutItemCB", 6), pushed);
}

TEST_F(PeerTest, OeeSettingChangesAreConfirmedAndPassedOn)
{
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.what);
        // Brings the peer back to the seed, so that a change made by the case before does not leak
        // into this one. Both clients have to log in again after it.
        ASSERT_TRUE(restartPeer());
        auto asking = loggedInClient(adminAccount());
        auto other = loggedInClient(QStringLiteral("lina"));
        // Drops the calls the login brought, so that the lists compared below hold nothing but
        // what the change caused.
        asking->calls.clear();
        other->calls.clear();

        EXPECT_EQ(repliesTo(*asking, [&](ZVProtocolResolver& r) { c.send(r, seed); }), QList<ClientCall>{c.reply(seed, true)});
        // The peer may pass the change on before it answers the one who asked.
        const QList<ClientCall> passedOn = repliesTo(*other, [](ZVProtocolResolver&) {}, 0);
        // A refusal concerns the asking client alone; the other one must get no call at all.
        EXPECT_EQ(passedOn, c.carriedOut ? QList<ClientCall>{c.reply(seed, false)} : QList<ClientCall>{});
        if (c.check)
            c.check(peer->data());
    }
}

// Monday 2024-05-06 of A-01: the working time of Mondays, run time from
// its power period, two runs of one file, one abnormal stop among the
// unplanned-stop names, the lunch break. An unknown machine is left out; a span beyond a year is cut.
namespace {

// Monday 2024-05-06 of A-01 as the peer answers it, with the unplanned
// stops given.
oee_date_data mondayOfA01(const QString& a01, const QList<oee_plan_out_shut_value>& planOutShuts)
{
    oee_date_data day;
    day.workOn = u("2024-05-06 08:00:00");
    day.workOff = u("2024-05-06 17:30:00");
    day.workInterval = 570;
    // The [] operator creates the machine's entry and the reference fills it in place, so nothing
    // else may be inserted into macDatas while m is in use.
    oee_mac_data& m = day.macDatas[a01];
    m.runTime = 34500;
    // 5400 s is the sum of the two runs of this file, 1800 and 3600 s, and 60 the pieces they made
    // together.
    m.processDatas.insert(u("T1001.dst"), oee_process_data{5400, 60, 90});
    m.planOutShuts = planOutShuts;
    m.planShuts = {{u("午休"), 60.0}};
    return day;
}

} // namespace

TEST_F(PeerTest, OeeDataOfMachineDays)
{
    const QString a01 = uuidOf(seed, "A-01");
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    const QString day = u("2024-05-06");
    // One entry per unplanned-stop name, in name order, 0 s where none occurred.
    const oee_date_data expected = mondayOfA01(a01, {oee_plan_out_shut_value{u("抛线"), 209}, oee_plan_out_shut_value{u("换线调试"), 0},
                                                     oee_plan_out_shut_value{u("等待物料"), 0}, oee_plan_out_shut_value{u("等待模板"), 0}});
    // The unknown uuid is echoed in the reply's list of machines, yet the expected day has a
    // record for A-01 alone.
    const QStringList uuids{a01, QStringLiteral("nope")};
    EXPECT_EQ(repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanLoadOEEData(uuids, day, day, 1); }),
        QList<ClientCall>{clientCall("setLanLoadOEEDataResultCB", uuids, day, day, 1, QMap<QString, oee_date_data>{{day, expected}})});

    const QList<ClientCall> year = repliesTo(*client, [&](ZVProtocolResolver& r) {
        r.lanLoadOEEData({a01}, u("2024-01-01"), u("2026-01-01"), 1);
    });
    ASSERT_EQ(year.size(), 1);
    // Both ends count, so the span asked for is 366 + 365 + 1 = 732 days; the answer holds one
    // entry per day and stops at 366.
    EXPECT_EQ(year.first().args.at(4).toMap().size(), 366);
}

// Stops logged under an unplanned-stop item keep counting for it after it
// is renamed, also when two items swap their names.
TEST_F(PeerTest, RenamedUnplannedStopItemsKeepTheirLoggedStops)
{
    const QString a01 = uuidOf(seed, "A-01");
    const QString day = u("2024-05-06");
    // The stops are listed by item number, not by name. In the seed 209 s are logged for item 0
    // and none for the others, so 209 must stay in first place whatever that item is called. The
    // swap is the hard case: changing one name after the other in the logged stops would, after
    // the first step, leave the two items with the same name.
    const struct {
        const char* what;
        QMap<int, QString> names;
        QList<oee_plan_out_shut_value> stops;
    } cases[] = {
        {"renamed", {{0, u("线断了")}},
         {{u("线断了"), 209}, {u("换线调试"), 0}, {u("等待物料"), 0}, {u("等待模板"), 0}}},
        {"swapped", {{0, u("换线调试")}, {1, u("抛线")}},
         {{u("换线调试"), 209}, {u("抛线"), 0}, {u("等待物料"), 0}, {u("等待模板"), 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(restartPeer());
        auto client = loggedInClient(adminAccount());
        client->calls.clear();
        // The rename has to be answered before the day is asked for, since the second query shows
        // how the stops are counted under the new names.
        EXPECT_EQ(repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanEditPlanOutShutItem(3, c.names); }),
                  QList<ClientCall>{clientCall("setLanEditPlanOutShutItemResultCB", true, true, c.names)});
        EXPECT_EQ(repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanLoadOEEData({a01}, day, day, 1); }),
                  QList<ClientCall>{clientCall("setLanLoadOEEDataResultCB", QStringList{a01}, day, day, 1,
                                               QMap<QString, oee_date_data>{{day, mondayOfA01(a01, c.stops)}})});
    }
}

// The figures of a span: one row per machine, the unplanned stops by
// level-1 group, and those of the span before it.
TEST_F(PeerTest, OeeFiguresOfASpan)
{
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    const QDate monday(2024, 5, 6);
    // The last day is part of the span, so this asks for Monday and Tuesday.
    const QList<ClientCall> got = repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanQueryDateOEEData(monday, monday.addDays(1), 5); });
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().args.at(0), 5);
    const QVariantList rows = got.first().args.at(1).toList();
    // Machines without any activity in the span get a row too.
    ASSERT_EQ(rows.size(), seed.machines.size());
    const QString a01 = uuidOf(seed, "A-01");
    // Two weekdays: 49500 s powered on, 120 minutes of lunch, 60 + 72
    // pieces, 1800 + 3600 + 5400 s processing, 209 s of unplanned stops, 1140
    // minutes of work.
    EXPECT_EQ(rows.first(), QVariant(QVariantList{a01, u("A-01"), u("一车间"), u("A线"), 49500, 120.0, 132.0, 10800.0, 209.0, 1140.0}));

    // Unplanned stops by level-1 group, in seconds.
    const QVariantList current = got.first().args.at(2).toList();
    // Each group is a pair of its name and a map from reason to seconds.
    ASSERT_EQ(current.size(), 2);
    EXPECT_EQ(current.at(0).toList().at(0), u("一车间"));
    EXPECT_EQ(current.at(0).toList().at(1).toMap().value(u("抛线")).toDouble(), 209.0);
    // The map is compared whole: a reason without a stop is left out here, whereas the day records
    // list it with 0.
    EXPECT_EQ(current.at(1).toList().at(1).toMap(), (QVariantMap{{u("换线调试"), 600.0}}));
    // Argument 3 has the stops of the span before, and the seed has none there.
    EXPECT_TRUE(got.first().args.at(3).toList().isEmpty());

    // The stop chart's own query: today's stops above, the span's below.
    const QList<ClientCall> stops = repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanQueryDateOEEData(monday, monday.addDays(1), 4); });
    ASSERT_EQ(stops.size(), 1);
    // In this query the span's stops come in argument 3, where the query with 5 puts those of the
    // span before, and argument 2 has today's. Reading either by its place alone, without the kind
    // of query, mixes up the two.
    EXPECT_EQ(stops.first().args.at(3).toList(), current);
    const QDate today = QDate::currentDate();
    const QList<ClientCall> live = repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanQueryDateOEEData(today, today, 5); });
    ASSERT_EQ(live.size(), 1);
    EXPECT_EQ(stops.first().args.at(2).toList(), live.first().args.at(2).toList());
    // Today's stops in the seed: 一车间 抛线 720 s, 等待物料 1800 s, 等待模板
    // 1800 s, and A-01's day of one stop of each kind of reason.
    const QVariantList todayStops = live.first().args.at(2).toList();
    ASSERT_EQ(todayStops.size(), 2);
    // 等待模板 adds up from two sources: 1800 s plus 600 s from A-01. The groups also show reasons
    // that are no unplanned-stop name, such as 离岗, which the machine rows leave out.
    EXPECT_EQ(todayStops.at(0).toList().at(1).toMap(),
        (QVariantMap{{u("抛线"), 720.0}, {u("等待物料"), 1800.0}, {u("离岗"), 1800.0}, {u("换料"), 480.0},
            {u("球线"), 300.0}, {u("等待模板"), 2400.0}, {u("其他"), 600.0}}));

    const QList<ClientCall> backwards = repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanQueryDateOEEData(monday, monday.addDays(-1), 1); });
    // A span that ends before it starts is still answered, with the kind echoed and three empty
    // lists, so a client is not left waiting.
    EXPECT_EQ(backwards, (QList<ClientCall>{clientCall("setLanQueryDateOEEDataResultCB", 1, QList<QVariant>{}, QList<QVariant>{}, QList<QVariant>{})}));
}

// The dashboard's row of a machine day and the table's record of the same
// day are one day seen twice: every time, count and stop agrees. Today A-01
// also stopped for reasons that are no unplanned-stop name; the table leaves
// those out, so the row must too.
TEST_F(PeerTest, OeeRowsAgreeWithTheDaysRecords)
{
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    const QDate today = QDate::currentDate();
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    QStringList uuids;
    for (const mac_info& m : seed.machines)
        uuids.append(m.uuid);
    const QList<ClientCall> rowsAnswer = repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanQueryDateOEEData(today, today, 5); });
    const QList<ClientCall> dayAnswer = repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanLoadOEEData(uuids, day, day, 1); });
    ASSERT_EQ(rowsAnswer.size(), 1);
    ASSERT_EQ(dayAnswer.size(), 1);
    // The records are grouped by date first and by machine uuid below that, while the rows are a
    // flat list; the loop joins the two by the uuid in column 0.
    const QVariantMap date = dayAnswer.first().args.at(4).toMap().value(day).toMap();
    const QVariantMap records = date.value(QStringLiteral("macDatas")).toMap();
    const int names = seed.outShutItems.size();
    // Seconds of stops listed after the named ones, summed over all machines.
    int behindTheNames = 0;
    for (const QVariant& v : rowsAnswer.first().args.at(1).toList()) {
        const QVariantList row = v.toList();
        SCOPED_TRACE(row.at(1).toString().toStdString());
        const QVariantMap record = records.value(row.at(0).toString()).toMap();
        double processing = 0, pieces = 0, planned = 0;
        for (const QVariant& f : record.value(QStringLiteral("processDatas")).toMap()) {
            processing += f.toMap().value(QStringLiteral("processTime")).toDouble();
            pieces += f.toMap().value(QStringLiteral("value2")).toDouble();
        }
        for (const QVariant& minutes : record.value(QStringLiteral("planShuts")).toMap())
            planned += minutes.toDouble();
        const QVariantList stops = record.value(QStringLiteral("planOutShuts")).toList();
        double unplanned = 0;
        for (int k = 0; k < stops.size(); ++k) {
            // The record lists one entry per unplanned-stop name first, in the order of the names,
            // and other reasons after them. The position therefore tells which stops belong in the
            // row's total.
            if (k < names)
                unplanned += stops.at(k).toMap().value(QStringLiteral("value")).toDouble();
            else
                behindTheNames += stops.at(k).toMap().value(QStringLiteral("value")).toInt();
        }
        // Columns 4 to 9 are powered-on seconds, planned minutes, pieces, processing seconds,
        // unplanned seconds and working minutes. The last is kept per day, not per machine, so it
        // is read from the date.
        EXPECT_EQ(row.at(4).toInt(), record.value(QStringLiteral("runTime")).toInt());
        EXPECT_EQ(row.at(5).toDouble(), planned);
        EXPECT_EQ(row.at(6).toDouble(), pieces);
        EXPECT_EQ(row.at(7).toDouble(), processing);
        EXPECT_EQ(row.at(8).toDouble(), unplanned);
        EXPECT_EQ(row.at(9).toDouble(), date.value(QStringLiteral("workInterval")).toDouble());
    }
    // The seed's day holds the case: 离岗, 换料, 球线 and 其他 of A-01.
    EXPECT_EQ(behindTheNames, 1800 + 480 + 300 + 600);
}

// Days the seed lacks, answered alike by the day page's query, the
// dashboard's rows and the log query: a machine powered from 22:00 to 02:00
// with a stop across midnight and runs in the thousands, and a machine that
// is on all morning and makes nothing. A period, a stop or a run belongs
// whole to the day it started on, in every answer.
TEST_F(PeerTest, EdgeDaysAgreeInEveryAnswer)
{
    const QString s02 = uuidOf(seed, "S-02");
    const QString d03 = uuidOf(seed, "D-03");
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    // The C locale keeps the digits and the format the same on any system, as the texts are
    // compared with the peer's dates.
    const auto dayText = [](const QDate& d) { return QLocale::c().toString(d, QStringLiteral("yyyy-MM-dd")); };
    const auto at = [&](const QDate& d, const char* time) { return dayText(d) + QLatin1Char(' ') + u(time); };
    // Four hours across midnight, 14400 s. They count for yesterday in full, so today's run time
    // for S-02 is 0.
    seed.power.append({s02, at(yesterday, "22:00:00"), at(today, "02:00:00")});
    seed.power.append({d03, at(today, "08:00:00"), at(today, "12:00:00")});
    LanPeerAbnormal stop;
    stop.uuid = s02;
    stop.type = u("抛线");
    stop.kind = 2;
    stop.sub = 1;
    // Ten minutes on either side of midnight: 1200 s, expected whole under yesterday.
    stop.start = stop.inplace = at(yesterday, "23:50:00");
    stop.end = at(today, "00:10:00");
    seed.abnormal.append(stop);
    const auto run = [&](const QDate& d, const char* time, const char* file, int seconds, int pieces) {
        LanPeerRun r;
        r.uuid = s02;
        r.start = at(d, time);
        r.fileName = u(file);
        r.operatorName = u("赵磊");
        r.seconds = seconds;
        r.pieces = pieces;
        r.stitches = r.completed = 1000;
        return r;
    };
    // Yesterday has 3000 + 3600 = 6600 s and 2500 + 2600 = 5100 pieces. The second run starts at
    // 23:40 and ends at 00:40, yet counts for yesterday; the one from 00:45 is today's alone.
    seed.runs << run(yesterday, "22:10:00", "T1001.dst", 3000, 2500) << run(yesterday, "23:40:00", "T1001.dst", 3600, 2600)
              << run(today, "00:45:00", "T1002.dst", 900, 1234);
    // The power periods, the stop and the runs were added to the seed after the peer had started;
    // the restart is what makes it serve them.
    ASSERT_TRUE(restartPeer());
    auto client = loggedInClient(adminAccount());
    // One field summed over a list of records, which travel as maps.
    const auto sumOf = [](const QVariant& records, const char* field) {
        int n = 0;
        for (const QVariant& r : records.toList())
            n += r.toMap().value(u(field)).toInt();
        return n;
    };

    const struct {
        QString uuid;
        QDate day;
        int run, pieces, processing, stops;
    } cases[] = {
        {s02, yesterday, 14400, 5100, 6600, 1200},
        {s02, today, 0, 1234, 900, 0},
        {d03, today, 14400, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.uuid.right(2) + QLatin1Char(' ') + dayText(c.day)).toStdString());
        client->calls.clear();
        int dayRun = 0, dayPieces = 0, daySeconds = 0, dayStops = 0;
        // The day page's query is answered by several calls, told apart by name, each giving a
        // part of the figures: process records, run times and stops.
        for (const ClientCall& call : repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanQueryMacDatas(c.uuid, dayText(c.day)); })) {
            if (call.name == QLatin1String("setLanQueryMacProcessCB")) {
                dayPieces += sumOf(call.args.at(2), "count");
                daySeconds += sumOf(call.args.at(2), "seconds");
            } else if (call.name == QLatin1String("setLanMacRunTimeResultCB")) {
                for (const QVariant& seconds : call.args.at(2).toMap())
                    dayRun += seconds.toInt();
            } else if (call.name == QLatin1String("setLanMacAbnormalResultCB")) {
                // An entry is a pair of a packed key and its seconds; the seconds are in second
                // place.
                for (const QVariant& entry : call.args.at(2).toList())
                    dayStops += entry.toList().at(1).toInt();
            }
        }
        EXPECT_EQ(dayRun, c.run);
        EXPECT_EQ(dayPieces, c.pieces);
        EXPECT_EQ(daySeconds, c.processing);
        EXPECT_EQ(dayStops, c.stops);

        const QList<ClientCall> rows = repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanQueryDateOEEData(c.day, c.day, 5); });
        ASSERT_EQ(rows.size(), 1);
        QVariantList row;
        for (const QVariant& v : rows.first().args.at(1).toList())
            if (v.toList().value(0).toString() == c.uuid)
                row = v.toList();
        // The row stays empty if the answer has none for the machine; stopping here keeps the
        // reads by index below within the list.
        ASSERT_EQ(row.size(), 10);
        EXPECT_EQ(row.at(4).toInt(), c.run);
        EXPECT_EQ(row.at(6).toDouble(), c.pieces);
        EXPECT_EQ(row.at(7).toDouble(), c.processing);
        EXPECT_EQ(row.at(8).toDouble(), c.stops);

        int logRun = 0, logPieces = 0, logSeconds = 0;
        for (const ClientCall& call : repliesTo(*client, [&](ZVProtocolResolver& r) {
                 r.lanQueryLog2(QStringLiteral("1"), dayText(c.day), dayText(c.day), {c.uuid});
             })) {
            if (call.name == QLatin1String("setLanQueryProcess2ResultCB")) {
                logPieces += sumOf(call.args.at(1), "pieceCount");
                logSeconds += sumOf(call.args.at(1), "processTime");
            } else if (call.name == QLatin1String("setLanQueryRuntime2ResultCB")) {
                logRun += sumOf(call.args.at(1), "runTime");
            }
        }
        EXPECT_EQ(logRun, c.run);
        EXPECT_EQ(logPieces, c.pieces);
        EXPECT_EQ(logSeconds, c.processing);
    }
}

TEST_F(PeerTest, OeeRunTimePushReachesLoggedInClients)
{
    const QString a01 = uuidOf(seed, "A-01");
    auto client = loggedInClient(QStringLiteral("zhangwei"));
    client->calls.clear();
    EXPECT_TRUE(peer->pushOeeRunTime(a01, u("2024-05-06"), 3600));
    // An unknown machine is refused through the return value, and the single call expected below
    // shows that no client was told of it.
    EXPECT_FALSE(peer->pushOeeRunTime(QStringLiteral("nope"), u("2024-05-06"), 1));
    EXPECT_EQ(repliesTo(*client, [](ZVProtocolResolver&) {}),
        QList<ClientCall>{clientCall("setLanUpdateOEEMacRunTimeResultCB", QList<QVariant>{QVariant(QVariantList{a01, u("2024-05-06"), 3600})})});
}

// The OEE pushes a client's table merges: a finished run carries its
// processing seconds per file, an unplanned stop its reason and seconds.
TEST_F(PeerTest, OeeProcessAndAbnormalPushesReachLoggedInClients)
{
    const QString a02 = uuidOf(seed, "A-02");
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    ASSERT_TRUE(peer->pushWorkLog(a02, u("T9.dst"), 2, 90));
    // The calls were cleared above, so the search can begin at 0.
    const ClientCall log = client->waitForCall("setLanMacWorkLogCB", 0);
    const QVariantMap times = log.args.at(5).toMap();
    ASSERT_TRUE(times.contains(u("T9.dst")));
    // The 90 s handed to the push come back as the file's total, not multiplied by the 2.
    EXPECT_EQ(times.value(u("T9.dst")).toMap().value(u("processTime")).toDouble(), 90.0);

    ASSERT_TRUE(peer->pushOeeAbnormal(a02, u("换梭"), 45));
    const ClientCall stop = client->waitForCall("setLanMacAbnormalResultCB", 0);
    EXPECT_EQ(stop.args.at(0).toString(), a02);
    EXPECT_EQ(stop.args.at(1).toString(), QLocale::c().toString(QDate::currentDate(), u("yyyy-MM-dd")));
    // One stop of its reason, packed as the day query packs them, so the
    // day page adds one stop and its seconds.
    const QVariantList packed = stop.args.at(2).toList();
    ASSERT_EQ(packed.size(), 1);
    // The key packs the number of stops above bit 16 and the reason's code in the lowest byte. One
    // stop with code 3 would be 65536 + 3 = 65539: shifted right by 16 it gives 1, masked with
    // 0xff it gives 3.
    const int key = packed.first().toList().value(0).toInt();
    EXPECT_EQ(key >> 16, 1);
    EXPECT_GE(key & 0xff, 1);
    EXPECT_EQ(packed.first().toList().value(1).toInt(), 45);
    EXPECT_EQ(stop.args.at(3).toString(), u("换梭"));
    EXPECT_EQ(stop.args.at(4).toInt(), 45);

    // A null uuid stands for A-02, so each row is wrong in a single point: an unknown machine, an
    // empty reason, no seconds.
    const struct {
        const char* uuid;
        const char* type;
        int seconds;
    } refused[] = {{"nope", "换梭", 1}, {nullptr, "", 1}, {nullptr, "换梭", 0}};
    for (const auto& r : refused)
        EXPECT_FALSE(peer->pushOeeAbnormal(r.uuid ? QString::fromUtf8(r.uuid) : a02, QString::fromUtf8(r.type), r.seconds));
    // Zero is not tried for a run, just a negative time.
    EXPECT_FALSE(peer->pushWorkLog(a02, u("T9.dst"), 1, -1));
}

// The large workshop of the OEE dashboard: a row per machine, the
// unplanned stops of all level-1 groups, a month of history before.
TEST_F(PeerTest, OeeScaleSeedAnswersFiguresOfEveryMachine)
{
    LanPeerSeed big = LanPeerSeed::oeeScale();
    // The sizes are asserted before the peer is started with this seed, because the expectations
    // further down rest on them: 1000 rows, 20 groups, 10 reasons.
    ASSERT_EQ(big.machines.size(), 1000);
    ASSERT_EQ(big.lv1Names.size(), 20);
    int lv2 = 0;
    for (const QStringList& g : big.groups)
        lv2 += g.size();
    ASSERT_EQ(lv2, 100);
    ASSERT_EQ(big.outShutItems.size(), 10);
    ASSERT_EQ(big.abnormal.size(), 31000);
    // The accounts of the usual seed are carried over so that the admin login works. This has to
    // happen before seed is overwritten below, which would lose them.
    big.users = seed.users;
    big.superAccounts = seed.superAccounts;
    seed = big;
    ASSERT_TRUE(restartPeer());
    auto client = loggedInClient(adminAccount());
    client->calls.clear();
    const QDate today = QDate::currentDate();
    // A month of a thousand machines' figures: seconds of work for the peer
    // in a sanitizer build on a busy machine.
    const QList<ClientCall> got = repliesTo(
        *client, [&](ZVProtocolResolver& r) { r.lanQueryDateOEEData(today.addDays(-30), today, 5); }, -1, 60000);
    ASSERT_EQ(got.size(), 1);
    const QVariantList rows = got.first().args.at(1).toList();
    ASSERT_EQ(rows.size(), 1000);
    const QVariantList first = rows.first().toList();
    EXPECT_EQ(first.at(1), u("M0000"));
    // 28800 is 8 * 3600, and today counts in full, whatever the hour at which the test runs.
    EXPECT_EQ(first.at(4), 31 * 28800); // eight hours a day powered on
    EXPECT_EQ(first.at(5), 31 * 60.0);  // lunch
    // This seed has 480 minutes of work on each of the 31 days, weekends included.
    EXPECT_EQ(first.at(9), 31 * 480.0);
    const QVariantList current = got.first().args.at(2).toList();
    ASSERT_EQ(current.size(), 20);
    // Each of the ten unplanned-stop names has stops in the first group, otherwise the map would
    // be shorter.
    EXPECT_EQ(current.first().toList().at(1).toMap().size(), 10);
    EXPECT_TRUE(got.first().args.at(3).toList().isEmpty()); // nothing before the month
}
