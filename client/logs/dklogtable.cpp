#include "dklogtable.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DKLogTable::DKLogTable(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_switch(new QPushButton(this))
{
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_switch, 0, Qt::AlignLeft);
    layout->addWidget(m_label, 1);
    connect(m_switch, &QPushButton::clicked, this, [this]() { emit sSwitchPage(0); });
    retranslate(0);
}

DKLogTable::~DKLogTable() = default;

void DKLogTable::on_btn_querySingle_clicked()
{
    if (!currentMac.isEmpty())
        queryLogs(QStringList{currentMac});
}

void DKLogTable::queryLogs(const QStringList& uuids)
{
    if (!uuids.isEmpty())
        ++m_queryCount;
}

void DKLogTable::clearTables()
{
    m_queryCount = 0;
}

void DKLogTable::retranslate(int)
{
    m_switch->setText(tr("新版本切换"));
    m_label->setText(tr("日志统计"));
}
