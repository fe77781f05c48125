// The group management window against the LAN test peer: the tree and the
// tables as the dispatcher holds them, the rights rules, and every group
// request checked in the peer's log, its data and the dispatcher's trees.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <private/qzipreader_p.h>
#include <private/qzipwriter_p.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "admin_testing.h"
#include "dkgroupmanagementdlg.h"
#include "dkgroupselectdlg.h"
#include "dkgroupsortdlg.h"
#include "dkswitchbtn.h"
#include "dkuibridge.h"
#include "group_testing.h"
#include "groupmanagementeditdlg.h"
#include "lanpeer.h"
#include "operatorlistfile.h"
#include "qdealcenter.h"
#include "zvcustomtreeview.h"
#include "zvitemselectdlg.h"
#include "zvprotocolresolver.h"

using namespace admintest;

namespace {

template <typename T = QWidget>
T* child(QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Fills named fields of an edit dialog and presses OK; the dialog's own
// checks decide whether it is accepted.
int fillAndOk(QDialog* dialog, const QList<QPair<const char*, QString>>& fields)
{
    for (const auto& field : fields) {
        if (auto* combo = dialog->findChild<QComboBox*>(QLatin1String(field.first)))
            combo->setCurrentText(field.second);
        else if (auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(field.first)))
            edit->setText(field.second);
    }
    static_cast<GroupManagementEditDlg*>(dialog)->on_btnOk_clicked();
    return dialog->result();
}

QTreeWidgetItem* treeItem(QTreeWidget* tree, const QString& lv1, const QString& lv2 = QString())
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        if (top->text(0) != lv1)
            continue;
        if (lv2.isEmpty())
            return top;
        for (int c = 0; c < top->childCount(); ++c)
            if (top->child(c)->text(0) == lv2)
                return top->child(c);
    }
    return nullptr;
}

QStringList treeTexts(QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        QStringList children;
        for (int c = 0; c < top->childCount(); ++c)
            children << top->child(c)->text(0);
        out << top->text(0) + QLatin1Char(':') + children.join(QLatin1Char(','));
    }
    return out;
}

// "name (online/total)" of a group node of the dispatcher's machine tree.
QString counts(const QString& lv1, const QString& lv2 = QString())
{
    const DKTreeItem* node = center().treeModel.rootItem()->child(lv1);
    if (node && !lv2.isEmpty())
        node = node->child(lv2);
    if (!node)
        return QStringLiteral("missing");
    return QStringLiteral("%1 (%2/%3)").arg(node->name).arg(node->onlineCount).arg(node->totalCount);
}

// Picks the action lv2 under the submenu lv1 of a destination menu.
DKGroupManagementDlg::MenuRunner pick(const QString& lv1, const QString& lv2)
{
    return [lv1, lv2](QMenu* menu) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (!a->menu() || a->menu()->title() != lv1)
                continue;
            for (QAction* b : a->menu()->actions())
                if (b->text() == lv2)
                    return b;
        }
        return nullptr;
    };
}

class GroupAdminTest : public ::testing::Test
{
protected:
    void open(const QString& account = QStringLiteral("admin"), bool isAdmin = true, bool isSuper = true)
    {
        session.reset(new Session(account, passwordOf(account)));
        ASSERT_TRUE(session->ready());
        dlg.reset(new DKGroupManagementDlg(nullptr));
        dlg->setLoginRights(isAdmin, isSuper);
        tree = child<QTreeWidget>(dlg.get(), "treeWidget");
        tabs = child<QTabWidget>(dlg.get(), "tabWidget");
        users = child<QTableWidget>(dlg.get(), "tableWidget_user");
        macs = child<QTableWidget>(dlg.get(), "tableWidget_mac");
        operators = child<QTableWidget>(dlg.get(), "tableWidget_operator");
        caption = child<QLabel>(dlg.get(), "label_current_select");
    }
    void TearDown() override
    {
        DKGroupManagementDlg::setMenuRunner({});
        dlg.reset();
        session.reset();
    }
    void click(const char* name) { child<QPushButton>(dlg.get(), name)->click(); }
    void select(const QString& lv1, const QString& lv2 = QString())
    {
        QTreeWidgetItem* item = treeItem(tree, lv1, lv2);
        ASSERT_NE(item, nullptr);
        dlg->on_treeWidget_itemClicked(item, 0);
    }
    LanPeer* peer() const { return session->peer(); }

    ScriptSeam seam;
    std::unique_ptr<Session> session;
    std::unique_ptr<DKGroupManagementDlg> dlg;
    QTreeWidget* tree = nullptr;
    QTabWidget* tabs = nullptr;
    QTableWidget* users = nullptr;
    QTableWidget* macs = nullptr;
    QTableWidget* operators = nullptr;
    QLabel* caption = nullptr;
};

} // namespace

TEST_F(GroupAdminTest, OpensOnTheFirstGroupAndLoadsEachTabFromTheDispatcher)
{
    open();
    EXPECT_EQ(treeTexts(tree), (QStringList{QStringLiteral("一车间:A线,B线"), QStringLiteral("二车间:C线,D线"),
                                            QStringLiteral("样品间:打样组"), QStringLiteral("办公室:管理组,班组长")}));
    EXPECT_EQ(caption->text(), QStringLiteral("一车间-A线"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(child<QPushButton>(dlg.get(), "btn_sortGroup")->isVisibleTo(dlg.get()));

    select(QStringLiteral("办公室"), QStringLiteral("班组长"));
    EXPECT_EQ(column(users, 1), (QStringList{QStringLiteral("zhangwei"), QStringLiteral("lina"),
                                             QStringLiteral("zuzhang")}));
    // The password is masked behind its reveal box; the rights switches
    // follow the stored bits (zhangwei holds 0x8C: 数据统计, 日志统计, OEE 读取).
    // Cell widgets come a turn after the rows.
    ASSERT_TRUE(waitUntil([&] { return users->cellWidget(0, 11) != nullptr; }));
    auto* password = users->cellWidget(0, 2)->findChild<QLineEdit*>();
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), QStringLiteral("zw-2024"));
    users->cellWidget(0, 2)->findChild<QCheckBox*>()->setChecked(true);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    QList<bool> rights;
    for (int c = 5; c <= 11; ++c)
        rights << users->cellWidget(0, c)->findChild<DKSwitchBtn*>()->checked;
    EXPECT_EQ(rights, (QList<bool>{true, true, false, false, false, true, false}));

    tabs->setCurrentIndex(1);
    EXPECT_EQ(macs->rowCount(), 0); // 班组长 holds no machine
    select(QStringLiteral("二车间"), QStringLiteral("D线"));
    EXPECT_EQ(column(macs, 2), (QStringList{QStringLiteral("D-01"), QStringLiteral("D-02"), QStringLiteral("D-03"),
                                            QStringLiteral("D-04")}));
    EXPECT_EQ(macs->item(2, 2)->foreground().color(), QColor(Qt::gray)); // D-03 is offline
    EXPECT_EQ(macs->item(0, 2)->foreground().color(), QColor(Qt::black));

    // A level-1 group lists nothing and allows no member buttons.
    select(QStringLiteral("二车间"));
    EXPECT_EQ(caption->text(), QStringLiteral("二车间"));
    EXPECT_EQ(macs->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(dlg.get(), "btn_moveMacTo")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(dlg.get(), "btn_editGroup")->isEnabled());

    // Load all: every machine, group after group in tree order.
    click("btn_loadAllMac");
    EXPECT_EQ(macs->rowCount(), 20);
    EXPECT_EQ(macs->item(0, 2)->text(), QStringLiteral("A-01"));
    EXPECT_EQ(macs->item(19, 2)->text(), QStringLiteral("S-02"));
    EXPECT_TRUE(caption->text().isEmpty());

    // Another tab with no group shown lists all of its kind.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(operators->rowCount(), 8);
    EXPECT_EQ(operators->item(7, 0)->text(), QStringLiteral("op08"));
}

// A group named longer than the screen is wide: showing it as the
// current choice must not widen the window past its tables and buttons.
TEST_F(GroupAdminTest, ALongGroupNameDoesNotWidenTheWindow)
{
    open();
    dlg->show();
    QCoreApplication::sendPostedEvents();
    const int before = dlg->width();
    const QString longName = QStringLiteral("车间") + QString(300, QChar(0x7EBF));
    for (const QString& text : {longName + QStringLiteral("-A线"), QString(300, QLatin1Char('x'))}) {
        caption->setText(text);
        dlg->layout()->activate();
        QCoreApplication::sendPostedEvents();
        EXPECT_LE(dlg->width(), before) << text.size();
        EXPECT_LE(dlg->minimumSizeHint().width(), before) << text.size();
        EXPECT_EQ(caption->text(), text); // shown as it is, not cut
    }
}

// The shown group is known by its two names, not its caption text: names
// holding "-" may spell another group's caption, and a rename made
// elsewhere renames the caption of the group shown under it.
TEST_F(GroupAdminTest, TheShownGroupIsKnownByItsNamesNotItsCaption)
{
    open();
    dlg->addGroupToTree(QStringLiteral("a-b"), QStringLiteral("c"), false);
    dlg->addGroupToTree(QStringLiteral("a"), QStringLiteral("b-c"), false);
    tabs->setCurrentIndex(2);
    select(QStringLiteral("a-b"), QStringLiteral("c"));
    ASSERT_EQ(caption->text(), QStringLiteral("a-b-c"));
    ASSERT_EQ(operators->rowCount(), 0);
    // An operator added to a/b-c is not one of a-b/c.
    dlg->addOperatorUserResult(true, QStringLiteral("op01"), QStringLiteral("a"), QStringLiteral("b-c"));
    EXPECT_EQ(operators->rowCount(), 0);
    dlg->addOperatorUserResult(true, QStringLiteral("op02"), QStringLiteral("a-b"), QStringLiteral("c"));
    EXPECT_EQ(column(operators, 0), QStringList{QStringLiteral("op02")});

    // Another client renames the level-1 group of the shown group.
    select(QStringLiteral("二车间"), QStringLiteral("D线"));
    dlg->updateLv1NameResult(QStringLiteral("二车间"), QStringLiteral("三车间"));
    EXPECT_EQ(caption->text(), QStringLiteral("三车间-D线"));
    // A level-1 group named as the caption reads is renamed: the caption
    // of D线 stays.
    dlg->addGroupToTree(QStringLiteral("三车间-D线"), QStringLiteral("x"), false);
    dlg->updateLv1NameResult(QStringLiteral("三车间-D线"), QStringLiteral("y"));
    EXPECT_EQ(caption->text(), QStringLiteral("三车间-D线"));
}

TEST_F(GroupAdminTest, RightsDecideWhatShowsAndWhatIsSent)
{
    open(QStringLiteral("zuzhang"), true, false);
    // An administrator: no users tab at all, no group buttons, the machines
    // tab first.
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_FALSE(tabs->isTabEnabled(0));
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_FALSE(child<QWidget>(dlg.get(), "widget_groupBtn")->isVisibleTo(dlg.get()));
    EXPECT_TRUE(users->isColumnHidden(3));

    // Opened directly, every button pressed: nothing a group or account
    // request would carry reaches the peer.
    seam.dialogHandler = [](QDialog* d) {
        return fillAndOk(d, {{"comboBox_Lv1Group", QStringLiteral("X")}, {"comboBox_Lv2Group", QStringLiteral("Y")},
                             {"lineEdit_UserOrMacname", QStringLiteral("13900000000")},
                             {"lineEdit_OperatorName", QStringLiteral("n")}, {"lineEdit_PwdOruuid", QStringLiteral("p")}});
    };
    DKGroupManagementDlg::setMenuRunner(pick(QStringLiteral("二车间"), QStringLiteral("C线")));
    for (int tab : {0, 1, 2}) {
        tabs->setCurrentIndex(tab);
        select(QStringLiteral("办公室"), QStringLiteral("班组长"));
        users->selectAll();
        for (const char* b : {"btn_appendGroup", "btn_editGroup", "btn_deleteGroup", "btn_addUser", "btn_deleteUser",
                              "btn_addUserToGroup", "btn_moveUserTo"})
            child<QPushButton>(dlg.get(), b)->click();
    }
    dlg->on_btn_sortGroup_clicked();
    dlg->setLoginRights(false, false);
    // Not even an administrator: machines and operators are closed too.
    tabs->setCurrentIndex(1);
    select(QStringLiteral("一车间"), QStringLiteral("A线"));
    macs->selectAll();
    for (const char* b : {"btn_deleteMac", "btn_moveMacTo", "btn_addMacToGroup", "btn_ok"})
        child<QPushButton>(dlg.get(), b)->click();
    tabs->setCurrentIndex(2);
    operators->selectAll();
    for (const char* b : {"btn_addOperator", "btn_deleteOperator", "btn_moveOperatorTo", "btn_addOperatorToGroup"})
        child<QPushButton>(dlg.get(), b)->click();
    // A request would come before this one.
    QMetaObject::invokeMethod(&center(), "queryPermissions", Q_ARG(QString, QString()), Q_ARG(QStringList, {}));
    ASSERT_TRUE(waitForMethod(peer(), 0x1010));
    EXPECT_EQ(methods(peer()), QList<quint16>{0x1010});
    EXPECT_EQ(seam.busyRuns, 0);
}

