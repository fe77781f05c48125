// The program against the LAN test peer: start-up, the login dialog's
// answers, automatic login, a lost connection, forced logouts, and the end
// of the program. Each test builds the main window as main does.
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QProcess>
#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>

#include <csignal>

#include <sys/types.h>

#include "desktop_started_process.h"
#include "mainwindow.h"
#include "qdealcenter.h"
#include "shell_testing.h"
#include "shellapp.h"
#include "zvdbsqlite.h"
#include "dkgroupmanagementdlg.h"
#include "oeeplanshutsettingpage.h"
#include "oeeplanworktimesettingpage.h"
#include "zvdocktitle.h"
#include "zvlotshowmodule.h"
#include "zvoeewidgetmodule.h"
#include "zvpermissionpage.h"

using namespace shelltest;

namespace {

constexpr quint16 kLoginMethod = 0x0000;
const QString kAdmin = QStringLiteral("admin");
const QString kAdminPassword = QStringLiteral("Adm1n-peer");

// Whether the window's own push button of that name takes clicks.
bool enabled(QWidget* window, const char* name)
{
    auto* button = window->findChild<QPushButton*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (!button)
        button = window->findChild<QPushButton*>(QLatin1String(name));
    return button && button->isEnabled();
}

bool anyWindowVisible(MainWindow& window)
{
    return window.isVisible() || window.loginDialog()->isVisible() || window.workArea()->isVisible();
}

// The settings of a first run: no address, account or password, nothing
// remembered.
void forgetStoredLogin()
{
    storeLogin(QString(), QString(), false, false, QString());
}

// Whether a test selected for this run comes after the one running now.
bool testsFollow()
{
    const ::testing::UnitTest* run = ::testing::UnitTest::GetInstance();
    const ::testing::TestInfo* current = run->current_test_info();
    bool passed = false;
    for (int i = 0; i < run->total_test_suite_count(); ++i) {
        const ::testing::TestSuite* suite = run->GetTestSuite(i);
        for (int j = 0; j < suite->total_test_count(); ++j) {
            const ::testing::TestInfo* test = suite->GetTestInfo(j);
            if (passed && test->should_run())
                return true;
            passed = passed || test == current;
        }
    }
    return false;
}

class ShellLogin : public ::testing::Test
{
protected:
    // Every test starts as a first run and leaves none of its stored login
    // behind, also when tests share a process.
    void SetUp() override
    {
        forgetStoredLogin();
        ASSERT_TRUE(peer.start());
    }
    void TearDown() override { forgetStoredLogin(); }

    int loginRequests() const { return peer.peer()->log().entries(kLoginMethod).size(); }

    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
};

} // namespace

TEST_F(ShellLogin, FirstRunShowsTheEmptyDialogThenWrongAndRightPasswords)
{
    MainWindow window;
    // Nothing shows before the settings have been read.
    EXPECT_FALSE(anyWindowVisible(window));
    userLoginDlg* dialog = window.loginDialog();
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zorvan局域网客户端V2.2.1227"));
    EXPECT_TRUE(dialog->ipEdit()->text().isEmpty());
    EXPECT_TRUE(dialog->userEdit()->text().isEmpty());
    EXPECT_TRUE(dialog->passwordEdit()->text().isEmpty());
    EXPECT_FALSE(window.isVisible());
    saveScreenshot(dialog, QStringLiteral("login-zh"));

    typeAndLogin(window, kAdmin, QStringLiteral("wrong"));
    ASSERT_TRUE(waitUntil([&] { return seam.boxes.size() == 1; }));
    EXPECT_EQ(seam.texts(), QStringList{QStringLiteral("无法连接服务器,账号或密码错误。")});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(window.isVisible());
    // The login button was clicked; the retry starts in the password.
    EXPECT_EQ(dialog->focusWidget(), dialog->passwordEdit());

    ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
    EXPECT_EQ(seam.boxes.size(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isPolling());
    const QStringList texts = treeTexts(window);
    for (const QString& group : {QStringLiteral("一车间 (8/10)"), QStringLiteral("二车间 (6/8)"),
                                 QStringLiteral("样品间 (1/2)")})
        EXPECT_TRUE(texts.contains(group)) << group.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("A-01 [工作]")));
    EXPECT_TRUE(texts.contains(QStringLiteral("A-04 [离线]")));
    EXPECT_TRUE(texts.contains(QStringLiteral("A-05 [异常]")));
    EXPECT_TRUE(texts.contains(QStringLiteral("S-01 [在线]")));
    saveScreenshot(&window, QStringLiteral("workarea-zh"));

    if (!screenshotDir().isEmpty()) {
        window.workArea()->switchLanguage(2);
        QTest::qWait(50);
        saveScreenshot(&window, QStringLiteral("workarea-en"));
        saveScreenshot(dialog, QStringLiteral("login-en"));
        window.workArea()->switchLanguage(0);
    }
}

