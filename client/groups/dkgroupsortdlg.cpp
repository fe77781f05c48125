/*
 * Reorders plain strings in a list widget. The opener clears and fills the list, runs the dialog
 * and reads the strings back in row order. Both move buttons go through moveCurrent, which shifts
 * one item and then calls the selection slot to set which buttons are usable. The list widget
 * holds the only copy of the order.
 */
#include "dkgroupsortdlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DKGroupSortDlg::DKGroupSortDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DKGroupSortDlg"));
    resize(333, 318);
    auto* verticalLayout = new QVBoxLayout(this);
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->addStretch();
    btn_up = new QPushButton(this);
    btn_up->setObjectName(QStringLiteral("btn_up"));
    // With auto-default off here and on btn_down and btnCancel, btnOK is the button that Enter can
    // press as the default.
    btn_up->setAutoDefault(false);
    btn_down = new QPushButton(this);
    btn_down->setObjectName(QStringLiteral("btn_down"));
    btn_down->setAutoDefault(false);
    horizontalLayout->addWidget(btn_up);
    horizontalLayout->addWidget(btn_down);
    horizontalLayout->addStretch();
    verticalLayout->addLayout(horizontalLayout);
    listWidget = new QListWidget(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    verticalLayout->addWidget(listWidget);
    auto* horizontalLayout_2 = new QHBoxLayout;
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    horizontalLayout_2->addWidget(btnOK);
    horizontalLayout_2->addWidget(btnCancel);
    verticalLayout->addLayout(horizontalLayout_2);
    retranslateUi();
    // Connects the on_<object>_<signal> slots by object name, so the children must exist and be
    // named by now; renaming one silently drops its connection.
    QMetaObject::connectSlotsByName(this);
}

DKGroupSortDlg::~DKGroupSortDlg() = default;

void DKGroupSortDlg::retranslateUi()
{
    setWindowTitle(tr("分组排序"));
    btn_up->setText(tr("上移"));
    btn_down->setText(tr("下移"));
    btnOK->setText(tr("确定"));
    btnCancel->setText(tr("取消"));
}

void DKGroupSortDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void DKGroupSortDlg::clearItems()
{
    listWidget->clear();
    btn_up->setEnabled(true);
    btn_down->setEnabled(true);
}

void DKGroupSortDlg::addItems(const QStringList& names)
{
    listWidget->addItems(names);
}

QStringList DKGroupSortDlg::orderedItems() const
{
    QStringList names;
    for (int row = 0; row < listWidget->count(); ++row)
        names << listWidget->item(row)->text();
    return names;
}

void DKGroupSortDlg::on_btnOK_clicked()
{
    accept();
}

void DKGroupSortDlg::on_btnCancel_clicked()
{
    reject();
}

void DKGroupSortDlg::on_btn_up_clicked()
{
    moveCurrent(-1);
}

void DKGroupSortDlg::on_btn_down_clicked()
{
    moveCurrent(1);
}

void DKGroupSortDlg::moveCurrent(int step)
{
    QListWidgetItem* item = listWidget->currentItem();
    if (!item)
        return;
    const int row = listWidget->row(item);
    const int target = row + step;
    if (target < 0 || target >= listWidget->count())
        return;
    // takeItem hands the item to this method and insertItem gives it back to the list. The target
    // needs no correction for the gap: moving row 1 down takes it out, the old row 2 becomes row
    // 1, and inserting at 2 lands after it.
    listWidget->takeItem(row);
    listWidget->insertItem(target, item);
    listWidget->setCurrentItem(item);
    // A row made current without a selection change still gets its buttons.
    on_listWidget_itemSelectionChanged();
}

void DKGroupSortDlg::on_listWidget_itemSelectionChanged()
{
    const int current = listWidget->currentRow();
    const int count = listWidget->count();
    // With no current row, current is -1: both buttons are enabled if the list has rows, and
    // btn_down is disabled if it is empty.
    btn_up->setEnabled(current != 0);
    btn_down->setEnabled(current != count - 1 && count > 0);
}
