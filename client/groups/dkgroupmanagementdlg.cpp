// The group management window: its form, the group tree, loading the three
// tables, tab switching, the rights rules, cancelling and the cell widgets.
// GUI thread only, like the dispatcher's records it reads.
#include "dkgroupmanagementdlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dkgroupsortdlg.h"
#include "dkmodalseam.h"
#include "dkswitchbtn.h"
#include "groupmanagementeditdlg.h"
#include "qdealcenter.h"
#include "qtablenoeditdelegateforgroupmanage.h"
#include "screenfit.h"
#include "utils.h"
#include "zvcustomtreeview.h"

namespace {

const QColor kSelectionColor(188, 220, 244);

// A push button inside a QDialog is auto-default unless told otherwise, and Enter in a search
// field would then press one of them. The object name matters too: setupUi() connects the
// on_..._clicked slots by it, so it has to equal the name used in the slot.
QPushButton* makeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// Editing starts on a double click or the edit key, not on plain typing, and a selection takes
// whole rows. The column count passed in goes with the header lists in retranslate(): 12 for
// users, 5 for machines and 4 for operators.
QTableWidget* makeTable(QWidget* parent, const char* name, int columns)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(QLatin1String(name));
    table->setColumnCount(columns);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setHighlightSections(false);
    // The selection colour goes through the palette: a style sheet on the
    // table would be matched against every cell widget as it is made, which
    // cost more than making the widgets themselves.
    QPalette palette = table->palette();
    // Both colour groups are set so that selected rows look the same when the window or the table
    // is not the active one.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Highlight, kSelectionColor);
    table->setPalette(palette);
    return table;
}

QSpacerItem* expanding()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void setHeaders(QTableWidget* table, const QStringList& texts)
{
    table->setHorizontalHeaderLabels(texts);
}

} // namespace

DKGroupManagementDlg::DKGroupManagementDlg(QWidget* parent)
    : QDialog(parent)
{
    // The position in this list is the state number that the state cells look up: 0 gray, 1 blue,
    // 2 green, 3 red. Reordering the files changes what every machine row shows.
    for (const char* name : {":/image/images/gray.png", ":/image/images/blue.png", ":/image/images/green.png",
                             ":/image/images/red.png"})
        stateIcons.append(QPixmap(QLatin1String(name)));
    for (const QPixmap& icon : stateIcons)
        smallStateIcons.append(icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::FastTransformation));
    setupUi();
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    treeWidget->setStyleSheet(ZVCustomTreeView::scrollBarStyleSheet());

    connect(tableWidget_user, &QTableWidget::itemDoubleClicked, this, &DKGroupManagementDlg::userItemDoubleClicked);
    connect(tableWidget_mac, &QTableWidget::itemDoubleClicked, this, &DKGroupManagementDlg::updateMacName);
    connect(tableWidget_operator, &QTableWidget::itemDoubleClicked, this, &DKGroupManagementDlg::updateOperator);
    tableWidget_mac->setItemDelegate(new QTableNoEditDelegateForGroupManage(tableWidget_mac));
    tableWidget_mac->setColumnWidth(0, 50);
    tableWidget_mac->setColumnWidth(1, 200);
    tableWidget_mac->setColumnWidth(2, 200);
    tableWidget_mac->setColumnHidden(4, true);
    // A machine address is a 36-character uuid and an IP address has up to
    // 15 characters: both columns fit them whole in the table's font, as
    // measuring each row would cost thousands of rows' worth of text layout.
    const QFontMetrics metrics(tableWidget_mac->font());
    const int padding = 2 * tableWidget_mac->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 16;
    // The second width replaces the 200 set above when the text needs more. With a focus margin of
    // 3 the padding is 2 * 3 + 16 = 22, so an address 290 pixels wide gives 312, while one of 150
    // gives 172 and the column stays at 200.
    tableWidget_mac->setColumnWidth(
        1, qMax(200, metrics.horizontalAdvance(QStringLiteral("0000abcd-0000-abcd-0000-abcdef000000")) + padding));
    tableWidget_mac->setColumnWidth(3, qMax(100, metrics.horizontalAdvance(QStringLiteral("000.000.000.000")) + padding));
    tableWidget_operator->setColumnWidth(0, 200);
    tableWidget_operator->setColumnWidth(1, 200);
    // Rows of one kind are all alike: one height fits the cell widgets, and
    // the password column is wide enough for its box and field.
    tableWidget_user->verticalHeader()->setDefaultSectionSize(36);
    tableWidget_operator->verticalHeader()->setDefaultSectionSize(36);
    tableWidget_mac->verticalHeader()->setDefaultSectionSize(28);
    tableWidget_user->setColumnWidth(2, 220);
    tableWidget_operator->setColumnWidth(2, 220);
    // Cell widgets are made only for rows in view, so whatever brings rows into view has to ask
    // for them. Resizing and showing reach eventFilter() through the viewport; scrolling comes
    // through the scroll bar's value.
    for (QTableWidget* table : {tableWidget_user, tableWidget_mac, tableWidget_operator}) {
        table->viewport()->installEventFilter(this);
        connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, table] { makeVisibleCellWidgets(table); });
    }

    connectDispatcher();
    buildTree();
    // Opens the first level-2 group of the first level-1 group just as a click would, so the
    // table, the caption and the buttons agree from the start. With an empty tree nothing is
    // selected.
    if (QTreeWidgetItem* first = treeWidget->topLevelItem(0)) {
        if (first->childCount() > 0)
            on_treeWidget_itemClicked(first->child(0), 0);
    }
    btn_sortGroup->hide();
    installEventFilter(this);
    // Nothing is allowed until the work area names the login's rights.
    setLoginRights(false, false);
}

DKGroupManagementDlg::~DKGroupManagementDlg()
{
    delete m_sortDlg;
}

