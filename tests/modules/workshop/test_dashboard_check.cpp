// The dashboard as a user sees it, in Chinese and in English, on a 1366x768
// and a 1920x1080 screen: every text it paints whole (machine names,
// figures, the charts' labels), no texts over each other, no text of the
// other language.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "page_walk.h"
#include "workshop_testing.h"
#include "zvitempixmaptext.h"
#include "zvworkshopmanagemainpage.h"
#include "zvworkshopmanagemainpage_form.h"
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

// The right column's three docks share its height: on a laptop screen the
// state icons give way, so that the time-line and the status chart keep a
// plot that can be read (before, the icons kept 250 px and the charts got
// about 110 each: a row of labels and a sliver). The stop name on the
// time-line never covers a point, also where the points lie low.
TEST(WorkshopDashboardCheck, RightColumnLeavesTheChartsReadableRoom)
{
    PinnedClock clock(QDateTime(QDate(2024, 5, 7), QTime(13, 0)));
    struct NoticesCleared {
        ~NoticesCleared() { clearNotices(); }
    } cleared;
    // A chart this high keeps a plot of about five text lines under its
    // title, labels and margins.
    constexpr int readable = 170;
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        ZVWorkshopManagePage window;
        loadShotDay(window);
        ASSERT_TRUE(pagewalk::showAt(window, size));
        const auto* form = window.mainPage()->form();
        ZVMacStatePage* state = form->dockWidgetContents_macState;
        ZVWorkshopDatePlanProgress* line = form->dockWidgetContents_datePlanProgress;
        QWidget* status = form->dockWidgetContents_planState;
        EXPECT_GE(line->height(), readable);
        EXPECT_GE(status->height(), readable);
        EXPECT_LE(state->height(), qMin(line->height(), status->height()));
        // The icons stay whole above their counts; on the large screen at
        // their own size.
        ZVItemPixmapText* item = state->onlineItem();
        const QRect picture = ZVItemPixmapText::pictureRect(QSize(96, 96), item->size());
        EXPECT_GE(picture.top(), 0);
        EXPECT_LE(picture.bottom(), 3 * item->height() / 4);
        if (size.height() >= 1080) {
            EXPECT_EQ(picture.size(), QSize(96, 96));
        }

        // The time-line as laid out, squeezed to its least height, and as
        // short and narrow as a laptop once made it (the points then lie
        // by the axis, where the name stands).
        for (const QSize at : {line->size(), QSize(line->width(), line->minimumHeight()), QSize(434, 110)}) {
            const QTime now = WorkshopClock::now().time();
            const QVector<QPointF> points = line->pointCentres(at, now);
            const auto names = line->stopLabels(at, now);
            ASSERT_EQ(names.size(), 1);
            EXPECT_EQ(names.first().name, QStringLiteral("午休"));
            ASSERT_FALSE(points.isEmpty());
            for (const QPointF& c : points)
                EXPECT_FALSE(names.first().box.intersects(QRectF(c.x() - 5, c.y() - 5, 10, 10)))
                    << at.width() << "x" << at.height() << " point at " << c.x() << "," << c.y();
        }
    }
}
