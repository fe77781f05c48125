// The dispatcher's OEE cache: the pushed list, the queries the OEE pages
// make, the patches on confirmed changes, and the OEE machine list.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QMetaObject>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <vector>

#include "dktreeitem.h"
#include "qdealcenter.h"
#include "state_fixture.h"
#include "zvdbsqlite.h"

namespace {

// Gives weekdays 0 (Monday) to 6 the same three values: start, end and a fixed 30.0, which is not
// worked out from the two times.
oee_plan_shut_data schedule(const QString& name, const QString& start, const QString& end,
                            const QStringList& uuids = {})
{
    oee_plan_shut_data data;
    data.name = name;
    for (int weekday = 0; weekday < 7; ++weekday)
        data.weekdayValues.insert(weekday, QVariantList{start, end, 30.0});
    data.uuids = uuids;
    return data;
}

// A planned-stop item with one schedule per date.
oee_shut_item planStop(int id, const QString& name, const QStringList& dates)
{
    oee_shut_item item;
    item.type = 0;
    item.id = id;
    item.name = name;
    // The dates are kept twice, as a list and as the keys of the schedule map, and the two must
    // match. An empty list gives a planned stop without any schedule.
    item.dates = dates;
    for (const QString& date : dates)
        item.planShutDatas.insert(date, schedule(name, "12:00:00", "12:30:00"));
    return item;
}

// An unplanned stop is type 1 and has neither dates nor schedules. Its id is counted apart from
// the planned stops, so both kinds may use the same number.
oee_shut_item outStop(int id, const QString& name)
{
    oee_shut_item item;
    item.type = 1;
    item.id = id;
    item.name = name;
    return item;
}

oee_worktime_item workTime(double minutes, const QString& on, const QString& off)
{
    oee_worktime_item w;
    w.workInterval = minutes;
    w.workOn = on;
    w.workOff = off;
    return w;
}

// The working time of weekday `weekday`, set from each date with the given
// setting, dates in the given order.
oee_shut_item weekdayTime(int weekday, const QList<QPair<QString, oee_worktime_item>>& settings)
{
    // For type 2 the id is the weekday itself and the name stays empty. The list keeps the order
    // in which dates were given, which the tests of the latest date rely on.
    oee_shut_item item;
    item.type = 2;
    item.id = weekday;
    for (const auto& setting : settings) {
        item.dates.append(setting.first);
        item.workTimes.insert(setting.first, setting.second);
    }
    return item;
}

// Writes each item as type/id/name:dates, so a whole cache compares as a string list:
// "0/5/Break:2024-05-01" is planned stop 5 with one date. The name and the dates go in with one
// arg() call, so a marker inside the name is not replaced by the dates.
QStringList itemSummary(const OeeShutItemList& items)
{
    QStringList out;
    for (const oee_shut_item& item : items)
        out << QStringLiteral("%1/%2/%3:%4").arg(item.type).arg(item.id).arg(item.name, item.dates.join(','));
    return out;
}

// The dispatcher is a single instance shared by all tests of the program, so whatever a test
// stores outlives it. TearDown() empties the item cache; a test that changes other state has to
// put that back itself.
class OeeCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { center = QDealCenter::instance(); }
    void TearDown() override { center->storeOeeShutItems({}); }

    QStringList planStopDates()
    {
        QStringList dates;
        center->getPlanStopDates(dates);
        return dates;
    }

    // sGetDatePlanStopDatas of date as [name, start of Monday, machines].
    QList<QStringList> datePlanStop(const QString& date)
    {
        // The answer comes as a signal, not as a return value, so the spy must exist before the
        // request. The count is checked right after the call, which means the signal has to be
        // emitted during it.
        QSignalSpy spy(center, &QDealCenter::sGetDatePlanStopDatas);
        center->getDatePlanStop(date);
        EXPECT_EQ(spy.size(), 1);
        QList<QStringList> rows;
        // ASSERT_EQ cannot be used in a function that returns a value, so this guards the at(0)
        // calls below when no signal came.
        if (spy.isEmpty())
            return rows;
        EXPECT_EQ(spy.at(0).at(0).toString(), date);
        for (const QVariant& value : spy.at(0).at(1).toList()) {
            const QVariantList row = value.toList();
            EXPECT_EQ(row.size(), 3);
            // The type is checked on its own because value<>() on another type would quietly give
            // an empty map, which would look like a schedule without a start.
            EXPECT_EQ(row.at(1).userType(), qMetaTypeId<MapIntVariantList>());
            const MapIntVariantList weekdays = row.at(1).value<MapIntVariantList>();
            // Weekday 0 is Monday and its first value is the start. value() gives an empty text
            // where the weekday is absent, instead of failing.
            rows << QStringList{row.at(0).toString(), weekdays.value(0).value(0).toString(),
                                row.at(2).toStringList().join(',')};
        }
        return rows;
    }