// Builds the form: the logo above, and below it the group column beside the tabs. The stretch
// factors 2 and 7 share out the width, so of 900 pixels about 200 go to the tree side and 700 to
// the tables. Captions are left to retranslate(), and the slots are connected by name at the very
// end.
void DKGroupManagementDlg::setupUi()
{
    setObjectName(QStringLiteral("DKGroupManagementDlg"));
    screenfit::resizeWithin(this, QSize(1376, 584));
    auto* verticalLayout_7 = new QVBoxLayout(this);
    verticalLayout_7->setContentsMargins(0, 0, 0, 0);
    label_picture = new QLabel(this);
    label_picture->setObjectName(QStringLiteral("label_picture"));
    label_picture->setPixmap(QPixmap(QStringLiteral(":/image/images/logo.png")));
    label_picture->setAlignment(Qt::AlignCenter);
    verticalLayout_7->addWidget(label_picture, 1);

    auto* horizontalLayout = new QHBoxLayout;
    auto* verticalLayout_6 = new QVBoxLayout;
    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    auto* verticalLayout_5 = new QVBoxLayout(widget);
    auto* verticalLayout_2 = new QVBoxLayout;
    label_current_select_text = new QLabel(widget);
    label_current_select_text->setObjectName(QStringLiteral("label_current_select_text"));
    label_current_select_text->setAlignment(Qt::AlignCenter);
    label_current_select = new QLabel(widget);
    label_current_select->setObjectName(QStringLiteral("label_current_select"));
    label_current_select->setAlignment(Qt::AlignCenter);
    // Plain text keeps a group name that contains angle brackets as it was typed; the label's
    // automatic format could take it for rich text.
    label_current_select->setTextFormat(Qt::PlainText);
    // Group names are the server's and may be of any length: the caption
    // wraps within the column instead of widening the window past its
    // tables and buttons.
    label_current_select->setWordWrap(true);
    label_current_select->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    verticalLayout_2->addWidget(label_current_select_text);
    verticalLayout_2->addWidget(label_current_select);
    verticalLayout_5->addLayout(verticalLayout_2);
    widget_groupBtn = new QWidget(widget);
    widget_groupBtn->setObjectName(QStringLiteral("widget_groupBtn"));
    auto* gridLayout_5 = new QGridLayout(widget_groupBtn);
    btn_appendGroup = makeButton(widget_groupBtn, "btn_appendGroup");
    btn_editGroup = makeButton(widget_groupBtn, "btn_editGroup");
    btn_deleteGroup = makeButton(widget_groupBtn, "btn_deleteGroup");
    btn_sortGroup = makeButton(widget_groupBtn, "btn_sortGroup");
    gridLayout_5->addWidget(btn_appendGroup, 0, 0);
    gridLayout_5->addWidget(btn_editGroup, 0, 1);
    gridLayout_5->addWidget(btn_deleteGroup, 1, 0);
    gridLayout_5->addWidget(btn_sortGroup, 1, 1);
    verticalLayout_5->addWidget(widget_groupBtn);
    verticalLayout_6->addWidget(widget);
    treeWidget = new QTreeWidget(this);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setColumnCount(1);
    treeWidget->setHeaderHidden(true);
    treeWidget->setExpandsOnDoubleClick(true);
    treeWidget->setEditTriggers(QAbstractItemView::DoubleClicked);
    verticalLayout_6->addWidget(treeWidget);
    horizontalLayout->addLayout(verticalLayout_6, 2);

    auto* verticalLayout = new QVBoxLayout;
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

// Pairs a member's address with its own name, so the button stored in btn_addUser also gets the
// object name btn_addUser. The automatic slot connection relies on the two being equal.
#define ZV_BUTTON(member) ButtonSlot{&member, #member}
    // The pages are added in the order users, machines, operators. Their indexes 0, 1 and 2 are
    // the type numbers used by tableOf(), setGroupButtons() and the loading methods, so a page put
    // in between would shift them all.
    QVBoxLayout* users = addTabPage(&tabWidgetPage1, "tabWidgetPage1", &label_user, "label_user",
                                    {{ZV_BUTTON(btn_addUser), ZV_BUTTON(btn_deleteUser)},
                                     {ZV_BUTTON(btn_addUserToGroup), ZV_BUTTON(btn_moveUserTo),
                                      ZV_BUTTON(btn_loadAllUser)}});
    tableWidget_user = makeTable(tabWidgetPage1, "tableWidget_user", 12);
    users->addWidget(tableWidget_user);

    QVBoxLayout* machines = addTabPage(&tabWidgetPage2, "tabWidgetPage2", &label_mac, "label_mac",
                                       {{ZV_BUTTON(btn_loadAllMac), ZV_BUTTON(btn_addMacToGroup),
                                         ZV_BUTTON(btn_deleteMac), ZV_BUTTON(btn_moveMacTo)}});
    machines->addLayout(searchRow(tabWidgetPage2, &lineEdit_key, "lineEdit_key", ZV_BUTTON(btn_search),
                                  ZV_BUTTON(btn_searchFrom0)));
    auto* upDown = new QHBoxLayout;
    btn_up = makeButton(tabWidgetPage2, "btn_up");
    btn_down = makeButton(tabWidgetPage2, "btn_down");
    upDown->addItem(expanding());
    upDown->addWidget(btn_up);
    upDown->addWidget(btn_down);
    upDown->addItem(expanding());
    machines->addLayout(upDown);
    tableWidget_mac = makeTable(tabWidgetPage2, "tableWidget_mac", 5);
    machines->addWidget(tableWidget_mac);

    QVBoxLayout* operators =
        addTabPage(&tabWidgetPage3, "tabWidgetPage3", &label_operator, "label_operator",
                   {{ZV_BUTTON(btn_addOperator), ZV_BUTTON(btn_deleteOperator)},
                    {ZV_BUTTON(btn_addOperatorToGroup), ZV_BUTTON(btn_moveOperatorTo), ZV_BUTTON(btn_loadAllOperator)},
                    {ZV_BUTTON(btn_exportOperators), ZV_BUTTON(btn_importOperators)}});
    operators->addLayout(searchRow(tabWidgetPage3, &lineEdit_user_key, "lineEdit_user_key",
                                   ZV_BUTTON(btn_user_search), ZV_BUTTON(btn_user_searchFrom0)));
    tableWidget_operator = makeTable(tabWidgetPage3, "tableWidget_operator", 4);
    operators->addWidget(tableWidget_operator);
#undef ZV_BUTTON
    verticalLayout->addWidget(tabWidget);

    auto* horizontalLayout_3 = new QHBoxLayout;
    int left = 0;
    int right = 0;
    // The left and right margins stay as the style gave them; only the top goes to 0 and the
    // bottom to 6.
    horizontalLayout_3->getContentsMargins(&left, nullptr, &right, nullptr);
    horizontalLayout_3->setContentsMargins(left, 0, right, 6);
    btn_ok = makeButton(this, "btn_ok");
    btn_cancel = makeButton(this, "btn_cancel");
    horizontalLayout_3->addItem(expanding());
    horizontalLayout_3->addWidget(btn_ok);
    horizontalLayout_3->addItem(expanding());
    horizontalLayout_3->addWidget(btn_cancel);
    horizontalLayout_3->addItem(expanding());
    verticalLayout->addLayout(horizontalLayout_3);
    horizontalLayout->addLayout(verticalLayout, 7);
    verticalLayout_7->addLayout(horizontalLayout, 7);

    // Each call puts its second widget right after its first, so the chain has to be written from
    // front to back.
    setTabOrder(treeWidget, tabWidget);
    setTabOrder(tabWidget, tableWidget_user);
    setTabOrder(tableWidget_user, btn_ok);
    setTabOrder(btn_ok, btn_cancel);
    setTabOrder(btn_cancel, btn_addMacToGroup);
    setTabOrder(btn_addMacToGroup, btn_deleteMac);
    setTabOrder(btn_deleteMac, btn_moveMacTo);
    setTabOrder(btn_moveMacTo, tableWidget_mac);

    // This needs every widget above to exist. The tab index is set before the slots are connected,
    // so neither it nor adding the pages loads a table while the tree is still empty.
    retranslate();
    tabWidget->setCurrentIndex(0);
    // Connects each on_(object name)_(signal) slot to the child of that name. It looks only at
    // children that exist now, so a named widget created after this line would get no connection.
    QMetaObject::connectSlotsByName(this);
}

