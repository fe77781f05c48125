/*
 * Forwards each host call to a private object that owns the plan window, which keeps the window's
 * types out of the exported class. Calls go inward through these methods, while the user's
 * requests come back out through the function pointers that the setters store in the private
 * object.
 */
#include "zvplanmodule.h"

#include "zvplanmoduleprivate.h"

// The library's images; Q_INIT_RESOURCE must stand outside any namespace.
static void initPlanResources()
{
    Q_INIT_RESOURCE(zvplanmodule);
}

ZVPlanModule::ZVPlanModule(QObject* parent)
    : QObject(parent)
{
    // Registered before the private object, whose constructor already builds the window.
    initPlanResources();
    auto* p = new zvplan::ZVPlanModulePrivate(this, parent);
    d = p;
}

ZVPlanModule::~ZVPlanModule()
{
    // Takes the window along: the private object's destructor hides and deletes it.
    delete d;
}

void ZVPlanModule::show()
{
    if (d)
        d->show();
}

void ZVPlanModule::retranslateUi(int language)
{
    if (d)
        d->retranslateUi(language);
}

void ZVPlanModule::loadPlanInit(const QString& programPath, const QStringList& dates, const QList<QVariant>& values)
{
    if (d)
        d->loadPlanInit(programPath, dates, values);
}

void ZVPlanModule::loadDatePlan(const QString& date, const QList<QVariant>& values)
{
    if (d)
        d->loadDatePlan(date, values);
}

void ZVPlanModule::updateMacProcess(const QString& date, const QString& uuid, const QMap<QString, int>& fileCounts)
{
    if (d)
        d->updateMacProcess(date, uuid, fileCounts);
}

void ZVPlanModule::initMacDataForNewPlan(const QStringList& uuids, const QMap<QString, QString>& names)
{
    if (d)
        d->initMacDataForNewPlan(uuids, names);
}

void ZVPlanModule::setAddPlanCB(AddPlanCB cb)
{
    // Stored without a call; the pointer is tested at each request, so a host may set, replace or
    // clear it at any time.
    if (d)
        d->addPlanCB = cb;
}

void ZVPlanModule::setEditPlanCB(EditPlanCB cb)
{
    if (d)
        d->editPlanCB = cb;
}

void ZVPlanModule::setDelPlanCB(DelPlanCB cb)
{
    if (d)
        d->delPlanCB = cb;
}

void ZVPlanModule::setGetDatePlanCB(GetDatePlanCB cb)
{
    if (d)
        d->getDatePlanCB = cb;
}

void ZVPlanModule::setGetMacDataForNewPlanCB(GetMacDataForNewPlanCB cb)
{
    if (d)
        d->getMacDataForNewPlanCB = cb;
}
