// The work area on its own: what each account sees, where the stack goes at
// login, the group send, detached pages and their titles, and the workshop
// adapter.
#include <functional>

#include <QApplication>
#include <QDockWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "dkfiledockpage.h"
#include "dkfiledockpageform.h"
#include "dkremotepage.h"
#include "dksharedfilebrowser.h"
#include "dockrules.h"
#include "mainwindow.h"
#include "shell_testing.h"
#include "zvdocktitle.h"
#include "zvframelesscore.h"
#include "zvitemselectdlg.h"
#include "zvlogpage.h"
#include "zvlogservices.h"
#include "zvlotshowmodule.h"
#include "zvmacdatapage.h"
#include "zvstatisticpage.h"
#include "zvworkshopmanage.h"
#include "zvworkshopmanagemodule.h"
#include "zv_platform_window.h"

using namespace shelltest;

namespace {

using Area = ZVloTShowModule;

// The work area's own tool buttons (pages inside it have tool buttons of
// their own, such as a tab bar's scroll buttons).
QStringList visibleButtons(Area& area)
{
    QStringList names;
    for (QToolButton* button : area.findChildren<QToolButton*>()) {
        if (button->isVisibleTo(&area) && button->objectName().startsWith(QLatin1String("toolBtn")))
            names << button->objectName();
    }
    names.sort();
    return names;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

const QStringList kAlways = {QStringLiteral("toolBtn_plan"), QStringLiteral("toolBtn_changeLanguage"),
                             QStringLiteral("toolBtnLogOut")};

} // namespace

TEST(WorkArea, EachAccountSeesItsButtonsPageAndOeeRights)
{
    const struct {
        const char* account;
        int value;
        bool isAdmin;
        bool isSuper;
        QStringList buttons; // besides the three always shown
        int page;
        bool oeeEditable;
    } cases[] = {
        {"admin", 509, true, true,
         {"toolBtn_MacPage", "toolBtn_panelPage", "toolBtn_macsLogs", "toolBtn_fileManager", "toolBtn_sendFiletoMacs",
          "toolBtn_remotePage", "toolBtn_oee", "toolBtn_permission", "toolBtn_groupManagement"},
         Area::PageMacData, true},
        {"zhangwei", 140, false, false, {"toolBtn_MacPage", "toolBtn_panelPage", "toolBtn_macsLogs", "toolBtn_oee"},
         Area::PageMacData, false},
        {"lina", 52, false, false,
         {"toolBtn_MacPage", "toolBtn_panelPage", "toolBtn_fileManager", "toolBtn_sendFiletoMacs",
          "toolBtn_remotePage"},
         Area::PageMacData, false},
        {"wangfang", 4, false, false, {"toolBtn_MacPage", "toolBtn_panelPage"}, Area::PageMacData, false},
        {"chenjie", 0, false, false, {}, Area::PageEmpty, false},
        // A super administrator without the OEE editing bit may edit all the same.
        {"super without bit 6", 0x80 | 0x8, false, true, {"toolBtn_macsLogs", "toolBtn_oee", "toolBtn_permission"},
         Area::PageLogs, true},
        // Bit 8 alone: the permission page, nothing else.
        {"shebeiyuan", 0x104, false, false, {"toolBtn_MacPage", "toolBtn_panelPage", "toolBtn_permission"},
         Area::PageMacData, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        Area area;
        area.initAfterLogin(c.value, c.isAdmin, c.isSuper);
        EXPECT_EQ(visibleButtons(area), sorted(c.buttons + kAlways));
        EXPECT_EQ(area.currentPage(), c.page);
        for (QToolButton* button : area.findChildren<QToolButton*>()) {
            if (button->isChecked()) {
                EXPECT_TRUE(c.page != Area::PageEmpty || !button->isVisibleTo(&area))
                    << button->objectName().toStdString();
            }
        }
        if (c.page != Area::PageEmpty) {
            static const char* const kPageButtons[] = {"toolBtn_MacPage", "toolBtn_macsLogs", "toolBtn_fileManager",
                                                       "toolBtn_remotePage"};
            EXPECT_TRUE(area.button(QLatin1String(kPageButtons[c.page]))->isChecked());
        }
        QTest::mouseClick(area.button(QStringLiteral("toolBtn_oee")), Qt::LeftButton);
        EXPECT_EQ(area.oeeModule()->isEditable(), c.oeeEditable);
        area.closeSessionWindows();
    }
}

TEST(WorkArea, PageAtLoginKeepsAPermittedPageElseTakesTheFirst)
{
    const struct {
        int current;
        int value;
        int expected;
    } cases[] = {
        {Area::PageFiles, 0x4 | 0x10, Area::PageFiles},
        {Area::PageFiles, 0x4 | 0x8, Area::PageMacData},   // a forward-only walk would end on the remote page
        {Area::PageFiles, 0x20, Area::PageRemote},
        {Area::PageMacData, 0x8, Area::PageLogs},
        {Area::PageEmpty, 0x10, Area::PageFiles},
        {Area::PageRemote, 0, Area::PageEmpty},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Area::pageAfterLogin(c.current, c.value), c.expected) << c.current << " " << c.value;

    // Logged out on the file page, the next account lacks the file right.
    Area area;
    area.initAfterLogin(0x4 | 0x10, false, false);
    QTest::mouseClick(area.button(QStringLiteral("toolBtn_fileManager")), Qt::LeftButton);
    ASSERT_EQ(area.currentPage(), Area::PageFiles);
    area.resetAfterLogout();
    area.initAfterLogin(0x4 | 0x8, false, false);
    EXPECT_EQ(area.currentPage(), Area::PageMacData);
    EXPECT_TRUE(area.button(QStringLiteral("toolBtn_MacPage"))->isChecked());
}

TEST(WorkArea, WithoutPageRightsTreeClicksRefreshNothing)
{
    // The log page's query goes nowhere and waits for nothing here.
    struct QuietLogs : ZVLogServices {
        QuietLogs() { install(this); }
        ~QuietLogs() override { install(nullptr); }
        void queryLogs2(const QString&, const QString&, const QString&, const QStringList&) override {}
        int startBusy(const QString&, const QString&) override { return 1; }
    } quiet;
    RecordingSeam seam;
    Area area;
    area.initAfterLogin(0, false, false);
    ASSERT_EQ(area.currentPage(), Area::PageEmpty);
    area.currentItemChanged(QStringLiteral("uuid-1"), QStringLiteral("A-01"), 2, QString(), QString());
    EXPECT_EQ(area.macDataPage()->refreshCount(), 0);
    EXPECT_EQ(area.logPage()->queryCount(), 0);
    EXPECT_EQ(seam.progressRuns, 0);

    // With the logs right the same click queries the log page.
    area.initAfterLogin(0x8, false, false);
    area.currentItemChanged(QStringLiteral("uuid-1"), QStringLiteral("A-01"), 2, QString(), QString());
    EXPECT_EQ(area.logPage()->queryCount(), 1);
    EXPECT_EQ(area.macDataPage()->refreshCount(), 0);
}

TEST(WorkArea, PageButtonOfTheShownPageDoesNothing)
{
    RecordingSeam seam;
    Area area;
    area.initAfterLogin(0x4 | 0x10, false, false);
    area.currentItemChanged(QStringLiteral("uuid-1"), QStringLiteral("A-01"), 1, QString(), QString());
    const int before = area.macDataPage()->refreshCount();
    area.on_toolBtn_MacPage_clicked();
    EXPECT_EQ(area.macDataPage()->refreshCount(), before);
    // Showing the file page asks for the machine's list and waits for it.
    area.on_toolBtn_fileManager_clicked();
    EXPECT_EQ(seam.progressRuns, 1);
    area.on_toolBtn_fileManager_clicked();
    EXPECT_EQ(seam.progressRuns, 1);
}

TEST(WorkArea, CancelledGroupSendStartsNothing)
{
    RecordingSeam seam;
    Area area;
    area.initAfterLogin(0x4 | 0x10, false, false);
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            static_cast<QDialog*>(modal)->reject();
    });
    area.on_toolBtn_sendFiletoMacs_clicked();
    EXPECT_EQ(area.currentPage(), Area::PageFiles);
    EXPECT_TRUE(area.button(QStringLiteral("toolBtn_fileManager"))->isChecked());
    EXPECT_EQ(seam.fileChoosers, 0);
    EXPECT_EQ(seam.progressRuns, 0);
    EXPECT_TRUE(ZVItemSelectDlg::instance(0)->isOnlineOnly());
}