// Creates one page with its notice label above a grid of buttons, and stores each new widget
// through the pointers passed in. The layout is returned so that the caller can append the search
// row and the table below the buttons.
QVBoxLayout* DKGroupManagementDlg::addTabPage(QWidget** page, const char* pageName, QLabel** notice,
                                              const char* noticeName, ButtonGrid buttons)
{
    *page = new QWidget;
    (*page)->setObjectName(QLatin1String(pageName));
    auto* layout = new QVBoxLayout(*page);
    layout->setContentsMargins(0, 0, 0, 0);
    *notice = new QLabel(*page);
    (*notice)->setObjectName(QLatin1String(noticeName));
    layout->addWidget(*notice);
    auto* grid = new QGridLayout;
    int row = 0;
    // Each inner list is one row of the grid, filled from the left. On the user page, adding and
    // deleting users take row 0, and the three group and loading buttons take row 1, columns 0 to
    // 2.
    for (const auto& line : buttons) {
        int column = 0;
        for (const ButtonSlot& slot : line)
            grid->addWidget(*slot.button = makeButton(*page, slot.name), row, column++);
        ++row;
    }
    layout->addLayout(grid);
    // The tab's text stays empty here, as retranslate() sets it by index. Adding the page also
    // makes the tab widget its owner.
    tabWidget->addTab(*page, QString());
    return layout;
}

// Returns a layout that has no parent yet; the caller has to add it to the page's layout, which
// then takes it over. The field and both buttons already belong to the page.
QHBoxLayout* DKGroupManagementDlg::searchRow(QWidget* page, QLineEdit** key, const char* keyName, ButtonSlot next,
                                             ButtonSlot fromStart)
{
    auto* row = new QHBoxLayout;
    *key = new QLineEdit(page);
    (*key)->setObjectName(QLatin1String(keyName));
    row->addWidget(*key);
    for (const ButtonSlot& slot : {next, fromStart})
        row->addWidget(*slot.button = makeButton(page, slot.name));
    return row;
}

// The only place that gives the fixed captions their text, run once from setupUi() and again at
// each language change. A new caption belongs here and not where its widget is made, or it would
// keep the first language. Text made later, such as that in the cell widgets, has to be renewed by
// searching for the widgets by object name.
void DKGroupManagementDlg::retranslate()
{
    setWindowTitle(tr("分组管理"));
    label_current_select_text->setText(tr("当前所选项："));
    btn_appendGroup->setText(tr("新建分组"));
    btn_editGroup->setText(tr("修改分组名"));
    btn_deleteGroup->setText(tr("删除分组"));
    btn_sortGroup->setText(tr("分组排序"));
    tabWidget->setTabText(0, tr("用户列表"));
    tabWidget->setTabText(1, tr("设备列表"));
    tabWidget->setTabText(2, tr("操作员列表"));
    label_user->setText(tr("注意：") + QLatin1Char('\n') + tr("  1.管理员拥有分组管理的全部功能。") + QLatin1Char('\n')
                        + tr("  2.双击 用户名 栏下的账号或 昵称 栏，可进行编辑修改用户账号。") + QLatin1Char('\n')
                        + tr("  3.密码 栏下的“显示”勾选可显示对应账号的密码，也可进行密码修改编辑。"));
    btn_addUser->setText(tr("新建用户"));
    btn_deleteUser->setText(tr("删除用户"));
    btn_addUserToGroup->setText(tr("添加用户到当前组"));
    btn_moveUserTo->setText(tr("移动到其他分组"));
    btn_loadAllUser->setText(tr("加载全部用户"));
    setHeaders(tableWidget_user, {tr("昵称"), tr("账号"), tr("密码"), tr("管理员"), tr("分组权限"), tr("数据统计"),
                                  tr("日志统计"), tr("文件管理"), tr("远程监控"), tr("OEE 编辑"), tr("OEE 读取"),
                                  tr("设备权限")});
    label_mac->setText(tr("注意：") + QLatin1Char('\n')
                       + tr("  1.若要使用排序功能，请先在左侧选择分组，然后再对分组内的设备进行排序，"
                            "通过选择设备后进行上移、下移操作")
                       + QLatin1Char('\n') + tr("      最后点击保存.") + QLatin1Char('\n')
                       + tr("2.双击表中的 设备名称栏，可对设备修改别名，前提：当前设备必须在线。") + QLatin1Char('\n')
                       + QStringLiteral("  "));
    btn_loadAllMac->setText(tr("加载全部设备"));
    btn_addMacToGroup->setText(tr("添加设备到当前组"));
    btn_deleteMac->setText(tr("删除设备"));
    btn_moveMacTo->setText(tr("移动到其他分组"));
    lineEdit_key->setPlaceholderText(tr("搜索设备名称"));
    btn_search->setText(tr("搜索下一个"));
    btn_searchFrom0->setText(tr("从头搜索"));
    btn_up->setText(tr("上移"));
    btn_down->setText(tr("下移"));
    setHeaders(tableWidget_mac, {tr("状态"), tr("设备地址"), tr("设备名称"), tr("IP地址"), tr("序号")});
    label_operator->setText(
        tr("注意：") + QLatin1Char('\n') + tr("  1.用户名为用户在屏上输入用于登录的字符串，在软件中无法修改，仅可修改昵称。")
        + QLatin1Char('\n')
        + tr("  2.相关设备表示该用户在对应设备登录过，当相关设备项为空时，表示该用户暂无在任何设备中加工。")
        + QLatin1Char('\n') + tr("  3.双击表格中的昵称列，可对昵称进行编辑修改。") + QLatin1Char('\n')
        + QStringLiteral("  "));
    btn_addOperator->setText(tr("新建操作员"));
    btn_deleteOperator->setText(tr("删除操作员"));
    btn_addOperatorToGroup->setText(tr("添加操作员到当前组"));
    btn_moveOperatorTo->setText(tr("移动到其他分组"));
    btn_loadAllOperator->setText(tr("加载全部操作员"));
    btn_exportOperators->setText(tr("导出操作员列表"));
    btn_importOperators->setText(tr("导入操作员列表"));
    lineEdit_user_key->setPlaceholderText(tr("搜索昵称"));
    btn_user_search->setText(tr("搜索下一个"));
    btn_user_searchFrom0->setText(tr("从头搜索"));
    setHeaders(tableWidget_operator, {tr("用户名"), tr("昵称"), tr("密码"), tr("限制登录")});
    btn_ok->setText(tr("保存"));
    btn_cancel->setText(tr("取消"));
    // The cells made so far carry the words of their day.
    for (QCheckBox* reveal : findChildren<QCheckBox*>(QStringLiteral("checkBox_reveal")))
        reveal->setText(tr("显示:"));
    for (QPushButton* choose : findChildren<QPushButton*>(QStringLiteral("btn_chooseGroups")))
        choose->setText(tr("选择分组"));
}

void DKGroupManagementDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// The delete results of users, operators and machines share one slot, and so do the three move
// results. Being queued, a slot runs in a later turn of the event loop and not inside the
// dispatcher's signal, so it has to look records up again instead of relying on what held when the
// signal was sent.
void DKGroupManagementDlg::connectDispatcher()
{
    // Queued: some results are signalled before the dispatcher has applied
    // them to its records, and the slots read those records.
    QDealCenter* c = QDealCenter::instance();
    using D = DKGroupManagementDlg;
    const Qt::ConnectionType q = Qt::QueuedConnection;
    connect(c, &QDealCenter::sAddClient, this, &D::addClientResult, q);
    connect(c, &QDealCenter::sUpdateClientResult, this, &D::updateClientResult, q);
    connect(c, &QDealCenter::sDeleteUserResult, this, &D::deleteItemResult, q);
    connect(c, &QDealCenter::sMoveUserToGroupResult, this, &D::moveItemToGroupResult, q);
    connect(c, &QDealCenter::sUpdateUserGroupPermissionResult, this, &D::updateUserGroupPermissionResult, q);
    connect(c, &QDealCenter::sAddOperatorUserResult, this, &D::addOperatorUserResult, q);
    connect(c, &QDealCenter::sAddOperatorUsersResult, this, &D::addOperatorUsersResult, q);
    connect(c, &QDealCenter::sDeleteOperatorUserResult, this, &D::deleteItemResult, q);
    connect(c, &QDealCenter::sUpdateOperatorResult, this, &D::updateOperatorResult, q);
    connect(c, &QDealCenter::sMoveOperatorToGroupResult, this, &D::moveItemToGroupResult, q);
    connect(c, &QDealCenter::sUpdateMacState, this, &D::updateMacState, q);
    connect(c, &QDealCenter::sDeleteMacResult, this, &D::deleteItemResult, q);
    connect(c, &QDealCenter::sMoveMacToGroupResult, this, &D::moveItemToGroupResult, q);
    connect(c, &QDealCenter::sRemoveLv2GroupResult, this, &D::removeLv2Group, q);
    connect(c, &QDealCenter::sRemoveLv1GroupResult, this, &D::removeLv1Group, q);
    connect(c, &QDealCenter::sUpdateLv1NameResult, this, &D::updateLv1NameResult, q);
    connect(c, &QDealCenter::sUpdateLv2NameResult, this, &D::updateLv2NameResult, q);
    connect(c, &QDealCenter::sAddNewGroup, this, &D::addGroupToTree, q);
    connect(c, &QDealCenter::sAddGroupMac, this, &D::addGroupMac, q);
    connect(c, &QDealCenter::sSortGroupResult, this, &D::sortGroupResult, q);
    connect(c, &QDealCenter::sSortItemResult, this, &D::sortItemResult, q);
    // A refused rights switch puts its row back.
    connect(c, &QDealCenter::sUpdateUserPermissionResult, this, &D::updateUserPermissionResult, q);
}

// Adds one pair of names at a time, so a level-1 name without any level-2 names puts nothing into
// the tree here.
void DKGroupManagementDlg::buildTree()
{
    const QDealCenter* c = QDealCenter::instance();
    const QStringList lv1Names = c->lv1Names;
    const MapStringStringList lv2Names = c->getLv2NamesMap();
    for (const QString& lv1Name : lv1Names) {
        for (const QString& lv2Name : lv2Names.value(lv1Name))
            addGroupToTree(lv1Name, lv2Name, false);
    }
}

// ---- rights, requests and messages

void DKGroupManagementDlg::setLoginRights(bool admin, bool super)
{
    // This has to come before setSuperAdmin(), which only ever raises isAdmin and never clears it.
    // A login that is an admin but not a super admin ends with isAdmin true and isSuper false;
    // with both arguments false, both flags end false.
    isAdmin = admin || super;
    setAdminColumnVisible(super);
    setSuperAdmin(super);
}

// Shows or hides what belongs to a super admin, namely the user tab and the group buttons, and
// then opens the first tab that remains: users for a super admin, machines for others.
void DKGroupManagementDlg::setSuperAdmin(bool super)
{
    isSuper = super;
    if (super)
        isAdmin = true;
    // Hiding the tab takes it out of the bar; a style sheet only painted it
    // away and left it reachable by keyboard.
    tabWidget->setTabEnabled(0, super);
    tabWidget->setTabVisible(0, super);
    widget_groupBtn->setVisible(super);
    const int index = super ? 0 : 1;
    // Setting an index that is already current emits no signal, so the handler is called directly
    // as well. If the signal did fire, the table is loaded twice but not doubled, because the
    // handler empties it first.
    tabWidget->setCurrentIndex(index);
    on_tabWidget_currentChanged(index);
}

// Column 3 of the user table is the administrator switch.
void DKGroupManagementDlg::setAdminColumnVisible(bool super)
{
    tableWidget_user->setColumnHidden(3, !super);
}

// A request that needs SuperRight asks for isSuper alone, while any other is also open to a plain
// admin. Both need the dispatcher to be logged in at this moment, so rights left from an earlier
// login are not enough.
bool DKGroupManagementDlg::maySend(Right right) const
{
    const bool allowed = right == SuperRight ? isSuper : (isAdmin || isSuper);
    return allowed && QDealCenter::instance()->isLoggedIn();
}

