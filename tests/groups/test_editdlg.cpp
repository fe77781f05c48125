// The group edit dialog: its seven set-ups, the checks on OK and where
// they leave the focus, Enter in the group boxes and the tab order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>

#include "focus_walk.h"
#include "page_walk.h"
#include "group_testing.h"
#include "input_method.h"
#include "groupmanagementeditdlg.h"

using namespace grouptest;

namespace {

// The level-2 groups of each level-1 group, as an opener answers them.
const QMap<QString, QStringList> kGroups{
    {QStringLiteral("一车间"), {QStringLiteral("A线"), QStringLiteral("B线")}},
    {QStringLiteral("二车间"), {QStringLiteral("C线"), QStringLiteral("D线")}},
    {QStringLiteral("样品间"), {QStringLiteral("打样组")}},
};
// Same names as the keys of kGroups. A level-1 name without an entry there, such as the 三车间 some
// cases type, gets an empty level-2 list, since QMap::value answers a default-made one.
const QStringList kLv1Names{QStringLiteral("一车间"), QStringLiteral("二车间"), QStringLiteral("样品间")};
// The accounts already taken. The edited zhangwei is one of them, so accepting a password-only
// edit also shows that an account does not count as taken by itself; zuzhang serves as the one
// that is taken.
const QStringList kAccounts{QStringLiteral("admin"), QStringLiteral("zhangwei"), QStringLiteral("zuzhang")};
// op01 is the operator being edited, op02 the name that a new operator may not take.
const QStringList kOperators{QStringLiteral("op01"), QStringLiteral("op02")};

// Plays the window that opens the dialog: each sLoadLv2Names is answered at once with setLv2Names,
// as both ends live in one thread. Connect it before the set-up runs, or level-2 names asked for
// during the set-up are not delivered. An unknown level-1 name is answered with an empty list.
void openAsOpener(GroupManagementEditDlg& dialog)
{
    // The dialog is also the context object, so the connection ends with it and the captured
    // reference cannot outlive what it refers to.
    QObject::connect(&dialog, &GroupManagementEditDlg::sLoadLv2Names, &dialog,
                     [&dialog](const QString& lv1) { dialog.setLv2Names(kGroups.value(lv1)); });
}

// Answers null unless a child has both this object name and this type. type() relies on that to
// tell a line edit from a combo box.
template <typename T>
T* child(GroupManagementEditDlg& dialog, const char* name)
{
    return dialog.findChild<T*>(QLatin1String(name));
}

// Puts a text into a field by its object name, whichever of the two kinds it is. The text is set
// by code and not key by key, so blanks and empty texts reach the checks as the case wrote them. A
// name that fits neither kind changes nothing.
void type(GroupManagementEditDlg& dialog, const char* name, const QString& text)
{
    if (auto* edit = child<QLineEdit>(dialog, name))
        edit->setText(text);
    else if (auto* combo = child<QComboBox>(dialog, name))
        combo->setCurrentText(text);
}

} // namespace

