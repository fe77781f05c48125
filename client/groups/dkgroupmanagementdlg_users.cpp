// The group management window's users tab: one row per client account with
// its password behind a reveal box, its administrator flag, its group
// permission button and seven rights switches. Accounts are the super
// administrator's alone.
#include "dkgroupmanagementdlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "dkgroupselectdlg.h"
#include "dkmodalseam.h"
#include "dkswitchbtn.h"
#include "groupmanagementeditdlg.h"
#include "qdealcenter.h"
#include "utils.h"

namespace {

constexpr int kFirstRightColumn = 5;
constexpr int kLastRightColumn = 11;
// Bits 2 to 8 of an account's rights, shown in columns 5 to 11.
constexpr int kShownRights = 0x1FC;
constexpr int kOeeEdit = 0x40;
constexpr int kOeeReadColumn = 10;

int bitOfColumn(int column)
{
    return 1 << (column - 3);
}

QTableWidgetItem* textItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

QStringList DKGroupManagementDlg::knownAccounts()
{
    // The server's user list leaves out the account logged in here, which
    // is taken all the same: a new account of that name would be answered
    // as "added" and create nothing.
    const QDealCenter* c = QDealCenter::instance();
    QStringList accounts = c->userAccounts.list();
    const QString self = c->loginAccount();
    if (!self.isEmpty() && !accounts.contains(self))
        accounts.append(self);
    return accounts;
}

void DKGroupManagementDlg::addUserToTable(int row, const QString& account)
{
    if (!QDealCenter::instance()->userMap.contains(account))
        return;
    const QSignalBlocker block(tableWidget_user);
    tableWidget_user->insertRow(row);
    fillUserRow(row, account);
    oweCellWidgets(tableWidget_user);
}

void DKGroupManagementDlg::fillUserRow(int row, const QString& account)
{
    const user_record* user = QDealCenter::instance()->userMap.value(account);
    tableWidget_user->setItem(row, 0, textItem(user->name));
    QTableWidgetItem* accountItem = textItem(account);
    if (account == QLatin1String("admin"))
        accountItem->setForeground(Qt::red);
    tableWidget_user->setItem(row, 1, accountItem);
    setLazyCell(tableWidget_user, row, 2, PasswordCell, user->password);
    setLazyCell(tableWidget_user, row, 3, SwitchCell, user->isAdmin);
    setLazyCell(tableWidget_user, row, 4, GroupButtonCell, QVariant());
    for (int column = kFirstRightColumn; column <= kLastRightColumn; ++column)
        setLazyCell(tableWidget_user, row, column, SwitchCell, bool(user->permissionValue & bitOfColumn(column)));
}

void DKGroupManagementDlg::on_btn_addUser_clicked()
{
    if (!maySend(SuperRight))
        return;
    const QDealCenter* c = QDealCenter::instance();
    GroupManagementEditDlg dialog;
    dialog.setNewUserMode(c->lv1Names, knownAccounts());
    connectLv2Choices(dialog);
    if (const QTreeWidgetItem* item = treeWidget->currentItem()) {
        dialog.setLv1Name(item->parent() ? item->parent()->text(0) : item->text(0));
        if (item->parent())
            dialog.setLv2Name(item->text(0));
    }
    if (runEditor(dialog) != QDialog::Accepted || !maySend(SuperRight))
        return;
    QDealCenter::instance()->addUser(QString(), dialog.getUserOrMacname(), dialog.getOperatorName(),
                                     dialog.getPwdOruuid(), dialog.getLv1Name(), dialog.getLv2Name(),
                                     dialog.isSetAdmin());
    runBusy(&isAddingUser, tr("添加用户"), tr("等待结果....."));
}

void DKGroupManagementDlg::addClientResult(bool result, const QString& account, const QString& lv1Name,
                                           const QString& lv2Name)
{
    const QPair<QString, QString> shown = currentLv2Group();
    if (shown.first == lv1Name && shown.second == lv2Name && !shown.first.isEmpty()) {
        clearTable(tableWidget_user);
        loadItemByGroup(0, lv1Name, lv2Name);
    } else if (label_current_select->text().isEmpty()) {
        addUserToTable(tableWidget_user->rowCount(), account);
    }
    if (takeFlag(&isAddingUser))
        message(tr("提示"), tr("添加%1").arg(result ? tr("成功") : tr("失败")));
}

void DKGroupManagementDlg::userItemDoubleClicked(QTableWidgetItem* item)
{
    if (!item || item->column() > 1)
        return;
    updateClient(textAt(tableWidget_user, item->row(), 1));
}

void DKGroupManagementDlg::updateClient(const QString& account)
{
    if (!maySend(SuperRight))
        return;
    const QDealCenter* c = QDealCenter::instance();
    const user_record* user = c->userMap.value(account);
    if (!user)
        return;
    GroupManagementEditDlg dialog;
    connectLv2Choices(dialog);
    // Copies: the record may change while the dialog runs.
    const QString shownName = user->name;
    const QString shownPassword = user->password;
    const bool shownIsAdmin = user->isAdmin;
    dialog.setEditUserMode(knownAccounts(), account, shownName, shownPassword, user->lv1Name, user->lv2Name,
                           shownIsAdmin);
    if (runEditor(dialog) != QDialog::Accepted || !maySend(SuperRight))
        return;
    // Another client may have changed or removed the account while the
    // dialog ran. The request carries every field, so a field left as it
    // was shown takes the value held now; sending the shown one would undo
    // the other change without a word.
    const user_record* now = c->userMap.value(account);
    if (!now) {
        // Removed meanwhile: the server would refuse the edit.
        message(tr("提示"), tr("更新%1").arg(tr("失败")));
        return;
    }
    const QString newName = dialog.getUserOrMacname() == shownName ? now->name : dialog.getUserOrMacname();
    const QString newPassword = dialog.getPwdOruuid() == shownPassword ? now->password : dialog.getPwdOruuid();
    const bool isAdmin = dialog.isSetAdmin() == shownIsAdmin ? now->isAdmin : dialog.isSetAdmin();
    isUpdatingClient = true;
    updatingAccount = account;
    QDealCenter::instance()->updateClient(account, dialog.getOperatorName(), now->name, newName, now->password,
                                          newPassword, now->isAdmin, isAdmin);
}

void DKGroupManagementDlg::updateClientResult(bool result, const QString& oldAccount, const QString& newAccount,
                                              const QString& oldName, const QString& newName,
                                              const QString& oldPassword, const QString& newPassword,
                                              bool oldIsAdmin, bool isAdminNow)
{
    const bool mine = isUpdatingClient && oldAccount == updatingAccount;
    if (mine)
        isUpdatingClient = false;
    if (!result) {
        if (mine)
            message(tr("提示"), tr("更新%1").arg(tr("失败")));
        return;
    }
    const int row = findRow(tableWidget_user, 1, oldAccount);
    if (row >= 0) {
        const QSignalBlocker block(tableWidget_user);
        QTableWidgetItem* accountItem = tableWidget_user->item(row, 1);
        if (oldAccount != newAccount && accountItem->text() != newAccount) {
            accountItem->setText(newAccount);
            accountItem->setForeground(newAccount == QLatin1String("admin") ? QBrush(Qt::red) : QBrush());
        }
        QTableWidgetItem* nameItem = tableWidget_user->item(row, 0);
        if (oldName != newName && nameItem && nameItem->text() != newName)
            nameItem->setText(newName);
        if (oldPassword != newPassword && cellValue(tableWidget_user, row, 2).toString() != newPassword)
            setCellValue(tableWidget_user, row, 2, newPassword);
        if (oldIsAdmin != isAdminNow)
            setCellValue(tableWidget_user, row, 3, isAdminNow);
    }
    if (mine)
        message(tr("提示"), tr("更新%1").arg(tr("成功")));
}

void DKGroupManagementDlg::setUserRowSwitches(int row, int permissionValue)
{
    for (int column = kFirstRightColumn; column <= kLastRightColumn; ++column)
        setCellValue(tableWidget_user, row, column, bool(permissionValue & bitOfColumn(column)));
}

void DKGroupManagementDlg::on_tableWidget_user_cellClicked(int row, int column)
{
    const QString account = textAt(tableWidget_user, row, 1);
    if (account == QLatin1String("admin") || column > kLastRightColumn)
        return;
    if (column <= 1)
        return;
    if (column == 2 || column == 3) {
        updateClient(account);
        return;
    }
    if (column == 4) {
        selectGroupForRow(row);
        return;
    }
    if (!maySend(SuperRight))
        return;
    const user_record* user = QDealCenter::instance()->userMap.value(account);
    if (!user || !tableWidget_user->item(row, column))
        return;
    const bool on = !cellValue(tableWidget_user, row, column).toBool();
    setCellValue(tableWidget_user, row, column, on);
    if (on && bitOfColumn(column) == kOeeEdit)
        setCellValue(tableWidget_user, row, kOeeReadColumn, true);
    // The shown bits come from the row's switches, not from the stored
    // value, which changes only when the server confirms: a second click
    // before that answer keeps the first one's change.
    int value = user->permissionValue & ~kShownRights;
    for (int c = kFirstRightColumn; c <= kLastRightColumn; ++c) {
        if (cellValue(tableWidget_user, row, c).toBool())
            value |= bitOfColumn(c);
    }
    QDealCenter::instance()->updateUserPermission(account, value);
}

void DKGroupManagementDlg::updateUserPermissionResult(bool result, const QString& account, int)
{
    if (result)
        return;
    // Refused: the row shows what the server keeps.
    const user_record* user = QDealCenter::instance()->userMap.value(account);
    const int row = findRow(tableWidget_user, 1, account);
    if (user && row >= 0)
        setUserRowSwitches(row, user->permissionValue);
}

void DKGroupManagementDlg::selectGroupBtnClicked()
{
    const auto* button = qobject_cast<QWidget*>(sender());
    if (!button)
        return;
    // The row the button's cell sits in now: rows above it may have gone
    // since the button was made.
    for (int row = 0; row < tableWidget_user->rowCount(); ++row) {
        if (tableWidget_user->cellWidget(row, 4) == button->parentWidget()) {
            selectGroupForRow(row);
            return;
        }
    }
}

void DKGroupManagementDlg::selectGroupForRow(int row)
{
    if (!maySend(SuperRight))
        return;
    tableWidget_user->selectRow(row);
    const QString account = textAt(tableWidget_user, row, 1);
    const user_record* user = QDealCenter::instance()->userMap.value(account);
    if (!user)
        return;
    const MapStringStringList stored = user->groupPermission;
    DKGroupSelectDlg dialog(nullptr);
    dialog.on_btn_clearSelect_clicked();
    dialog.setUserGroups(stored);
    if (DKModalSeam::current()->runDialog(&dialog) != QDialog::Accepted || !maySend(SuperRight))
        return;
    const MapStringStringList chosen = dialog.selectedGroups();
    if (chosen == stored)
        return; // nothing to send, nothing pending
    isUpdatingGroupPermission = true;
    QMetaObject::invokeMethod(QDealCenter::instance(), "updateUserGroupPermission", Q_ARG(QString, account),
                              Q_ARG(MapStringStringList, chosen), Q_ARG(bool, true));
}

void DKGroupManagementDlg::updateUserGroupPermissionResult(bool result, const QString& account,
                                                           const MapStringStringList& mapGroups)
{
    const bool mine = isUpdatingGroupPermission;
    isUpdatingGroupPermission = false;
    if (!result) {
        // The choice the user made is gone; say so rather than let it vanish.
        if (mine)
            message(tr("提示"), tr("更新失败"));
        return;
    }
    user_record* user = QDealCenter::instance()->userMap.value(account);
    if (!user)
        return;
    if (user->groupPermission != mapGroups)
        user->groupPermission = mapGroups;
    if (mine)
        message(tr("提示"), tr("更新成功"));
}
