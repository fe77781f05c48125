// The dispatcher's copy of the server's OEE settings: planned-stop items
// with their schedules by date (type 0), unplanned-stop reasons (type 1) and
// the planned working time of each weekday by date (type 2). The server
// pushes the whole list; confirmed changes are patched in here so that every
// page sees them without a new push.
//
// Every walk over the cache holds oeeMutex and nothing else; results are
// gathered under it and signals go out after it is released.
#include "qdealcenter.h"

#include <QMutexLocker>
#include <QThread>

#include "dktreeitem.h"
#include "oeeschedule.h"

namespace {

oee_shut_item* firstItem(OeeShutItemList& items, int type, int id)
{
    for (oee_shut_item& item : items) {
        if (item.type == type && item.id == id)
            return &item;
    }
    return nullptr;
}

} // namespace

void QDealCenter::storeOeeShutItems(const QList<oee_shut_item>& items)
{
    QMutexLocker lock(&oeeMutex);
    oeeShutItems = items;
}

OeeShutItemList QDealCenter::oeeShutItemsSnapshot() const
{
    QMutexLocker lock(&oeeMutex);
    return oeeShutItems;
}

void QDealCenter::oeeClear()
{
    {
        QMutexLocker lock(&oeeMutex);
        oeeShutItems.clear();
    }
    oeeMacModel.clear();
}

void QDealCenter::setOeeInitUiData(const QVariantList& values)
{
    // Written on the GUI thread, read in the dispatcher's thread.
    QMutexLocker lock(&oeeMutex);
    oeeInitUiData = values;
}

void QDealCenter::initOEEUI2()
{
    QStringList names;
    QVariantList settings;
    {
        QMutexLocker lock(&oeeMutex);
        for (const oee_shut_item& item : qAsConst(oeeShutItems)) {
            if (item.type == 1)
                names.append(item.name); // duplicates kept: the module charts each
        }
        settings = oeeInitUiData;
    }
    emit sInitOEEUI(names, settings);
}

void QDealCenter::getPlanStopDates(QStringList& dates)
{
    QMutexLocker lock(&oeeMutex);
    for (const oee_shut_item& item : qAsConst(oeeShutItems)) {
        if (item.type != 0)
            continue;
        for (auto it = item.planShutDatas.cbegin(); it != item.planShutDatas.cend(); ++it) {
            if (!dates.contains(it.key()))
                dates.append(it.key());
        }
    }
}

void QDealCenter::getDatePlanStop(const QString& date)
{
    QVariantList values;
    {
        QMutexLocker lock(&oeeMutex);
        for (const oee_shut_item& item : qAsConst(oeeShutItems)) {
            if (item.type != 0)
                continue;
            auto it = item.planShutDatas.constFind(date);
            if (it == item.planShutDatas.cend())
                continue;
            // The item's current name, not the one stored with the schedule.
            const QVariantList row{item.name, QVariant::fromValue<MapIntVariantList>(it->weekdayValues),
                                   it->uuids};
            values.append(QVariant(row));
        }
    }
    emit sGetDatePlanStopDatas(date, values);
}

void QDealCenter::getWorkTime(const QString& date, QString& workBegin, QString& workEnd, double& duration)
{
    oee_worktime_item workTime;
    if (!oeeschedule::workTimeOn(oeeShutItemsSnapshot(), date, workTime))
        return;
    workBegin = workTime.workOn;
    workEnd = workTime.workOff;
    duration = workTime.workInterval;
}

void QDealCenter::getPlanWorkTimeMap(QMap<QString, MapIdxWorkTime>& map)
{
    QMutexLocker lock(&oeeMutex);
    for (const oee_shut_item& item : qAsConst(oeeShutItems)) {
        if (item.type != 2)
            continue;
        for (auto it = item.workTimes.cbegin(); it != item.workTimes.cend(); ++it)
            map[it.key()].insert(item.id, it.value());
    }
}

