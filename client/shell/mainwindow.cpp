#include "mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>
#include <QStatusBar>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "qdealcenter.h"
#include "screenfit.h"
#include "sessionmodals.h"
#include "shellservices.h"
#include "zvdbsqlite.h"
#include "zvlanguage.h"
#include "zvlotshowmodule.h"
#include "zvprogressbar.h"

namespace {
const QSize kOpeningSize(1370, 700);
} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    // The dialogs' services exist on this thread before the dispatcher can
    // ask for them.
    shell::startServices();

    setObjectName(QStringLiteral("MainWindow"));
    screenfit::resizeWithin(this, kOpeningSize);
    setWindowIcon(QIcon(QStringLiteral(":/image/images/DKManager.png")));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->hide();
    statusBar()->setStyleSheet(QStringLiteral("color:red;font:20pt;"));

    ZVDBSqlite* store = ZVDBSqlite::instance();
    connect(store, &ZVDBSqlite::sInitCfg, this, &MainWindow::init);

    QDealCenter* dealer = QDealCenter::instance();
    connect(dealer, &QDealCenter::sLogoutWithCode, this, &MainWindow::logoutWithCode);
    connect(dealer, &QDealCenter::sLoginResult, this, &MainWindow::loginServerResult);
    connect(dealer, &QDealCenter::sUpdateStatusBarRetryTimeIntervalue, this,
            &MainWindow::updateStatusBarRetryTimeIntervalue);
    connect(dealer, &QDealCenter::sConnectFailed, this, &MainWindow::connectFailed);

    m_workArea = new ZVloTShowModule(this);
    connect(m_workArea, &ZVloTShowModule::sLogout, this, &MainWindow::logout);
    connect(m_workArea, &ZVloTShowModule::sRetranslateUi, this, [this](int) { retranslateUi(); });
    delete takeCentralWidget();
    setCentralWidget(m_workArea);

    initLanguage();
    setWindowTitle(userLoginDlg::productTitle());
    loginDlg.setWindowTitle(userLoginDlg::productTitle());

    // The store answers with sInitCfg once it has read the settings.
    (void)QtConcurrent::run(store, &ZVDBSqlite::initCfg);

    // The two windows a login shows (the busy indicator, then this one) get
    // their native windows in the first idle turn, while the user types:
    // made at the login, each costs the click's turns about eight round
    // trips to the display server.
    QTimer::singleShot(0, this, [this] {
        (void)winId();
        (void)ZVProgressBar::instance()->winId();
    });
}

MainWindow::~MainWindow() = default;

int MainWindow::languageForLocale(const QLocale& locale)
{
    return zvLanguageForLocale(locale);
}

void MainWindow::initLanguage()
{
    m_language = languageForLocale(QLocale());
    if (m_language == 0) {
        // The program's texts are already simplified Chinese; Qt's are not.
        ZVloTShowModule::installQtCatalogue(0);
        return;
    }
    m_workArea->switchLanguage(m_language);
    loginDlg.retranslateUi();
    QTimer::singleShot(500, this, [] { shell::endProBar(); });
}

void MainWindow::init(bool isOnlineSort, QString serverIp, QString user, QString password, bool isRememberPassword,
                      bool isAutoLogin, QVariantList values)
{
    QDealCenter* dealer = QDealCenter::instance();
    dealer->isRememberPassword = isRememberPassword;
    dealer->isAutoLogin = isAutoLogin;
    dealer->isOnlineSort = isOnlineSort;
    dealer->setOeeInitUiData(values);
    loginDlg.setInfo(isAutoLogin, isRememberPassword, serverIp, user, password);
    if (isAutoLogin) {
        QTimer::singleShot(1000, Qt::PreciseTimer, &loginDlg, [this] { loginDlg.on_btnLogin_clicked(); });
        return;
    }
    showLoginDialog();
}

void MainWindow::loginServerResult(bool result, int permissionValue, bool isAdmin, bool isSuper)
{
    // Only the answer to a login that is still waiting counts; one that
    // arrives after the busy indicator was closed is dropped.
    if (!loginDlg.takePendingLogin())
        return;
    shell::stopBusy();
    if (!result) {
        information(tr("无法连接服务器,账号或密码错误。"));
        // A failed automatic login never showed the dialog.
        showLoginDialog();
        // Most often the password was mistyped: the retry starts there.
        loginDlg.focusFieldToType();
        return;
    }
    m_loggedIn = true;
    loginDlg.stopPortPoll();
    loginDlg.hide();
    statusBar()->showMessage(QStringLiteral("连接服务器成功"));
    statusBar()->hide();
    m_workArea->initAfterLogin(permissionValue, isAdmin, isSuper);
    screenfit::resizeWithin(this, kOpeningSize);
    show();
}

void MainWindow::endSession()
{
    m_loggedIn = false;
    hide();
    m_workArea->restoreFloatingDocks();
    shell::endProBar();
    shell::stopBusy();
    // This runs inside the nested loop of whatever modal dialog was open;
    // those loops end as the logout's event returns. The login dialog
    // stays, and the messages of the logout are shown before or after.
    sessionmodals::closeAll(&loginDlg);
    m_workArea->closeSessionWindows();
    m_workArea->resetAfterLogout();
    QDealCenter* dealer = QDealCenter::instance();
    dealer->contentClear();
    QMetaObject::invokeMethod(dealer, "cancelLogin");
}

void MainWindow::showLoginDialog()
{
    loginDlg.startPortPoll();
    if (!loginDlg.isVisible()) {
        ++m_loginShowCount;
        loginDlg.show();
    }
    loginDlg.raise();
    loginDlg.activateWindow();
}

void MainWindow::logout()
{
    if (!m_loggedIn)
        return;
    endSession();
    showLoginDialog();
}

void MainWindow::logoutWithCode(int code)
{
    // A notice after the session already ended (or before it began) has
    // nothing left to end.
    if (!m_loggedIn)
        return;
    // From here on, the close that the server may send next is no loss.
    m_loggedIn = false;
    QString text;
    if (code == 1)
        text = tr("该账号在其他地方进行登录");
    else if (code == 2)
        text = tr("用户权限变化");
    if (!text.isEmpty())
        shell::messageBox(tr("提示"), text, tr("确定"));
    endSession();
    showLoginDialog();
}

void MainWindow::connectFailed()
{
    if (m_loggedIn) {
        // A loss ends the session like a logout does.
        endSession();
    } else if (loginDlg.takePendingLogin()) {
        hide();
        shell::stopBusy();
    } else {
        // A failure of an attempt that was already given up.
        return;
    }
    information(tr("连接服务器失败。"));
    showLoginDialog();
}

void MainWindow::updateStatusBarRetryTimeIntervalue(int intervalue)
{
    if (intervalue != 0)
        statusBar()->showMessage(tr("无法连接服务器, %1秒后自动重连。").arg(intervalue));
    else
        statusBar()->showMessage(tr("正在重连……"));
}

void MainWindow::retranslateUi()
{
    loginDlg.retranslateUi();
    setWindowTitle(userLoginDlg::productTitle());
}

void MainWindow::information(const QString& text)
{
    shell::information(tr("提示"), text);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    QCoreApplication::quit();
}