TEST_F(GroupAdminTest, NewGroupIsSentShownAndReported)
{
    open();
    seam.dialogHandler = [](QDialog* d) {
        return fillAndOk(d, {{"comboBox_Lv1Group", QStringLiteral("三车间")}, {"comboBox_Lv2Group", QStringLiteral("E线")}});
    };
    click("btn_appendGroup");
    LanPeerRequest sent;
    ASSERT_TRUE(peer()->log().waitForMethod(0x0010, 1000, &sent));
    EXPECT_EQ(treeItem(tree, QStringLiteral("三车间"), QStringLiteral("E线"))->text(0), QStringLiteral("E线"));
    EXPECT_TRUE(peer()->data().hasGroup(QStringLiteral("三车间"), QStringLiteral("E线")));
    EXPECT_NE(center().treeModel.rootItem()->child(QStringLiteral("三车间")), nullptr);
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("添加成功")});
    EXPECT_EQ(dlg->pendingCount(), 0);
}

// A rename answered without a new name renames nothing: the group keeps its
// name in the window and the dispatcher, and the rename ends as failed.
TEST_F(GroupAdminTest, ARenameAnsweredWithoutANewNameFails)
{
    open();
    select(QStringLiteral("二车间"), QStringLiteral("D线"));
    seam.dialogHandler = [](QDialog* d) { return fillAndOk(d, {{"comboBox_Lv2Group", QStringLiteral("D2线")}}); };
    // The peer keeps its own answer back and sends a nameless one instead.
    peer()->refuseNext(0x0014);
    QObject context;
    QObject::connect(peer(), &LanPeer::requestReceived, &context, [&](const LanPeerRequest& request) {
        if (request.method == 0x0014)
            peer()->runScript([](ZVProtocolResolver& r) {
                r.lanUpdateLv2GroupResponse(QStringLiteral("二车间"), QStringLiteral("D线"), QString());
            });
    }, Qt::QueuedConnection);
    click("btn_editGroup");
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("修改失败")});
    EXPECT_EQ(dlg->pendingCount(), 0);
    EXPECT_EQ(caption->text(), QStringLiteral("二车间-D线"));
    EXPECT_NE(treeItem(tree, QStringLiteral("二车间"), QStringLiteral("D线")), nullptr);
    EXPECT_EQ(center().getGroupMacInfo(QStringLiteral("二车间"), QStringLiteral("D线")).count, 4);
}

TEST_F(GroupAdminTest, RenamesFollowTheAnswerAndDuplicatesAreRefusedBeforeSending)
{
    open();
    select(QStringLiteral("二车间"), QStringLiteral("D线"));
    seam.dialogHandler = [](QDialog* d) { return fillAndOk(d, {{"comboBox_Lv2Group", QStringLiteral("D2线")}}); };
    click("btn_editGroup");
    ASSERT_TRUE(waitForMethod(peer(), 0x0014));
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("修改成功")});
    EXPECT_EQ(caption->text(), QStringLiteral("二车间-D2线"));
    EXPECT_NE(treeItem(tree, QStringLiteral("二车间"), QStringLiteral("D2线")), nullptr);
    // The machines follow their group everywhere.
    EXPECT_EQ(center().getGroupMacInfo(QStringLiteral("二车间"), QStringLiteral("D2线")).count, 4);
    EXPECT_EQ(counts(QStringLiteral("二车间"), QStringLiteral("D2线")), QStringLiteral("D2线 (3/4)"));
    for (const mac_info& m : peer()->data().machines)
        EXPECT_NE(m.lv2Name, QStringLiteral("D线"));

    // A level-1 name that exists is refused by the edit dialog: nothing goes.
    seam.texts.clear();
    select(QStringLiteral("样品间"));
    seam.dialogHandler = [](QDialog* d) { return fillAndOk(d, {{"comboBox_Lv1Group", QStringLiteral("一车间")}}); };
    click("btn_editGroup");
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("已经存在一车间分组")});
    // The same for a level-2 name of the same level-1 group.
    select(QStringLiteral("二车间"), QStringLiteral("D2线"));
    seam.dialogHandler = [](QDialog* d) { return fillAndOk(d, {{"comboBox_Lv2Group", QStringLiteral("C线")}}); };
    click("btn_editGroup");
    QMetaObject::invokeMethod(&center(), "queryPermissions", Q_ARG(QString, QString()), Q_ARG(QStringList, {}));
    ASSERT_TRUE(waitForMethod(peer(), 0x1010));
    EXPECT_EQ(methods(peer()), (QList<quint16>{0x0014, 0x1010}));
    EXPECT_EQ(seam.busyRuns, 1);
}

TEST_F(GroupAdminTest, UnansweredRequestEndsWithTheBusyCancel)
{
    open();
    peer()->refuseNext(0x0014); // the peer stays silent on this rename
    select(QStringLiteral("二车间"), QStringLiteral("D线"));
    seam.cancelBusy = true;
    seam.dialogHandler = [](QDialog* d) { return fillAndOk(d, {{"comboBox_Lv2Group", QStringLiteral("D3线")}}); };
    click("btn_editGroup");
    ASSERT_TRUE(waitForMethod(peer(), 0x0014));
    EXPECT_EQ(dlg->pendingCount(), 0);
    EXPECT_TRUE(seam.texts.isEmpty());
    EXPECT_NE(treeItem(tree, QStringLiteral("二车间"), QStringLiteral("D线")), nullptr);
}

TEST_F(GroupAdminTest, MovingAMachineUpdatesEveryCountAndTheShownGroup)
{
    open();
    tabs->setCurrentIndex(1);
    select(QStringLiteral("一车间"), QStringLiteral("A线"));
    selectRowsWithKeys(macs, 1, {uuidOf(QStringLiteral("A-05"))});
    DKGroupManagementDlg::setMenuRunner(pick(QStringLiteral("二车间"), QStringLiteral("C线")));
    click("btn_moveMacTo");
    LanPeerRequest sent;
    ASSERT_TRUE(peer()->log().waitForMethod(0x0038, 8000, &sent));
    EXPECT_EQ(sent.args.value(0).toStringList(), QStringList{uuidOf(QStringLiteral("A-05"))});
    ASSERT_TRUE(waitUntil([&] { return seam.texts.contains(QStringLiteral("更新成功")); }));
    EXPECT_EQ(column(macs, 2), (QStringList{QStringLiteral("A-01"), QStringLiteral("A-02"), QStringLiteral("A-03"),
                                            QStringLiteral("A-04")}));
    EXPECT_EQ(counts(QStringLiteral("一车间"), QStringLiteral("A线")), QStringLiteral("A线 (3/4)"));
    EXPECT_EQ(counts(QStringLiteral("二车间"), QStringLiteral("C线")), QStringLiteral("C线 (4/5)"));
    EXPECT_EQ(counts(QStringLiteral("一车间")), QStringLiteral("一车间 (7/9)"));
    EXPECT_EQ(counts(QStringLiteral("二车间")), QStringLiteral("二车间 (7/9)"));

    // A refused move is reported once, by the window that asked.
    seam.texts.clear();
    peer()->refuseNext(0x0038);
    selectRowsWithKeys(macs, 1, {uuidOf(QStringLiteral("A-01"))});
    click("btn_moveMacTo");
    ASSERT_TRUE(waitUntil([&] { return !seam.texts.isEmpty(); }));
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("更新失败")});
    EXPECT_EQ(dlg->pendingCount(), 0);
}

// The destination menu runs its own event loop: another client's change
// shown meanwhile fills the table again and takes its selection, and the
// move still carries the rows chosen before the menu opened.
TEST_F(GroupAdminTest, AMoveCarriesTheRowsChosenBeforeTheMenu)
{
    open();
    tabs->setCurrentIndex(1);
    select(QStringLiteral("一车间"), QStringLiteral("A线"));
    selectRowsWithKeys(macs, 1, {uuidOf(QStringLiteral("A-05"))});
    const DKGroupManagementDlg::MenuRunner destination = pick(QStringLiteral("二车间"), QStringLiteral("C线"));
    DKGroupManagementDlg::setMenuRunner([&](QMenu* menu) {
        dlg->moveItemToGroupResult(true, {uuidOf(QStringLiteral("B-01"))}, QStringLiteral("一车间"),
                                   QStringLiteral("B线"));
        return destination(menu);
    });
    click("btn_moveMacTo");
    LanPeerRequest sent;
    ASSERT_TRUE(peer()->log().waitForMethod(0x0038, 8000, &sent));
    EXPECT_EQ(sent.args.value(0).toStringList(), QStringList{uuidOf(QStringLiteral("A-05"))});
    ASSERT_TRUE(waitUntil([&] { return seam.texts.contains(QStringLiteral("更新成功")); }));
}

// The users tab belongs to the super user: a move and a deletion are sent
// and shown; when the right is gone meanwhile (the dialog still open on the
// tab), the same buttons send nothing.
TEST_F(GroupAdminTest, UsersAreMovedAndDeletedOnlyWithTheSuperRight)
{
    open();
    tabs->setCurrentIndex(0);
    select(QStringLiteral("办公室"), QStringLiteral("班组长"));
    selectRowsWithKeys(users, 1, {QStringLiteral("lina")});
    DKGroupManagementDlg::setMenuRunner(pick(QStringLiteral("办公室"), QStringLiteral("管理组")));
    click("btn_moveUserTo");
    LanPeerRequest sent;
    ASSERT_TRUE(peer()->log().waitForMethod(0x0037, 8000, &sent));
    EXPECT_EQ(sent.args.value(0).toStringList(), QStringList{QStringLiteral("lina")});
    ASSERT_TRUE(waitUntil([&] { return seam.texts.contains(QStringLiteral("更新成功")); }));
    EXPECT_EQ(column(users, 1), (QStringList{QStringLiteral("zhangwei"), QStringLiteral("zuzhang")}));

    seam.texts.clear();
    selectRowsWithKeys(users, 1, {QStringLiteral("zuzhang")});
    click("btn_deleteUser");
    ASSERT_TRUE(peer()->log().waitForMethod(0x001b, 8000, &sent));
    EXPECT_EQ(sent.args.value(0).toStringList(), QStringList{QStringLiteral("zuzhang")});
    ASSERT_TRUE(waitUntil([&] { return seam.texts.contains(QStringLiteral("删除成功")); }))
        << seam.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(seam.texts.first(), QStringLiteral("确认删除?"));
    EXPECT_EQ(column(users, 1), QStringList{QStringLiteral("zhangwei")});

    dlg->setLoginRights(true, false);
    tabs->setCurrentIndex(0);
    selectRowsWithKeys(users, 1, {QStringLiteral("zhangwei")});
    const int before = peer()->log().entries(0x0037).size() + peer()->log().entries(0x001b).size();
    dlg->on_btn_moveUserTo_clicked();
    dlg->on_btn_deleteUser_clicked();
    QMetaObject::invokeMethod(&center(), "queryPermissions", Q_ARG(QString, QString()), Q_ARG(QStringList, {}));
    ASSERT_TRUE(waitForMethod(peer(), 0x1010));
    EXPECT_EQ(peer()->log().entries(0x0037).size() + peer()->log().entries(0x001b).size(), before);
}

// Moves show no busy indicator, so a second one can go before the first is
// answered. Whatever order the answers come in, each is reported, and a
// refusal is never swallowed by a success.
TEST_F(GroupAdminTest, EveryPendingMoveIsReportedAndNoRefusalIsLost)
{
    open();
    tabs->setCurrentIndex(1);
    DKGroupManagementDlg::setMenuRunner(pick(QStringLiteral("二车间"), QStringLiteral("C线")));
    const struct {
        const char* name;
        bool holdRefusal;   // the refusal's answer comes after the success's
        QStringList texts;
    } cases[] = {
        {"refusal answered last", true, {QStringLiteral("更新成功"), QStringLiteral("更新失败")}},
        {"refusal answered first", false, {QStringLiteral("更新失败"), QStringLiteral("更新成功")}},
    };
    const char* movedSecond[] = {"A-04", "A-03"};
    for (int i = 0; i < 2; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        seam.texts.clear();
        select(QStringLiteral("一车间"), QStringLiteral("A线"));
        peer()->refuseNext(0x0038);
        if (c.holdRefusal)
            peer()->holdNext(0x0038);
        selectRowsWithKeys(macs, 1, {uuidOf(QStringLiteral("A-01"))});
        click("btn_moveMacTo");
        selectRowsWithKeys(macs, 1, {uuidOf(QLatin1String(movedSecond[i]))});
        click("btn_moveMacTo");
        ASSERT_TRUE(waitForMethod(peer(), 0x0038, 2 * (i + 1)));
        if (c.holdRefusal) {
            ASSERT_TRUE(waitUntil([&] { return !seam.texts.isEmpty(); }));
            EXPECT_GT(peer()->releaseHeld(), 0);
        }
        ASSERT_TRUE(waitUntil([&] { return seam.texts.size() >= 2; }));
        EXPECT_EQ(seam.texts, c.texts);
        EXPECT_EQ(dlg->pendingCount(), 0);
        EXPECT_FALSE(column(macs, 2).contains(QLatin1String(movedSecond[i])));
        EXPECT_TRUE(column(macs, 2).contains(QStringLiteral("A-01")));
    }
}

