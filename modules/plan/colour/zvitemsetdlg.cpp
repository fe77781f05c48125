/*
 * Builds its rows at run time, one per map entry, and appends them to the form's vertical layout.
 * setLabelColor renders each swatch as a small pixmap, and the two form buttons close the dialog
 * with the matching result.
 */
#include "zvitemsetdlg.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui_zvitemsetdlg.h"

namespace zvplan {

ZVItemSetDlg::ZVItemSetDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ZVItemSetDlg)
{
    ui->setupUi(this);
}

ZVItemSetDlg::~ZVItemSetDlg()
{
    delete ui;
}

void ZVItemSetDlg::setItemColors(const QMap<QString, QColor>& items)
{
    setWindowTitle(tr("设置子项颜色"));
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        auto* row = new QHBoxLayout;
        auto* name = new QLabel(it.key(), this);
        // QLabel's default format would render a name that looks like markup as rich text; plain
        // text shows it literally.
        name->setTextFormat(Qt::PlainText);
        row->addWidget(name);
        auto* choose = new QPushButton(tr("选择颜色"), this);
        connect(choose, &QPushButton::clicked, this, [] {});
        row->addWidget(choose);
        auto* swatch = new QLabel(this);
        row->addWidget(swatch);
        setLabelColor(swatch, it.value());
        // The row layout has no parent until this call hands it to the form's layout; the labels
        // and button already belong to the dialog.
        ui->verticalLayout->addLayout(row);
    }
}

void ZVItemSetDlg::setLabelColor(QLabel* label, QColor color)
{
    QImage image(25, 25, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(image.rect());
    // Ends painting before the image is converted.
    p.end();
    label->setPixmap(QPixmap::fromImage(image));
}

void ZVItemSetDlg::on_btn_ok_clicked()
{
    accept();
}

void ZVItemSetDlg::on_btn_cancel_clicked()
{
    reject();
}

} // namespace zvplan