TEST_F(ShellLogin, EmptyFieldOrNoAddressSendsNothing)
{
    // An empty field, or an address that is no complete IPv4 address (half
    // of one, which the validator lets through while typing, a part above
    // 255, a short form), is refused in the dialog: no request, no busy
    // indicator. So are the unspecified address and three-digit parts with
    // a leading zero, which name no one host (010 is 8 in octal).
    const struct {
        const char* ip;
        const char* user;
        const char* password;
        const char* message;
        // Where the focus is after the message: the field it is about.
        const char* focus;
    } cases[] = {
        {"127.0.0.1", "admin", "", "输入不能为空", "lineEdit_password"},
        {"127.0.0.1", "", "pw", "输入不能为空", "lineEdit_user"},
        {"", "admin", "pw", "输入不能为空", "lineEdit_ip"},
        {"", "", "", "输入不能为空", "lineEdit_ip"},
        {"127.0.0", "admin", "pw", "服务器地址无效", "lineEdit_ip"},
        {"127.0.0.", "admin", "pw", "服务器地址无效", "lineEdit_ip"},
        {"127.0.0.256", "admin", "pw", "服务器地址无效", "lineEdit_ip"},
        {"0.0.0.0", "admin", "pw", "服务器地址无效", "lineEdit_ip"},
        {"127.000.000.001", "admin", "pw", "服务器地址无效", "lineEdit_ip"},
        {"127.1", "admin", "pw", "服务器地址无效", "lineEdit_ip"},
    };
    MainWindow window;
    ASSERT_TRUE(waitUntil([&] { return window.loginDialog()->isVisible(); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " / " + c.user + " / " + c.password);
        seam.boxes.clear();
        typeAndLogin(window, QString::fromUtf8(c.user), QString::fromUtf8(c.password), QString::fromUtf8(c.ip));
        EXPECT_EQ(window.loginDialog()->ipEdit()->text().toStdString(), c.ip);
        EXPECT_EQ(seam.texts().join(QLatin1Char('|')).toStdString(), c.message);
        EXPECT_FALSE(window.loginDialog()->isLoginPending());
        EXPECT_TRUE(window.loginDialog()->isVisible());
        QWidget* focus = window.loginDialog()->focusWidget();
        EXPECT_EQ((focus ? focus->objectName() : QString()).toStdString(), c.focus);
    }
    QTest::qWait(100);
    EXPECT_EQ(loginRequests(), 0);
    EXPECT_EQ(seam.busyRuns, 0);
}

TEST_F(ShellLogin, ShortLeadingZerosNameTheSameHost)
{
    // Parts of two digits with a leading zero still name 127.0.0.1: the
    // dialog probes it, logs in to it and remembers it in its plain form,
    // which the client reads.
    MainWindow window;
    userLoginDlg* dialog = window.loginDialog();
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    const QString typed = QStringLiteral("127.00.0.01");
    dialog->ipEdit()->clear();
    QTest::keyClicks(dialog->ipEdit(), typed);
    EXPECT_EQ(dialog->ipEdit()->text().toStdString(), typed.toStdString());
    EXPECT_TRUE(waitUntil([&] { return dialog->stateIconIndex() == 1; }));
    typeAndLogin(window, kAdmin, kAdminPassword, typed);
    ASSERT_TRUE(waitUntil([&] { return window.isLoggedIn(); })) << seam.texts().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(seam.boxes.isEmpty());
    // The save is queued to the store after the answer is announced.
    EXPECT_TRUE(waitUntil([] { return storedLogin().value(0) == QLatin1String("127.0.0.1"); }))
        << storedLogin().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ShellLogin, OverlongFieldsAreCutAndTheLoginIsAnswered)
{
    // Pasted texts of 32 KiB and more: the fields keep what the wire can
    // carry, so the server answers instead of dropping the request.
    MainWindow window;
    userLoginDlg* dialog = window.loginDialog();
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    dialog->ipEdit()->setText(QStringLiteral("127.0.0.1"));
    dialog->userEdit()->setText(QString(40000, QLatin1Char('a')));
    dialog->passwordEdit()->setText(QString(33000, QChar(0x5bc6)));
    // Sizes only: a failure should not print 32 KiB of text.
    EXPECT_EQ(dialog->userEdit()->text().size(), 10000);
    EXPECT_EQ(dialog->passwordEdit()->text().size(), 10000);
    QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !seam.boxes.isEmpty(); }));
    EXPECT_EQ(seam.texts(), QStringList{QStringLiteral("无法连接服务器,账号或密码错误。")});
    EXPECT_EQ(loginRequests(), 1);
    EXPECT_FALSE(window.isLoggedIn());
}

