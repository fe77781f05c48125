// Turns the values a resolver callback delivers into QVariants, so that one
// list records a whole call: records become QVariantMaps keyed by their
// field names, maps with text keys QVariantMaps, other maps lists of
// [key, value] pairs, lists QVariantLists.
#ifndef LANPEERVALUE_H
#define LANPEERVALUE_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "zvresolvertypes.h"

// These overloads have to stand above the templates: for a built-in type such as int, the call
// inside a template finds only what is declared before that template.
QVariant lanPeerValue(const QString& v);
QVariant lanPeerValue(const QStringList& v);
QVariant lanPeerValue(const QVariant& v);
QVariant lanPeerValue(const QByteArray& v);
QVariant lanPeerValue(bool v);
QVariant lanPeerValue(int v);
QVariant lanPeerValue(unsigned int v);
QVariant lanPeerValue(unsigned char v);
QVariant lanPeerValue(double v);
QVariant lanPeerValue(const user_info& v);
QVariant lanPeerValue(const operator_user& v);
QVariant lanPeerValue(const gntp_user2_power& v);
QVariant lanPeerValue(const mac_user_power& v);
QVariant lanPeerValue(const mac_info& v);
QVariant lanPeerValue(const work_log& v);
QVariant lanPeerValue(const oee_process_data& v);
QVariant lanPeerValue(const zv_log_process_item& v);
QVariant lanPeerValue(const zv_log_process& v);
QVariant lanPeerValue(const zv_log_runtime_item& v);
QVariant lanPeerValue(const zv_log_runtime& v);
QVariant lanPeerValue(const alarm_log_info& v);
QVariant lanPeerValue(const zv_log_alarm& v);
QVariant lanPeerValue(const zv_abnormal_info& v);
QVariant lanPeerValue(const zv_log_processstop& v);
QVariant lanPeerValue(const zv_log_shutdown& v);
QVariant lanPeerValue(const zv_log_process_detail& v);
QVariant lanPeerValue(const zv_log_runtime_info& v);
QVariant lanPeerValue(const zv_log_alarm_info& v);
QVariant lanPeerValue(const boot_record& v);
QVariant lanPeerValue(const zv_statistic_item& v);
QVariant lanPeerValue(const zv_statistic_mac& v);
QVariant lanPeerValue(const MapQueryStatistic& v);
QVariant lanPeerValue(const oee_worktime_item& v);
QVariant lanPeerValue(const oee_plan_shut_data& v);
QVariant lanPeerValue(const oee_shut_item& v);
QVariant lanPeerValue(const oee_plan_out_shut_value& v);
QVariant lanPeerValue(const oee_mac_data& v);
QVariant lanPeerValue(const oee_date_data& v);

// Order and duplicates are kept, and an empty list gives an empty QVariantList, not an invalid
// QVariant.
template <typename T>
QVariant lanPeerValue(const QList<T>& list)
{
    QVariantList out;
    out.reserve(list.size());
    // The result is a QVariant even for an inner list, so append adds that list as one entry
    // instead of adding its elements one by one.
    for (const T& e : list)
        out.append(lanPeerValue(e));
    return out;
}

// Chosen over the general map template below because its key type is the more specialised one.
template <typename V>
QVariant lanPeerValue(const QMap<QString, V>& map)
{
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), lanPeerValue(it.value()));
    return out;
}

template <typename K, typename V>
QVariant lanPeerValue(const QMap<K, V>& map)
{
    QVariantList out;
    // The map {1: "a", 2: "b"} becomes [[1, "a"], [2, "b"]], in ascending key order. The outer
    // QVariant keeps each pair together: append with a bare QVariantList would join the lists to
    // [1, "a", 2, "b"].
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.append(QVariant(QVariantList{lanPeerValue(it.key()), lanPeerValue(it.value())}));
    return out;
}

#endif
