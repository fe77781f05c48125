// The workshop dashboard's data: start-data and date-plan rows reshaped
// with the machine records, the plan page's settings, and the day's planned
// stops and working time from the OEE cache.
#include <gtest/gtest.h>

#include <QDate>
#include <QMetaObject>
#include <QSignalSpy>
#include <QTest>
#include <QLocale>

#include "oeeschedule.h"
#include "qdealcenter.h"
#include "state_fixture.h"
#include "system_locale.h"
#include "zvdbsqlite.h"

namespace {

// Feeds hand-built server rows, settings and stop schedules to the dispatcher that center()
// returns, and checks what its signals carry. wrapRows() packs the input; unwrapRows() and
// stopRows() unpack the signal arguments for comparison. Most fixture tests go through
// initWorkshop(), whose six arguments are the plan data (rows plus three settings), the machines,
// today's stops, the start and end of work, and the working time. The stop cache and the stored
// settings outlast a single call, so tests overwrite them. The choice of a day's stops is also
// tested directly, with fixed dates.
const QString kMidnight = QStringLiteral("00:00:00");

QVariantList wrapRows(const QList<QVariantList>& rows)
{
    QVariantList out;
    // The explicit QVariant keeps each row as one nested element; appending the bare list would
    // join its values onto the end of out.
    for (const QVariantList& row : rows)
        out.append(QVariant(row));
    return out;
}

// Reduces stop rows to name, start and end. It also checks that a row has four values and that the
// last, a string list, is empty; a mismatch is reported but the row is still returned.
QList<QStringList> stopRows(const QVariantList& rows)
{
    QList<QStringList> out;
    for (const QVariant& value : rows) {
        const QVariantList row = value.toList();
        EXPECT_EQ(row.size(), 4);
        EXPECT_TRUE(row.value(3).toStringList().isEmpty());
        out << QStringList{row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
    }
    return out;
}

// Reverses wrapRows(). A value that holds no list gives an empty result, so callers check the size
// before they index.
QList<QVariantList> unwrapRows(const QVariant& value)
{
    QList<QVariantList> out;
    for (const QVariant& row : value.toList())
        out.append(row.toList());
    return out;
}

void saveSetting(const char* key, const QString& text)
{
    // The blocking call returns only after the slot has run on the receiver's thread, so the
    // setting is written before the next initWorkshop() reads it. Called from the receiver's own
    // thread it would deadlock.
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), "saveKeyAttr", Qt::BlockingQueuedConnection,
                              Q_ARG(QString, QString::fromLatin1(key)), Q_ARG(QString, text));
}

// A planned-stop schedule with the same start and end on every weekday.
oee_plan_shut_data everyDay(const QString& name, const QString& start, const QString& end,
                            const QStringList& uuids = {})
{
    oee_plan_shut_data data;
    data.name = name;
    for (int weekday = 0; weekday < 7; ++weekday)
        data.weekdayValues.insert(weekday, QVariantList{start, end, 10.0});
    // An empty list leaves the stop unrestricted; with a machine in it, such as mac-1, the stop
    // gives no dashboard row.
    data.uuids = uuids;
    return data;
}

// Builds an item of type 0, the planned stops. The dates are taken from the keys of the schedules,
// so both members name the same days, in ascending order.
oee_shut_item planStop(int id, const QString& name, const QMap<QString, oee_plan_shut_data>& schedules)
{
    oee_shut_item item;
    item.type = 0;
    item.id = id;
    item.name = name;
    item.dates = schedules.keys();
    item.planShutDatas = schedules;
    return item;
}

class WorkshopTest : public statetest::StateFixture
{
protected:
    void TearDown() override
    {
        // Empties the stop cache while the base fixture is still up, so that no schedule is left
        // for a later test.
        center().storeOeeShutItems({});
        StateFixture::TearDown();
    }

