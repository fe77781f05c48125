// The dashboard as a user sees it, in Chinese and in English, on a 1366x768
// and a 1920x1080 screen: every machine name and figure whole, no text
// items over each other, no text of the other language.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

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
    for (const bool english : {false, true}) {
        QTranslator translator;
        if (english) {
            ASSERT_TRUE(translator.load(QStringLiteral("en.qm"), QStringLiteral(ZV_WORKSHOP_LANGRC)));
            QCoreApplication::installTranslator(&translator);
        }
        for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(english ? "en" : "zh").arg(size.width()).arg(size.height()).toStdString());
            ZVWorkshopManagePage window;
            loadShotDay(window);
            window.resize(size);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
            const QList<dashboardcheck::TextItem> items = dashboardcheck::textItems(&window);
            ASSERT_GE(items.size(), 6 * 4); // the machines' table at least
            EXPECT_EQ(dashboardcheck::elided(items).join(QLatin1Char('\n')).toStdString(), "");
            EXPECT_EQ(dashboardcheck::overlapping(items).join(QLatin1Char('\n')).toStdString(), "");
            QStringList texts = dashboardcheck::textsOf(items);
            texts << window.windowTitle();
            EXPECT_EQ(dashboardcheck::otherLanguage(texts, english, data).join(QLatin1Char('|')).toStdString(), "");
        }
        if (english)
            QCoreApplication::removeTranslator(&translator);
    }
}
#endif
