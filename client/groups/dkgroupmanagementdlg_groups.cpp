// The group management window's groups: creating, renaming, ordering and
// removing them, the results of those requests, moving and deleting
// members, adding members to the shown group, and saving a machine order.
#include "dkgroupmanagementdlg.h"

#include <QCursor>

#include <algorithm>
#include <memory>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "dkgroupsortdlg.h"
#include "dkmodalseam.h"
#include "groupmanagementeditdlg.h"
#include "groupmemberkind.h"
#include "qdealcenter.h"
#include "utils.h"
#include "zvitempicker.h"
#include "zvtextentry.h"

DKGroupManagementDlg::MenuRunner& DKGroupManagementDlg::menuRunner()
{
    static MenuRunner runner;
    return runner;
}

void DKGroupManagementDlg::setMenuRunner(const MenuRunner& runner)
{
    menuRunner() = runner;
}

// ---- the tree follows the dispatcher

void DKGroupManagementDlg::addGroupToTree(const QString& lv1Name, const QString& lv2Name, bool)
{
    QTreeWidgetItem* lv1 = findLv1Item(lv1Name);
    if (!lv1 || !findLv2Item(lv1Name, lv2Name)) {
        if (!lv1) {
            lv1 = new QTreeWidgetItem(treeWidget, QStringList(lv1Name));
            lv1->setExpanded(true);
        }
        auto* lv2 = new QTreeWidgetItem(lv1, QStringList(lv2Name));
        lv2->setExpanded(true);
    }
    if (takeFlag(&isAppendingGroup))
        message(tr("提示"), tr("添加成功"));
}

bool DKGroupManagementDlg::refuseNamelessGroup(const QString& newName)
{
    // The dispatcher keeps the old name for an answer without a new one;
    // the tree does the same, and the rename that waits for it failed.
    if (!newName.isEmpty())
        return false;
    if (takeFlag(&isEditingGroup))
        message(tr("提示"), tr("修改失败"));
    return true;
}

void DKGroupManagementDlg::updateLv1NameResult(const QString& lv1Name, const QString& newLv1Name)
{
    if (refuseNamelessGroup(newLv1Name))
        return;
    if (QTreeWidgetItem* item = findLv1Item(lv1Name))
        item->setText(0, newLv1Name);
    if (m_hasShownGroup && m_shownLv1 == lv1Name)
        showGroup(m_shownIsLv2, newLv1Name, m_shownLv2);
    if (takeFlag(&isEditingGroup))
        message(tr("提示"), tr("修改成功"));
}

void DKGroupManagementDlg::updateLv2NameResult(const QString& lv1Name, const QString& oldLv2Name,
                                               const QString& newLv2Name)
{
    if (refuseNamelessGroup(newLv2Name))
        return;
    if (QTreeWidgetItem* item = findLv2Item(lv1Name, oldLv2Name))
        item->setText(0, newLv2Name);
    if (showsLv2Group(lv1Name, oldLv2Name))
        showGroup(true, lv1Name, newLv2Name);
    if (takeFlag(&isEditingGroup))
        message(tr("提示"), tr("修改成功"));
}

void DKGroupManagementDlg::sortGroupResult(const QString& lv1Name, const QStringList& lv2Names)
{
    for (int i = 0; i < treeWidget->topLevelItemCount(); ++i) {
        QTreeWidgetItem* lv1 = treeWidget->topLevelItem(i);
        if (lv1->text(0) != lv1Name || lv1->childCount() != lv2Names.size())
            continue;
        // The items keep their places and take the new names: the current
        // one must move with its name, or the group shown (caption, table)
        // would be saved, added to and reloaded as the one now in its place.
        QTreeWidgetItem* current = treeWidget->currentItem();
        const QString currentName = current && current->parent() == lv1 ? current->text(0) : QString();
        for (int c = 0; c < lv1->childCount(); ++c)
            lv1->child(c)->setText(0, lv2Names.at(c));
        if (!currentName.isEmpty()) {
            if (QTreeWidgetItem* moved = findLv2Item(lv1Name, currentName))
                treeWidget->setCurrentItem(moved);
        }
    }
    takeFlag(&isSortingGroup);
}

