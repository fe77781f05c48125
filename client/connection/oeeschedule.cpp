#include "oeeschedule.h"

#include <QLocale>
#include <QMap>
#include <QStringList>

namespace oeeschedule {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

bool workTimeOn(const OeeShutItemList& items, const QString& date, oee_worktime_item& out)
{
    // dayOfWeek() is 0 for a text that is no date, which no weekday matches.
    const int weekday = QDate::fromString(date, kDateFormat).dayOfWeek() - 1;
    const oee_shut_item* weekdayItem = nullptr;
    for (const oee_shut_item& item : items) {
        if (item.type == 2 && item.id == weekday) {
            weekdayItem = &item;
            break;
        }
    }
    if (!weekdayItem)
        return false;

    // Edited dates are appended, so the list is not in date order: the
    // latest date on or before the day wins wherever it stands.
    const QString* latest = nullptr;
    for (const QString& from : weekdayItem->dates) {
        if (from <= date && (!latest || from > *latest))
            latest = &from;
    }
    if (!latest)
        return false;
    out = weekdayItem->workTimes.value(*latest);
    return true;
}

QVariantList dayStopRows(const OeeShutItemList& items, const QDate& day)
{
    const QString today = QLocale::c().toString(day, kDateFormat);
    const int weekday = day.dayOfWeek() - 1;
    const QString midnight = QStringLiteral("00:00:00");

    QMap<QString, QVariantList> stops; // schedule name -> row
    for (const oee_shut_item& item : items) {
        if (item.type != 0)
            continue;
        for (auto it = item.planShutDatas.cbegin(); it != item.planShutDatas.cend(); ++it) {
            if (it.key() > today)
                break; // keys ascend: the rest lie in the future
            const oee_plan_shut_data& schedule = it.value();
            if (!schedule.uuids.isEmpty())
                continue;
            // The weekday table comes from the server: an entry may be
            // missing or short.
            const QVariantList values = schedule.weekdayValues.value(weekday);
            if (values.size() < 2)
                continue;
            const QString start = values.at(0).toString();
            const QString end = values.at(1).toString();
            if (start == midnight && end == midnight)
                continue;
            stops.insert(schedule.name, QVariantList{schedule.name, start, end, schedule.uuids});
        }
    }

    QVariantList rows;
    for (const QVariantList& row : qAsConst(stops))
        rows.append(QVariant(row));
    return rows;
}

} // namespace oeeschedule
