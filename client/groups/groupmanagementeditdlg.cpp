/*
 * One form serves to create and edit groups, users and operators and to edit machines. A set-up
 * method picks the mode, the captions, the visible rows and the starting values; OK then checks
 * the input by the rules of that mode and accepts the dialog only if none is broken, after which
 * the getters hold the result. A change of the level-1 box emits sLoadLv2Names, and setLv2Names()
 * is the way to put names into the level-2 box. Set-up methods change that box too, so a receiver
 * has to be connected before the set-up to hear of it. The same field can mean different things in
 * different modes.
 */
#include "groupmanagementeditdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include "accountname.h"
#include "utils.h"
#include "zvresources.h"
#include "zvtextentry.h"

namespace {

// These stay untranslated, because m_texts keeps pointers to them and applyTexts() translates at
// each call. A pointer stored there must therefore outlive the dialog, as these arrays and string
// literals do.
const char kForm[] = QT_TRANSLATE_NOOP("GroupManagementEditDlg", "Form");
const char kTextLabel[] = QT_TRANSLATE_NOOP("GroupManagementEditDlg", "TextLabel");
const char kAdmin[] = QT_TRANSLATE_NOOP("GroupManagementEditDlg", "管理员");
const char kAdminColon[] = QT_TRANSLATE_NOOP("GroupManagementEditDlg", "管理员：");
const char kLimitLogin[] = QT_TRANSLATE_NOOP("GroupManagementEditDlg", "限制登录：");
const char kLv1[] = QT_TRANSLATE_NOOP("GroupManagementEditDlg", "一级分组名：");
const char kLv2[] = QT_TRANSLATE_NOOP("GroupManagementEditDlg", "二级分组名：");

QLabel* label(const char* name, QWidget* parent)
{
    auto* result = new QLabel(parent);
    result->setObjectName(QLatin1String(name));
    return result;
}

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* result = new QLineEdit(parent);
    result->setObjectName(QLatin1String(name));
    // A line edit is fixed in height by default; Preferred lets it grow with its row.
    result->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ZVSingleLineValidator::install(result);
    return result;
}

// A box that takes typed group names keeps them on one line, as the fields
// do; it makes a new line edit each time it becomes editable.
void setBoxEditable(QComboBox* combo, bool editable)
{
    combo->setEditable(editable);
    // A box that was editable already keeps its line edit and validator, so nothing is installed
    // twice. A new line edit has no validator, the cast gives null, and one is installed.
    if (editable && !qobject_cast<const ZVSingleLineValidator*>(combo->lineEdit()->validator()))
        ZVSingleLineValidator::install(combo->lineEdit());
}

// The width a line edit needs to show `text` whole: the text, the edit's
// own margins and the frame its style draws.
int wholeTextWidth(const QLineEdit* edit, const QString& text)
{
    const QMargins margins = edit->textMargins();
    const QMargins own = edit->contentsMargins();
    // The frame counts on both sides: a text of 250 px with no margins and a frame of 1 needs 250
    // + 2 + 4 + 1 = 257.
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // 2 px each side is the edit's fixed inner margin; one more keeps the
    // cursor's column.
    return edit->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + own.left() + own.right()
        + 2 * frame + 2 * 2 + 1;
}

// The whole text must match, case included: "Ops" does not find "ops". An empty box finds nothing.
bool hasItem(const QComboBox* combo, const QString& text)
{
    return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
}

} // namespace

GroupManagementEditDlg::GroupManagementEditDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
{
    // Must come first, since it creates the widgets used below.
    setupUi();
    comboBox_Lv1Group->installEventFilter(this);
    comboBox_Lv2Group->installEventFilter(this);
    // Hidden until a set-up asks for it through showRows().
    checkBox_setAdmin->hide();
}

GroupManagementEditDlg::~GroupManagementEditDlg() = default;

