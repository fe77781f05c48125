// The connection to the server ends while the user works: windows that wait
// for their first data.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <string>
#include <utility>

#include "mainwindow.h"
#include "oeetablewidget.h"
#include "peer_fixture.h"
#include "shell_testing.h"
#include "zvlotshowmodule.h"
#include "zvoeewidgetmodule.h"

using namespace shelltest;

namespace {

const QString kAdmin = QStringLiteral("admin");
const QString kAdminPassword = QStringLiteral("Adm1n-peer");
const QString kLost = QStringLiteral("连接服务器失败。");

// Runs `whileBusy` once, inside the next busy indicator: what happens while
// the user looks at it.
class BusySeam : public RecordingSeam
{
public:
    int runBusy(QDialog* dialog) override
    {
        RecordingSeam::runBusy(dialog);
        if (whileBusy)
            std::exchange(whileBusy, nullptr)();
        return 1;
    }
    std::function<void()> whileBusy;
};

// Class names of the visible top-level windows, leaving out those of
// `leftBefore` (windows of earlier tests in the same process).
std::string visibleWindows(const QList<QWidget*>& leftBefore)
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !leftBefore.contains(w))
            names << QString::fromLatin1(w->metaObject()->className());
    names.sort();
    return names.join(QLatin1Char(' ')).toStdString();
}

QList<QWidget*> visibleNow()
{
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}

} // namespace

// The OEE dashboard and its table wait for the day's figures before they
// show; a connection that ends meanwhile must not leave them standing next
// to the login dialog with the ended session's figures.
TEST(SessionLoss, OeeWindowsWaitingForDataStayClosed)
{
    BusySeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    const QList<QWidget*> leftBefore = visibleNow();
    MainWindow window;
    ZVOEEWidgetModule* oee = window.workArea()->oeeModule();
    const auto openDashboard = [&] {
        QTest::mouseClick(window.workArea()->button(QStringLiteral("toolBtn_oee")), Qt::LeftButton);
    };
    const struct {
        const char* name;
        std::function<void()> beforeLoss; // reached with the connection up
        std::function<void()> open;       // waits in the busy indicator
    } cases[] = {
        {"dashboard", [] {}, openDashboard},
        {"table", openDashboard, [&] { ZVOEEWidgetModule::oeeTablePageShowCB(oee); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
        c.beforeLoss();
        seam.boxes.clear();
        const int busyBefore = seam.busyRuns;
        seam.whileBusy = [&] {
            peer.peer()->closeAllConnections();
            ASSERT_TRUE(waitUntil([&] { return !window.isLoggedIn() && window.loginDialog()->isVisible(); }));
        };
        c.open();
        EXPECT_EQ(seam.busyRuns, busyBefore + 1);
        EXPECT_EQ(visibleWindows(leftBefore), "userLoginDlg");
        EXPECT_EQ(seam.texts(), QStringList{kLost});
    }

    // With the connection up, both open as before.
    ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
    openDashboard();
    EXPECT_EQ(visibleWindows(leftBefore), "MainWindow zvoee::ZVOEEPage");
    ZVOEEWidgetModule::oeeTablePageShowCB(oee);
    ASSERT_TRUE(oee->table());
    EXPECT_TRUE(oee->table()->isVisible());
}