void DKGroupManagementDlg::removeLv2Group(const QString& lv1Name, const QString& lv2Name)
{
    const bool shown = showsLv2Group(lv1Name, lv2Name);
    // Another group going (removed by someone else) leaves the shown one
    // as it is: its caption, tree selection and rows still belong together.
    // A shown level-1 group goes only with its last level-2 group.
    bool shownLv1Goes = false;
    const QTreeWidgetItem* current = treeWidget->currentItem();
    bool currentGoes = false;
    if (QTreeWidgetItem* lv1 = findLv1Item(lv1Name)) {
        QTreeWidgetItem* lv2 = findLv2Item(lv1Name, lv2Name);
        if (lv2 && lv2->childCount() == 0) {
            currentGoes = current == lv2;
            delete lv2; // takes itself out of its parent
        }
        if (lv1->childCount() == 0) {
            currentGoes = currentGoes || current == lv1;
            shownLv1Goes = m_hasShownGroup && !m_shownIsLv2 && m_shownLv1 == lv1Name;
            delete lv1;
        }
    }
    if (shown) {
        if (QTableWidget* table = tableOf(tabWidget->currentIndex()))
            clearTable(table);
    }
    if (shown || shownLv1Goes)
        clearShownGroup();
    if (shown || shownLv1Goes || currentGoes) {
        treeWidget->setCurrentItem(nullptr);
        treeWidget->clearSelection();
    }
    // The group's members are gone from the dispatcher; rows that listed
    // them (all members shown) go too.
    pruneGoneRows();
    if (takeFlag(&isRemovingLv2Group))
        message(tr("提示"), tr("删除成功"));
}

void DKGroupManagementDlg::removeLv1Group(const QString& lv1Name)
{
    if (QTreeWidgetItem* lv1 = findLv1Item(lv1Name)) {
        QStringList names;
        for (int i = 0; i < lv1->childCount(); ++i)
            names << lv1->child(i)->text(0);
        if (names.isEmpty())
            delete lv1;
        for (const QString& name : names)
            removeLv2Group(lv1Name, name);
    }
    pruneGoneRows();
    if (takeFlag(&isRemovingLv1Group))
        message(tr("提示"), tr("删除成功"));
}

void DKGroupManagementDlg::pruneGoneRows()
{
    const QDealCenter* c = QDealCenter::instance();
    struct Kind {
        QTableWidget* table;
        int keyColumn;
        std::function<bool(const QString&)> held;
    };
    const Kind kinds[] = {
        {tableWidget_user, 1, [c](const QString& k) { return c->userMap.contains(k); }},
        {tableWidget_mac, 1, [c](const QString& k) { return c->macMap.contains(k); }},
        {tableWidget_operator, 0, [c](const QString& k) { return c->operatorMap.contains(k); }},
    };
    for (const Kind& kind : kinds) {
        const QSignalBlocker block(kind.table);
        for (int row = kind.table->rowCount() - 1; row >= 0; --row) {
            if (!kind.held(textAt(kind.table, row, kind.keyColumn)))
                kind.table->removeRow(row);
        }
    }
}

void DKGroupManagementDlg::reloadShownGroup()
{
    if (!label_current_select->text().isEmpty() && treeWidget->currentItem())
        on_treeWidget_itemClicked(treeWidget->currentItem(), 0);
}

void DKGroupManagementDlg::sortItemResult(bool result, const QString&, const QString&, const QStringList&)
{
    if (!takeFlag(&isSortingItems))
        return;
    if (result) {
        message(tr("提示"), tr("排序成功"));
        return;
    }
    // The table still shows the order the server did not keep: show the
    // stored one again.
    reloadShownGroup();
    message(tr("提示"), tr("更新失败"));
}

// ---- group buttons