TEST(WorkArea, TitlesAreMadeOnceAndPagesDetachAndComeBack)
{
    Area area;
    area.resize(1200, 800);
    area.show();
    for (int login = 0; login < 3; ++login)
        area.initAfterLogin(0x3c, false, false);
    EXPECT_EQ(area.dockTitleCount(), 4);
    int titles = 0;
    for (QWidget* w : QApplication::allWidgets())
        titles += qobject_cast<ZVDockTitle*>(w) ? 1 : 0;
    EXPECT_EQ(titles, 4);

    QDockWidget* dock = area.dock(Area::PageMacData);
    QWidget* page = dock->parentWidget();
    const QPoint pageOnScreen = page->mapToGlobal(QPoint(0, 0));
    // A double-click on a docked page's title detaches it.
    QTest::mouseDClick(area.dockTitle(Area::PageMacData), Qt::LeftButton);
    ASSERT_TRUE(dock->isWindow());
    EXPECT_EQ(dock->windowType(), Qt::Window);
    EXPECT_EQ(dock->geometry().topLeft(), pageOnScreen);
    EXPECT_FALSE(dock->windowIcon().isNull());

    area.toggleDock(Area::PageLogs);
    ASSERT_TRUE(area.dock(Area::PageLogs)->isWindow());
    area.restoreFloatingDocks();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(area.dock(i)->isWindow()) << i;
        EXPECT_EQ(area.dock(i)->parentWidget(), page->parentWidget()->findChild<QWidget*>(
                                                    QStringLiteral("page%1").arg(i)));
    }
}

