// Request slots against a bare LAN server: every slot puts exactly the
// request of its kind on the wire, with its arguments in order and the
// logged-in account left out; without a client nothing is sent.
#include <gtest/gtest.h>

#include <QMetaObject>

#include <atomic>
#include <functional>
#include <thread>

#include "dealcenter_testing.h"
#include "qdealcenter.h"

using dealtest::Request;
using dealtest::RequestCapture;
using dealtest::waitUntil;

namespace {

// Builds the list form in which the expected arguments hold a map: one two-element list per entry,
// so {{"m-1", 30}, {"m-2", 5}} becomes [["m-1", 30], ["m-2", 5]]. The entries keep the order they
// are written in and the later comparison is order-sensitive, so write them in ascending key
// order, the order in which a QMap iterates.
QVariant pairs(std::initializer_list<std::pair<QVariant, QVariant>> entries)
{
    QVariantList out;
    // Each pair is wrapped in a QVariant by hand. QVariantList also has an append that takes a
    // whole list, and with a bare list it would splice key and value in flat instead of adding one
    // nested entry.
    for (const auto& entry : entries)
        out.append(QVariant(QVariantList{entry.first, entry.second}));
    return out;
}

// Gives each test a logged-in dispatcher and a capture that starts out empty. The dispatcher is
// one shared instance that outlives the fixture, so whatever a test changes in it beyond the login
// has to be undone by that test itself.
class DealCenterRequestTest : public ::testing::Test
{
protected:
    // The login itself sends a request, so the capture is cleared after it; without that every
    // count in the tests would be off by one. A failed login is a fatal failure, after which gtest
    // skips the test body but still runs TearDown.
    void SetUp() override
    {
        center = QDealCenter::instance();
        ASSERT_TRUE(dealtest::loginTo(capture));
        capture.clear();
    }
    // Runs before the fixture's members are destroyed, so the capture still exists while the
    // dispatcher logs out.
    void TearDown() override { dealtest::logoutAll(); }

    // Borrowed from QDealCenter::instance(); the fixture never deletes it.
    QDealCenter* center = nullptr;
    RequestCapture capture;
};

// One row of the request table: how to make a call, and the name and arguments the server must
// then have received.
struct RequestCase {
    // Only a label for the failure trace, never used to find the slot. That is why it may carry a
    // suffix such as "(relogin)" when one slot has two rows.
    const char* slot;
    // Returns void because the by-name calls use ASSERT_TRUE inside the lambda, which needs a void
    // function to return from.
    std::function<void(QDealCenter*)> call;
    const char* request;
    // Compared as a whole list, so a missing, extra or swapped argument fails the row. The account
    // passed to the slot must not appear here.
    QVariantList args;
};

} // namespace