void DKGroupManagementDlg::on_btn_appendGroup_clicked()
{
    if (!maySend(SuperRight))
        return;
    GroupManagementEditDlg dialog;
    dialog.setNewGroupMode(QDealCenter::instance()->lv1Names, true);
    dialog.setLv1Name(QString());
    connectLv2Choices(dialog);
    if (runEditor(dialog) != QDialog::Accepted || !maySend(SuperRight))
        return;
    QMetaObject::invokeMethod(QDealCenter::instance(), "addNewGroup", Q_ARG(QString, QString()),
                              Q_ARG(QString, dialog.getLv1Name()), Q_ARG(QString, dialog.getLv2Name()));
    runBusy(&isAppendingGroup, tr("提示"), tr("新增分组"));
}

void DKGroupManagementDlg::on_btn_editGroup_clicked()
{
    if (!maySend(SuperRight))
        return;
    QTreeWidgetItem* item = treeWidget->currentItem();
    if (!item)
        return;
    GroupManagementEditDlg dialog;
    connectLv2Choices(dialog);
    const bool lv2 = item->parent() != nullptr;
    const QString lv1Name = lv2 ? item->parent()->text(0) : item->text(0);
    const QString lv2Name = lv2 ? item->text(0) : QString();
    // Every level-1 name: a level-1 group may not take another one's name.
    dialog.setEditGroupMode(lv1Name, lv2Name, QDealCenter::instance()->lv1Names);
    if (runEditor(dialog) != QDialog::Accepted || !maySend(SuperRight) || !groupStillThere(lv1Name, lv2Name))
        return;
    if (lv2)
        QMetaObject::invokeMethod(QDealCenter::instance(), "updateLv2Name", Q_ARG(QString, lv1Name),
                                  Q_ARG(QString, lv2Name), Q_ARG(QString, dialog.getLv2Name()));
    else
        QMetaObject::invokeMethod(QDealCenter::instance(), "updateLv1Name", Q_ARG(QString, lv1Name),
                                  Q_ARG(QString, dialog.getLv1Name()));
    runBusy(&isEditingGroup, tr("提示"), tr("修改分组名"));
}

void DKGroupManagementDlg::on_btn_sortGroup_clicked()
{
    if (!maySend(SuperRight))
        return;
    if (!m_sortDlg)
        m_sortDlg = new DKGroupSortDlg(nullptr);
    m_sortDlg->clearItems();
    QTreeWidgetItem* item = treeWidget->currentItem();
    if (!item || item->parent())
        return;
    const QString lv1Name = item->text(0);
    const QStringList shownNames = QDealCenter::instance()->getLv2NamesMap().value(lv1Name);
    m_sortDlg->addItems(shownNames);
    if (DKModalSeam::current()->runDialog(m_sortDlg) != QDialog::Accepted || !maySend(SuperRight)
        || !groupStillThere(lv1Name, QString()))
        return;
    // Groups added, renamed or removed meanwhile are not in the order the
    // user made; the server would not take it, and no answer would come.
    // Only the set of names counts: a reorder made elsewhere meanwhile
    // leaves the user's order a valid one.
    QStringList nowNames = QDealCenter::instance()->getLv2NamesMap().value(lv1Name);
    QStringList userNames = shownNames;
    std::sort(nowNames.begin(), nowNames.end());
    std::sort(userNames.begin(), userNames.end());
    if (nowNames != userNames) {
        message(tr("提示"), tr("分组 %1 已被修改，请重新排序").arg(lv1Name));
        return;
    }
    QDealCenter::instance()->sortGroup(QString(), lv1Name, m_sortDlg->orderedItems());
    runBusy(&isSortingGroup, tr("提示"), tr("正在同步至数据中..."));
}

