#include "oeeplanshutsettingpage.h"

#include <QEvent>
#include <QLabel>
#include <QMutex>
#include <QVBoxLayout>

OEEPlanShutSettingPage* OEEPlanShutSettingPage::instance()
{
    static QMutex mutex;
    static OEEPlanShutSettingPage* page = nullptr;
    QMutexLocker lock(&mutex);
    if (!page)
        page = new OEEPlanShutSettingPage(nullptr);
    return page;
}

void OEEPlanShutSettingPage::showInstance()
{
    OEEPlanShutSettingPage* page = instance();
    if (page->isVisible())
        page->activateWindow();
    page->showNormal();
}

OEEPlanShutSettingPage::OEEPlanShutSettingPage(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    retranslate();
}

void OEEPlanShutSettingPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void OEEPlanShutSettingPage::retranslate()
{
    setWindowTitle(tr("计划停机项设置"));
    m_label->setText(tr("计划停机项设置"));
}