namespace {

bool compositorTakesTheDrag(QWidget*)
{
    return true;
}

// Presses on the title and drags it by `by` with the button held.
void dragTitle(QWidget* title, const QPoint& by)
{
    const QPoint local(60, title->height() / 2);
    const QPoint global = title->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(title, &press);
    for (int step = 1; step <= 2; ++step) {
        QMouseEvent move(QEvent::MouseMove, local + by * step, global + by * step, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(title, &move);
    }
}

// The area as a user sees it after logging in with every page right.
void showLoggedIn(Area& area)
{
    area.resize(1200, 800);
    area.show();
    area.initAfterLogin(0x3c, false, false);
}

} // namespace

// The statistics window and the shared file window stay open between
// requests. Each request brings the window to the user, whether it was
// left behind the main window or minimized.
TEST(WorkArea, OpenWindowsComeForwardAtTheirButton)
{
    Area area;
    showLoggedIn(area);
    DKFileDockPage* files = area.filePage();
    const struct {
        const char* name;
        std::function<void()> click;
        std::function<QWidget*()> window;
    } cases[] = {
        {"statistics", [&] { area.on_toolBtn_panelPage_clicked(); },
         [&]() -> QWidget* { return area.statisticPage(); }},
        {"shared files", [&] { QTest::mouseClick(files->form()->btn_transferSharedFile, Qt::LeftButton); },
         [&]() -> QWidget* { return files->sharedBrowser(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.click();
        QWidget* window = c.window();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        c.click();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));

        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        c.click();
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        window->hide();
    }
}

// A detached page whose drag the compositor took moves nothing itself;
// where it moves itself, a new press drags it from where it is.
TEST(WorkArea, DetachedPageLeavesATakenDragToTheCompositor)
{
    Area area;
    showLoggedIn(area);
    area.toggleDock(Area::PageLogs);
    QDockWidget* dock = area.dock(Area::PageLogs);
    ASSERT_TRUE(dock->isWindow());
    QWidget* title = area.dockTitle(Area::PageLogs);
    const QPoint start = dock->frameGeometry().topLeft();

    const ZVSystemMove real = zvSetSystemMove(compositorTakesTheDrag);
    dragTitle(title, QPoint(20, 10));
    EXPECT_EQ(dock->frameGeometry().topLeft(), start);
    zvSetSystemMove(real);

    dragTitle(title, QPoint(15, 5));
    EXPECT_EQ(dock->frameGeometry().topLeft(), start + QPoint(30, 10));
    QTest::mouseRelease(title, Qt::LeftButton);
    area.restoreFloatingDocks();
}

// A detached page left on a monitor that is unplugged comes back within
// reach; one still on a screen stays where it is.
TEST(WorkArea, DetachedPageOnAnUnpluggedMonitorComesBack)
{
    Area area;
    showLoggedIn(area);
    area.toggleDock(Area::PageMacData);
    area.toggleDock(Area::PageLogs);
    QDockWidget* gone = area.dock(Area::PageMacData);
    QDockWidget* kept = area.dock(Area::PageLogs);
    ASSERT_TRUE(gone->isWindow() && kept->isWindow());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(screen.width() / 2, screen.height() / 2);
    kept->setGeometry(QRect(screen.topLeft() + QPoint(20, 30), size));
    gone->setGeometry(QRect(screen.right() + 500, screen.top() + 40, size.width(), size.height()));
    const QRect stays = kept->geometry();
    const QSize goneSize = gone->size();
    ASSERT_FALSE(screen.intersects(gone->geometry()));

    emit qApp->screenRemoved(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(gone->geometry()); }, 5000))
        << gone->geometry().x() << "," << gone->geometry().y();
    EXPECT_EQ(gone->size(), goneSize);
    EXPECT_EQ(kept->geometry(), stays);
    area.restoreFloatingDocks();
}

