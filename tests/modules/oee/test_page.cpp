// The dashboard window and the facade: title band, clock, title settings,
// full screen, relays, and the callbacks through which requests leave.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTimerEvent>

#include "event_count.h"
#include "oee_test_menu.h"
#include "oee_test_rows.h"
#include "oeeclock.h"
#include "paint_counter.h"
#include "zvdockwidget.h"
#include "zvoeemainpage.h"
#include "zvoeemodule.h"
#include "zvoeepage.h"
#include "zvoeepiepage.h"
#include "zvoeepievaluechart.h"
#include "zvoeeplanoutstopbarchart.h"
#include "zvoeetablepage.h"
#include "zvoeetimebarchart.h"

using namespace zvoee;
using oeetest::BuiltMenu;
using oeetest::DialogAnswers;

TEST(OeePage, TitleHeightFollowsTheWindowHeight)
{
    const struct {
        int height;
        double title;
    } cases[] = {{600, 126}, {1259, 126}, {1260, 126}, {1270, 127}, {2160, 216}};
    for (const auto& c : cases)
        EXPECT_EQ(ZVOEEPage::titleHeightFor(c.height), c.title) << c.height;

    ZVOEEPage page;
    page.resize(3840, 1000);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.titleHeight(), 126.0);
    page.resize(1920, 2160);
    QCoreApplication::processEvents();
    EXPECT_EQ(page.titleHeight(), 216.0);
    EXPECT_EQ(page.layout()->contentsMargins(), QMargins(0, 216, 0, 0));
    EXPECT_EQ(page.mainPage()->geometry().top(), 216);
}

TEST(OeePage, ClockPositionFromTheSettings)
{
    ZVOEEPage page;
    page.resize(1000, 800);
    const struct {
        double stored;
        int pos;
        QRect rect;
    } cases[] = {
        {5, 1, QRect(780, 20, 200, 30)},
        {7, 1, QRect(780, 20, 200, 30)},
        {-2, -1, QRect(20, 20, 200, 30)},
        {0, 0, QRect(400, 76, 200, 30)},
    };
    for (const auto& c : cases) {
        page.initDataSave({40, 20, c.stored});
        EXPECT_EQ(page.dateTimeLocPos(), c.pos) << c.stored;
        EXPECT_EQ(page.clockRect(200, 30), c.rect) << c.stored;
    }
    EXPECT_EQ(page.topTitleFontSize(), 40.0);
    EXPECT_EQ(page.dateTimeFontSize(), 20.0);
}

// The clock moves once a second while the dashboard sits on a wall. Its
// tick repaints the title band where the clock is; the docks under it
// repaint themselves when their figures change, and repainting all of them
// every second only burns time.
TEST(OeePage, ClockTickRepaintsTheTitleBandOnly)
{
    ZVOEEPage page;
    page.resize(1600, 1000);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    int clockTimer = 0;
    for (const QAbstractEventDispatcher::TimerInfo& t : QAbstractEventDispatcher::instance()->registeredTimers(&page))
        if (t.interval == 1000)
            clockTimer = t.timerId;
    ASSERT_NE(clockTimer, 0);
    // Only the ticks sent below count: on a slow run the page's own second
    // would otherwise come between them and add a paint of its own.
    page.killTimer(clockTimer);

    PaintCounter paints(&page);
    const int band = int(page.titleHeight());
    for (int pos : {-1, 0, 1}) {
        SCOPED_TRACE(pos);
        page.initDataSave({35, 18, pos});
        // New settings may widen the table's columns, and the docks take
        // their new widths a turn later.
        PaintCounter::settle();
        PaintCounter::settle();
        paints.reset();
        QTimerEvent tick(clockTimer);
        QCoreApplication::sendEvent(&page, &tick);
        PaintCounter::settle();
        EXPECT_EQ(paints.windowPaints, 1);
        EXPECT_TRUE(QRect(0, 0, page.width(), band).contains(paints.windowRegion.boundingRect()))
            << paints.windowRegion.boundingRect().bottom();
        EXPECT_EQ(paints.paintedInside.join(QLatin1Char(' ')).toStdString(), "");
    }
}

