// The workshop dashboard's data: the start data (today's plan orders, the
// plan page's filter settings, today's planned stops and working hours and
// every machine with its state) and the plan orders of a chosen date. Rows
// are reshaped here into the positional layouts the workshop module reads,
// with the machine's name and level-1 group added from the machine records;
// rows of machines the dispatcher does not know are dropped.
//
// The machine records are patched on the GUI thread, so the part that reads
// them runs there; the settings are read first, on the calling thread's
// own connection to the store.
#include "qdealcenter.h"

#include <QDate>
#include <QLocale>
#include <QMetaObject>

#include "oeeschedule.h"
#include "zvdbsqlite.h"

namespace {

// A stored plan-page setting as a number: base 10, and 0 for a missing row
// or a text that is no whole number.
int planSetting(const char* key)
{
    QString text;
    ZVDBSqlite::instance()->readKeyAttr(QString::fromLatin1(key), text);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// [order, date, uuid, file, int, ordered, produced, map] becomes
// [order, date, uuid, machine name, level-1 group, file, ordered, produced,
// int, map]. Short rows from the server are padded with nulls rather than
// read past their end.
QVariantList startDataRows(const QVariantList& values, const RecordMap<mac_record>& macMap)
{
    QVariantList rows;
    for (const QVariant& value : values) {
        QVariantList row = value.toList();
        while (row.size() < 8)
            row.append(QVariant());
        const int kept = row.takeAt(4).toInt();
        const mac_record* mac = macMap.value(row.at(2).toString());
        if (!mac)
            continue;
        row.insert(3, mac->name);
        row.insert(4, mac->lv1Name);
        row.insert(8, kept);
        rows.append(QVariant(row));
    }
    return rows;
}

// [uuid, order, file, ordered, produced] of date becomes
// [order, date, uuid, machine name, level-1 group, file, ordered, produced].
QVariantList datePlanRows(const QString& date, const QVariantList& values, const RecordMap<mac_record>& macMap)
{
    QVariantList rows;
    for (const QVariant& value : values) {
        const QVariantList in = value.toList();
        const QString uuid = in.value(0).toString();
        const mac_record* mac = macMap.value(uuid);
        if (!mac)
            continue;
        const QVariantList row{in.value(1).toString(), date,           uuid,
                               mac->name,              mac->lv1Name,   in.value(2).toString(),
                               in.value(3).toInt(),    in.value(4).toInt()};
        rows.append(QVariant(row));
    }
    return rows;
}

QVariantList macInfoRows(const RecordMap<mac_record>& macMap)
{
    QVariantList rows;
    for (auto it = macMap.cbegin(); it != macMap.cend(); ++it)
        rows.append(QVariant(QVariantList{it.key(), it.value()->name, it.value()->workState}));
    return rows;
}

} // namespace

void QDealCenter::initWorkshopDataResult(const QVariantList& values)
{
    const int filterCheck = planSetting("PlanFilterCheck");
    const int checkOrder = planSetting("PlanCheckOrder");
    const int filter = planSetting("PlanFilter");

    // Today is taken afresh each time: the module asks again when a new day
    // begins.
    const QDate today = QDate::currentDate();
    const OeeShutItemList oee = oeeShutItemsSnapshot();
    const QVariantList stops = oeeschedule::dayStopRows(oee, today);
    oee_worktime_item workTime;
    oeeschedule::workTimeOn(oee, QLocale::c().toString(today, QStringLiteral("yyyy-MM-dd")), workTime);

    runWithRecords([this, values, filterCheck, checkOrder, filter, stops, workTime] {
        const QVariantList planDatas{QVariant(startDataRows(values, macMap)), filterCheck, checkOrder, filter};
        emit sInitWorkshopData(planDatas, macInfoRows(macMap), stops, workTime.workOn, workTime.workOff,
                               workTime.workInterval);
    });
}

void QDealCenter::queryDatePlanResult(const QString& date, const QVariantList& values)
{
    runWithRecords([this, date, values] { emit sQueryDatePlanResult(date, datePlanRows(date, values, macMap)); });
}
