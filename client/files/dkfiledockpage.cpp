#include "dkfiledockpage.h"

#include <QLabel>
#include <QVBoxLayout>

DKFileDockPage::DKFileDockPage(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    retranslate();
}

void DKFileDockPage::setCurrentMac(const QString& uuid, int state)
{
    if (m_uuid != uuid)
        m_uuid = uuid;
    if (m_state != state)
        m_state = state;
}

void DKFileDockPage::refreshFiles()
{
    ++m_refreshCount;
}

void DKFileDockPage::resetPage()
{
    m_refreshCount = 0;
}

void DKFileDockPage::retranslate()
{
    m_label->setText(tr("文件管理"));
}

void DKFileDockPage::transferFiles(bool send, const QStringList& macUuids)
{
    if (send && !macUuids.isEmpty())
        ++m_transferCount;
}