    // Runs initWorkshopDataResult and returns what sInitWorkshopData carried.
    QList<QVariant> initWorkshop(const QVariantList& values)
    {
        // The spy must be connected before the call. It is read straight afterwards without an
        // event loop, so the signal has to be emitted within initWorkshopDataResult().
        QSignalSpy spy(&center(), &QDealCenter::sInitWorkshopData);
        center().initWorkshopDataResult(values);
        EXPECT_EQ(spy.size(), 1);
        // takeFirst() needs a non-empty list. With no signal the caller gets an empty list, and
        // its own size check ends the test.
        return spy.isEmpty() ? QList<QVariant>() : spy.takeFirst();
    }
};

TEST_F(WorkshopTest, StartDataRowsGainMachineNameAndGroup)
{
    const QMap<QString, int> extra{{"k", 3}};
    const QVariantList values = wrapRows({
        {"Order 1", "2024-05-20", "mac-3", "part.nc", 7, 100, 40, QVariant::fromValue(extra)},
        {"Order 2", "2024-05-20", "nobody", "x.nc", 1, 2, 3, QVariant::fromValue(extra)},
        {"Order 3", "2024-05-21", "mac-6", "y.nc", 0, 5, 0, QVariant::fromValue(QMap<QString, int>())},
    });
    const QList<QVariant> args = initWorkshop(values);
    ASSERT_EQ(args.size(), 6);
    const QVariantList planDatas = args.at(0).toList();
    ASSERT_EQ(planDatas.size(), 4);
    const QList<QVariantList> rows = unwrapRows(planDatas.at(0));
    // The unknown machine's row disappears; the others keep their order.
    ASSERT_EQ(rows.size(), 2);
    // Name and group are inserted after the uuid, and the number ahead of the two quantities moves
    // behind them: 7, 100, 40 comes out as 100, 40, 7.
    EXPECT_EQ(rows[0].mid(0, 9),
              (QVariantList{"Order 1", "2024-05-20", "mac-3", "Cutter 3", "WS-A", "part.nc", 100, 40, 7}));
    // The map is taken out and compared as its own type, because QVariants holding a user-defined
    // type may not compare by content.
    EXPECT_EQ(rows[0].at(9).value<MapStringInt>(), extra);
    EXPECT_EQ(rows[1].mid(0, 9), (QVariantList{"Order 3", "2024-05-21", "mac-6", "Lathe 6", "WS-B", "y.nc", 5, 0, 0}));

    // Every machine with its state, in ascending order of uuid.
    const QList<QVariantList> macs = unwrapRows(args.at(1));
    const QList<QVariantList> expectedMacs{{"mac-1", "Cutter 1", 1}, {"mac-2", "Cutter 2", 0}, {"mac-3", "Cutter 3", 2},
                                           {"mac-4", "Press 4", 3},  {"mac-5", "Press 5", 0},  {"mac-6", "Lathe 6", 1}};
    EXPECT_EQ(macs, expectedMacs);

    // An empty answer still emits, with empty lists.
    const QList<QVariant> empty = initWorkshop({});
    ASSERT_EQ(empty.size(), 6);
    EXPECT_TRUE(empty.at(0).toList().at(0).toList().isEmpty());
}

