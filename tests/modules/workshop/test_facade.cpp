// The library as the host sees it: requests come back through the
// callbacks with the host's context, data calls arrive at the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QSet>
#include <QTranslator>
#include <QWidget>
#include <QLocale>

#include <functional>
#include <memory>
#include <utility>

#include "zvworkshopmanage.h"

namespace {

using CountMap = QMap<QString, int>;

struct Calls {
    QStringList log;
    QList<void*> contexts;
};
Calls g_calls;

void onQuery(void* ctx, QString const& date)
{
    g_calls.contexts.append(ctx);
    g_calls.log.append("query " + date);
}
void onAdd(void* ctx, QString const& date, QString const& plan, QString const& file, CountMap const& counts, int n)
{
    g_calls.contexts.append(ctx);
    g_calls.log.append(QStringLiteral("add %1 %2 %3 %4 %5").arg(date, plan, file).arg(counts.value("m1")).arg(n));
}
void onEdit(void* ctx, QString const& date, QString const& oldPlan, QString const& newPlan, QString const& oldFile,
            QString const& newFile, CountMap const& counts, int n)
{
    g_calls.contexts.append(ctx);
    g_calls.log.append(QStringLiteral("edit %1 %2 %3 %4 %5 %6 %7")
                           .arg(date, oldPlan, newPlan, oldFile, newFile)
                           .arg(counts.size())
                           .arg(n));
}
void onDel(void* ctx, QString const& date, QString const& plan)
{
    g_calls.contexts.append(ctx);
    g_calls.log.append(QStringLiteral("del %1 %2").arg(date, plan));
}
void onStop(void* ctx)
{
    g_calls.contexts.append(ctx);
    g_calls.log.append("stop");
}
void onWork(void* ctx)
{
    g_calls.contexts.append(ctx);
    g_calls.log.append("work");
}
void onDay(void* ctx)
{
    g_calls.contexts.append(ctx);
    g_calls.log.append("day");
}

// The library's top-level windows of one class (its classes are hidden,
// so they are known by their meta-object names only).
QSet<QWidget*> windowsOf(const char* className, bool visibleOnly = false)
{
    QSet<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QLatin1String(w->metaObject()->className()) == QLatin1String(className) && (!visibleOnly || w->isVisible()))
            found.insert(w);
    return found;
}

QSet<QWidget*> dashboardWindows()
{
    return windowsOf("zvworkshop::ZVWorkshopManagePage");
}

// The dashboard window a facade made (windows outlive their facades).
QWidget* newDashboardWindow(const QSet<QWidget*>& before)
{
    const QSet<QWidget*> now = dashboardWindows() - before;
    return now.size() == 1 ? *now.begin() : nullptr;
}

// The texts of the library's notices on screen.
QStringList shownNotices()
{
    QStringList out;
    for (QWidget* toast : windowsOf("zvnotify::ZVNotifyWidget", true))
        out << toast->findChild<QLabel*>(QStringLiteral("label_content"))->text();
    return out;
}

// A day's plan data with `orders` orders named prefix0, prefix1, ..., each
// 90 of 100 made with its notice at 80 %, so each posts a notice.
QVariantList ordersPastTheirMark(const QString& prefix, int orders)
{
    const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
    QVariantList rows;
    for (int i = 0; i < orders; ++i)
        rows << QVariant(QVariantList{prefix + QString::number(i), today, "m1", "M-01", "一车间", "f.nc", 100, 90, 80,
                                      QVariant::fromValue(CountMap())});
    return {QVariant(rows), 0, 0, 0};
}

// The dashboard and plan-order windows of a new facade, once feed() has
// made it and given it a day's data (windows outlive their facades, so the
// earlier ones are left out); nulls where there is not exactly one new one.
std::pair<QWidget*, QWidget*> windowsOfNewFacade(const std::function<void()>& feed)
{
    const QSet<QWidget*> dashboardsBefore = dashboardWindows();
    const QSet<QWidget*> planWindowsBefore = windowsOf("zvworkshop::ZVTableViewPlanPage");
    feed();
    const QSet<QWidget*> planWindows = windowsOf("zvworkshop::ZVTableViewPlanPage") - planWindowsBefore;
    return {newDashboardWindow(dashboardsBefore), planWindows.size() == 1 ? *planWindows.begin() : nullptr};
}

// Raises every request of the window once.
void raiseEveryRequest(QWidget* window)
{
    const CountMap counts{{"m1", 7}};
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "sQueryDatePlan", Q_ARG(QDate, QDate(2024, 5, 7))));
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "sAddDatePlan", Q_ARG(QString, "2024-05-07"), Q_ARG(QString, "P"),
                                          Q_ARG(QString, "f"), QArgument<CountMap>("QMap<QString,int>", counts), Q_ARG(int, 80)));
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "sEditDatePlan", Q_ARG(QString, "2024-05-07"), Q_ARG(QString, "P"),
                                          Q_ARG(QString, "Q"), Q_ARG(QString, "f"), Q_ARG(QString, "g"),
                                          QArgument<CountMap>("QMap<QString,int>", counts), Q_ARG(int, 0)));
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "sDelDatePlan", Q_ARG(QString, "2024-05-07"), Q_ARG(QString, "Q")));
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "sPlanStopSettingShow"));
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "sPlanWorkTimeSettingShow"));
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "sUpdateDateInit"));
}

} // namespace

