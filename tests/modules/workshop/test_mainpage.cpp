// The main page's routing of the host's calls, its menu, and the window's
// full-screen toggle.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <malloc.h>

#include "event_count.h"
#include "zvworkshopmanagemainpage_form.h"
#include "paint_counter.h"
#include "workshop_testing.h"
#include "zvitempixmaptext.h"
#include "zvtablemodel.h"
#include "zvtableviewplanpage.h"
#include "zvworkshopmanagemainpage.h"
#include "zvworkshopmanagepage.h"

using namespace zvworkshop;
using namespace workshoptest;

namespace {

QVariantList dayRows()
{
    return {planRow("订单A", "m1", "f1", 100, 10, 0, "一车间", {}, "A-01"),
            planRow("订单A", "m2", "f1", 50, 5, 0, "一车间", {}, "A-02"),
            planRow("订单B", "m3", "f2", 80, 0, 0, "二车间", {}, "C-01")};
}

QVariantList machines()
{
    return {macRow("m1", "A-01", 2), macRow("m2", "A-02", 1), macRow("m3", "C-01", 0), macRow("m4", "C-02", 3),
            macRow("m5", "C-03", 5), macRow("m1", "A-01", 1)};
}

class WorkshopMainPageTest : public ::testing::Test
{
protected:
    void SetUp() override { clearNotices(); }
    void TearDown() override { ZVWorkshopManageMainPage::setMenuRunner({}); }

    void load(ZVWorkshopManageMainPage& p, int filterCheck = 1)
    {
        p.initDatas(QVariantList{QVariant(dayRows()), filterCheck, 231, 2}, machines(), {}, "08:00:00", "18:00:00",
                    600);
    }

    QStringList stateTexts(ZVWorkshopManageMainPage& p)
    {
        ZVMacStatePage* s = p.form()->dockWidgetContents_macState;
        return {s->onlineItem()->text(), s->workItem()->text(), s->abnormalItem()->text(), s->offlineItem()->text()};
    }

    PinnedClock clock{at("2024-05-07 10:00:00")};
};

} // namespace

