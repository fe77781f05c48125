// The machine views in the running program: the day page of the machine
// picked in the tree (both views, the date stepped back and forth), and the
// statistics window of 统计面板, against the LAN test peer.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "mainwindow.h"
#include "shell_testing.h"
#include "zvlotshowmodule.h"
#include "zvmacdatapage.h"
#include "zvmacpage.h"
#include "zvmacpanelpage.h"
#include "zvstatisticpage.h"

using namespace shelltest;

namespace {

const QString kA01 = QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000001");

QString text(const QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<missing>");
}

} // namespace

TEST(MachineViews, DayPageOfThePickedMachineAndTheStatisticsWindow)
{
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    MainWindow window;
    window.resize(1600, 1000);
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    ZVloTShowModule* area = window.workArea();
    ASSERT_EQ(area->currentPage(), ZVloTShowModule::PageMacData);
    ZVMacPage* day = area->macDataPage()->page();

    // Picking A-01 in the tree shows its day.
    area->currentItemChanged(kA01, QStringLiteral("A-01"), 2, QStringLiteral("一车间"), QStringLiteral("A线"));
    ASSERT_TRUE(waitUntil([&] {
        return text(day, "label_totalProcess") == "240" && text(day, "label_planRate") == "240%(240/100)"
            && text(day, "label_runTime") == "09:35:00";
    })) << text(day, "label_totalProcess").toStdString();
    EXPECT_EQ(text(day, "label_macName"), "A-01");
    EXPECT_EQ(text(day, "label_processTime"), "04:30:00");
    saveScreenshot(&window, QStringLiteral("daypage-style1"));

    // Yesterday, then back to today.
    day->findChild<QPushButton*>("btn_previous")->click();
    ASSERT_TRUE(waitUntil([&] { return text(day, "label_totalProcess") == "40"; }));
    day->findChild<QPushButton*>("btn_curDate")->click();
    ASSERT_TRUE(waitUntil([&] { return text(day, "label_totalProcess") == "240"; }));

    day->findChild<QPushButton*>("btn_style2")->click();
    saveScreenshot(&window, QStringLiteral("daypage-style2"));
    day->findChild<QPushButton*>("btn_style1")->click();

    // 统计面板 opens the statistics window with the seed's counters.
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_panelPage")), Qt::LeftButton);
    ZVStatisticPage* statistics = area->statisticPage();
    ASSERT_TRUE(statistics);
    EXPECT_TRUE(statistics->isVisible());
    ASSERT_TRUE(waitUntil([&] { return text(statistics, "label_mac_total") == "20"; }));
    EXPECT_EQ(text(statistics, "label_mac_online"), "15");
    EXPECT_EQ(text(statistics, "label_process_total"), "984");
    saveScreenshot(statistics, QStringLiteral("statistics"));

    // A language switch keeps the day's counters.
    area->switchLanguage(2);
    EXPECT_EQ(text(day, "label_totalProcess"), "240");
    EXPECT_EQ(statistics->windowTitle(), QStringLiteral("Machine statistics panel"));
    saveScreenshot(&window, QStringLiteral("daypage-en"));
    // Both languages at full HD too, when screenshots are asked for.
    if (!screenshotDir().isEmpty()) {
        window.resize(1920, 1000);
        saveScreenshot(&window, QStringLiteral("daypage-en-1920"));
        area->switchLanguage(0);
        saveScreenshot(&window, QStringLiteral("daypage-zh-1920"));
        window.resize(1600, 1000);
    }
    area->switchLanguage(0);
}
