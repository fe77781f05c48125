#include "zvmacdatapage.h"

#include <QLabel>

ZVMacDataPage::ZVMacDataPage(QWidget* parent)
    : QMainWindow(parent)
    , m_label(new QLabel(this))
{
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::PlainText);
    setCentralWidget(m_label);
    retranslate();
}

void ZVMacDataPage::setCurrentMac(const QString& uuid, const QString& macName)
{
    if (m_uuid != uuid)
        m_uuid = uuid;
    if (m_macName != macName)
        m_macName = macName;
    retranslate();
}

void ZVMacDataPage::refresh()
{
    if (!m_uuid.isEmpty())
        ++m_refreshCount;
}

void ZVMacDataPage::resetPage()
{
    m_refreshCount = 0;
}

void ZVMacDataPage::retranslate()
{
    const QString page = tr("数据统计");
    m_label->setText(m_macName.isEmpty() ? page : QStringLiteral("%1\n%2").arg(page, m_macName));
}