namespace {

// Which of the two toggle images the title's button shows.
QString toggleImage(ZVDockTitle* title)
{
    const QImage shown = title->findChild<QPushButton*>(QStringLiteral("pushButton"))->icon().pixmap(16).toImage();
    for (const char* name : {"fullscreen", "cancelfullscreen"}) {
        if (QIcon(QStringLiteral(":/image/images/%1.png").arg(QLatin1String(name))).pixmap(16).toImage() == shown)
            return QLatin1String(name);
    }
    return QString();
}

} // namespace

// However a page leaves or rejoins its place (the button, a double-click on
// the title, the logout), the button then offers the way back: the next
// click of a detached page's button docks it, and that of a docked one
// detaches it.
TEST(WorkArea, TitleButtonFollowsThePageWhicheverWayItMoved)
{
    Area area;
    showLoggedIn(area);
    ZVDockTitle* title = area.dockTitle(Area::PageMacData);
    QDockWidget* dock = area.dock(Area::PageMacData);
    auto* button = title->findChild<QPushButton*>(QStringLiteral("pushButton"));
    ASSERT_TRUE(button);

    const struct {
        const char* step;
        std::function<void()> act;
        bool detached;
        const char* image;
    } steps[] = {
        {"double-click detaches", [&] { QTest::mouseDClick(title, Qt::LeftButton, {}, QPoint(5, 5)); }, true,
         "cancelfullscreen"},
        {"button docks back", [&] { button->click(); }, false, "fullscreen"},
        {"button detaches", [&] { button->click(); }, true, "cancelfullscreen"},
        {"logout docks back", [&] { area.restoreFloatingDocks(); }, false, "fullscreen"},
        // The next session's first click detaches, as the first click ever did.
        {"button after the logout detaches", [&] { button->click(); }, true, "cancelfullscreen"},
        {"button docks back again", [&] { button->click(); }, false, "fullscreen"},
        // The window manager's close of a detached page docks it back
        // rather than hiding it out of reach.
        {"button detaches for the close", [&] { button->click(); }, true, "cancelfullscreen"},
        {"window close docks back",
         [&] {
             dock->close();
             EXPECT_TRUE(QTest::qWaitFor([&] { return !dock->isWindow(); }, 5000));
         },
         false, "fullscreen"},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(dock->isWindow(), s.detached) << s.step;
        EXPECT_EQ(title->isFullScreen(), s.detached) << s.step;
        EXPECT_EQ(toggleImage(title).toStdString(), s.image) << s.step;
        EXPECT_TRUE(dock->isVisible()) << s.step;
    }
}