TEST_F(WorkshopTest, PlanPageSettingsAreWholeNumbersOrZero)
{
    // Before anything is stored the rows are missing: 0, 0, 0.
    QVariantList planDatas = initWorkshop({}).value(0).toList();
    ASSERT_EQ(planDatas.size(), 4);
    // Element 0 holds the rows, so mid(1) leaves the three settings in the order check, order,
    // filter.
    EXPECT_EQ(planDatas.mid(1), (QVariantList{0, 0, 0}));

    // Stored texts and the numbers expected from them. The whole text must be an integer: "007"
    // gives 7 and "-4" stays negative, while "3.5" and "9x" give 0 rather than their leading
    // digits.
    struct Case {
        const char* check;
        const char* order;
        const char* filter;
        QVariantList expected;
    } cases[] = {
        {"1", "2", "12", {1, 2, 12}},
        {"abc", "", "3.5", {0, 0, 0}},
        {"-4", "007", "9x", {-4, 7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        saveSetting("PlanFilterCheck", c.check);
        saveSetting("PlanCheckOrder", c.order);
        saveSetting("PlanFilter", c.filter);
        planDatas = initWorkshop({}).value(0).toList();
        ASSERT_EQ(planDatas.size(), 4);
        EXPECT_EQ(planDatas.mid(1), c.expected);
    }
    // Overwrites the three settings, so that values such as -4 and 7 do not stay stored after the
    // test.
    for (const char* key : {"PlanFilterCheck", "PlanCheckOrder", "PlanFilter"})
        saveSetting(key, QString());
}

TEST_F(WorkshopTest, DatePlanRowsCarryTheQueriedDate)
{
    QSignalSpy spy(&center(), &QDealCenter::sQueryDatePlanResult);
    center().queryDatePlanResult("2024-05-20", wrapRows({{"mac-1", "Order", "file.nc", 100, 40},
                                                        {"gone", "Order", "file.nc", 1, 1},
                                                        {"mac-4", "Other", "b.nc", 3, 0}}));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "2024-05-20");
    const QList<QVariantList> rows = unwrapRows(spy.at(0).at(1));
    // The input rows start with the uuid and have no date; the queried date goes in second place,
    // with machine name and group after the uuid. The row of the unknown machine "gone" is
    // dropped.
    const QList<QVariantList> expected{
        {"Order", "2024-05-20", "mac-1", "Cutter 1", "WS-A", "file.nc", 100, 40},
        {"Other", "2024-05-20", "mac-4", "Press 4", "WS-A", "b.nc", 3, 0},
    };
    EXPECT_EQ(rows, expected);
    // QVariant equality may convert between types, so a text "100" could pass the comparison
    // above; the type is checked separately.
    EXPECT_EQ(rows[0].at(6).userType(), int(QMetaType::Int));
}

// Today's stops and working time as the dispatcher hands them over, with
// settings for every weekday so that the test does not depend on the day.
TEST_F(WorkshopTest, TodaysStopsAndWorkTimeComeFromTheCache)
{
    // The C locale gives ASCII digits whatever the user's locale is, matching the form of the
    // server's dates.
    const QString yesterday = QLocale::c().toString(QDate::currentDate().addDays(-1), QStringLiteral("yyyy-MM-dd"));
    const QString tomorrow = QLocale::c().toString(QDate::currentDate().addDays(1), QStringLiteral("yyyy-MM-dd"));
    oee_shut_item weekday;
    weekday.type = 2;
    // Qt counts Monday as 1 and Sunday as 7; the items count from 0, so Wednesday, 3, becomes 2.
    weekday.id = QDate::currentDate().dayOfWeek() - 1;
    weekday.dates = QStringList{yesterday, tomorrow};
    // Yesterday's entry is the one in force: 07:30 to 15:00 is 450 minutes. Tomorrow's carries "x"
    // and "y", which would show up at once if it were picked too early.
    weekday.workTimes.insert(yesterday, oee_worktime_item{450.0, "07:30:00", "15:00:00"});
    weekday.workTimes.insert(tomorrow, oee_worktime_item{60.0, "x", "y"});
    center().storeOeeShutItems({planStop(1, "Lunch", {{yesterday, everyDay("Lunch", "12:00:00", "12:45:00")}}),
                                planStop(2, "Later", {{tomorrow, everyDay("Later", "13:00:00", "13:10:00")}}),
                                weekday});

    const QList<QVariant> args = initWorkshop({});
    ASSERT_EQ(args.size(), 6);
    const QList<QVariantList> stops = unwrapRows(args.at(2));
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(stops[0].mid(0, 3), (QVariantList{"Lunch", "12:00:00", "12:45:00"}));
    EXPECT_EQ(stops[0].at(3).toStringList(), QStringList());
    EXPECT_EQ(args.at(3).toString(), "07:30:00");
    EXPECT_EQ(args.at(4).toString(), "15:00:00");
    EXPECT_EQ(args.at(5).toDouble(), 450.0);

    // Without a weekday item: empty working hours and 0.0.
    center().storeOeeShutItems({});
    const QList<QVariant> none = initWorkshop({});
    ASSERT_EQ(none.size(), 6);
    EXPECT_TRUE(none.at(2).toList().isEmpty());
    EXPECT_EQ(none.mid(3), (QList<QVariant>{QString(), QString(), 0.0}));
}

// A planned stop renamed on the OEE page is one stop on the dashboard, under
// its new name, whichever of its dates is in force today: not the old name
// beside the new one.
TEST_F(WorkshopTest, RenamedStopShowsOnceUnderItsNewName)
{
    // Read once, so that all offsets in this test count from the same day.
    const QDate today = QDate::currentDate();
    auto day = [&](int offset) { return QLocale::c().toString(today.addDays(offset), QStringLiteral("yyyy-MM-dd")); };
    // The edited times end at 12:30 instead of 13:00, so the end time tells which schedule a row
    // came from.
    MapIntVariantList shorter;
    for (int weekday = 0; weekday < 7; ++weekday)
        shorter.insert(weekday, QVariantList{"12:00:00", "12:30:00", 30.0});

    struct Case {
        const char* name;
        int editedFrom; // day offset of the edited schedule
        // With the edit dated yesterday the new times apply. Dated tomorrow, the schedule from
        // seven days ago still applies and keeps 13:00, yet already shows the new name.
        QList<QStringList> rows;
    } cases[] = {
        {"the edited schedule is in force", -1, {{"Meal", "12:00:00", "12:30:00"}}},
        {"the edited schedule starts tomorrow", 1, {{"Meal", "12:00:00", "13:00:00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refills the cache with the unedited stop, so the second case does not start from the
        // first one's rename.
        center().storeOeeShutItems({planStop(5, "Lunch", {{day(-7), everyDay("Lunch", "12:00:00", "13:00:00")}})});
        center().editPlanShutItemResult(true, true, 5, "Lunch", "Meal", day(c.editedFrom), shorter, {});
        const QList<QVariant> args = initWorkshop({});
        ASSERT_EQ(args.size(), 6);
        EXPECT_EQ(stopRows(args.at(2).toList()), c.rows);
    }
}

// Rows reach the dispatcher on its own thread; the part that reads the
// machine records still runs on the GUI thread, and the signal arrives.
TEST_F(WorkshopTest, ResultsInvokedByNameArriveInOrder)
{
    // Both spies are connected before anything is queued. The three calls only run once qWaitFor()
    // serves the event loop, in the order they were posted.
    QSignalSpy start(&center(), &QDealCenter::sInitWorkshopData);
    QSignalSpy plan(&center(), &QDealCenter::sQueryDatePlanResult);
    QMetaObject::invokeMethod(&center(), "queryDatePlanResult", Qt::QueuedConnection, Q_ARG(QString, "2024-05-20"),
                              Q_ARG(QVariantList, wrapRows({{"mac-2", "O", "f", 1, 0}})));
    QMetaObject::invokeMethod(&center(), "initWorkshopDataResult", Qt::QueuedConnection,
                              Q_ARG(QVariantList, QVariantList()));
    QMetaObject::invokeMethod(&center(), "queryDatePlanResult", Qt::QueuedConnection, Q_ARG(QString, "2024-05-21"),
                              Q_ARG(QVariantList, QVariantList()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return plan.size() == 2 && start.size() == 1; }, 5000));
    EXPECT_EQ(plan.at(0).at(0).toString(), "2024-05-20");
    // Index 3 is the machine name. value() gives an empty result for a missing row, so a failure
    // here is reported without an index out of range.
    EXPECT_EQ(unwrapRows(plan.at(0).at(1)).value(0).value(3).toString(), "Cutter 2");
    EXPECT_EQ(plan.at(1).at(0).toString(), "2024-05-21");
}

// ---- the day's planned stops, for any day

struct StopCase {
    const char* name;
    // Selects both the schedules already due and the weekday entry to read, from 0 for Monday to 6
    // for Sunday.
    QDate day;
    OeeShutItemList items;
    QList<QStringList> rows; // name, start, end
};


TEST(WorkshopStopTest, DayStopRows)
{
    const QDate monday(2024, 5, 20);
    const QDate sunday(2024, 5, 26);
    // A schedule whose only stop is on weekday `weekday`.
    auto onWeekday = [](const QString& name, int weekday, const QString& start, const QString& end) {
        oee_plan_shut_data data;
        data.name = name;
        // Midnight to midnight means no stop, so all seven days start that way; the insert after
        // the loop replaces the entry of the one wanted day.
        for (int d = 0; d < 7; ++d)
            data.weekdayValues.insert(d, QVariantList{kMidnight, kMidnight, 0.0});
        data.weekdayValues.insert(weekday, QVariantList{start, end, 30.0});
        return data;
    };
    oee_plan_shut_data shortEntry = everyDay("Short", "10:00:00", "10:10:00");
    // Index 0 is Monday, the day these two schedules are tested on: one has a start without an
    // end, the other no entry at all.
    shortEntry.weekdayValues.insert(0, QVariantList{"10:00:00"});
    oee_plan_shut_data noEntry = everyDay("Missing", "10:00:00", "10:10:00");
    noEntry.weekdayValues.remove(0);

    // Each case has a single rule decide its result. Where a limited schedule is the newest, for
    // instance, it is passed over and the one of 2024-05-13 stays in force.
    const StopCase cases[] = {
        {"Sunday reads weekday index 6", sunday,
         {planStop(1, "S", {{"2024-05-01", onWeekday("S", 6, "08:00:00", "08:30:00")}})}, {{"S", "08:00:00", "08:30:00"}}},
        {"Monday does not read Sunday's entry", monday,
         {planStop(1, "S", {{"2024-05-01", onWeekday("S", 6, "08:00:00", "08:30:00")}})}, {}},
        {"a stop limited to some machines gives no row", monday,
         {planStop(1, "L", {{"2024-05-01", everyDay("L", "09:00:00", "09:10:00", {"mac-1"})}})}, {}},
        {"start and end both midnight: no stop that day", monday,
         {planStop(1, "M", {{"2024-05-01", everyDay("M", kMidnight, kMidnight)}})}, {}},
        {"a stop from midnight to a later time counts", monday,
         {planStop(1, "M", {{"2024-05-01", everyDay("M", kMidnight, "00:30:00")}})}, {{"M", kMidnight, "00:30:00"}}},
        {"last week's schedule stays when yesterday's is limited", monday,
         {planStop(1, "W",
                   {{"2024-05-13", everyDay("W", "10:00:00", "10:15:00")},
                    {"2024-05-19", everyDay("W", "11:00:00", "11:15:00", {"mac-2"})}})},
         {{"W", "10:00:00", "10:15:00"}}},
        {"a later schedule of the same name replaces an earlier one", monday,
         {planStop(1, "W",
                   {{"2024-05-13", everyDay("W", "10:00:00", "10:15:00")},
                    {"2024-05-20", everyDay("W", "11:00:00", "11:15:00")}})},
         {{"W", "11:00:00", "11:15:00"}}},
        {"schedules dated tomorrow or later are ignored", monday,
         {planStop(1, "T", {{"2024-05-21", everyDay("T", "10:00:00", "10:15:00")}})}, {}},
        {"rows in ascending order of name, whatever their start", monday,
         {planStop(1, "Zeta", {{"2024-05-01", everyDay("Zeta", "06:00:00", "06:10:00")}}),
          planStop(2, "Alpha", {{"2024-05-01", everyDay("Alpha", "18:00:00", "18:10:00")}})},
         {{"Alpha", "18:00:00", "18:10:00"}, {"Zeta", "06:00:00", "06:10:00"}}},
        {"a short or missing weekday entry from the server is no stop", monday,
         {planStop(1, "Short", {{"2024-05-01", shortEntry}}), planStop(2, "Missing", {{"2024-05-01", noEntry}})}, {}},
    };
    // The schedules' dates are the server's texts: the user's locale (with
    // Arabic-Indic digits under ar_EG or fa_IR) must not change which are due.
    for (const char* locale : {"C", "ar_EG.UTF-8", "fa_IR.UTF-8"}) {
        SystemLocale system(locale);
        for (const StopCase& c : cases) {
            // The same cases run under each locale, so the trace names both.
            SCOPED_TRACE(std::string(locale) + ": " + c.name);
            EXPECT_EQ(stopRows(oeeschedule::dayStopRows(c.items, c.day)), c.rows);
        }
    }
}

} // namespace