TEST_F(ShellLogin, StoredAutomaticLoginStaysHiddenAndWaitsASecond)
{
    storeLogin(kAdmin, kAdminPassword, true, true);
    QElapsedTimer sinceSettings;
    // The connection ends with the test: the timer it writes lives here.
    // Started on this thread, a little after the settings were read, the
    // wait it measures can only come out shorter.
    QObject receiver;
    QObject::connect(ZVDBSqlite::instance(), &ZVDBSqlite::sInitCfg, &receiver, [&] { sinceSettings.start(); });
    MainWindow window;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(kLoginMethod, 5000));
    ASSERT_TRUE(sinceSettings.isValid());
    const qint64 waited = sinceSettings.elapsed();
    EXPECT_GE(waited, 1000);
    EXPECT_FALSE(window.loginDialog()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return window.isLoggedIn() && window.isVisible(); }));
    EXPECT_EQ(window.loginShowCount(), 0);
    EXPECT_TRUE(seam.boxes.isEmpty());
}

TEST_F(ShellLogin, FailedAutomaticLoginShowsTheDialogAndALateAnswerIsDropped)
{
    storeLogin(kAdmin, QStringLiteral("stale"), true, true);
    MainWindow window;
    ASSERT_TRUE(waitUntil([&] { return window.loginDialog()->isVisible(); }));
    EXPECT_EQ(seam.texts(), QStringList{QStringLiteral("无法连接服务器,账号或密码错误。")});
    EXPECT_TRUE(window.loginDialog()->isPolling());

    // An answer that nothing waits for (the busy indicator was closed) is
    // dropped.
    window.loginServerResult(true, 508, true, true);
    EXPECT_FALSE(window.isLoggedIn());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ShellLogin, ClosedBusyIndicatorCancelsTheLogin)
{
    MainWindow window;
    ASSERT_TRUE(waitUntil([&] { return window.loginDialog()->isVisible(); }));
    // The indicator is shared: a wait of another window may have left it
    // without its close icon. The login's own run still offers it.
    ZVProgressBar::instance()->setStaticLogo(false);
    seam.busyResult = 0;
    typeAndLogin(window, kAdmin, kAdminPassword);
    EXPECT_TRUE(seam.busyClosable);
    EXPECT_FALSE(window.loginDialog()->isLoginPending());
    EXPECT_TRUE(window.loginDialog()->isVisible());
    // Whatever the peer still answers, the session does not start.
    QTest::qWait(300);
    EXPECT_FALSE(window.isLoggedIn());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(seam.boxes.isEmpty());
}

