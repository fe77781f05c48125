#include "oeeplanworktimesettingpage.h"

#include <QEvent>
#include <QLabel>
#include <QMutex>
#include <QVBoxLayout>

OEEPlanWorkTimeSettingPage* OEEPlanWorkTimeSettingPage::instance()
{
    static QMutex mutex;
    static OEEPlanWorkTimeSettingPage* page = nullptr;
    QMutexLocker lock(&mutex);
    if (!page)
        page = new OEEPlanWorkTimeSettingPage(nullptr);
    return page;
}

void OEEPlanWorkTimeSettingPage::showInstance()
{
    OEEPlanWorkTimeSettingPage* page = instance();
    if (page->isVisible())
        page->activateWindow();
    page->showNormal();
}

OEEPlanWorkTimeSettingPage::OEEPlanWorkTimeSettingPage(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    retranslate();
}

void OEEPlanWorkTimeSettingPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void OEEPlanWorkTimeSettingPage::retranslate()
{
    setWindowTitle(tr("计划上下班时间设置"));
    m_label->setText(tr("计划上下班时间设置"));
}