// Runs through the table one call at a time and compares what the server received with the row.
// The values below are shared by several rows and come in two forms: what the caller passes, and,
// with the suffix OnWire, what is expected to arrive.
TEST_F(DealCenterRequestTest, EachSlotSendsItsRequest)
{
    const QMap<QString, QStringList> groups{{"G1", {"a", "b"}}};
    const QVariant groupsOnWire = pairs({{"G1", QStringList{"a", "b"}}});
    // Weekday index to a list of two time strings and a number. The map becomes a pair list on the
    // wire, while the inner list stays as it is: [[0, ["12:00:00", "13:00:00", 60.0]]].
    const MapIntVariantList weekdays{{0, {"12:00:00", "13:00:00", 60.0}}};
    const QVariant weekdaysOnWire = pairs({{0, QVariantList{"12:00:00", "13:00:00", 60.0}}});
    MapIdxWorkTime workTimes;
    // The struct travels as a plain list of its three values, so the row for editPlanWorkTime
    // expects [[2, [480.0, "08:00:00", "17:00:00"]]].
    workTimes[2] = oee_worktime_item{480.0, "08:00:00", "17:00:00"};
    const QMap<QString, int> macCounts{{"m-1", 30}, {"m-2", 5}};
    const QVariant macCountsOnWire = pairs({{"m-1", 30}, {"m-2", 5}});

    // Real QDate values, used by queryDateOEEData, which puts dates on the wire as QDate. The
    // other rows with dates pass and expect text.
    const QDate may1(2024, 5, 1);
    const QDate may31(2024, 5, 31);
    const QStringList u1u2{"u1", "u2"};
    const QStringList m1{"m-1"};
    const QStringList o1{"o1"};
    // An empty list still takes its place among the arguments: editPlanShutItem expects an empty
    // QStringList at the end, not a shorter list.
    const QStringList none;
    // One row of five values. The inner QVariant keeps it a single element, so the outer list has
    // size one and not five.
    const QVariantList operatorRows{QVariant(QVariantList{"o1", "Op", "p", "A", "b"})};
    const MapStringDouble prices{{"a.dst", 1.5}};
    const MapIntString outShutItems{{0, "Needle"}, {1, "Thread"}};
    const MapStringStringList macAccounts{{"m-1", {"u1"}}};

// Slots reached by name are invoked by name here (queued into the
// dispatcher's thread, alias type names included); the others directly.
#define BY_NAME(method, ...) \
    [=](QDealCenter* c) { ASSERT_TRUE(QMetaObject::invokeMethod(c, method, __VA_ARGS__)) << method; }

    // The by-name lambdas capture by copy because Q_ARG keeps only a pointer to its value; Qt
    // copies the arguments while it queues the call, so the closure's copies live long enough.
    // Some rows reshape their input: addNewGroup turns "G1" and "a" into the list ["G1"] and the
    // pair list [["G1", ["a"]]], and touch turns the x value 70000 into 70000 - 65536 = 4464 while
    // 5 stays 5. To cover a new slot, add a row with the account left out of its arguments.
    const RequestCase cases[] = {
        // groups, users and machines
        {"addNewGroup", [](QDealCenter* c) { c->addNewGroup("me", "G1", "a"); }, "lanAddGroup",
         {QStringList{"G1"}, pairs({{"G1", QStringList{"a"}}})}},
        {"removeLv1Group", BY_NAME("removeLv1Group", Q_ARG(QString, "G1")), "lanRemoveLv1GroupResponse", {"G1"}},
        {"removeLv2Group", BY_NAME("removeLv2Group", Q_ARG(QString, "G1"), Q_ARG(QString, "a")),
         "lanRemoveLv2GroupResponse", {"G1", "a"}},
        {"updateLv1Name", BY_NAME("updateLv1Name", Q_ARG(QString, "G1"), Q_ARG(QString, "G2")),
         "lanUpdateLv1GroupResponse", {"G1", "G2"}},
        {"updateLv2Name", BY_NAME("updateLv2Name", Q_ARG(QString, "G1"), Q_ARG(QString, "a"), Q_ARG(QString, "c")),
         "lanUpdateLv2GroupResponse", {"G1", "a", "c"}},
        {"sortGroup", [](QDealCenter* c) { c->sortGroup("whoever", "A", {"b", "a"}); }, "lanSortGroupResponse",
         {"A", QStringList{"b", "a"}}},
        {"sortItem", [](QDealCenter* c) { c->sortItem("me", "A", "b", {"m-2", "m-1"}); }, "lanSortItem",
         {"A", "b", QStringList{"m-2", "m-1"}}},
        {"addUser", [](QDealCenter* c) { c->addUser("me", "u1", "User One", "pw1", "A", "b", true); }, "lanAddUser",
         {"u1", "User One", "pw1", "A", "b", true}},
        {"updateClient",
         [](QDealCenter* c) { c->updateClient("u1", "u2", "One", "Two", "old", "new", false, true); },
         "lanUpdateClient", {"u1", "u2", "One", "Two", "old", "new", false, true}},
        {"removeUser", BY_NAME("removeUser", Q_ARG(QString, "me"), Q_ARG(QStringList, u1u2)),
         "lanDeleteUser", {QStringList{"u1", "u2"}}},
        {"updateUserPermission", [](QDealCenter* c) { c->updateUserPermission("u1", 60); }, "lanUpdateUserPermission",
         {"u1", 60}},
        // The relogin flag only concerns the page: the request is the same.
        {"updateUserGroupPermission(relogin)",
         BY_NAME("updateUserGroupPermission", Q_ARG(QString, "u1"), Q_ARG(MapStringStringList, groups),
                Q_ARG(bool, true)),
         "lanUpdateUserGroupPermission", {"u1", groupsOnWire}},
        {"updateUserGroupPermission(no relogin)",
         BY_NAME("updateUserGroupPermission", Q_ARG(QString, "u1"), Q_ARG(MapStringStringList, groups),
                Q_ARG(bool, false)),
         "lanUpdateUserGroupPermission", {"u1", groupsOnWire}},
        {"moveUserToGroup", [](QDealCenter* c) { c->moveUserToGroup({"u1"}, "A", "b"); }, "lanMoveUserToGroup",
         {QStringList{"u1"}, "A", "b"}},
        {"updateMacNickname", [](QDealCenter* c) { c->updateMacNickname("m-1", "Nick"); }, "lanEditMac",
         {"m-1", "Nick"}},
        {"removeMac", BY_NAME("removeMac", Q_ARG(QString, ""), Q_ARG(QStringList, m1)), "lanDeleteMac",
         {QStringList{"m-1"}}},
        {"moveMacToGroup", [](QDealCenter* c) { c->moveMacToGroup({"m-1", "m-2"}, "A", "b"); }, "lanMoveMacToGroup",
         {QStringList{"m-1", "m-2"}, "A", "b"}},
        // operators
        {"addOperatorUsers",
         BY_NAME("addOperatorUsers", Q_ARG(QString, "me"), Q_ARG(QVariantList, operatorRows)),
         // One argument, the list of rows. Written as a QVariant: a list braced
         // around a single list is a copy to some compilers, a nesting to others.
         "lanAddOperatorUsers", {QVariant(operatorRows)}},
        {"addOperatorUser", [](QDealCenter* c) { c->addOperatorUser("me", "A", "b", "o1", "Op", "p"); },
         "lanAddOperatorUser", {"A", "b", "o1", "Op", "p"}},
        {"updateOperator", [](QDealCenter* c) { c->updateOperator("me", "o1", "Op", "Op2", "p", "p2", false, true); },
         "lanUpdateOperator", {"o1", "Op", "Op2", "p", "p2", false, true}},
        {"deleteOperatorUser",
         BY_NAME("deleteOperatorUser", Q_ARG(QString, "me"), Q_ARG(QStringList, o1)),
         "lanDeleteOperatorUser", {QStringList{"o1"}}},
        {"moveOperatorToGroup", [](QDealCenter* c) { c->moveOperatorToGroup({"o1"}, "A", "b"); },
         "lanMoveOperatorToGroup", {QStringList{"o1"}, "A", "b"}},
        // logs and prices
        {"queryLogsByFilter",
         [](QDealCenter* c) { c->queryLogsByFilter("me", true, "ts1", "2024-05-01", "2024-05-31", {"m-1"}, {"f.dst"}); },
         "lanQueryLogsByFilter", {true, "ts1", "2024-05-01", "2024-05-31", QStringList{"m-1"}, QStringList{"f.dst"}}},
        {"queryLogs",
         [](QDealCenter* c) { c->queryLogs("me", "ts2", 3, "2024-05-01", "2024-05-31", true, false, true, false, {"m-1"}); },
         "lanQueryLog", {"ts2", 3, "2024-05-01", "2024-05-31", true, false, true, false, QStringList{"m-1"}}},
        {"queryLogs2", [](QDealCenter* c) { c->queryLogs2("me", "ts3", "2024-05-01", "2024-05-31", {"m-1", "m-2"}); },
         "lanQueryLog2", {"ts3", "2024-05-01", "2024-05-31", QStringList{"m-1", "m-2"}}},
        {"addFilePrice", [](QDealCenter* c) { c->addFilePrice("me", "a.dst", "1.25"); }, "lanAddFilePrice",
         {"a.dst", "1.25"}},
        {"addFilePrices",
         BY_NAME("addFilePrices", Q_ARG(QString, ""), Q_ARG(MapStringDouble, prices)),
         "lanAddFilePrices", {pairs({{"a.dst", 1.5}})}},
        {"updateFilePrice", [](QDealCenter* c) { c->updateFilePrice("me", "a.dst", "b.dst", "2"); },
         "lanUpdateFilePrice", {"a.dst", "b.dst", "2"}},
        {"deleteFilePrice", [](QDealCenter* c) { c->deleteFilePrice("me", {"a.dst"}); }, "lanDeleteFilePrice",
         {QStringList{"a.dst"}}},
        // machine data, remote screen, files
        {"getMacData", [](QDealCenter* c) { c->getMacData("me", "m-1", "2024-05-06"); }, "lanQueryMacDatas",
         {"m-1", "2024-05-06"}},
        {"setMode", [](QDealCenter* c) { c->setMode("me", "m-1", 1); }, "lanRemoteSetMode", {"m-1", 1}},
        // The coordinates travel in 16 bits: 70000 arrives as its low bits.
        {"touch", [](QDealCenter* c) { c->touch("me", "m-1", 2, 70000, 5); }, "lanRemoteScreenTouch",
         {"m-1", 2, 70000 & 0xffff, 5}},
        {"loadFiles", [](QDealCenter* c) { c->loadFiles("me", "m-1", "/prog", 1); }, "lanMacFiles",
         {"m-1", "/prog", 1}},
        {"loadSharedFiles", [](QDealCenter* c) { c->loadSharedFiles("me", 2, "shared/sub"); }, "lanLoadSharedFiles",
         {2, "shared/sub"}},
        {"downloadSharedFiles",
         [](QDealCenter* c) { c->downloadSharedFiles("", 1, "shared", {"m-1"}, {"a.dst", "b.dst"}); },
         "lanDownloadSharedFiles", {1, "shared", QStringList{"m-1"}, QStringList{"a.dst", "b.dst"}}},
        {"renameFile", [](QDealCenter* c) { c->renameFile("me", "m-1", "a.dst", "b.dst"); }, "lanMacRenameFile",
         {"m-1", "a.dst", "b.dst"}},
        {"deleteFile", [](QDealCenter* c) { c->deleteFile("me", "m-1", {"a.dst"}); }, "lanMacDeleteFile",
         {"m-1", QStringList{"a.dst"}}},
        {"executeFile", [](QDealCenter* c) { c->executeFile("me", "m-1", "a.dst"); }, "lanMacExecuteFile",
         {"m-1", "a.dst"}},
        // OEE
        {"queryDateOEEData",
         BY_NAME("queryDateOEEData", Q_ARG(QString, ""), Q_ARG(QDate, may1), Q_ARG(QDate, may31),
                Q_ARG(int, 1)),
         "lanQueryDateOEEData", {QDate(2024, 5, 1), QDate(2024, 5, 31), 1}},
        // The server decodes the item name ahead of the date.
        {"addPlanShutItem",
         BY_NAME("addPlanShutItem", Q_ARG(QString, "me"), Q_ARG(QString, "2024-05-01"), Q_ARG(QString, "Lunch"),
                Q_ARG(MapIntVariantList, weekdays), Q_ARG(QStringList, m1)),
         "lanAddPlanShutItem", {"Lunch", "2024-05-01", weekdaysOnWire, QStringList{"m-1"}}},
        {"editPlanShutItem",
         BY_NAME("editPlanShutItem", Q_ARG(QString, "me"), Q_ARG(QString, "Lunch"), Q_ARG(QString, "Break"),
                Q_ARG(QString, "2024-05-01"), Q_ARG(MapIntVariantList, weekdays), Q_ARG(QStringList, none)),
         "lanEditPlanShutItem", {"Lunch", "Break", "2024-05-01", weekdaysOnWire, QStringList{}}},
        {"delPlanShutItem", BY_NAME("delPlanShutItem", Q_ARG(QString, "me"), Q_ARG(QString, "Lunch")),
         "lanDelPlanShutItem", {"Lunch"}},
        {"delPlanShutByDate", BY_NAME("delPlanShutByDate", Q_ARG(QString, "me"), Q_ARG(QString, "2024-05-01")),
         "lanDelPlanShutByDate", {"2024-05-01"}},
        {"editPlanWorkTime",
         BY_NAME("editPlanWorkTime", Q_ARG(QString, "me"), Q_ARG(QString, "2024-05-01"),
                Q_ARG(MapIdxWorkTime, workTimes)),
         "lanEditPlanWorkTime", {"2024-05-01", pairs({{2, QVariantList{480.0, "08:00:00", "17:00:00"}}})}},
        {"delPlanWorkTime", BY_NAME("delPlanWorkTime", Q_ARG(QString, ""), Q_ARG(QString, "2024-05-01")),
         "lanDelPlanWorkTime", {"2024-05-01"}},
        {"editPlanOutShutItem",
         BY_NAME("editPlanOutShutItem", Q_ARG(QString, "me"), Q_ARG(int, 1),
                Q_ARG(MapIntString, outShutItems)),
         "lanEditPlanOutShutItem", {1, pairs({{0, "Needle"}, {1, "Thread"}})}},
        {"loadOEEData",
         BY_NAME("loadOEEData", Q_ARG(QString, "me"), Q_ARG(QStringList, m1), Q_ARG(QString, "2024-05-01"),
                Q_ARG(QString, "2024-05-31"), Q_ARG(int, 2)),
         "lanLoadOEEData", {QStringList{"m-1"}, "2024-05-01", "2024-05-31", 2}},
        // machine rights
        {"queryPermissions", BY_NAME("queryPermissions", Q_ARG(QString, "me"), Q_ARG(QStringList, m1)),
         "lanQueryPermission", {QStringList{"m-1"}}},
        {"addMacPermission",
         BY_NAME("addMacPermission", Q_ARG(QString, "me"), Q_ARG(QStringList, m1), Q_ARG(QString, "u1"),
                Q_ARG(uint, 7u)),
         "lanAddPermission", {QStringList{"m-1"}, "u1", 7u}},
        {"editMacPermission",
         BY_NAME("editMacPermission", Q_ARG(QString, "me"),
                Q_ARG(MapStringStringList, macAccounts), Q_ARG(QString, "u2"), Q_ARG(uint, 3u)),
         "lanEditPermission", {pairs({{"m-1", QStringList{"u1"}}}), "u2", 3u}},
        {"delMacPermission",
         BY_NAME("delMacPermission", Q_ARG(QString, "me"), Q_ARG(MapStringStringList, macAccounts)),
         "lanDelPermission", {pairs({{"m-1", QStringList{"u1"}}})}},
        // workshop dashboard
        {"initWorkshopData", BY_NAME("initWorkshopData", Q_ARG(QString, "me")), "lanInitWorkshopData", {}},
        // The account goes to the wrapper, the date alone to the wire.
        {"queryDatePlan", BY_NAME("queryDatePlan", Q_ARG(QString, "someone"), Q_ARG(QString, "2024-05-06")),
         "lanWorkshopQueryPlan", {"2024-05-06"}},
        {"addDatePlan",
         BY_NAME("addDatePlan", Q_ARG(QString, "2024-05-06"), Q_ARG(QString, "P1"), Q_ARG(QString, "a.dst"),
                Q_ARG(MapStringInt, macCounts), Q_ARG(int, 2)),
         "lanWorkshopAddPlan", {"2024-05-06", "P1", "a.dst", macCountsOnWire, 2}},
        {"editDatePlan",
         BY_NAME("editDatePlan", Q_ARG(QString, "2024-05-06"), Q_ARG(QString, "P1"), Q_ARG(QString, "P2"),
                Q_ARG(QString, "a.dst"), Q_ARG(QString, "b.dst"), Q_ARG(MapStringInt, macCounts), Q_ARG(int, 1)),
         "lanWorkshopEditPlan", {"2024-05-06", "P1", "P2", "a.dst", "b.dst", macCountsOnWire, 1}},
        {"delDatePlan", BY_NAME("delDatePlan", Q_ARG(QString, "2024-05-06"), Q_ARG(QString, "P1")), "lanWorkshopDelPlan",
         {"2024-05-06", "P1"}},
        // production plans
        {"loadPlanInit", [](QDealCenter* c) { c->loadPlanInit(""); }, "lanInitPlan", {}},
        {"addNewPlan", [&](QDealCenter* c) { c->addNewPlan("", "2024-05-06", "a.dst", macCounts, 3); }, "lanAddPlan",
         {"2024-05-06", "a.dst", macCountsOnWire, 3}},
        {"editPlan", [](QDealCenter* c) { c->editPlan("", "2024-05-06", "m-1", "a.dst", 40, 4); }, "lanEditPlan",
         {"2024-05-06", "m-1", "a.dst", 40, 4}},
        {"delPlan", [](QDealCenter* c) { c->delPlan("", "2024-05-06", "m-1", "a.dst"); }, "lanDelPlan",
         {"2024-05-06", "m-1", "a.dst"}},
        {"getDatePlan", [](QDealCenter* c) { c->getDatePlan("", "2024-05-06"); }, "lanGetDatePlan", {"2024-05-06"}},
    };

#undef BY_NAME

    // One row is finished before the next begins, so the first captured request belongs to the row
    // named in the trace. A mismatch in name or arguments is recorded and the loop goes on; a
    // request that does not arrive ends the test.
    for (const RequestCase& row : cases) {
        SCOPED_TRACE(row.slot);
        capture.clear();
        row.call(center);
        // Also catches a by-name call that found no matching slot: the ASSERT inside the lambda
        // leaves only the lambda, and the test stops here because nothing arrives.
        ASSERT_TRUE(capture.waitForCount(1));
        const Request got = capture.requests().first();
        EXPECT_EQ(got.name.toStdString(), row.request);
        EXPECT_EQ(got.args, row.args);
    }
    // Nothing arrived twice.
    capture.clear();
    // Requests from one thread stay in order, so a second copy of the last row's request still
    // under way would come in ahead of this marker and raise the count to two.
    center->getMacData("me", "marker", "2024-01-01");
    ASSERT_TRUE(capture.waitForCount(1));
    EXPECT_EQ(capture.requests().size(), 1);
}

