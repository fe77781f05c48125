#include "userlogindlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringList>
#include <QShowEvent>
#include <QSpacerItem>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "qdealcenter.h"
#include "shellservices.h"
#include "zvdbsqlite.h"
#include "zvportprobe.h"
#include "zvtextentry.h"
#include "zvuvclient.h"

namespace {

const char kVersion[] = "2.2.1227";

// Account and password travel behind 16-bit byte counts that the server
// reads as signed, so a field of 32 KiB of UTF-8 or more was dropped by it
// and the login never answered. 10,000 characters are at most 30,000 bytes
// of UTF-8 (a 30,016-byte cipher for the password), inside that field, and
// far beyond any account the group pages could be given in earnest: no
// account they make is locked out here.
constexpr int kMaxLoginField = 10000;

// A dotted IPv4 address with every part from 0 to 255. A part of three
// digits cannot start with a zero: "010" is 10 to some readers and 8 to
// others, so it names no one host.
const QRegularExpression& ipAddressRx()
{
    static const QRegularExpression rx(QStringLiteral(
        "^((\\d{1,2}|1\\d{2}|2[0-4]\\d|25[0-5])\\.){3}(\\d{1,2}|1\\d{2}|2[0-4]\\d|25[0-5])$"));
    return rx;
}

QFrame* makeLine(QWidget* parent, const char* name)
{
    // One pixel of its own colour: a sunken line is a dark and a light
    // pixel row, and a row the grid gives less than its three pixels shows
    // only the light one, white on the dialog's white.
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: rgb(200, 200, 200);"));
    return line;
}

QLineEdit* makeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edit->setFont(QFont(QStringLiteral("Times New Roman"), 12));
    edit->setFrame(false);
    edit->setClearButtonEnabled(false);
    // Without a styled background the dialog's white sheet does not reach
    // the fields on every style.
    edit->setAttribute(Qt::WA_StyledBackground, true);
    return edit;
}

} // namespace

userLoginDlg::userLoginDlg(QWidget* parent)
    : QDialog(parent)
{
    shell::initResources();
    m_stateIcons << QPixmap(QStringLiteral(":/image/images/gray.png"))
                 << QPixmap(QStringLiteral(":/image/images/green.png"));
    buildForm();
    m_probe = new ZVPortProbe(this);
    connect(m_probe, &ZVPortProbe::sFinished, this, [this](bool open) { setStateIcon(open ? 1 : 0); });
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    // Digits and dots on the way to four groups of one to three digits.
    m_ip->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\b(?:\\d{1,3}\\.){3}\\d{1,3}\\b")), this));
    installEventFilter(this);
    startPortPoll();
}

userLoginDlg::~userLoginDlg() = default;