TEST(WorkshopFacadeTest, RequestsReachTheirCallbacks)
{
    g_calls = Calls();
    const QSet<QWidget*> before = dashboardWindows();
    ZVWorkshopManage module;
    QWidget* window = newDashboardWindow(before);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("车间管理看板"));
    EXPECT_FALSE(window->isVisible());

    // No callbacks: every request is dropped quietly.
    raiseEveryRequest(window);
    EXPECT_TRUE(g_calls.log.isEmpty());

    // Callbacks without a context get a null one.
    module.setAddDatePlanCB(&onAdd);
    module.setEditDatePlanCB(&onEdit);
    module.setDelDatePlanCB(&onDel);
    module.setQueryDatePlanCB(&onQuery);
    module.setPlanStopSettingPageShowCB(&onStop);
    module.setUpdateDateInitDataCB(&onDay);
    module.setPlanWorkTimeSettingPageShowCB(&onWork);
    raiseEveryRequest(window);
    EXPECT_EQ(g_calls.log.join('|').toStdString(),
              "query 2024-05-07|add 2024-05-07 P f 7 80|edit 2024-05-07 P Q f g 1 0|del 2024-05-07 Q|stop|work|day");
    for (void* ctx : g_calls.contexts)
        EXPECT_EQ(ctx, nullptr);

    int host = 0;
    module.setData(&host);
    module.setQueryDatePlanCB(nullptr);
    g_calls = Calls();
    raiseEveryRequest(window);
    EXPECT_EQ(g_calls.log.size(), 6);
    for (void* ctx : g_calls.contexts)
        EXPECT_EQ(ctx, &host);
}

TEST(WorkshopFacadeTest, ShowHideAndDataCalls)
{
    const QSet<QWidget*> before = dashboardWindows();
    ZVWorkshopManage module;
    QWidget* window = newDashboardWindow(before);
    ASSERT_NE(window, nullptr);
    // Calls before any data reach nothing that could fail.
    module.queryDatePlan("2024-05-07", {});
    module.updateMacProcess("m1", {});
    module.updateMacState("m1", 2, "A");
    module.updateLv1Name("a", "b");
    module.updateWorkTimeData("08:00:00", "18:00:00", 600);
    module.retranslateUi(3);
    module.show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMaximized());
    module.show();
    EXPECT_TRUE(window->isMaximized());
    module.hide();
    EXPECT_FALSE(window->isVisible());
}

// The host hides the library when its session ends: the plan-order window
// (a window of its own) and the progress notices must not stay with the
// ended session's orders, nor a notice that waited surface in the next one.
TEST(WorkshopFacadeTest, HideTakesThePlanWindowAndTheNoticesAlong)
{
    std::unique_ptr<ZVWorkshopManage> facade;
    const QVariantList machines{QVariant(QVariantList{"m1", "M-01", 2})};
    const auto [window, plans] = windowsOfNewFacade([&] {
        facade = std::make_unique<ZVWorkshopManage>();
        // Six notices: five stand, one waits for a free place.
        facade->initDatas(ordersPastTheirMark("A", 6), machines, {}, "08:00:00", "18:00:00", 600);
    });
    ASSERT_NE(window, nullptr);
    ASSERT_NE(plans, nullptr);
    ZVWorkshopManage& module = *facade;
    module.show();
    plans->show(); // as the dashboard's menu opens it
    ASSERT_EQ(shownNotices().size(), 5);

    module.hide();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(plans->isVisible());
    EXPECT_TRUE(shownNotices().isEmpty());

    // The next session's data: its one notice, none of the last session's.
    module.initDatas(ordersPastTheirMark("B", 1), machines, {}, "08:00:00", "18:00:00", 600);
    const QStringList next = shownNotices();
    ASSERT_EQ(next.size(), 1);
    EXPECT_TRUE(next.at(0).startsWith(QStringLiteral("计划订单：B0"))) << next.at(0).toStdString();

    module.hide(); // again, with nothing open: nothing to do
    EXPECT_TRUE(shownNotices().isEmpty());
}

#ifdef ZV_WORKSHOP_LANGRC
// The host installs the new catalogue and calls retranslateUi: the dashboard
// and its plan-order window (a window of its own) read in the new language
// at once, before the event loop has delivered the switch Qt posts.
TEST(WorkshopFacadeTest, RetranslateReachesBothWindowsAtOnce)
{
    std::unique_ptr<ZVWorkshopManage> facade;
    const auto [window, plans] = windowsOfNewFacade([&] {
        facade = std::make_unique<ZVWorkshopManage>();
        facade->initDatas(ordersPastTheirMark("T", 0), {QVariant(QVariantList{"m1", "M-01", 2})}, {}, "08:00:00",
                          "18:00:00", 600);
    });
    ASSERT_NE(window, nullptr);
    ASSERT_NE(plans, nullptr);
    ZVWorkshopManage& module = *facade;
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("en.qm"), QStringLiteral(ZV_WORKSHOP_LANGRC)));
    const struct {
        bool english;
        const char* title;
        const char* plansTitle;
    } steps[] = {{true, "Workshop", nullptr}, {false, "车间管理看板", "计划订单数据"}};
    for (const auto& step : steps) {
        if (step.english)
            QCoreApplication::installTranslator(&english);
        else
            QCoreApplication::removeTranslator(&english);
        module.retranslateUi(step.english ? 1 : 0);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(step.title));
        const QString plansTitle = step.plansTitle
            ? QString::fromUtf8(step.plansTitle)
            : QCoreApplication::translate("zvworkshop::ZVTableViewPlanPage", "计划订单数据");
        EXPECT_EQ(plans->windowTitle(), plansTitle);
        EXPECT_EQ(plans->windowTitle().contains(QStringLiteral("计划")), !step.english);
    }
}
#endif