// Marks a request as this window's own for as long as the progress box is up. The flag is raised
// before the box opens, so that an answer handled meanwhile finds it set and takeFlag() can accept
// it.
void DKGroupManagementDlg::runBusy(bool* flag, const QString& title, const QString& text)
{
    *flag = true;
    Utils::instance()->startProBar(title, text);
    // Answered: the result slot cleared the flag. Cancelled: the answer may
    // never come, so the request is no longer this window's.
    *flag = false;
}

// Tells a result slot whether the answer belongs to a request this window is waiting for. If the
// flag is down, because the request was cancelled or was never made here, it returns false and
// leaves the progress box alone. Otherwise it lowers the flag and ends the box, so a second answer
// to the same request is not accepted.
bool DKGroupManagementDlg::takeFlag(bool* flag)
{
    if (!*flag)
        return false;
    *flag = false;
    Utils::instance()->endProBar();
    return true;
}

// A plain notice passes an empty text for the second button; a question passes the cancel caption
// and so gives the user a choice.
bool DKGroupManagementDlg::message(const QString& title, const QString& text, bool question)
{
    return Utils::instance()->messageBoxAndResult(title, text, tr("确定"), question ? tr("取消") : QString());
}

// The dialogs go through DKModalSeam instead of calling exec() directly, so whatever seam is
// current decides how they are run. The result is passed back unchanged.
int DKGroupManagementDlg::runEditor(GroupManagementEditDlg& dialog)
{
    dialog.adjustSize();
    return DKModalSeam::current()->runDialog(&dialog);
}

void DKGroupManagementDlg::connectLv2Choices(GroupManagementEditDlg& dialog)
{
    GroupManagementEditDlg* target = &dialog;
    // The names are read when the signal arrives, so groups added or removed while the dialog is
    // open are taken into account. An unknown level-1 name gives an empty list. The dialog is also
    // the context of the connection, which therefore ends with it.
    connect(&dialog, &GroupManagementEditDlg::sLoadLv2Names, &dialog, [target](const QString& lv1Name) {
        target->setLv2Names(QDealCenter::instance()->getLv2NamesMap().value(lv1Name));
    });
}

// Each raised flag counts as one and each entry in movesPending as one more, so two flags and one
// move give 3. A new flag has to be added both here and in resetPending(), or it is not counted or
// outlives a reset.
int DKGroupManagementDlg::pendingCount() const
{
    int count = 0;
    for (bool flag : {isAppendingGroup, isEditingGroup, isRemovingLv1Group, isRemovingLv2Group, isSortingItems,
                      isUpdatingClient, isUpdatingGroupPermission, isAddingUser, isDeletingItems,
                      isUpdatingOperator, isAddingOperator, isSortingGroup})
        count += flag;
    return count + movesPending.size();
}

// Lowers the same flags that pendingCount() adds up. An answer that still arrives afterwards is
// turned away by takeFlag().
void DKGroupManagementDlg::resetPending()
{
    isAppendingGroup = isEditingGroup = isRemovingLv1Group = isRemovingLv2Group = false;
    isSortingItems = isUpdatingClient = isUpdatingGroupPermission = isAddingUser = false;
    isDeletingItems = isUpdatingOperator = isAddingOperator = false;
    movesPending.clear();
    isSortingGroup = false;
}

// ---- tree helpers

QPair<QString, QString> DKGroupManagementDlg::currentLv2Group() const
{
    // The answer comes from the tree's current item. With nothing current, or with a level-1
    // group, both names are empty, which on_tabWidget_currentChanged() takes as a request to list
    // all members.
    const QTreeWidgetItem* item = treeWidget->currentItem();
    if (!item || !item->parent())
        return {};
    return qMakePair(item->parent()->text(0), item->text(0));
}

QTreeWidgetItem* DKGroupManagementDlg::findLv1Item(const QString& lv1Name) const
{
    for (int i = 0; i < treeWidget->topLevelItemCount(); ++i) {
        if (treeWidget->topLevelItem(i)->text(0) == lv1Name)
            return treeWidget->topLevelItem(i);
    }
    return nullptr;
}

// The search stays below the one level-1 item, so a level-2 group of the same name under another
// parent is not found by mistake. Null means that either level is missing.
QTreeWidgetItem* DKGroupManagementDlg::findLv2Item(const QString& lv1Name, const QString& lv2Name) const
{
    QTreeWidgetItem* lv1 = findLv1Item(lv1Name);
    if (!lv1)
        return nullptr;
    for (int i = 0; i < lv1->childCount(); ++i) {
        if (lv1->child(i)->text(0) == lv2Name)
            return lv1->child(i);
    }
    return nullptr;
}

// Goes by the group remembered in showGroup(), not by the tree's selection. It is false while a
// level-1 group or the list of all members is shown.
bool DKGroupManagementDlg::showsLv2Group(const QString& lv1Name, const QString& lv2Name) const
{
    return m_hasShownGroup && m_shownIsLv2 && m_shownLv1 == lv1Name && m_shownLv2 == lv2Name;
}

// Remembers which group the table stands for and writes the caption. For a level-1 group the
// second name is dropped, so that no stale level-2 name is left to compare with.
void DKGroupManagementDlg::showGroup(bool isLv2, const QString& lv1Name, const QString& lv2Name)
{
    m_hasShownGroup = true;
    m_shownIsLv2 = isLv2;
    m_shownLv1 = lv1Name;
    m_shownLv2 = isLv2 ? lv2Name : QString();
    // Both names are filled in by one arg() call, which does not look for place markers inside the
    // inserted text. The names A%2 and B give A%2-B; two chained calls would give AB-B.
    label_current_select->setText(isLv2 ? QStringLiteral("%1-%2").arg(lv1Name, lv2Name) : lv1Name);
}

// Clears only the remembered group, its caption and the buttons. The tree's selection is up to the
// caller, and loadAllItem() and clearSelectionState() both reset it before they come here.
void DKGroupManagementDlg::clearShownGroup()
{
    m_hasShownGroup = false;
    m_shownIsLv2 = false;
    m_shownLv1.clear();
    m_shownLv2.clear();
    label_current_select->clear();
    // With no group shown, the buttons that act on it have nothing to act
    // on: left enabled they would be pressed and do nothing.
    for (QPushButton* b : {btn_editGroup, btn_deleteGroup, btn_sortGroup, btn_addUserToGroup, btn_moveUserTo,
                           btn_addMacToGroup, btn_moveMacTo, btn_up, btn_down, btn_addOperatorToGroup,
                           btn_moveOperatorTo})
        b->setEnabled(false);
}

// Maps a tab index or item type to its table. Any other number, such as the -1 of a tab widget
// without a current page, gives null, and callers have to check for it.
QTableWidget* DKGroupManagementDlg::tableOf(int type) const
{
    switch (type) {
    case 0:
        return tableWidget_user;
    case 1:
        return tableWidget_mac;
    case 2:
        return tableWidget_operator;
    default:
        return nullptr;
    }
}

