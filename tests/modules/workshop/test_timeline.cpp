// The day's progress time-line: marks, expected and produced pieces,
// percentages, and reports merged between two loads.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <memory>

#include "workshop_testing.h"
#include "zvworkshopdateplanprogress.h"

using namespace zvworkshop;
using namespace workshoptest;

namespace {

QStringList split(const char* marks)
{
    return QString::fromLatin1(marks).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const QString kDay = QStringLiteral("2024-05-07 ");

// A day of 08:00-18:00 with one order of 1000 pieces and the stops given,
// loaded at its end.
std::unique_ptr<ZVWorkshopDatePlanProgress> thousandPieceDay(const QVariantList& stops)
{
    PinnedClock clock(at("2024-05-07 18:00:00"));
    auto line = std::make_unique<ZVWorkshopDatePlanProgress>();
    line->setData({planRow("A", "m1", "f", 1000, 0)}, stops, "08:00:00", "18:00:00", 600);
    return line;
}

// The marks run forward, and the expectation never falls from one mark to
// the next.
void expectGoingForward(const ZVWorkshopDatePlanProgress& line)
{
    const QStringList marks = line.timeMarks();
    for (int k = 1; k < marks.size(); ++k) {
        EXPECT_LT(marks.at(k - 1), marks.at(k));
        if (k >= 2) {
            EXPECT_LE(line.expectedByMark().value(marks.at(k - 1)), line.expectedByMark().value(marks.at(k)))
                << marks.at(k).toStdString();
        }
    }
}

} // namespace

TEST(WorkshopTimeLineTest, MarksFinishForEveryWorkTime)
{
    const struct {
        const char* name;
        QString begin, end;
        QVariantList stops;
        const char* marks;
        double stopMinutes;
    } cases[] = {
        {"one stop", "08:00:00", "18:00:00", {shutRow("午休", "12:30:00", "13:15:00")},
         "08:00 09:00 10:00 11:00 12:00 12:30 13:15 14:15 15:15 16:15 17:15 18:00", 45},
        {"no stop", "08:00:00", "18:00:00", {}, "08:00 09:00 10:00 11:00 12:00 13:00 14:00 15:00 16:00 17:00 18:00", 0},
        {"late end", "20:00:00", "23:30:00", {}, "20:00 21:00 22:00 23:00 23:30", 0},
        // Running past the work end, the stop ends with the work.
        {"stop from 23:15", "21:00:00", "23:30:00", {shutRow("x", "23:15:00", "23:59:00")},
         "21:00 22:00 23:00 23:15 23:30", 44},
        {"unparsable begin", "8:00", "03:00:00", {}, "00:00 01:00 02:00 03:00", 0},
        {"across midnight", "22:00:00", "06:00:00", {}, "22:00 06:00", 0},
        {"stop before work", "08:00:00", "10:00:00", {shutRow("早", "06:00:00", "07:00:00")}, "08:00 09:00 10:00", 60},
        {"stop after work", "08:00:00", "10:00:00", {shutRow("晚", "19:00:00", "20:00:00")}, "08:00 09:00 10:00", 60},
        {"stop over work begin", "08:00:00", "10:00:00", {shutRow("交接", "07:30:00", "08:30:00")},
         "08:00 08:30 09:30 10:00", 60},
        // Starting with the work, the stop puts no mark of its own.
        {"stop from work begin", "08:00:00", "10:00:00", {shutRow("早会", "08:00:00", "08:30:00")},
         "08:00 09:00 10:00", 30},
        {"stop without times", "08:00:00", "10:00:00", {shutRow("?", "", "xx")}, "08:00 09:00 10:00", 0},
        // The host sends the stops in the order of their names.
        {"stops by name, not by time", "08:00:00", "18:00:00",
         {shutRow("下午茶", "15:00:00", "15:15:00"), shutRow("?", "", ""), shutRow("午休", "11:30:00", "12:30:00")},
         "08:00 09:00 10:00 11:00 11:30 12:30 13:30 14:30 15:00 15:15 16:15 17:15 18:00", 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZVWorkshopDatePlanProgress line;
        QElapsedTimer timer;
        timer.start();
        line.setData({}, c.stops, c.begin, c.end, 600);
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_EQ(line.timeMarks(), split(c.marks));
        EXPECT_DOUBLE_EQ(line.stopMinutes(), c.stopMinutes);
    }
}

// A stop from the start of the work has no mark of its own, but its
// minutes are taken out of the time per piece: without taking its time off
// the marks as well, the work end expected more pieces than were ordered.
TEST(WorkshopTimeLineTest, StopFromTheWorkBeginComesOffTheExpectedPieces)
{
    PinnedClock clock(at("2024-05-07 18:00:00"));
    ZVWorkshopDatePlanProgress line;
    line.setData({planRow("A", "m1", "f", 1000, 0)}, {shutRow("早会", "08:00:00", "08:30:00")}, "08:00:00",
                 "18:00:00", 600);
    ASSERT_EQ(line.timeMarks().first(), QStringLiteral("08:00"));
    ASSERT_EQ(line.timeMarks().last(), QStringLiteral("18:00"));
    // 570 working minutes for 1000 pieces: half an hour of work by 09:00.
    EXPECT_EQ(line.expectedByMark().value(QStringLiteral("09:00")), 53);
    EXPECT_EQ(line.expectedByMark().value(QStringLiteral("18:00")), 1000);

    // A stop longer than the first hour takes off only what of it lies
    // before each mark: nothing is expected while it lasts, never less.
    line.setData({planRow("A", "m1", "f", 1000, 0)}, {shutRow("早会", "08:00:00", "10:00:00")}, "08:00:00",
                 "18:00:00", 600);
    EXPECT_EQ(line.expectedByMark().value(QStringLiteral("09:00")), 0);
    EXPECT_EQ(line.expectedByMark().value(QStringLiteral("10:00")), 0);
    EXPECT_EQ(line.expectedByMark().value(QStringLiteral("11:00")), 125);
    EXPECT_EQ(line.expectedByMark().value(QStringLiteral("18:00")), 1000);
}

TEST(WorkshopTimeLineTest, MissingWorkTimeKeepsThePreviousOne)
{
    const struct {
        const char* name;
        QString begin, end;
    } cases[] = {{"midnight", "00:00:00", "00:00:00"}, {"empty", "", ""}, {"unparsable", "8:00", "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZVWorkshopDatePlanProgress line;
        line.setData({}, {}, QStringLiteral("07:00:00"), QStringLiteral("09:00:00"), 120);
        line.setData({}, {}, c.begin, c.end, 5);
        EXPECT_EQ(line.workBegin(), QStringLiteral("07:00:00"));
        EXPECT_EQ(line.workEnd(), QStringLiteral("09:00:00"));
        EXPECT_DOUBLE_EQ(line.workMinutes(), 120);
        line.setWorkTime(c.begin, c.end, 7);
        EXPECT_EQ(line.timeMarks(), split("07:00 08:00 09:00"));
        EXPECT_DOUBLE_EQ(line.workMinutes(), 120);
    }
}

TEST(WorkshopTimeLineTest, ExpectedPiecesSkipPlannedStops)
{
    PinnedClock clock(at("2024-05-07 13:00:00"));
    ZVWorkshopDatePlanProgress line;
    line.setData({planRow("A", "m1", "f", 600, 0), planRow("B", "m2", "f", 400, 0)},
                 {shutRow("午休", "12:30:00", "13:15:00")}, "08:00:00", "18:00:00", 600);
    const QList<int> expected{108, 216, 324, 432, 486, 486, 595, 703, 811, 919, 1000};
    const QStringList marks = line.timeMarks();
    ASSERT_EQ(marks.size(), expected.size() + 1);
    for (int k = 1; k < marks.size(); ++k)
        EXPECT_EQ(line.expectedByMark().value(marks.at(k)), expected.at(k - 1)) << marks.at(k).toStdString();
    EXPECT_EQ(line.stopNameByStart().value("12:30"), QStringLiteral("午休"));
    EXPECT_EQ(line.stopNameByEnd().value("13:15"), QStringLiteral("午休"));

    // Nothing ordered: no expectation, so no point anywhere.
    line.setData({planRow("A", "m1", "f", 0, 0, 0, "G", {{kDay + "08:30:00", 5}})}, {}, "08:00:00", "18:00:00", 600);
    for (int v : line.expectedByMark())
        EXPECT_EQ(v, 0);
    EXPECT_TRUE(line.percentages(QTime(18, 0)).isEmpty());
}

// Stops inside the work time take their time off the expectation, so by the
// end of the work the whole order is expected: also when one stop begins
// where the one before it ends.
TEST(WorkshopTimeLineTest, TheWholeOrderIsExpectedAtTheWorkEnd)
{
    const struct {
        const char* name;
        QVariantList stops;
    } cases[] = {
        {"no stop", {}},
        {"one stop", {shutRow("午休", "12:00:00", "13:00:00")}},
        {"two stops apart", {shutRow("早", "10:00:00", "10:20:00"), shutRow("午休", "12:00:00", "12:40:00")}},
        {"back to back", {shutRow("午休", "12:00:00", "12:30:00"), shutRow("换料", "12:30:00", "13:00:00")}},
        {"three back to back",
         {shutRow("a", "11:00:00", "11:10:00"), shutRow("b", "11:10:00", "11:40:00"), shutRow("c", "11:40:00", "12:00:00")}},
        {"later stop first", {shutRow("下午茶", "15:00:00", "15:15:00"), shutRow("午休", "11:30:00", "12:30:00")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto line = thousandPieceDay(c.stops);
        ASSERT_EQ(line->timeMarks().last(), QStringLiteral("18:00"));
        EXPECT_EQ(line->expectedByMark().value(QStringLiteral("18:00")), 1000);
        expectGoingForward(*line);
    }
}

// Stops that overlap, run past the work end or end before they start are
// placed as the time they take off the line: the marks keep going forward,
// and the expectation never falls from one mark to the next.
TEST(WorkshopTimeLineTest, OverlappingAndLateStopsKeepTheMarksInOrder)
{
    const struct {
        const char* name;
        QVariantList stops;
        const char* marks;
        const char* startMark; // its stop name, and that of the stop ending the stretch
        const char* startName;
        const char* endMark;
        const char* endName;
    } cases[] = {
        {"one inside another", {shutRow("午休", "11:00:00", "13:00:00"), shutRow("换料", "11:30:00", "12:00:00")},
         "08:00 09:00 10:00 11:00 13:00 14:00 15:00 16:00 17:00 18:00", "11:00", "午休", "13:00", "午休"},
        {"sharing a stretch", {shutRow("a", "10:00:00", "11:00:00"), shutRow("b", "10:30:00", "11:30:00")},
         "08:00 09:00 10:00 11:30 12:30 13:30 14:30 15:30 16:30 17:30 18:00", "10:00", "a", "11:30", "b"},
        {"same stop twice", {shutRow("a", "12:00:00", "12:30:00"), shutRow("a", "12:00:00", "12:30:00")},
         "08:00 09:00 10:00 11:00 12:00 12:30 13:30 14:30 15:30 16:30 17:30 18:00", "12:00", "a", "12:30", "a"},
        {"past the work end", {shutRow("晚", "17:00:00", "19:00:00")},
         "08:00 09:00 10:00 11:00 12:00 13:00 14:00 15:00 16:00 17:00 18:00", "17:00", "晚", "18:00", "晚"},
        {"ending before it starts", {shutRow("夜", "12:00:00", "09:00:00")},
         "08:00 09:00 10:00 11:00 12:00 18:00", "12:00", "夜", "18:00", "夜"},
        {"over the begin, under a later one",
         {shutRow("交接", "07:30:00", "09:00:00"), shutRow("点检", "08:30:00", "09:30:00")},
         "08:00 09:30 10:30 11:30 12:30 13:30 14:30 15:30 16:30 17:30 18:00", "07:30", "交接", "09:30", "点检"},
        // Touching is no overlap: the shared mark ends one stop and starts
        // the next, and both keep their names.
        {"touching", {shutRow("a", "10:00:00", "11:00:00"), shutRow("b", "11:00:00", "12:00:00")},
         "08:00 09:00 10:00 11:00 12:00 13:00 14:00 15:00 16:00 17:00 18:00", "11:00", "b", "11:00", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto line = thousandPieceDay(c.stops);
        EXPECT_EQ(line->timeMarks(), split(c.marks));
        EXPECT_EQ(line->stopNameByStart().value(c.startMark), QString::fromUtf8(c.startName));
        EXPECT_EQ(line->stopNameByEnd().value(c.endMark), QString::fromUtf8(c.endName));
        expectGoingForward(*line);
    }
}

TEST(WorkshopTimeLineTest, ProducedAndPercentagesUpToNow)
{
    PinnedClock clock(at("2024-05-07 13:00:00"));
    ZVWorkshopDatePlanProgress line;
    const Records records{{kDay + "08:30:00", 100}, {kDay + "09:30:00", 120}, {kDay + "11:45:00", 200},
                          {kDay + "19:00:00", 999}}; // after work end: by no mark of the past
    line.setData({planRow("A", "m1", "f", 1000, 0, 0, "G", records)}, {shutRow("午休", "12:30:00", "13:15:00")},
                 "08:00:00", "18:00:00", 600);
    const QMap<QString, int> produced = line.producedByMark();
    EXPECT_EQ(produced.value("09:00"), 100);
    EXPECT_EQ(produced.value("10:00"), 220);
    EXPECT_EQ(produced.value("12:00"), 420);
    EXPECT_EQ(produced.value("12:30"), 420);
    // The next mark, ahead of now, shows the whole total.
    EXPECT_EQ(produced.value("13:15"), 1419);

    const QMap<QString, double> pct = line.percentages(QTime(13, 0));
    EXPECT_EQ(pct.keys(), split("09:00 10:00 11:00 12:00 12:30"));
    EXPECT_NEAR(pct.value("09:00"), 100.0 * 100 / 108, 1e-9);
    EXPECT_NEAR(pct.value("10:00"), 220.0 * 100 / 216, 1e-9);
    EXPECT_NEAR(pct.value("12:30"), 420.0 * 100 / 486, 1e-9);
    // After the stop's end the end mark repeats the start's value.
    const QMap<QString, double> later = line.percentages(QTime(13, 20));
    EXPECT_DOUBLE_EQ(later.value("13:15"), later.value("12:30"));
}

// A record counts from the first mark not earlier than it, also one made
// before the work begin; marks ahead of now show every piece, also one
// stamped after the work end.
TEST(WorkshopTimeLineTest, RecordsCountFromTheirMarkWhateverTheWorkTime)
{
    PinnedClock clock(at("2024-05-07 11:00:00"));
    ZVWorkshopDatePlanProgress line;
    const Records records{{kDay + "07:30:00", 7},  {kDay + "08:00:00", 1},  {kDay + "09:00:00", 10},
                          {kDay + "10:30:00", 20}, {kDay + "11:30:00", 40}, {kDay + "12:00:00", 80},
                          {kDay + "12:00:01", 500}};
    line.setData({planRow("A", "m1", "f", 1000, 0, 0, "G", records)}, {}, "08:00:00", "12:00:00", 240);
    EXPECT_EQ(line.producedByMark(), (QMap<QString, int>{{"09:00", 18}, {"10:00", 18}, {"11:00", 38}, {"12:00", 658}}));
}

// One rule for the day as loaded and for the pieces reported after it: a
// live piece changes the marks from its own on by its pieces and no other,
// and the line then reads as a load of the day with that piece would.
// Loaded days with pieces outside the work time (a night shift, a seed
// moved back) are where the two ways of counting once parted.
TEST(WorkshopTimeLineTest, ALivePieceChangesOnlyTheMarksFromItsOwnOn)
{
    const struct {
        const char* name;
        Records loaded;
        QString piece;
        int firstChanged; // index of the first mark the piece reaches
    } cases[] = {
        {"within the work time", {{kDay + "08:30:00", 60}, {kDay + "09:40:00", 70}}, kDay + "10:20:00", 3},
        {"loaded before the work begin", {{kDay + "03:26:00", 300}, {kDay + "04:10:00", 32}}, kDay + "10:20:00", 3},
        {"loaded after the work end", {{kDay + "08:30:00", 60}, {kDay + "19:00:00", 9}}, kDay + "09:00:00", 1},
        {"piece before the work begin", {{kDay + "08:30:00", 60}}, kDay + "07:50:00", 1},
        {"piece on the mark of now", {{kDay + "08:30:00", 60}}, kDay + "11:00:00", 3},
    };
    const QVariantList stops{shutRow("午休", "12:00:00", "13:00:00")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PinnedClock clock(at("2024-05-07 11:00:00"));
        ZVWorkshopDatePlanProgress line;
        line.setData({planRow("A", "m1", "f", 500, 0, 0, "G", c.loaded)}, stops, "08:00:00", "17:30:00", 570);
        const QStringList marks = line.timeMarks();
        const QMap<QString, int> before = line.producedByMark();
        const QMap<QString, double> pointsBefore = line.percentages(QTime(11, 0));
        ASSERT_FALSE(pointsBefore.isEmpty());

        Records reported = c.loaded;
        reported.insert(c.piece, 1);
        line.updateMacProcess("m1", {processRow("f", reported, 0)});
        for (int k = 1; k < marks.size(); ++k)
            EXPECT_EQ(line.producedByMark().value(marks.at(k)),
                      before.value(marks.at(k)) + (k >= c.firstChanged ? 1 : 0))
                << marks.at(k).toStdString();
        const QMap<QString, double> pointsAfter = line.percentages(QTime(11, 0));
        ASSERT_EQ(pointsAfter.keys(), pointsBefore.keys());
        for (int k = 1; k < c.firstChanged; ++k)
            EXPECT_EQ(pointsAfter.value(marks.at(k)), pointsBefore.value(marks.at(k))) << marks.at(k).toStdString();

        ZVWorkshopDatePlanProgress loaded;
        loaded.setData({planRow("A", "m1", "f", 500, 0, 0, "G", reported)}, stops, "08:00:00", "17:30:00", 570);
        EXPECT_EQ(loaded.producedByMark(), line.producedByMark());
        EXPECT_EQ(loaded.percentages(QTime(11, 0)), pointsAfter);
    }
}

// After a report the same rule holds for a record on a mark, while the
// mark the clock stands on counts what came so far; its point is drawn.
TEST(WorkshopTimeLineTest, ReportedRecordsOnAMarkAndTheMarkOfNow)
{
    PinnedClock clock(at("2024-05-07 11:00:00"));
    ZVWorkshopDatePlanProgress line;
    line.setData({planRow("A", "m1", "f", 1000, 0, 0, "G", {{kDay + "08:30:00", 5}})}, {}, "08:00:00", "12:00:00", 240);
    line.updateMacProcess("m1", {processRow("f", {{kDay + "09:00:00", 10}, {kDay + "10:30:00", 20},
                                                  {kDay + "11:30:00", 40}}, 0)});
    EXPECT_EQ(line.producedByMark(), (QMap<QString, int>{{"09:00", 15}, {"10:00", 15}, {"11:00", 35}, {"12:00", 75}}));
    EXPECT_EQ(line.percentages(QTime(11, 0)).keys(), split("09:00 10:00 11:00"));
}

TEST(WorkshopTimeLineTest, PointColourAndPlace)
{
    const struct {
        double percent;
        QColor colour;
        double y; // axis bottom 400, step 50, top 40
    } cases[] = {
        {0.5, QColor(0xCF, 0x43, 0x43), 400 - 0.5 / 150 * 300},
        {99.99, QColor(0xCF, 0x43, 0x43), 400 - 99.99 / 150 * 300},
        {100, QColor(0x32, 0xE6, 0x9B), 200},
        {150, QColor(0x32, 0xE6, 0x9B), 100},
        {150.01, QColor(0x32, 0xE6, 0x9B), 40},
        {900, QColor(0x32, 0xE6, 0x9B), 40},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZVWorkshopDatePlanProgress::progressColor(c.percent), c.colour) << c.percent;
        EXPECT_DOUBLE_EQ(ZVWorkshopDatePlanProgress::pointY(c.percent, 400, 50, 40), c.y) << c.percent;
    }
}

TEST(WorkshopTimeLineTest, ReportsMergeAndSurviveAWorkTimeChange)
{
    PinnedClock clock(at("2024-05-07 13:00:00"));
    ZVWorkshopDatePlanProgress line;
    // A row without records still opens its machine and file to reports.
    line.setData({planRow("A", "m1", "f", 1000, 0)}, {}, "08:00:00", "18:00:00", 600);
    ASSERT_TRUE(line.productionRecords().value("m1").contains("f"));

    line.updateMacProcess("m1", {processRow("f", {{kDay + "08:30:00", 40}, {kDay + "10:15:00", 60}}, 0)});
    EXPECT_EQ(line.producedByMark().value("09:00"), 40);
    EXPECT_EQ(line.producedByMark().value("11:00"), 100);
    // Marks ahead of now show the whole total.
    EXPECT_EQ(line.producedByMark().value("14:00"), 100);

    // The same report again adds nothing; a new record adds its own pieces.
    line.updateMacProcess("m1", {processRow("f", {{kDay + "08:30:00", 40}, {kDay + "10:15:00", 60},
                                                  {kDay + "12:10:00", 7}}, 0)});
    EXPECT_EQ(line.producedByMark().value("13:00"), 107);
    // Unknown machines and files change nothing.
    line.updateMacProcess("m9", {processRow("f", {{kDay + "09:00:00", 1000}}, 0)});
    line.updateMacProcess("m1", {processRow("g", {{kDay + "09:00:00", 1000}}, 0)});
    EXPECT_EQ(line.producedByMark().value("13:00"), 107);

    line.setWorkTime("07:00:00", "17:00:00", 600);
    EXPECT_EQ(line.timeMarks().first(), QStringLiteral("07:00"));
    EXPECT_EQ(line.producedByMark().value("11:00"), 100);
    EXPECT_EQ(line.producedByMark().value("13:00"), 107);

    // A new day's load starts from its own rows only.
    line.setData({planRow("A", "m1", "f", 1000, 0)}, {}, "08:00:00", "18:00:00", 600);
    EXPECT_EQ(line.producedByMark().value("13:00"), 0);
}

// Two orders of one machine and file may carry a record of the same time;
// their counts merge into one record, which holds at the int range's end
// instead of wrapping to a negative production once a report comes.
TEST(WorkshopTimeLineTest, MergedRecordsNearTheIntLimitDoNotWrap)
{
    PinnedClock clock(at("2024-05-07 13:00:00"));
    ZVWorkshopDatePlanProgress line;
    line.setData({planRow("A", "m1", "f", 1000, 0, 0, "G", {{kDay + "08:30:00", INT_MAX}}),
                  planRow("B", "m1", "f", 1000, 0, 0, "G", {{kDay + "08:30:00", 1}})},
                 {}, "08:00:00", "18:00:00", 600);
    EXPECT_EQ(line.productionRecords().value("m1").value("f").value(kDay + "08:30:00"), INT_MAX);
    line.updateMacProcess("m1", {processRow("f", {{kDay + "10:15:00", 5}}, 0)});
    EXPECT_EQ(line.producedByMark().value("09:00"), INT_MAX);
    EXPECT_EQ(line.producedByMark().value("11:00"), INT_MAX);
}

// A day of hourly records with a lunch stop, at the close of work: every
// mark has a point and its figures. On the dashboard's narrow column (at
// 1366x728, and at its smallest) the points lie closer than their figures
// are wide; no label may cover another, the newest point keeps its label,
// and where there is room every label stays on its own side.
TEST(WorkshopTimeLineTest, PointLabelsNeverCoverOneAnother)
{
    PinnedClock clock(at("2024-05-07 18:00:00"));
    ZVWorkshopDatePlanProgress line;
    Records records;
    for (int h = 8; h < 18; ++h)
        records.insert(kDay + QStringLiteral("%1:30:00").arg(h, 2, 10, QLatin1Char('0')), 40 + 13 * (h % 4));
    line.setData({planRow("A", "m1", "f", 560, 0, 0, "G", records)}, {shutRow("午休", "12:00:00", "13:00:00")},
                 "08:00:00", "18:00:00", 600);
    const int points = line.percentages(QTime(18, 0)).size();
    ASSERT_GE(points, 10);

    const struct {
        QSize size;
        bool everyLabel;
    } cases[] = {{{1500, 400}, true}, {{430, 170}, false}, {{360, 150}, false}, {{200, 90}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height()).toStdString());
        const QVector<ZVWorkshopDatePlanProgress::PointLabel> labels = line.pointLabels(c.size, QTime(18, 0));
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_EQ(labels.last().markIndex, line.timeMarks().size() - 1);
        for (int i = 0; i < labels.size(); ++i)
            for (int j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(labels.at(i).box.intersects(labels.at(j).box))
                    << labels.at(i).markIndex << " and " << labels.at(j).markIndex;
        if (c.everyLabel)
            EXPECT_EQ(labels.size(), points);
        else
            EXPECT_LT(labels.size(), points);
    }
}
