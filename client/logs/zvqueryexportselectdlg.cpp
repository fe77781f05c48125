#include "zvqueryexportselectdlg.h"
#include "ui_zvqueryexportselectdlg.h"

#include <QCheckBox>
#include <QPushButton>

ZVQueryExportSelectDlg::ZVQueryExportSelectDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::ZVQueryExportSelectDlg)
{
    ui->setupUi(this);
    setFixedSize(330, 267);
    // Enter on a ticked table must not tick them all: OK, not a bulk
    // button, is the automatic default.
    for (QPushButton* bulk : {ui->btn_selectAll, ui->btn_reverse, ui->btn_clearSelect})
        bulk->setAutoDefault(false);
}

ZVQueryExportSelectDlg::~ZVQueryExportSelectDlg()
{
    delete ui;
}

void ZVQueryExportSelectDlg::setTabNames(const QStringList& names)
{
    while (QLayoutItem* item = ui->vLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    QList<QWidget*> order;
    for (const QString& name : names) {
        auto* box = new QCheckBox(name, this);
        QFont f = box->font();
        f.setPointSize(16);
        box->setFont(f);
        ui->vLayout->addWidget(box);
        order << box;
    }
    // Boxes made now join the Tab order at its end; the column of boxes
    // comes before the buttons beside and under it, and the chooser opens
    // on its first box.
    order << ui->btn_selectAll << ui->btn_reverse << ui->btn_clearSelect << ui->btn_ok << ui->btn_cancel;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    order.first()->setFocus(Qt::OtherFocusReason);
}

QList<QCheckBox*> ZVQueryExportSelectDlg::boxes() const
{
    QList<QCheckBox*> out;
    for (int i = 0; i < ui->vLayout->count(); ++i)
        if (auto* box = qobject_cast<QCheckBox*>(ui->vLayout->itemAt(i)->widget()))
            out << box;
    return out;
}

void ZVQueryExportSelectDlg::retranslate()
{
    ui->retranslateUi(this);
}

void ZVQueryExportSelectDlg::on_btn_selectAll_clicked()
{
    selectedTabs.clear();
    for (QCheckBox* box : boxes()) {
        box->setChecked(true);
        selectedTabs << box->text();
    }
}

void ZVQueryExportSelectDlg::on_btn_reverse_clicked()
{
    selectedTabs.clear();
    for (QCheckBox* box : boxes()) {
        box->setChecked(!box->isChecked());
        if (box->isChecked())
            selectedTabs << box->text();
    }
}

void ZVQueryExportSelectDlg::on_btn_clearSelect_clicked()
{
    selectedTabs.clear();
    for (QCheckBox* box : boxes())
        box->setChecked(false);
}

void ZVQueryExportSelectDlg::on_btn_ok_clicked()
{
    selectedTabs.clear();
    for (QCheckBox* box : boxes())
        if (box->isChecked())
            selectedTabs << box->text();
    // Nothing chosen: the dialog stays open for a choice.
    if (!selectedTabs.isEmpty())
        accept();
}

void ZVQueryExportSelectDlg::on_btn_cancel_clicked()
{
    selectedTabs.clear();
    reject();
}