// Blocks only the signals of the table itself, so no slot hears of cells being emptied. The
// table's model is a separate object and still tells the view that the rows are gone, and their
// cell widgets go with them.
void DKGroupManagementDlg::clearTable(QTableWidget* table)
{
    const QSignalBlocker block(table);
    table->clearContents();
    table->setRowCount(0);
}

// A cell without an item reads as an empty string. So do lazy cells such as passwords and
// switches, because their value sits in a data role; use cellValue() for those.
QString DKGroupManagementDlg::textAt(QTableWidget* table, int row, int column) const
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

// Returns the first match, or -1. Since a missing item reads as empty text, an empty key matches
// the first row that has nothing in that column.
int DKGroupManagementDlg::findRow(QTableWidget* table, int column, const QString& key) const
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (textAt(table, row, column) == key)
            return row;
    }
    return -1;
}

// ---- clicking, loading and tabs

void DKGroupManagementDlg::on_treeWidget_itemClicked(QTreeWidgetItem* item, int column)
{
    if (!item)
        return;
    // The constructor also calls this slot directly, so the item is made current here;
    // currentLv2Group() reads the current item later, when the tab is changed.
    treeWidget->setCurrentItem(item);
    const bool lv2 = item->parent() != nullptr;
    // Sorting applies to the groups below a level-1 item, so a level-2 item turns the button off.
    btn_sortGroup->setEnabled(!lv2);
    QString lv1Name;
    QString lv2Name;
    if (lv2) {
        lv1Name = item->parent()->text(column);
        lv2Name = item->text(column);
    }
    const int tab = tabWidget->currentIndex();
    // Only the tab in front is brought up to date; the others are loaded when they are opened. A
    // level-1 group leaves the table empty and its group buttons disabled, because members are
    // listed per level-2 group.
    if (QTableWidget* table = tableOf(tab)) {
        setGroupButtons(tab, lv2);
        clearTable(table);
        if (lv2)
            loadItemByGroup(tab, lv1Name, lv2Name);
    }
    // For a level-1 item lv1Name is still empty at this point, so its own text is passed instead.
    showGroup(lv2, lv2 ? lv1Name : item->text(column), lv2Name);
    btn_deleteGroup->setEnabled(true);
    btn_editGroup->setEnabled(true);
}

// Sets the buttons of one tab according to whether a level-2 group is picked. On the machine tab
// these include delete and search, which have no rows to work on after a level-1 group is clicked;
// loadAllItem() turns them on again, as it does fill the table.
void DKGroupManagementDlg::setGroupButtons(int tab, bool lv2)
{
    QList<QPushButton*> buttons;
    if (tab == 0)
        buttons = {btn_addUserToGroup, btn_moveUserTo};
    else if (tab == 1)
        buttons = {btn_addMacToGroup, btn_moveMacTo, btn_up, btn_down, btn_deleteMac, btn_search, btn_searchFrom0};
    else if (tab == 2)
        buttons = {btn_addOperatorToGroup, btn_moveOperatorTo, btn_exportOperators, btn_importOperators};
    for (QPushButton* b : buttons)
        b->setEnabled(lv2);
}

// Appends the members of one group below the rows already there. It does not clear the table,
// which is why loadAllItem() can call it once per group and why a caller that wants this group
// alone has to clear first.
void DKGroupManagementDlg::loadItemByGroup(int type, const QString& lv1Name, const QString& lv2Name)
{
    QDealCenter* c = QDealCenter::instance();
    QTableWidget* table = tableOf(type);
    if (!table)
        return;
    QStringList keys;
    // Machines come from the dispatcher's own lookup by group, while users and operators come from
    // the group's record. If there is no such record the key list stays empty and the table is
    // left as it is.
    if (type == 1) {
        keys = c->getGroupMacInfo(lv1Name, lv2Name).uuids;
    } else if (const lv2_group* lv2 = c->lv2Record(lv1Name, lv2Name)) {
        keys = type == 0 ? lv2->userAccounts.list() : lv2->operatorUsers.list();
    }
    if (keys.isEmpty())
        return;
    // Filling a cell would otherwise make the table report a change, and slots would take it for
    // an edit by the user.
    const QSignalBlocker block(table);
    // Rows are appended in one step and then filled; a member the
    // dispatcher no longer holds leaves no row.
    int row = table->rowCount();
    // The row count grows once for all keys. With 5 rows present and 3 keys it becomes 8; if one
    // key is no longer held, row stops at 7 and the last call cuts the unused row off.
    table->setRowCount(row + keys.size());
    for (const QString& key : keys) {
        const bool held = type == 0 ? c->userMap.contains(key)
                          : type == 1 ? c->macMap.contains(key)
                                      : c->operatorMap.contains(key);
        if (!held)
            continue;
        if (type == 0)
            fillUserRow(row, key);
        else if (type == 1)
            fillMacRow(row, key);
        else
            fillOperatorRow(row, key);
        ++row;
    }
    table->setRowCount(row);
    // The rows hold only values so far. The widgets for those in view are made in a later turn,
    // and asking again for each further group adds no second request.
    oweCellWidgets(table);
}

// Lists the members of all groups in one table. The tree's selection is dropped along with the
// shown group, so changing tabs afterwards lists all members there too, until a group is picked
// again.
void DKGroupManagementDlg::loadAllItem(int type)
{
    treeWidget->clearSelection();
    treeWidget->setCurrentItem(nullptr);
    clearShownGroup();
    btn_deleteGroup->setEnabled(false);
    btn_editGroup->setEnabled(false);
    switch (type) {
    case 0:
        clearTable(tableWidget_user);
        btn_addUserToGroup->setEnabled(false);
        btn_moveUserTo->setEnabled(false);
        break;
    case 1:
        clearTable(tableWidget_mac);
        for (QPushButton* b : {btn_addMacToGroup, btn_moveMacTo, btn_up, btn_down})
            b->setEnabled(false);
        // Deleting and searching work on any listed machine, so they are enabled without a group.
        // A level-1 group clicked earlier may have switched them off.
        for (QPushButton* b : {btn_deleteMac, btn_search, btn_searchFrom0})
            b->setEnabled(true);
        break;
    case 2:
        clearTable(tableWidget_operator);
        btn_addOperatorToGroup->setEnabled(false);
        btn_moveOperatorTo->setEnabled(false);
        for (QPushButton* b : {btn_deleteOperator, btn_user_search, btn_user_searchFrom0})
            b->setEnabled(true);
        break;
    default:
        return;
    }
    const QDealCenter* c = QDealCenter::instance();
    // Walks the groups in the order of the level-1 names and, within each, of its level-2 names,
    // so the rows of one group stay together.
    const QStringList lv1Names = c->lv1Names;
    const MapStringStringList lv2Names = c->getLv2NamesMap();
    for (const QString& lv1Name : lv1Names) {
        for (const QString& lv2Name : lv2Names.value(lv1Name))
            loadItemByGroup(type, lv1Name, lv2Name);
    }
}