TEST_F(WorkshopMainPageTest, FormAndDocks)
{
    ZVWorkshopManageMainPage page;
    const Ui_ZVWorkshopManageMainPage* ui = page.form();
    EXPECT_EQ(page.objectName(), QStringLiteral("ZVWorkshopManageMainPage"));
    EXPECT_EQ(page.centralWidget(), nullptr);
    const struct {
        ZVDockWidget* dock;
        const char* title;
        Qt::DockWidgetArea area;
    } docks[] = {
        {ui->dockWidget_table, "机器订单生产统计", Qt::LeftDockWidgetArea},
        {ui->dockWidget_planRate, "", Qt::LeftDockWidgetArea},
        {ui->dockWidget_datePlanTotalProgress, "订单进度", Qt::LeftDockWidgetArea},
        {ui->dockWidget_macState, "", Qt::RightDockWidgetArea},
        {ui->dockWidget_datePlanProgress, "今日订单完成进度", Qt::RightDockWidgetArea},
        {ui->dockWidget_planState, "车间生产状况", Qt::RightDockWidgetArea},
    };
    for (const auto& d : docks) {
        EXPECT_EQ(d.dock->windowTitle(), QString::fromUtf8(d.title));
        EXPECT_EQ(page.dockWidgetArea(d.dock), d.area) << d.dock->objectName().toStdString();
        EXPECT_EQ(d.dock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    }
    EXPECT_EQ(ui->dockWidgetContents_macState->maximumHeight(), 250);
    // 400x400 where there is room (the size hint), less on a short screen.
    EXPECT_EQ(ui->dockWidgetContents_planRate->minimumSize(), QSize(400, 240));
}

TEST_F(WorkshopMainPageTest, InitDatasRoutesTheDay)
{
    ZVWorkshopManageMainPage page;
    EXPECT_EQ(page.planPage(), nullptr);
    page.queryDatePlan("2024-05-07", {}); // nowhere to go yet
    load(page, 2);
    // A uuid given twice keeps its later state; state 5 counts nowhere.
    EXPECT_EQ(stateTexts(page), QStringList({"在线 2", "工作 0", "异常 1", "离线 1"}));
    ZVTableViewPlanPage* planPage = page.planPage();
    ASSERT_NE(planPage, nullptr);
    EXPECT_EQ(planPage->parent(), nullptr);
    EXPECT_FALSE(planPage->isVisible());
    EXPECT_EQ(planPage->settings(), QList<int>({0, 231, 2}));
    EXPECT_EQ(planPage->planModel()->planDatas().size(), 3);
    EXPECT_EQ(page.form()->dockWidgetContents_table->planRows().size(), 3);
    EXPECT_EQ(page.form()->dockWidgetContents_datePlanTotalProgress->data(),
              QVariantList({QVariantList{"订单A", 150, 15}, QVariantList{"订单B", 80, 0}}));
    EXPECT_EQ(page.form()->dockWidgetContents_planState->data(),
              QVariantList({QVariantList{"一车间", 150, 15}, QVariantList{"二车间", 80, 0}}));
    EXPECT_EQ(page.form()->dockWidgetContents_planRate->total(), 230);
    EXPECT_EQ(page.form()->dockWidgetContents_planRate->completed(), 15);

    // A second load reuses the page and connects it once.
    QSignalSpy spy(&page, &ZVWorkshopManageMainPage::sQueryDatePlan);
    load(page);
    EXPECT_EQ(page.planPage(), planPage);
    EXPECT_EQ(planPage->setDataCalls(), 2);
    EXPECT_EQ(planPage->settings(), QList<int>({1, 231, 2}));
    emit planPage->sQueryDatePlan(QDate(2024, 5, 6));
    EXPECT_EQ(spy.count(), 1);

    // A late answer for another day is dropped; the shown day's replaces
    // the plan page's rows and leaves the dashboard's day alone.
    page.queryDatePlan("2024-05-06", {planRow("订单X", "m1", "f9", 1, 0, 0, "一车间", {}, "A-01", "2024-05-06")});
    EXPECT_EQ(planPage->planModel()->planDatas().size(), 3);
    ASSERT_EQ(planPage->shownDate(), QStringLiteral("2024-05-07"));
    page.queryDatePlan("2024-05-07", {planRow("订单X", "m1", "f9", 1, 0)});
    ASSERT_EQ(planPage->planModel()->planDatas().size(), 1);
    EXPECT_EQ(planPage->planModel()->planDatas().first().toList().first().toString(), QStringLiteral("订单X"));
    EXPECT_EQ(page.planDatas().size(), 3);
}

TEST_F(WorkshopMainPageTest, StateCountsWaitForTheTick)
{
    ZVWorkshopPlanTable* table = nullptr;
    ZVWorkshopManagePage window;
    ZVWorkshopManageMainPage& page = *window.mainPage();
    table = page.form()->dockWidgetContents_table;
    load(page);
    const QMap<QString, QString> names = page.planPage()->macNames();
    const QMap<QString, int> shown = producedShown(table->model());
    page.updateMacState("m9", 2, "new");
    page.updateMacState("m3", 5, "C-01");
    EXPECT_EQ(stateTexts(page), QStringList({"在线 2", "工作 0", "异常 1", "离线 1"}));
    window.tick();
    EXPECT_EQ(stateTexts(page), QStringList({"在线 2", "工作 1", "异常 1", "离线 0"}));
    // Neither machine was renamed.
    EXPECT_EQ(producedShown(table->model()), shown);
    EXPECT_EQ(page.planPage()->macNames(), names);
}

// The dashboard hangs on a wall for the whole shift and its clock moves
// once a second. A tick with nothing else changed repaints the title band
// with the clock and nothing below: the table, the charts and the state
// counts repaint themselves when their figures change.
TEST_F(WorkshopMainPageTest, ClockTickRepaintsTheTitleBandOnly)
{
    ZVWorkshopManagePage window;
    load(*window.mainPage());
    window.resize(1600, 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.tick(); // the first recount may change the counts
    PaintCounter paints(&window);
    for (int pos : {-1, 1}) {
        SCOPED_TRACE(pos);
        if (pos < 0)
            window.setDateTimeLocLeft();
        else
            window.setDateTimeLocRight();
        PaintCounter::settle();
        paints.reset();
        window.tick();
        PaintCounter::settle();
        EXPECT_EQ(paints.windowPaints, 1);
        EXPECT_TRUE(QRect(0, 0, window.width(), window.titleHeight()).contains(paints.windowRegion.boundingRect()))
            << paints.windowRegion.boundingRect().bottom();
        EXPECT_EQ(paints.paintedInside.join(QLatin1Char(' ')).toStdString(), "");
    }
}

// The progress line gets a point at every mark the clock passes, also
// while no machine reports anything (a stalled workshop is what it is
// there to show): the tick that passes a mark repaints the time-line, and
// only that one.
TEST_F(WorkshopMainPageTest, ATickPassingAMarkRepaintsTheTimeLine)
{
    clock.set(at("2024-05-07 10:30:00"));
    ZVWorkshopManagePage window;
    load(*window.mainPage());
    window.resize(1600, 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.tick();
    PaintCounter paints(&window);
    PaintCounter::settle();
    const struct {
        const char* now;
        bool painted;
    } ticks[] = {
        {"2024-05-07 10:59:59", false},
        {"2024-05-07 11:00:00", true},
        {"2024-05-07 11:00:01", false},
        {"2024-05-07 11:59:00", false},
        {"2024-05-07 12:00:30", true},
    };
    QWidget* line = window.mainPage()->form()->dockWidgetContents_datePlanProgress;
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.now);
        clock.set(at(t.now));
        paints.reset();
        window.tick();
        PaintCounter::settle();
        EXPECT_EQ(paints.paintedWidgets.contains(line), t.painted) << paints.paintedInside.join(QLatin1Char(' ')).toStdString();
        if (!t.painted) {
            EXPECT_TRUE(paints.paintedInside.isEmpty()) << paints.paintedInside.join(QLatin1Char(' ')).toStdString();
        }
    }
}

TEST_F(WorkshopMainPageTest, RenameReachesBothReceivers)
{
    ZVWorkshopManageMainPage page;
    load(page);
    const QAbstractItemModel* table = page.form()->dockWidgetContents_table->model();
    page.updateMacState("m1", 2, "A-01");
    EXPECT_EQ(producedShown(table), (QMap<QString, int>{{"A-01", 10}, {"A-02", 5}, {"C-01", 0}}));
    page.updateMacState("m1", 2, "A-01 新");
    EXPECT_EQ(producedShown(table), (QMap<QString, int>{{"A-01 新", 10}, {"A-02", 5}, {"C-01", 0}}));
    EXPECT_EQ(page.planPage()->macNames().value("m1"), QStringLiteral("A-01 新"));
    EXPECT_EQ(page.planDatas().at(0).toList().at(3).toString(), QStringLiteral("A-01 新"));

    // A machine without an order today is offered for new orders under
    // its new name too; the table, which does not list it, stays as it is.
    page.updateMacState("m4", 3, "C-02 新");
    EXPECT_EQ(page.planPage()->macNames().value("m4"), QStringLiteral("C-02 新"));
    EXPECT_EQ(producedShown(table), (QMap<QString, int>{{"A-01 新", 10}, {"A-02", 5}, {"C-01", 0}}));
    // A machine the page was never given is not added to its list.
    page.updateMacState("m9", 1, "X-09");
    EXPECT_FALSE(page.planPage()->macNames().contains("m9"));
}

// A report whose host count is 0 carries no count (the host found none
// for the file): the machine table and the plan-order page must not show
// the machine's pieces as 0 while the order bars go on counting them.
// Without a count every view takes the report's records when they come
// to more; a count, when there is one, stands as it is.
TEST_F(WorkshopMainPageTest, AReportWithoutACountLeavesEveryViewAgreeing)
{
    ZVWorkshopManageMainPage page;
    load(page);
    const QAbstractItemModel* table = page.form()->dockWidgetContents_table->model();
    auto producedOnPage = [&] {
        for (const QVariant& v : page.planPage()->planModel()->planDatas())
            if (v.toList().at(2).toString() == QLatin1String("m1"))
                return v.toList().at(7).toInt();
        return -1;
    };
    const struct {
        const char* what;
        Records records;
        int count;
        int produced;
    } reports[] = {
        {"no count, records below the pieces shown", {{"2024-05-07 08:10:00", 3}, {"2024-05-07 08:20:00", 4}}, 0, 10},
        {"no count, records above them",
         {{"2024-05-07 08:10:00", 3}, {"2024-05-07 08:20:00", 4}, {"2024-05-07 09:00:00", 8}},
         0,
         15},
        {"a count replaces", {}, 12, 12},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.what);
        page.updateMacProcess("m1", {processRow("f1", r.records, r.count)});
        EXPECT_EQ(page.planDatas().at(0).toList().at(7).toInt(), r.produced);
        EXPECT_EQ(producedShown(table).value("A-01"), r.produced);
        EXPECT_EQ(producedOnPage(), r.produced);
    }
}

