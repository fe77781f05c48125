#include "zvlogpage.h"

#include <QLabel>
#include <QVBoxLayout>

ZVLogPage::ZVLogPage(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    retranslate(0);
}

void ZVLogPage::setCurrentMac(const QString& uuid)
{
    m_uuid = uuid;
}

void ZVLogPage::queryLogs(const QStringList& uuids)
{
    if (!uuids.isEmpty())
        ++m_queryCount;
}

void ZVLogPage::clearLogs()
{
    m_queryCount = 0;
}

void ZVLogPage::retranslate(int)
{
    m_label->setText(tr("日志统计"));
}
