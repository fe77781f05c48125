// userLoginDlg: the window in which the user names the LAN server and logs
// in. It checks the three fields, starts the login on the dispatcher, runs
// the busy indicator while the answer is due and cancels the login when the
// indicator is closed first. A state icon beside the address turns green
// while the server's port answers a probe. The main window owns the one
// dialog, fills it from the stored settings and takes the login's answer,
// which counts only while a login started here is pending. Closing the
// dialog ends the program. GUI thread only.
#ifndef USERLOGINDLG_H
#define USERLOGINDLG_H

#include <QDialog>
#include <QList>
#include <QPixmap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ZVPortProbe;

class userLoginDlg : public QDialog
{
    Q_OBJECT

public:
    explicit userLoginDlg(QWidget* parent = nullptr);
    ~userLoginDlg() override;

    // Fills both check boxes and the three fields; the password only when
    // it is remembered.
    void setInfo(bool autoLogin, bool rememberPassword, const QString& serverIp, const QString& user,
                 const QString& password);
    void retranslateUi();

    // The 50 ms port poll. At most one poll timer runs, however often it is
    // started.
    void startPortPoll();
    void stopPortPoll();
    bool isPolling() const { return m_pollTimerId != 0; }

    // True from a login click that sent a login until its answer is taken,
    // the busy indicator is closed or the attempt has failed.
    bool isLoginPending() const { return m_loginPending; }
    // Takes the pending login's answer: true when one was pending (the
    // answer counts), false when none was (a late answer to drop).
    bool takePendingLogin();

    // The product title with its version, as the window titles show it.
    static QString productTitle();
    // Whether text is a dotted IPv4 address with every part 0 to 255.
    static bool isIpAddress(const QString& text);
    // The address the client connects to for a typed text: a dotted IPv4
    // address, white space around it dropped and its parts in decimal
    // without leading zeros; empty when the text names no address or the
    // unspecified one.
    static QString serverAddress(const QString& text);

    // The form's widgets, for the main window and tests. Borrowed.
    QLineEdit* ipEdit() const { return m_ip; }
    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }
    QCheckBox* autoLoginBox() const { return m_autoLogin; }
    QCheckBox* rememberPasswordBox() const { return m_rememberPassword; }
    QPushButton* loginButton() const { return m_btnLogin; }
    // 0 gray, 1 green.
    int stateIconIndex() const { return m_stateIndex; }
    // Puts the cursor where typing goes on: the first empty field, or the
    // password when all three are filled.
    void focusFieldToType();
    bool isProbing() const;

public slots:
    void on_btnLogin_clicked();
    void on_checkBox_rememberPassword_clicked();
    void on_checkBox_autoLogin_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void setStateIcon(int index);

    QList<QPixmap> m_stateIcons;
    int m_pollTimerId = 0;

    QLabel* m_logo = nullptr;
    QLabel* m_labelServerIp = nullptr;
    QLabel* m_labelUser = nullptr;
    QLabel* m_labelPassword = nullptr;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_stateIcon = nullptr;
    QCheckBox* m_autoLogin = nullptr;
    QCheckBox* m_rememberPassword = nullptr;
    QPushButton* m_btnLogin = nullptr;

    // No icon yet: the first setStateIcon always sets one.
    int m_stateIndex = -1;
    ZVPortProbe* m_probe = nullptr;
    bool m_loginPending = false;
};

#endif
