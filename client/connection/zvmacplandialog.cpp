/*
 * Copies one date's plan counts from the machine records into table cells and works on those cells
 * from then on. The constructor is the only place that reads the records, so later changes to them
 * don't show in an open dialog. Cell text is the working state: the set-all button writes it, and
 * both the OK check and getMacPlanCounts parse it again. Nothing here writes back to the records.
 */
#include "zvmacplandialog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRegExp>
#include <QRegExpValidator>
#include <QStringList>
#include <QTableWidgetItem>

#include "qdealcenter.h"
#include "qtablecolumn1editdelegate.h"
#include "ui_zvmacplandialog.h"

namespace {

constexpr int kUuidRole = Qt::UserRole + 1;

} // namespace

ZVMacPlanDialog::ZVMacPlanDialog(const QString& date, QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::ZVMacPlanDialog)
{
    ui->setupUi(this);
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setWindowTitle(date);

    // One row per machine, in the order of the group lists. A machine that
    // stands in two groups gets one row, and a uuid without a record none:
    // there is no name or count to show for it.
    const QDealCenter* center = QDealCenter::instance();
    QStringList uuids;
    for (const QString& uuid : center->getAllMacUuids()) {
        if (!uuids.contains(uuid) && center->macMap.contains(uuid))
            uuids.append(uuid);
    }

    ui->tableWidget->setItemDelegate(new QTableColumn1EditDelegate(ui->tableWidget));
    ui->tableWidget->setRowCount(uuids.size());
    for (int row = 0; row < uuids.size(); ++row) {
        const QString& uuid = uuids.at(row);
        const mac_record* mac = center->macMap.value(uuid);

        auto* nameItem = new QTableWidgetItem(mac->name);
        nameItem->setTextAlignment(Qt::AlignCenter);
        // The uuid travels with the name cell, so rows are matched to machines by uuid and two
        // machines of the same name stay apart.
        nameItem->setData(kUuidRole, uuid);
        nameItem->setFlags(nameItem->flags() & ~Qt::ItemIsEditable);
        ui->tableWidget->setItem(row, 0, nameItem);

        // A date without a planned count shows as 0, and that 0 is also the value OK compares
        // with.
        const int count = mac->planCounts.value(date, 0);
        auto* countItem = new QTableWidgetItem(QString::number(count));
        countItem->setTextAlignment(Qt::AlignCenter);
        ui->tableWidget->setItem(row, 1, countItem);
        initialCounts.insert(uuid, count);
    }

    ui->lineEdit->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^\\d+$"), Qt::CaseSensitive, QRegExp::RegExp), this));
    // Read back as an int like the cells: nine digits always fit.
    ui->lineEdit->setMaxLength(9);
}

ZVMacPlanDialog::~ZVMacPlanDialog()
{
    delete ui;
}

void ZVMacPlanDialog::getMacPlanCounts(QMap<QString, int>& mapMacCount) const
{
    // The constructor fills both cells of each row, so item() is used without a null check.
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const QString uuid = ui->tableWidget->item(row, 0)->data(kUuidRole).toString();
        mapMacCount.insert(uuid, ui->tableWidget->item(row, 1)->text().toInt());
    }
}

void ZVMacPlanDialog::on_btnSetAll_clicked()
{
    const int count = ui->lineEdit->text().toInt();
    // An empty field and a typed 0 both convert to 0 and leave the table as it is.
    if (count == 0)
        return;
    const QString text = QString::number(count);
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        ui->tableWidget->item(row, 1)->setText(text);
}

int ZVMacPlanDialog::search(int start)
{
    const QString text = ui->lineEdit_search->text().trimmed();
    if (text.isEmpty())
        return start - 1;
    for (int row = qMax(start, 0); row < ui->tableWidget->rowCount(); ++row) {
        QTableWidgetItem* item = ui->tableWidget->item(row, 0);
        if (item->text().contains(text, Qt::CaseSensitive)) {
            ui->tableWidget->setCurrentItem(item);
            return row;
        }
    }
    return start - 1;
}

void ZVMacPlanDialog::on_btn_search_clicked()
{
    const int current = ui->tableWidget->currentRow();
    // With row 4 current, the search starts at row 5, and a miss returns 5 - 1 = 4, which equals
    // current and triggers the wrap. With no current row, the search has already begun at row 0,
    // so a miss (-1) needs no second pass.
    const int found = search(current + 1);
    // Nothing below the current row: wrap once to the top.
    if (found == current && current != -1)
        search(0);
}

void ZVMacPlanDialog::on_btn_searchFrom0_clicked()
{
    search(0);
}

void ZVMacPlanDialog::on_btnOK_clicked()
{
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const QString uuid = ui->tableWidget->item(row, 0)->data(kUuidRole).toString();
        // Numbers are compared, not text: a cell changed from 5 to 05 counts as unchanged, and so
        // does a 0 that was cleared.
        if (ui->tableWidget->item(row, 1)->text().toInt() != initialCounts.value(uuid, 0)) {
            accept();
            return;
        }
    }
}

void ZVMacPlanDialog::on_btnCancel_clicked()
{
    reject();
}
