// MainWindow: the client's top-level window. It owns the login dialog and
// the work area, picks the interface language from the system locale,
// loads the stored settings in the background and reacts to what changes
// what the user sees: settings loaded, login answered, connection lost,
// logout (asked for or forced by the server). The window stays hidden until
// a login succeeds; the first window the user sees is the login dialog.
// Closing either of the two ends the program. GUI thread only.
#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>
#include <QVariantList>

#include "userlogindlg.h"

class QStatusBar;
class ZVloTShowModule;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The language index for a locale: 1 Chinese (Taiwan), 2 English,
    // 3 Japanese, 4 Korean, 5 Vietnamese, otherwise 0.
    static int languageForLocale(const QLocale& locale);

    userLoginDlg* loginDialog() { return &loginDlg; }
    ZVloTShowModule* workArea() const { return m_workArea; }
    int language() const { return m_language; }
    // True between a successful login and the end of that session.
    bool isLoggedIn() const { return m_loggedIn; }
    // How many times the login dialog was shown by a session end.
    int loginShowCount() const { return m_loginShowCount; }

public slots:
    void loginServerResult(bool result, int permissionValue, bool isAdmin, bool isSuper);
    void init(bool isOnlineSort, QString serverIp, QString user, QString password, bool isRememberPassword,
              bool isAutoLogin, QVariantList values);
    void retranslateUi();
    void logout();
    void logoutWithCode(int code);
    void connectFailed();
    void updateStatusBarRetryTimeIntervalue(int intervalue);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void initLanguage();
    // What every way out of a session shares: pages docked back, dialogs
    // and windows of the session closed, work area reset, client dropped.
    void endSession();
    void showLoginDialog();
    void information(const QString& text);

    int m_language = 0;
    ZVloTShowModule* m_workArea = nullptr;
    userLoginDlg loginDlg;
    bool m_loggedIn = false;
    int m_loginShowCount = 0;
};

#endif
