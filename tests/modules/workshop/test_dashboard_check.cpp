// The dashboard as a user sees it, in Chinese and in English, on a 1366x768
// and a 1920x1080 screen: every machine name and figure whole, no text
// items over each other, no text of the other language.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "dashboard_check.h"
#include "workshop_testing.h"
#include "zvworkshopmanagepage.h"

using namespace zvworkshop;
using namespace workshoptest;

#ifdef ZV_WORKSHOP_LANGRC
TEST(WorkshopDashboardCheck, WholeAndInOneLanguageAtBothSizes)
{
    // The day's data: machine, group, order and file names, and the stop.
    const QStringList data{QStringLiteral("今日订单一"), QStringLiteral("今日订单二"), QStringLiteral("今日订单三"),
        QStringLiteral("一车间"), QStringLiteral("二车间"), QStringLiteral("午休"), QStringLiteral("T1001.dst"),
        QStringLiteral("T2001.dst")};
    PinnedClock clock(QDateTime(QDate(2024, 5, 7), QTime(13, 0)));
    // The day's orders past their notify mark post notices; tests that
    // count their own run after this one in any order.
    struct NoticesCleared {
        ~NoticesCleared() { clearNotices(); }
    } cleared;
    dashboardcheck::lookInBothLanguagesAndSizes(QStringLiteral(ZV_WORKSHOP_LANGRC), data, [](const QSize& size) {
        auto window = std::make_unique<ZVWorkshopManagePage>();
        loadShotDay(*window);
        EXPECT_TRUE(dashboardcheck::showAt(*window, size));
        return std::unique_ptr<QWidget>(std::move(window));
    });
}
#endif
