// The exported facade: each method hands its call to the dashboard window.
#include "zvoeemodule.h"

#include <QCoreApplication>
#include <QEvent>

#include "zvoeemainpage.h"
#include "zvoeemoduleprivate.h"
#include "zvoeepage.h"

using zvoee::ZVOEEModulePrivate;

ZVOEEModule::ZVOEEModule(QObject* parent)
    : QObject(parent)
    , d(new ZVOEEModulePrivate(this, parent))
{
}

ZVOEEModule::~ZVOEEModule()
{
    delete d;
}

void ZVOEEModule::setData(void* ctx)
{
    d->ctx = ctx;
}

void ZVOEEModule::setOEESettingPageShowCB(void (*cb)(void*))
{
    d->settingPageShowCB = cb;
}

void ZVOEEModule::setOEETablePageShowCB(void (*cb)(void*))
{
    d->tablePageShowCB = cb;
}

void ZVOEEModule::setOEEPlanShutSettingPageShowCB(void (*cb)(void*))
{
    d->planShutSettingPageShowCB = cb;
}

void ZVOEEModule::setOEEPlanWorkTimeSettingPageShowCB(void (*cb)(void*))
{
    d->planWorkTimeSettingPageShowCB = cb;
}

void ZVOEEModule::setQueryDateOEEDataCB(void (*cb)(const QDate&, const QDate&, int))
{
    d->queryDateOEEDataCB = cb;
}

void ZVOEEModule::setOEEDataSaveCB(void (*cb)(const QString&, const QString&))
{
    d->dataSaveCB = cb;
}

void ZVOEEModule::show()
{
    if (!d->page)
        return;
    if (!d->page->isHidden())
        d->page->activateWindow();
    d->page->showMaximized();
}

void ZVOEEModule::hide()
{
    if (!d->page)
        return;
    d->page->hide();
    // A period shown is the ended session's: the next show starts live.
    d->page->mainPage()->endPeriods();
}

void ZVOEEModule::initDataSave(const QList<QVariant>& values)
{
    if (d->page)
        d->page->initDataSave(values);
}

void ZVOEEModule::updatePlanOutStopItems(const QStringList& names)
{
    if (d->page)
        d->page->updatePlanOutStopItems(names);
}

void ZVOEEModule::queryDateOEEDataResult(int type, const QList<QVariant>& rows, const QList<QVariant>& current,
    const QList<QVariant>& history)
{
    if (d->page)
        d->page->queryDateOEEDataResult(type, rows, current, history);
}

void ZVOEEModule::updateData()
{
    if (d->page)
        d->page->updateData();
}

// Installing a translator posts the switch to every window; the host calls
// this right after, so the dashboard takes the new texts at once instead of
// at the next turn of the event loop.
void ZVOEEModule::retranslateUi(int)
{
    if (!d->page)
        return;
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(d->page, &change);
}