// The file-price query covers every known machine in display order, not
// the list the page passes.
TEST_F(DealCenterRequestTest, QueryFilePriceAsksForEveryKnownMachineInDisplayOrder)
{
    // Two level-1 groups in display order L2, L1; inside L1 the level-2
    // order is b before a.
    auto* l1 = new lv1_group;
    l1->name = "L1";
    // The reverse of the key order of lv2Groups, which as a map would yield a before b. Only code
    // that follows lv2Order gives the expected result.
    l1->lv2Order = QStringList{"b", "a"};
    auto* a = new lv2_group;
    a->name = "a";
    // Two machines in one group, so that the order inside a group is checked as well.
    a->macUuids = QStringList{"m-a1", "m-a2"};
    auto* b = new lv2_group;
    b->name = "b";
    b->macUuids = QStringList{"m-b1"};
    l1->lv2Groups = {{"a", a}, {"b", b}};
    auto* l2 = new lv1_group;
    l2->name = "L2";
    l2->lv2Order = QStringList{"x"};
    auto* x = new lv2_group;
    x->name = "x";
    x->macUuids = QStringList{"m-x1"};
    l2->lv2Groups = {{"x", x}};

    struct Case {
        const char* name;
        bool withMachines;
        // The machine list expected as the last argument of the request.
        QStringList expected;
    };
    // The order of the cases matters. contentClear() deletes the records held in groupMap, and it
    // runs at the start of each round, so the case that installs them must come last and only
    // once; a further round would install deleted records. The expected order follows lv1Names and
    // then lv2Order: L2 gives m-x1, then L1 gives m-b1 from b and m-a1, m-a2 from a.
    const Case cases[] = {
        {"no machines known", false, {}},
        {"machines known", true, {"m-x1", "m-b1", "m-a1", "m-a2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        center->contentClear();
        if (c.withMachines) {
            // From here the dispatcher holds the records, and the contentClear() after the loop
            // frees them. The names in lv1Names must match the keys of the map.
            center->groupMap = {{"L1", l1}, {"L2", l2}};
            center->lv1Names = QStringList{"L2", "L1"};
        }
        capture.clear();
        // Names that no known machine has, so they would stand out in the request if the passed
        // list were used.
        const QStringList given{"m-given-1", "m-given-2"};
        ASSERT_TRUE(QMetaObject::invokeMethod(center, "queryFilePrice", Q_ARG(QString, "me"), Q_ARG(QString, "ts"),
                                              Q_ARG(QString, "2024-05-01"), Q_ARG(QString, "2024-05-31"),
                                              Q_ARG(QStringList, given)));
        // The call runs on the dispatcher's thread and hands the reading of
        // the records back to this thread, which patches them; the call
        // queued behind it makes sure the hand-over is made before the wait.
        ASSERT_TRUE(QMetaObject::invokeMethod(center, [] {}, Qt::BlockingQueuedConnection));
        ASSERT_TRUE(capture.waitForCount(1));
        const Request got = capture.requests().first();
        EXPECT_EQ(got.name, "lanQueryFilePrice");
        // The empty case still expects four arguments, the last an empty list. The extra
        // parentheses keep the preprocessor from splitting the braced list at its commas.
        EXPECT_EQ(got.args, (QVariantList{"ts", "2024-05-01", "2024-05-31", c.expected}));
    }
    center->contentClear(); // deletes the records
}

// Requests that one thread issues go out in that order, whether they are
// built on the caller's thread or queued to the dispatcher's.
TEST_F(DealCenterRequestTest, OneThreadsRequestsKeepTheirOrder)
{
    const int n = 40;
    // First half: direct calls, numbered through the machine name, so request i must carry "m-i"
    // as its first argument.
    for (int i = 0; i < n; ++i)
        center->getMacData("me", QStringLiteral("m-%1").arg(i), "2024-05-06");
    ASSERT_TRUE(capture.waitForCount(n));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(capture.requests()[i].args.first().toString(), QStringLiteral("m-%1").arg(i));

    // Empties the capture so that the second batch is again counted and indexed from zero.
    capture.clear();
    // Second half: the same check for calls by name. The number is passed as the old file name,
    // which arrives as argument 1, behind the machine.
    for (int i = 0; i < n; ++i)
        QMetaObject::invokeMethod(center, "renameFile", Q_ARG(QString, "me"), Q_ARG(QString, "m-1"),
                                  Q_ARG(QString, QString::number(i)), Q_ARG(QString, "x"));
    ASSERT_TRUE(capture.waitForCount(n));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(capture.requests()[i].args.at(1).toString(), QString::number(i));
}

// editPlanOutShutItem opens no busy dialog of its own: the page that asked
// shows one, and the answer closes it.
TEST_F(DealCenterRequestTest, EditPlanOutShutItemOpensNoBusyDialog)
{
    // Created before the call, so that a dialog opened at any point of the request would be
    // recorded.
    dealtest::RecordingBridge bridge;
    const MapIntString items{{0, "Needle"}};
    ASSERT_TRUE(QMetaObject::invokeMethod(center, "editPlanOutShutItem", Q_ARG(QString, "me"), Q_ARG(int, 1),
                                          Q_ARG(MapIntString, items)));
    ASSERT_TRUE(capture.waitForCount(1));
    // A later request's round trip: anything queued to the bridge is there by then.
    center->getMacData("me", "m-1", "2024-05-06");
    // The capture is not cleared in between, so the count of two stands for the first request plus
    // this one.
    ASSERT_TRUE(capture.waitForCount(2));
    EXPECT_TRUE(bridge.calls().isEmpty());
}

// Without a client every request slot is a silent no-op.
TEST(DealCenterNoClientTest, RequestsWithoutClientSendNothing)
{
    // Uses no fixture, because the fixture would leave a client logged in. Logging in and out
    // first puts the dispatcher into the state after a logout.
    QDealCenter* center = QDealCenter::instance();
    RequestCapture capture;
    ASSERT_TRUE(dealtest::loginTo(capture));
    ASSERT_TRUE(dealtest::logoutAll());
    // The server notices the closed connection some time after the logout. Waiting for it means
    // that nothing from the old connection can arrive after the capture is cleared.
    ASSERT_TRUE(waitUntil([&] { return capture.openConnections() == 0; }));
    capture.clear();

    dealtest::RecordingBridge bridge;
    const MapIntString items{{0, "Needle"}};
    center->getMacData("me", "m-1", "2024-05-06");
    center->sortGroup("me", "A", {"b"});
    center->queryFilePrice("me", "ts", "b", "e", {});
    QMetaObject::invokeMethod(center, "editPlanOutShutItem", Q_ARG(QString, "me"), Q_ARG(int, 1),
                              Q_ARG(MapIntString, items));
    center->getMacData("me", "m-1", "2024-05-07");
    EXPECT_TRUE(bridge.calls().isEmpty());
    EXPECT_FALSE(center->hasClient());
    // The one connection is the login above; clearing the capture does not reset this count. A
    // slot that connected on its own would make it two.
    EXPECT_EQ(capture.connectionCount(), 1);
    EXPECT_TRUE(capture.requests().isEmpty());
}

// Direct calls from another thread race with the dispatcher replacing its
// client: none may touch a client that is being deleted (run under the
// address sanitizer to see it). Calls keep reaching the server through each
// new client, whole: every request that arrives is a login or the caller's
// request with its own arguments.
TEST_F(DealCenterRequestTest, DirectCallsDuringClientTurnoverAreSafe)
{
    // Shared with the calling thread, hence atomic: this thread sets stop and reads calls, the
    // other one does the reverse.
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread caller([&] {
        while (!stop.load()) {
            center->getMacData("me", "m-race", "2024-05-06");
            ++calls;
        }
    });
    for (int i = 0; i < 20; ++i) {
        // Each login drops the connected client and makes a new one.
        const int before = capture.connectionCount();
        QMetaObject::invokeMethod(center, "login", Q_ARG(QString, "127.0.0.1"), Q_ARG(QString, "tester"),
                                  Q_ARG(QString, "pw"));
        // Ties each round to a connection the server has seen. Without the wait the logins could
        // pile up and the caller would meet fewer real changes of client.
        ASSERT_TRUE(waitUntil([&] { return capture.connectionCount() > before; }));
    }
    stop.store(true);
    // After the join no further "m-race" call is made, and the thread no longer uses the locals it
    // captured by reference.
    caller.join();
    EXPECT_GT(calls.load(), 0);

    // The last client carries a call made after the turnover.
    center->getMacData("me", "m-after", "2024-05-07");
    // Waits for the request itself and not for a count, since the number of raced calls that got
    // through differs from run to run.
    ASSERT_TRUE(waitUntil([&] {
        for (const Request& r : capture.requests())
            if (r.args == QVariantList{"m-after", "2024-05-07"})
                return true;
        return false;
    }));
    // Sorts everything captured since SetUp into logins, raced calls and the final call. A request
    // mixed together from two calls would match none of them and fail.
    int raced = 0;
    for (const Request& r : capture.requests()) {
        if (r.name == QLatin1String("lanLogin")) {
            EXPECT_EQ(r.args, QVariantList{"tester"});
            continue;
        }
        EXPECT_EQ(r.name, QLatin1String("lanQueryMacDatas"));
        if (r.args == QVariantList{"m-race", "2024-05-06"})
            ++raced;
        else
            EXPECT_EQ(r.args, (QVariantList{"m-after", "2024-05-07"}));
    }
    // Proves that the other thread's calls reached the server at all; the checks in the loop would
    // also pass if every one of them had been dropped.
    EXPECT_GT(raced, 0);
}
