#include "zvplanmoduleprivate.h"

#include "zvplanpage.h"

namespace zvplan {

ZVPlanModulePrivate::ZVPlanModulePrivate(ZVPlanModule* module, QObject* parent)
    : QObject(parent)
    , q(module)
{
    // The private part is the module's sibling, not its child: a dynamic
    // property lets tests and the demo find the window of a module.
    module->setProperty("zvplanPrivate", QVariant::fromValue<QObject*>(this));
    page = new ZVPlanPage(nullptr);
    connect(page, &ZVPlanPage::sGetMacDataForNewPlan, this, &ZVPlanModulePrivate::getMacDataForNewPlan);
    connect(page, &ZVPlanPage::sAddPlan, this, &ZVPlanModulePrivate::addPlan);
    connect(page, &ZVPlanPage::sEditPlan, this, &ZVPlanModulePrivate::editPlan);
    connect(page, &ZVPlanPage::sDelPlan, this, &ZVPlanModulePrivate::delPlan);
    connect(page, &ZVPlanPage::sGetDatePlan, this, &ZVPlanModulePrivate::getDatePlan);
}

// The window goes with the module: hiding it first saves its layout, and
// a window left behind would keep menus that can reach no host.
ZVPlanModulePrivate::~ZVPlanModulePrivate()
{
    if (page) {
        page->disconnect(this);
        page->hide();
        delete page.data();
    }
}

ZVPlanPage* ZVPlanModulePrivate::pageOf(ZVPlanModule* module)
{
    if (!module)
        return nullptr;
    auto* d = qobject_cast<ZVPlanModulePrivate*>(module->property("zvplanPrivate").value<QObject*>());
    return d ? d->page.data() : nullptr;
}

void ZVPlanModulePrivate::show()
{
    if (!page)
        return;
    if (page->isVisible()) {
        // A minimised window counts as visible, and neither activating nor
        // showing it brings it back: it returns to its state before, so a
        // maximised window comes back maximised.
        if (page->isMinimized())
            page->setWindowState(page->windowState() & ~Qt::WindowMinimized);
        page->activateWindow();
    }
    page->show();
}

void ZVPlanModulePrivate::retranslateUi(int language)
{
    if (page)
        page->retranslateUi(language);
}

void ZVPlanModulePrivate::loadPlanInit(const QString& programPath, const QStringList& dates,
    const QList<QVariant>& values)
{
    if (!page)
        return;
    page->loadPlanInit(programPath, dates, values);
    page->readSettings();
    page->showMaximized();
}

void ZVPlanModulePrivate::loadDatePlan(const QString& date, const QList<QVariant>& values)
{
    if (page)
        page->loadDatePlan(date, values);
}

void ZVPlanModulePrivate::updateMacProcess(const QString& date, const QString& uuid,
    const QMap<QString, int>& fileCounts)
{
    if (page)
        page->updateMacProcess(date, uuid, fileCounts);
}

void ZVPlanModulePrivate::initMacDataForNewPlan(const QStringList& uuids, const QMap<QString, QString>& names)
{
    if (page)
        page->initMacDataForNewPlan(uuids, names);
}

void ZVPlanModulePrivate::getMacDataForNewPlan()
{
    if (getMacDataForNewPlanCB)
        getMacDataForNewPlanCB(q);
}

void ZVPlanModulePrivate::addPlan(QString date, QString fileName, QMap<QString, int> mapMacCount, int notifyNum)
{
    if (addPlanCB)
        addPlanCB(date, fileName, mapMacCount, notifyNum);
}

void ZVPlanModulePrivate::editPlan(QString date, QString uuid, QString fileName, int count, int notifyNum)
{
    if (editPlanCB)
        editPlanCB(date, uuid, fileName, count, notifyNum);
}

void ZVPlanModulePrivate::delPlan(QString date, QString uuid, QString fileName)
{
    if (delPlanCB)
        delPlanCB(date, uuid, fileName);
}

void ZVPlanModulePrivate::getDatePlan(QString date)
{
    if (getDatePlanCB)
        getDatePlanCB(date);
}

} // namespace zvplan