TEST_F(ShellLogin, LostConnectionEndsTheSessionOnce)
{
    MainWindow window;
    ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
    ZVloTShowModule* area = window.workArea();
    area->toggleDock(ZVloTShowModule::PageLogs);
    ASSERT_TRUE(area->dock(ZVloTShowModule::PageLogs)->isWindow());
    const int shownBefore = window.loginShowCount();

    peer.peer()->closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return window.loginDialog()->isVisible(); }));
    QTest::qWait(200);
    EXPECT_EQ(seam.texts(), QStringList{QStringLiteral("连接服务器失败。")});
    EXPECT_EQ(window.loginShowCount(), shownBefore + 1);
    EXPECT_TRUE(window.loginDialog()->isPolling());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(treeMachineCount(window), 0);
    EXPECT_FALSE(area->dock(ZVloTShowModule::PageLogs)->isWindow());
    EXPECT_TRUE(QDealCenter::instance()->macMap.isEmpty());
}

TEST_F(ShellLogin, ForcedLogoutsAndTheNextAccountsButtons)
{
    MainWindow window;
    const struct {
        int code;
        QString message;
    } cases[] = {{1, QStringLiteral("该账号在其他地方进行登录")}, {2, QStringLiteral("用户权限变化")}, {3, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        seam.boxes.clear();
        ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
        ASSERT_EQ(peer.peer()->pushLogout(c.code), 1);
        ASSERT_TRUE(waitUntil([&] { return !window.isLoggedIn() && window.loginDialog()->isVisible(); }));
        // The peer sees the client go.
        ASSERT_TRUE(waitUntil([&] { return peer.peer()->connections().isEmpty(); }));
        QTest::qWait(100);
        EXPECT_EQ(seam.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(treeMachineCount(window), 0);
    }

    // The account with the machine data right alone sees exactly its buttons
    // (and, granted no group, no machine).
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("wangfang"), QStringLiteral("wf-2024"), 0));
    QStringList visible;
    for (QToolButton* button : window.workArea()->findChildren<QToolButton*>()) {
        if (button->isVisibleTo(window.workArea()))
            visible << button->objectName();
    }
    visible.sort();
    EXPECT_EQ(visible, (QStringList{QStringLiteral("toolBtnLogOut"), QStringLiteral("toolBtn_MacPage"),
                                    QStringLiteral("toolBtn_changeLanguage"), QStringLiteral("toolBtn_panelPage"),
                                    QStringLiteral("toolBtn_plan")}));
}

TEST_F(ShellLogin, UserLogoutShowsTheDialogAgain)
{
    MainWindow window;
    ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
    QTest::mouseClick(window.workArea()->button(QStringLiteral("toolBtnLogOut")), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.loginDialog()->isVisible());
    EXPECT_TRUE(window.loginDialog()->isPolling());
    EXPECT_TRUE(waitUntil([&] { return peer.peer()->connections().isEmpty(); }));
    EXPECT_TRUE(seam.boxes.isEmpty());
}