void userLoginDlg::buildForm()
{
    setObjectName(QStringLiteral("userLoginDlg"));
    resize(616, 420);
    // White whatever the desktop's scheme: the text on it is dark too, or a
    // dark scheme's light text vanishes into it.
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);\ncolor: rgb(0, 0, 0);"));

    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("label"));
    m_logo->setPixmap(QPixmap(QStringLiteral(":/image/images/logo.png")));
    m_logo->setScaledContents(true);
    m_logo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_logo->setMinimumHeight(120);
    verticalLayout->addWidget(m_logo, 1);
    verticalLayout->addWidget(makeLine(this, "line"));

    auto* verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(150, 10, 150, 0);

    auto* gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_labelServerIp = new QLabel(this);
    m_labelServerIp->setObjectName(QStringLiteral("label_serverIp"));
    m_labelUser = new QLabel(this);
    m_labelUser->setObjectName(QStringLiteral("label_user"));
    m_labelPassword = new QLabel(this);
    m_labelPassword->setObjectName(QStringLiteral("label_password"));
    for (QLabel* label : {m_labelServerIp, m_labelUser, m_labelPassword})
        label->setAlignment(Qt::AlignCenter);

    m_ip = makeEdit(this, "lineEdit_ip");
    m_stateIcon = new QLabel(this);
    m_stateIcon->setObjectName(QStringLiteral("label_state_icon"));
    m_stateIcon->setMinimumSize(12, 12);
    m_stateIcon->setMaximumSize(24, 24);
    m_stateIcon->setScaledContents(true);
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(3);
    horizontalLayout->addWidget(m_ip);
    horizontalLayout->addWidget(m_stateIcon);

    m_user = makeEdit(this, "lineEdit_user");
    m_password = makeEdit(this, "lineEdit_password");
    zvSetPasswordEcho(m_password, true);
    m_user->setMaxLength(kMaxLoginField);
    m_password->setMaxLength(kMaxLoginField);
    // Account and password go as they stand, a line end or a tab too: the
    // server compares them with what it stores, and accounts made before
    // the account dialogs kept such characters out may hold them (and so
    // may a remembered password). Mended here they could never match.

    // The labels beside the fields are what a screen reader names them by.
    m_labelServerIp->setBuddy(m_ip);
    m_labelUser->setBuddy(m_user);
    m_labelPassword->setBuddy(m_password);
    gridLayout->addWidget(m_labelServerIp, 0, 0);
    gridLayout->addLayout(horizontalLayout, 0, 1);
    gridLayout->addWidget(makeLine(this, "line_3"), 1, 1);
    gridLayout->addWidget(m_labelUser, 2, 0);
    gridLayout->addWidget(m_user, 2, 1);
    gridLayout->addWidget(makeLine(this, "line_2"), 3, 1);
    gridLayout->addWidget(m_labelPassword, 4, 0);
    gridLayout->addWidget(m_password, 4, 1);
    gridLayout->addWidget(makeLine(this, "line_4"), 5, 1);
    verticalLayout_2->addLayout(gridLayout);

    auto* horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(10);
    horizontalLayout_2->setContentsMargins(40, 0, 40, 0);
    m_autoLogin = new QCheckBox(this);
    m_autoLogin->setObjectName(QStringLiteral("checkBox_autoLogin"));
    m_rememberPassword = new QCheckBox(this);
    m_rememberPassword->setObjectName(QStringLiteral("checkBox_rememberPassword"));
    horizontalLayout_2->addWidget(m_autoLogin);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(m_rememberPassword);
    verticalLayout_2->addLayout(horizontalLayout_2);

    m_btnLogin = new QPushButton(this);
    m_btnLogin->setObjectName(QStringLiteral("btnLogin"));
    m_btnLogin->setStyleSheet(QStringLiteral("background-color: rgb(0, 170, 255);\ncolor: rgb(255, 255, 255);\n"
                                             "border:1px rgb(0,170,255); \nborder-radius:10px;\npadding:2px 4px;"));
    m_btnLogin->setMinimumHeight(32);
    verticalLayout_2->addWidget(m_btnLogin);
    verticalLayout->addLayout(verticalLayout_2);
    verticalLayout->addSpacing(16);

    setTabOrder(m_ip, m_user);
    setTabOrder(m_user, m_password);
    setTabOrder(m_password, m_autoLogin);
    setTabOrder(m_autoLogin, m_rememberPassword);
    setTabOrder(m_rememberPassword, m_btnLogin);

    setStateIcon(0);
    retranslateUi();
    QMetaObject::connectSlotsByName(this);
}

QString userLoginDlg::productTitle()
{
    return tr("Zorvan局域网客户端V%1").arg(QLatin1String(kVersion));
}

bool userLoginDlg::isIpAddress(const QString& text)
{
    return ipAddressRx().match(text).hasMatch();
}

QString userLoginDlg::serverAddress(const QString& text)
{
    const QString address = text.trimmed();
    if (!isIpAddress(address))
        return QString();
    // The client reads no parts with leading zeros, and the probe takes
    // "08" for no address: both get the parts in plain decimal.
    QStringList parts = address.split(QLatin1Char('.'));
    for (QString& part : parts)
        part = QString::number(part.toInt());
    const QString plain = parts.join(QLatin1Char('.'));
    // The unspecified address names no server: the client does not connect
    // to it, and a probe of it reaches this computer and turns green.
    return plain == QLatin1String("0.0.0.0") ? QString() : plain;
}

void userLoginDlg::retranslateUi()
{
    m_labelServerIp->setText(tr("服务器名称/地址:"));
    m_labelUser->setText(tr("账号:"));
    m_labelPassword->setText(tr("密码:"));
    m_autoLogin->setText(tr("自动登录"));
    m_rememberPassword->setText(tr("记住密码"));
    m_btnLogin->setText(tr("登录"));
    setWindowTitle(productTitle());
}

void userLoginDlg::setInfo(bool autoLogin, bool rememberPassword, const QString& serverIp, const QString& user,
                           const QString& password)
{
    m_autoLogin->setChecked(autoLogin);
    m_rememberPassword->setChecked(rememberPassword);
    m_ip->setText(serverIp);
    m_user->setText(user);
    m_password->setText(rememberPassword ? password : QString());
}