    QDealCenter* center = nullptr;
};

TEST_F(OeeCacheTest, InitUiListsUnplannedStopNamesWithTheDisplaySettings)
{
    // Mixed types on purpose: the list must come back unchanged, with no conversion on the way.
    const QVariantList settings{1, 2.5, QStringLiteral("x")};
    center->setOeeInitUiData(settings);

    struct Case {
        const char* name;
        OeeShutItemList pushed;
        QStringList names;
    } cases[] = {
        {"an empty push empties the cache", {}, {}},
        {"duplicates kept, other types left out",
         {outStop(0, "Material"), planStop(7, "Lunch", {"2024-05-01"}), outStop(1, "Repair"), outStop(2, "Material"),
          weekdayTime(0, {{"2024-05-01", workTime(480, "08:00:00", "16:00:00")}})},
         {"Material", "Repair", "Material"}},
    };
    // A first push that the next one replaces as a whole.
    center->storeOeeShutItems({outStop(9, "Old")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        center->storeOeeShutItems(c.pushed);
        // A new spy for each case keeps the count at one and leaves out signals of the case
        // before.
        QSignalSpy spy(center, &QDealCenter::sInitOEEUI);
        center->initOEEUI2();
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy.at(0).at(0).toStringList(), c.names);
        EXPECT_EQ(spy.at(0).at(1).toList(), settings);
    }
}

// The dashboard is given the display settings again at the next login: a
// size saved since the start comes back as saved, not as read at the start.
TEST_F(OeeCacheTest, SavedDisplaySettingsComeBackAtTheNextInitUi)
{
    QVariantList start;
    std::vector<double> expected;
    // The start list follows the order of oeeKeys(), so a setting's place in that order is also
    // its index in the list given to the dashboard.
    for (const ZVDBSqlite::SettingKey& key : ZVDBSqlite::oeeKeys()) {
        start << key.defaultValue.toDouble();
        expected.push_back(key.defaultValue.toDouble());
    }
    // The cases below write to expected up to index 18, so the test must stop here if the list
    // were shorter.
    ASSERT_EQ(start.size(), 19);
    center->setOeeInitUiData(start);

    // The saves add up: expected is never reset, so each round also checks that earlier saves are
    // still in place. Values are saved as text and come back as numbers. Keys are matched by exact
    // case, so "tableminimumwidth" changes nothing although "tableMinimumWidth" does.
    const struct {
        const char* key;
        const char* attr;
        int index; // -1: no display setting changes
        double value;
    } saves[] = {
        {"topTitleFontSize", "40", 0, 40},
        {"dateTimeLocPos", "-1", 2, -1},
        {"tableMinimumWidth", "450", 8, 450},
        {"oeePlanOutStopMinimumWidth", "0", 18, 0},
        {"notAnOeeSetting", "5", -1, 0},
        {"tableminimumwidth", "7", -1, 0},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.key);
        center->saveKeyAttr(QString::fromLatin1(save.key), QString::fromLatin1(save.attr));
        if (save.index >= 0)
            expected[save.index] = save.value;
        QSignalSpy spy(center, &QDealCenter::sInitOEEUI);
        center->initOEEUI2();
        ASSERT_EQ(spy.size(), 1);
        // Compared as doubles, so the check rests on the values and not on the number type each
        // list entry carries.
        std::vector<double> given;
        for (const QVariant& v : spy.at(0).at(1).toList())
            given.push_back(v.toDouble());
        EXPECT_EQ(given, expected);
    }
    // TearDown() does not touch the display settings, so they are emptied here for the tests that
    // follow.
    center->setOeeInitUiData({});
}