// Two orders of one file on one machine share the machine's records: the
// plan-order page must split them as the dashboard's bars do, report after
// report, rather than give the whole figure to the first order.
TEST_F(WorkshopMainPageTest, OrdersSharingAFileOnAMachineShowTheSameSplitOnBothPages)
{
    ZVWorkshopManageMainPage page;
    const QVariantList rows = {planRow("订单A", "m1", "f1", 10, 0, 0, "一车间", {}, "A-01"),
                               planRow("订单B", "m1", "f1", 10, 0, 0, "一车间", {}, "A-01")};
    page.initDatas(QVariantList{QVariant(rows), 1, 231, 2}, machines(), {}, "08:00:00", "18:00:00", 600);
    auto produced = [](const QVariantList& planRows) {
        QStringList out;
        for (const QVariant& v : planRows)
            out << v.toList().at(0).toString() + "=" + v.toList().at(7).toString();
        return out;
    };
    const struct {
        const char* what;
        Records records;
        int count;
        QStringList split;
    } reports[] = {
        {"the first order fills up first",
         {{"2024-05-07 08:10:00", 10}, {"2024-05-07 08:20:00", 5}},
         15,
         {"订单A=10", "订单B=5"}},
        {"a cumulative report adds its new record only",
         {{"2024-05-07 08:10:00", 10}, {"2024-05-07 08:20:00", 5}, {"2024-05-07 08:30:00", 3}},
         18,
         {"订单A=10", "订单B=8"}},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.what);
        page.updateMacProcess("m1", {processRow("f1", r.records, r.count)});
        EXPECT_EQ(produced(page.planDatas()), r.split);
        EXPECT_EQ(produced(page.planPage()->planModel()->planDatas()), r.split);
    }
}