// Builds the widgets once; the set-up methods later only refill, show, hide or lock them. The
// object names given here matter, as the slots are connected by them at the end.
void GroupManagementEditDlg::setupUi()
{
    zvInitResources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GroupManagementEditDlg"));
    resize(618, 418);
    auto* verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    auto* widget_Info = new QWidget(this);
    widget_Info->setObjectName(QStringLiteral("widget_Info"));
    auto* verticalLayout_4 = new QVBoxLayout(widget_Info);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    label_picture = label("label_picture", widget_Info);
    label_picture->setPixmap(QPixmap(QStringLiteral(":/image/images/logo.png")));
    label_picture->setScaledContents(true);
    // The banner follows the dialog's width instead of setting it.
    label_picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label_picture->setFixedHeight(72);
    verticalLayout->addWidget(label_picture);

    groupBox = new QGroupBox(widget_Info);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* gridLayout_2 = new QGridLayout(groupBox);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    // Narrow side spacers: at the set-ups' 300 px the fields need the room.
    gridLayout_2->addItem(new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 0);
    auto* gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(6);
    gridLayout->setVerticalSpacing(10);
    gridLayout->setContentsMargins(10, 10, 20, 10);

    label_Lv1Group = label("label_Lv1Group", groupBox);
    comboBox_Lv1Group = new QComboBox(groupBox);
    comboBox_Lv1Group->setObjectName(QStringLiteral("comboBox_Lv1Group"));
    setBoxEditable(comboBox_Lv1Group, true);
    comboBox_Lv1Group->setInsertPolicy(QComboBox::InsertAtBottom);
    comboBox_Lv1Group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label_Lv2Group = label("label_Lv2Group", groupBox);
    comboBox_Lv2Group = new QComboBox(groupBox);
    comboBox_Lv2Group->setObjectName(QStringLiteral("comboBox_Lv2Group"));
    setBoxEditable(comboBox_Lv2Group, true);
    comboBox_Lv2Group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label_UserOrMacname = label("label_UserOrMacname", groupBox);
    lineEdit_UserOrMacname = lineEdit("lineEdit_UserOrMacname", groupBox);
    label_OperatorName = label("label_OperatorName", groupBox);
    lineEdit_OperatorName = lineEdit("lineEdit_OperatorName", groupBox);
    label_PwdOruuid = label("label_PwdOruuid", groupBox);
    label_PwdOruuid->setWordWrap(false);
    lineEdit_PwdOruuid = lineEdit("lineEdit_PwdOruuid", groupBox);
    checkBox_setAdmin = new QCheckBox(groupBox);
    checkBox_setAdmin->setObjectName(QStringLiteral("checkBox_setAdmin"));
    checkBox_setAdmin->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    // The two arrays run in step: the same index is one row of the form. applyTexts() lists the
    // labels in the same order, so a new row has to go into all of these lists.
    QWidget* const labels[] = {label_Lv1Group, label_Lv2Group, label_UserOrMacname, label_OperatorName,
                               label_PwdOruuid};
    QWidget* const fields[] = {comboBox_Lv1Group, comboBox_Lv2Group, lineEdit_UserOrMacname, lineEdit_OperatorName,
                               lineEdit_PwdOruuid};
    for (int row = 0; row < 5; ++row) {
        gridLayout->addWidget(labels[row], row, 0);
        gridLayout->addWidget(fields[row], row, 1, 1, 2);
    }
    // The check box takes row 5, below the five pairs; the empty row 6 gets the stretch further
    // down.
    gridLayout->addWidget(checkBox_setAdmin, 5, 0);
    // The fields span both rows of the outer grid in column 1, between the spacers in columns 0
    // and 2.
    gridLayout_2->addLayout(gridLayout, 0, 1, 2, 1);
    gridLayout_2->addItem(new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Minimum), 1, 2);
    // Hidden rows leave their height to the box, not to the buttons.
    gridLayout->setRowStretch(6, 1);
    gridLayout_2->setColumnStretch(1, 2);
    verticalLayout->addWidget(groupBox, 1);

    auto* hLayout_btnGroup = new QHBoxLayout;
    hLayout_btnGroup->setObjectName(QStringLiteral("hLayout_btnGroup"));
    hLayout_btnGroup->setSpacing(20);
    const QMargins margins = hLayout_btnGroup->contentsMargins();
    hLayout_btnGroup->setContentsMargins(10, margins.top(), 10, margins.bottom());
    hLayout_btnGroup->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnOk = new QPushButton(widget_Info);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hLayout_btnGroup->addWidget(btnOk);
    btnCancel = new QPushButton(widget_Info);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hLayout_btnGroup->addWidget(btnCancel);
    hLayout_btnGroup->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(hLayout_btnGroup);
    verticalLayout_4->addLayout(verticalLayout);
    verticalLayout_2->addWidget(widget_Info);

    // Each call places its second widget right after its first, so the calls form a chain and
    // their order counts. Hidden and disabled widgets are skipped when tabbing.
    setTabOrder(comboBox_Lv1Group, comboBox_Lv2Group);
    setTabOrder(comboBox_Lv2Group, lineEdit_UserOrMacname);
    setTabOrder(lineEdit_UserOrMacname, lineEdit_OperatorName);
    setTabOrder(lineEdit_OperatorName, lineEdit_PwdOruuid);
    setTabOrder(lineEdit_PwdOruuid, checkBox_setAdmin);
    setTabOrder(checkBox_setAdmin, btnOk);
    setTabOrder(btnOk, btnCancel);

    // Slot 0 is the window title, 1 the title of the box, 2 to 6 the row labels from top to bottom
    // and 7 the check box.
    m_texts[0] = kForm;
    for (int i = 2; i < 7; ++i)
        m_texts[i] = kTextLabel;
    m_texts[7] = kAdmin;
    retranslateUi();
    // Connects slots named on_<object name>_<signal> to the children found at this moment. It must
    // follow the creation of the widgets, and a renamed object would lose its slot without a build
    // error.
    QMetaObject::connectSlotsByName(this);
}

