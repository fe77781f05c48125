#include "zvstatisticpage.h"

#include <QLabel>
#include <QVBoxLayout>

ZVStatisticPage::ZVStatisticPage(QWidget* parent)
    : QWidget(parent)
    , m_panel(new QLabel(this))
{
    resize(867, 701);
    m_panel->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    retranslate();
}

void ZVStatisticPage::hidePanel()
{
    if (!m_panel->isHidden())
        m_panel->hide();
}

void ZVStatisticPage::retranslate()
{
    setWindowTitle(tr("设备统计面板"));
    m_panel->setText(tr("统计面板"));
}