TEST(DockRules, DragAndHalfScreen)
{
    const QRect normal(100, 50, 400, 300);
    const struct {
        QPoint global;
        QPoint local;
        int titleWidth;
        QPoint topLeft;
    } drags[] = {
        {{960, 10}, {960, 10}, 1920, {960 - 200, 0}}, // cursor at the middle stays in the middle
        {{0, 5}, {0, 5}, 1920, {0, 0}},
        {{500, 12}, {1920, 12}, 1920, {500 - 400, 0}},
        {{300, 12}, {50, 12}, 0, {300, 0}},           // a title without width
    };
    for (const auto& d : drags) {
        const QRect moved = dockrules::restoredUnderCursor(normal, d.global, d.local, d.titleWidth);
        EXPECT_EQ(moved.topLeft(), d.topLeft);
        EXPECT_EQ(moved.size(), normal.size());
    }

    const QRect screen(0, 0, 1920, 1080);
    EXPECT_TRUE(dockrules::exceedsScreen(QSize(1921, 500), screen));
    EXPECT_TRUE(dockrules::exceedsScreen(QSize(500, 1081), screen));
    EXPECT_FALSE(dockrules::exceedsScreen(QSize(1920, 1080), screen));
    EXPECT_EQ(dockrules::halfScreen(QRect(0, 0, 1921, 1081)), QSize(960, 540));

    EXPECT_TRUE(dockrules::onTitleBar(QPoint(10, 10), 24, 800));
    EXPECT_FALSE(dockrules::onTitleBar(QPoint(10, 25), 24, 800));
    EXPECT_FALSE(dockrules::onTitleBar(QPoint(801, 10), 24, 800));
}

// A page maximised on a monitor that was unplugged afterwards comes back by a
// double click on the monitor it is on now, not where it stood before.
TEST(DockRules, RestoredGeometryKeepsTheTitleWithinReach)
{
    const QRect left(0, 0, 1920, 1040);
    const QRect right(1920, 0, 1366, 728);
    const QList<QRect> both{left, right};
    const QList<QRect> leftOnly{left};
    const struct {
        const char* what;
        QRect normal;
        QList<QRect> areas;
        QRect expected;
    } cases[] = {
        {"on its monitor", {2457, 20, 800, 600}, both, {2457, 20, 800, 600}},
        {"its monitor gone", {2457, 20, 800, 600}, leftOnly, {1120, 20, 800, 600}},
        {"larger than what is left", {1925, -40, 2000, 1200}, leftOnly, {0, 0, 1920, 1040}},
        {"a title band too narrow to catch", {1880, 100, 400, 300}, leftOnly, {1520, 100, 400, 300}},
        {"enough of the title shows", {1850, 100, 400, 300}, leftOnly, {1850, 100, 400, 300}},
        {"the title above every monitor", {100, -30, 400, 300}, leftOnly, {100, 0, 400, 300}},
        {"the title below the other's bottom", {2000, 740, 400, 300}, both, {1520, 740, 400, 300}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dockrules::restoredOnScreens(c.normal, c.areas, left), c.expected) << c.what;
    // No screen to say where: left as it was.
    EXPECT_EQ(dockrules::restoredOnScreens(QRect(5000, 0, 10, 10), {}, QRect()), QRect(5000, 0, 10, 10));
}

TEST(WorkshopAdapter, HideBeforeShowAndWholeMinutes)
{
    ZVWorkshopManageModule adapter;
    adapter.hide();
    adapter.endSession();
    EXPECT_EQ(adapter.module(), nullptr);
    EXPECT_EQ(ZVWorkshopManageModule::wholeMinutes(479.9), 479);
    EXPECT_EQ(ZVWorkshopManageModule::wholeMinutes(0.0), 0);
    EXPECT_EQ(ZVWorkshopManageModule::wholeMinutes(570.0), 570);
}

TEST(WorkshopAdapter, OneDashboardAndItsDataAskedOncePerLogin)
{
    // Windows an earlier test of the same process left (a module's windows
    // outlive it) are not this test's.
    const QWidgetList leftBefore = QApplication::topLevelWidgets();
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    constexpr quint16 kInitWorkshopData = 0x1025;
    MainWindow window;
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    ZVWorkshopManageModule* adapter = window.workArea()->workshopModule();
    QToolButton* plan = window.workArea()->button(QStringLiteral("toolBtn_plan"));
    QTest::mouseClick(plan, Qt::LeftButton);
    ZVWorkshopManage* module = adapter->module();
    ASSERT_NE(module, nullptr);
    QTest::mouseClick(plan, Qt::LeftButton);
    EXPECT_EQ(adapter->module(), module);
    ASSERT_TRUE(peer.peer()->log().waitForMethod(kInitWorkshopData, 5000));
    QTest::qWait(200);
    EXPECT_EQ(peer.peer()->log().entries(kInitWorkshopData).size(), 1);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !QByteArray(top->metaObject()->className()).startsWith("zvworkshop::")
            || leftBefore.contains(top) || screenshotDir().isEmpty())
            continue;
        // A bare X server has no window manager to maximise the dashboard.
        top->setGeometry(top->screen()->geometry());
        saveScreenshot(top, QStringLiteral("workshop-dashboard"));
    }

    // The dashboard's day rollover (its own tests drive it from the clock)
    // reaches the peer through the adapter's callback.
    QWidget* dashboard = topLevelOf("zvworkshop::ZVWorkshopManagePage", leftBefore);
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(dashboard, "sUpdateDateInit"));
    ASSERT_TRUE(peer.peer()->log().waitForMethod(kInitWorkshopData, 5000, nullptr, 2));

    // After a logout and a new login the same dashboard asks again.
    QTest::mouseClick(window.workArea()->button(QStringLiteral("toolBtnLogOut")), Qt::LeftButton);
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    QTest::mouseClick(plan, Qt::LeftButton);
    EXPECT_EQ(adapter->module(), module);
    ASSERT_TRUE(peer.peer()->log().waitForMethod(kInitWorkshopData, 5000, nullptr, 3));
}