// The captions of the current mode come from m_texts; only the two buttons have the same text in
// every mode.
void GroupManagementEditDlg::retranslateUi()
{
    applyTexts();
    btnOk->setText(tr("确定"));
    btnCancel->setText(tr("取消"));
}

// Starts from the stored source texts each time, so a language change keeps the captions of the
// mode that is set up.
void GroupManagementEditDlg::applyTexts()
{
    auto text = [](const char* source) { return source ? tr(source) : QString(); };
    setWindowTitle(text(m_texts[0]));
    groupBox->setTitle(text(m_texts[1]));
    QLabel* const labels[] = {label_Lv1Group, label_Lv2Group, label_UserOrMacname, label_OperatorName,
                              label_PwdOruuid};
    for (int i = 0; i < 5; ++i)
        labels[i]->setText(text(m_texts[2 + i]));
    checkBox_setAdmin->setText(text(m_texts[7]));
}

void GroupManagementEditDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

// A null caption becomes the placeholder text; the set-ups pass null only for rows they hide. Slot
// 7 is left alone, so a mode with a caption of its own for the check box writes it afterwards and
// calls applyTexts() once more.
void GroupManagementEditDlg::setTexts(const char* title, const char* box, const char* lv1, const char* lv2,
                                      const char* first, const char* second, const char* third)
{
    const char* const texts[] = {title, box, lv1, lv2, first, second, third};
    for (int i = 0; i < 7; ++i)
        m_texts[i] = texts[i] ? texts[i] : kTextLabel;
    applyTexts();
}

// A label and its field appear and vanish together. Hiding does not clear a field: the getters
// still read it, which is how the edit modes return groups that are not on show.
void GroupManagementEditDlg::showRows(bool lv1, bool lv2, bool first, bool second, bool third, bool check)
{
    label_Lv1Group->setVisible(lv1);
    comboBox_Lv1Group->setVisible(lv1);
    label_Lv2Group->setVisible(lv2);
    comboBox_Lv2Group->setVisible(lv2);
    label_UserOrMacname->setVisible(first);
    lineEdit_UserOrMacname->setVisible(first);
    label_OperatorName->setVisible(second);
    lineEdit_OperatorName->setVisible(second);
    label_PwdOruuid->setVisible(third);
    lineEdit_PwdOruuid->setVisible(third);
    lineEdit_PwdOruuid->setMinimumWidth(0); // only a machine's address asks for more
    checkBox_setAdmin->setVisible(check);
}

