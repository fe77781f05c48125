#include "zvpermissionpage.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

ZVPermissionPage::ZVPermissionPage(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    retranslate();
}

void ZVPermissionPage::changeEvent(QEvent* event)
{
    // Not part of the work area's retranslation chain.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void ZVPermissionPage::retranslate()
{
    setWindowTitle(tr("设备权限"));
    m_label->setText(tr("设备权限"));
}