void userLoginDlg::focusFieldToType()
{
    QLineEdit* field = m_password;
    for (QLineEdit* edit : {m_ip, m_user, m_password}) {
        if (edit->text().isEmpty()) {
            field = edit;
            break;
        }
    }
    field->setFocus(Qt::OtherFocusReason);
}

void userLoginDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // With the address and account remembered, the first field of the
    // chain is not the one to type in.
    if (!event->spontaneous())
        focusFieldToType();
}

void userLoginDlg::startPortPoll()
{
    if (m_pollTimerId == 0)
        m_pollTimerId = startTimer(50, Qt::CoarseTimer);
}

void userLoginDlg::stopPortPoll()
{
    if (m_pollTimerId != 0) {
        killTimer(m_pollTimerId);
        m_pollTimerId = 0;
    }
}

bool userLoginDlg::takePendingLogin()
{
    const bool pending = m_loginPending;
    m_loginPending = false;
    return pending;
}

void userLoginDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_pollTimerId || m_pollTimerId == 0)
        return;
    const QString text = m_ip->text();
    if (text.isEmpty())
        return;
    // One probe at a time: a tick that comes while one runs is skipped.
    if (m_probe->isRunning())
        return;
    const QString address = serverAddress(text);
    if (address.isEmpty()) {
        setStateIcon(0);
        return;
    }
    // The host and port the client will connect to, not a fixed port.
    m_probe->start(address, ZVUVClient::serverPort());
}

bool userLoginDlg::isProbing() const
{
    return m_probe->isRunning();
}

void userLoginDlg::setStateIcon(int index)
{
    // The poll answers twenty times a second; setting even the same pixmap
    // again repaints the label and the dialog behind it every time.
    if (index == m_stateIndex)
        return;
    m_stateIndex = index;
    m_stateIcon->setPixmap(m_stateIcons.value(index));
}

void userLoginDlg::on_btnLogin_clicked()
{
    const QString ip = m_ip->text();
    const QString user = m_user->text();
    const QString password = m_password->text();
    // After the message the cursor is back in the field it is about.
    const auto refuse = [this](const QString& text, QLineEdit* field) {
        // An automatic login with a field missing or a bad address lands
        // here while the dialog is still hidden: the user has to see it.
        if (!isVisible())
            show();
        shell::messageBox(tr("提示"), text, tr("确定"));
        if (field)
            field->setFocus(Qt::OtherFocusReason);
        else
            focusFieldToType();
    };
    if (ip.isEmpty() || user.isEmpty() || password.isEmpty()) {
        refuse(tr("输入不能为空"), nullptr);
        return;
    }
    // The validator lets half an address ("192.168.1") and parts above 255
    // through; such a text would only fail to connect, with a message that
    // blames the server.
    const QString address = serverAddress(ip);
    if (address.isEmpty()) {
        refuse(tr("服务器地址无效"), m_ip);
        return;
    }

    // The address connected to is the plain form of the one typed, and it
    // is the one remembered.
    QDealCenter* dealer = QDealCenter::instance();
    m_loginPending = true;
    QMetaObject::invokeMethod(dealer, "login", Q_ARG(QString, address), Q_ARG(QString, user),
                              Q_ARG(QString, password));

    const int result = shell::runBusy(tr("登录到服务器 %1").arg(address), this);
    if (result != QDialog::Rejected || !m_loginPending)
        return;
    // Closed before the answer: the attempt is dropped, and an answer that
    // still arrives no longer counts.
    m_loginPending = false;
    QMetaObject::invokeMethod(dealer, "cancelLogin");
    if (!isVisible())
        show();
    startPortPoll();
}

void userLoginDlg::on_checkBox_rememberPassword_clicked()
{
    QDealCenter* dealer = QDealCenter::instance();
    if (!m_rememberPassword->isChecked()) {
        m_autoLogin->setChecked(false);
        dealer->isAutoLogin = false;
        // Not remembered means not kept: the stored password goes now, not
        // at the next login.
        QMetaObject::invokeMethod(ZVDBSqlite::instance(), "forgetPassword");
    }
    dealer->isRememberPassword = m_rememberPassword->isChecked();
}

void userLoginDlg::on_checkBox_autoLogin_clicked()
{
    QDealCenter* dealer = QDealCenter::instance();
    if (m_autoLogin->isChecked()) {
        m_rememberPassword->setChecked(true);
        dealer->isRememberPassword = true;
    }
    dealer->isAutoLogin = m_autoLogin->isChecked();
}

bool userLoginDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return true;
    return QDialog::eventFilter(watched, event);
}

void userLoginDlg::closeEvent(QCloseEvent* event)
{
    event->accept();
    QCoreApplication::quit();
}