// Filling an empty box makes its first name the current one. In the level-1 box this changes the
// text and so can emit sLoadLv2Names while the set-up is still running.
void GroupManagementEditDlg::fillCombo(QComboBox* combo, const QStringList& names)
{
    combo->clear();
    combo->addItems(names);
}

// Leaves each box with a single name that cannot be typed over. Level 1 goes first: its change can
// lead a receiver to call setLv2Names() at once, and the level-2 name put in afterwards replaces
// that list.
void GroupManagementEditDlg::showFixedGroups(const QString& lv1Name, const QString& lv2Name)
{
    setBoxEditable(comboBox_Lv1Group, false);
    setBoxEditable(comboBox_Lv2Group, false);
    fillCombo(comboBox_Lv1Group, QStringList{lv1Name});
    fillCombo(comboBox_Lv2Group, QStringList{lv2Name});
}

// The field is shared with the machine address, for which the echo is switched the other way. Each
// set-up that shows this row therefore sets the echo itself.
void GroupManagementEditDlg::showPassword(const QString& password)
{
    zvSetPasswordEcho(lineEdit_PwdOruuid, true);
    zvShowStoredText(lineEdit_PwdOruuid, password);
    lineEdit_PwdOruuid->setEnabled(true);
}

// With lv1Editable false the level-1 box is shown but locked, and the new group goes below the
// name it holds. The names in the level-2 box are those validate() refuses as taken.
void GroupManagementEditDlg::setNewGroupMode(const QStringList& lv1Names, bool lv1Editable)
{
    m_mode = NewGroup;
    setTexts(QT_TR_NOOP("新建分组"), QT_TR_NOOP("输入或选择分组"), kLv1, kLv2, nullptr, nullptr, nullptr);
    showRows(true, true, false, false, false, false);
    fillCombo(comboBox_Lv1Group, lv1Names);
    setBoxEditable(comboBox_Lv1Group, lv1Editable);
    comboBox_Lv1Group->setEnabled(lv1Editable);
    setBoxEditable(comboBox_Lv2Group, true);
    comboBox_Lv2Group->setEnabled(true);
    resize(300, 400);
}

void GroupManagementEditDlg::setEditGroupMode(const QString& lv1Name, const QString& lv2Name,
                                              const QStringList& lv1Names)
{
    // An empty lv2Name means that the level-1 group itself is renamed; otherwise the level-2 group
    // is, and the level-1 box is locked.
    m_mode = lv2Name.isEmpty() ? EditLv1Group : EditLv2Group;
    m_existingLv1Names = lv1Names;
    setTexts(QT_TR_NOOP("编辑分组"), QT_TR_NOOP("分组信息"), kLv1, kLv2, nullptr, nullptr, nullptr);
    showRows(true, true, false, false, false, false);
    const bool lv1Mode = m_mode == EditLv1Group;
    fillCombo(comboBox_Lv1Group, QStringList{lv1Name});
    setBoxEditable(comboBox_Lv1Group, lv1Mode);
    comboBox_Lv1Group->setEnabled(lv1Mode);
    setBoxEditable(comboBox_Lv2Group, !lv1Mode);
    comboBox_Lv2Group->setEnabled(!lv1Mode);
    // Has to follow setBoxEditable(): an editable box takes any text, while a locked one only
    // selects a name it already lists.
    comboBox_Lv2Group->setCurrentText(lv2Name);
    resize(300, 400);
}

