// The login dialog on its own: the address check, Escape, the two check
// boxes and what unticking 记住密码 does to the stored password, the poll,
// and where the keyboard focus goes.
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QClipboard>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "qdealcenter.h"
#include "shell_testing.h"
#include "userlogindlg.h"
#include "zvportprobe.h"
#include "zvdbsqlite.h"
#include "focus_walk.h"
#include "input_method.h"
#include "dark_palette.h"
#include "accessible_names.h"

using namespace shelltest;

TEST(LoginDialog, AddressCheck)
{
    const struct {
        const char* text;
        bool ip;
    } cases[] = {
        {"127.0.0.1", true},      {"192.168.1.255", true}, {"0.0.0.0", true},    {"192.168.1.300", false},
        {"192.168.1", false},     {"1.2.3.4.5", false},    {"256.1.1.1", false}, {"01.2.3.4", true},
        {"server.local", false},  {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(userLoginDlg::isIpAddress(QLatin1String(c.text)), c.ip) << c.text;
}

TEST(LoginDialog, TheAddressConnectedToIsThePlainFormOfTheTypedOne)
{
    // Empty: the text names no address, and nothing is probed or sent.
    // 0.0.0.0 is no server's address either.
    const struct {
        const char* typed;
        const char* address;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1"},    {" 127.0.0.1\t", "127.0.0.1"},   {"127.0.0.01", "127.0.0.1"},
        {"01.02.03.04", "1.2.3.4"},    {"127.00.0.08", "127.0.0.8"},   {"0.0.0.0", ""},
        {"127.000.000.001", ""},       {"127.0.0.010", ""},            {"127.1", ""},
        {"127.0.0.1:6001", ""},        {"127.0.0. 1", ""},             {"tcp://127.0.0.1", ""},
        {"localhost", ""},             {"::1", ""},                    {"[::1]", ""},
        {"", ""},                      {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(userLoginDlg::serverAddress(QLatin1String(c.typed)), QLatin1String(c.address)) << c.typed;
}

// The separators under the logo and under each field are drawn: a row of
// their own colour on the dialog's white, at any size the dialog is given.
TEST(LoginDialog, SeparatorsAreDrawn)
{
    userLoginDlg dialog;
    dialog.show();
    for (const QSize& size : {dialog.size(), QSize(900, 420), QSize(1200, 800)}) {
        dialog.resize(size);
        QCoreApplication::processEvents();
        const QImage image = dialog.grab().toImage();
        for (const char* name : {"line", "line_3", "line_2", "line_4"}) {
            auto* line = dialog.findChild<QFrame*>(QLatin1String(name));
            ASSERT_TRUE(line) << name;
            ASSERT_GE(line->height(), 1) << name;
            const QPoint middle = line->mapTo(&dialog, QPoint(line->width() / 2, 0));
            const QColor seen = image.pixelColor(middle * image.devicePixelRatio());
            EXPECT_LT(seen.lightness(), 235) << name << " at " << size.width() << "x" << size.height();
        }
    }
}

TEST(LoginDialog, EscapeKeepsItOpenAndAFullAddressProbesTheClientPort)
{
    userLoginDlg dialog;
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    // An address that cannot be complete: gray, no probe.
    QTest::keyClicks(dialog.ipEdit(), QStringLiteral("192.168.1.300"));
    QTest::qWait(120);
    EXPECT_FALSE(dialog.isProbing());
    EXPECT_EQ(dialog.stateIconIndex(), 0);

    // A listening port named by ZV_LAN_PORT turns the icon green.
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    dialog.ipEdit()->setText(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(waitUntil([&] { return dialog.stateIconIndex() == 1; }));
    peer.peer()->stop();
    EXPECT_TRUE(waitUntil([&] { return dialog.stateIconIndex() == 0; }));
}

// Counts the paint events of one widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(LoginDialog, ARepeatedProbeAnswerDoesNotRepaintTheIcon)
{
    // The poll answers twenty times a second for as long as the dialog is
    // up; an unchanged answer must not cost a repaint each time.
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    userLoginDlg dialog;
    dialog.show();
    dialog.ipEdit()->setText(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitUntil([&] { return dialog.stateIconIndex() == 1; }));

    auto* probe = dialog.findChild<ZVPortProbe*>();
    auto* icon = dialog.findChild<QLabel*>(QStringLiteral("label_state_icon"));
    ASSERT_TRUE(probe && icon);
    QSignalSpy answers(probe, &ZVPortProbe::sFinished);
    // Let the change to green be painted before counting.
    ASSERT_TRUE(waitUntil([&] { return answers.count() >= 2; }));
    PaintCounter counter;
    icon->installEventFilter(&counter);
    ASSERT_TRUE(waitUntil([&] { return answers.count() >= 8; }));
    QCoreApplication::processEvents();
    icon->removeEventFilter(&counter);
    for (const QList<QVariant>& answer : answers)
        EXPECT_TRUE(answer.value(0).toBool());
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(dialog.stateIconIndex(), 1);

    // A change still shows.
    counter.paints = 0;
    icon->installEventFilter(&counter);
    peer.peer()->stop();
    EXPECT_TRUE(waitUntil([&] { return dialog.stateIconIndex() == 0 && counter.paints > 0; }));
    icon->removeEventFilter(&counter);
}

TEST(LoginDialog, OnePollTimerAtMost)
{
    userLoginDlg dialog;
    EXPECT_TRUE(dialog.isPolling());
    dialog.startPortPoll();
    dialog.startPortPoll();
    dialog.stopPortPoll();
    EXPECT_FALSE(dialog.isPolling());
    dialog.startPortPoll();
    EXPECT_TRUE(dialog.isPolling());
}

TEST(LoginDialog, CheckBoxesFollowEachOtherAndForgettingDropsThePassword)
{
    storeLogin(QStringLiteral("admin"), QStringLiteral("Adm1n-peer"), true, true);
    userLoginDlg dialog;
    dialog.setInfo(false, false, QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
    // Not remembered: the stored password is not shown.
    EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
    dialog.setInfo(true, true, QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
    EXPECT_EQ(dialog.passwordEdit()->text(), QStringLiteral("Adm1n-peer"));
    dialog.show();

    QDealCenter* dealer = QDealCenter::instance();
    QTest::mouseClick(dialog.rememberPasswordBox(), Qt::LeftButton);
    EXPECT_FALSE(dialog.rememberPasswordBox()->isChecked());
    EXPECT_FALSE(dialog.autoLoginBox()->isChecked());
    EXPECT_FALSE(dealer->isAutoLogin);
    EXPECT_FALSE(dealer->isRememberPassword);

    QTest::mouseClick(dialog.autoLoginBox(), Qt::LeftButton);
    EXPECT_TRUE(dialog.autoLoginBox()->isChecked());
    EXPECT_TRUE(dialog.rememberPasswordBox()->isChecked());
    EXPECT_TRUE(dealer->isAutoLogin);
    EXPECT_TRUE(dealer->isRememberPassword);

    // The store has dropped the password by now.
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), [] {}, Qt::BlockingQueuedConnection);
    const QStringList row = storedLogin();
    ASSERT_EQ(row.size(), 3);
    EXPECT_TRUE(row.at(2).isEmpty());
}

TEST(LoginDialog, OpensOnTheFirstFieldLeftToTypeAndTabsInReadingOrder)
{
    // What the stored settings filled decides where typing starts: the
    // first empty field, or the password when everything is there (Enter
    // then logs in, and a changed password is typed over it).
    const struct {
        const char* ip;
        const char* user;
        const char* password;
        bool remember;
        const char* focus;
    } cases[] = {
        {"", "", "", false, "lineEdit_ip"},
        {"127.0.0.1", "", "", false, "lineEdit_user"},
        {"127.0.0.1", "admin", "Adm1n-peer", false, "lineEdit_password"},
        {"127.0.0.1", "admin", "Adm1n-peer", true, "lineEdit_password"},
        {"", "admin", "Adm1n-peer", true, "lineEdit_ip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " / " + c.user + " / " + c.password);
        userLoginDlg dialog;
        dialog.setInfo(false, c.remember, QString::fromUtf8(c.ip), QString::fromUtf8(c.user),
                       QString::fromUtf8(c.password));
        ASSERT_TRUE(focuswalk::openWindow(&dialog));
        EXPECT_EQ(focuswalk::currentFocus().toStdString(), c.focus);
    }

    userLoginDlg dialog;
    ASSERT_TRUE(focuswalk::openWindow(&dialog));
    EXPECT_EQ(focuswalk::currentFocus().toStdString(), "lineEdit_ip");
    EXPECT_EQ(focuswalk::walk(6).join(QLatin1Char(' ')).toStdString(),
              "lineEdit_user lineEdit_password checkBox_autoLogin checkBox_rememberPassword btnLogin lineEdit_ip");

    // Shown again after a logout with the password not remembered.
    dialog.hide();
    dialog.setInfo(false, false, QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QString());
    ASSERT_TRUE(focuswalk::openWindow(&dialog));
    EXPECT_EQ(focuswalk::currentFocus().toStdString(), "lineEdit_password");
}

TEST(LoginDialog, AScreenReaderNamesEachFieldByTheLabelBesideIt)
{
    userLoginDlg dialog;
    ASSERT_TRUE(focuswalk::openWindow(&dialog));
    EXPECT_EQ(accessiblenames::unnamedControls(&dialog).join(QLatin1Char(' ')).toStdString(), "");
    const struct {
        const char* edit;
        const char* label;
    } pairs[] = {{"lineEdit_ip", "label_serverIp"}, {"lineEdit_user", "label_user"}, {"lineEdit_password", "label_password"}};
    for (const auto& p : pairs) {
        auto* label = dialog.findChild<QLabel*>(QLatin1String(p.label));
        ASSERT_TRUE(label) << p.label;
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_EQ(accessiblenames::nameOf(dialog.findChild<QLineEdit*>(QLatin1String(p.edit))).toStdString(),
                  label->text().toStdString())
            << p.edit;
    }
}

TEST(LoginDialog, TextStaysReadableUnderADarkDesktopScheme)
{
    // The dialog paints itself white whatever the desktop's scheme is; its
    // labels, check boxes and typed text must not take the desktop's light
    // text colour onto that white.
    DarkPaletteScope dark;
    userLoginDlg dialog;
    dialog.setInfo(false, false, QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QString());
    dialog.show();
    int labels = 0;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        ++labels;
        EXPECT_GT(lightnessSpread(label), 100) << label->objectName().toStdString();
    }
    EXPECT_EQ(labels, 3);
    for (QCheckBox* box : {dialog.autoLoginBox(), dialog.rememberPasswordBox()}) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        EXPECT_GT(lightnessSpread(box, text), 100) << box->objectName().toStdString();
    }
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (edit->text().isEmpty())
            continue;
        EXPECT_GT(lightnessSpread(edit), 100) << edit->objectName().toStdString();
    }
}

TEST(LoginDialog, AccountAndPasswordGoAsTheyStandAndThePasswordTakesNoInputMethod)
{
    // The server compares them with what it stores, and an account made
    // before its dialog kept line ends out may hold one: a remembered
    // password, or one pasted from the note it was made from, must reach
    // the server unchanged, or that account could never log in again.
    userLoginDlg dialog;
    dialog.setInfo(false, true, QStringLiteral("127.0.0.1"), QStringLiteral("liu\n"),
                   QStringLiteral("pw\t2024\n"));
    EXPECT_EQ(dialog.userEdit()->text(), QStringLiteral("liu\n"));
    EXPECT_EQ(dialog.passwordEdit()->text(), QStringLiteral("pw\t2024\n"));
    ASSERT_TRUE(focuswalk::openWindow(&dialog));
    const struct {
        QLineEdit* field;
        const char* clipboard;
    } cases[] = {
        {dialog.userEdit(), "admin\n"},
        {dialog.passwordEdit(), "Adm1n-peer\r\n"},
        {dialog.passwordEdit(), "Adm1n\tpeer"},
    };
    for (const auto& c : cases) {
        c.field->clear();
        c.field->setFocus(Qt::OtherFocusReason);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        QTest::keyClick(c.field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.field->text(), QString::fromUtf8(c.clipboard)) << c.clipboard;
    }

    // The input method asks the focused field whether it takes one: the
    // account does, the hidden password does not.
    dialog.userEdit()->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(inputmethod::acceptsInputMethod(dialog.userEdit()));
    dialog.passwordEdit()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(dialog.passwordEdit()->hasFocus());
    EXPECT_FALSE(inputmethod::acceptsInputMethod(dialog.passwordEdit()));
}