// A tab's member buttons follow the group it shows when the tab is
// switched to, not the state another view left them in.
TEST_F(GroupAdminTest, SwitchingTabsOnALevel2GroupEnablesThatTabsMemberButtons)
{
    open();
    const struct {
        int tab;
        QStringList buttons;
    } cases[] = {
        {0, {"btn_addUserToGroup", "btn_moveUserTo"}},
        {1, {"btn_addMacToGroup", "btn_moveMacTo", "btn_up", "btn_down", "btn_deleteMac", "btn_search",
             "btn_searchFrom0"}},
        {2, {"btn_addOperatorToGroup", "btn_moveOperatorTo", "btn_exportOperators", "btn_importOperators"}},
    };
    auto enabled = [&](const QStringList& names) {
        QStringList out;
        for (const QString& name : names)
            if (child<QPushButton>(dlg.get(), name.toLatin1().constData())->isEnabled())
                out << name;
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        // A level-1 group on this tab turns its member buttons off...
        tabs->setCurrentIndex(c.tab);
        select(QStringLiteral("二车间"));
        ASSERT_EQ(enabled(c.buttons), QStringList());
        // ...then a level-2 group is picked on another tab, and this tab
        // comes back showing that group.
        tabs->setCurrentIndex((c.tab + 1) % 3);
        select(QStringLiteral("一车间"), QStringLiteral("B线"));
        tabs->setCurrentIndex(c.tab);
        EXPECT_EQ(caption->text(), QStringLiteral("一车间-B线"));
        EXPECT_EQ(enabled(c.buttons), c.buttons);
    }
}

TEST_F(GroupAdminTest, DestinationMenuLeavesOutOnlyTheShownGroup)
{
    const QStringList lv1{QStringLiteral("一车间"), QStringLiteral("二车间"), QStringLiteral("样品间")};
    const MapStringStringList lv2{{QStringLiteral("一车间"), {QStringLiteral("A线"), QStringLiteral("B线")}},
                                  {QStringLiteral("二车间"), {QStringLiteral("A线")}},
                                  {QStringLiteral("样品间"), {QStringLiteral("打样组")}}};
    struct Case {
        const char* what;
        QString shownLv1, shownLv2;
        QStringList expected; // "lv1:lv2,lv2"
    };
    const Case cases[] = {
        {"nothing shown", {}, {}, {"一车间:A线,B线", "二车间:A线", "样品间:打样组"}},
        {"one of two", "一车间", "A线", {"一车间:B线", "二车间:A线", "样品间:打样组"}},
        // A same-named group elsewhere stays: groups are pairs.
        {"the only one", "二车间", "A线", {"一车间:A线,B线", "样品间:打样组"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QMenu> menu(DKGroupManagementDlg::buildDestinationMenu(lv1, lv2, c.shownLv1, c.shownLv2));
        QStringList got;
        for (QAction* a : menu->actions()) {
            QStringList names;
            for (QAction* b : a->menu()->actions())
                names << b->text();
            got << a->menu()->title() + QLatin1Char(':') + names.join(QLatin1Char(','));
        }
        EXPECT_EQ(got, c.expected);
    }
}

// "&" in a check box, group box or menu text marks a shortcut letter: a
// group named "R&D" showed as "RD" in the destination menu and the group
// permission dialog. Both show names as sent and hand back the names
// themselves.
TEST_F(GroupAdminTest, GroupNamesWithAmpersandsShowAndAreUsedAsSent)
{
    open();
    const QString lv1 = QStringLiteral("R&D");
    const QString lv2 = QStringLiteral("A&&B线");
    QMetaObject::invokeMethod(&center(), "addNewGroup", Q_ARG(QString, QString()), Q_ARG(QString, lv1),
                              Q_ARG(QString, lv2));
    ASSERT_TRUE(waitUntil([&] { return center().getLv2NamesMap().value(lv1) == QStringList{lv2}; }));
    // What a menu or button shows of its text.
    const auto shown = [](const QString& text) { return QAction(text, nullptr).iconText(); };

    tabs->setCurrentIndex(1);
    select(QStringLiteral("一车间"), QStringLiteral("A线"));
    selectRowsWithKeys(macs, 1, {uuidOf(QStringLiteral("A-01"))});
    QStringList seen;
    DKGroupManagementDlg::setMenuRunner([&](QMenu* menu) -> QAction* {
        QAction* found = nullptr;
        for (QAction* a : menu->actions()) {
            for (QAction* b : a->menu()->actions()) {
                seen << shown(a->text()) + QLatin1Char('/') + shown(b->text());
                if (shown(a->text()) == lv1 && shown(b->text()) == lv2)
                    found = b;
            }
        }
        return found;
    });
    click("btn_moveMacTo");
    EXPECT_TRUE(seen.contains(QStringLiteral("R&D/A&&B线"))) << seen.join(QLatin1Char('|')).toStdString();
    LanPeerRequest sent;
    ASSERT_TRUE(peer()->log().waitForMethod(0x0038, 8000, &sent));
    EXPECT_EQ(sent.args.value(1).toString(), lv1);
    EXPECT_EQ(sent.args.value(2).toString(), lv2);

    DKGroupSelectDlg groups(nullptr);
    groups.setUserGroups({{lv1, {lv2}}});
    QGroupBox* box = nullptr;
    for (QGroupBox* b : groups.findChildren<QGroupBox*>())
        if (shown(b->title()) == lv1)
            box = b;
    ASSERT_NE(box, nullptr);
    const QList<QCheckBox*> checks = box->findChildren<QCheckBox*>();
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(shown(checks.first()->text()), lv2);
    EXPECT_TRUE(checks.first()->isChecked());
    EXPECT_EQ(groups.selectedGroups().value(lv1), QStringList{lv2});
}

// The machine dialog is shared: a file send leaves it choosing online
// machines only. Group membership does not depend on being online, so
// adding machines to a group offers every machine, offline ones too.
TEST_F(GroupAdminTest, AddingMachinesToAGroupOffersOfflineMachinesToo)
{
    open();
    tabs->setCurrentIndex(1);
    select(QStringLiteral("二车间"), QStringLiteral("C线"));
    QString offline;
    for (const mac_record* mac : center().macMap)
        if (mac->workState == 0 && mac->lv2Name != QStringLiteral("C线"))
            offline = mac->uuid;
    ASSERT_FALSE(offline.isEmpty());
    ZVItemSelectDlg* dialog = ZVItemSelectDlg::macSelectDlg();
    dialog->setOnlineOnlyMode();
    auto restore = qScopeGuard([dialog] {
        dialog->setAllItemsMode();
        dialog->clearSelection();
    });

    QStringList pickedWhileOpen;
    QTimer::singleShot(0, [&] {
        ZVCustomTreeView* left = dialog->leftTree();
        left->on_treeView_clicked(center().getItemIndex(left->treeModel(), offline));
        pickedWhileOpen = dialog->selectedItems();
        if (dialog->okButton()->isEnabled())
            dialog->okButton()->click();
        else
            dialog->reject();
    });
    click("btn_addMacToGroup");
    EXPECT_EQ(pickedWhileOpen, QStringList{offline});
    LanPeerRequest sent;
    ASSERT_TRUE(peer()->log().waitForMethod(0x0038, 8000, &sent));
    EXPECT_EQ(sent.args.value(0).toStringList(), QStringList{offline});
}

TEST_F(GroupAdminTest, SaveSendsTheMachineOrderOnlyWhenItChanged)
{
    open();
    tabs->setCurrentIndex(1);
    select(QStringLiteral("一车间"), QStringLiteral("A线"));
    click("btn_ok");
    EXPECT_EQ(seam.busyRuns, 0); // same order: nothing sent

    macs->setCurrentItem(macs->item(0, 2));
    click("btn_down");
    click("btn_down");
    EXPECT_EQ(macs->currentRow(), 2);
    const QStringList order = column(macs, 1);
    EXPECT_EQ(column(macs, 2).mid(0, 3),
              (QStringList{QStringLiteral("A-02"), QStringLiteral("A-03"), QStringLiteral("A-01")}));
    click("btn_ok");
    LanPeerRequest sent;
    ASSERT_TRUE(peer()->log().waitForMethod(0x0016, 1000, &sent));
    EXPECT_EQ(sent.args.value(2).toStringList(), order);
    EXPECT_TRUE(seam.texts.contains(QStringLiteral("排序成功")));
    EXPECT_EQ(center().getGroupMacInfo(QStringLiteral("一车间"), QStringLiteral("A线")).uuids, order);
    EXPECT_EQ(peer()->log().entries(0x0016).size(), 1);
}

TEST_F(GroupAdminTest, DeletingAGroupTakesItsMembersOutOfEveryTreeAndTable)
{
    open();
    const QString s01 = uuidOf(QStringLiteral("S-01"));
    tabs->setCurrentIndex(1);
    click("btn_loadAllMac"); // all machines listed, S-01 and S-02 among them
    ASSERT_EQ(macs->rowCount(), 20);
    select(QStringLiteral("样品间"));
    click("btn_deleteGroup");
    ASSERT_TRUE(waitForMethod(peer(), 0x0011));
    EXPECT_EQ(seam.texts, (QStringList{QStringLiteral("删除 样品间 以及其下的所有内容?"), QStringLiteral("删除成功")}));
    EXPECT_EQ(treeItem(tree, QStringLiteral("样品间")), nullptr);
    EXPECT_FALSE(center().macMap.contains(s01));
    EXPECT_FALSE(center().operatorMap.contains(QStringLiteral("op08")));
    EXPECT_FALSE(center().userMap.contains(QStringLiteral("chenjie")));
    for (DKTreeItemModel* model : {&center().treeModel, &center().macModel, &center().userModel,
                                   &center().operatorModel, &center().permissionTreeModel})
        EXPECT_EQ(model->rootItem()->child(QStringLiteral("样品间")), nullptr);
    for (const mac_user_power& right : peer()->data().permissions)
        EXPECT_NE(right.uuid, s01);
    // Rows of the gone members left the tables as well.
    click("btn_loadAllMac");
    EXPECT_EQ(macs->rowCount(), 18);
    tabs->setCurrentIndex(2);
    EXPECT_FALSE(column(operators, 0).contains(QStringLiteral("op08")));
    EXPECT_EQ(dlg->pendingCount(), 0);
}

TEST_F(GroupAdminTest, CancelAndLogoutEmptyTheWindow)
{
    open();
    EXPECT_GT(tree->topLevelItemCount(), 0);
    click("btn_cancel");
    EXPECT_TRUE(caption->text().isEmpty());
    EXPECT_EQ(users->rowCount(), 0);
    EXPECT_EQ(tree->topLevelItemCount(), 4); // the tree stays
    // With no group shown, nothing that acts on a group can be pressed, on
    // any tab.
    const char* const groupButtons[] = {"btn_editGroup",  "btn_deleteGroup",        "btn_addUserToGroup",
                                        "btn_moveUserTo", "btn_addMacToGroup",      "btn_moveMacTo",
                                        "btn_up",         "btn_down",               "btn_addOperatorToGroup",
                                        "btn_moveOperatorTo"};
    for (const char* name : groupButtons)
        EXPECT_FALSE(child<QPushButton>(dlg.get(), name)->isEnabled()) << name;
    // A level-2 group shown again enables the shown tab's.
    select(QStringLiteral("一车间"), QStringLiteral("A线"));
    for (const char* name : {"btn_editGroup", "btn_deleteGroup", "btn_addUserToGroup", "btn_moveUserTo"})
        EXPECT_TRUE(child<QPushButton>(dlg.get(), name)->isEnabled()) << name;
    // The shown group removed elsewhere leaves none shown, and none enabled.
    ASSERT_TRUE(peer()->pushGroupRemoval(QStringLiteral("一车间"), QStringLiteral("A线")));
    ASSERT_TRUE(waitUntil([&] { return caption->text().isEmpty(); }));
    for (const char* name : groupButtons)
        EXPECT_FALSE(child<QPushButton>(dlg.get(), name)->isEnabled()) << name;
    dlg->clearAll();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(dlg->pendingCount(), 0);
    // Escape does not close the window.
    dlg->show();
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
}

// ---- users tab

namespace {

QList<bool> rightsOfRow(DKGroupManagementDlg* dlg, QTableWidget* table, int row)
{
    dlg->cellWidgetsMade(table, row);
    QList<bool> out;
    for (int c = 5; c <= 11; ++c)
        out << table->cellWidget(row, c)->findChild<DKSwitchBtn*>()->checked;
    return out;
}

int rowOf(QTableWidget* table, int keyColumn, const QString& key)
{
    return column(table, keyColumn).indexOf(key);
}

int peerRights(LanPeer* peer, const QString& account)
{
    const LanPeerSeed data = peer->data();
    const user_info* u = data.user(account);
    return u ? u->permissionValue : -1;
}

} // namespace

TEST_F(GroupAdminTest, RightsSwitchesOfNewRowsRestAtTheirStateWithoutSliding)
{
    // A slide would repaint every row in view for many turns after a load.
    open();
    dlg->resize(1376, 800);
    dlg->show();
    select(QStringLiteral("办公室"), QStringLiteral("班组长"));
    ASSERT_TRUE(waitUntil([&] { return users->cellWidget(users->rowCount() - 1, 11) != nullptr; }));
    for (int row = 0; row < users->rowCount(); ++row) {
        for (int c = 3; c <= 11; ++c) {
            if (c == 4)
                continue;
            const auto* sw = users->cellWidget(row, c)->findChild<DKSwitchBtn*>();
            ASSERT_NE(sw, nullptr);
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << c);
            EXPECT_FALSE(sw->isSliding());
            const int end = sw->checked ? DKSwitchBtn::checkedEnd(sw->buttonStyle(), sw->width(), sw->height(), 2) : 0;
            EXPECT_EQ(sw->sliderX(), end);
        }
    }
}

TEST_F(GroupAdminTest, RightsSwitchesBuildOnTheRowSoQuickClicksAllCount)
{
    open();
    select(QStringLiteral("办公室"), QStringLiteral("班组长"));
    const int zhang = rowOf(users, 1, QStringLiteral("zhangwei")); // 0x8C
    ASSERT_GE(zhang, 0);
    // 数据统计 off, then 文件管理 on before the first answer.
    dlg->on_tableWidget_user_cellClicked(zhang, 5);
    dlg->on_tableWidget_user_cellClicked(zhang, 7);
    ASSERT_TRUE(waitForMethod(peer(), 0x0018, 2));
    ASSERT_TRUE(waitUntil([&] { return center().userMap.value(QStringLiteral("zhangwei"))->permissionValue == 0x98; }));
    EXPECT_EQ(peerRights(peer(), QStringLiteral("zhangwei")), 0x98);
    EXPECT_EQ(rightsOfRow(dlg.get(), users, zhang), (QList<bool>{false, true, true, false, false, true, false}));

    // OEE 编辑 brings OEE 读取 along, in one value.
    select(QStringLiteral("办公室"), QStringLiteral("管理组"));
    const int wang = rowOf(users, 1, QStringLiteral("wangfang")); // 0x4
    dlg->on_tableWidget_user_cellClicked(wang, 9);
    ASSERT_TRUE(waitForMethod(peer(), 0x0018, 3));
    ASSERT_TRUE(waitUntil([&] { return peerRights(peer(), QStringLiteral("wangfang")) == 0xC4; }));
    EXPECT_EQ(rightsOfRow(dlg.get(), users, wang), (QList<bool>{true, false, false, false, true, true, false}));

    // A refused switch goes back to what the server keeps. The dispatcher
    // shows its own failure box through the UI bridge (the shell's Utils in
    // the program), so the test records that bridge's messages here.
    struct RecordingBridge : DKUiBridge {
        QStringList* texts = nullptr;
        void messageBoxAndResult(const QString&, const QString& content, const QString&) override
        {
            texts->append(content);
        }
    } bridge;
    bridge.texts = &seam.texts;
    DKUiBridge::install(&bridge);
    const auto uninstall = qScopeGuard([] { DKUiBridge::install(nullptr); });
    peer()->refuseNext(0x0018);
    dlg->on_tableWidget_user_cellClicked(wang, 11);
    EXPECT_TRUE(rightsOfRow(dlg.get(), users, wang).at(6));
    ASSERT_TRUE(waitUntil([&] { return seam.texts.contains(QStringLiteral("更新用户权限失败。")); }));
    ASSERT_TRUE(waitUntil([&] { return !rightsOfRow(dlg.get(), users, wang).at(6); }));
    EXPECT_EQ(peerRights(peer(), QStringLiteral("wangfang")), 0xC4);
    // Clicks on the name columns send nothing.
    dlg->on_tableWidget_user_cellClicked(wang, 0);
    dlg->on_tableWidget_user_cellClicked(wang, 1);
    EXPECT_EQ(peer()->log().entries(0x0018).size(), 4);
}

// chenjie is listed with the value 0 and gets no right at login: his row
// shows none, and switching one on sends that right and nothing else.
TEST_F(GroupAdminTest, ListedRightsShowAsTheLoginGetsThemAndASwitchSendsOnlyItsBit)
{
    open();
    select(QStringLiteral("样品间"), QStringLiteral("打样组"));
    const int chen = rowOf(users, 1, QStringLiteral("chenjie"));
    ASSERT_GE(chen, 0);
    EXPECT_EQ(center().userMap.value(QStringLiteral("chenjie"))->permissionValue, 0);
    EXPECT_EQ(rightsOfRow(dlg.get(), users, chen), (QList<bool>{false, false, false, false, false, false, false}));

    dlg->on_tableWidget_user_cellClicked(chen, 7); // 文件管理
    LanPeerRequest sent;
    ASSERT_TRUE(peer()->log().waitForMethod(0x0018, 8000, &sent));
    EXPECT_EQ(sent.args.value(0).toString(), QStringLiteral("chenjie"));
    EXPECT_EQ(sent.args.value(1).toInt(), 0x10);
    ASSERT_TRUE(waitUntil([&] { return peerRights(peer(), QStringLiteral("chenjie")) == 0x10; }));
    ASSERT_TRUE(waitUntil([&] { return center().userMap.value(QStringLiteral("chenjie"))->permissionValue == 0x10; }));
    EXPECT_EQ(rightsOfRow(dlg.get(), users, chen), (QList<bool>{false, false, true, false, false, false, false}));
    EXPECT_EQ(peer()->log().entries(0x0018).size(), 1);
}

// The server's user list leaves out the account logged in; a new account of
// that name would be answered as added and create nothing.
TEST_F(GroupAdminTest, ANewAccountNamedLikeTheLoggedInOneIsRefusedBeforeSending)
{
    open();
    ASSERT_FALSE(center().userMap.contains(QStringLiteral("admin")));
    select(QStringLiteral("办公室"), QStringLiteral("管理组"));
    int result = -1;
    // The same name with blanks around it would be listed as a second
    // "admin" and log in as another account.
    const struct {
        const char* account;
        const char* message;
    } tries[] = {
        {"admin", "该用户已存在，请重新输入"},
        {"admin ", "账号首尾不能有空格，也不能含有控制字符"},
        {" admin", "账号首尾不能有空格，也不能含有控制字符"},
        {"admin  ", "账号首尾不能有空格，也不能含有控制字符"},
    };
    for (const auto& t : tries) {
        SCOPED_TRACE(t.account);
        seam.texts.clear();
        seam.dialogHandler = [&](QDialog* d) {
            // Typed key by key, as a user would, so that the field's own
            // filters see it.
            auto* account = d->findChild<QLineEdit*>(QStringLiteral("lineEdit_UserOrMacname"));
            account->clear();
            QTest::keyClicks(account, QString::fromUtf8(t.account));
            result = fillAndOk(d, {{"lineEdit_OperatorName", QStringLiteral("第二管理员")},
                                   {"lineEdit_PwdOruuid", QStringLiteral("pw-2")}});
            return result;
        };
        click("btn_addUser");
        EXPECT_NE(result, int(QDialog::Accepted));
        EXPECT_EQ(seam.texts, QStringList{QString::fromUtf8(t.message)});
    }
    // Renaming another account to it is refused the same way.
    seam.texts.clear();
    seam.dialogHandler = [&](QDialog* d) {
        result = fillAndOk(d, {{"lineEdit_OperatorName", QStringLiteral("admin")}});
        return result;
    };
    dlg->updateClient(QStringLiteral("wangfang"));
    EXPECT_NE(result, int(QDialog::Accepted));
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("该用户已存在，请重新输入")});
    QMetaObject::invokeMethod(&center(), "queryPermissions", Q_ARG(QString, QString()), Q_ARG(QStringList, {}));
    ASSERT_TRUE(waitForMethod(peer(), 0x1010));
    EXPECT_TRUE(peer()->log().entries(0x001a).isEmpty());
    EXPECT_TRUE(peer()->log().entries(0x0017).isEmpty());
}

