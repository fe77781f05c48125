/*
 * Scales the resource picture to the widget's current size on every repaint, ignoring its
 * proportions, so a resize leaves no stale copy behind; a language change re-applies the form's
 * texts before the base class handles it.
 */
#include "zvbackgroundwidget.h"

#include <QEvent>
#include <QPainter>

#include "ui_zvbackgroundwidget.h"

ZVBackgroundWidget::ZVBackgroundWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::ZVBackgroundWidget), m_picture(QStringLiteral(":/image/logoBGM3.png"))
{
    ui->setupUi(this);
}

ZVBackgroundWidget::~ZVBackgroundWidget()
{
    delete ui;
}

void ZVBackgroundWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void ZVBackgroundWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