void GroupManagementEditDlg::setEditMacMode(const QString& ipAddr, const QString& macName, int workState,
                                            const QString& lv1Name, const QString& lv2Name)
{
    m_mode = EditMac;
    setTexts(QT_TR_NOOP("编辑设备"), QT_TR_NOOP("设备信息"), kLv1, kLv2, QT_TR_NOOP("设备名："), nullptr,
             QT_TR_NOOP("设备地址："));
    showRows(false, false, true, false, true, false);
    zvShowStoredText(lineEdit_UserOrMacname, macName);
    // Only a machine with a work state above 0 can be renamed; validate() skips the name when the
    // field is locked.
    lineEdit_UserOrMacname->setEnabled(workState > 0);
    zvSetPasswordEcho(lineEdit_PwdOruuid, false);
    zvShowStoredText(lineEdit_PwdOruuid, ipAddr);
    lineEdit_PwdOruuid->setEnabled(false);
    // The address is a machine's uuid of 36 characters, which the set-up's
    // 300 px showed only the tail of ("a52-000000000001"): the field, and
    // with it the dialog, is made wide enough for all of it.
    lineEdit_PwdOruuid->setMinimumWidth(wholeTextWidth(lineEdit_PwdOruuid, ipAddr));
    // Shows the address from its first character, not from its end.
    lineEdit_PwdOruuid->setCursorPosition(0);
    showFixedGroups(lv1Name, lv2Name);
    resize(300, 400);
}

void GroupManagementEditDlg::setNewUserMode(const QStringList& lv1Names, const QStringList& accounts)
{
    m_mode = NewUser;
    setTexts(QT_TR_NOOP("新建用户"), QT_TR_NOOP("输入信息"), kLv1, kLv2, QT_TR_NOOP("账号："), QT_TR_NOOP("昵称："),
             QT_TR_NOOP("密码："));
    // setTexts() has already applied the captions with the old slot 7, hence the second
    // applyTexts().
    m_texts[7] = kAdminColon;
    applyTexts();
    showRows(true, true, true, true, true, true);
    // The fields may still hold the values or the lock of an earlier set-up.
    for (QLineEdit* edit : {lineEdit_UserOrMacname, lineEdit_OperatorName, lineEdit_PwdOruuid}) {
        edit->clear();
        edit->setEnabled(true);
    }
    zvSetPasswordEcho(lineEdit_PwdOruuid, true);
    fillCombo(comboBox_Lv1Group, lv1Names);
    // The fill has selected the first name; emptying the text makes the user choose a group. The
    // change also emits sLoadLv2Names with an empty name.
    comboBox_Lv1Group->setCurrentText(QString());
    checkBox_setAdmin->setChecked(false);
    checkBox_setAdmin->setEnabled(true);
    m_existingAccounts = accounts;
    resize(300, 400);
}

// The two upper fields are swapped against the new-user mode: the nickname is in the first and the
// account in the second. Whoever reads the getters must know the mode.
void GroupManagementEditDlg::setEditUserMode(const QStringList& accounts, const QString& account, const QString& name,
                                             const QString& password, const QString& lv1Name, const QString& lv2Name,
                                             bool isAdmin)
{
    m_mode = EditUser;
    setTexts(QT_TR_NOOP("编辑用户"), QT_TR_NOOP("用户信息"), kLv1, kLv2, QT_TR_NOOP("昵称："), QT_TR_NOOP("账号："),
             QT_TR_NOOP("密码："));
    m_texts[7] = kAdminColon;
    applyTexts();
    showRows(false, false, true, true, true, true);
    // The account "admin" keeps its name and its administrator mark; its nickname and password can
    // still be changed.
    const bool isSuper = account == QLatin1String("admin");
    zvShowStoredText(lineEdit_UserOrMacname, name);
    lineEdit_UserOrMacname->setEnabled(true);
    zvShowStoredText(lineEdit_OperatorName, account);
    lineEdit_OperatorName->setEnabled(!isSuper);
    showPassword(password);
    showFixedGroups(lv1Name, lv2Name);
    checkBox_setAdmin->setChecked(isAdmin);
    checkBox_setAdmin->setEnabled(!isSuper);
    m_existingAccounts = accounts;
    // validate() compares the fields with these values to tell an unchanged form from an edited
    // one.
    m_oldAccount = account;
    m_oldName = name;
    m_oldPassword = password;
    m_oldIsAdmin = isAdmin;
    resize(300, 400);
}