// A new account gets the rights the server answers it with: the row shows
// them, and a switch sends them back with its one bit changed. The answer
// here carries a value no client would make up.
TEST_F(GroupAdminTest, ANewAccountTakesTheRightsTheServerAnswered)
{
    open();
    select(QStringLiteral("办公室"), QStringLiteral("班组长"));
    constexpr int kAnswered = 0x4 | 0x40 | 0x80 | 0x100;
    // The peer keeps its own answer back; the answer below stands for it.
    peer()->refuseNext(0x001a);
    seam.dialogHandler = [](QDialog* d) {
        return fillAndOk(d, {{"lineEdit_UserOrMacname", QStringLiteral("xiaoli")},
                             {"lineEdit_OperatorName", QStringLiteral("小李")},
                             {"lineEdit_PwdOruuid", QStringLiteral("xl-2024")}});
    };
    user_info answer;
    answer.account = QStringLiteral("xiaoli");
    answer.name = QStringLiteral("小李");
    answer.password = QStringLiteral("xl-2024");
    answer.permissionValue = kAnswered;
    answer.lv1Name = QStringLiteral("办公室");
    answer.lv2Name = QStringLiteral("班组长");
    // Answered while the window waits for it, once the request is there.
    int answered = 0;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        if (!answered && !peer()->log().entries(0x001a).isEmpty())
            answered = peer()->runScript([&](ZVProtocolResolver& r) { r.lanAddUserResult(answer); });
    });
    answering.start(5);
    click("btn_addUser");
    answering.stop();
    ASSERT_EQ(answered, 1);
    ASSERT_TRUE(waitUntil([&] { return seam.texts.contains(QStringLiteral("添加成功")); }));
    ASSERT_TRUE(center().userMap.contains(QStringLiteral("xiaoli")));
    EXPECT_EQ(center().userMap.value(QStringLiteral("xiaoli"))->permissionValue, kAnswered);
    const int row = rowOf(users, 1, QStringLiteral("xiaoli"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(rightsOfRow(dlg.get(), users, row), (QList<bool>{true, false, false, false, true, true, true}));

    dlg->on_tableWidget_user_cellClicked(row, 7); // 文件管理 on
    LanPeerRequest sent;
    ASSERT_TRUE(peer()->log().waitForMethod(0x0018, 8000, &sent));
    EXPECT_EQ(sent.args.value(0).toString(), QStringLiteral("xiaoli"));
    EXPECT_EQ(sent.args.value(1).toInt(), kAnswered | 0x10);
}

TEST_F(GroupAdminTest, GroupPermissionIsSentOnlyWhenTheChoiceChanged)
{
    open();
    select(QStringLiteral("办公室"), QStringLiteral("班组长"));
    const int lina = rowOf(users, 1, QStringLiteral("lina")); // sees 二车间/C线
    QStringList seen;
    seam.dialogHandler = [&](QDialog* d) {
        for (QCheckBox* box : d->findChildren<QCheckBox*>())
            if (box->isChecked())
                seen << box->text();
        return int(QDialog::Accepted);
    };
    dlg->on_tableWidget_user_cellClicked(lina, 4); // the whole cell opens it
    EXPECT_EQ(seen, QStringList{QStringLiteral("C线")});
    EXPECT_EQ(dlg->pendingCount(), 0);

    seam.dialogHandler = [&](QDialog* d) {
        for (QCheckBox* box : d->findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("D线"))
                box->click();
        return int(QDialog::Accepted);
    };
    dlg->cellWidgetsMade(users, lina);
    users->cellWidget(lina, 4)->findChild<QPushButton*>()->click();
    LanPeerRequest sent;
    ASSERT_TRUE(peer()->log().waitForMethod(0x0019, 8000, &sent));
    EXPECT_EQ(peer()->log().entries(0x0019).size(), 1);
    ASSERT_TRUE(waitUntil([&] { return seam.texts.contains(QStringLiteral("更新成功")); }));
    const MapStringStringList expected{{QStringLiteral("二车间"), {QStringLiteral("C线"), QStringLiteral("D线")}}};
    EXPECT_EQ(center().userMap.value(QStringLiteral("lina"))->groupPermission, expected);
    const LanPeerSeed data = peer()->data();
    EXPECT_EQ(data.user(QStringLiteral("lina"))->mapGroups, expected);
}

TEST_F(GroupAdminTest, AccountsAreAddedAndEditedThroughTheEditDialog)
{
    open();
    select(QStringLiteral("办公室"), QStringLiteral("班组长"));
    seam.dialogHandler = [](QDialog* d) {
        // The dialog opens on the shown group.
        EXPECT_EQ(d->findChild<QComboBox*>(QStringLiteral("comboBox_Lv2Group"))->currentText(), QStringLiteral("班组长"));
        return fillAndOk(d, {{"lineEdit_UserOrMacname", QStringLiteral("xiaoli")},
                             {"lineEdit_OperatorName", QStringLiteral("小李")},
                             {"lineEdit_PwdOruuid", QStringLiteral("xl-2024")}});
    };
    click("btn_addUser");
    ASSERT_TRUE(waitForMethod(peer(), 0x001a));
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("添加成功")});
    EXPECT_EQ(column(users, 1).last(), QStringLiteral("xiaoli"));

    // A double click on the nickname edits the account.
    seam.texts.clear();
    seam.dialogHandler = [](QDialog* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("lineEdit_PwdOruuid"))->echoMode(), QLineEdit::Password);
        return fillAndOk(d, {{"lineEdit_UserOrMacname", QStringLiteral("李小")}});
    };
    const int row = rowOf(users, 1, QStringLiteral("xiaoli"));
    dlg->userItemDoubleClicked(users->item(row, 0));
    ASSERT_TRUE(waitForMethod(peer(), 0x0017));
    ASSERT_TRUE(waitUntil([&] { return !seam.texts.isEmpty(); }));
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("更新成功")});
    EXPECT_EQ(users->item(row, 0)->text(), QStringLiteral("李小"));
    EXPECT_EQ(dlg->pendingCount(), 0);
}

// ---- machines tab