// Today's orders asked for again by date come without the records credited
// to them. Page and dashboard must go on from the same account of them: a
// report without records changes nothing, and the records of the next are
// counted once, on both, whether the day's figures came with their records
// or not (then the records are all new), and also for an order the
// dashboard did not know beside one it did.
TEST_F(WorkshopMainPageTest, AfterADateQueryTheDashboardAndThePageCountEachRecordOnce)
{
    const QString t1 = "2024-05-07 08:10:00", t2 = "2024-05-07 08:20:00", t3 = "2024-05-07 08:30:00";
    const struct {
        const char* what;
        QVariantList day;                 // the start data
        QList<QPair<Records, int>> before; // reports before the date query
        QVariantList query;               // the date query's answer, as the server counts
        QStringList dashboard, page;      // after the report with records
    } cases[] = {
        {"figures with their records",
         {planRow("订单A", "m1", "f1", 10, 10, 0, "一车间", {{t1, 10}}, "A-01"),
          planRow("订单B", "m1", "f1", 10, 5, 0, "一车间", {{t2, 5}}, "A-01")},
         {},
         {planRow("订单A", "m1", "f1", 10, 10), planRow("订单B", "m1", "f1", 10, 5)},
         {"订单A=10", "订单B=8"},
         {"订单A=10", "订单B=8"}},
        {"figures without records",
         {planRow("订单A", "m1", "f1", 10, 10, 0, "一车间", {}, "A-01"),
          planRow("订单B", "m1", "f1", 10, 5, 0, "一车间", {}, "A-01")},
         {},
         {planRow("订单A", "m1", "f1", 10, 10), planRow("订单B", "m1", "f1", 10, 5)},
         {"订单A=10", "订单B=15"},
         {"订单A=10", "订单B=15"}},
        {"an order added after the start data",
         {planRow("订单A", "m1", "f1", 10, 0, 0, "一车间", {}, "A-01")},
         {{{{t1, 10}, {t2, 5}}, 15}},
         {planRow("订单A", "m1", "f1", 10, 10), planRow("订单B", "m1", "f1", 10, 5)},
         {"订单A=18"},
         {"订单A=10", "订单B=8"}},
    };
    auto produced = [](const QVariantList& planRows) {
        QStringList out;
        for (const QVariant& v : planRows)
            out << v.toList().at(0).toString() + "=" + v.toList().at(7).toString();
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZVWorkshopManageMainPage page;
        page.initDatas(QVariantList{QVariant(c.day), 1, 231, 2}, machines(), {}, "08:00:00", "18:00:00", 600);
        for (const auto& report : c.before)
            page.updateMacProcess("m1", {processRow("f1", report.first, report.second)});
        ZVTableViewPlanPage* planPage = page.planPage();
        planPage->on_pushButton_prev_clicked();
        page.queryDatePlan("2024-05-06", {});
        planPage->on_pushButton_next_clicked();
        QVariantList bare;
        for (const QVariant& v : c.query)
            bare.append(QVariant(v.toList().mid(0, 8)));
        page.queryDatePlan("2024-05-07", bare);
        ASSERT_EQ(planPage->planModel()->planDatas().size(), bare.size());

        page.updateMacProcess("m1", {processRow("f1", {}, 15)});
        page.updateMacProcess("m1", {processRow("f1", {{t1, 10}, {t2, 5}, {t3, 3}}, 18)});
        EXPECT_EQ(produced(page.planDatas()), c.dashboard);
        EXPECT_EQ(produced(planPage->planModel()->planDatas()), c.page);
    }
}