// Runs each case on its own dialog: set-up, typed texts, OK, then either an accepted result
// without a message or exactly one message with the focus on the expected field. A case for a
// later check fills in what the earlier checks ask for, so the order of the checks is tested too:
// "new user, no nickname" gives both groups and a free account first.
TEST(EditDialog, ChecksOnOkTable)
{
    using Setup = std::function<void(GroupManagementEditDlg&)>;
    // The inputs of a case are applied in the order listed. Put level 1 before level 2, because a
    // change of level 1 can load the level-2 box anew.
    struct Input {
        const char* field;
        const char* text;
    };
    // The focus is compared only when a message is expected, so accepted cases leave it at its
    // default.
    struct Case {
        const char* what;
        Setup setup;
        QList<Input> inputs;
        const char* message; // empty: accepted
        // Where the focus is after the message: the field it is about (the
        // OK button, which was clicked, when it is about none).
        const char* focus = "";
    };
    // The true leaves the level-1 box open for input, so one case can name a new level-1 group;
    // SetUpsShowTheirRowsAndValues covers false, which disables the box.
    const Setup newGroup = [](GroupManagementEditDlg& d) { d.setNewGroupMode(kLv1Names, true); };
    // An empty level-2 name means that the level-1 group itself is renamed. The box starts with
    // the present name, and that name counts as existing: OK without a change answers 已经存在样品间分组.
    const Setup editLv1 = [](GroupManagementEditDlg& d) {
        d.setEditGroupMode(QStringLiteral("样品间"), QString(), kLv1Names);
    };
    // With a level-2 name given, the rename is about level 2: the messages name the pair, as in
    // 一车间-B线, and the focus goes to the level-2 box.
    const Setup editLv2 = [](GroupManagementEditDlg& d) {
        d.setEditGroupMode(QStringLiteral("一车间"), QStringLiteral("A线"), kLv1Names);
    };
    const Setup newUser = [](GroupManagementEditDlg& d) { d.setNewUserMode(kLv1Names, kAccounts); };
    // In this mode the two name fields trade places: lineEdit_OperatorName holds the account and
    // lineEdit_UserOrMacname the nickname, the reverse of the new-user mode. The group 办公室 is not
    // in kLv1Names, yet a password change is accepted, so the group is not checked against the
    // lists here.
    const Setup editUser = [](GroupManagementEditDlg& d) {
        d.setEditUserMode(kAccounts, QStringLiteral("zhangwei"), QStringLiteral("张伟"), QStringLiteral("zw-2024"),
                          QStringLiteral("办公室"), QStringLiteral("班组长"), false);
    };
    // Ticks the box after the set-up has stored its values, so the tick counts as a change by the
    // user. The reference to editUser holds because both live until the test ends.
    const Setup editUserMadeAdmin = [&](GroupManagementEditDlg& d) {
        editUser(d);
        d.findChild<QCheckBox*>(QStringLiteral("checkBox_setAdmin"))->setChecked(true);
    };
    // Only the password is changed for this account; its account field and its tick are disabled
    // by the set-up, as the next test checks.
    const Setup editAdmin = [](GroupManagementEditDlg& d) {
        d.setEditUserMode(kAccounts, QStringLiteral("admin"), QStringLiteral("系统管理员"), QStringLiteral("pw"),
                          QStringLiteral("办公室"), QStringLiteral("管理组"), true);
    };
    const Setup newOperator = [](GroupManagementEditDlg& d) { d.setNewOperatorMode(kLv1Names, kOperators); };
    // State 0 is an offline machine. Its name field is disabled, and OK still accepts the dialog
    // with nothing changed.
    const Setup editMacOffline = [](GroupManagementEditDlg& d) {
        d.setEditMacMode(QStringLiteral("uuid-4"), QStringLiteral("A-04"), 0, QStringLiteral("一车间"),
                         QStringLiteral("A线"));
    };
    // State 1 is an online machine, whose name is checked after trimming: " \t " counts as empty,
    // while " 裁床 2 " is accepted.
    const Setup editMacOnline = [](GroupManagementEditDlg& d) {
        d.setEditMacMode(QStringLiteral("uuid-1"), QStringLiteral("A-01"), 1, QStringLiteral("一车间"),
                         QStringLiteral("A线"));
    };
    // Unlike the user edit, the account stays in lineEdit_UserOrMacname and the nickname in
    // lineEdit_OperatorName. OK without a change is accepted here, and so is an empty password.
    const Setup editOperator = [](GroupManagementEditDlg& d) {
        d.setEditOperatorMode(kOperators, QStringLiteral("op01"), QStringLiteral("赵磊"), QStringLiteral("p"),
                              QStringLiteral("一车间"), QStringLiteral("A线"), false);
    };
    // Blanks are treated by kind of name. Group names are trimmed before the check, so " A线 "
    // meets the existing A线. Accounts and operator names are not trimmed but refused when a blank
    // stands at either end, while one inside, as in "li na", is allowed. Messages about an unknown
    // group contain the typed name, so an empty one reads 不存在分组.
    const Case cases[] = {
        {"new group, empty level 1", newGroup, {{"comboBox_Lv1Group", "  "}}, "一级分组不能为空", "comboBox_Lv1Group"},
        {"new group, empty level 2", newGroup, {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", " "}},
         "二级分组不能为空", "comboBox_Lv2Group"},
        {"new group, blanks around a taken name", newGroup,
         {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", " A线 "}}, "已经存在一车间-A线分组", "comboBox_Lv2Group"},
        {"new group", newGroup, {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "E线"}}, ""},
        {"new group in a new level 1", newGroup, {{"comboBox_Lv1Group", "三车间"}, {"comboBox_Lv2Group", "A线"}},
         ""},
        {"level 1 unchanged", editLv1, {}, "已经存在样品间分组", "comboBox_Lv1Group"},
        {"level 1 onto another one", editLv1, {{"comboBox_Lv1Group", "一车间"}}, "已经存在一车间分组", "comboBox_Lv1Group"},
        {"level 1 renamed", editLv1, {{"comboBox_Lv1Group", " 打样间 "}}, ""},
        {"level 2 unchanged", editLv2, {}, "已经存在一车间-A线分组", "comboBox_Lv2Group"},
        {"level 2 onto its sibling", editLv2, {{"comboBox_Lv2Group", "B线"}}, "已经存在一车间-B线分组", "comboBox_Lv2Group"},
        {"level 2 renamed", editLv2, {{"comboBox_Lv2Group", "A1线"}}, ""},
        {"new user, typed level 1", newUser, {{"comboBox_Lv1Group", "车间"}, {"lineEdit_UserOrMacname", ""}},
         "不存在车间分组", "comboBox_Lv1Group"},
        {"new user, empty level 1", newUser, {}, "不存在分组", "comboBox_Lv1Group"},
        {"new user, level 2 missing", newUser, {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "C线"}},
         "不存在C线分组", "comboBox_Lv2Group"},
        {"new user, no account", newUser, {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "A线"}},
         "账号不能为空", "lineEdit_UserOrMacname"},
        {"new user, taken account", newUser,
         {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "A线"}, {"lineEdit_UserOrMacname", "zuzhang"}},
         "该用户已存在，请重新输入", "lineEdit_UserOrMacname"},
        // Shown like the taken account, but a second one on the server.
        {"new user, a blank after the account", newUser,
         {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "A线"}, {"lineEdit_UserOrMacname", "admin "},
          {"lineEdit_OperatorName", "管理员"}, {"lineEdit_PwdOruuid", "pw"}},
         "账号首尾不能有空格，也不能含有控制字符", "lineEdit_UserOrMacname"},
        {"new user, a blank before the account", newUser,
         {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "A线"}, {"lineEdit_UserOrMacname", " admin"},
          {"lineEdit_OperatorName", "管理员"}, {"lineEdit_PwdOruuid", "pw"}},
         "账号首尾不能有空格，也不能含有控制字符", "lineEdit_UserOrMacname"},
        {"new user, an ideographic space after the account", newUser,
         {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "A线"}, {"lineEdit_UserOrMacname", "zuzhang\u3000"},
          {"lineEdit_OperatorName", "组长"}, {"lineEdit_PwdOruuid", "pw"}},
         "账号首尾不能有空格，也不能含有控制字符", "lineEdit_UserOrMacname"},
        {"new user, a blank inside the account", newUser,
         {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "A线"}, {"lineEdit_UserOrMacname", "li na"},
          {"lineEdit_OperatorName", "李娜"}, {"lineEdit_PwdOruuid", "pw"}},
         ""},
        {"new user, no nickname", newUser,
         {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "A线"}, {"lineEdit_UserOrMacname", "liu"}},
         "昵称不能为空", "lineEdit_OperatorName"},
        {"new user, no password", newUser,
         {{"comboBox_Lv1Group", "一车间"},
          {"comboBox_Lv2Group", "A线"},
          {"lineEdit_UserOrMacname", "liu"},
          {"lineEdit_OperatorName", "刘"}},
         "密码不能为空", "lineEdit_PwdOruuid"},
        {"new user", newUser,
         {{"comboBox_Lv1Group", "一车间"},
          {"comboBox_Lv2Group", "A线"},
          {"lineEdit_UserOrMacname", "liu"},
          {"lineEdit_OperatorName", "刘"},
          {"lineEdit_PwdOruuid", "pw"}},
         ""},
        {"edit user unchanged", editUser, {}, "未作修改", "btnOk"},
        {"edit user, password only", editUser, {{"lineEdit_PwdOruuid", "new"}}, ""},
        {"edit user, admin tick only", editUserMadeAdmin, {}, ""},
        {"edit user, taken account", editUser, {{"lineEdit_OperatorName", "zuzhang"}},
         "该用户已存在，请重新输入", "lineEdit_OperatorName"},
        {"edit user, new account", editUser, {{"lineEdit_OperatorName", "zw"}}, ""},
        {"edit user, account renamed with a blank after it", editUser, {{"lineEdit_OperatorName", "zuzhang "}},
         "账号首尾不能有空格，也不能含有控制字符", "lineEdit_OperatorName"},
        {"edit user, empty account", editUser, {{"lineEdit_OperatorName", ""}}, "账号不能为空", "lineEdit_OperatorName"},
        {"edit user, empty nickname", editUser, {{"lineEdit_UserOrMacname", ""}}, "昵称不能为空", "lineEdit_UserOrMacname"},
        {"edit user, empty password", editUser, {{"lineEdit_PwdOruuid", ""}}, "密码不能为空", "lineEdit_PwdOruuid"},
        {"edit admin, password only", editAdmin, {{"lineEdit_PwdOruuid", "pw2"}}, ""},
        {"new operator, no level 1", newOperator, {}, "不存在分组", "comboBox_Lv1Group"},
        {"new operator, no level 2", newOperator, {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", ""}},
         "不存在分组", "comboBox_Lv2Group"},
        {"new operator, no user name", newOperator, {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "B线"}},
         "用户名不能为空，请重新输入", "lineEdit_UserOrMacname"},
        {"new operator, taken user name", newOperator,
         {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "B线"}, {"lineEdit_UserOrMacname", "op02"}},
         "该用户已存在，请重新输入", "lineEdit_UserOrMacname"},
        {"new operator, a blank before the user name", newOperator,
         {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "B线"}, {"lineEdit_UserOrMacname", " op02"},
          {"lineEdit_OperatorName", "新"}},
         "用户名首尾不能有空格，也不能含有控制字符", "lineEdit_UserOrMacname"},
        {"new operator, no nickname", newOperator,
         {{"comboBox_Lv1Group", "一车间"}, {"comboBox_Lv2Group", "B线"}, {"lineEdit_UserOrMacname", "op09"}},
         "用户昵称不能为空", "lineEdit_OperatorName"},
        {"new operator without password", newOperator,
         {{"comboBox_Lv1Group", "一车间"},
          {"comboBox_Lv2Group", "B线"},
          {"lineEdit_UserOrMacname", "op09"},
          {"lineEdit_OperatorName", "新"}},
         ""},
        {"edit machine, offline", editMacOffline, {}, ""},
        {"edit machine, unchanged", editMacOnline, {}, ""},
        {"edit machine, renamed", editMacOnline, {{"lineEdit_UserOrMacname", " 裁床 2 "}}, ""},
        {"edit machine, empty name", editMacOnline, {{"lineEdit_UserOrMacname", ""}},
         "设备名不能为空", "lineEdit_UserOrMacname"},
        {"edit machine, blanks only", editMacOnline, {{"lineEdit_UserOrMacname", " \t "}},
         "设备名不能为空", "lineEdit_UserOrMacname"},
        {"edit operator", editOperator, {}, ""},
        {"edit operator, new nickname", editOperator, {{"lineEdit_OperatorName", "赵 磊"}}, ""},
        {"edit operator, empty nickname", editOperator, {{"lineEdit_OperatorName", ""}},
         "用户昵称不能为空", "lineEdit_OperatorName"},
        {"edit operator, empty password", editOperator, {{"lineEdit_PwdOruuid", ""}}, ""},
    };
    // A new seam and a new dialog for each case keep messages, results and typed texts from
    // reaching the next one.
    for (const Case& c : cases) {
        // Declared before the dialog and so destroyed after it: the recorder is there for as long
        // as the dialog can show a message.
        RecordingSeam seam;
        GroupManagementEditDlg dialog;
        // Must come before the set-up, which may already ask for level-2 names.
        openAsOpener(dialog);
        c.setup(dialog);
        for (const Input& input : c.inputs)
            type(dialog, input.field, QString::fromUtf8(input.text));
        // A mouse click would give the button the focus, but calling the slot does not. The "未作修改"
        // case expects the focus to stay on btnOk, so it is put there first; every other refusal
        // has to move it away.
        child<QPushButton>(dialog, "btnOk")->setFocus();
        dialog.on_btnOk_clicked();
        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
            EXPECT_TRUE(seam.texts.isEmpty()) << c.what << ": " << seam.texts.join(' ').toStdString();
        } else {
            // Rejected is also the result a new QDialog starts with, so this shows that OK did not
            // accept the dialog, not that it was cancelled.
            EXPECT_EQ(dialog.result(), QDialog::Rejected) << c.what;
            // The whole list is compared: a second message from a later check would fail the case
            // as much as a wrong one.
            EXPECT_EQ(seam.texts, QStringList{message}) << c.what;
            // The dialog is not shown, so the application has no focus widget to ask. The window's
            // own focusWidget() still answers the child that last took the focus.
            QWidget* focus = dialog.focusWidget();
            // An editable box's line edit stands for the box.
            while (focus && focus->objectName().isEmpty() && focus->parentWidget())
                focus = focus->parentWidget();
            // Without a focus widget the name is empty, which matches none of the fields the
            // refused cases expect.
            EXPECT_EQ(focus ? focus->objectName().toStdString() : std::string(), c.focus) << c.what;
        }
    }
}