TEST(OeePage, TitleSettingsAskSaveAndRelay)
{
    ZVOEEPage page;
    QSignalSpy saves(&page, &ZVOEEPage::sSaveKeyAttr);
    DialogAnswers answers;
    answers.typed = QStringLiteral("40");
    BuiltMenu(*page.mainPage()).choose(QStringLiteral("标题/时间日期"), QStringLiteral("标题文字大小"));
    EXPECT_EQ(answers.shownTitle, QStringLiteral("标题文字大小"));
    EXPECT_EQ(answers.shownValue, QStringLiteral("35"));
    ASSERT_EQ(saves.count(), 1);
    EXPECT_EQ(saves.at(0), (QList<QVariant>{QStringLiteral("topTitleFontSize"), QStringLiteral("40")}));
    EXPECT_EQ(page.topTitleFontSize(), 40.0);

    answers.accept = false;
    BuiltMenu(*page.mainPage()).choose(QStringLiteral("标题/时间日期"), QStringLiteral("时间日期文字大小"));
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(page.dateTimeFontSize(), 18.0);

    BuiltMenu(*page.mainPage()).choose(QStringLiteral("标题/时间日期"), QStringLiteral("时间日期居右"));
    EXPECT_EQ(page.dateTimeLocPos(), 1);
    ASSERT_EQ(saves.count(), 2);
    EXPECT_EQ(saves.at(1), (QList<QVariant>{QStringLiteral("dateTimeLocPos"), QStringLiteral("1")}));

    // The main page's other requests come out of the window unchanged.
    QSignalSpy query(&page, &ZVOEEPage::sQueryDateOEEData);
    QSignalSpy table(&page, &ZVOEEPage::sTablePageShow);
    page.updateData();
    page.mainPage()->refreshTick();
    EXPECT_EQ(query.count(), 1);
    BuiltMenu(*page.mainPage()).choose(QStringLiteral("表格数据"));
    EXPECT_EQ(table.count(), 1);
}

TEST(OeePage, FullScreenTwiceReturnsToMaximised)
{
    ZVOEEPage page;
    const Qt::WindowFlags before = page.windowFlags();
    page.showMaximized();
    // The window stays up through both toggles: taken down and put up again,
    // it may lose the new state to the window manager.
    EventCount hides(QEvent::Hide);
    page.installEventFilter(&hides);
    page.toggleFullScreen();
    EXPECT_TRUE(page.isFullScreen());
    EXPECT_TRUE(page.mainPage()->isFullScreenFlag());
    {
        BuiltMenu m(*page.mainPage());
        EXPECT_NE(oeetest::actionAt(&m.menu, QStringLiteral("取消全屏")), nullptr);
    }
    page.toggleFullScreen();
    EXPECT_FALSE(page.isFullScreen());
    EXPECT_TRUE(page.isMaximized());
    EXPECT_EQ(page.windowFlags(), before);
    EXPECT_EQ(hides.count, 0);
    BuiltMenu m(*page.mainPage());
    EXPECT_NE(oeetest::actionAt(&m.menu, QStringLiteral("全屏")), nullptr);
}

// ------------------------------------------------------------------ facade

namespace {

struct Calls {
    QList<QPair<QString, void*>> pages;
    QList<QList<QVariant>> queries;
    QList<QPair<QString, QString>> saves;
};
Calls g_calls;

void settingPage(void* ctx) { g_calls.pages.append({QStringLiteral("setting"), ctx}); }
void tablePage(void* ctx) { g_calls.pages.append({QStringLiteral("table"), ctx}); }
void planShutPage(void* ctx) { g_calls.pages.append({QStringLiteral("planShut"), ctx}); }
void workTimePage(void* ctx) { g_calls.pages.append({QStringLiteral("workTime"), ctx}); }
void query(const QDate& b, const QDate& e, int type) { g_calls.queries.append({b, e, type}); }
void save(const QString& key, const QString& attr) { g_calls.saves.append({key, attr}); }

// The facade's window: the one top-level ZVOEEPage.
ZVOEEPage* windowOf()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ZVOEEPage*>(w))
            return p;
    return nullptr;
}

class FacadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls = {};
        setOeeClock(&oeetest::fixedNow);
        module = new ZVOEEModule;
        window = windowOf();
    }
    void TearDown() override
    {
        delete module;
        setOeeClock(nullptr);
    }
    void chooseAll()
    {
        DialogAnswers answers;
        for (const char* top : {"其他设置", "表格数据", "计划停机项设置", "计划上下班时间设置"})
            BuiltMenu(*window->mainPage()).choose(QString::fromUtf8(top));
        BuiltMenu(*window->mainPage()).choose(QStringLiteral("设备数据"), QStringLiteral("恢复"));
        answers.typed = QStringLiteral("30");
        BuiltMenu(*window->mainPage()).choose(QStringLiteral("控件标题大小"));
        module->updateData();
        window->mainPage()->refreshTick();
    }

    ZVOEEModule* module = nullptr;
    ZVOEEPage* window = nullptr;
};

} // namespace