TEST_F(GroupAdminTest, MachineRowsFollowStateReportsAndOnlineMachinesRename)
{
    open();
    tabs->setCurrentIndex(1);
    select(QStringLiteral("一车间"), QStringLiteral("A线"));
    const QString a01 = uuidOf(QStringLiteral("A-01"));
    peer()->pushMachineState(a01, 0);
    ASSERT_TRUE(waitUntil([&] { return macs->item(0, 2)->foreground().color() == QColor(Qt::gray); }));
    peer()->pushMachineState(a01, 2);
    ASSERT_TRUE(waitUntil([&] { return macs->item(0, 2)->foreground().color() == QColor(Qt::black); }));

    // An offline machine gets no rename dialog; an online one does.
    int dialogs = 0;
    seam.dialogHandler = [&](QDialog* d) {
        ++dialogs;
        return fillAndOk(d, {{"lineEdit_UserOrMacname", QStringLiteral("A-01新")}});
    };
    dlg->updateMacName(macs->item(3, 2)); // A-04, offline
    EXPECT_EQ(dialogs, 0);
    dlg->updateMacName(macs->item(0, 2));
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(waitUntil([&] { return macs->item(0, 2)->text() == QStringLiteral("A-01新"); }));

    // Searching names by substring: 从头搜索 from row 0, 搜索下一个 from the
    // row after the current one, wrapping to the top when nothing follows.
    struct Search {
        const char* key;
        int fromTop;             // current row after 从头搜索
        QList<int> thenNext;     // current row after each 搜索下一个
    };
    const Search searches[] = {
        {"A-0", 0, {1, 2, 3, 4, 0}}, // "A-01新" still holds the key
        {"新", 0, {0}},               // the only match: the wrap lands on it again
        {" A-03 ", 2, {2}},           // the key is trimmed
        {"B-", 2, {2}},               // no match: the current row stays
    };
    for (const Search& s : searches) {
        SCOPED_TRACE(s.key);
        child<QLineEdit>(dlg.get(), "lineEdit_key")->setText(QString::fromUtf8(s.key));
        click("btn_searchFrom0");
        EXPECT_EQ(macs->currentRow(), s.fromTop);
        QList<int> rows;
        for (int i = 0; i < s.thenNext.size(); ++i) {
            click("btn_search");
            rows << macs->currentRow();
        }
        EXPECT_EQ(rows, s.thenNext);
    }
}

TEST_F(GroupAdminTest, CellWidgetsAreMadeForRowsInViewAndKeepWhatCameBefore)
{
    open();
    tabs->setCurrentIndex(1);
    dlg->resize(1000, 600);
    dlg->show();
    click("btn_loadAllMac");
    ASSERT_EQ(macs->rowCount(), 20);
    ASSERT_TRUE(waitUntil([&] { return macs->cellWidget(0, 0) != nullptr; }));
    const int lastInView = macs->rowAt(macs->viewport()->height() - 1);
    ASSERT_GT(lastInView, 0);
    ASSERT_LT(lastInView, 18) << "the window shows every row; nothing to scroll";
    EXPECT_EQ(macs->cellWidget(19, 0), nullptr);

    // A report for a row not yet in view is kept for its picture.
    const QString s02 = uuidOf(QStringLiteral("S-02"));
    ASSERT_EQ(macs->item(19, 1)->text(), s02);
    peer()->pushMachineState(s02, 3);
    ASSERT_TRUE(waitUntil([&] { return macs->item(19, 2)->foreground().color() == QColor(Qt::black); }));
    macs->scrollToBottom();
    ASSERT_TRUE(waitUntil([&] { return macs->cellWidget(19, 0) != nullptr; }));
    const QPixmap shown = macs->cellWidget(19, 0)->findChild<QLabel*>()->pixmap(Qt::ReturnByValue);
    const QImage red = QPixmap(QStringLiteral(":/image/images/red.png"))
                           .scaled(16, 16, Qt::KeepAspectRatio, Qt::FastTransformation)
                           .toImage();
    EXPECT_EQ(shown.toImage(), red);
}

// The buttons and boxes in the table cells are the window's own words:
// they follow a language change like its other buttons, in the users' and
// the operators' tables, and keep what the user ticked.
TEST_F(GroupAdminTest, CellWordsFollowTheLanguage)
{
    open();
    dlg->resize(1000, 600);
    dlg->show();
    click("btn_loadAllUser");
    tabs->setCurrentIndex(2);
    click("btn_loadAllOperator");
    // The texts of one kind of cell widget in one column of a table.
    auto texts = [&](QTableWidget* table, int column, auto* kind) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        QStringList out;
        for (int row = 0; row < table->rowCount(); ++row)
            if (QWidget* cell = table->cellWidget(row, column))
                for (Kind* w : cell->findChildren<Kind*>())
                    out << w->text();
        out.removeDuplicates();
        return out;
    };
    const QCheckBox* box = nullptr;
    const QPushButton* button = nullptr;
    auto cells = [&] {
        return QStringList{texts(users, 2, box).join('|'), texts(users, 4, button).join('|'),
                           texts(operators, 2, box).join('|')};
    };
    ASSERT_TRUE(waitUntil([&] { return !cells().contains(QString()); })) << cells().join(' ').toStdString();
    QCheckBox* ticked = users->cellWidget(0, 2)->findChild<QCheckBox*>();
    ticked->setChecked(true);

    std::unique_ptr<grouptest::EnglishScope> english(new grouptest::EnglishScope);
    ASSERT_TRUE(english->loaded());
    const struct {
        bool english;
        QStringList words;
    } steps[] = {{true, {"Show:", "Groups...", "Show:"}}, {false, {"显示:", "选择分组", "显示:"}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.english);
        if (!step.english)
            english.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(cells(), step.words);
        EXPECT_TRUE(ticked->isChecked());
    }
}

// A password cell's show box acts on the row it sits in, also after rows
// above it left the table with a deleted group's members.
TEST_F(GroupAdminTest, PasswordShowBoxesSelectTheirOwnRowAfterRowsAboveThemWent)
{
    open();
    dlg->resize(1000, 900);
    dlg->show();
    click("btn_loadAllUser");
    tabs->setCurrentIndex(2);
    click("btn_loadAllOperator");
    const struct {
        QTableWidget* table;
        int keyColumn;
    } kinds[] = {{users, 1}, {operators, 0}};
    // Each table's show boxes made before the group goes, by the row's key.
    QList<QList<QPair<QString, QPointer<QCheckBox>>>> boxes;
    QList<int> rowsBefore;
    for (const auto& kind : kinds) {
        ASSERT_TRUE(waitUntil([&] { return kind.table->cellWidget(kind.table->rowCount() - 1, 2) != nullptr; }));
        boxes.append(QList<QPair<QString, QPointer<QCheckBox>>>());
        rowsBefore.append(kind.table->rowCount());
        for (int row = 0; row < kind.table->rowCount(); ++row) {
            const QPointer<QCheckBox> box = kind.table->cellWidget(row, 2)->findChild<QCheckBox*>();
            boxes.last().append(qMakePair(kind.table->item(row, kind.keyColumn)->text(), box));
        }
    }
    select(QStringLiteral("样品间"));
    click("btn_deleteGroup");
    ASSERT_TRUE(waitForMethod(peer(), 0x0011));
    ASSERT_TRUE(waitUntil([&] { return !center().userMap.contains(QStringLiteral("chenjie")); }));
    int moved = 0;
    for (int k = 0; k < 2; ++k) {
        QTableWidget* table = kinds[k].table;
        SCOPED_TRACE(table->objectName().toStdString());
        ASSERT_LT(table->rowCount(), rowsBefore[k]) << "no row went";
        for (int before = 0; before < boxes[k].size(); ++before) {
            const QString& key = boxes[k][before].first;
            QCheckBox* box = boxes[k][before].second;
            if (!column(table, kinds[k].keyColumn).contains(key))
                continue;
            ASSERT_NE(box, nullptr) << key.toStdString();
            table->clearSelection();
            box->setChecked(!box->isChecked());
            const QModelIndexList selected = table->selectionModel()->selectedRows(kinds[k].keyColumn);
            ASSERT_EQ(selected.size(), 1) << key.toStdString();
            EXPECT_EQ(selected.first().data().toString(), key);
            moved += selected.first().row() != before;
        }
    }
    EXPECT_GT(moved, 0) << "no kept row moved up; the case shows nothing";
}

// ---- operators tab

namespace {

QByteArray readWhole(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace


TEST_F(GroupAdminTest, OperatorListRoundTripThroughAnOwnerOnlyFile)
{
    open();
    QTemporaryDir dir;
    tabs->setCurrentIndex(2);
    select(QStringLiteral("一车间"), QStringLiteral("B线"));
    ASSERT_EQ(column(operators, 0), (QStringList{QStringLiteral("op03"), QStringLiteral("op04")}));
    seam.fileName = dir.filePath(QStringLiteral("ops"));
    click("btn_exportOperators");
    const QString file = dir.filePath(QStringLiteral("ops.xlsx"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("文件已经导出，是否马上打开?")});
    EXPECT_EQ(seam.opened, QList<QUrl>{QUrl::fromLocalFile(file)});
    EXPECT_EQ(dlg->exportDirectory(), dir.path() + QLatin1Char('/'));

    // The same name again: the dialog confirmed "ops", not "ops.xlsx", so
    // the export asks, and a refusal leaves the file as it was.
    const QByteArray exported = readWhole(file);
    {
        QFile mark(file);
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write("kept");
    }
    seam.texts.clear();
    seam.answer = 1; // 取消
    click("btn_exportOperators");
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("以下文件已存在，是否覆盖?\n") + QDir::toNativeSeparators(file)});
    EXPECT_EQ(readWhole(file), "kept");
    seam.answer = 0;
    {
        QFile back(file);
        ASSERT_TRUE(back.open(QIODevice::WriteOnly));
        back.write(exported);
    }

    // Gone from B线, back into 打样组 from the file.
    operators->selectAll();
    click("btn_deleteOperator");
    ASSERT_TRUE(waitUntil([&] { return !center().operatorMap.contains(QStringLiteral("op03")); }));
    seam.texts.clear();
    select(QStringLiteral("样品间"), QStringLiteral("打样组"));
    seam.fileName = file;
    click("btn_importOperators");
    EXPECT_EQ(seam.lastDir, dir.path() + QLatin1Char('/')); // starts where the export went
    LanPeerRequest sent;
    ASSERT_TRUE(peer()->log().waitForMethod(0x001d, 8000, &sent));
    EXPECT_EQ(sent.args.value(0).toList().size(), 2); // one element per operator
    ASSERT_TRUE(waitUntil([&] { return seam.texts.contains(QStringLiteral("导入文件成功")); })) << seam.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(column(operators, 0), (QStringList{QStringLiteral("op08"), QStringLiteral("op03"), QStringLiteral("op04")}));
    const LanPeerSeed data = peer()->data();
    const operator_user* op03 = data.findOperator(QStringLiteral("op03"));
    ASSERT_NE(op03, nullptr);
    EXPECT_EQ(op03->name, QStringLiteral("孙强"));
    EXPECT_EQ(op03->password, QStringLiteral("op03-pw"));
    EXPECT_EQ(op03->lv2Name, QStringLiteral("打样组"));
}

namespace {

// A copy of a freshly written operator list whose sheet part is replaced.
QString withSheetPart(const QTemporaryDir& dir, const QString& name, const QByteArray& sheet)
{
    const QString plain = dir.filePath(name + QStringLiteral(".plain.xlsx"));
    QString error;
    EXPECT_TRUE(operatorlist::write(plain, {"用户名", "昵称", "密码"}, {{"op90", "n", "p"}}, &error));
    QZipReader reader(plain);
    const QString path = dir.filePath(name);
    QZipWriter writer(path);
    writer.setCompressionPolicy(QZipWriter::AlwaysCompress);
    bool replaced = false;
    for (const QZipReader::FileInfo& info : reader.fileInfoList()) {
        const bool isSheet = info.filePath == QLatin1String("xl/worksheets/sheet1.xml");
        replaced = replaced || isSheet;
        writer.addFile(info.filePath, isSheet ? sheet : reader.fileData(info.filePath));
    }
    writer.close();
    EXPECT_TRUE(replaced) << "the written workbook has no xl/worksheets/sheet1.xml";
    return path;
}

} // namespace