// One dialog goes through several set-ups in a row, so each must also undo what the one before it
// hid, disabled or renamed.
TEST(EditDialog, SetUpsShowTheirRowsAndValues)
{
    GroupManagementEditDlg dialog;
    openAsOpener(dialog);
    // A dialog no mode touched: the form's own texts.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(child<QLabel>(dialog, "label_Lv1Group")->text(), QStringLiteral("TextLabel"));
    EXPECT_TRUE(child<QComboBox>(dialog, "comboBox_Lv1Group")->isEditable());
    EXPECT_EQ(child<QPushButton>(dialog, "btnOk")->text(), QStringLiteral("确定"));

    dialog.setEditMacMode(QStringLiteral("uuid-4"), QStringLiteral("A-04"), 0, QStringLiteral("一车间"),
                          QStringLiteral("A线"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("编辑设备"));
    EXPECT_EQ(child<QGroupBox>(dialog, "groupBox")->title(), QStringLiteral("设备信息"));
    EXPECT_EQ(child<QLabel>(dialog, "label_UserOrMacname")->text(), QStringLiteral("设备名："));
    // Disabled because state 0 was passed: an offline machine cannot be renamed.
    EXPECT_FALSE(child<QLineEdit>(dialog, "lineEdit_UserOrMacname")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(dialog, "lineEdit_PwdOruuid")->isEnabled());
    // The same line edit holds a password in the user and operator modes. For a machine it holds
    // the address, which has to be readable, so the echo mode changes with each set-up.
    EXPECT_EQ(child<QLineEdit>(dialog, "lineEdit_PwdOruuid")->echoMode(), QLineEdit::Normal);
    // isHidden() and not isVisible(): in a dialog that was not shown, no child is visible, and
    // only the explicit hiding tells the rows apart.
    EXPECT_TRUE(child<QLineEdit>(dialog, "lineEdit_OperatorName")->isHidden());
    EXPECT_TRUE(child<QComboBox>(dialog, "comboBox_Lv1Group")->isHidden());
    EXPECT_EQ(dialog.getUserOrMacname(), QStringLiteral("A-04"));
    // "uuid-4" fits the usual width. MachineAddressShowsWhole covers an address that needs a wider
    // dialog.
    EXPECT_EQ(dialog.size(), QSize(300, 400));

    dialog.setEditUserMode(kAccounts, QStringLiteral("admin"), QStringLiteral("系统管理员"), QStringLiteral("pw"),
                           QStringLiteral("办公室"), QStringLiteral("管理组"), true);
    // This is the account field in the user edit: the account admin cannot be renamed, nor can its
    // tick be taken away.
    EXPECT_FALSE(child<QLineEdit>(dialog, "lineEdit_OperatorName")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(dialog, "checkBox_setAdmin")->isEnabled());
    EXPECT_TRUE(dialog.isSetAdmin());
    // Stored passwords are never shown in clear.
    EXPECT_EQ(child<QLineEdit>(dialog, "lineEdit_PwdOruuid")->echoMode(), QLineEdit::Password);
    // The getters are named after the fields and not after what the mode puts in them, so in the
    // user edit getOperatorName() gives the account and getUserOrMacname() the nickname.
    EXPECT_EQ(dialog.getOperatorName(), QStringLiteral("admin"));
    EXPECT_EQ(dialog.getUserOrMacname(), QStringLiteral("系统管理员"));

    // The level-2 box follows the level-1 box through the opener.
    dialog.setNewGroupMode(kLv1Names, false);
    EXPECT_FALSE(child<QComboBox>(dialog, "comboBox_Lv1Group")->isEnabled());
    // A name set by code works on the disabled box and asks for the level-2 names as well: 二车间 is
    // answered with C线 and D线, hence two entries with D线 at index 1.
    dialog.setLv1Name(QStringLiteral("二车间"));
    QComboBox* lv2 = child<QComboBox>(dialog, "comboBox_Lv2Group");
    // Two and not more, so the answered names replace any that were loaded before.
    EXPECT_EQ(lv2->count(), 2);
    EXPECT_EQ(lv2->itemText(1), QStringLiteral("D线"));
    EXPECT_EQ(dialog.getLv1Name(), QStringLiteral("二车间"));
}

// A machine's address is its uuid, shown whole from its first character
// (it showed only its tail, "a52-000000000001", at the set-up's 300 px);
// the user set-up after it is back at 300 px wide.
TEST(EditDialog, MachineAddressShowsWhole)
{
    // 36 characters, too long for the field at the usual width; a short address would pass without
    // the dialog growing.
    const QString uuid = QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000001");
    GroupManagementEditDlg dialog;
    dialog.setEditMacMode(uuid, QStringLiteral("A-01"), 1, QStringLiteral("一车间"), QStringLiteral("A线"));
    dialog.show();
    // The layout and the part of the text a field shows are settled only once the window is on
    // screen, so the texts are read after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* field = child<QLineEdit>(dialog, "lineEdit_PwdOruuid");
    const QList<pagewalk::Text> texts = pagewalk::windowTexts(&dialog);
    const auto shown = std::find_if(texts.cbegin(), texts.cend(), [&](const pagewalk::Text& t) {
        return t.owner.contains(QLatin1String("lineEdit_PwdOruuid"));
    });
    // Stops the test here, as the next line reads through the iterator.
    ASSERT_NE(shown, texts.cend());
    EXPECT_EQ(shown->text, uuid);
    // Joined into one string so that a failure prints each text that was cut off.
    EXPECT_EQ(pagewalk::cut(texts).join(QLatin1Char('\n')).toStdString(), "");
    // The dialog has to grow past its usual 300 to show the address, but within a limit.
    EXPECT_GT(dialog.width(), 300);
    EXPECT_LE(dialog.width(), 640);

    dialog.setNewUserMode(kLv1Names, kAccounts);
    EXPECT_EQ(dialog.width(), 300);
    // A minimum width left over from the address would keep the field wide and stop the dialog
    // from going back to 300.
    EXPECT_EQ(field->minimumWidth(), 0);
}

// By default Enter in an editable combo box adds the typed text to its list, and Enter in a dialog
// presses its default button. Here neither may happen, so both the entries and the dialog are
// checked.
TEST(EditDialog, EnterInAGroupBoxIsSwallowed)
{
    RecordingSeam seam;
    GroupManagementEditDlg dialog;
    openAsOpener(dialog);
    dialog.setNewGroupMode(kLv1Names, true);
    dialog.show();
    QComboBox* lv1 = child<QComboBox>(dialog, "comboBox_Lv1Group");
    for (QComboBox* combo : {lv1, child<QComboBox>(dialog, "comboBox_Lv2Group")}) {
        // Counted for each box in its turn and not up front, since typing in the level-1 box may
        // reload the level-2 box.
        const int items = combo->count();
        combo->setCurrentText(QStringLiteral("新分组"));
        // Qt reports the main key as Return and the one on the number pad as Enter; both have to
        // be swallowed.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(combo, key);
        EXPECT_EQ(combo->count(), items);
        EXPECT_EQ(combo->currentText(), QStringLiteral("新分组"));
    }
    // Needed beside the result: a dialog closed by Cancel would also answer Rejected, but would be
    // hidden.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // If Enter had reached OK and a check had refused the names, its message would be recorded
    // here.
    EXPECT_TRUE(seam.texts.isEmpty());
}

// Walks the new-user set-up, where all the rows are in use, with real Tab keys and notes the name
// of each stop.
TEST(EditDialog, TabOrderRunsDownTheRows)
{
    GroupManagementEditDlg dialog;
    openAsOpener(dialog);
    dialog.setNewUserMode(kLv1Names, kAccounts);
    dialog.show();
    // Keyboard focus exists only in the active window. Without this the focus widget could be null
    // and the Tab keys would have no target.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget* first = child<QWidget>(dialog, "comboBox_Lv1Group");
    first->setFocus();
    QStringList order;
    // Eight rounds for eight stops: each notes the present stop and then presses Tab, so the last
    // Tab, sent from btnCancel, is not looked at.
    for (int i = 0; i < 8; ++i) {
        QWidget* focus = QApplication::focusWidget();
        // An editable box's line edit stands for the box.
        while (focus && focus->objectName().isEmpty() && focus->parentWidget())
            focus = focus->parentWidget();
        order << (focus ? focus->objectName() : QString());
        // Sent to the widget that really has the focus, which may be the line edit inside a box
        // and not the named box found above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, QStringList({"comboBox_Lv1Group", "comboBox_Lv2Group", "lineEdit_UserOrMacname",
                                  "lineEdit_OperatorName", "lineEdit_PwdOruuid", "checkBox_setAdmin", "btnOk",
                                  "btnCancel"}));
}