void DKGroupManagementDlg::on_btn_deleteGroup_clicked()
{
    if (!maySend(SuperRight))
        return;
    QTreeWidgetItem* item = treeWidget->currentItem();
    if (!item)
        return;
    const bool lv2 = item->parent() != nullptr;
    const QString lv1Name = lv2 ? item->parent()->text(0) : item->text(0);
    const QString lv2Name = lv2 ? item->text(0) : QString();
    const QString name = lv2 ? QStringLiteral("%1-%2").arg(lv1Name, lv2Name) : lv1Name;
    if (!message(tr("提示"), tr("删除 %1 以及其下的所有内容?").arg(name), true) || !maySend(SuperRight)
        || !groupStillThere(lv1Name, lv2Name))
        return;
    if (lv2) {
        QMetaObject::invokeMethod(QDealCenter::instance(), "removeLv2Group", Qt::QueuedConnection,
                                  Q_ARG(QString, lv1Name), Q_ARG(QString, lv2Name));
        runBusy(&isRemovingLv2Group, tr("提示"), tr("正在删除分组"));
    } else {
        QMetaObject::invokeMethod(QDealCenter::instance(), "removeLv1Group", Qt::QueuedConnection,
                                  Q_ARG(QString, lv1Name));
        runBusy(&isRemovingLv1Group, tr("提示"), tr("正在删除分组"));
    }
}

bool DKGroupManagementDlg::groupStillThere(const QString& lv1Name, const QString& lv2Name)
{
    // A request for a group that is gone gets no answer from the server: the
    // busy indicator would wait for it until the user closed it.
    const MapStringStringList groups = QDealCenter::instance()->getLv2NamesMap();
    const bool there = groups.contains(lv1Name) && (lv2Name.isEmpty() || groups.value(lv1Name).contains(lv2Name));
    if (!there) {
        const QString name = lv2Name.isEmpty() ? lv1Name : QStringLiteral("%1-%2").arg(lv1Name, lv2Name);
        message(tr("提示"), tr("分组 %1 已不存在").arg(name));
    }
    return there;
}

// ---- moving members

QMenu* DKGroupManagementDlg::buildDestinationMenu(const QStringList& lv1Names, const MapStringStringList& lv2Names,
                                                  const QString& shownLv1, const QString& shownLv2)
{
    auto* menu = new QMenu;
    for (const QString& lv1Name : lv1Names) {
        const QStringList names = lv2Names.value(lv1Name);
        const bool onlyTheShown = lv1Name == shownLv1 && names.size() == 1 && names.first() == shownLv2;
        if (onlyTheShown)
            continue;
        QMenu* sub = menu->addMenu(zvLiteralMnemonicText(lv1Name));
        sub->menuAction()->setData(lv1Name);
        for (const QString& lv2Name : names) {
            // Groups are pairs: a same-named group elsewhere stays offered.
            if (lv1Name == shownLv1 && lv2Name == shownLv2)
                continue;
            auto* action = new QAction(zvLiteralMnemonicText(lv2Name), sub);
            action->setData(lv2Name);
            sub->addAction(action);
        }
    }
    return menu;
}

QPair<QString, QString> DKGroupManagementDlg::getDstMoveGroup()
{
    const QDealCenter* c = QDealCenter::instance();
    const QPair<QString, QString> shown = currentLv2Group();
    std::unique_ptr<QMenu> menu(buildDestinationMenu(c->lv1Names, c->getLv2NamesMap(), shown.first, shown.second));
    // A popup with a parent window is placed beside it also where only the
    // compositor places windows; without one it relies on the focus.
    menu->setParent(this, menu->windowFlags());
    QAction* chosen = menuRunner() ? menuRunner()(menu.get()) : menu->exec(QCursor::pos());
    if (!chosen)
        return {};
    auto* sub = qobject_cast<QMenu*>(chosen->parent());
    if (!sub)
        return {};
    return qMakePair(sub->menuAction()->data().toString(), chosen->data().toString());
}

void DKGroupManagementDlg::moveSelected(int type, QTableWidget* table, int keyColumn, const QString& nothingSelected)
{
    if (!maySend(type == 0 ? SuperRight : AdminRight))
        return;
    if (table->selectedItems().isEmpty()) {
        message(tr("提示"), nothingSelected);
        return;
    }
    // The rows are read before the menu opens: a change shown while it is
    // open fills the table again and takes the selection with it.
    QStringList keys;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, keyColumn);
        if (item && item->isSelected() && !item->text().isEmpty() && !keys.contains(item->text()))
            keys << item->text();
    }
    if (keys.isEmpty())
        return;
    const QPair<QString, QString> destination = getDstMoveGroup();
    if (destination.first.isEmpty() || destination.second.isEmpty())
        return;
    if (!maySend(type == 0 ? SuperRight : AdminRight))
        return;
    sendMove(type, keys, destination.first, destination.second, false);
}

