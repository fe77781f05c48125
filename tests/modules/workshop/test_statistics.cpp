// Day sums, completion notices and the crediting of production reports.
#include <gtest/gtest.h>

#include <climits>

#include <QSignalSpy>

#include "workshop_testing.h"
#include "workshopplanstatistics.h"
#include "workshoprows.h"
#include "zvtablemodel.h"
#include "zvtableviewplanpage.h"
#include "zvworkshopmanagemainpage.h"
#include "zvworkshopmanagepage.h"
#include "zvworkshopplanratepage.h"
#include "zvworkshopplantable.h"
#include "zvworkshopmanagemainpage_form.h"

using namespace zvworkshop;
using namespace workshoptest;

namespace {

const QString kUuid = QStringLiteral("m1");
const QString kFile = QStringLiteral("F.dst");
const QString t1 = QStringLiteral("2024-05-07 09:00:00");
const QString t2 = QStringLiteral("2024-05-07 09:10:00");
const QString t3 = QStringLiteral("2024-05-07 09:20:00");

int producedOf(const QVariantList& rows, int i)
{
    return rows.at(i).toList().at(PlanRow::Produced).toInt();
}

QStringList creditedOf(const QVariantList& rows, int i)
{
    return recordsAt(rows.at(i).toList(), PlanRow::Records).keys();
}

} // namespace