// The server may send start rows short of their record map. The dashboard
// shares a report's records out among orders of one file on a machine; the
// plan-order page, given the same rows, must credit them the same way, not
// take them as counted already as it does for rows only a date query knows.
TEST_F(WorkshopMainPageTest, StartRowsWithoutARecordMapAreCreditedAlikeOnBothPages)
{
    QVariantList day;
    for (const QVariant& v : {planRow("订单A", "m1", "f1", 10, 0), planRow("订单B", "m1", "f1", 10, 0)})
        day << QVariant(v.toList().mid(0, 9));
    ZVWorkshopManageMainPage page;
    page.initDatas(QVariantList{QVariant(day), 1, 231, 2}, machines(), {}, "08:00:00", "18:00:00", 600);
    page.updateMacProcess("m1", {processRow("f1", {{"2024-05-07 08:10:00", 3}}, 3)});
    page.updateMacProcess("m1", {processRow("f1", {{"2024-05-07 08:10:00", 3}, {"2024-05-07 08:20:00", 9}}, 12)});
    auto produced = [](const QVariantList& planRows) {
        QStringList out;
        for (const QVariant& v : planRows)
            out << v.toList().at(0).toString() + "=" + v.toList().at(7).toString();
        return out;
    };
    EXPECT_EQ(produced(page.planDatas()), (QStringList{"订单A=12", "订单B=0"}));
    EXPECT_EQ(produced(page.planPage()->planModel()->planDatas()), produced(page.planDatas()));
}

TEST_F(WorkshopMainPageTest, GroupRenameRecomputesAlways)
{
    ZVWorkshopManageMainPage page;
    load(page);
    const int calls = page.form()->dockWidgetContents_planRate->calls();
    page.updateLv1Name("无此组", "x");
    EXPECT_EQ(page.form()->dockWidgetContents_planRate->calls(), calls + 1);
    page.updateLv1Name("一车间", "总装");
    EXPECT_EQ(page.form()->dockWidgetContents_planState->data().first().toList().first().toString(),
              QStringLiteral("总装"));
}

TEST_F(WorkshopMainPageTest, MenuEntries)
{
    ZVWorkshopManageMainPage page;
    QSignalSpy stop(&page, &ZVWorkshopManageMainPage::sPlanStopSettingShow);
    QSignalSpy work(&page, &ZVWorkshopManageMainPage::sPlanWorkTimeSettingShow);
    QSignalSpy full(&page, &ZVWorkshopManageMainPage::sCheckFullScreen);
    QStringList seen;
    int pick = -1;
    ZVWorkshopManageMainPage::setMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
        seen.clear();
        for (QAction* a : menu->actions())
            seen.append(a->text());
        return pick >= 0 ? menu->actions().at(pick) : nullptr;
    });
    // A right click on a dock's content reaches the dashboard menu.
    auto rightClick = [&](int entry) {
        pick = entry;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), QPoint(3, 3));
        QCoreApplication::sendEvent(page.form()->dockWidget_planState, &event);
    };
    rightClick(-1);
    EXPECT_EQ(seen, QStringList({"计划订单数据", "计划停机项设置", "计划上下班时间设置", "全屏"}));
    rightClick(0); // before the first load: nothing
    rightClick(1);
    rightClick(2);
    rightClick(3);
    EXPECT_EQ(stop.count(), 1);
    EXPECT_EQ(work.count(), 1);
    EXPECT_EQ(full.count(), 1);
    page.setFullScreenFlag(true);
    rightClick(-1);
    EXPECT_EQ(seen.last(), QStringLiteral("取消全屏"));

    load(page);
    rightClick(0);
    EXPECT_TRUE(page.planPage()->isVisible());
    page.planPage()->hide();
}