TEST_F(GroupAdminTest, HostileOperatorFilesAreRefusedClearlyAndNothingIsSentOrLost)
{
    open();
    QTemporaryDir dir;
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    const QByteArray header = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>用户名</t></is></c></row>";
    auto cell = [](const char* ref, const QByteArray& text) {
        return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    QByteArray manyCells;
    for (int row = 2; row < 2 + 30000; ++row)
        manyCells += "<row r=\"" + QByteArray::number(row) + "\"><c t=\"inlineStr\"><is><t>u</t></is></c>"
                     + "<c t=\"inlineStr\"><is><t>n</t></is></c><c t=\"inlineStr\"><is><t>p</t></is></c></row>";
    QFile binary(dir.filePath(QStringLiteral("renamed.xlsx")));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("\x7f" "ELF\x02\x01\x01\0", 8) + QByteArray(8192, '\x90'));
    binary.close();

    struct Case {
        const char* what;
        QString path;
    };
    const Case cases[] = {
        {"a DTD", withSheetPart(dir, QStringLiteral("dtd.xlsx"),
                                "<?xml version=\"1.0\"?>\n<!DOCTYPE worksheet [<!ENTITY e \"x\">]>"
                                "<worksheet><sheetData/></worksheet>")},
        // 17 MB of blanks, past the reader's 16 MB a part, in a few kilobytes.
        {"a zip bomb", withSheetPart(dir, QStringLiteral("bomb.xlsx"),
                                     head + QByteArray(17 << 20, ' ') + "<sheetData/></worksheet>")},
        {"a renamed binary", binary.fileName()},
        // Two cells claiming the whole sheet: walking its range would take
        // billions of steps.
        {"a sparse sheet spanning everything",
         withSheetPart(dir, QStringLiteral("sparse.xlsx"),
                       head + "<sheetData>" + header + "<row r=\"1048576\">" + cell("XFD1048576", "x")
                           + "</row></sheetData></worksheet>")},
        {"more cells than a list holds",
         withSheetPart(dir, QStringLiteral("cells.xlsx"),
                       head + "<sheetData>" + header + manyCells + "</sheetData></worksheet>")},
        {"not a sheet", withSheetPart(dir, QStringLiteral("broken.xlsx"), head + "<sheetData><row>")},
    };
    tabs->setCurrentIndex(2);
    select(QStringLiteral("样品间"), QStringLiteral("打样组"));
    const QStringList shown = column(operators, 0);
    ASSERT_EQ(shown, QStringList{QStringLiteral("op08")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seam.texts.clear();
        seam.titles.clear();
        seam.fileName = c.path;
        click("btn_importOperators");
        // The notice, then the refusal with its reason on a line of its own.
        ASSERT_EQ(seam.texts.size(), 2) << seam.texts.join(QLatin1Char('|')).toStdString();
        const QString prefix = QStringLiteral("文件无法导入\n");
        EXPECT_TRUE(seam.texts.at(1).startsWith(prefix)) << seam.texts.at(1).toStdString();
        EXPECT_GT(seam.texts.at(1).size(), prefix.size()) << "no reason given";
        EXPECT_EQ(seam.titles.at(1), QStringLiteral("失败"));
        EXPECT_EQ(column(operators, 0), shown);
    }
    {
        // In English the title reads as one, not as the word that ends the
        // window's "... failed" sentences.
        grouptest::EnglishScope english;
        ASSERT_TRUE(english.loaded());
        seam.texts.clear();
        seam.titles.clear();
        seam.fileName = cases[0].path;
        click("btn_importOperators");
        ASSERT_EQ(seam.titles.size(), 2);
        EXPECT_EQ(seam.titles.at(1), QStringLiteral("Failed"));
    }
    QMetaObject::invokeMethod(&center(), "queryPermissions", Q_ARG(QString, QString()), Q_ARG(QStringList, {}));
    ASSERT_TRUE(waitForMethod(peer(), 0x1010));
    EXPECT_TRUE(peer()->log().entries(0x001d).isEmpty());
    EXPECT_NE(peer()->data().findOperator(QStringLiteral("op08")), nullptr);
}

// The other ways operators come in: one from its dialog, whose three fields
// must reach the server in their own places, and list files whose bad row
// or missing operators are named and send nothing.
TEST_F(GroupAdminTest, ANewOperatorKeepsItsFieldsAndBadListsAreNamedBeforeSending)
{
    open();
    tabs->setCurrentIndex(2);
    select(QStringLiteral("样品间"), QStringLiteral("打样组"));
    seam.dialogHandler = [](QDialog* d) {
        return fillAndOk(d, {{"lineEdit_UserOrMacname", QStringLiteral("op51")},
                             {"lineEdit_OperatorName", QStringLiteral("周五一")},
                             {"lineEdit_PwdOruuid", QStringLiteral("op51-pw")}});
    };
    click("btn_addOperator");
    ASSERT_TRUE(waitUntil([&] { return !seam.texts.isEmpty(); }));
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("新增操作员成功")});
    EXPECT_EQ(column(operators, 0), (QStringList{QStringLiteral("op08"), QStringLiteral("op51")}));
    EXPECT_EQ(column(operators, 1).last(), QStringLiteral("周五一"));
    const LanPeerSeed data = peer()->data();
    const operator_user* added = data.findOperator(QStringLiteral("op51"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->name, QStringLiteral("周五一"));
    EXPECT_EQ(added->password, QStringLiteral("op51-pw"));
    EXPECT_EQ(added->lv1Name, QStringLiteral("样品间"));
    EXPECT_EQ(added->lv2Name, QStringLiteral("打样组"));

    QTemporaryDir dir;
    const QStringList header{QStringLiteral("用户名"), QStringLiteral("昵称"), QStringLiteral("密码")};
    struct Case {
        const char* name;
        QList<QStringList> rows;
        QString text;
    };
    const Case cases[] = {
        {"nickless.xlsx", {{"op61", "六一", "p61"}, {"op62", "", "p62"}}, QStringLiteral("第3行格式错误：缺少昵称")},
        {"headonly.xlsx", {}, QStringLiteral("文件为空")},
    };
    peer()->log().clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(operatorlist::write(path, header, c.rows, nullptr));
        seam.texts.clear();
        seam.titles.clear();
        seam.fileName = path;
        click("btn_importOperators");
        ASSERT_EQ(seam.texts.size(), 2) << seam.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(seam.texts.at(1), c.text);
        EXPECT_EQ(seam.titles.at(1), QStringLiteral("失败"));
    }
    QMetaObject::invokeMethod(&center(), "queryPermissions", Q_ARG(QString, QString()), Q_ARG(QStringList, {}));
    ASSERT_TRUE(waitForMethod(peer(), 0x1010));
    EXPECT_TRUE(peer()->log().entries(0x001d).isEmpty());
    EXPECT_EQ(peer()->data().findOperator(QStringLiteral("op61")), nullptr);
    EXPECT_EQ(column(operators, 0), (QStringList{QStringLiteral("op08"), QStringLiteral("op51")}));
}

// ---- refused edits

