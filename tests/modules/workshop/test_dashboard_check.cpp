// The dashboard as a user sees it, in Chinese and in English, on a 1366x768
// and a 1920x1080 screen: every text it paints whole (machine names,
// figures, the charts' labels), no texts over each other, no text of the
// other language.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "page_walk.h"
#include "workshop_testing.h"
#include "zvworkshopmanagepage.h"

using namespace zvworkshop;
using namespace workshoptest;

#if defined(ZV_WORKSHOP_LANGRC) && defined(ZV_CLIENT_EN_TS)
TEST(WorkshopDashboardCheck, WholeAndInOneLanguageAtBothSizes)
{
    // The day's data: machine, group, order and file names, and the stop.
    const QSet<QString> data{QStringLiteral("今日订单一"), QStringLiteral("今日订单二"), QStringLiteral("今日订单三"),
        QStringLiteral("一车间"), QStringLiteral("二车间"), QStringLiteral("午休"), QStringLiteral("T1001.dst"),
        QStringLiteral("T2001.dst")};
    PinnedClock clock(QDateTime(QDate(2024, 5, 7), QTime(13, 0)));
    // The day's orders past their notify mark post notices; tests that
    // count their own run after this one in any order.
    struct NoticesCleared {
        ~NoticesCleared() { clearNotices(); }
    } cleared;
    const QStringList faults = pagewalk::inBothLanguagesAndSizes(QStringLiteral(ZV_WORKSHOP_LANGRC),
        QStringLiteral(ZV_CLIENT_EN_TS), data, [](const QSize& size) {
            auto window = std::make_unique<ZVWorkshopManagePage>();
            loadShotDay(*window);
            EXPECT_TRUE(pagewalk::showAt(*window, size));
            return std::unique_ptr<QWidget>(std::move(window));
        });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
#endif
