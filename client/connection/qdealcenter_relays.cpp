// Relays: a result that a network callback hands over goes out unchanged as
// the matching signal, behind any record work still queued, as every reply
// does (emitAfterRecords). Also the emit that waits behind that work.
#include "qdealcenter.h"

#include <QMetaObject>

#include "dkuibridge.h"
#include "zvuvreadbatch.h"

// The record job only posts the emit to the GUI thread, so that a receiver
// that opens a dialog does not hold up the record work queued behind it.
// Inside that one posted call the receivers living on the GUI thread are
// called directly, one after the other, not each from an event of its own
// as a queued signal reaches them: a receiver that runs a nested event loop
// delays the receivers after it until its loop ends, and a later reply may
// reach those first. Receivers on other threads get the signals queued.
// The read stays counted until the emit has run, so that a reply read
// later is not emitted straight from the loop thread ahead of this one.
void QDealCenter::emitBehindRecords(std::function<void()> emitAll)
{
    DKWorkQueue* records = recordQueue;
    records->run(sessionJob([records, emitAll = std::move(emitAll), hold = ZVUVReadBatch::shareHold()] {
        QMetaObject::invokeMethod(records, [emitAll, hold] { emitAll(); }, Qt::QueuedConnection);
        return true;
    }));
}

void QDealCenter::setModeResult(const QString& uuid, bool result, int mode, int resolution_x, int resolution_y)
{
    emitAfterRecords([=] { emit sSetModeResult(uuid, result, mode, resolution_x, resolution_y); });
}

void QDealCenter::updatePage(const QString& uuid, int pageid)
{
    emitAfterRecords([=] { emit sUpdatePage(uuid, pageid); });
}

void QDealCenter::syncWidgetsAttr(const QString& uuid, const QByteArray& datas)
{
    emitAfterRecords([=] { emit sSyncWidgetAttr(uuid, datas); });
}

void QDealCenter::syncImagesAttr(const QString& uuid, const QByteArray& datas)
{
    emitAfterRecords([=] { emit sSyncImageAttr(uuid, datas); });
}

void QDealCenter::syncScreenAttr(const QString& uuid, const QByteArray& datas)
{
    emitAfterRecords([=] { emit sSyncScreen(uuid, datas); });
}

void QDealCenter::updateMacAlarmLogResult(const QString& uuid, const QString& alarmDate,
                                          const QMap<QString, int>& mapContentCount)
{
    emitAfterRecords([=] { emit sGetMacPageAlarmByDateResult(uuid, alarmDate, mapContentCount); });
}

void QDealCenter::loadOEEDataResult(const QStringList& uuids, const QString& beginDate, const QString& endDate,
                                    int type, const MapDateOeedata& mapDateOeedata)
{
    emitAfterRecords([=] { emit sLoadOEEDataResult(uuids, beginDate, endDate, type, mapDateOeedata); });
}

// The data folder as it is when the answer arrives.
void QDealCenter::loadPlanInitResult(const QStringList& dates, const QVariantList& values)
{
    emitAfterRecords([=, path = DKUiBridge::current()->dataPath()] { emit sLoadPlanInit(path, dates, values); });
}

void QDealCenter::getDatePlanResult(const QString& date, const QVariantList& values)
{
    emitAfterRecords([=] { emit sLoadDatePlan(date, values); });
}