// The peer refuses each request twice: first one the window did not make
// (the dispatcher's own call), which must pass without a word, then the
// window's own, which is reported once and leaves the window as the server
// has it.
TEST_F(GroupAdminTest, RefusedEditsAreReportedOnlyByTheWindowThatAskedForThem)
{
    open();
    const QString lv1 = QStringLiteral("一车间");
    const QString lv2 = QStringLiteral("A线");
    const MapStringStringList linaGroups{{QStringLiteral("二车间"), {QStringLiteral("C线"), QStringLiteral("D线")}}};
    struct Case {
        const char* name;
        quint16 method;
        std::function<std::unique_ptr<QSignalSpy>()> answers; // the dispatcher's result signal
        std::function<void()> other;                          // the same request, not from the window
        std::function<void()> own;                            // the window's request
        QStringList texts;                                    // what the window says, in order
        std::function<void()> check;
    };
    const Case cases[] = {
        {"group permission", 0x0019,
         [] { return std::make_unique<QSignalSpy>(&center(), &QDealCenter::sUpdateUserGroupPermissionResult); },
         [&] { center().updateUserGroupPermission(QStringLiteral("lina"), linaGroups, true); },
         [&] {
             tabs->setCurrentIndex(0);
             select(QStringLiteral("办公室"), QStringLiteral("班组长"));
             seam.dialogHandler = [](QDialog* d) {
                 for (QCheckBox* box : d->findChildren<QCheckBox*>())
                     if (box->text() == QStringLiteral("D线"))
                         box->click();
                 return int(QDialog::Accepted);
             };
             dlg->on_tableWidget_user_cellClicked(rowOf(users, 1, QStringLiteral("lina")), 4);
         },
         {QStringLiteral("更新失败")},
         {}},
        {"operator", 0x001e, [] { return std::make_unique<QSignalSpy>(&center(), &QDealCenter::sUpdateOperatorResult); },
         [] {
             const operator_record* op = center().operatorMap.value(QStringLiteral("op03"));
             center().updateOperator(QString(), QStringLiteral("op03"), op->name, QStringLiteral("别名"), op->password,
                                     op->password, op->isLimitLogin, op->isLimitLogin);
         },
         [&] {
             tabs->setCurrentIndex(2);
             select(QStringLiteral("一车间"), QStringLiteral("B线"));
             seam.dialogHandler = [](QDialog* d) {
                 return fillAndOk(d, {{"lineEdit_OperatorName", QStringLiteral("新名")}});
             };
             dlg->on_tableWidget_operator_cellClicked(rowOf(operators, 0, QStringLiteral("op03")), 2);
         },
         {QStringLiteral("更新失败")},
         [&] {
             const int row = rowOf(operators, 0, QStringLiteral("op03"));
             EXPECT_EQ(operators->item(row, 1)->text(), center().operatorMap.value(QStringLiteral("op03"))->name);
         }},
        {"machine order", 0x0016, [] { return std::make_unique<QSignalSpy>(&center(), &QDealCenter::sSortItemResult); },
         [&] {
             QStringList reversed = center().getGroupMacInfo(lv1, lv2).uuids;
             std::reverse(reversed.begin(), reversed.end());
             center().sortItem(QString(), lv1, lv2, reversed);
         },
         [&] {
             tabs->setCurrentIndex(1);
             select(lv1, lv2);
             macs->setCurrentItem(macs->item(0, 2));
             click("btn_down");
             ASSERT_NE(column(macs, 1), center().getGroupMacInfo(lv1, lv2).uuids);
             click("btn_ok");
         },
         {QStringLiteral("是否要保存并更新到数据?"), QStringLiteral("更新失败")},
         [&] { EXPECT_EQ(column(macs, 1), center().getGroupMacInfo(lv1, lv2).uuids); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seam.texts.clear();
        peer()->refuseNext(c.method);
        peer()->refuseNext(c.method);
        const std::unique_ptr<QSignalSpy> answers = c.answers();
        c.other();
        ASSERT_TRUE(waitUntil([&] { return answers->count() == 1; }));
        EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QLatin1Char('|')).toStdString();
        c.own();
        ASSERT_TRUE(waitUntil([&] { return answers->count() == 2; }));
        EXPECT_FALSE(answers->at(1).at(0).toBool());
        EXPECT_EQ(dlg->pendingCount(), 0);
        EXPECT_EQ(seam.texts, c.texts);
        if (c.check)
            c.check();
    }
}

// Another client edits the same account or operator while the edit dialog
// is open here: what the user changes here is sent, what the user left
// alone keeps the other client's value instead of the one the dialog showed.
TEST_F(GroupAdminTest, EditDialogKeepsChangesMadeElsewhereWhileItWasOpen)
{
    open();
    struct Case {
        const char* name;
        quint16 method;
        std::function<void()> show;                 // the group and tab of the row
        std::function<void(ZVProtocolResolver&)> other; // the other client's change, as the server tells it
        std::function<bool()> arrived;              // the dispatcher holds the other change
        QList<QPair<const char*, QString>> typed;   // what the user changes here
        std::function<void()> edit;
        const char* sent;                           // the request's arguments, joined by |
    };
    const Case cases[] = {
        {"account: password changed elsewhere, nickname here", 0x0017,
         [&] {
             tabs->setCurrentIndex(0);
             select(QStringLiteral("办公室"), QStringLiteral("班组长"));
         },
         [](ZVProtocolResolver& r) {
             r.lanUpdateClientResponse(true, QStringLiteral("lina"), QStringLiteral("lina"), QStringLiteral("李娜"),
                                       QStringLiteral("李娜"), QStringLiteral("ln-2024"), QStringLiteral("ln-2025"),
                                       false, true);
         },
         [] { return center().userMap.value(QStringLiteral("lina"))->password == QStringLiteral("ln-2025"); },
         {{"lineEdit_UserOrMacname", QStringLiteral("娜娜")}},
         [&] { dlg->userItemDoubleClicked(users->item(rowOf(users, 1, QStringLiteral("lina")), 0)); },
         "lina|lina|李娜|娜娜|ln-2025|ln-2025|true|true"},
        {"operator: nickname and limit changed elsewhere, password here", 0x001e,
         [&] {
             tabs->setCurrentIndex(2);
             select(QStringLiteral("一车间"), QStringLiteral("B线"));
         },
         [](ZVProtocolResolver& r) {
             r.lanUpdateOperatorResponse(true, QStringLiteral("op03"), QStringLiteral("孙强"), QStringLiteral("孙强强"),
                                         QStringLiteral("op03-pw"), QStringLiteral("op03-pw"), false, true);
         },
         [] { return center().operatorMap.value(QStringLiteral("op03"))->name == QStringLiteral("孙强强"); },
         {{"lineEdit_PwdOruuid", QStringLiteral("op03-new")}},
         [&] { dlg->updateOperator(operators->item(rowOf(operators, 0, QStringLiteral("op03")), 0)); },
         "op03|孙强强|孙强强|op03-pw|op03-new|true|true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        seam.dialogHandler = [&](QDialog* d) {
            EXPECT_EQ(peer()->runScript(c.other), 1);
            EXPECT_TRUE(waitUntil(c.arrived));
            return fillAndOk(d, c.typed);
        };
        c.edit();
        LanPeerRequest request;
        ASSERT_TRUE(peer()->log().waitForMethod(c.method, 5000, &request));
        QStringList sent;
        for (const QVariant& arg : request.args)
            sent << arg.toString();
        EXPECT_EQ(sent.join(QLatin1Char('|')).toStdString(), c.sent);
    }
}

// This window's edit waits for its answer while another client's edit of
// another account or operator is answered first: that answer updates its
// row silently and the window still reports its own answer.
TEST_F(GroupAdminTest, AnotherClientsEditAnsweredFirstDoesNotTakeTheOwnReport)
{
    open();
    struct Case {
        const char* name;
        quint16 method;
        std::function<void()> own;   // the window's edit, refused by the peer
        std::function<void()> other; // another client's edit, answered here first
        std::function<void()> check;
    };
    const Case cases[] = {
        {"account", 0x0017,
         [&] {
             tabs->setCurrentIndex(0);
             select(QStringLiteral("办公室"), QStringLiteral("班组长"));
             seam.dialogHandler = [](QDialog* d) {
                 return fillAndOk(d, {{"lineEdit_UserOrMacname", QStringLiteral("娜娜")}});
             };
             dlg->userItemDoubleClicked(users->item(rowOf(users, 1, QStringLiteral("lina")), 0));
         },
         [] {
             center().updateClientResult(true, QStringLiteral("zhangwei"), QStringLiteral("zhangwei"),
                                         QStringLiteral("张伟"), QStringLiteral("张大伟"), QStringLiteral("zw-2024"),
                                         QStringLiteral("zw-2024"), false, false);
         },
         [&] {
             EXPECT_EQ(users->item(rowOf(users, 1, QStringLiteral("zhangwei")), 0)->text(), QStringLiteral("张大伟"));
             EXPECT_EQ(users->item(rowOf(users, 1, QStringLiteral("lina")), 0)->text(), QStringLiteral("李娜"));
         }},
        {"operator", 0x001e,
         [&] {
             tabs->setCurrentIndex(2);
             select(QStringLiteral("一车间"), QStringLiteral("B线"));
             seam.dialogHandler = [](QDialog* d) {
                 return fillAndOk(d, {{"lineEdit_OperatorName", QStringLiteral("新名")}});
             };
             dlg->updateOperator(operators->item(rowOf(operators, 0, QStringLiteral("op03")), 0));
         },
         [&] {
             const QString other = QStringLiteral("op04");
             const operator_record* op = center().operatorMap.value(other);
             center().updateOperatorResult(true, other, op->name, QStringLiteral("别名"), op->password, op->password,
                                           op->isLimitLogin, op->isLimitLogin);
         },
         [&] {
             const int row = rowOf(operators, 0, QStringLiteral("op03"));
             EXPECT_EQ(operators->item(row, 1)->text(), center().operatorMap.value(QStringLiteral("op03"))->name);
             EXPECT_TRUE(column(operators, 1).contains(QStringLiteral("别名")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seam.texts.clear();
        peer()->refuseNext(c.method);
        // The own request is queued to the network; the other answer is
        // delivered here on the spot, so it comes first.
        c.own();
        c.other();
        EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(waitUntil([&] { return !seam.texts.isEmpty(); }));
        // The window's own report comes first; a failure message of the
        // dispatcher may follow, and goes before the next case starts.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(seam.texts.first(), QStringLiteral("更新失败"));
        EXPECT_FALSE(seam.texts.contains(QStringLiteral("更新成功")));
        EXPECT_EQ(dlg->pendingCount(), 0);
        c.check();
    }
}

// Another client removes the group, or a group beside it, while the user
// answers a question or fills in a dialog about it: the server would not
// answer a request for what is gone, so none is sent, the busy indicator
// does not wait for one, and the user is told.
TEST_F(GroupAdminTest, AGroupGoneWhileItsDialogWasOpenIsReportedAndNotSent)
{
    open();
    const auto dropDuring = [&](const QString& lv1, const QString& lv2) {
        EXPECT_TRUE(peer()->pushGroupRemoval(lv1, lv2));
        EXPECT_TRUE(waitUntil([&] {
            const MapStringStringList groups = center().getLv2NamesMap();
            return lv2.isEmpty() ? !groups.contains(lv1) : !groups.value(lv1).contains(lv2);
        }));
    };
    struct Case {
        const char* name;
        QString lv1, lv2;     // the group selected
        const char* button;
        QString goneLv1, goneLv2; // what another client removes meanwhile
        quint16 method;       // the request that must not go
        QString told;
    };
    const Case cases[] = {
        {"sort a level-1 group whose level-2 group went", QStringLiteral("二车间"), QString(), "btn_sortGroup",
         QStringLiteral("二车间"), QStringLiteral("D线"), 0x0015, QStringLiteral("分组 二车间 已被修改，请重新排序")},
        {"rename a level-2 group", QStringLiteral("二车间"), QStringLiteral("C线"), "btn_editGroup",
         QStringLiteral("二车间"), QStringLiteral("C线"), 0x0014, QStringLiteral("分组 二车间-C线 已不存在")},
        {"rename a level-1 group", QStringLiteral("样品间"), QString(), "btn_editGroup", QStringLiteral("样品间"),
         QString(), 0x0013, QStringLiteral("分组 样品间 已不存在")},
        {"delete a level-2 group", QStringLiteral("一车间"), QStringLiteral("B线"), "btn_deleteGroup",
         QStringLiteral("一车间"), QStringLiteral("B线"), 0x0012, QStringLiteral("分组 一车间-B线 已不存在")},
        {"sort a level-1 group that went", QStringLiteral("一车间"), QString(), "btn_sortGroup",
         QStringLiteral("一车间"), QString(), 0x0015, QStringLiteral("分组 一车间 已不存在")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.lv1, c.lv2);
        peer()->log().clear();
        seam.texts.clear();
        seam.busyRuns = 0;
        seam.dialogHandler = [&](QDialog* d) {
            dropDuring(c.goneLv1, c.goneLv2);
            if (auto* edit = qobject_cast<GroupManagementEditDlg*>(d))
                return fillAndOk(edit, {{c.lv2.isEmpty() ? "comboBox_Lv1Group" : "comboBox_Lv2Group",
                                         QStringLiteral("新名")}});
            return int(QDialog::Accepted);
        };
        // The delete question is the window's only message box before the
        // request.
        seam.onMessage = [&](const QString&) {
            if (seam.texts.size() == 1 && QLatin1String(c.button) == QLatin1String("btn_deleteGroup"))
                dropDuring(c.goneLv1, c.goneLv2);
        };
        click(c.button);
        EXPECT_EQ(seam.texts.value(seam.texts.size() - 1), c.told);
        EXPECT_EQ(seam.busyRuns, 0);
        EXPECT_EQ(dlg->pendingCount(), 0);
        QMetaObject::invokeMethod(&center(), "queryPermissions", Q_ARG(QString, QString()), Q_ARG(QStringList, {}));
        ASSERT_TRUE(waitForMethod(peer(), 0x1010));
        EXPECT_FALSE(methods(peer()).contains(c.method));
    }
    seam.onMessage = nullptr;
}

// Another client reorders the level-2 groups while the user sorts them:
// the same groups in another order are still a valid sort, so the user's
// order is sent and becomes the order, whether it is the shown one or the
// one the other client chose.
TEST_F(GroupAdminTest, AReorderElsewhereWhileTheSortIsOpenStillSendsTheUsersOrder)
{
    open();
    const QString lv1 = QStringLiteral("二车间");
    const QStringList shown{QStringLiteral("C线"), QStringLiteral("D线")};
    const QStringList reordered{QStringLiteral("D线"), QStringLiteral("C线")};
    struct Case {
        const char* name;
        bool userMovesUp; // the second group up: the other client's order
        QStringList sent;
    };
    for (const Case& c : {Case{"user keeps the order shown", false, shown},
                          Case{"user makes the order the other client made", true, reordered}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(center().getLv2NamesMap().value(lv1), shown);
        select(lv1);
        peer()->log().clear();
        seam.texts.clear();
        seam.busyRuns = 0;
        seam.dialogHandler = [&](QDialog* d) {
            center().sortGroupResult(lv1, reordered);
            if (c.userMovesUp) {
                d->findChild<QListWidget*>(QStringLiteral("listWidget"))->setCurrentRow(1);
                qobject_cast<DKGroupSortDlg*>(d)->on_btn_up_clicked();
            }
            return int(QDialog::Accepted);
        };
        click("btn_sortGroup");
        LanPeerRequest sent;
        ASSERT_TRUE(peer()->log().waitForMethod(0x0015, 1000, &sent));
        EXPECT_EQ(sent.args.value(1).toStringList(), c.sent);
        EXPECT_EQ(seam.texts, QStringList{});
        EXPECT_EQ(seam.busyRuns, 1);
        EXPECT_TRUE(waitUntil([&] { return center().getLv2NamesMap().value(lv1) == c.sent; }));
        EXPECT_EQ(dlg->pendingCount(), 0);
    }
}

// Another client reorders the level-2 groups while one of them is shown
// here. The tree takes the new order, and the shown group stays the
// selected one: saving its machine order names it, not the group that
// took its place in the tree.
TEST_F(GroupAdminTest, AReorderElsewhereKeepsTheShownGroupSelected)
{
    open();
    tabs->setCurrentIndex(1);
    const QString lv1 = QStringLiteral("一车间");
    select(lv1, QStringLiteral("A线"));
    center().sortGroup(QString(), lv1, {QStringLiteral("B线"), QStringLiteral("A线")});
    QTreeWidgetItem* top = treeItem(tree, lv1);
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(waitUntil([&] { return top->child(0)->text(0) == QStringLiteral("B线"); }));
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("A线"));
    EXPECT_TRUE(tree->currentItem()->isSelected());
    EXPECT_EQ(caption->text(), QStringLiteral("一车间-A线"));

    macs->setCurrentItem(macs->item(0, 2));
    click("btn_down");
    const QStringList order = column(macs, 1);
    click("btn_ok");
    LanPeerRequest sent;
    ASSERT_TRUE(peer()->log().waitForMethod(0x0016, 8000, &sent));
    EXPECT_EQ(sent.args.value(1).toString(), QStringLiteral("A线"));
    EXPECT_EQ(sent.args.value(2).toStringList(), order);
    EXPECT_TRUE(waitUntil([&] { return seam.texts.contains(QStringLiteral("排序成功")); }))
        << seam.texts.join(QLatin1Char('|')).toStdString();
}

// Another client removes a group that is not the one shown: the shown
// group keeps its caption, tree selection and rows.
TEST_F(GroupAdminTest, AnotherGroupGoingLeavesTheShownGroupAsItWas)
{
    open();
    tabs->setCurrentIndex(1);
    QTreeWidgetItem* shown = treeItem(tree, QStringLiteral("二车间"), QStringLiteral("C线"));
    ASSERT_NE(shown, nullptr);
    tree->setCurrentItem(shown);
    select(QStringLiteral("二车间"), QStringLiteral("C线"));
    ASSERT_EQ(macs->rowCount(), 4);
    for (const QPair<QString, QString>& gone : {qMakePair(QStringLiteral("样品间"), QString()),
                                                qMakePair(QStringLiteral("二车间"), QStringLiteral("D线"))}) {
        SCOPED_TRACE(gone.first.toStdString() + gone.second.toStdString());
        ASSERT_TRUE(peer()->pushGroupRemoval(gone.first, gone.second));
        ASSERT_TRUE(waitUntil([&] { return !treeItem(tree, gone.first, gone.second); }));
        EXPECT_EQ(caption->text(), QStringLiteral("二车间-C线"));
        EXPECT_EQ(tree->currentItem(), shown);
        EXPECT_EQ(macs->rowCount(), 4);
    }
    // The shown group itself going empties all three.
    ASSERT_TRUE(peer()->pushGroupRemoval(QStringLiteral("二车间"), QStringLiteral("C线")));
    ASSERT_TRUE(waitUntil([&] { return caption->text().isEmpty(); }));
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_EQ(macs->rowCount(), 0);
}

// A shown level-1 group that loses one of its level-2 groups elsewhere is
// still there: it keeps its caption and tree selection until its last
// level-2 group takes it along.
TEST_F(GroupAdminTest, AShownLevel1GroupStaysShownUntilItsLastLevel2GroupGoes)
{
    open();
    const QString lv1 = QStringLiteral("一车间");
    QTreeWidgetItem* shown = treeItem(tree, lv1, QString());
    ASSERT_NE(shown, nullptr);
    select(lv1);
    ASSERT_EQ(caption->text(), lv1);
    ASSERT_TRUE(peer()->pushGroupRemoval(lv1, QStringLiteral("B线")));
    ASSERT_TRUE(waitUntil([&] { return !treeItem(tree, lv1, QStringLiteral("B线")); }));
    EXPECT_EQ(caption->text(), lv1);
    EXPECT_EQ(tree->currentItem(), shown);
    ASSERT_TRUE(peer()->pushGroupRemoval(lv1, QStringLiteral("A线")));
    ASSERT_TRUE(waitUntil([&] { return !treeItem(tree, lv1, QString()); }));
    EXPECT_EQ(caption->text(), QString());
    EXPECT_EQ(tree->currentItem(), nullptr);
}

// A machine whose group goes elsewhere while its rename dialog is open:
// the user is told and no rename is sent.
TEST_F(GroupAdminTest, AMachineGoneWhileItsRenameWasOpenIsReportedAndNotSent)
{
    open();
    tabs->setCurrentIndex(1);
    select(QStringLiteral("二车间"), QStringLiteral("C线"));
    const QString c01 = uuidOf(QStringLiteral("C-01"));
    const int row = rowOf(macs, 1, c01);
    ASSERT_GE(row, 0);
    seam.dialogHandler = [&](QDialog* d) {
        EXPECT_TRUE(peer()->pushGroupRemoval(QStringLiteral("二车间"), QStringLiteral("C线")));
        EXPECT_TRUE(waitUntil([&] { return !center().macMap.contains(c01); }));
        return fillAndOk(d, {{"lineEdit_UserOrMacname", QStringLiteral("C-01新")}});
    };
    peer()->log().clear();
    dlg->updateMacName(macs->item(row, 2));
    EXPECT_EQ(seam.texts, QStringList{QStringLiteral("设备 C-01 已不存在")});
    QMetaObject::invokeMethod(&center(), "queryPermissions", Q_ARG(QString, QString()), Q_ARG(QStringList, {}));
    ASSERT_TRUE(waitForMethod(peer(), 0x1010));
    EXPECT_FALSE(methods(peer()).contains(0x0402));
}

// ---- as a user sees it

TEST_F(GroupAdminTest, Screenshots)
{
    if (grouptest::screenshotDir().isEmpty())
        GTEST_SKIP() << "ZV_GROUPS_SCREENSHOTS not set";
    struct Shot {
        const char* account;
        bool isAdmin, isSuper;
        const char* name;
    };
    const Shot shots[] = {
        {"admin", true, true, "groupadmin-super"},
        {"zuzhang", true, false, "groupadmin-zuzhang"},
    };
    // The two screens the window is used on: a laptop's and a desktop's.
    const QSize screens[] = {{1366, 740}, {1920, 1000}};
    for (const QString& language : grouptest::screenshotLanguages()) {
        std::unique_ptr<grouptest::EnglishScope> english;
        ASSERT_TRUE(grouptest::enterLanguage(language, english)) << "no English translation in the build";
        for (const Shot& s : shots) {
            for (const QSize& screen : screens) {
                const QString name = QStringLiteral("%1-%2-%3").arg(QLatin1String(s.name), language).arg(screen.width());
                SCOPED_TRACE(name.toStdString());
                open(QString::fromLatin1(s.account), s.isAdmin, s.isSuper);
                dlg->resize(screen);
                dlg->show();
                select(QStringLiteral("办公室"), QStringLiteral("班组长"));
                if (!s.isSuper)
                    select(QStringLiteral("一车间"), QStringLiteral("A线"));
                grouptest::saveWidget(dlg.get(), name + (s.isSuper ? QStringLiteral("-users") : QStringLiteral("-machines")));
                if (s.isSuper) {
                    tabs->setCurrentIndex(1);
                    select(QStringLiteral("一车间"), QStringLiteral("A线"));
                    grouptest::saveWidget(dlg.get(), name + QStringLiteral("-machines"));
                }
                tabs->setCurrentIndex(2);
                select(QStringLiteral("一车间"), QStringLiteral("A线"));
                grouptest::saveWidget(dlg.get(), name + QStringLiteral("-operators"));
                dlg.reset();
                session.reset();
            }
        }
        open();
        dlg->show();
        select(QStringLiteral("办公室"), QStringLiteral("班组长"));
        seam.dialogHandler = [&language](QDialog* d) {
            d->show();
            grouptest::saveWidget(d, QStringLiteral("group-permission-") + language);
            return int(QDialog::Rejected);
        };
        dlg->on_tableWidget_user_cellClicked(rowOf(users, 1, QStringLiteral("lina")), 4);
        seam.dialogHandler = nullptr;

        // An account listed without rights, and the operator import's
        // refusals in the box the program shows them in.
        dlg->resize(1366, 740);
        select(QStringLiteral("样品间"), QStringLiteral("打样组"));
        grouptest::saveWidget(dlg.get(), QStringLiteral("groupadmin-norights-") + language);
        tabs->setCurrentIndex(2);
        select(QStringLiteral("样品间"), QStringLiteral("打样组"));
        // A refusal in the box the program shows it in.
        const auto saveBox = [&language](const QString& title, const QString& text, const char* context,
                                         const QString& name) {
            QMessageBox box;
            box.setWindowTitle(title);
            box.setTextFormat(Qt::PlainText);
            box.setText(text);
            box.addButton(QCoreApplication::translate(context, "确定"), QMessageBox::ActionRole);
            box.show();
            grouptest::saveWidget(&box, name + language);
        };
        QTemporaryDir dir;
        const struct {
            const char* name;
            QStringList header;
            QList<QStringList> rows;
        } lists[] = {
            {"header", {"姓名", "工号", ""}, {{"张三", "1001", ""}}},
            {"password", {"用户名", "昵称", "密码"}, {{"op61", "六一", "p"}, {"op62", "六二", ""}}},
            {"known", {"用户名", "昵称", "密码"}, {{"op71", "七一", "p"}, {"op01", "赵磊", "p"}, {"op03", "孙强", "p"}}},
            {"lookalike", {"用户名", "昵称", "密码"}, {{"op81", "八一", "p"}, {"op01 ", "赵磊", "p"}}},
        };
        for (const auto& list : lists) {
            seam.fileName = dir.filePath(QLatin1String(list.name) + QStringLiteral(".xlsx"));
            ASSERT_TRUE(operatorlist::write(seam.fileName, list.header, list.rows, nullptr));
            seam.texts.clear();
            seam.titles.clear();
            click("btn_importOperators");
            ASSERT_EQ(seam.texts.size(), 2);
            saveBox(seam.titles.at(1), seam.texts.at(1), "DKGroupManagementDlg",
                    QStringLiteral("operator-import-%1-").arg(QLatin1String(list.name)));
        }

        // A new account named like another but for a blank: the dialog as
        // the user left it, and the refusal.
        tabs->setCurrentIndex(0);
        select(QStringLiteral("办公室"), QStringLiteral("管理组"));
        seam.texts.clear();
        seam.titles.clear();
        seam.dialogHandler = [&language](QDialog* d) {
            d->show();
            const int result = fillAndOk(d, {{"lineEdit_UserOrMacname", QStringLiteral("admin ")},
                                             {"lineEdit_OperatorName", QStringLiteral("管理员")},
                                             {"lineEdit_PwdOruuid", QStringLiteral("pw")}});
            grouptest::saveWidget(d, QStringLiteral("newuser-lookalike-") + language);
            return result;
        };
        click("btn_addUser");
        seam.dialogHandler = nullptr;
        ASSERT_EQ(seam.texts.size(), 1);
        saveBox(seam.titles.at(0), seam.texts.at(0), "GroupManagementEditDlg", QStringLiteral("newuser-lookalike-box-"));
        dlg.reset();
        session.reset();
    }
}

// A request the server let go unanswered or refused, tried again at once
// with the same entries: the second goes through, and nothing of the first
// is left waiting in the window.
TEST_F(GroupAdminTest, ASecondTryAfterARefusalGoesThrough)
{
    open();
    struct Case {
        const char* name;
        quint16 method;
        bool silent; // the refusal carries no answer: the user ends the wait
        std::function<void()> act;
        QString success;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"new group", 0x0010, true,
         [&] {
             seam.dialogHandler = [](QDialog* d) {
                 return fillAndOk(d, {{"comboBox_Lv1Group", QStringLiteral("三车间")},
                                      {"comboBox_Lv2Group", QStringLiteral("E线")}});
             };
             click("btn_appendGroup");
         },
         QStringLiteral("添加成功"),
         [&] { return peer()->data().hasGroup(QStringLiteral("三车间"), QStringLiteral("E线"))
                      && treeItem(tree, QStringLiteral("三车间"), QStringLiteral("E线")); }},
        {"group rename", 0x0014, true,
         [&] {
             select(QStringLiteral("二车间"), QStringLiteral("D线"));
             seam.dialogHandler = [](QDialog* d) { return fillAndOk(d, {{"comboBox_Lv2Group", QStringLiteral("D3线")}}); };
             click("btn_editGroup");
         },
         QStringLiteral("修改成功"),
         [&] { return peer()->data().hasGroup(QStringLiteral("二车间"), QStringLiteral("D3线"))
                      && treeItem(tree, QStringLiteral("二车间"), QStringLiteral("D3线")); }},
        {"new account", 0x001a, true,
         [&] {
             tabs->setCurrentIndex(0);
             select(QStringLiteral("办公室"), QStringLiteral("班组长"));
             seam.dialogHandler = [](QDialog* d) {
                 return fillAndOk(d, {{"lineEdit_UserOrMacname", QStringLiteral("xiaoli")},
                                      {"lineEdit_OperatorName", QStringLiteral("小李")},
                                      {"lineEdit_PwdOruuid", QStringLiteral("xl-2024")}});
             };
             click("btn_addUser");
         },
         QStringLiteral("添加成功"),
         [&] { return column(users, 1).contains(QStringLiteral("xiaoli")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seam.texts.clear();
        const int asked = peer()->log().entries(c.method).size();
        peer()->refuseNext(c.method);
        seam.cancelBusy = c.silent;
        c.act();
        ASSERT_TRUE(waitUntil([&] { return peer()->log().entries(c.method).size() == asked + 1; }));
        EXPECT_EQ(dlg->pendingCount(), 0);
        EXPECT_FALSE(c.done());
        seam.cancelBusy = false;
        seam.texts.clear();
        c.act();
        ASSERT_TRUE(waitUntil([&] { return peer()->log().entries(c.method).size() == asked + 2; }));
        EXPECT_TRUE(waitUntil([&] { return c.done(); }));
        EXPECT_EQ(seam.texts, QStringList{c.success});
        EXPECT_EQ(dlg->pendingCount(), 0);
    }
}

// A deletion the server refuses rebuilds the table; the rows the user chose
// stay chosen, so that trying again is one click, and only those go.
TEST_F(GroupAdminTest, ARefusedDeletionKeepsTheChosenRowsForTheNextTry)
{
    open();
    struct Case {
        const char* name;
        int tab;
        const char* button;
        quint16 method;
        QString lv1, lv2;
        int keyColumn;
    };
    const Case cases[] = {
        {"accounts", 0, "btn_deleteUser", 0x001b, QStringLiteral("办公室"), QStringLiteral("班组长"), 1},
        {"operators", 2, "btn_deleteOperator", 0x0020, QStringLiteral("一车间"), QStringLiteral("B线"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTableWidget* table = c.tab == 0 ? users : operators;
        tabs->setCurrentIndex(c.tab);
        select(c.lv1, c.lv2);
        const QStringList before = column(table, c.keyColumn);
        ASSERT_GE(before.size(), 2);
        const QStringList chosen = before.mid(before.size() - 2);
        selectRowsWithKeys(table, c.keyColumn, chosen);
        seam.texts.clear();
        peer()->refuseNext(c.method);
        click(c.button);
        ASSERT_TRUE(waitUntil([&] { return seam.texts.contains(QStringLiteral("删除失败")); }))
            << seam.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(column(table, c.keyColumn), before);
        QStringList stillChosen;
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, c.keyColumn) && table->item(row, c.keyColumn)->isSelected())
                stillChosen << table->item(row, c.keyColumn)->text();
        EXPECT_EQ(stillChosen, chosen);

        seam.texts.clear();
        click(c.button);
        LanPeerRequest sent;
        ASSERT_TRUE(waitUntil([&] { return seam.texts.contains(QStringLiteral("删除成功")); }))
            << seam.texts.join(QLatin1Char('|')).toStdString();
        const QList<LanPeerRequest> asked = peer()->log().entries(c.method);
        ASSERT_EQ(asked.size(), 2);
        EXPECT_EQ(asked.last().args.value(0).toStringList(), chosen);
        EXPECT_EQ(column(table, c.keyColumn), before.mid(0, before.size() - 2));
    }
}

// Lists written by another program (openpyxl): a sheet that is not an
// operator list, a row without a password and rows naming operators the
// server holds are refused with the row named, before anything is sent;
// the export's header in the other languages imports.
TEST_F(GroupAdminTest, OperatorListsFromOtherProgramsAreCheckedRowByRowBeforeSending)
{
    static QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(GROUPS_PYTHON),
            {QStringLiteral(OPERATOR_FIXTURES), dir.path(), "staff", "nopassword", "known", "english", "traditional"});
    ASSERT_TRUE(p.waitForFinished(60000));
    if (p.exitCode() == 77)
        GTEST_SKIP() << "python3-openpyxl";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    open();
    tabs->setCurrentIndex(2);
    select(QStringLiteral("样品间"), QStringLiteral("打样组"));
    const QStringList shown = column(operators, 0);
    auto import = [&](const char* kind) {
        seam.texts.clear();
        seam.titles.clear();
        seam.fileName = dir.filePath(QString::fromLatin1(kind) + QStringLiteral(".xlsx"));
        click("btn_importOperators");
    };
    struct Refused {
        const char* kind;
        QString text;
    };
    const Refused refused[] = {
        {"staff", QStringLiteral("第1行不是操作员列表的表头：应依次为 用户名、昵称、密码")},
        {"nopassword", QStringLiteral("第3行格式错误：缺少密码")},
        {"known", QStringLiteral("2 行的操作员已存在，未导入任何操作员：\n第3行 op01\n第5行 op03")},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.kind);
        import(r.kind);
        ASSERT_EQ(seam.texts.size(), 2) << seam.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(seam.texts.at(1), r.text);
        EXPECT_EQ(seam.titles.at(1), QStringLiteral("失败"));
        EXPECT_EQ(column(operators, 0), shown);
    }
    QMetaObject::invokeMethod(&center(), "queryPermissions", Q_ARG(QString, QString()), Q_ARG(QStringList, {}));
    ASSERT_TRUE(waitForMethod(peer(), 0x1010));
    EXPECT_TRUE(peer()->log().entries(0x001d).isEmpty());
    EXPECT_EQ(peer()->data().findOperator(QStringLiteral("op71")), nullptr);

    struct Taken {
        const char* kind;
        QStringList users;
    };
    const Taken taken[] = {
        {"english", {QStringLiteral("op81"), QStringLiteral("13800000081")}},
        {"traditional", {QStringLiteral("op83")}},
    };
    int sent = 0;
    for (const Taken& t : taken) {
        SCOPED_TRACE(t.kind);
        import(t.kind);
        ASSERT_TRUE(waitForMethod(peer(), 0x001d, ++sent));
        ASSERT_TRUE(waitUntil([&] { return seam.texts.contains(QStringLiteral("导入文件成功")); }))
            << seam.texts.join(QLatin1Char('|')).toStdString();
        const LanPeerSeed data = peer()->data();
        for (const QString& user : t.users) {
            const operator_user* op = data.findOperator(user);
            ASSERT_NE(op, nullptr) << qPrintable(user);
            EXPECT_EQ(op->lv2Name, QStringLiteral("打样组"));
            EXPECT_TRUE(column(operators, 0).contains(user)) << qPrintable(user);
        }
    }
    EXPECT_EQ(peer()->data().findOperator(QStringLiteral("13800000081"))->password, QStringLiteral("8282"));
}