void DKGroupManagementDlg::on_btn_moveUserTo_clicked()
{
    moveSelected(0, tableWidget_user, 1, tr("请选择要移动的用户"));
}

void DKGroupManagementDlg::on_btn_moveMacTo_clicked()
{
    moveSelected(1, tableWidget_mac, 1, tr("请选择要移动的设备"));
}

void DKGroupManagementDlg::on_btn_moveOperatorTo_clicked()
{
    moveSelected(2, tableWidget_operator, 0, tr("请选择要移动的操作员"));
}

void DKGroupManagementDlg::addToGroup(int type)
{
    if (!maySend(type == 0 ? SuperRight : AdminRight))
        return;
    const QPair<QString, QString> group = currentLv2Group();
    if (group.first.isEmpty())
        return;
    QStringList keys;
    ZVItemPicker::Request request;
    request.type = groupkind::selectionOfTab(type);
    // The dialogs are shared, and a file send leaves the machine dialog
    // choosing online machines only: membership offers every member.
    request.kind = ZVItemPicker::AllItems;
    request.hiddenLv1 = group.first;
    request.hiddenLv2 = group.second;
    if (!ZVItemPicker::pick(request, &keys) || keys.isEmpty() || !maySend(type == 0 ? SuperRight : AdminRight))
        return;
    sendMove(type, keys, group.first, group.second, type == 2);
}

void DKGroupManagementDlg::sendMove(int type, const QStringList& keys, const QString& lv1Name,
                                    const QString& lv2Name, bool queued)
{
    movesPending.append({keys, lv1Name, lv2Name});
    QDealCenter* c = QDealCenter::instance();
    if (type == 0)
        c->moveUserToGroup(keys, lv1Name, lv2Name);
    else if (type == 1)
        c->moveMacToGroup(keys, lv1Name, lv2Name);
    else if (queued)
        QMetaObject::invokeMethod(c, "moveOperatorToGroup", Qt::QueuedConnection, Q_ARG(QStringList, keys),
                                  Q_ARG(QString, lv1Name), Q_ARG(QString, lv2Name));
    else
        c->moveOperatorToGroup(keys, lv1Name, lv2Name);
}

bool DKGroupManagementDlg::takeMove(const QStringList& keys, const QString& lv1Name, const QString& lv2Name)
{
    for (int i = 0; i < movesPending.size(); ++i) {
        const PendingMove& move = movesPending.at(i);
        if (move.keys == keys && move.lv1Name == lv1Name && move.lv2Name == lv2Name) {
            movesPending.removeAt(i);
            Utils::instance()->endProBar();
            return true;
        }
    }
    return false;
}

void DKGroupManagementDlg::on_btn_addUserToGroup_clicked()
{
    addToGroup(0);
}

void DKGroupManagementDlg::on_btn_addMacToGroup_clicked()
{
    addToGroup(1);
}

void DKGroupManagementDlg::on_btn_addOperatorToGroup_clicked()
{
    addToGroup(2);
}

void DKGroupManagementDlg::moveItemToGroupResult(bool result, const QStringList& items, const QString& dstLv1Name,
                                                 const QString& dstLv2Name)
{
    if (result)
        reloadShownGroup();
    if (takeMove(items, dstLv1Name, dstLv2Name))
        message(tr("提示"), result ? tr("更新成功") : tr("更新失败"));
}

// ---- deleting members