TEST(WorkshopStatisticsTest, NoticesFollowTheNotifyPercentage)
{
    const QDate day(2024, 5, 7);
    const struct {
        const char* name;
        QVariantList rows;
        QString content; // empty: no notice
    } cases[] = {
        {"threshold", {planRow("A", "m1", "f", 1000, 855, 85)}, QString()},
        {"passed", {planRow("A", "m1", "f", 1000, 860, 85)}, QStringLiteral("计划订单：A(860/1000)86.00%")},
        // The whole percentage decides (85.5 is not above 85); the notice
        // shows the rate itself, never a truncated figure with zeros.
        {"exact rate", {planRow("A", "m1", "f", 180, 120, 60)}, QStringLiteral("计划订单：A(120/180)66.67%")},
        {"truncation", {planRow("A", "m1", "f", 1000, 999, 98)}, QStringLiteral("计划订单：A(999/1000)99.90%")},
        {"never done early", {planRow("A", "m1", "f", 20000, 19999, 98)}, QStringLiteral("计划订单：A(19999/20000)99.99%")},
        {"last row's notify", {planRow("A", "m1", "f", 10, 9, 50), planRow("A", "m2", "f", 10, 9, 0)}, QString()},
        {"nothing ordered", {planRow("A", "m1", "f", 0, 9, 5)}, QString()},
        {"64 bits",
         {planRow("A", "m1", "f", 1500000000, 750000000, 40), planRow("A", "m2", "f", 1500000000, 750000000, 40)},
         QStringLiteral("计划订单：A(1500000000/3000000000)50.00%")},
        {"name with a marker", {planRow("%2x", "m1", "f", 10, 9, 50)}, QStringLiteral("计划订单：%2x(9/10)90.00%")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanStatistics stats = computePlanStatistics(c.rows, day);
        if (c.content.isEmpty()) {
            EXPECT_TRUE(stats.notices.isEmpty());
        } else {
            ASSERT_EQ(stats.notices.size(), 1);
            EXPECT_EQ(stats.notices.first().first, QStringLiteral("2024-05-07"));
            EXPECT_EQ(stats.notices.first().second, c.content);
        }
    }
}

TEST(WorkshopStatisticsTest, SumsPerOrderGroupAndDay)
{
    const QVariantList rows{planRow("A", "m1", "f", 100, 50, 0, "G1"), planRow("B", "m2", "f", 30, 10, 0, "G2"),
                            planRow("A", "m3", "g", 20, 5, 0, "G2"),
                            planRow("C", "m4", "h", 1500000000, 1500000000, 0, "G1"),
                            planRow("C", "m5", "h", 1500000000, 1, 0, "G1")};
    const PlanStatistics stats = computePlanStatistics(rows, QDate(2024, 5, 7));
    const QVariantList orders{QVariantList{"A", 120, 55}, QVariantList{"B", 30, 10},
                              QVariantList{"C", INT_MAX, 1500000001}};
    const QVariantList groups{QVariantList{"G1", INT_MAX, 1500000051}, QVariantList{"G2", 50, 15}};
    EXPECT_EQ(stats.orderBars, orders);
    EXPECT_EQ(stats.groupBars, groups);
    EXPECT_EQ(stats.totalOrdered, 3000000150LL);
    EXPECT_EQ(stats.totalProduced, 1500000066LL);
}

TEST(WorkshopCreditTest, ReportsAreCreditedByTheRules)
{
    const Records three{{t1, 6}, {t2, 6}, {t3, 6}};
    const struct {
        const char* name;
        QVariantList rows;
        QList<QVariantList> reports;
        QList<int> produced;
        QList<QStringList> credited;
    } cases[] = {
        {"shared",
         {planRow("A", kUuid, kFile, 10, 0), planRow("B", kUuid, kFile, 10, 0)},
         {{processRow(kFile, three, 99)}},
         {12, 6},
         {{t1, t2}, {t3}}},
        {"first complete",
         {planRow("A", kUuid, kFile, 10, 10), planRow("B", kUuid, kFile, 10, 0)},
         {{processRow(kFile, three, 0)}},
         {10, 12},
         {{}, {t1, t2}}},
        {"repeated report",
         {planRow("A", kUuid, kFile, 10, 0), planRow("B", kUuid, kFile, 10, 0)},
         {{processRow(kFile, three, 0)}, {processRow(kFile, three, 0)}},
         {12, 6},
         {{t1, t2}, {t3}}},
        {"cumulative report",
         {planRow("A", kUuid, kFile, 10, 0), planRow("B", kUuid, kFile, 10, 0)},
         {{processRow(kFile, {{t1, 6}}, 0)}, {processRow(kFile, three, 0)}},
         {12, 6},
         {{t1, t2}, {t3}}},
        {"across midnight",
         {planRow("A", kUuid, kFile, 1, 0), planRow("B", kUuid, kFile, 1, 0)},
         {{processRow(kFile, {{"2024-05-08 00:00:00", 1}, {"2024-05-07 23:59:59", 1}}, 0)}},
         {1, 1},
         {{"2024-05-07 23:59:59"}, {"2024-05-08 00:00:00"}}},
        // A single row's figure covers the file's records: it holds them.
        {"single row", {planRow("A", kUuid, kFile, 10, 3)}, {{processRow(kFile, three, 7)}}, {7}, {{t1, t2, t3}}},
        {"no host count", {planRow("A", kUuid, kFile, 10, 3)}, {{processRow(kFile, {{t1, 4}}, 0)}}, {4}, {{t1}}},
        {"no host count, more already", {planRow("A", kUuid, kFile, 10, 5)}, {{processRow(kFile, {{t1, 4}}, 0)}},
         {5}, {{t1}}},
        {"file without a plan row", {planRow("A", kUuid, kFile, 10, 3)}, {{processRow("other", three, 9)}}, {3},
         {{}}},
        {"another machine", {planRow("A", "m2", kFile, 10, 3)}, {{processRow(kFile, three, 9)}}, {3}, {{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantList rows = c.rows;
        for (const QVariantList& report : c.reports)
            creditMacProcess(rows, kUuid, report);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(producedOf(rows, i), c.produced.at(i)) << "row " << i;
            EXPECT_EQ(creditedOf(rows, i), c.credited.at(i)) << "row " << i;
            EXPECT_EQ(rows.at(i).toList().size(), int(PlanRow::FieldCount));
        }
    }
}

class WorkshopMainPageStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override { clearNotices(); }
    void TearDown() override { clearNotices(); }

    void load(const QVariantList& rows)
    {
        page.initDatas(QVariantList{QVariant(rows), 0, 0, 0}, {macRow(kUuid, "M1", 2)}, {},
                       QStringLiteral("08:00:00"), QStringLiteral("18:00:00"), 600);
    }

    PinnedClock clock{at("2024-05-07 10:00:00")};
    ZVWorkshopManageMainPage page;
};

// A toast stays until it is closed, so an order is announced when it passes
// its mark, not again on every report, reload or rename while it stays past
// it; it comes back after falling under the mark, on a new day, and in the
// next session.
TEST_F(WorkshopMainPageStatisticsTest, AnOrderIsAnnouncedOnceEachTimeItPassesItsMark)
{
    load({planRow("A", kUuid, kFile, 1000, 855, 85), planRow("B", "m2", kFile, 100, 10, 50)});
    EXPECT_TRUE(postedNotices().isEmpty());
    page.updateMacProcess(kUuid, {processRow(kFile, {}, 860)});
    page.updateMacProcess(kUuid, {processRow(kFile, {}, 861)});
    page.updateMacProcess(kUuid, {processRow(kFile, {}, 861)});
    page.updateLv1Name(QStringLiteral("一车间"), QStringLiteral("二车间"));
    load({planRow("A", kUuid, kFile, 1000, 870, 85), planRow("B", "m2", kFile, 100, 10, 50)});
    auto posted = postedNotices();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).first, QStringLiteral("2024-05-07"));
    EXPECT_EQ(posted.at(0).second, QStringLiteral("计划订单：A(860/1000)86.00%"));

    // Exactly at its mark an order is not past it, after a report as in a
    // full count.
    page.updateMacProcess("m2", {processRow(kFile, {}, 50)});
    EXPECT_EQ(postedNotices().size(), 1);

    // Another order passing its mark is announced on its own.
    page.updateMacProcess("m2", {processRow(kFile, {}, 51)});
    posted = postedNotices();
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted.at(1).second, QStringLiteral("计划订单：B(51/100)51.00%"));

    // The plan raised: A falls under its mark, then passes it again.
    clearNotices();
    load({planRow("A", kUuid, kFile, 2000, 870, 85), planRow("B", "m2", kFile, 100, 51, 50)});
    EXPECT_TRUE(postedNotices().isEmpty());
    page.updateMacProcess(kUuid, {processRow(kFile, {}, 1720)});
    posted = postedNotices();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).second, QStringLiteral("计划订单：A(1720/2000)86.00%"));

    // A new day announces what is past its mark again.
    clearNotices();
    clock.set(at("2024-05-08 08:00:00"));
    load({planRow("A", kUuid, kFile, 1000, 900, 85, "一车间", {}, QString(), "2024-05-08")});
    posted = postedNotices();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).first, QStringLiteral("2024-05-08"));

    // So does the next session (the host hides the dashboard in between).
    clearNotices();
    page.forgetAnnouncedOrders();
    load({planRow("A", kUuid, kFile, 1000, 900, 85, "一车间", {}, QString(), "2024-05-08")});
    EXPECT_EQ(postedNotices().size(), 1);

    // Also when the first recount of the session is a report that does not
    // touch the order.
    load({planRow("A", kUuid, kFile, 1000, 900, 85, "一车间", {}, QString(), "2024-05-08"),
          planRow("B", "m2", kFile, 100, 10, 50, "一车间", {}, QString(), "2024-05-08")});
    clearNotices();
    page.forgetAnnouncedOrders();
    page.updateMacProcess("m2", {processRow(kFile, {}, 11)});
    posted = postedNotices();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).second, QStringLiteral("计划订单：A(900/1000)90.00%"));
}

