/*
 * Puts up one plain top-level window with a centred label and ignores the data and callbacks
 * handed to it, as the setters and update methods have empty bodies. The constructor builds the
 * window, show() and hide() act on it, and the destructor deletes it. Its texts follow Qt's
 * language change event, not retranslateUi(int).
 */
#include "zvworkshopmanage.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class DashboardWindow : public QWidget
{
public:
    DashboardWindow()
        : label(new QLabel(this))
    {
        label->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label);
        retranslate();
    }

    QLabel* label;

protected:
    void changeEvent(QEvent* event) override
    {
        // Qt sends this event to top-level widgets when a translator is installed or removed, so
        // the owner need not call anything.
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        QWidget::changeEvent(event);
    }

private:
    void retranslate()
    {
        // Looked up in ZVWorkshopManage's context: this class has no Q_OBJECT, so a bare tr()
        // would search under QWidget.
        setWindowTitle(ZVWorkshopManage::tr("车间管理看板"));
        label->setText(ZVWorkshopManage::tr("车间管理看板"));
    }
};

} // namespace

ZVWorkshopManage::ZVWorkshopManage(QObject* parent)
    : QObject(parent)
{
    auto* window = new DashboardWindow;
    m_window = window;
    m_label = window->label;
}

ZVWorkshopManage::~ZVWorkshopManage()
{
    // The window has no parent, so nothing else deletes it; the label goes with it as its child.
    delete m_window;
}

void ZVWorkshopManage::setData(void*) {}
void ZVWorkshopManage::setQueryDatePlanCB(QueryDatePlanCB) {}
void ZVWorkshopManage::setAddDatePlanCB(AddDatePlanCB) {}
void ZVWorkshopManage::setEditDatePlanCB(EditDatePlanCB) {}
void ZVWorkshopManage::setDelDatePlanCB(DelDatePlanCB) {}
void ZVWorkshopManage::setPlanStopSettingPageShowCB(PlainCB) {}
void ZVWorkshopManage::setPlanWorkTimeSettingPageShowCB(PlainCB) {}
void ZVWorkshopManage::setUpdateDateInitDataCB(PlainCB) {}

void ZVWorkshopManage::show()
{
    if (m_window->isVisible())
        m_window->activateWindow();
    m_window->showMaximized();
}

void ZVWorkshopManage::hide()
{
    m_window->hide();
}

void ZVWorkshopManage::retranslateUi(int) {}
void ZVWorkshopManage::initDatas(const QList<QVariant>&, const QList<QVariant>&, const QList<QVariant>&,
                                 const QString&, const QString&, double) {}
void ZVWorkshopManage::updateMacState(const QString&, int, const QString&) {}
void ZVWorkshopManage::updateMacProcess(const QString&, const QList<QVariant>&) {}
void ZVWorkshopManage::updateLv1Name(const QString&, const QString&) {}
void ZVWorkshopManage::updateWorkTimeData(const QString&, const QString&, int) {}
void ZVWorkshopManage::queryDatePlan(const QString&, const QList<QVariant>&) {}