TEST_F(WorkshopMainPageTest, FullScreenAndBack)
{
    ZVWorkshopManagePage window;
    // The docks' minimum sizes exceed the small offscreen screen, which
    // then refuses the window states; the toggle does not need them.
    for (QDockWidget* dock : window.mainPage()->findChildren<QDockWidget*>())
        dock->hide();
    window.showMaximized();
    QStringList seen;
    ZVWorkshopManageMainPage::setMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
        seen.append(menu->actions().last()->text());
        return menu->actions().last();
    });
    // The window stays up through both toggles: taken down and put up again,
    // it may lose the new state to the window manager.
    EventCount hides(QEvent::Hide);
    window.installEventFilter(&hides);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), QPoint(3, 3));
    QCoreApplication::sendEvent(&window, &event);
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_TRUE(window.mainPage()->fullScreenFlag());
    QCoreApplication::sendEvent(&window, &event);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_FALSE(window.mainPage()->fullScreenFlag());
    EXPECT_EQ(seen, QStringList({"全屏", "取消全屏"}));
    EXPECT_EQ(hides.count, 0);
    window.hide();
}

// The host's show() maximises a window left in full screen: when the
// dashboard is opened again, and at the next session after a hide. The menu
// then offers full screen, and choosing it goes to full screen, not out of it.
TEST_F(WorkshopMainPageTest, ShowAfterFullScreenAndTheMenuFollows)
{
    ZVWorkshopManagePage window;
    for (QDockWidget* dock : window.mainPage()->findChildren<QDockWidget*>())
        dock->hide();
    QString offered;
    ZVWorkshopManageMainPage::setMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
        offered = menu->actions().last()->text();
        return menu->actions().last();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), QPoint(3, 3));
    for (bool hideFirst : {false, true}) {
        SCOPED_TRACE(hideFirst);
        window.showMaximized();
        QCoreApplication::sendEvent(&window, &event);
        ASSERT_TRUE(window.isFullScreen());
        if (hideFirst)
            window.hide();
        window.showMaximized();
        EXPECT_TRUE(window.isMaximized());
        EXPECT_FALSE(window.mainPage()->fullScreenFlag());
        QCoreApplication::sendEvent(&window, &event);
        EXPECT_EQ(offered, QStringLiteral("全屏"));
        EXPECT_TRUE(window.isFullScreen());
        window.toggleFullScreen();
    }
    window.hide();
}

