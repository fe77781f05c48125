// The group management window's machines tab: one row per machine with a
// live state picture, its address (the uuid, the row's key), name and IP;
// renaming an online machine, the up and down moves whose order 保存
// sends, and the searches of both member tables.
#include "dkgroupmanagementdlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "groupmanagementeditdlg.h"
#include "qdealcenter.h"

namespace {

// The returned item belongs to no table yet; setItem takes ownership of it.
QTableWidgetItem* centred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

// A uuid missing from macMap adds no row. The check comes before insertRow, so no empty row is
// left behind and fillMacRow always finds a record here.
void DKGroupManagementDlg::addMacToTable(int row, const QString& uuid)
{
    if (!QDealCenter::instance()->macMap.contains(uuid))
        return;
    const QSignalBlocker block(tableWidget_mac);
    tableWidget_mac->insertRow(row);
    fillMacRow(row, uuid);
    oweCellWidgets(tableWidget_mac);
}

// The uuid must be a key of macMap: value() gives null for an unknown one, and the record is read
// without a check.
void DKGroupManagementDlg::fillMacRow(int row, const QString& uuid)
{
    const mac_record* mac = QDealCenter::instance()->macMap.value(uuid);
    setLazyCell(tableWidget_mac, row, 0, StateCell, mac->workState);
    tableWidget_mac->setItem(row, 1, centred(uuid));
    QTableWidgetItem* name = centred(mac->name);
    // Typing into the name cell is switched off; a rename goes through the dialog in
    // updateMacName.
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    name->setForeground(mac->workState != 0 ? QBrush(Qt::black) : QBrush(Qt::gray));
    tableWidget_mac->setItem(row, 2, name);
    tableWidget_mac->setItem(row, 3, centred(mac->ip));
}

// With a hint of 4, rows 4 and 5 are tried before the full search. An outdated hint does no harm,
// because a guess counts only if the row's uuid matches.
int DKGroupManagementDlg::macRow(const QString& uuid)
{
    // Reports come machine after machine; the row of the last one is a
    // good first guess for the next when a group's rows are in order.
    for (int guess : {macRowHint, macRowHint + 1}) {
        if (guess >= 0 && guess < tableWidget_mac->rowCount() && textAt(tableWidget_mac, guess, 1) == uuid)
            return macRowHint = guess;
    }
    return macRowHint = findRow(tableWidget_mac, 1, uuid);
}

void DKGroupManagementDlg::addGroupMac(const QString& uuid, const QString& lv1Name, const QString& lv2Name)
{
    // A new machine joins the table only where it belongs: its own group
    // shown, or all machines. Listing it under another group would let 保存
    // send a foreign uuid in that group's order.
    const QPair<QString, QString> shown = currentLv2Group();
    const bool own = shown.first == lv1Name && shown.second == lv2Name;
    // An empty caption means that all machines are listed, so a machine of any group passes.
    if (!own && !label_current_select->text().isEmpty())
        return;
    // The uuid is the row's key: a second row for it would put it twice into the order that is
    // saved.
    if (findRow(tableWidget_mac, 1, uuid) >= 0)
        return;
    addMacToTable(tableWidget_mac->rowCount(), uuid);
}

void DKGroupManagementDlg::updateMacStateNameText(int row, int state)
{
    setCellValue(tableWidget_mac, row, 0, state);
    if (QTableWidgetItem* name = tableWidget_mac->item(row, 2)) {
        const QBrush brush(state != 0 ? Qt::black : Qt::gray);
        // The brush is set only when it changes, so a repeated report of the same state leaves the
        // name item untouched.
        if (name->foreground() != brush) {
            const QSignalBlocker block(tableWidget_mac);
            name->setForeground(brush);
        }
    }
}

void DKGroupManagementDlg::updateMacState(const QString& uuid, int workState, const QString& nickName,
                                          const QString& ipAddr)
{
    // Tab 1 holds the machines. A report that comes while another tab is current is dropped here,
    // not kept for later.
    if (tabWidget->currentIndex() != 1)
        return;
    const int row = macRow(uuid);
    if (row < 0)
        return;
    const QSignalBlocker block(tableWidget_mac);
    if (QTableWidgetItem* name = tableWidget_mac->item(row, 2); name && name->text() != nickName)
        name->setText(nickName);
    if (QTableWidgetItem* ip = tableWidget_mac->item(row, 3); ip && ip->text() != ipAddr)
        ip->setText(ipAddr);
    updateMacStateNameText(row, workState);
}

// Rights are checked again after the dialog, since they can change while it is open. A machine
// with workState 0 gets no dialog.
void DKGroupManagementDlg::updateMacName(QTableWidgetItem* item)
{
    if (!item || !maySend(AdminRight))
        return;
    const QString uuid = textAt(tableWidget_mac, item->row(), 1);
    const mac_record* mac = QDealCenter::instance()->macMap.value(uuid);
    if (!mac || mac->workState == 0)
        return;
    // The name is copied now because the record may be gone once the dialog closes; mac is not
    // used after that.
    const QString oldName = mac->name;
    GroupManagementEditDlg dialog;
    dialog.setEditMacMode(uuid, oldName, mac->workState, mac->lv1Name, mac->lv2Name);
    if (runEditor(dialog) != QDialog::Accepted || !maySend(AdminRight))
        return;
    // Removed (with its group) while the dialog was open: the server takes a
    // rename of it without a word, so the user hears it here.
    if (!QDealCenter::instance()->macMap.contains(uuid)) {
        message(tr("提示"), tr("设备 %1 已不存在").arg(oldName));
        return;
    }
    const QString newName = dialog.getUserOrMacname();
    if (newName != oldName)
        QDealCenter::instance()->updateMacNickname(uuid, newName);
}

// Swaps the contents of two neighbouring rows; nothing is sent. on_btn_ok_clicked later reads
// column 1 from top to bottom as the new order. From row 0 a step of -1 gives -1, and nothing
// moves.
void DKGroupManagementDlg::moveMacRow(int step)
{
    QTableWidgetItem* current = tableWidget_mac->currentItem();
    if (tableWidget_mac->selectedItems().isEmpty() || !current)
        return;
    const int row = current->row();
    const int column = current->column();
    const int other = row + step;
    if (other < 0 || other >= tableWidget_mac->rowCount())
        return;
    const QDealCenter* c = QDealCenter::instance();
    // Both records are fetched before the swap, while each row still holds its own uuid.
    const mac_record* here = c->macMap.value(textAt(tableWidget_mac, row, 1));
    const mac_record* there = c->macMap.value(textAt(tableWidget_mac, other, 1));
    if (!here || !there)
        return;
    {
        const QSignalBlocker block(tableWidget_mac);
        // Only the texts of columns 1 to 3 trade places; the state in column 0 and the name's
        // colour are set after the loop.
        for (int col = 1; col <= 3; ++col) {
            QTableWidgetItem* a = tableWidget_mac->item(row, col);
            QTableWidgetItem* b = tableWidget_mac->item(other, col);
            if (!a || !b)
                continue;
            const QString text = a->text();
            a->setText(b->text());
            b->setText(text);
        }
    }
    // The states go crosswise: after moving row 2 down, row 2 lists the machine that was in row 3
    // and so takes its state.
    updateMacStateNameText(row, there->workState);
    updateMacStateNameText(other, here->workState);
    QTableWidgetItem* moved = tableWidget_mac->item(other, column);
    if (!moved)
        moved = tableWidget_mac->item(other, 1);
    // The current item follows the moved machine, so pressing the same button again moves that
    // machine further.
    tableWidget_mac->setCurrentItem(moved);
    // setCurrentItem emits no itemClicked, so the handler is called directly to set the up and
    // down buttons for the new row.
    on_tableWidget_mac_itemClicked(moved);
}

void DKGroupManagementDlg::on_btn_up_clicked()
{
    moveMacRow(-1);
}

void DKGroupManagementDlg::on_btn_down_clicked()
{
    moveMacRow(1);
}

void DKGroupManagementDlg::on_tableWidget_mac_itemClicked(QTableWidgetItem* item)
{
    if (!item)
        return;
    const int row = item->row();
    btn_up->setEnabled(row != 0);
    btn_down->setEnabled(row != tableWidget_mac->rowCount() - 1);
    // With all machines listed there is no single group whose order could be saved, so both
    // buttons stay off.
    if (label_current_select->text().isEmpty()) {
        btn_up->setEnabled(false);
        btn_down->setEnabled(false);
    }
}

void DKGroupManagementDlg::on_tableWidget_mac_cellClicked(int row, int column)
{
    // A click on the state picture counts as one on the uuid cell, the column that moving and
    // deleting read the selection from.
    if (column == 0) {
        if (QTableWidgetItem* item = tableWidget_mac->item(row, 1)) {
            tableWidget_mac->setCurrentItem(item);
            on_tableWidget_mac_itemClicked(item);
        }
    }
}

// Returns the matching row, or startRow - 1 when the key is blank or nothing matches; a search
// from row 5 without a match gives 4. The match is case-sensitive and may lie anywhere in the
// text.
int DKGroupManagementDlg::searchIn(QTableWidget* table, QLineEdit* keyEdit, int column, int startRow, bool clickMac)
{
    const QString key = keyEdit->text().trimmed();
    if (key.isEmpty())
        return startRow - 1;
    for (int row = qMax(0, startRow); row < table->rowCount(); ++row) {
        QTableWidgetItem* item = table->item(row, column);
        if (item && item->text().contains(key)) {
            table->setCurrentItem(item);
            if (clickMac)
                on_tableWidget_mac_itemClicked(item);
            return row;
        }
    }
    return startRow - 1;
}

int DKGroupManagementDlg::searchMac(int startRow)
{
    return searchIn(tableWidget_mac, lineEdit_key, 2, startRow, true);
}

int DKGroupManagementDlg::searchOperator(int startRow)
{
    return searchIn(tableWidget_operator, lineEdit_user_key, 1, startRow, false);
}

void DKGroupManagementDlg::on_btn_search_clicked()
{
    const int current = tableWidget_mac->currentRow();
    // Getting the current row back means no match below it, so the search wraps to the top. With
    // no current row (-1) the first pass already began at row 0, and a second is not needed.
    if (searchMac(current + 1) == current && current != -1)
        searchMac(0);
}

void DKGroupManagementDlg::on_btn_searchFrom0_clicked()
{
    searchMac(0);
}

void DKGroupManagementDlg::on_btn_user_search_clicked()
{
    const int current = tableWidget_operator->currentRow();
    // Wraps around in the same way as the machine search.
    if (searchOperator(current + 1) == current && current != -1)
        searchOperator(0);
}

void DKGroupManagementDlg::on_btn_user_searchFrom0_clicked()
{
    searchOperator(0);
}
