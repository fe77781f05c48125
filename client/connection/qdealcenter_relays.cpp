// Relays: a result that a network callback hands over goes out unchanged as
// the matching signal, on the caller's thread.
#include "qdealcenter.h"

#include "dkuibridge.h"

void QDealCenter::setModeResult(const QString& uuid, bool result, int mode, int resolution_x, int resolution_y)
{
    emit sSetModeResult(uuid, result, mode, resolution_x, resolution_y);
}

void QDealCenter::updatePage(const QString& uuid, int pageid)
{
    emit sUpdatePage(uuid, pageid);
}

void QDealCenter::syncWidgetsAttr(const QString& uuid, const QByteArray& datas)
{
    emit sSyncWidgetAttr(uuid, datas);
}

void QDealCenter::syncImagesAttr(const QString& uuid, const QByteArray& datas)
{
    emit sSyncImageAttr(uuid, datas);
}

void QDealCenter::syncScreenAttr(const QString& uuid, const QByteArray& datas)
{
    emit sSyncScreen(uuid, datas);
}

void QDealCenter::updateMacAlarmLogResult(const QString& uuid, const QString& alarmDate,
                                          const QMap<QString, int>& mapContentCount)
{
    emit sGetMacPageAlarmByDateResult(uuid, alarmDate, mapContentCount);
}

void QDealCenter::loadOEEDataResult(const QStringList& uuids, const QString& beginDate, const QString& endDate,
                                    int type, const MapDateOeedata& mapDateOeedata)
{
    emit sLoadOEEDataResult(uuids, beginDate, endDate, type, mapDateOeedata);
}

void QDealCenter::loadPlanInitResult(const QStringList& dates, const QVariantList& values)
{
    emit sLoadPlanInit(DKUiBridge::current()->dataPath(), dates, values);
}

void QDealCenter::getDatePlanResult(const QString& date, const QVariantList& values)
{
    emit sLoadDatePlan(date, values);
}
