// The main page: routing of answers, display settings, the throttled live
// refresh, and every context-menu entry.
#include <gtest/gtest.h>

#include <limits>

#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "oee_test_menu.h"
#include "oee_test_rows.h"
#include "oeeclock.h"
#include "oeerows.h"
#include "zvtreeitem.h"
#include "zvdockwidget.h"
#include "zvoeemainpage.h"
#include "zvoeepiepage.h"
#include "zvoeepievaluechart.h"
#include "zvoeeplanoutstopbarchart.h"
#include "zvoeetablepage.h"
#include "zvoeetimebarchart.h"
#include "zvoeevaluebarchart.h"
#include "zvtreemodel.h"
#include "zvtreeview.h"
#include "zvoeepage.h"

using namespace zvoee;
using oeetest::BuiltMenu;
using oeetest::DialogAnswers;

namespace {

// GoogleTest builds a new fixture object for each test, so tests start with their own page and no
// dock keeps data from the test before. The page member is constructed before SetUp runs, so the
// fixed clock governs what the page does inside a test body, not its construction.
class MainPageTest : public ::testing::Test
{
protected:
    void SetUp() override { setOeeClock(&oeetest::fixedNow); }
    // setOeeClock is a free function, so the hook outlives the fixture. It is cleared here, or the
    // fixed date would carry over into tests that do not use this fixture.
    void TearDown() override { setOeeClock(nullptr); }

    // Must be the date fixedNow gives: the refresh and restore tests compare the dates of the
    // emitted queries with it.
    const QDate today{2024, 5, 6};
    ZVOEEMainPage page;
    // Bound to the form of page, so it has to be declared after page; members are initialised in
    // order of declaration.
    const ZVOEEMainPage::Form& ui = page.form();

    int treeRows() const { return ui.dockWidgetContents_table->treeWidget()->model()->rowCount(); }
    QString pieText() const { return ui.dockWidgetContents_oee->chart(0)->valueText(); }
};

// One machine in the group lv1 that ran an hour without stops: 60 planned minutes are 3600 s, and
// 3600 s of processing fill them, so availability and performance are both 100 %. That moves the
// gauges off the 63.0% they show before a first load. The group name is what tells one answer from
// another; it must be Latin-1 text.
QList<QVariant> oneRow(const char* lv1)
{
    return {oeetest::row(QStringLiteral("M"), QLatin1String(lv1), QStringLiteral("x"), 3600, 0, 1, 3600, 0, 60)};
}

// One stop entry of 60 seconds under a label. The tests read the label back to see which answer a
// half of the stop chart holds.
QList<QVariant> oneEntry(const char* label)
{
    return {oeetest::entry(QLatin1String(label), {{QStringLiteral("抛线"), 60.0}})};
}

} // namespace

TEST_F(MainPageTest, DocksAndTitles)
{
    const struct {
        ZVDockWidget* dock;
        const char* name;
        const char* title;
    } docks[] = {{ui.dockWidget_table, "dockWidget_table", "设备数据"}, {ui.dockWidget_oee, "dockWidget_oee", "设备综合效率"},
        {ui.dockWidget_time, "dockWidget_time", "设备状态时间分布"},
        {ui.dockWidget_planOutStop, "dockWidget_planOutStop", "非计划停机时间分布"}};
    for (const auto& d : docks) {
        EXPECT_EQ(d.dock->objectName(), QLatin1String(d.name));
        EXPECT_EQ(d.dock->windowTitle(), QString::fromUtf8(d.title));
        // Compared for equality, so a dock that could also be closed or floated fails. A dock is
        // hidden through the context menu instead.
        EXPECT_EQ(d.dock->features(), QDockWidget::DockWidgetMovable);
        EXPECT_EQ(d.dock->minimumSize(), QSize(300, 250));
    }
    // Without a central widget the docks share the whole window among themselves.
    EXPECT_EQ(page.centralWidget(), nullptr);
    EXPECT_EQ(page.dockWidgetArea(ui.dockWidget_planOutStop), Qt::RightDockWidgetArea);
}