TEST_F(FacadeTest, RequestsLeaveThroughTheirCallbacks)
{
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isHidden());
    int a = 1, b = 2;
    module->setData(&a);
    module->setOEESettingPageShowCB(&settingPage);
    module->setOEETablePageShowCB(&tablePage);
    module->setOEEPlanShutSettingPageShowCB(&planShutPage);
    module->setOEEPlanWorkTimeSettingPageShowCB(&workTimePage);
    module->setQueryDateOEEDataCB(&query);
    module->setOEEDataSaveCB(&save);
    module->setData(&b);
    chooseAll();
    EXPECT_EQ(g_calls.pages, (QList<QPair<QString, void*>>{{"setting", &b}, {"table", &b}, {"planShut", &b}, {"workTime", &b}}));
    const QDate today(2024, 5, 6);
    EXPECT_EQ(g_calls.queries, (QList<QList<QVariant>>{{today, today, 1}, {today, today, 5}}));
    EXPECT_EQ(g_calls.saves, (QList<QPair<QString, QString>>{{"titleFontSize", "30"}}));

    // Cleared callbacks drop the requests; the window's own changes stay.
    g_calls = {};
    module->setOEESettingPageShowCB(nullptr);
    module->setOEETablePageShowCB(nullptr);
    module->setOEEPlanShutSettingPageShowCB(nullptr);
    module->setOEEPlanWorkTimeSettingPageShowCB(nullptr);
    module->setQueryDateOEEDataCB(nullptr);
    module->setOEEDataSaveCB(nullptr);
    chooseAll();
    EXPECT_TRUE(g_calls.pages.isEmpty());
    EXPECT_TRUE(g_calls.queries.isEmpty());
    EXPECT_TRUE(g_calls.saves.isEmpty());
    EXPECT_EQ(window->mainPage()->form().dockWidget_time->titleFontSize(), 30);
}

TEST_F(FacadeTest, ShowMaximisesAndDataReachesTheViews)
{
    module->show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMaximized());
    window->showMinimized();
    module->show();
    EXPECT_TRUE(window->isMaximized());

    module->initDataSave({50});
    EXPECT_EQ(window->topTitleFontSize(), 50.0);
    module->queryDateOEEDataResult(5, oeetest::g1Rows(), {}, {});
    EXPECT_EQ(window->mainPage()->form().dockWidgetContents_oee->chart(0)->valueText(), QStringLiteral("80.0%"));
    module->retranslateUi(1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("设备综合效率"));
    module->updateData();
    EXPECT_TRUE(window->mainPage()->isStale());
}

// The host hides the dashboard when its session ends and shows it again
// for the next one.
TEST_F(FacadeTest, HideAndShowAgain)
{
    module->hide(); // before any show: nothing to hide
    EXPECT_TRUE(window->isHidden());
    module->show();
    // A period chosen on every dock with one: the next session starts live.
    const ZVOEEMainPage::Form& docks = window->mainPage()->form();
    docks.dockWidgetContents_table->setPeriod(true, "2024-05-01", "2024-05-07");
    docks.dockWidgetContents_time->setPeriod(true, "2024-05-01", "2024-05-07");
    docks.dockWidgetContents_planOutStop->setPeriod(true, "2024-05-01", "2024-05-07");
    module->hide();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(docks.dockWidgetContents_table->isPeriodShown());
    EXPECT_FALSE(docks.dockWidgetContents_time->isPeriodShown());
    EXPECT_FALSE(docks.dockWidgetContents_planOutStop->isPeriodShown());
    module->show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMaximized());
}

// The host's show() maximises a window left in full screen, by the tool
// button or at the next session after a hide. The menu then offers full
// screen again, and choosing it goes to full screen, not out of it.
TEST_F(FacadeTest, ShowLeavesFullScreenAndTheMenuFollows)
{
    for (bool hideFirst : {false, true}) {
        SCOPED_TRACE(hideFirst);
        module->show();
        ASSERT_TRUE(BuiltMenu(*window->mainPage()).choose(QStringLiteral("全屏")));
        ASSERT_TRUE(window->isFullScreen());
        if (hideFirst)
            module->hide();
        module->show();
        EXPECT_FALSE(window->isFullScreen());
        EXPECT_TRUE(window->isMaximized());
        EXPECT_FALSE(window->mainPage()->isFullScreenFlag());
        BuiltMenu menu(*window->mainPage());
        EXPECT_EQ(oeetest::actionAt(&menu.menu, QStringLiteral("取消全屏")), nullptr);
        ASSERT_TRUE(menu.choose(QStringLiteral("全屏")));
        EXPECT_TRUE(window->isFullScreen());
        EXPECT_TRUE(window->mainPage()->isFullScreenFlag());
        window->toggleFullScreen();
    }
}

TEST_F(FacadeTest, DestroyingTheModuleTakesItsWindow)
{
    QPointer<ZVOEEPage> watched(window);
    delete module;
    module = nullptr;
    EXPECT_TRUE(watched.isNull());
}
