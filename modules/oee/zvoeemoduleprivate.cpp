// Requests of the dashboard leave here, each through its one callback.
#include "zvoeemoduleprivate.h"

#include "zvoeepage.h"

namespace zvoee {

ZVOEEModulePrivate::ZVOEEModulePrivate(ZVOEEModule* q, QObject* parent)
    : QObject(parent)
    , q(q)
    , page(new ZVOEEPage)
{
    connect(page, &ZVOEEPage::sSettingPageShow, this, &ZVOEEModulePrivate::settingPageShow);
    connect(page, &ZVOEEPage::sTablePageShow, this, &ZVOEEModulePrivate::tablePageShow);
    connect(page, &ZVOEEPage::sPlanShutSettingPageShow, this, &ZVOEEModulePrivate::planShutSettingPageShow);
    connect(page, &ZVOEEPage::sPlanWorkTimeSettingPageShow, this, &ZVOEEModulePrivate::planWorkTimeSettingPageShow);
    connect(page, &ZVOEEPage::sQueryDateOEEData, this, &ZVOEEModulePrivate::queryDateOEEData);
    connect(page, &ZVOEEPage::sSaveKeyAttr, this, &ZVOEEModulePrivate::saveKeyAttr);
}

// The window has no parent and nothing else would free it: it goes with the
// private object, so that destroying the module leaves no window behind
// whose requests reach no callback.
ZVOEEModulePrivate::~ZVOEEModulePrivate()
{
    delete page.data();
}

void ZVOEEModulePrivate::settingPageShow()
{
    if (settingPageShowCB)
        settingPageShowCB(ctx);
}

void ZVOEEModulePrivate::tablePageShow()
{
    if (tablePageShowCB)
        tablePageShowCB(ctx);
}

void ZVOEEModulePrivate::planShutSettingPageShow()
{
    if (planShutSettingPageShowCB)
        planShutSettingPageShowCB(ctx);
}

void ZVOEEModulePrivate::planWorkTimeSettingPageShow()
{
    if (planWorkTimeSettingPageShowCB)
        planWorkTimeSettingPageShowCB(ctx);
}

void ZVOEEModulePrivate::queryDateOEEData(QDate beginDate, QDate endDate, int type)
{
    if (queryDateOEEDataCB)
        queryDateOEEDataCB(beginDate, endDate, type);
}

void ZVOEEModulePrivate::saveKeyAttr(QString key, QString attr)
{
    if (dataSaveCB)
        dataSaveCB(key, attr);
}

} // namespace zvoee