void QDealCenter::getOeeSettingDatas(QStringList& planShutItems, QStringList& planOutShutItems,
                                     QMap<QString, QMap<QString, oee_plan_shut_data>>& datePlanShuts,
                                     QMap<QString, MapIdxWorkTime>& dateWorkTimes)
{
    QMutexLocker lock(&oeeMutex);
    for (const oee_shut_item& item : qAsConst(oeeShutItems)) {
        switch (item.type) {
        case 0:
            if (!planShutItems.contains(item.name))
                planShutItems.append(item.name);
            for (auto it = item.planShutDatas.cbegin(); it != item.planShutDatas.cend(); ++it) {
                oee_plan_shut_data schedule = it.value();
                schedule.name = item.name;
                datePlanShuts[it.key()].insert(item.name, schedule);
            }
            break;
        case 1:
            if (!planOutShutItems.contains(item.name))
                planOutShutItems.append(item.name);
            break;
        case 2:
            // Weekday numbers 1 (Monday) to 7 (Sunday) here.
            for (auto it = item.workTimes.cbegin(); it != item.workTimes.cend(); ++it)
                dateWorkTimes[it.key()].insert(item.id + 1, it.value());
            break;
        default:
            break;
        }
    }
}

void QDealCenter::setPlanShutItem(int id, const QString& name, const QString& date,
                                  const MapIntVariantList& weekdayValues, const QStringList& uuids)
{
    QMutexLocker lock(&oeeMutex);
    oee_shut_item* item = firstItem(oeeShutItems, 0, id);
    if (!item) {
        oee_shut_item fresh;
        fresh.type = 0;
        fresh.id = id;
        fresh.name = name;
        oeeShutItems.append(fresh);
        item = &oeeShutItems.last();
    }
    // A new name renames the item for all its dates, the schedules kept under
    // them included, as the server does: the dashboard names each day's stop
    // after its schedule, and would show the old name beside the new one.
    if (item->name != name) {
        item->name = name;
        for (oee_plan_shut_data& schedule : item->planShutDatas)
            schedule.name = name;
    }
    if (!item->dates.contains(date))
        item->dates.append(date);
    oee_plan_shut_data& schedule = item->planShutDatas[date];
    schedule.name = item->name;
    schedule.weekdayValues = weekdayValues;
    schedule.uuids = uuids;
}

void QDealCenter::addPlanShutItemResult(bool result, bool showMessage, int id, const QString& shutItem,
                                        const QString& date, const MapIntVariantList& mapWeekdayValue,
                                        const QStringList& uuids)
{
    if (result)
        setPlanShutItem(id, shutItem, date, mapWeekdayValue, uuids);
    emit sAddPlanShutItemResult(result, showMessage, shutItem, date, mapWeekdayValue, uuids);
}

void QDealCenter::editPlanShutItemResult(bool result, bool showMessage, int id, const QString& oldShutItem,
                                         const QString& newShutItem, const QString& date,
                                         const QMap<int, QVariantList>& mapDateValue, const QStringList& uuids)
{
    if (result)
        setPlanShutItem(id, newShutItem, date, mapDateValue, uuids);
    emit sEditPlanShutItemResult(result, showMessage, oldShutItem, newShutItem, date, mapDateValue, uuids);
}

void QDealCenter::delPlanShutItemResult(bool result, bool showMessage, int id)
{
    QString name;
    if (result) {
        QMutexLocker lock(&oeeMutex);
        for (auto it = oeeShutItems.begin(); it != oeeShutItems.end();) {
            if (it->type == 0 && it->id == id) {
                name = it->name;
                it = oeeShutItems.erase(it);
            } else {
                ++it;
            }
        }
    }
    emit sDelPlanShutItemResult(result, showMessage, name);
}