TEST_F(OeeCacheTest, AddAndEditPlannedStopsPatchTheCache)
{
    // This unplanned stop has to come through every step unchanged and in first place.
    center->storeOeeShutItems({outStop(0, "Material")});
    const MapIntVariantList weekdays{{0, {"09:00:00", "09:15:00", 15.0}}};

    // Each step: a confirmation, then the cache and the stop rows of dates.
    struct Step {
        // The steps run in order on one cache, so each expected cache includes the effect of the
        // steps before it. A step whose confirm does nothing looks at a second date after the
        // previous change.
        const char* name;
        std::function<void()> confirm;
        QStringList cache;
        QString date;
        QList<QStringList> rows;
    } steps[] = {
        {"a new id appends an item",
         [&] { center->addPlanShutItemResult(true, true, 5, "Break", "2024-05-01", weekdays, {"mac-1"}); },
         {"1/0/Material:", "0/5/Break:2024-05-01"}, "2024-05-01", {{"Break", "09:00:00", "mac-1"}}},
        {"the same id with another date adds the date and renames",
         [&] { center->addPlanShutItemResult(true, false, 5, "Pause", "2024-06-01", weekdays, {}); },
         {"1/0/Material:", "0/5/Pause:2024-05-01,2024-06-01"}, "2024-05-01", {{"Pause", "09:00:00", "mac-1"}}},
        {"an edit under a new name renames the item for all its dates",
         [&] {
             // The call carries the old name, the new name and one date. The new name reaches the
             // item and so all its dates, but the schedule and machines replace those of
             // 2024-06-01 alone; 2024-05-01 keeps its 09:00:00 start and mac-1.
             center->editPlanShutItemResult(true, true, 5, "Pause", "Rest", "2024-06-01",
                                            {{0, {"10:00:00", "10:20:00", 20.0}}}, {"mac-2"});
         },
         {"1/0/Material:", "0/5/Rest:2024-05-01,2024-06-01"}, "2024-05-01", {{"Rest", "09:00:00", "mac-1"}}},
        {"the edited date carries the new schedule", [] {}, {"1/0/Material:", "0/5/Rest:2024-05-01,2024-06-01"},
         "2024-06-01", {{"Rest", "10:00:00", "mac-2"}}},
        {"a refused add patches nothing",
         [&] { center->addPlanShutItemResult(false, true, 6, "Other", "2024-07-01", weekdays, {}); },
         {"1/0/Material:", "0/5/Rest:2024-05-01,2024-06-01"}, "2024-07-01", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.confirm();
        EXPECT_EQ(itemSummary(center->oeeShutItemsSnapshot()), step.cache);
        EXPECT_EQ(datePlanStop(step.date), step.rows);
    }
    // The date of the refused add, 2024-07-01, must not turn up here.
    EXPECT_EQ(planStopDates(), (QStringList{"2024-05-01", "2024-06-01"}));
}

TEST_F(OeeCacheTest, ConfirmationsEmitBothFlagsUnchanged)
{
    const MapIntVariantList weekdays{{6, {"01:00:00", "02:00:00", 60.0}}};
    // All four pairs of flags are tried, so a signal that swaps the two or sends a constant is
    // caught in the rounds where they differ.
    for (bool result : {true, false}) {
        for (bool show : {true, false}) {
            SCOPED_TRACE(testing::Message() << "result " << result << " showMessage " << show);
            // The spies are made anew in every round, so each one must hold exactly one signal
            // after the calls below, for refused changes as well as accepted ones.
            QSignalSpy add(center, &QDealCenter::sAddPlanShutItemResult);
            QSignalSpy edit(center, &QDealCenter::sEditPlanShutItemResult);
            QSignalSpy byDate(center, &QDealCenter::sDelPlanShutByDateResult);
            QSignalSpy workTimeEdit(center, &QDealCenter::sEditDatePlanWorkTimeResult);
            QSignalSpy workTimeDel(center, &QDealCenter::sDelPlanWorkTimeResult);
            QSignalSpy outEdit(center, &QDealCenter::sEditPlanOutShutItemResult);
            center->addPlanShutItemResult(result, show, 1, "A", "2024-05-01", weekdays, {"m"});
            center->editPlanShutItemResult(result, show, 1, "A", "B", "2024-05-01", weekdays, {"m"});
            center->delPlanShutByDateResult(result, show, "2024-05-01");
            center->editPlanWorkTimeResult(result, show, "2024-05-01", {{2, workTime(60, "a", "b")}});
            center->delPlanWorkTimeResult(result, show, "2024-05-01");
            center->editPlanOutShutItemResult(result, show, {{3, "C"}});
            ASSERT_EQ(add.size(), 1);
            // The simple arguments are compared as one list. The weekday map is unwrapped and
            // compared as its own type, so the check does not depend on how QVariant compares a
            // custom type.
            EXPECT_EQ(add.at(0).mid(0, 4), (QVariantList{result, show, "A", "2024-05-01"}));
            EXPECT_EQ(add.at(0).at(4).value<MapIntVariantList>(), weekdays);
            EXPECT_EQ(add.at(0).at(5).toStringList(), QStringList{"m"});
            ASSERT_EQ(edit.size(), 1);
            // An edit has one argument more than an add, the new name after the old one, so the
            // date moves to position 4.
            EXPECT_EQ(edit.at(0).mid(0, 5), (QVariantList{result, show, "A", "B", "2024-05-01"}));
            ASSERT_EQ(byDate.size(), 1);
            EXPECT_EQ(byDate.at(0), (QVariantList{result, show, "2024-05-01"}));
            ASSERT_EQ(workTimeEdit.size(), 1);
            EXPECT_EQ(workTimeEdit.at(0).mid(0, 3), (QVariantList{result, show, "2024-05-01"}));
            EXPECT_EQ(workTimeEdit.at(0).at(3).value<MapIdxWorkTime>().keys(), QList<int>{2});
            ASSERT_EQ(workTimeDel.size(), 1);
            EXPECT_EQ(workTimeDel.at(0), (QVariantList{result, show, "2024-05-01"}));
            ASSERT_EQ(outEdit.size(), 1);
            EXPECT_EQ(outEdit.at(0).mid(0, 2), (QVariantList{result, show}));
            EXPECT_EQ(outEdit.at(0).at(2).value<MapIntString>(), (MapIntString{{3, "C"}}));
        }
    }
}

TEST_F(OeeCacheTest, DeletingAPlannedStopRemovesEveryItemWithItsId)
{
    struct Case {
        const char* name;
        bool result;
        int id;
        QString signalName;
        QStringList cache;
    } cases[] = {
        {"an id that occurs twice: both go, the last one is named", true, 4, "Second",
         {"0/5/Keep:2024-05-01", "1/4/Reason:"}},
        {"an unknown id changes nothing", true, 99, "",
         {"0/4/First:2024-05-01", "0/5/Keep:2024-05-01", "0/4/Second:2024-05-02", "1/4/Reason:"}},
        {"a refused delete changes nothing and names nothing", false, 4, "",
         {"0/4/First:2024-05-01", "0/5/Keep:2024-05-01", "0/4/Second:2024-05-02", "1/4/Reason:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An unplanned-stop item with the same id is not a planned stop.
        center->storeOeeShutItems({planStop(4, "First", {"2024-05-01"}), planStop(5, "Keep", {"2024-05-01"}),
                                   planStop(4, "Second", {"2024-05-02"}), outStop(4, "Reason")});
        QSignalSpy spy(center, &QDealCenter::sDelPlanShutItemResult);
        center->delPlanShutItemResult(c.result, true, c.id);
        ASSERT_EQ(spy.size(), 1);
        // The signal comes in every case. Its name is empty when nothing was removed, and with two
        // matches it is that of the later item, "Second" and not "First".
        EXPECT_EQ(spy.at(0), (QVariantList{c.result, true, c.signalName}));
        EXPECT_EQ(itemSummary(center->oeeShutItemsSnapshot()), c.cache);
    }
}

TEST_F(OeeCacheTest, DeletingPlannedStopsByDateKeepsItemsWithOtherDates)
{
    const oee_shut_item monday = weekdayTime(0, {{"2024-05-01", workTime(480, "08:00:00", "16:00:00")}});
    oee_shut_item undated = planStop(8, "Undated", {});
    center->storeOeeShutItems({planStop(1, "Only", {"2024-05-01"}), planStop(2, "Both", {"2024-05-01", "2024-06-01"}),
                               outStop(0, "Reason"), monday, undated});
    // "Only" loses its single date and goes, while "Both" stays with 2024-06-01. The unplanned
    // stop has no dates either but stays, because the rule applies to planned stops, and the
    // working time keeps the very date being deleted.
    center->delPlanShutByDateResult(true, false, "2024-05-01");

    // An item left without dates goes too, also one that had none before.
    EXPECT_EQ(itemSummary(center->oeeShutItemsSnapshot()),
              (QStringList{"0/2/Both:2024-06-01", "1/0/Reason:", "2/0/:2024-05-01"}));
    EXPECT_EQ(planStopDates(), QStringList{"2024-06-01"});
    EXPECT_TRUE(datePlanStop("2024-05-01").isEmpty());
    QString on, off;
    double minutes = -1;
    // The setting of 2024-05-01 is the one in force on this day, so getting its start back shows
    // that the delete left working times alone.
    center->getWorkTime("2024-05-06", on, off, minutes); // a Monday
    EXPECT_EQ(on, "08:00:00");
}

TEST_F(OeeCacheTest, PlanStopDatesAddOnlyMissingDates)
{
    center->storeOeeShutItems({planStop(1, "A", {"2024-06-01", "2024-05-01"}), planStop(2, "B", {"2024-05-01", "2024-04-01"}),
                               weekdayTime(0, {{"2024-01-01", workTime(1, "a", "b")}})});
    // The list is filled beforehand, with one date that the cache also holds and one text that is
    // no date. The call has to keep both and append to them.
    QStringList dates{"2024-05-01", "kept"};
    center->getPlanStopDates(dates);
    // Each item's dates in ascending order, after what the list held.
    EXPECT_EQ(dates, (QStringList{"2024-05-01", "kept", "2024-06-01", "2024-04-01"}));
}

TEST_F(OeeCacheTest, WorkTimeTakesTheLatestQualifyingDate)
{
    const oee_worktime_item may = workTime(480, "08:00:00", "16:00:00");
    const oee_worktime_item june = workTime(300, "09:00:00", "14:00:00");
    const oee_worktime_item april = workTime(420, "07:00:00", "14:00:00");
    // The rule under test: take the first item of the date's weekday, then among its dates the
    // latest that is not after the date asked for, whatever their order in the list. 2024-05-20 is
    // a Monday, so weekday 0, and 2024-05-26 is a Sunday.
    struct Case {
        const char* name;
        OeeShutItemList items;
        QString date;
        bool found;
        oee_worktime_item expected;
    } cases[] = {
        {"1 May and 1 June: 1 May", {weekdayTime(0, {{"2024-05-01", may}, {"2024-06-01", june}})}, "2024-05-20", true, may},
        {"1 June alone: untouched", {weekdayTime(0, {{"2024-06-01", june}})}, "2024-05-20", false, {}},
        {"1 June, 1 May: still 1 May", {weekdayTime(0, {{"2024-06-01", june}, {"2024-05-01", may}})}, "2024-05-20",
         true, may},
        {"1 May, then 1 April added: still 1 May", {weekdayTime(0, {{"2024-05-01", may}, {"2024-04-01", april}})},
         "2024-05-20", true, may},
        {"15 Feb appended after 1 Jan and 1 Mar: 1 Mar",
         {weekdayTime(0, {{"2024-01-01", april}, {"2024-03-01", may}, {"2024-02-15", june}})}, "2024-05-20", true,
         may},
        {"the date itself qualifies", {weekdayTime(0, {{"2024-05-20", june}})}, "2024-05-20", true, june},
        {"only the first item of a weekday counts",
         {weekdayTime(0, {{"2024-06-01", june}}), weekdayTime(0, {{"2024-05-01", may}})}, "2024-05-20", false, {}},
        {"another weekday's item does not apply", {weekdayTime(1, {{"2024-05-01", may}})}, "2024-05-20", false, {}},
        {"Sunday is weekday 6", {weekdayTime(6, {{"2024-05-01", may}})}, "2024-05-26", true, may},
        {"a text that is no date matches no weekday", {weekdayTime(0, {{"2024-05-01", may}})}, "20.05.2024", false, {}},
        {"an empty cache", {}, "2024-05-20", false, {}},
    };
    // A date in the dates without a stored setting gives an empty one.
    oee_shut_item missing = weekdayTime(0, {{"2024-05-01", may}});
    // Adds the date to the list but not to the settings map, so that the two disagree.
    missing.dates.append("2024-05-10");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        center->storeOeeShutItems(c.items);
        // The start values are ones no setting holds, so it shows whether getWorkTime() wrote to
        // its arguments. Without a qualifying date it must leave all three untouched, and a caller
        // has to set them beforehand.
        QString on = "on", off = "off";
        double minutes = -1;
        center->getWorkTime(c.date, on, off, minutes);
        EXPECT_EQ(on, c.found ? c.expected.workOn : "on");
        EXPECT_EQ(off, c.found ? c.expected.workOff : "off");
        EXPECT_EQ(minutes, c.found ? c.expected.workInterval : -1);
    }
    // 2024-05-10 is later than 2024-05-01 and so wins, although it has no setting. The result is
    // empty texts and 0 minutes; the search does not fall back to the earlier date.
    center->storeOeeShutItems({missing});
    QString on = "on", off = "off";
    double minutes = -1;
    center->getWorkTime("2024-05-20", on, off, minutes);
    EXPECT_EQ(on, "");
    EXPECT_EQ(off, "");
    EXPECT_EQ(minutes, 0.0);
}

TEST_F(OeeCacheTest, WorkTimeEditsAndDeletesFollowThePage)
{
    const oee_worktime_item may = workTime(480, "08:00:00", "16:00:00");
    const oee_worktime_item june = workTime(300, "09:00:00", "14:00:00");
    center->storeOeeShutItems({weekdayTime(0, {{"2024-05-01", may}}), weekdayTime(2, {{"2024-05-01", may}})});

    // A date not yet known goes to each listed weekday's dates; weekday 4
    // has no item and is skipped.
    center->editPlanWorkTimeResult(true, true, "2024-06-01", {{0, june}, {4, june}});
    EXPECT_EQ(itemSummary(center->oeeShutItemsSnapshot()), (QStringList{"2/0/:2024-05-01,2024-06-01", "2/2/:2024-05-01"}));
    // The map goes from date to weekday to setting, the other way round from the cache, where each
    // weekday's item holds its dates.
    QMap<QString, MapIdxWorkTime> map;
    center->getPlanWorkTimeMap(map);
    // Has to stop the test on a mismatch, because operator[] below would add an empty entry for a
    // missing date and hide it.
    ASSERT_EQ(map.keys(), (QStringList{"2024-05-01", "2024-06-01"}));
    EXPECT_EQ(map["2024-05-01"].keys(), (QList<int>{0, 2}));
    EXPECT_EQ(map["2024-06-01"].keys(), QList<int>{0});
    EXPECT_EQ(map["2024-06-01"][0].workOn, "09:00:00");

    QString on, off;
    double minutes = 0;
    // Both 2024-05-01 and 2024-06-01 qualify for this day, and the later one wins.
    center->getWorkTime("2024-06-03", on, off, minutes); // a Monday
    EXPECT_EQ(on, "09:00:00");

    // Editing a known date overwrites its setting, without a second entry.
    center->editPlanWorkTimeResult(true, true, "2024-06-01", {{0, workTime(60, "10:00:00", "11:00:00")}});
    // The summary shows each date once; a second entry for 2024-06-01 would appear here as a
    // repeated date.
    EXPECT_EQ(itemSummary(center->oeeShutItemsSnapshot()).first(), "2/0/:2024-05-01,2024-06-01");
    center->getWorkTime("2024-06-03", on, off, minutes);
    EXPECT_EQ(on, "10:00:00");

    // Deleting the date: the map no longer lists it, and the setting of the
    // previous date is in force again, as the page shows it.
    center->delPlanWorkTimeResult(true, true, "2024-06-01");
    // Emptied first, since the call fills a map it is given and the date just deleted is still in
    // it from the first query.
    map.clear();
    center->getPlanWorkTimeMap(map);
    EXPECT_EQ(map.keys(), QStringList{"2024-05-01"});
    // With 2024-06-01 gone, 2024-05-01 is again the latest date that qualifies, so the 480 minutes
    // from 08:00:00 apply.
    center->getWorkTime("2024-06-03", on, off, minutes);
    EXPECT_EQ(on, "08:00:00");
    EXPECT_EQ(minutes, 480.0);
}

TEST_F(OeeCacheTest, UnplannedStopsAreRenamedById)
{
    center->storeOeeShutItems({outStop(0, "Material"), outStop(1, "Repair"), planStop(1, "Lunch", {"2024-05-01"}),
                               outStop(1, "Repair twin")});
    // Id 1 renames both unplanned stops that carry it, but not the planned stop with the same
    // number. Id 7 matches nothing and adds no item.
    center->editPlanOutShutItemResult(true, false, {{1, "Tooling"}, {7, "Nobody"}});
    EXPECT_EQ(itemSummary(center->oeeShutItemsSnapshot()),
              (QStringList{"1/0/Material:", "1/1/Tooling:", "0/1/Lunch:2024-05-01", "1/1/Tooling:"}));
}

TEST_F(OeeCacheTest, SettingDatasGatherEveryKind)
{
    oee_shut_item lunch = planStop(1, "Lunch", {"2024-05-01"});
    // Makes the name inside the schedule differ from the item's, to show which of the two
    // getOeeSettingDatas() hands out.
    lunch.planShutDatas["2024-05-01"].name = "Old name";
    // Two planned stops and two unplanned stops share a name. Here each name is listed once,
    // unlike in initOEEUI2(), which repeats it for every item.
    center->storeOeeShutItems({lunch, planStop(2, "Lunch", {"2024-06-01"}), outStop(0, "Material"),
                               outStop(1, "Material"), weekdayTime(6, {{"2024-05-01", workTime(60, "a", "b")}})});
    // "Pre" is in the list beforehand and has to stay, in front of the names added.
    QStringList planShutItems{"Pre"}, planOutShutItems;
    QMap<QString, QMap<QString, oee_plan_shut_data>> datePlanShuts;
    QMap<QString, MapIdxWorkTime> dateWorkTimes;
    center->getOeeSettingDatas(planShutItems, planOutShutItems, datePlanShuts, dateWorkTimes);
    EXPECT_EQ(planShutItems, (QStringList{"Pre", "Lunch"}));
    EXPECT_EQ(planOutShutItems, QStringList{"Material"});
    // The schedules of both "Lunch" items are gathered, each under its own date, although their
    // name is listed once.
    ASSERT_EQ(datePlanShuts.keys(), (QStringList{"2024-05-01", "2024-06-01"}));
    EXPECT_EQ(datePlanShuts["2024-05-01"]["Lunch"].name, "Lunch"); // the item's name
    ASSERT_EQ(dateWorkTimes.keys(), QStringList{"2024-05-01"});
    // This call numbers Sunday 7 where the cache has 6, while getPlanWorkTimeMap() gives the
    // cache's own numbers. The two maps must not be mixed.
    EXPECT_EQ(dateWorkTimes["2024-05-01"].keys(), QList<int>{7}); // Sunday as 7
}

// The network client reaches these members by name, with the argument
// types of the resolver's callbacks; a mismatch would drop the replies.
TEST_F(OeeCacheTest, ResultMethodsMatchTheClientsArgumentTypes)
{
    // A call by name compares argument types as text. Taking the names from the meta-type system
    // gives the spelling under which each type is registered, which an alias written out by hand
    // might not match.
    auto name = [](int id) { return QByteArray(QMetaType::typeName(id)); };
    const QByteArray weekdays = name(qMetaTypeId<QMap<int, QList<QVariant>>>());
    // A member that is renamed, loses its invokable mark or changes an argument type no longer
    // matches its line here. Such a change compiles without complaint, and the call by name fails
    // when the program runs.
    const QByteArray signatures[] = {
        "storeOeeShutItems(" + name(qMetaTypeId<QList<oee_shut_item>>()) + ")",
        "addPlanShutItemResult(bool,bool,int,QString,QString," + weekdays + ",QStringList)",
        "editPlanShutItemResult(bool,bool,int,QString,QString,QString," + weekdays + ",QStringList)",
        "delPlanShutItemResult(bool,bool,int)",
        "delPlanShutByDateResult(bool,bool,QString)",
        "editPlanWorkTimeResult(bool,bool,QString," + name(qMetaTypeId<QMap<int, oee_worktime_item>>()) + ")",
        "delPlanWorkTimeResult(bool,bool,QString)",
        "editPlanOutShutItemResult(bool,bool," + name(qMetaTypeId<QMap<int, QString>>()) + ")",
        "initWorkshopDataResult(" + name(qMetaTypeId<QList<QVariant>>()) + ")",
        "queryDatePlanResult(QString," + name(qMetaTypeId<QList<QVariant>>()) + ")",
        "initOEEUI2()",
        "getDatePlanStop(QString)",
        "oeeMacListSetItems(QStringList)",
    };
    for (const QByteArray& signature : signatures) {
        // indexOfMethod() finds a signature only in its normalized form, with needless spaces and
        // const references removed, and gives -1 when there is no match.
        const QByteArray normalized = QMetaObject::normalizedSignature(signature.constData());
        EXPECT_GE(QDealCenter::staticMetaObject.indexOfMethod(normalized.constData()), 0) << normalized.constData();
    }
}

// Adds nothing to the shared fixture but a suite name. These tests use the fixture's center(),
// which already knows machines and their groups, and not the member pointer of OeeCacheTest.
class OeeMacListTest : public statetest::StateFixture
{
};

TEST_F(OeeMacListTest, ListsKnownMachinesUnderTheirGroupsOnce)
{
    QAbstractItemModelTester tester(&center().oeeMacModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Groups appear in the order in which their first machine is listed: mac-4 comes first, so A2
    // stands before A1. The unknown uuid is passed over without a row or a count.
    center().oeeMacListSetItems({"mac-4", "unknown", "mac-1", "mac-2"});
    // Listed again: stays as it is, even after the record changed.
    center().macMap.value("mac-1")->name = "Renamed";
    // mac-1 is already listed, so it is neither added twice nor counted twice, and its entry still
    // reads "Cutter 1". mac-6 is new and opens the group WS-B.
    center().oeeMacListSetItems({"mac-1", "mac-6"});

    const DKTreeItem* root = center().oeeMacModel.rootItem();
    struct Group {
        const char* lv1;
        const char* lv2;
        int online;
        int total;
        QStringList entries; // unique:name:ip:state
    } expected[] = {
        {"WS-A", "A2", 1, 1, {"mac-4:Press 4:10.0.0.4:3"}},
        {"WS-A", "A1", 1, 2, {"mac-1:Cutter 1:10.0.0.1:1", "mac-2:Cutter 2:10.0.0.2:0"}},
        {"WS-B", "B1", 1, 1, {"mac-6:Lathe 6:10.0.0.6:1"}},
    };
    // Must hold before the loop below, because lv2Row has room for exactly two top-level groups.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->childAt(0)->name, "WS-A");
    EXPECT_EQ(root->childAt(0)->type, DKTreeItem::Level1);
    // WS-A holds three machines with states 3, 1 and 0. The first two count as online, which gives
    // 2 of 3, the sum over A2 (1/1) and A1 (1/2).
    EXPECT_EQ(root->childAt(0)->onlineCount, 2);
    EXPECT_EQ(root->childAt(0)->totalCount, 3);
    EXPECT_EQ(root->childAt(1)->name, "WS-B");
    // The next second-level row to look at in each top-level group. It steps through expected: A2
    // is row 0 and A1 row 1 of WS-A, then B1 is row 0 of WS-B, so the order of the groups is
    // checked along with their content.
    int lv2Row[2] = {0, 0};
    for (const Group& g : expected) {
        SCOPED_TRACE(g.lv2);
        // Found by name here but by position for the second level, so both the key lookup and the
        // row order are used.
        const DKTreeItem* lv1 = root->child(g.lv1);
        ASSERT_TRUE(lv1);
        const int lv1Row = lv1->row();
        const DKTreeItem* lv2 = lv1->childAt(lv2Row[lv1Row]++);
        ASSERT_TRUE(lv2);
        EXPECT_EQ(lv2->name, g.lv2);
        EXPECT_EQ(lv2->type, DKTreeItem::Level2);
        EXPECT_EQ(lv2->onlineCount, g.online);
        EXPECT_EQ(lv2->totalCount, g.total);
        QStringList entries;
        for (const DKTreeItem* entry : lv2->children) {
            EXPECT_EQ(entry->type, DKTreeItem::Entry);
            EXPECT_EQ(entry->selectWord, 0);
            entries << QStringLiteral("%1:%2:%3:%4").arg(entry->unique, entry->name, entry->ipAddr).arg(entry->workState);
        }
        EXPECT_EQ(entries, g.entries);
    }
    // The same tree seen through the model: the first top-level row, WS-A, has two rows.
    EXPECT_EQ(center().oeeMacModel.rowCount(center().oeeMacModel.index(0, 0)), 2);
}

TEST_F(OeeMacListTest, ContentClearEmptiesTheCacheAndTheList)
{
    center().storeOeeShutItems({outStop(0, "Material")});
    center().oeeMacListSetItems({"mac-1"});
    // Makes sure there is something to clear, as the check for 0 rows below would otherwise pass
    // on a list that was never filled.
    ASSERT_EQ(center().oeeMacModel.rowCount(), 1);
    center().contentClear();
    EXPECT_TRUE(center().oeeShutItemsSnapshot().isEmpty());
    EXPECT_EQ(center().oeeMacModel.rowCount(), 0);
}

// Invoked by name from another thread, the list is still built on the GUI
// thread, where its views live.
TEST_F(OeeMacListTest, InvokedFromTheDispatchersThreadBuildsOnTheGuiThread)
{
    QAbstractItemModelTester tester(&center().oeeMacModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A queued call returns before the work is done and finds the method by its name and argument
    // type. The extra parentheses around the list keep the macro from splitting it at the comma.
    QMetaObject::invokeMethod(&center(), "oeeMacListSetItems", Qt::QueuedConnection,
                              Q_ARG(QStringList, (QStringList{"mac-3", "mac-5"})));
    // The test has to let events run while it waits, because the list is built on this very
    // thread; a plain sleep would block the work it waits for. Both machines belong to one
    // top-level group, hence one row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return center().oeeMacModel.rowCount() == 1; }, 5000));
    const DKTreeItem* lv1 = center().oeeMacModel.rootItem()->childAt(0);
    ASSERT_EQ(lv1->childCount(), 2);
    EXPECT_EQ(lv1->childAt(0)->childAt(0)->unique, "mac-3");
    EXPECT_EQ(lv1->childAt(1)->childAt(0)->unique, "mac-5");
    // One of the two machines is online, so the counts are kept up on this path too.
    EXPECT_EQ(lv1->onlineCount, 1);
    EXPECT_EQ(lv1->totalCount, 2);
}

} // namespace