TEST_F(WorkshopMainPageStatisticsTest, RingSaturatesAtIntMax)
{
    load({planRow("A", kUuid, kFile, 1500000000, 750000000, 40), planRow("A", "m2", kFile, 1500000000, 750000000, 40)});
    EXPECT_EQ(page.form()->dockWidgetContents_planRate->total(), INT_MAX);
    EXPECT_EQ(page.form()->dockWidgetContents_planRate->completed(), 1500000000);
    ASSERT_EQ(postedNotices().size(), 1);
    EXPECT_EQ(postedNotices().first().second,
              QStringLiteral("计划订单：A(1500000000/3000000000)50.00%"));
}

TEST_F(WorkshopMainPageStatisticsTest, ReportsAfterMidnightWaitForTheNewDay)
{
    load({planRow("A", kUuid, kFile, 100, 10, 5)});
    clearNotices();
    clock.set(at("2024-05-08 00:00:05"));
    page.updateMacProcess(kUuid, {processRow(kFile, {{"2024-05-08 00:00:04", 3}}, 50)});
    EXPECT_EQ(producedOf(page.planDatas(), 0), 10);
    EXPECT_TRUE(postedNotices().isEmpty());
    EXPECT_EQ(producedShown(page.form()->dockWidgetContents_table->model()), (QMap<QString, int>{{"M1", 10}}));

    load({planRow("A", kUuid, kFile, 100, 0, 0, "G", {}, "M1", "2024-05-08")});
    page.updateMacProcess(kUuid, {processRow(kFile, {{"2024-05-08 00:00:04", 3}}, 50)});
    EXPECT_EQ(producedOf(page.planDatas(), 0), 50);
    EXPECT_EQ(producedShown(page.form()->dockWidgetContents_table->model()), (QMap<QString, int>{{"M1", 50}}));
}