// The first field is the user name and the second the nickname. No check box is shown, so slot 7
// keeps its caption.
void GroupManagementEditDlg::setNewOperatorMode(const QStringList& lv1Names, const QStringList& operatorUsers)
{
    m_mode = NewOperator;
    setTexts(QT_TR_NOOP("新建操作员"), QT_TR_NOOP("输入信息"), kLv1, kLv2, QT_TR_NOOP("用户名："),
             QT_TR_NOOP("昵称："), QT_TR_NOOP("密码："));
    showRows(true, true, true, true, true, false);
    for (QLineEdit* edit : {lineEdit_UserOrMacname, lineEdit_OperatorName, lineEdit_PwdOruuid}) {
        edit->setEnabled(true);
        edit->clear();
    }
    zvSetPasswordEcho(lineEdit_PwdOruuid, true);
    fillCombo(comboBox_Lv1Group, lv1Names);
    comboBox_Lv1Group->setCurrentText(QString());
    m_existingOperatorUsers = operatorUsers;
    resize(300, 400);
}

void GroupManagementEditDlg::setEditOperatorMode(const QStringList& operatorUsers, const QString& user,
                                                 const QString& name, const QString& password, const QString& lv1Name,
                                                 const QString& lv2Name, bool isLimitLogin)
{
    m_mode = EditOperator;
    setTexts(QT_TR_NOOP("编辑操作员"), QT_TR_NOOP("用户信息"), kLv1, kLv2, QT_TR_NOOP("用户名："),
             QT_TR_NOOP("昵称："), QT_TR_NOOP("密码："));
    // The check box stands for the login limit in this mode, so isSetAdmin() returns that limit
    // and not an administrator right.
    m_texts[7] = kLimitLogin;
    applyTexts();
    showRows(false, false, true, true, true, true);
    zvShowStoredText(lineEdit_UserOrMacname, user);
    // The user name cannot be changed, so validate() looks only at the nickname here.
    lineEdit_UserOrMacname->setEnabled(false);
    zvShowStoredText(lineEdit_OperatorName, name);
    lineEdit_OperatorName->setEnabled(true);
    showPassword(password);
    showFixedGroups(lv1Name, lv2Name);
    checkBox_setAdmin->setEnabled(true);
    checkBox_setAdmin->setChecked(isLimitLogin);
    m_existingOperatorUsers = operatorUsers;
    resize(300, 400);
}

// Replaces the list and selects its first name, so a setLv2Name() has to come after it. What the
// list means depends on the mode: a new group must not be in it, the group of a new user or
// operator must.
void GroupManagementEditDlg::setLv2Names(const QStringList& lv2Names)
{
    fillCombo(comboBox_Lv2Group, lv2Names);
}

// A changed name emits sLoadLv2Names, so the level-1 name is set before the level-2 one.
void GroupManagementEditDlg::setLv1Name(const QString& name)
{
    comboBox_Lv1Group->setCurrentText(name);
}

void GroupManagementEditDlg::setLv2Name(const QString& name)
{
    comboBox_Lv2Group->setCurrentText(name);
}

// Blanks around the name are dropped: " Ops " gives "Ops". The checks for new users and operators
// read the box directly and want the exact name.
QString GroupManagementEditDlg::getLv1Name() const
{
    return comboBox_Lv1Group->currentText().trimmed();
}

QString GroupManagementEditDlg::getLv2Name() const
{
    return comboBox_Lv2Group->currentText().trimmed();
}

// Holds the account of a new user, the nickname of an edited user, the user name of an operator or
// the name of a machine, untrimmed as typed.
QString GroupManagementEditDlg::getUserOrMacname() const
{
    return lineEdit_UserOrMacname->text();
}

// Holds the nickname, except when a user is edited: then it is the account.
QString GroupManagementEditDlg::getOperatorName() const
{
    return lineEdit_OperatorName->text();
}

QString GroupManagementEditDlg::getPwdOruuid() const
{
    return lineEdit_PwdOruuid->text();
}

bool GroupManagementEditDlg::isSetAdmin() const
{
    return checkBox_setAdmin->isChecked();
}

