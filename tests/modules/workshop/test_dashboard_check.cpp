// The dashboard as a user sees it, in Chinese and in English, on a 1366x768
// and a 1920x1080 screen: every text it paints whole (machine names,
// figures, the charts' labels), no texts over each other, no text of the
// other language.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QTranslator>

#include "page_walk.h"
#include "workshop_testing.h"
#include "zvitempixmaptext.h"
#include "zvtableplanmodel.h"
#include "zvtableviewplanpage.h"
#include "zvtableviewplanpage_form.h"
#include "zvworkshopmanagemainpage.h"
#include "zvworkshopmanagemainpage_form.h"
#include "zvworkshopmanagepage.h"

using namespace zvworkshop;
using namespace workshoptest;

#if defined(ZV_WORKSHOP_LANGRC) && defined(ZV_CLIENT_EN_TS)
namespace {
// The day's data of loadShotDay: machine, group, order and file names, and
// the stop.
const QSet<QString>& shotDayData()
{
    static const QSet<QString> data{QStringLiteral("今日订单一"), QStringLiteral("今日订单二"),
        QStringLiteral("今日订单三"), QStringLiteral("一车间"), QStringLiteral("二车间"), QStringLiteral("午休"),
        QStringLiteral("T1001.dst"), QStringLiteral("T2001.dst")};
    return data;
}
} // namespace

TEST(WorkshopDashboardCheck, WholeAndInOneLanguageAtBothSizes)
{
    const QSet<QString>& data = shotDayData();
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

// The plan-order page a user opens from the dashboard, with the same day's
// orders, read the same way: headers, group rows, figures and rates whole
// and in one language, at both sizes.
TEST(WorkshopDashboardCheck, PlanOrderPageWholeAndInOneLanguageAtBothSizes)
{
    QSet<QString> data{QStringLiteral("今日订单一"), QStringLiteral("今日订单二"), QStringLiteral("今日订单三"),
        QStringLiteral("一车间"), QStringLiteral("二车间"), QStringLiteral("T1001.dst"), QStringLiteral("T2001.dst")};
    PinnedClock clock(QDateTime(QDate(2024, 5, 7), QTime(13, 0)));
    const QStringList faults = pagewalk::inBothLanguagesAndSizes(QStringLiteral(ZV_WORKSHOP_LANGRC),
        QStringLiteral(ZV_CLIENT_EN_TS), data, [](const QSize& size) {
            auto page = std::make_unique<ZVTableViewPlanPage>();
            page->setData(shotDayMachines(), shotDayRows(), false, 0, 0);
            EXPECT_TRUE(pagewalk::showAt(*page, size));
            return std::unique_ptr<QWidget>(std::move(page));
        });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// A language switch while the dashboard and its plan-order window stand
// open reaches every text of both, title, dock titles, table headers, state
// counts and the plan-order window's boxes, buttons and columns, without
// reopening them; the user's grouping and filter stay. And back again.
TEST(WorkshopDashboardCheck, LanguageSwitchReachesTheOpenWindows)
{
    PinnedClock clock(QDateTime(QDate(2024, 5, 7), QTime(13, 0)));
    struct NoticesCleared {
        ~NoticesCleared() { clearNotices(); }
    } cleared;
    const QSet<QString> catalogue = pagewalk::englishTexts(QStringLiteral(ZV_CLIENT_EN_TS));
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("en.qm"), QStringLiteral(ZV_WORKSHOP_LANGRC)));

    ZVWorkshopManagePage window;
    loadShotDay(window);
    ASSERT_TRUE(pagewalk::showAt(window, QSize(1366, 768)));
    ZVTableViewPlanPage* plans = window.mainPage()->planPage();
    ASSERT_NE(plans, nullptr);
    ASSERT_TRUE(pagewalk::showAt(*plans, QSize(1300, 600)));
    // Grouped by machine, then order; filtered on the machine column.
    ASSERT_TRUE(plans->applyOrderCode(31));
    plans->form()->checkBox_file->setChecked(false);
    plans->updateTableColumnHeader();
    plans->form()->comboBox_filterType->setCurrentText(QStringLiteral("设备"));
    ASSERT_EQ(plans->planModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("设备"));

    for (const bool toEnglish : {true, false}) {
        SCOPED_TRACE(toEnglish ? "to English" : "back to Chinese");
        if (toEnglish)
            QCoreApplication::installTranslator(&english);
        else
            QCoreApplication::removeTranslator(&english);
        // The switch reaches the windows as Qt posts it, as in the client.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        for (QWidget* shown : {static_cast<QWidget*>(&window), static_cast<QWidget*>(plans)}) {
            const QStringList faults = pagewalk::settledFaults(
                [&] { return pagewalk::faults(shown, toEnglish, catalogue, shotDayData()); });
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
        const QStringList columns{ZVTablePlanModel::machineKey(), ZVTablePlanModel::orderKey()};
        for (int c = 0; c < columns.size(); ++c)
            EXPECT_EQ(plans->planModel()->headerData(c, Qt::Horizontal).toString(), columns.at(c));
        EXPECT_EQ(plans->form()->comboBox_idx1->currentText(), ZVTablePlanModel::machineKey());
        EXPECT_EQ(plans->form()->comboBox_filterType->currentText(), ZVTablePlanModel::machineKey());
        EXPECT_FALSE(plans->form()->checkBox_file->isChecked());
    }
    plans->hide();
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