// The server's clock behind ours: past our midnight it still answers with
// its own day's orders. Today's reports must not be credited to them (a
// single row would take today's count in place of its own); the first
// report that carries records asks for the rows again, once a day.
TEST_F(WorkshopMainPageStatisticsTest, RowsOfTheServersOtherDayTakeNoReportAndAreAskedAgain)
{
    QSignalSpy askedAgain(&page, &ZVWorkshopManageMainPage::sRowsOfAnotherDay);
    clock.set(at("2024-05-08 00:05:00"));
    load({planRow("A", kUuid, kFile, 300, 200, 0, "G", {}, "M1", "2024-05-07")});
    const QMap<QString, int> yesterday{{"M1", 200}};

    // No record of our today yet: the host's report is empty.
    page.updateMacProcess(kUuid, {});
    EXPECT_EQ(askedAgain.count(), 0);
    const QVariantList today{processRow(kFile, {{"2024-05-08 00:04:59", 3}}, 3)};
    page.updateMacProcess(kUuid, today);
    page.updateMacProcess(kUuid, today);
    EXPECT_EQ(producedOf(page.planDatas(), 0), 200);
    EXPECT_EQ(producedShown(page.form()->dockWidgetContents_table->model()), yesterday);
    EXPECT_EQ(page.form()->dockWidgetContents_planRate->completed(), 200);
    EXPECT_EQ(askedAgain.count(), 1);

    // The answer of the server's today takes the reports again.
    load({planRow("A", kUuid, kFile, 100, 3, 0, "G", {}, "M1", "2024-05-08")});
    page.updateMacProcess(kUuid, {processRow(kFile, {{"2024-05-08 00:06:00", 1}}, 4)});
    EXPECT_EQ(producedOf(page.planDatas(), 0), 4);
    EXPECT_EQ(askedAgain.count(), 1);

    // A day without rows may be the server's other day as well.
    clock.set(at("2024-05-09 00:05:00"));
    load({});
    page.updateMacProcess(kUuid, {processRow(kFile, {{"2024-05-09 00:04:00", 1}}, 1)});
    page.updateMacProcess(kUuid, {processRow(kFile, {{"2024-05-09 00:04:30", 1}}, 2)});
    EXPECT_EQ(askedAgain.count(), 2);
}

TEST(WorkshopPageTest, RowsOfAnotherDayAskForTheStartDataAgain)
{
    PinnedClock clock{at("2024-05-08 00:05:00")};
    ZVWorkshopManagePage page;
    QSignalSpy asked(&page, &ZVWorkshopManagePage::sUpdateDateInit);
    page.initDatas(QVariantList{QVariant(QVariantList{planRow("A", kUuid, kFile, 300, 200, 0, "G", {}, "M1",
                                                              "2024-05-07")}),
                                0, 0, 0},
                   {macRow(kUuid, "M1", 2)}, {}, QStringLiteral("08:00:00"), QStringLiteral("18:00:00"), 600);
    page.updateMacProcess(kUuid, {processRow(kFile, {{"2024-05-08 00:04:59", 3}}, 3)});
    ASSERT_TRUE(asked.wait(5000));
    EXPECT_EQ(asked.count(), 1);
}

// Our own midnight asks for the new day's rows. A report that comes before
// their answer asks no second time; once the answer holds the server's
// other day, the next report asks again.
TEST(WorkshopPageTest, AReportBeforeTheNewDaysAnswerDoesNotAskTwice)
{
    PinnedClock clock{at("2024-05-07 23:59:58")};
    ZVWorkshopManagePage page;
    const QVariantList yesterdays{QVariant(QVariantList{planRow("A", kUuid, kFile, 300, 200, 0, "G", {}, "M1",
                                                                "2024-05-07")}),
                                  0, 0, 0};
    const auto answer = [&] {
        page.initDatas(yesterdays, {macRow(kUuid, "M1", 2)}, {}, QStringLiteral("08:00:00"),
                       QStringLiteral("18:00:00"), 600);
    };
    answer();
    page.tick();
    QSignalSpy asked(&page, &ZVWorkshopManagePage::sUpdateDateInit);
    clock.set(at("2024-05-08 00:00:01"));
    page.tick();
    EXPECT_EQ(asked.count(), 1);
    page.updateMacProcess(kUuid, {processRow(kFile, {{"2024-05-08 00:00:00", 3}}, 3)});
    EXPECT_FALSE(asked.wait(300));
    EXPECT_EQ(asked.count(), 1);

    answer(); // the server is still on its yesterday
    page.updateMacProcess(kUuid, {processRow(kFile, {{"2024-05-08 00:00:30", 1}}, 4)});
    ASSERT_TRUE(asked.wait(5000));
    EXPECT_EQ(asked.count(), 2);
}

TEST_F(WorkshopMainPageStatisticsTest, ReportOfAMachineWithoutRowsReachesNobody)
{
    load({planRow("A", kUuid, kFile, 100, 10)});
    const int rateCalls = page.form()->dockWidgetContents_planRate->calls();
    page.updateMacProcess(QStringLiteral("stranger"), {processRow(kFile, {}, 50)});
    const QMap<QString, int> shown{{"M1", 10}};
    EXPECT_EQ(producedShown(page.form()->dockWidgetContents_table->model()), shown);
    EXPECT_EQ(producedOf(page.planPage()->planModel()->planDatas(), 0), 10);
    EXPECT_EQ(page.form()->dockWidgetContents_planRate->calls(), rateCalls);
    // An empty report of a known machine changes no count but still
    // recomputes.
    page.updateMacProcess(kUuid, {});
    EXPECT_EQ(producedShown(page.form()->dockWidgetContents_table->model()), shown);
    EXPECT_EQ(page.form()->dockWidgetContents_planRate->calls(), rateCalls + 1);
}
