#include "zvoeewidgetmodule.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

ZVOEEWidgetModule::ZVOEEWidgetModule(QObject* parent)
    : QObject(parent)
{
}

ZVOEEWidgetModule::~ZVOEEWidgetModule()
{
    delete m_window;
}

void ZVOEEWidgetModule::setEditable(bool editable)
{
    m_editable = editable;
}

void ZVOEEWidgetModule::show()
{
    if (!m_window) {
        m_window = new QWidget;
        m_label = new QLabel(m_window);
        m_label->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(m_window);
        layout->addWidget(m_label);
        m_window->resize(800, 600);
        retranslate(0);
    }
    m_window->show();
    m_window->raise();
}

void ZVOEEWidgetModule::hide()
{
    if (m_window)
        m_window->hide();
}

void ZVOEEWidgetModule::retranslate(int)
{
    if (!m_window)
        return;
    m_window->setWindowTitle(tr("OEE"));
    m_label->setText(tr("OEE"));
}