// Runs the same checks as OK without showing a message; an empty string means the input is
// accepted.
QString GroupManagementEditDlg::validationMessage() const
{
    return validate(nullptr);
}

// The checks run in order and the first one broken gives the message, so the user sees one message
// at a time. An empty string means that nothing was refused.
QString GroupManagementEditDlg::validate(QWidget** field) const
{
    // Names the field a refusal is about, so that OK can put the cursor
    // back there after the message.
    const auto refuse = [field](QWidget* at, const QString& message) {
        if (field)
            *field = at;
        return message;
    };
    QComboBox* const lv1Box = comboBox_Lv1Group;
    QComboBox* const lv2Box = comboBox_Lv2Group;
    const QString exists = tr("已经存在%1分组");
    const QString missing = tr("不存在%1分组");
    const QString lookAlikeAccount = tr("账号首尾不能有空格，也不能含有控制字符");
    switch (m_mode) {
    case NewGroup:
    case EditLv1Group:
    case EditLv2Group: {
        const QString lv1 = getLv1Name();
        if (lv1.isEmpty())
            return refuse(lv1Box, tr("一级分组不能为空"));
        if (m_mode == EditLv1Group) {
            // The old name (the box's only item) and every other level-1
            // name are taken.
            if (hasItem(comboBox_Lv1Group, lv1) || m_existingLv1Names.contains(lv1))
                return refuse(lv1Box, exists.arg(lv1));
            return QString();
        }
        const QString lv2 = getLv2Name();
        if (lv2.isEmpty())
            return refuse(lv2Box, tr("二级分组不能为空"));
        // The listed names count as taken, so when a group is edited its old name is refused too
        // if the list has it. For "A" and "B" the message names the group "A-B".
        if (hasItem(comboBox_Lv2Group, lv2))
            return refuse(lv2Box, exists.arg(tr("%1-%2").arg(lv1, lv2)));
        return QString();
    }
    case NewUser: {
        // Taken untrimmed, since the text must equal a listed name: "Ops " is refused where the
        // list has "Ops".
        const QString lv1 = comboBox_Lv1Group->currentText();
        const QString lv2 = comboBox_Lv2Group->currentText();
        if (!hasItem(comboBox_Lv1Group, lv1))
            return refuse(lv1Box, missing.arg(lv1));
        if (!hasItem(comboBox_Lv2Group, lv2))
            return refuse(lv2Box, missing.arg(lv2));
        if (getUserOrMacname().isEmpty())
            return refuse(lineEdit_UserOrMacname, tr("账号不能为空"));
        // Comes before the duplicate check, which compares whole strings: "bob " would otherwise
        // pass as new beside "bob".
        if (accountname::isLookAlike(getUserOrMacname()))
            return refuse(lineEdit_UserOrMacname, lookAlikeAccount);
        if (m_existingAccounts.contains(getUserOrMacname()))
            return refuse(lineEdit_UserOrMacname, tr("该用户已存在，请重新输入"));
        if (getOperatorName().isEmpty())
            return refuse(lineEdit_OperatorName, tr("昵称不能为空"));
        if (getPwdOruuid().isEmpty())
            return refuse(lineEdit_PwdOruuid, tr("密码不能为空"));
        if (lv1.isEmpty())
            return refuse(lv1Box, tr("一级分组名不能为空"));
        if (lv2.isEmpty())
            return refuse(lv2Box, tr("二级分组名不能为空"));
        return QString();
    }
    case EditUser: {
        const QString account = getOperatorName();
        const QString name = getUserOrMacname();
        const QString password = getPwdOruuid();
        // The account keys the users table: none of the three may be empty.
        if (account.isEmpty())
            return refuse(lineEdit_OperatorName, tr("账号不能为空"));
        if (name.isEmpty())
            return refuse(lineEdit_UserOrMacname, tr("昵称不能为空"));
        if (password.isEmpty())
            return refuse(lineEdit_PwdOruuid, tr("密码不能为空"));
        // An unchanged account skips the checks below, as its own entry in the list of accounts
        // would count as a duplicate. The "no change" answer names no field, so OK leaves the
        // focus alone.
        if (account == m_oldAccount) {
            if (name == m_oldName && password == m_oldPassword && isSetAdmin() == m_oldIsAdmin)
                return tr("未作修改");
            return QString();
        }
        if (accountname::isLookAlike(account))
            return refuse(lineEdit_OperatorName, lookAlikeAccount);
        if (m_existingAccounts.contains(account))
            return refuse(lineEdit_OperatorName, tr("该用户已存在，请重新输入"));
        return QString();
    }
    case NewOperator: {
        const QString lv1 = comboBox_Lv1Group->currentText();
        const QString lv2 = comboBox_Lv2Group->currentText();
        // An empty name is refused even if the list contains an empty entry.
        if (lv1.isEmpty() || !hasItem(comboBox_Lv1Group, lv1))
            return refuse(lv1Box, missing.arg(lv1));
        if (lv2.isEmpty() || !hasItem(comboBox_Lv2Group, lv2))
            return refuse(lv2Box, missing.arg(lv2));
        if (getUserOrMacname().isEmpty())
            return refuse(lineEdit_UserOrMacname, tr("用户名不能为空，请重新输入"));
        if (accountname::isLookAlike(getUserOrMacname()))
            return refuse(lineEdit_UserOrMacname, tr("用户名首尾不能有空格，也不能含有控制字符"));
        if (m_existingOperatorUsers.contains(getUserOrMacname()))
            return refuse(lineEdit_UserOrMacname, tr("该用户已存在，请重新输入"));
        // The field is named even when the message is empty; that does no harm, since OK reads it
        // only after a refusal.
        return refuse(lineEdit_OperatorName, operatorNameMessage());
    }
    case EditOperator:
        // The server stores whatever nickname comes, an empty one too.
        return refuse(lineEdit_OperatorName, operatorNameMessage());
    case EditMac:
        // The server ignores an empty name without an answer and stores a
        // blank one for every client to show. Any other name goes as typed.
        // An offline machine's name row is locked: nothing to check there.
        if (lineEdit_UserOrMacname->isEnabled() && getUserOrMacname().trimmed().isEmpty())
            return refuse(lineEdit_UserOrMacname, tr("设备名不能为空"));
        return QString();
    default:
        return QString();
    }
}

