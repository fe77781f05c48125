// The library as the host sees it: requests come back through the
// callbacks with the host's context, data calls arrive at the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QSet>
#include <QWidget>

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

QSet<QWidget*> dashboardWindows()
{
    QSet<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QString::fromLatin1(w->metaObject()->className()) == QLatin1String("zvworkshop::ZVWorkshopManagePage"))
            found.insert(w);
    return found;
}

// The dashboard window a facade made (windows outlive their facades).
QWidget* newDashboardWindow(const QSet<QWidget*>& before)
{
    const QSet<QWidget*> now = dashboardWindows() - before;
    return now.size() == 1 ? *now.begin() : nullptr;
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