TEST_F(WorkshopMainPageTest, ReportsWaitTheirTurnInOrder)
{
    ZVWorkshopManagePage window;
    ZVWorkshopManageMainPage& page = *window.mainPage();
    window.initDatas(QVariantList{QVariant(dayRows()), 0, 0, 0}, machines(), {}, "08:00:00", "18:00:00", 600);
    window.updateMacProcess("m2", {processRow("f1", {}, 7)});
    window.updateMacProcess("m3", {processRow("f2", {}, 4)});
    window.updateMacProcess("m2", {processRow("f1", {}, 9)});
    // The later report of m2 replaced the waiting one; nothing ran yet.
    EXPECT_EQ(window.waitingReports(), 2);
    EXPECT_EQ(page.planDatas().at(1).toList().at(7).toInt(), 5);
    QElapsedTimer deadline;
    deadline.start();
    while (window.waitingReports() > 0 && deadline.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(page.planDatas().at(1).toList().at(7).toInt(), 9);
    EXPECT_EQ(page.planDatas().at(2).toList().at(7).toInt(), 4);
    EXPECT_EQ(producedShown(page.form()->dockWidgetContents_table->model()),
              (QMap<QString, int>{{"A-01", 10}, {"A-02", 9}, {"C-01", 4}}));

    // A machine's state hands on that machine's waiting report first; the
    // others keep waiting their turn, so a state in a burst of reports does
    // not hold the window for all of them.
    window.updateMacProcess("m3", {processRow("f2", {}, 5)});
    window.updateMacProcess("m2", {processRow("f1", {}, 11)});
    window.updateMacState("m2", 2, "A-02");
    EXPECT_EQ(window.waitingReports(), 1);
    EXPECT_EQ(page.planDatas().at(1).toList().at(7).toInt(), 11);
    EXPECT_EQ(page.planDatas().at(2).toList().at(7).toInt(), 4);
    window.updateMacState("m1", 2, "A-01");
    EXPECT_EQ(window.waitingReports(), 1);

    // Any other call hands on what waits first.
    window.updateMacProcess("m3", {processRow("f2", {}, 6)});
    window.updateLv1Name("x", "y");
    EXPECT_EQ(window.waitingReports(), 0);
    EXPECT_EQ(page.planDatas().at(2).toList().at(7).toInt(), 6);
}

// The dashboard runs all day and takes a report per machine every few
// seconds: once shown, a report must cost nothing that outlives it.
TEST_F(WorkshopMainPageTest, ADayOfReportsLeavesNothingBehind)
{
    ZVWorkshopManageMainPage page;
    load(page);
    const char* const uuids[] = {"m1", "m2", "m3"};
    const char* const files[] = {"f1", "f1", "f2"};
    int pieces = 0;
    auto feed = [&](int reports) {
        for (int i = 0; i < reports; ++i, ++pieces)
            page.updateMacProcess(uuids[i % 3], {processRow(files[i % 3], {{"2024-05-07 09:00:00", 1}}, pieces)});
    };
    feed(300); // first reports may size what is kept per machine
    const size_t before = mallinfo2().uordblks;
    feed(6000);
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + 256 * 1024) << "grew by " << (after - before) << " bytes";
    EXPECT_EQ(producedShown(page.form()->dockWidgetContents_table->model()),
              (QMap<QString, int>{{"A-01", pieces - 3}, {"A-02", pieces - 2}, {"C-01", pieces - 1}}));
}

// The dashboard on a short screen, less a 40 px task bar: a 1366x768
// laptop, and a 1920x1080 screen at 150 % scaling, whose room in the
// program's own pixels is 1280x720 (the task bar 27 of them). It can be
// shrunk to fit, while the middle column's charts still ask for the room
// they had on a large screen.
TEST_F(WorkshopMainPageTest, DashboardShrinksToAShortScreenAndOpensAsBefore)
{
    ZVWorkshopManagePage page;
    load(*page.mainPage());
    page.show();
    QCoreApplication::processEvents();
    const QSize least = page.minimumSizeHint().expandedTo(page.minimumSize());
    for (const QSize room : {QSize(1366, 768 - 40), QSize(1280, 720 - 27)}) {
        EXPECT_LE(least.width(), room.width()) << room.width() << "x" << room.height();
        EXPECT_LE(least.height(), room.height()) << room.width() << "x" << room.height();
    }

    const Ui_ZVWorkshopManageMainPage* form = page.mainPage()->form();
    const QSize rate = form->dockWidgetContents_planRate->sizeHint();
    EXPECT_GE(rate.width(), 400);
    EXPECT_GE(rate.height(), 400);
    EXPECT_GE(form->dockWidgetContents_datePlanTotalProgress->sizeHint().height(), 360);
}

// Made as narrow as it goes, the dashboard keeps the machine-state counts
// whole beside one another (the right-hand column had no minimum width and
// was squeezed to a sliver), and still fits a laptop screen.
TEST_F(WorkshopMainPageTest, SmallestDashboardKeepsTheStateCountsWhole)
{
    ZVWorkshopManagePage window;
    load(*window.mainPage());
    window.mainPage()->updateMacState("m9", 2, "new");
    window.tick();
    window.show();
    for (const QSize& size : {QSize(1, 1), QSize(1, 1040), QSize(1600, 1000), QSize(1, 1)}) {
        window.resize(size);
        QCoreApplication::processEvents();
        const QList<ZVItemPixmapText*> items =
            window.mainPage()->form()->dockWidgetContents_macState->findChildren<ZVItemPixmapText*>();
        ASSERT_EQ(items.size(), 4);
        for (ZVItemPixmapText* item : items) {
            EXPECT_GE(item->width(), QFontMetrics(item->shownFont()).horizontalAdvance(item->text()))
                << item->text().toStdString() << " at " << window.width() << "x" << window.height();
        }
    }
    EXPECT_LE(window.width(), 1366);
    window.hide();
}