TEST(EditDialog, PastedNamesAndPasswordsStayOnOneLine)
{
    // Names and passwords copied from a spreadsheet or a note come with a
    // line end or a tab that no key types here: a password kept with one
    // can never be typed at the login, where Enter logs in.
    const auto paste = [](QWidget* field, const char* text) {
        // A group box may already hold a name from the set-up. It is emptied first, or the pasted
        // text would be added to that name.
        if (auto* combo = qobject_cast<QComboBox*>(field))
            combo->lineEdit()->clear();
        field->setFocus(Qt::OtherFocusReason);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        // A real Ctrl+V, so the text takes the way a user's paste takes; setText() would not show
        // what the field does with pasted input.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    };
    GroupManagementEditDlg dialog;
    openAsOpener(dialog);
    dialog.setNewUserMode(kLv1Names, kAccounts);
    // Pasting by key needs an open window with the focus, so the test ends here without one.
    ASSERT_TRUE(focuswalk::openWindow(&dialog));
    // A line end at the end of the text is dropped, so "liu\r\n" becomes "liu", while a tab or
    // line end between characters becomes one blank: "刘\t工" reads "刘 工".
    paste(child<QLineEdit>(dialog, "lineEdit_UserOrMacname"), "liu\r\n");
    paste(child<QLineEdit>(dialog, "lineEdit_OperatorName"), "刘\t工");
    paste(child<QLineEdit>(dialog, "lineEdit_PwdOruuid"), "pw-2024\n");
    EXPECT_EQ(dialog.getUserOrMacname(), QStringLiteral("liu"));
    EXPECT_EQ(dialog.getOperatorName(), QStringLiteral("刘 工"));
    EXPECT_EQ(dialog.getPwdOruuid(), QStringLiteral("pw-2024"));

    // The same dialog goes on in the group mode, where the rule has to hold for the line edits
    // inside the combo boxes too: "E\n线\n" becomes "E 线".
    dialog.setNewGroupMode(kLv1Names, true);
    paste(child<QComboBox>(dialog, "comboBox_Lv1Group"), "三车间\n");
    paste(child<QComboBox>(dialog, "comboBox_Lv2Group"), "E\n线\n");
    EXPECT_EQ(dialog.getLv1Name(), QStringLiteral("三车间"));
    EXPECT_EQ(dialog.getLv2Name(), QStringLiteral("E 线"));
}

TEST(EditDialog, StoredValuesShowAsTheyAreAndOnlyEditsAreMended)
{
    // Records made before the dialog kept line ends out may hold one or a
    // tab. Mended on show, an OK that changed nothing would send them back
    // changed: the account renamed, the password changed, the machine
    // renamed behind the user's back.
    GroupManagementEditDlg dialog;
    openAsOpener(dialog);
    ASSERT_TRUE(focuswalk::openWindow(&dialog));
    const QString account = QStringLiteral("zhang\twei");
    const QString name = QStringLiteral("张伟\n");
    const QString password = QStringLiteral("zw-2024\r\n");
    dialog.setEditUserMode(kAccounts, account, name, password, QStringLiteral("办公室"), QStringLiteral("班组长"),
                           false);
    EXPECT_EQ(dialog.getOperatorName(), account);
    EXPECT_EQ(dialog.getUserOrMacname(), name);
    EXPECT_EQ(dialog.getPwdOruuid(), password);
    // Asks for the message OK would give, without a message box. It reports no change although the
    // account holds a tab, which a new account may not: the fields still equal the stored values,
    // line ends included.
    EXPECT_EQ(dialog.validationMessage(), QStringLiteral("未作修改"));

    // The operator edit keeps the account and the nickname in the opposite fields from the user
    // edit, so the getters below are swapped as well.
    dialog.setEditOperatorMode(kOperators, QStringLiteral("op\t01"), name, password, QStringLiteral("一车间"),
                               QStringLiteral("A线"), false);
    EXPECT_EQ(dialog.getUserOrMacname(), QStringLiteral("op\t01"));
    EXPECT_EQ(dialog.getOperatorName(), name);
    EXPECT_EQ(dialog.getPwdOruuid(), password);

    // Passed as online, because the paste below needs the name field enabled.
    dialog.setEditMacMode(QStringLiteral("192.168.1.21"), QStringLiteral("A-01\n"), 1, QStringLiteral("一车间"),
                          QStringLiteral("A线"));
    EXPECT_EQ(dialog.getUserOrMacname(), QStringLiteral("A-01\n"));

    // What the user puts in is mended as ever, the rest of the field too.
    auto* field = child<QLineEdit>(dialog, "lineEdit_UserOrMacname");
    field->setFocus(Qt::OtherFocusReason);
    // With the cursor at the start, the paste goes before the stored name and leaves it in place.
    field->setCursorPosition(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("B\n"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    // The paste makes "B\nA-01\n": the line end in the middle becomes a blank, and the stored one
    // at the end, kept until now, is dropped.
    EXPECT_EQ(dialog.getUserOrMacname(), QStringLiteral("B A-01"));
}

TEST(EditDialog, AHiddenPasswordTakesNoInputMethod)
{
    // The input method asks the focused field whether it takes one before
    // it composes: a composition would show the password's letters in the
    // clear, and its commit would put characters the dots hide into it.
    const std::function<void(GroupManagementEditDlg&)> setups[] = {
        [](GroupManagementEditDlg& d) { d.setNewUserMode(kLv1Names, kAccounts); },
        [](GroupManagementEditDlg& d) {
            d.setEditUserMode(kAccounts, QStringLiteral("zhangwei"), QStringLiteral("张伟"),
                              QStringLiteral("zw-2024"), QStringLiteral("办公室"), QStringLiteral("班组长"), false);
        },
        [](GroupManagementEditDlg& d) { d.setNewOperatorMode(kLv1Names, kOperators); },
        [](GroupManagementEditDlg& d) {
            d.setEditOperatorMode(kOperators, QStringLiteral("op01"), QStringLiteral("赵磊"), QStringLiteral("p"),
                                  QStringLiteral("一车间"), QStringLiteral("A线"), false);
        },
    };
    // One dialog for all four set-ups, so each has to turn the shared field from a readable
    // address back into a hidden password.
    GroupManagementEditDlg dialog;
    openAsOpener(dialog);
    ASSERT_TRUE(focuswalk::openWindow(&dialog));
    auto* password = child<QLineEdit>(dialog, "lineEdit_PwdOruuid");
    auto* name = child<QLineEdit>(dialog, "lineEdit_OperatorName");
    for (const auto& setup : setups) {
        // A machine's address shown in the same field before.
        dialog.setEditMacMode(QStringLiteral("uuid-1"), QStringLiteral("A-01"), 1, QStringLiteral("一车间"),
                              QStringLiteral("A线"));
        setup(dialog);
        // The plain name field is asked first as a control: it takes an input method, so the
        // refusal below comes from the password field and not from the window.
        name->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(inputmethod::acceptsInputMethod(name));
        password->setFocus(Qt::OtherFocusReason);
        // The question is put to the focused field, so the check below means something only if the
        // password field really got the focus.
        ASSERT_TRUE(password->hasFocus()) << dialog.windowTitle().toStdString();
        EXPECT_FALSE(inputmethod::acceptsInputMethod(password)) << dialog.windowTitle().toStdString();
    }
}