// What an administrator's session leaves behind must not reach the next,
// weaker account: the administrator opens every window the work area has,
// detaches every page and logs out; each seeded account then logs in and
// finds only its own buttons, a page it may see (the remote page stays for
// those who may see it; else the first one it may, or none), no window of the
// last session, and the edit rights of its own value wherever it can go.
TEST_F(ShellLogin, WeakerAccountAfterAnAdministratorsSession)
{
    // Windows of earlier tests in the same process (a module's windows
    // outlive it) are not this session's.
    const QList<QWidget*> leftBefore = visibleTopLevels();
    MainWindow window;
    ZVloTShowModule* area = window.workArea();
    const QString common = QStringLiteral("toolBtnLogOut toolBtn_changeLanguage toolBtn_plan");
    const struct {
        const char* account;
        const char* password;
        QString buttons; // besides the common ones
        int page;
        bool mayEditOee;
        bool mayChangeMachineRights;
        int machines; // those of the groups granted to it; an administrator sees all
    } cases[] = {
        // OEE reading without editing; no files, remote screen or permissions.
        {"zhangwei", "zw-2024", "toolBtn_MacPage toolBtn_macsLogs toolBtn_oee toolBtn_panelPage",
         ZVloTShowModule::PageMacData, false, false, 10},
        // Files and remote screen; no logs, no OEE.
        {"lina", "ln-2024", "toolBtn_MacPage toolBtn_fileManager toolBtn_panelPage toolBtn_remotePage "
                            "toolBtn_sendFiletoMacs",
         ZVloTShowModule::PageRemote, false, false, 4},
        {"chenjie", "cj-2024", "", ZVloTShowModule::PageEmpty, false, false, 2},
        // An administrator who is not the super administrator.
        {"zuzhang", "zz-2024", "toolBtn_MacPage toolBtn_fileManager toolBtn_groupManagement toolBtn_macsLogs "
                               "toolBtn_panelPage toolBtn_remotePage toolBtn_sendFiletoMacs",
         ZVloTShowModule::PageRemote, false, false, 20},
        {"shebeiyuan", "sby-2024", "toolBtn_MacPage toolBtn_panelPage toolBtn_permission",
         ZVloTShowModule::PageMacData, false, true, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
        // The administrator leaves the remote page on show, every window
        // open and every page detached.
        for (const char* name : {"toolBtn_remotePage", "toolBtn_panelPage", "toolBtn_oee", "toolBtn_plan",
                                 "toolBtn_permission"})
            QTest::mouseClick(area->button(QLatin1String(name)), Qt::LeftButton);
        ZVOEEWidgetModule::oeeSettingPageShowCB(area->oeeModule());
        ZVOEEWidgetModule::oeeTablePageShowCB(area->oeeModule());
        ZVOEEWidgetModule::oeePlanShutSettingPageShowCB(area->oeeModule());
        ZVOEEWidgetModule::oeePlanWorkTimeSettingPageShowCB(area->oeeModule());
        QTimer::singleShot(0, area, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        QTest::mouseClick(area->button(QStringLiteral("toolBtn_groupManagement")), Qt::LeftButton);
        for (int page = 0; page < 4; ++page)
            area->toggleDock(page);
        ASSERT_TRUE(enabled(OEEPlanShutSettingPage::instance(), "btn_addPlanShut"));
        QTest::mouseClick(area->button(QStringLiteral("toolBtnLogOut")), Qt::LeftButton);

        ASSERT_TRUE(loginAndWait(window, QLatin1String(c.account), QLatin1String(c.password), c.machines));
        QStringList visible;
        for (QToolButton* button : area->findChildren<QToolButton*>()) {
            if (button->isVisibleTo(area) && button->objectName().startsWith(QLatin1String("toolBtn")))
                visible << button->objectName();
        }
        visible.sort();
        QStringList expected = (common + QLatin1Char(' ') + c.buttons).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        expected.sort();
        EXPECT_EQ(visible, expected);
        EXPECT_EQ(area->currentPage(), c.page);
        QStringList windows;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top != &window && !top->inherits("zvnotify::ZVNotifyWidget")
                && !leftBefore.contains(top))
                windows << QString::fromLatin1(top->metaObject()->className());
        }
        EXPECT_EQ(windows, QStringList());
        for (int page = 0; page < 4; ++page)
            EXPECT_FALSE(area->dock(page)->isWindow()) << page;

        // The ways to the OEE settings and the planned-stop pages: the OEE
        // button where the account has it, the workshop button for all.
        if (area->button(QStringLiteral("toolBtn_oee"))->isVisibleTo(area)) {
            QTest::mouseClick(area->button(QStringLiteral("toolBtn_oee")), Qt::LeftButton);
            EXPECT_EQ(enabled(area->oeeModule()->settings(), "btn_save"), c.mayEditOee);
        }
        QTest::mouseClick(area->button(QStringLiteral("toolBtn_plan")), Qt::LeftButton);
        EXPECT_EQ(enabled(OEEPlanShutSettingPage::instance(), "btn_addPlanShut"), c.mayEditOee);
        EXPECT_EQ(enabled(OEEPlanWorkTimeSettingPage::instance(), "btn_modify"), c.mayEditOee);
        // The permission page and the group dialog outlive the session.
        ASSERT_TRUE(area->permissionPage());
        EXPECT_EQ(area->permissionPage()->mayChangeRights(), c.mayChangeMachineRights);
        auto* tabs = area->groupManagementDialog()->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        EXPECT_FALSE(tabs->isTabVisible(0));
        EXPECT_FALSE(tabs->isTabEnabled(0));
        QTest::mouseClick(area->button(QStringLiteral("toolBtnLogOut")), Qt::LeftButton);
    }
}