// The next account starts with no machine chosen and no shared files on
// screen: nothing it does asks about the machine the last one picked.
TEST(WorkArea, LogoutForgetsTheChosenMachineAndTheSharedFiles)
{
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    constexpr quint16 kMachineFiles = 0x0500;
    const QString a01 = peer.peer()->data().uuidOfMachineNamed(QStringLiteral("A-01"));
    ASSERT_FALSE(a01.isEmpty());
    MainWindow window;
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    Area* area = window.workArea();
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_fileManager")), Qt::LeftButton);
    area->currentItemChanged(a01, QStringLiteral("A-01"), 2, QString(), QString());
    DKFileDockPage* files = area->filePage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files->listedFiles().isEmpty(); }, 5000));
    QTest::mouseClick(files->form()->btn_transferSharedFile, Qt::LeftButton);
    DKSharedFileBrowser* shared = files->sharedBrowser();
    ASSERT_NE(shared, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shared->entryList()->count() > 0; }, 5000));
    emit shared->entryList()->itemDoubleClicked(shared->entryList()->item(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shared->pathField()->text().isEmpty(); }, 5000));

    QTest::mouseClick(area->button(QStringLiteral("toolBtnLogOut")), Qt::LeftButton);
    EXPECT_TRUE(shared->isHidden());
    EXPECT_TRUE(shared->pathField()->text().isEmpty());
    EXPECT_EQ(shared->entryList()->count(), 0);
    EXPECT_TRUE(files->currentUuid().isEmpty());
    EXPECT_TRUE(area->macDataPage()->currentUuid().isEmpty());
    EXPECT_TRUE(area->remotePage()->currentMac().isEmpty());

    // The next login, and the file page entered again: no machine's files
    // are asked for until one is picked.
    // A list request shows its busy indicator and waits at once.
    const int asked = peer.peer()->log().entries(kMachineFiles).size();
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    const int busy = seam.progressRuns;
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_MacPage")), Qt::LeftButton);
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_fileManager")), Qt::LeftButton);
    EXPECT_EQ(files->pendingRequest(), 0);
    EXPECT_EQ(seam.progressRuns, busy);
    EXPECT_EQ(peer.peer()->log().entries(kMachineFiles).size(), asked);
    EXPECT_TRUE(files->listedFiles().isEmpty());
}

TEST(DetachedPage, TaskbarEntryNeedsADisplay)
{
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    EXPECT_EQ(zvplatform::setTaskbarEntry(1, true), zvplatform::Status::Unsupported);
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // On a display: a shown top-level window takes the request.
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(zvplatform::setTaskbarEntry(static_cast<unsigned long>(window.winId()), false), zvplatform::Status::Ok);
    EXPECT_EQ(zvplatform::setTaskbarEntry(static_cast<unsigned long>(window.winId()), true), zvplatform::Status::Ok);
}