void DKGroupManagementDlg::on_btn_loadAllUser_clicked()
{
    loadAllItem(0);
}

void DKGroupManagementDlg::on_btn_loadAllMac_clicked()
{
    loadAllItem(1);
}

void DKGroupManagementDlg::on_btn_loadAllOperator_clicked()
{
    loadAllItem(2);
}

// Reloads the table each time its tab comes up, so changes made while another tab was in front are
// picked up. Indexes without a table are ignored.
void DKGroupManagementDlg::on_tabWidget_currentChanged(int index)
{
    // Read before anything is cleared, because loadAllItem() resets the tree's current item.
    const QPair<QString, QString> group = currentLv2Group();
    QTableWidget* table = tableOf(index);
    if (!table)
        return;
    clearTable(table);
    const QList<QPushButton*> unfocus =
        index == 0 ? QList<QPushButton*>{btn_moveUserTo, btn_deleteUser, btn_addUserToGroup}
        : index == 1 ? QList<QPushButton*>{btn_moveMacTo, btn_deleteMac, btn_addMacToGroup}
                     : QList<QPushButton*>{btn_moveOperatorTo, btn_addOperatorToGroup, btn_deleteOperator};
    for (QPushButton* b : unfocus)
        b->clearFocus();
    if (group.first.isEmpty() || group.second.isEmpty()) {
        loadAllItem(index);
        return;
    }
    // The tab's buttons may still be in the state another view left them
    // in (all members listed, a level-1 group): set them for the group
    // shown now, as picking it on this tab does.
    setGroupButtons(index, true);
    loadItemByGroup(index, group.first, group.second);
}

// ---- cancelling, closing, logout

void DKGroupManagementDlg::clearSelectionState()
{
    // Hiding a dialog does not destroy it, so its rows and its selection would still be there at
    // the next opening. The tree's items are kept; only clearAll() removes those.
    for (QTableWidget* table : {tableWidget_user, tableWidget_mac, tableWidget_operator})
        clearTable(table);
    treeWidget->clearSelection();
    treeWidget->setCurrentItem(nullptr);
    clearShownGroup();
    btn_editGroup->setEnabled(false);
    btn_deleteGroup->setEnabled(false);
    btn_sortGroup->setEnabled(false);
}

void DKGroupManagementDlg::on_btn_cancel_clicked()
{
    // Cleared before reject(), so that code reacting to the end of the dialog already finds no
    // group shown.
    clearSelectionState();
    reject();
}

void DKGroupManagementDlg::closeEvent(QCloseEvent* event)
{
    clearSelectionState();
    QDialog::closeEvent(event);
    reject();
}

// Goes further than cancelling: the tree is emptied and waiting requests are given up as well, so
// nothing of the groups stays behind. The tree has to be filled again before the window is of use.
void DKGroupManagementDlg::clearAll()
{
    clearSelectionState();
    // Items that are taken out are deleted with their children.
    while (treeWidget->topLevelItemCount() > 0)
        delete treeWidget->takeTopLevelItem(0);
    resetPending();
    reject();
}

// Serves two kinds of watched object, the three table viewports and the dialog itself. A viewport
// that is resized or shown may expose rows without widgets; the event is then still passed on, so
// the table handles it as usual.
bool DKGroupManagementDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        for (QTableWidget* table : {tableWidget_user, tableWidget_mac, tableWidget_operator}) {
            if (watched == table->viewport())
                makeVisibleCellWidgets(table);
        }
    }
    // Left to itself, a QDialog rejects on Escape. Swallowing the key here keeps the window open
    // and spares the rows and the selection; it has to be closed by its buttons or its title bar.
    if (qobject_cast<QDialog*>(watched) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return true;
    return QDialog::eventFilter(watched, event);
}

// ---- lazy cells

namespace {

constexpr int kKindRole = Qt::UserRole + 40;
// The time one turn may spend on cell widgets before it gives the event loop a chance to run.
constexpr int kCellWidgetTurnMs = 4;
constexpr int kValueRole = Qt::UserRole + 41;

} // namespace

// Stores what a cell will show without building a widget for it: its kind in one role, its value
// in another. makeCellWidgets() reads both once the row comes into view. The item is not editable,
// so a double click opens no text editor over the widget, and the table takes ownership of it.
void DKGroupManagementDlg::setLazyCell(QTableWidget* table, int row, int column, CellKind kind, const QVariant& value)
{
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setData(kKindRole, int(kind));
    item->setData(kValueRole, value);
    table->setItem(row, column, item);
}

// Works whether or not the widget has been made, because the value is kept in the item. A missing
// item gives an invalid QVariant, which reads as false, 0 or an empty string.
QVariant DKGroupManagementDlg::cellValue(QTableWidget* table, int row, int column) const
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->data(kValueRole) : QVariant();
}

// Changes the stored value first and the widget second. A row that was never in view has no widget
// yet, and makeCellWidgets() will pick up the new value when it makes one. Writing to the widget
// alone would leave cellValue() with the old one.
void DKGroupManagementDlg::setCellValue(QTableWidget* table, int row, int column, const QVariant& value)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item)
        return;
    {
        const QSignalBlocker block(table);
        item->setData(kValueRole, value);
    }
    QWidget* cell = table->cellWidget(row, column);
    if (!cell)
        return;
    switch (item->data(kKindRole).toInt()) {
    case PasswordCell:
        // An equal text is not set again, as that would move the cursor and drop the user's
        // selection in the field.
        if (auto* edit = cell->findChild<QLineEdit*>(); edit && edit->text() != value.toString())
            edit->setText(value.toString());
        break;
    case SwitchCell:
        if (auto* sw = cell->findChild<DKSwitchBtn*>())
            sw->setChecked(value.toBool());
        break;
    case StateCell:
        // The remainder is shifted so that it cannot be negative: state 5 gives 1, and -1 gives
        // (-1 + 4) % 4 = 3, the red picture. Without the shift, -1 would miss the list and show an
        // empty pixmap.
        if (auto* label = cell->findChild<QLabel*>())
            label->setPixmap(smallStateIcons.value(((value.toInt() % 4) + 4) % 4));
        break;
    default:
        break;
    }
}