TEST_F(MainPageTest, AnswersRoutedByType)
{
    // Each type and what it reaches: table rows, pie text, time groups,
    // stop entries.
    const struct {
        int type;
        bool table, pies, time, stops;
    } cases[] = {
        {0, false, false, false, false}, {1, true, false, false, false}, {2, false, true, false, false},
        {3, false, false, true, false}, {4, false, false, false, true}, {5, true, true, true, true},
        {6, false, false, false, false}, {-1, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A new page for each type: what an earlier case had loaded would otherwise still be there
        // and count as reached.
        ZVOEEMainPage fresh;
        const ZVOEEMainPage::Form& f = fresh.form();
        fresh.queryDateOEEDataResult(c.type, oneRow("G"), oneEntry("cur"), oneEntry("his"));
        // Comparing the condition with the flag checks both directions: a dock that should load
        // did, and one that should not was left alone.
        EXPECT_EQ(f.dockWidgetContents_table->treeWidget()->model()->rowCount() == 1, c.table);
        // 63.0% is the gauge text before any data, so any other text means the answer arrived.
        EXPECT_EQ(f.dockWidgetContents_oee->chart(0)->valueText() != QLatin1String("63.0%"), c.pies);
        EXPECT_EQ(f.dockWidgetContents_time->groups().size() == 1, c.time);
        EXPECT_EQ(f.dockWidgetContents_planOutStop->current().size() == 1, c.stops);
        EXPECT_EQ(f.dockWidgetContents_planOutStop->history().size() == 1, c.stops);
    }
}

TEST_F(MainPageTest, LiveAnswerSkipsDocksInHistoryMode)
{
    // Type 5 fills the four docks while none is in history mode, which gives the later checks a
    // known starting state.
    page.queryDateOEEDataResult(5, oneRow("Live"), oneEntry("c1"), oneEntry("h1"));
    // The second type 5 answer must leave this dock alone, because its period flag is set. The
    // same holds for the time chart below.
    ui.dockWidgetContents_table->setPeriod(true, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-02"));
    ui.dockWidgetContents_time->setPeriod(true, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-02"));
    ui.dockWidgetContents_planOutStop->setPeriod(true, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-02"));
    // The window is not shown at all: the page's own flag still counts.
    page.queryDateOEEDataResult(5, oneRow("Later"), oneEntry("c2"), oneEntry("h2"));
    // Fetched once and read again after the period answer further down, so the table has to refill
    // this model rather than replace it.
    const ZVTreeModel* model = ui.dockWidgetContents_table->treeWidget()->model();
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Live"));
    EXPECT_EQ(ui.dockWidgetContents_time->groups().at(0).name, QStringLiteral("Live"));
    // The stop chart is split: its current half still follows live answers (c1 becomes c2) while
    // its history half keeps h1, since a period is shown there.
    EXPECT_EQ(OeePlanOutStopEntry::fromVariant(ui.dockWidgetContents_planOutStop->current().at(0)).label, "c2");
    EXPECT_EQ(OeePlanOutStopEntry::fromVariant(ui.dockWidgetContents_planOutStop->history().at(0)).label, "h1");
    // The stop chart's own answer fills both halves, the period below.
    page.queryDateOEEDataResult(4, {}, oneEntry("c3"), oneEntry("period"));
    EXPECT_EQ(OeePlanOutStopEntry::fromVariant(ui.dockWidgetContents_planOutStop->current().at(0)).label, "c3");
    EXPECT_EQ(OeePlanOutStopEntry::fromVariant(ui.dockWidgetContents_planOutStop->history().at(0)).label, "period");
    // Another live answer after the period has loaded: the history half must still show the
    // period, not h4.
    page.queryDateOEEDataResult(5, oneRow("Later"), oneEntry("c4"), oneEntry("h4"));
    EXPECT_EQ(OeePlanOutStopEntry::fromVariant(ui.dockWidgetContents_planOutStop->history().at(0)).label, "period");
    // A period answer still loads its dock.
    page.queryDateOEEDataResult(1, oneRow("Period"), {}, {});
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Period"));
    // The table's dock holds a bar chart beside the tree, and one answer has to fill both.
    EXPECT_EQ(ui.dockWidgetContents_table->barChart()->groups().at(0).name, QStringLiteral("Period"));
}

TEST_F(MainPageTest, DisplaySettingsApplied)
{
    QList<QVariant> values;
    // Nineteen values in the order of the setting indexes. The first three belong to the top title
    // and the clock and are not checked here. 10.7, 450.7 and 10.5 carry fractions to show which
    // settings are cut to whole numbers.
    for (double v : {40.0, 20.0, 1.0, 25.0, 14.0, 16.0, 10.7, 13.0, 450.7, 30.0, 22.0, 320.0, 11.0, 17.0, 330.0, 12.0, 18.0, 10.5, 340.0})
        values << v;
    page.initDataSave(values);
    for (ZVDockWidget* d : {ui.dockWidget_table, ui.dockWidget_oee, ui.dockWidget_time, ui.dockWidget_planOutStop})
        EXPECT_EQ(d->titleFontSize(), 25);
    EXPECT_EQ(ui.dockWidgetContents_table->headerFontSize(), 14.0);
    EXPECT_EQ(ui.dockWidgetContents_table->dataFontSize(), 16.0);
    // The stored 10.7 is cut to 10, unlike the stop chart's figure size below, which keeps its
    // 10.5.
    EXPECT_EQ(ui.dockWidgetContents_table->legendFontSize(), 10.0);
    EXPECT_EQ(ui.dockWidgetContents_table->titleFontSize(), 13.0);
    EXPECT_EQ(ui.dockWidget_table->minimumWidth(), 450);
    // Setting the width must not disturb the height of 250 that the dock was built with.
    EXPECT_EQ(ui.dockWidget_table->minimumHeight(), 250);
    EXPECT_EQ(ui.dockWidgetContents_oee->valueFontSize(), 30.0);
    EXPECT_EQ(ui.dockWidgetContents_oee->titleFontSize(), 22.0);
    EXPECT_EQ(ui.dockWidget_oee->minimumWidth(), 320);
    EXPECT_EQ(ui.dockWidgetContents_time->legendFontSize(), 11.0);
    EXPECT_EQ(ui.dockWidgetContents_time->titleFontSize(), 17.0);
    EXPECT_EQ(ui.dockWidget_time->minimumWidth(), 330);
    EXPECT_EQ(ui.dockWidgetContents_planOutStop->legendFontSize(), 12.0);
    EXPECT_EQ(ui.dockWidgetContents_planOutStop->titleFontSize(), 18.0);
    // Taken with its fraction: this size is not cut to a whole number.
    EXPECT_EQ(ui.dockWidgetContents_planOutStop->tipsValueFontSize(), 10.5);
    EXPECT_EQ(ui.dockWidget_planOutStop->minimumWidth(), 340);
}

// The widths come from the settings store; a damaged one must not stretch
// the dashboard past every screen or push a dock out of reach.
TEST_F(MainPageTest, StoredDockWidthsAreHeldToTheMenusRange)
{
    // Finite widths are held to 0 to 999 and lose their fraction. 1e10 does not fit an int, and
    // converting such a double is undefined in C++, so the limit has to be applied before the
    // conversion. Infinity gives 0 rather than 999, because a number that is not finite reads as 0
    // before the range is considered.
    const struct {
        double stored;
        int width;
    } cases[] = {{450.7, 450}, {0, 0}, {999, 999}, {1000, 999}, {5000, 999}, {1e9, 999}, {1e10, 999}, {-50, 0}, {-1e10, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 0}};
    for (const auto& c : cases) {
        QList<QVariant> values;
        // 12 is a legal font size, so just the widths set below are out of the ordinary.
        for (int i = 0; i < 19; ++i)
            values << 12.0;
        // The indexes of the four minimum widths: table, gauges, time chart and stop chart.
        for (int i : {8, 11, 14, 18})
            values[i] = c.stored;
        page.initDataSave(values);
        for (ZVDockWidget* d : {ui.dockWidget_table, ui.dockWidget_oee, ui.dockWidget_time, ui.dockWidget_planOutStop})
            EXPECT_EQ(d->minimumWidth(), c.width) << c.stored << " " << d->objectName().toStdString();
        // Three columns of docks side by side at most.
        EXPECT_LE(page.minimumSizeHint().width(), 3 * 999 + 20) << c.stored;
    }
}

// updateData marks the page stale and refreshTick sends the query, clearing the mark. The test
// calls the tick itself, so it need not wait for a timer.
TEST_F(MainPageTest, RefreshIsThrottledToOneQueryPerTick)
{
    QSignalSpy spy(&page, &ZVOEEMainPage::sQueryDateOEEData);
    page.refreshTick();
    EXPECT_EQ(spy.count(), 0); // nothing stale
    // Ten updates between two ticks must collapse into a single query.
    for (int i = 0; i < 10; ++i)
        page.updateData();
    EXPECT_EQ(spy.count(), 0);
    page.refreshTick();
    ASSERT_EQ(spy.count(), 1);
    // A range of one day, from today to today, and type 5, whose answer serves the four docks
    // together.
    EXPECT_EQ(spy.at(0), (QList<QVariant>{today, today, 5}));
    // No update came since the last tick, so this one stays silent.
    page.refreshTick();
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(MainPageTest, MenuEntries)
{
    BuiltMenu m(page);
    // The lists are compared whole, so the order of the entries counts as well as their wording.
    EXPECT_EQ(oeetest::textsOf(&m.menu),
        (QStringList{"标题/时间日期", "设备数据", "设备综合效率", "非计划停机时间分布", "设备状态时间分布", "控件标题大小",
            "全屏", "其他设置", "计划停机项设置", "计划上下班时间设置", "表格数据"}));
    EXPECT_EQ(oeetest::textsOf(m.sub("标题/时间日期")),
        (QStringList{"标题文字大小", "时间日期文字大小", "时间日期居左", "时间日期居中", "时间日期居右"}));
    EXPECT_EQ(oeetest::textsOf(m.sub("设备数据")), (QStringList{"隐藏", "表头文字大小", "数据文字大小", "图例文字大小",
                                                      "底部标题文字大小", "设置最小宽度", "历史数据", "恢复"}));
    EXPECT_EQ(oeetest::textsOf(m.sub("设备综合效率")), (QStringList{"隐藏", "数值文字大小", "标题文字大小", "设置最小宽度"}));
    EXPECT_EQ(oeetest::textsOf(m.sub("非计划停机时间分布")),
        (QStringList{"隐藏", "图例文字大小", "标题文字大小", "数字文字大小", "设置最小宽度", "历史数据", "恢复"}));
    EXPECT_EQ(oeetest::textsOf(m.sub("设备状态时间分布")),
        (QStringList{"隐藏", "图例文字大小", "标题文字大小", "设置最小宽度", "历史数据", "恢复"}));
    for (const QAction* a : m.menu.actions())
        EXPECT_FALSE(a->isCheckable());

    // Show and hide: worded after the dock, nothing saved.
    QSignalSpy saves(&page, &ZVOEEMainPage::sSaveKeyAttr);
    EXPECT_TRUE(m.choose("设备数据", "隐藏"));
    // isHidden tells whether the dock was hidden explicitly. The page is never shown in this test,
    // so isVisible would be false for a dock that is not hidden too.
    EXPECT_TRUE(ui.dockWidget_table->isHidden());
    page.setFullScreenFlag(true);
    // A second menu is built so that its wording reflects the hidden dock and the full-screen flag
    // set since the first one.
    BuiltMenu again(page);
    EXPECT_EQ(oeetest::textsOf(again.sub("设备数据")).first(), QStringLiteral("显示"));
    EXPECT_TRUE(again.sub("设备综合效率")->actions().first()->text() == QStringLiteral("隐藏"));
    EXPECT_NE(oeetest::actionAt(&again.menu, "取消全屏"), nullptr);
    EXPECT_TRUE(again.choose("设备数据", "显示"));
    EXPECT_FALSE(ui.dockWidget_table->isHidden());
    EXPECT_EQ(saves.count(), 0);
}

TEST_F(MainPageTest, MenuSignals)
{
    // The signals are held as SIGNAL strings because their parameters differ, and one column could
    // not hold pointers to members of different types. An entry without a submenu has a null sub.
    // The two size entries send their own text as the argument; the clock positions send -1, 0 and
    // 1 for left, centre and right.
    const struct {
        const char* top;
        const char* sub;
        const char* signal;
        QList<QVariant> args;
    } cases[] = {
        {"标题/时间日期", "标题文字大小", SIGNAL(sChangedTitleFontSize(QString)), {QStringLiteral("标题文字大小")}},
        {"标题/时间日期", "时间日期文字大小", SIGNAL(sChangedDateTimeFontSize(QString)), {QStringLiteral("时间日期文字大小")}},
        {"标题/时间日期", "时间日期居左", SIGNAL(sChangedDateTimeLocPos(int)), {-1}},
        {"标题/时间日期", "时间日期居中", SIGNAL(sChangedDateTimeLocPos(int)), {0}},
        {"标题/时间日期", "时间日期居右", SIGNAL(sChangedDateTimeLocPos(int)), {1}},
        {"全屏", nullptr, SIGNAL(sCheckFullScreen()), {}},
        {"其他设置", nullptr, SIGNAL(sSettingPageShow()), {}},
        {"计划停机项设置", nullptr, SIGNAL(sPlanShutSettingPageShow()), {}},
        {"计划上下班时间设置", nullptr, SIGNAL(sPlanWorkTimeSettingPageShow()), {}},
        {"表格数据", nullptr, SIGNAL(sTablePageShow()), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub ? c.sub : c.top);
        QSignalSpy spy(&page, c.signal);
        QSignalSpy saves(&page, &ZVOEEMainPage::sSaveKeyAttr);
        BuiltMenu m(page);
        ASSERT_TRUE(m.choose(QString::fromUtf8(c.top), c.sub ? QString::fromUtf8(c.sub) : QString()));
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0), c.args);
        // These entries just announce the choice; the page itself saves nothing for them.
        EXPECT_EQ(saves.count(), 0);
    }
}

TEST_F(MainPageTest, HistoryAndRestore)
{
    const QDate begin(2024, 5, 1), end(2024, 5, 3);
    // Restoring asks for a single day. For the table and the time chart that is today, 2024-05-06;
    // for the stop chart it is the day before, 2024-05-05, because its lower half shows the past
    // while the upper one stays current.
    const struct {
        const char* dock;
        int type;
        QDate restored;
        std::function<bool()> inHistory;
    } cases[] = {
        {"设备数据", 1, today, [&] { return ui.dockWidgetContents_table->isPeriodShown(); }},
        {"设备状态时间分布", 3, today, [&] { return ui.dockWidgetContents_time->isPeriodShown(); }},
        {"非计划停机时间分布", 4, today.addDays(-1), [&] { return ui.dockWidgetContents_planOutStop->isPeriodShown(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dock);
        QSignalSpy spy(&page, &ZVOEEMainPage::sQueryDateOEEData);
        // Holds what the date dialog is answered with, so begin, end and accept have to be set
        // before the menu entry is chosen.
        DialogAnswers answers;
        answers.begin = begin;
        answers.end = end;
        // The page is in history mode by the time the query leaves.
        bool modeAtQuery = false;
        // Reads the mode from inside the signal: a check made after choose() returns could not
        // tell whether the mode was set before or after the query left.
        auto probe = QObject::connect(&page, &ZVOEEMainPage::sQueryDateOEEData, [&] { modeAtQuery = c.inHistory(); });
        BuiltMenu(page).choose(QString::fromUtf8(c.dock), QStringLiteral("历史数据"));
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0), (QList<QVariant>{begin, end, c.type}));
        EXPECT_TRUE(modeAtQuery);
        EXPECT_TRUE(c.inHistory());

        // A cancelled dialog sends no query, so the count stays at 1.
        answers.accept = false;
        BuiltMenu(page).choose(QString::fromUtf8(c.dock), QStringLiteral("历史数据"));
        EXPECT_EQ(spy.count(), 1);

        BuiltMenu(page).choose(QString::fromUtf8(c.dock), QStringLiteral("恢复"));
        ASSERT_EQ(spy.count(), 2);
        EXPECT_EQ(spy.at(1), (QList<QVariant>{c.restored, c.restored, c.type}));
        EXPECT_FALSE(c.inHistory());
        // Restoring again still sends the query.
        BuiltMenu(page).choose(QString::fromUtf8(c.dock), QStringLiteral("恢复"));
        EXPECT_EQ(spy.count(), 3);
        // The probe captures modeAtQuery and c by reference, and both end with this round of the
        // loop while page lives on. Left connected, it would write to a dead variable at the next
        // query.
        QObject::disconnect(probe);
    }
    // Leaving history mode does not clear the label: it keeps the text of the last period chosen.
    EXPECT_EQ(ui.dockWidgetContents_table->label()->text(), QStringLiteral("2024-05-01 —— 2024-05-03"));
}

TEST_F(MainPageTest, SizeEntriesApplyAndSaveTheTypedValue)
{
    // typed is what the user enters, saved what the field lets through: where a digit is refused
    // the two differ, as with 4567, which becomes 456. now reads the value back from the widget,
    // so a size that was saved but not applied is caught too.
    const struct {
        const char* top;
        const char* sub;
        const char* typed;
        const char* key;
        const char* saved;
        std::function<double()> now;
    } cases[] = {
        // A top of 99 refuses a third digit; 100 and 999 take three.
        {"设备数据", "表头文字大小", "123", "tableHeaderViewFontSize", "12", [&] { return ui.dockWidgetContents_table->headerFontSize(); }},
        {"设备数据", "数据文字大小", "15", "tableDataFontSize", "15", [&] { return ui.dockWidgetContents_table->dataFontSize(); }},
        {"设备数据", "图例文字大小", "500", "tableLegendFontSize", "500", [&] { return ui.dockWidgetContents_table->legendFontSize(); }},
        {"设备数据", "底部标题文字大小", "14", "tableTitleFontSize", "14", [&] { return ui.dockWidgetContents_table->titleFontSize(); }},
        {"设备数据", "设置最小宽度", "4567", "tableMinimumWidth", "456", [&] { return double(ui.dockWidget_table->minimumWidth()); }},
        {"设备综合效率", "数值文字大小", "30", "oeeValueFontSize", "30", [&] { return ui.dockWidgetContents_oee->valueFontSize(); }},
        {"设备综合效率", "标题文字大小", "21", "oeeValueTitleFontSize", "21", [&] { return ui.dockWidgetContents_oee->titleFontSize(); }},
        {"设备综合效率", "设置最小宽度", "310", "oeeValueMinimumWidth", "310", [&] { return double(ui.dockWidget_oee->minimumWidth()); }},
        {"非计划停机时间分布", "图例文字大小", "8", "oeePlanOutStopLegendFontSize", "8", [&] { return ui.dockWidgetContents_planOutStop->legendFontSize(); }},
        {"非计划停机时间分布", "标题文字大小", "19", "oeePlanOutStopTitleFontSize", "19", [&] { return ui.dockWidgetContents_planOutStop->titleFontSize(); }},
        {"非计划停机时间分布", "数字文字大小", "11", "oeePlanOutStopTipsValueFontSize", "11", [&] { return ui.dockWidgetContents_planOutStop->tipsValueFontSize(); }},
        {"非计划停机时间分布", "设置最小宽度", "333", "oeePlanOutStopMinimumWidth", "333", [&] { return double(ui.dockWidget_planOutStop->minimumWidth()); }},
        {"设备状态时间分布", "图例文字大小", "7", "oeeTimeLegendFontSize", "7", [&] { return ui.dockWidgetContents_time->legendFontSize(); }},
        {"设备状态时间分布", "标题文字大小", "16", "oeeTimeTitleFontSize", "16", [&] { return ui.dockWidgetContents_time->titleFontSize(); }},
        {"设备状态时间分布", "设置最小宽度", "301", "oeeTimeMinimumWidth", "301", [&] { return double(ui.dockWidget_time->minimumWidth()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        QSignalSpy saves(&page, &ZVOEEMainPage::sSaveKeyAttr);
        DialogAnswers answers;
        answers.typed = QString::fromUtf8(c.typed);
        ASSERT_TRUE(BuiltMenu(page).choose(QString::fromUtf8(c.top), QString::fromUtf8(c.sub)));
        // The dialog carries the text of the menu entry as its title, so the user sees which size
        // is being changed.
        EXPECT_EQ(answers.shownTitle, QString::fromUtf8(c.sub));
        ASSERT_EQ(saves.count(), 1);
        // Both arguments are strings, the setting's key and the number as text.
        EXPECT_EQ(saves.at(0), (QList<QVariant>{QString::fromUtf8(c.key), QString::fromUtf8(c.saved)}));
        // The widget must hold the same number that was saved: a width typed as 4567 is saved as
        // "456" and applied as 456.
        EXPECT_EQ(c.now(), QString::fromUtf8(c.saved).toDouble());
    }
}

TEST_F(MainPageTest, SizeDialogEdgeCases)
{
    DialogAnswers answers;
    QSignalSpy saves(&page, &ZVOEEMainPage::sSaveKeyAttr);
    // Opened with the current value truncated.
    ui.dockWidgetContents_oee->setValueFontSize(12.7);
    answers.accept = false;
    BuiltMenu(page).choose(QStringLiteral("设备综合效率"), QStringLiteral("数值文字大小"));
    EXPECT_EQ(answers.shownValue, QStringLiteral("12"));
    EXPECT_EQ(saves.count(), 0);
    // The field showed 12, but cancelling must not write that shortened number back over 12.7.
    EXPECT_EQ(ui.dockWidgetContents_oee->valueFontSize(), 12.7);

    // An empty field, or a font size too small to read, changes and saves
    // nothing; a width may be as small as 0.
    const struct {
        const char* sub;
        const char* entry;
        bool clear;
        const char* typed;
        bool saved;
    } refusals[] = {
        {"设备数据", "数据文字大小", true, "", false},
        {"设备数据", "数据文字大小", false, "5", false},
        {"设备数据", "数据文字大小", false, "0", false},
        {"设备数据", "数据文字大小", false, "6", true},
        {"设备数据", "设置最小宽度", true, "", false},
        {"设备数据", "设置最小宽度", false, "0", true},
    };
    answers.accept = true;
    for (const auto& r : refusals) {
        SCOPED_TRACE(std::string(r.entry) + " '" + r.typed + "'");
        // One spy serves the whole loop here, so it is emptied before each case.
        saves.clear();
        // Both values are reset for each case, since an accepted one changes them: after the 6 has
        // been taken, a later refusal could no longer be checked against 12.
        ui.dockWidgetContents_table->setDataFontSize(12);
        ui.dockWidget_table->setMinimumWidth(300);
        answers.clear = r.clear;
        answers.typed = QString::fromUtf8(r.typed);
        BuiltMenu(page).choose(QString::fromUtf8(r.sub), QString::fromUtf8(r.entry));
        EXPECT_EQ(saves.count(), r.saved ? 1 : 0);
        if (!r.saved) {
            EXPECT_EQ(ui.dockWidgetContents_table->dataFontSize(), 12.0);
            EXPECT_EQ(ui.dockWidget_table->minimumWidth(), 300);
        }
    }
}

// "确定" on an empty field or a size below the smallest keeps the dialog
// open, gives the field its old value back and says why.
TEST(OeeSizeDialog, RefusesEmptyAndTooSmallSizesSayingWhy)
{
    // The smallest size is 6, and 6 itself is accepted.
    const struct {
        const char* typed;
        const char* hint; // empty: accepted
    } cases[] = {{"", "不能为空，已恢复原值"}, {"5", "最小为 6，已恢复原值"}, {"6", ""}, {"40", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ZVOEEFontSizeSettingPage dialog;
        dialog.setMinimum(6);
        dialog.setValue(20);
        // show() returns at once where exec() would block, so the test can type and click itself,
        // and isVisible later tells whether the dialog closed.
        dialog.show();
        dialog.lineEdit()->setText(QString::fromUtf8(c.typed));
        // The button is looked up by its object name; renaming it in the dialog breaks this test.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        // The first character of an empty C string is 0, which marks the cases that are accepted.
        if (*c.hint == 0) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.value(), QString::fromUtf8(c.typed).toInt());
        } else {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.hintLabel()->text(), QString::fromUtf8(c.hint));
            EXPECT_FALSE(dialog.hintLabel()->isHidden());
            // 20 is the value set before typing; the refused text must not remain in the field.
            EXPECT_EQ(dialog.lineEdit()->text(), QStringLiteral("20"));
        }
    }
}

// A size saved as 0 before the dialogs refused it reads as its default, so
// the dock titles come back after a restart; widths and the clock's place
// are taken as stored.
TEST(OeeSizeDialog, StoredSizesTooSmallToReadFallBackToDefaults)
{
    QList<QVariant> stored;
    for (int i = 0; i < OeeSettingCount; ++i)
        stored << 0;
    const OeeDisplaySettings read(stored);
    const OeeDisplaySettings defaults;
    for (int i = 0; i < OeeSettingCount; ++i) {
        SCOPED_TRACE(oeeSettingKey(i));
        // A stored 0 gives 35 for the top title, a font size, but stays 0 for a minimum width,
        // where 0 is a legal value.
        EXPECT_EQ(read.value(i), isOeeFontSizeSetting(i) ? defaults.value(i) : 0.0);
    }
    // The limit is applied to the number as stored: 5.9 is not rounded up to 6 but falls back to
    // 35.
    EXPECT_EQ(OeeDisplaySettings({5.9}).value(TopTitleFontSize), 35.0);
    EXPECT_EQ(OeeDisplaySettings({6}).value(TopTitleFontSize), 6.0);
    // The fallback is the setting's own default: the dock titles, fourth in the list, return to
    // 20.
    EXPECT_EQ(OeeDisplaySettings({35, 18, 0, 2}).value(TitleFontSize), 20.0);
}

TEST_F(MainPageTest, ControlTitleSizeSetsAllDocksAndSavesOnce)
{
    DialogAnswers answers;
    answers.typed = QStringLiteral("30");
    QSignalSpy saves(&page, &ZVOEEMainPage::sSaveKeyAttr);
    // Just the gauges' dock is given 22, and the dialog then opens on 22: this dock supplies the
    // value shown for all four.
    ui.dockWidget_oee->setTitleFontSize(22);
    ASSERT_TRUE(BuiltMenu(page).choose(QStringLiteral("控件标题大小")));
    EXPECT_EQ(answers.shownValue, QStringLiteral("22"));
    // The four docks share the key titleFontSize, so one choice makes one save, not four.
    ASSERT_EQ(saves.count(), 1);
    EXPECT_EQ(saves.at(0), (QList<QVariant>{QStringLiteral("titleFontSize"), QStringLiteral("30")}));
    for (ZVDockWidget* d : {ui.dockWidget_table, ui.dockWidget_oee, ui.dockWidget_time, ui.dockWidget_planOutStop})
        EXPECT_EQ(d->titleFontSize(), 30);
}

#ifdef ZV_OEE_LANGRC
namespace {

// Every text the dashboard shows of its own: window, docks, gauges, table
// header, stop names and the whole context menu.
QStringList dashboardTexts(ZVOEEPage& window)
{
    // Texts are gathered in a fixed order, so two lists taken from the same window can be compared
    // entry by entry.
    QStringList texts;
    ZVOEEMainPage& page = *window.mainPage();
    const ZVOEEMainPage::Form& ui = page.form();
    texts << window.windowTitle();
    for (ZVDockWidget* dock : {ui.dockWidget_table, ui.dockWidget_oee, ui.dockWidget_time, ui.dockWidget_planOutStop})
        texts << dock->windowTitle();
    for (int i = 0; i < 4; ++i)
        texts << ui.dockWidgetContents_oee->chart(i)->title();
    const QAbstractItemModel* tree = ui.dockWidgetContents_table->treeWidget()->model();
    for (int c = 0; c < tree->columnCount(); ++c)
        texts << tree->headerData(c, Qt::Horizontal).toString();
    texts << ui.dockWidgetContents_planOutStop->items() << ui.dockWidgetContents_planOutStop->lowerLabel();
    // Makes the menu offer the entry for leaving full screen. The flag stays set on the window
    // afterwards, so a later call for the same window finds the same state.
    page.setFullScreenFlag(true);
    BuiltMenu m(page);
    for (const QAction* a : m.menu.actions()) {
        texts << a->text();
        // Entries that open a submenu add its texts as well, one level deep.
        if (a->menu())
            texts << oeetest::textsOf(a->menu());
    }
    return texts;
}

// Returns the texts that hold at least one character from U+3000 to U+9FFF, which takes in CJK
// punctuation and ideographs, or a full-width form. They come back whole, joined by a bar, so a
// failed check prints the offending texts; an empty result means there were none.
QString chineseIn(const QStringList& texts)
{
    static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    return texts.filter(cjk).join(QLatin1Char('|'));
}

void switchLanguage(QWidget& window)
{
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event before it returns, so the texts can be read straight away
    // without an event loop running.
    QCoreApplication::sendEvent(&window, &change);
}

} // namespace

// A dashboard opened after the switch to English: its window, docks, gauges,
// table header and whole context menu carry no Chinese.
TEST(OeeEnglish, DashboardBuiltAfterTheSwitch)
{
    QTranslator english;
    // An assertion, because without the translation the rest of the test would just compare
    // Chinese texts.
    ASSERT_TRUE(english.load(QStringLiteral("en.qm"), QStringLiteral(ZV_OEE_LANGRC)));
    // Installed before the window exists, so texts set while it is being built are looked up in
    // English.
    QCoreApplication::installTranslator(&english);
    QStringList texts;
    {
        ZVOEEPage window;
        // The texts are copied out here, since the window is gone at the end of this block, before
        // the translator is removed.
        texts = dashboardTexts(window);
    }
    QCoreApplication::removeTranslator(&english);

    EXPECT_EQ(chineseIn(texts).toStdString(), "");
    EXPECT_TRUE(texts.contains(QStringLiteral("Machine data")));
    // Present because dashboardTexts sets the full-screen flag before it builds the menu.
    EXPECT_TRUE(texts.contains(QStringLiteral("Exit full screen")));
}

// A dashboard built in Chinese follows a switch to English and back: no
// text stays in the language before, while the host's stop names, being
// data, stay as they came.
TEST(OeeEnglish, DashboardFollowsASwitchBothWays)
{
    ZVOEEPage window;
    // The reference for the way back, taken before any translator is installed.
    const QStringList chinese = dashboardTexts(window);
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("en.qm"), QStringLiteral(ZV_OEE_LANGRC)));
    QCoreApplication::installTranslator(&english);
    // The translator has to be installed first: the window looks its texts up again while handling
    // this event.
    switchLanguage(window);
    const QStringList inEnglish = dashboardTexts(window);
    QCoreApplication::removeTranslator(&english);
    switchLanguage(window);
    EXPECT_EQ(chineseIn(inEnglish).toStdString(), "");
    EXPECT_TRUE(inEnglish.contains(QStringLiteral("Machine data")));
    // Comparing the full lists catches a text left in English, which a search for Chinese
    // characters would miss.
    EXPECT_EQ(dashboardTexts(window), chinese);

    // The stop names shown until now were translated with the rest; names set through this call
    // must be left as they are.
    window.mainPage()->updatePlanOutStopItems({QStringLiteral("断线")});
    QCoreApplication::installTranslator(&english);
    switchLanguage(window);
    EXPECT_EQ(window.mainPage()->form().dockWidgetContents_planOutStop->items(), QStringList{QStringLiteral("断线")});
    QCoreApplication::removeTranslator(&english);
}
#endif