void DKGroupManagementDlg::deleteItem(int type)
{
    if (!maySend(type == 0 ? SuperRight : AdminRight))
        return;
    QTableWidget* table = tableOf(type);
    if (!table)
        return;
    const int keyColumn = type == 2 ? 0 : 1;
    const char* slot = type == 0 ? "removeUser" : type == 1 ? "removeMac" : "deleteOperatorUser";
    const QDealCenter* c = QDealCenter::instance();
    QStringList keys;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, keyColumn);
        if (!item || !item->isSelected() || item->text().isEmpty())
            continue;
        if (type == 2 && !isSuper) {
            const operator_record* op = c->operatorMap.value(item->text());
            if (!op)
                continue;
            if (op->isLogin) {
                // Unclicked only when a logout closed it: nothing more is asked.
                if (!message(tr("提示"), tr("%1 已经登录并产生数据，无法删除").arg(item->text())))
                    return;
                continue;
            }
        }
        keys << item->text();
    }
    if (keys.isEmpty()) {
        message(tr("提示"), tr("请选择要删除的项"));
        return;
    }
    if (!message(tr("提示"), tr("确认删除?"), true) || !maySend(type == 0 ? SuperRight : AdminRight))
        return;
    QMetaObject::invokeMethod(QDealCenter::instance(), slot, Qt::QueuedConnection, Q_ARG(QString, QString()),
                              Q_ARG(QStringList, keys));
    runBusy(&isDeletingItems, tr("提示"), tr("正在删除..."));
}

void DKGroupManagementDlg::on_btn_deleteUser_clicked()
{
    deleteItem(0);
}

void DKGroupManagementDlg::on_btn_deleteMac_clicked()
{
    deleteItem(1);
}

void DKGroupManagementDlg::on_btn_deleteOperator_clicked()
{
    deleteItem(2);
}

void DKGroupManagementDlg::deleteItemResult(bool result, const QStringList&)
{
    const QPair<QString, QString> group = currentLv2Group();
    const int tab = tabWidget->currentIndex();
    // The rebuild drops the selection: rows the user had chosen and that are
    // still there come back chosen, so that a refused deletion is tried
    // again with one click instead of picking every row anew.
    QTableWidget* shown = tableOf(tab);
    const int keyColumn = tab == 2 ? 0 : 1;
    QSet<QString> chosen;
    if (shown) {
        for (const QTableWidgetItem* item : shown->selectedItems())
            if (item->column() == keyColumn)
                chosen.insert(item->text());
    }
    if (!group.first.isEmpty() || !group.second.isEmpty()) {
        if (shown)
            clearTable(shown);
        loadItemByGroup(tab, group.first, group.second);
    } else {
        loadAllItem(tab);
    }
    if (shown && !chosen.isEmpty()) {
        QItemSelection rows;
        for (int row = 0; row < shown->rowCount(); ++row)
            if (chosen.contains(textAt(shown, row, keyColumn)))
                rows.select(shown->model()->index(row, 0), shown->model()->index(row, shown->columnCount() - 1));
        shown->selectionModel()->select(rows, QItemSelectionModel::Select);
    }
    if (takeFlag(&isDeletingItems))
        message(tr("提示"), tr("删除%1").arg(result ? tr("成功") : tr("失败")));
}

// ---- saving a machine order

void DKGroupManagementDlg::on_btn_ok_clicked()
{
    if (tabWidget->currentIndex() != 1 || tableWidget_mac->rowCount() == 0 || !maySend(AdminRight))
        return;
    if (!message(tr("提示"), tr("是否要保存并更新到数据?"), true))
        return;
    const QPair<QString, QString> group = currentLv2Group();
    if (group.first.isEmpty())
        return;
    const QStringList stored = QDealCenter::instance()->getGroupMacInfo(group.first, group.second).uuids;
    QStringList order;
    for (int row = 0; row < tableWidget_mac->rowCount(); ++row)
        order << textAt(tableWidget_mac, row, 1);
    if (order.isEmpty() || order == stored || !maySend(AdminRight))
        return;
    QDealCenter::instance()->sortItem(QString(), group.first, group.second, order);
    runBusy(&isSortingItems, tr("提示"), tr("正在更新数据库"));
}