// The modal dialogs a session has open when it ends, as they run: the
// group management dialog (a child of nothing) and, from it, the new-user
// editor (a dialog on the stack of the group dialog's slot). The end
// arrives inside the editor's event loop; both loops must unwind, the
// editor's slot must return without sending anything, and the login dialog
// must be all that stays.
TEST_F(ShellLogin, SessionEndRejectsTheOpenModalDialogs)
{
    constexpr quint16 kAddUserMethod = 0x001a;
    MainWindow window;
    const struct {
        const char* name;
        std::function<void()> end;
        QStringList messages;
    } cases[] = {
        {"forced logout", [&] { peer.peer()->pushLogout(1); }, {QStringLiteral("该账号在其他地方进行登录")}},
        {"lost connection", [&] { peer.peer()->closeAllConnections(); }, {QStringLiteral("连接服务器失败。")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
        seam.boxes.clear();
        const int addUsersBefore = peer.peer()->log().entries(kAddUserMethod).size();

        QStringList openWhenEnded;
        QPointer<QDialog> editor;
        QPointer<QDialog> groups;
        bool stuck = false;
        // Should the loops not unwind, this ends them so that the test fails
        // instead of hanging.
        QObject guard;
        QTimer::singleShot(10000, &guard, [&] {
            stuck = true;
            while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->done(QDialog::Rejected);
        });
        // Runs inside the group dialog's loop: opens the editor.
        QTimer::singleShot(0, &guard, [&] {
            groups = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(groups);
            auto* add = groups->findChild<QPushButton*>(QStringLiteral("btn_addUser"));
            ASSERT_TRUE(add);
            // Runs inside the editor's loop: the session ends there.
            QTimer::singleShot(0, &guard, [&] {
                editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    auto* dialog = qobject_cast<QDialog*>(top);
                    if (dialog && dialog->isVisible() && dialog->isModal())
                        openWhenEnded << QString::fromLatin1(dialog->metaObject()->className());
                }
                openWhenEnded.sort();
                saveScreen(QStringLiteral("logout-modals-before"));
                c.end();
            });
            QTest::mouseClick(add, Qt::LeftButton);
        });
        QTest::mouseClick(window.workArea()->button(QStringLiteral("toolBtn_groupManagement")), Qt::LeftButton);

        EXPECT_FALSE(stuck);
        EXPECT_EQ(openWhenEnded,
                  (QStringList{QStringLiteral("DKGroupManagementDlg"), QStringLiteral("GroupManagementEditDlg")}));
        // The editor lived on its slot's stack: gone means the slot returned.
        EXPECT_TRUE(editor.isNull());
        ASSERT_FALSE(groups.isNull());
        EXPECT_FALSE(groups->isVisible());
        EXPECT_EQ(groups->result(), QDialog::Rejected);
        ASSERT_TRUE(waitUntil([&] { return window.loginDialog()->isVisible(); }));
        EXPECT_FALSE(window.isLoggedIn());
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(seam.texts(), c.messages);
        EXPECT_EQ(peer.peer()->log().entries(kAddUserMethod).size(), addUsersBefore);
        saveScreen(QStringLiteral("logout-modals-after"));
        ASSERT_TRUE(waitUntil([&] { return peer.peer()->connections().isEmpty(); }));
    }
}

// Not on the fixture: after the end of the program nothing may wait for the
// stopped threads, the fixture's clean-up included.
TEST(ShellEnd, ClosingStopsEveryThreadAndKeepsTheLoginSettings)
{
    // The end stops the process's settings store and dispatcher for good:
    // it runs last or alone (its CTest registration gives it a process of
    // its own), never ahead of tests that need them. Run among others it
    // fails rather than skip, so that no registration leaves it unrun.
    if (testsFollow())
        FAIL() << "ends the process's services, so no case may follow it in its process: run it alone "
                  "(RUN_ALONE in tests/shell/CMakeLists.txt) or last";
    RecordingSeam seam;
    LanPeerThread peer(peertest::loadSeed());
    ASSERT_TRUE(peer.peer()->listen(0));
    qputenv("ZV_LAN_PORT", QByteArray::number(peer.peer()->port()));
    {
        MainWindow window;
        ASSERT_TRUE(waitUntil([&] { return window.loginDialog()->isVisible(); }));
        QTest::mouseClick(window.loginDialog()->rememberPasswordBox(), Qt::LeftButton);
        ASSERT_TRUE(window.loginDialog()->rememberPasswordBox()->isChecked());
        ASSERT_TRUE(loginAndWait(window, kAdmin, kAdminPassword));
        window.close();
        // What main does once the event loop has returned.
        shell::shutdown();
    }
    EXPECT_FALSE(shell::backgroundThreadsRunning());
    EXPECT_FALSE(QDealCenter::instance()->hasClient());

    // The login row as the next start finds it in the file.
    EXPECT_EQ(storedLogin(), (QStringList{QStringLiteral("127.0.0.1"), kAdmin, kAdminPassword}));
}

namespace {

} // namespace

TEST(ShellProgram, BuiltProgramLogsInToAPeerChildWithAStoredAutomaticLogin)
{
    QProcess peer;
    const QString first = startPeerChild(peer);
    const QString port = first.section(QLatin1Char(':'), -1);
    ASSERT_GT(port.toInt(), 0) << first.toStdString();

    // The same home, so the program finds the stored login there.
    const StoredLoginForgotten forgotten;
    storeLogin(QStringLiteral("admin"), QStringLiteral("Adm1n-peer"), true, true);
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZV_LAN_PORT"), port);
    app.setProcessEnvironment(env);
    app.setProgram(QStringLiteral(ZV_DKMANAGER_PATH));
    app.start();
    ASSERT_TRUE(app.waitForStarted(5000));

    QByteArray seen;
    const bool loggedIn = waitUntil([&] {
        seen += peer.readAll();
        return seen.contains("logged in as admin");
    }, 10000);
    app.kill();
    app.waitForFinished(5000);
    peer.closeWriteChannel();
    peer.kill();
    peer.waitForFinished(5000);
    EXPECT_TRUE(loggedIn) << seen.toStdString();
}

TEST(ShellProgram, ARequestToEndFromTheDesktopEndsTheBuiltProgramThroughItsOrderlyQuit)
{
    QProcess peer;
    const QString first = startPeerChild(peer);
    const QString port = first.section(QLatin1Char(':'), -1);
    ASSERT_GT(port.toInt(), 0) << first.toStdString();

    const StoredLoginForgotten forgotten;
    storeLogin(kAdmin, kAdminPassword, true, true);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZV_LAN_PORT"), port);
    QByteArray seen;
    int logins = 0;
    // Logout or shutdown, the terminal closing, Ctrl+C: each ends the
    // program as closing its window does (its temporary files removed, its
    // settings written), so main returns, with the code a shell shows for
    // a program ended by that signal. Left at their default, the process
    // was killed where it stood.
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        zvtest::DesktopStartedProcess app;
        app.setProcessEnvironment(env);
        app.setProgram(QStringLiteral(ZV_DKMANAGER_PATH));
        app.start();
        ASSERT_TRUE(app.waitForStarted(5000));
        const bool loggedIn = waitUntil([&] {
            seen += peer.readAll();
            return seen.count("logged in as admin") > logins;
        }, 10000);
        ++logins;
        ASSERT_TRUE(loggedIn) << seen.toStdString();
        ::kill(pid_t(app.processId()), sig);
        const bool ended = app.waitForFinished(10000);
        if (!ended)
            app.kill();
        ASSERT_TRUE(ended);
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 128 + sig);
    }
    peer.closeWriteChannel();
    peer.kill();
    peer.waitForFinished(5000);
}