// Shared by the two operator modes. Only an empty nickname is refused; one made of blanks passes.
QString GroupManagementEditDlg::operatorNameMessage() const
{
    return getOperatorName().isEmpty() ? tr("用户昵称不能为空") : QString();
}

void GroupManagementEditDlg::on_btnOk_clicked()
{
    QWidget* field = nullptr;
    const QString message = validate(&field);
    if (message.isEmpty()) {
        accept();
        return;
    }
    // The focus is set after this call, so that the message does not take it away again. A locked
    // or hidden field is left out, such as the level-1 box while a level-2 group is edited.
    // isVisibleTo() asks about the row itself, whether or not the dialog is on screen.
    Utils::instance()->messageBoxAndResult(tr("提示"), message, tr("确定"));
    if (field && field->isEnabled() && field->isVisibleTo(this))
        field->setFocus(Qt::OtherFocusReason);
}

void GroupManagementEditDlg::on_btnCancel_clicked()
{
    reject();
}

// Runs at each change of the text, typing included: "Ops" typed into an empty box emits "O", "Op"
// and "Ops". A receiver must cope with partial, unknown and empty names, and with blanks that
// getLv1Name() would drop.
void GroupManagementEditDlg::on_comboBox_Lv1Group_currentTextChanged(const QString& text)
{
    emit sLoadLv2Names(text);
}

// The line edit of an editable box passes its focus to the box, so the keys arrive at the box
// first and a filter on the two boxes is enough. True ends the event there; other keys and other
// widgets go on to the base class.
bool GroupManagementEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a group box neither adds the typed name as an item nor
    // presses OK.
    if ((watched == comboBox_Lv1Group || watched == comboBox_Lv2Group) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