void QDealCenter::delPlanShutByDateResult(bool result, bool showMessage, const QString& date)
{
    if (result) {
        QMutexLocker lock(&oeeMutex);
        for (auto it = oeeShutItems.begin(); it != oeeShutItems.end();) {
            if (it->type != 0) {
                ++it;
                continue;
            }
            it->dates.removeAll(date);
            it->planShutDatas.remove(date);
            // An item without a dated schedule is gone on the server too.
            if (it->dates.isEmpty())
                it = oeeShutItems.erase(it);
            else
                ++it;
        }
    }
    emit sDelPlanShutByDateResult(result, showMessage, date);
}

void QDealCenter::editPlanWorkTimeResult(bool result, bool showMessage, const QString& date,
                                         const MapIdxWorkTime& mapIdxWorkTimemapIdxValueResult)
{
    if (result) {
        QMutexLocker lock(&oeeMutex);
        for (auto it = mapIdxWorkTimemapIdxValueResult.cbegin(); it != mapIdxWorkTimemapIdxValueResult.cend();
             ++it) {
            oee_shut_item* item = firstItem(oeeShutItems, 2, it.key());
            if (!item)
                continue;
            if (!item->dates.contains(date))
                item->dates.append(date);
            item->workTimes.insert(date, it.value());
        }
    }
    emit sEditDatePlanWorkTimeResult(result, showMessage, date, mapIdxWorkTimemapIdxValueResult);
}

void QDealCenter::delPlanWorkTimeResult(bool result, bool showMessage, const QString& date)
{
    // The date leaves both the setting and the list of dates it applies
    // from, so the setting of the previous date is in force again: what the
    // work-time page shows once it has dropped the date from its own copy.
    if (result) {
        QMutexLocker lock(&oeeMutex);
        for (oee_shut_item& item : oeeShutItems) {
            if (item.type != 2)
                continue;
            item.dates.removeAll(date);
            item.workTimes.remove(date);
        }
    }
    emit sDelPlanWorkTimeResult(result, showMessage, date);
}

void QDealCenter::editPlanOutShutItemResult(bool result, bool showMessage,
                                            const QMap<int, QString>& mapPlanOutShutItem)
{
    if (result) {
        for (auto it = mapPlanOutShutItem.cbegin(); it != mapPlanOutShutItem.cend(); ++it) {
            QMutexLocker lock(&oeeMutex);
            for (oee_shut_item& item : oeeShutItems) {
                if (item.type == 1 && item.id == it.key())
                    item.name = it.value();
            }
        }
    }
    emit sEditPlanOutShutItemResult(result, showMessage, mapPlanOutShutItem);
}

void QDealCenter::oeeMacListSetItems(const QStringList& uuids)
{
    runWithRecords([this, uuids] {
        DKTreeItem* root = oeeMacModel.rootItem();
        // The group node named name below parent, made when absent.
        auto groupNode = [this](DKTreeItem* parent, int type, const QString& name) {
            DKTreeItem* node = parent->child(name);
            if (node)
                return node;
            node = new DKTreeItem(parent);
            node->type = type;
            node->name = name;
            oeeMacModel.appendNode(parent, node);
            return node;
        };
        for (const QString& uuid : uuids) {
            const mac_record* mac = macMap.value(uuid);
            if (!mac)
                continue;
            DKTreeItem* lv1 = groupNode(root, DKTreeItem::Level1, mac->lv1Name);
            DKTreeItem* lv2 = groupNode(lv1, DKTreeItem::Level2, mac->lv2Name);
            if (lv2->child(uuid))
                continue;
            auto* entry = new DKTreeItem(lv2);
            entry->type = DKTreeItem::Entry;
            entry->entryKind = DKTreeItem::Machine;
            entry->selectWord = 0;
            entry->unique = uuid;
            entry->name = mac->name;
            entry->ipAddr = mac->ip;
            entry->workState = mac->workState;
            oeeMacModel.appendNode(lv2, entry);
            for (DKTreeItem* group : {lv1, lv2}) {
                ++group->totalCount;
                if (mac->workState != 0)
                    ++group->onlineCount;
                oeeMacModel.nodeChanged(group);
            }
        }
    });
}