// Turns the stored kinds and values of rows first to last into widgets. The range is cut to the
// rows that exist, so an empty table gives last = -1 and nothing is made.
void DKGroupManagementDlg::makeCellWidgets(QTableWidget* table, int first, int last)
{
    first = qMax(0, first);
    last = qMin(last, table->rowCount() - 1);
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            // A cell that already has its widget is skipped. This keeps a revealed password or
            // other state in the widget, and makes it cheap for makeVisibleCellWidgets() to start
            // again from the top row in each turn.
            if (!item || table->cellWidget(row, column))
                continue;
            const QVariant value = item->data(kValueRole);
            switch (item->data(kKindRole).toInt()) {
            case PasswordCell:
                setPasswordCell(table, row, column, value.toString());
                break;
            case SwitchCell:
                setSwitchCell(table, row, column, value.toBool());
                break;
            case GroupButtonCell:
                setGroupButtonCell(row, column);
                break;
            case StateCell: {
                auto* cell = new QWidget;
                auto* layout = new QHBoxLayout(cell);
                layout->setContentsMargins(0, 0, 0, 0);
                auto* label = new QLabel(cell);
                label->setAlignment(Qt::AlignCenter);
                label->setPixmap(smallStateIcons.value(((value.toInt() % 4) + 4) % 4));
                layout->addWidget(label);
                table->setCellWidget(row, column, cell);
                break;
            }
            default:
                break;
            }
        }
    }
}

// Makes the widgets for the rows in view, as many as fit into one turn. It may be called at any
// time and any number of times, since finished cells are passed over.
void DKGroupManagementDlg::makeVisibleCellWidgets(QTableWidget* table)
{
    if (table->rowCount() == 0)
        return;
    const int rowHeight = qMax(1, table->verticalHeader()->defaultSectionSize());
    // rowAt() gives -1 when no row lies at the top, hence the lower limit. The extra row covers
    // one cut off at the bottom: with row 10 on top, a viewport of 400 and rows of 36, 400 / 36 =
    // 11 and last is 10 + 11 + 1 = 22.
    const int first = qMax(0, table->rowAt(0));
    const int last = qMin(table->rowCount() - 1, first + table->viewport()->height() / rowHeight + 1);
    // A row's widgets take a few milliseconds to make: one turn makes what
    // fits its share and leaves the rest to the next, so neither a long
    // list nor a quick scroll holds the window up.
    QElapsedTimer clock;
    clock.start();
    // The clock is read after a row is done, so every turn gets past at least one row. If a row
    // takes 3 ms, rows 10 and 11 bring it to 6 and the loop stops; the next turn skips these two
    // and goes on with row 12.
    int row = first;
    for (; row <= last; ++row) {
        makeCellWidgets(table, row, row);
        if (clock.elapsed() >= kCellWidgetTurnMs)
            break;
    }
    // Stopping right after the last row leaves row equal to last, and running through leaves it
    // one higher; in both cases nothing is owed.
    if (row < last)
        oweCellWidgets(table);
}

// Plans one later turn for the table, however often it is asked for before that turn comes. The
// view is worked out when the turn runs, so after a quick scroll only the rows then showing are
// made.
void DKGroupManagementDlg::oweCellWidgets(QTableWidget* table)
{
    if (cellWidgetsOwed.contains(table))
        return;
    cellWidgetsOwed.append(table);
    QTimer::singleShot(0, this, [this, table] {
        // The entry has to go before the call, because that call may need to plan another turn. If
        // the table were still listed, the request would be dropped and the remaining rows would
        // stay without widgets.
        cellWidgetsOwed.removeAll(table);
        makeVisibleCellWidgets(table);
    });
}

// Makes the widgets of a single row at once, without regard to the time limit or to whether the
// row is in view.
void DKGroupManagementDlg::cellWidgetsMade(QTableWidget* table, int row)
{
    makeCellWidgets(table, row, row);
}

// ---- cell widgets

void DKGroupManagementDlg::setPasswordCell(QTableWidget* table, int row, int column, const QString& password)
{
    // The field starts hidden and read-only; the box only switches between dots and plain text. A
    // new widget therefore always hides the password, even if the row's earlier one had it
    // revealed.
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* reveal = new QCheckBox(QCoreApplication::translate("DKGroupManagementDlg", "显示:"), cell);
    reveal->setObjectName(QStringLiteral("checkBox_reveal"));
    auto* edit = new QLineEdit(password, cell);
    edit->setReadOnly(true);
    edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(reveal);
    layout->addWidget(edit);
    // The row number is not captured, since it may change; the cell is found again by comparing
    // widget pointers. The field is the connection's context, so the lambda is never called after
    // the field is gone.
    QObject::connect(reveal, &QCheckBox::stateChanged, edit, [table, column, cell, edit](int state) {
        // The row the cell sits in now: rows above it may have gone since
        // the cell was made.
        for (int now = 0; now < table->rowCount(); ++now) {
            if (table->cellWidget(now, column) == cell) {
                table->selectRow(now);
                break;
            }
        }
        edit->setEchoMode(state == Qt::Checked ? QLineEdit::Normal : QLineEdit::Password);
    });
    table->setCellWidget(row, column, cell);
}

// Builds the switch centred in its cell. The state is set before the widget goes into the table,
// and settle() comes last, after that change has been made.
void DKGroupManagementDlg::setSwitchCell(QTableWidget* table, int row, int column, bool checked)
{
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* sw = new DKSwitchBtn(cell);
    sw->setProperty("row", row);
    // The switch lets mouse events through to what lies beneath it, so a click selects the row and
    // a double click reaches the table's own handler. The switch does not flip by itself.
    sw->setAttribute(Qt::WA_TransparentForMouseEvents);
    sw->setFixedSize(44, 20);
    sw->setChecked(checked);
    layout->addWidget(sw, 0, Qt::AlignCenter);
    table->setCellWidget(row, column, cell);
    // A switch made for a row coming into view shows its state at once: a
    // slide would repaint the rows in view for a tenth of a second after
    // every load, in every switch of them.
    sw->settle();
}

// This kind of cell exists only in the user table, so the method takes no table. All its buttons
// share one slot.
void DKGroupManagementDlg::setGroupButtonCell(int row, int column)
{
    // Without an item the cell would have no kind recorded, and makeCellWidgets() would pass it
    // over if the widget ever had to be made again.
    if (!tableWidget_user->item(row, column))
        setLazyCell(tableWidget_user, row, column, GroupButtonCell, QVariant());
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* button = new QPushButton(tr("选择分组"), cell);
    button->setObjectName(QStringLiteral("btn_chooseGroups"));
    button->setProperty("row", row);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &DKGroupManagementDlg::selectGroupBtnClicked);
    layout->addWidget(button);
    tableWidget_user->setCellWidget(row, column, cell);
}
