#include "dkremotepage.h"

#include <QLabel>
#include <QVBoxLayout>

DKRemotePage::DKRemotePage(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    retranslate();
}

void DKRemotePage::setCurrentMac(const QString& uuid)
{
    m_uuid = uuid;
}

void DKRemotePage::refresh()
{
}

void DKRemotePage::clearScreen()
{
}

void DKRemotePage::setRemoteMacs(const QMap<QString, int>& macStates)
{
    m_macStates = macStates;
}

void DKRemotePage::retranslate()
{
    m_label->setText(tr("远程监控"));
}
