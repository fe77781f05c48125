// Short names for the Qt containers of LAN records that the dispatcher's
// signals, slots and by-name invocations carry, and the dispatcher's own
// records of groups, machines, users and operators.
//
// The aliases are registered with the meta-type system under these names by
// registerDealMetaTypes(): queued connections copy the values through those
// registrations, and QMetaObject::invokeMethod calls may name the aliases in
// Q_ARG (for example "MapStringInt").
#ifndef DEALTYPES_H
#define DEALTYPES_H

#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>

#include "zvresolvertypes.h"

typedef QList<work_log> WorkLogList;
typedef QList<zv_log_process> ZVWorklogInfoList;
typedef QList<zv_log_runtime> ZVRuntimeInfoList;
typedef QList<zv_abnormal_info> ZVAbnormalInfoList;
typedef QList<zv_log_alarm> ZVAlarmInfoList;
typedef QList<zv_log_processstop> ZVProcessStopInfoList;
typedef QList<zv_log_shutdown> ZVShutDownInfoList;
typedef QList<zv_log_process_detail> ZVLogProcess;
typedef QList<zv_log_runtime_info> ZVLogRuntimeInfoList;
typedef QList<zv_log_alarm_info> ZVLogAlarmInfoList;

typedef QMap<int, QStringList> MapIntStringList;
typedef QMap<int, int> MapIntInt;
typedef QMap<QString, QStringList> MapStringStringList;
typedef QMap<QString, int> MapStringInt;
typedef QMap<int, QString> MapIntString;
typedef QMap<int, double> MapIntDouble;
typedef QMap<int, QVariantList> MapIntVariantList; // weekday or index -> values
typedef QMap<QString, QMap<int, double>> MapPlanItem7DateValue;
typedef QMap<QString, double> MapStringDouble; // file -> price
typedef QMap<QString, QMap<QString, double>> MapStringStringDouble;
typedef QMap<QString, QString> MapStringString;
typedef QMap<QString, QVariantList> MapStrVariantList;
typedef QVariantMap MapStrVariant;

typedef QMap<QString, oee_plan_shut_data> MapPlanShutData; // date -> stop data
typedef QMap<int, oee_worktime_item> MapIdxWorkTime;       // index -> work time
typedef QMap<QString, oee_worktime_item> MapDateWorkTime;  // date -> work time
typedef QMap<QString, oee_date_data> MapDateOeedata;       // date -> OEE data
typedef QList<oee_shut_item> OeeShutItemList; // registered under its spelled-out name

typedef QMap<QString, oee_process_data> MapFileProcessData; // file -> processing
typedef QList<mac_user_power> MacUserPowerList;
typedef QMap<QString, gntp_user2_power> MapUserPower; // account -> rights
typedef QList<mac_info> MacInfoList;
typedef QList<user_info> UserInfoList;

// Registers every alias above (and the plain container names the dispatcher
// uses) with the meta-type system. Idempotent; the dispatcher's constructor
// calls it before any network client exists, so every queued signal finds
// its argument types.
void registerDealMetaTypes();

// ---- the dispatcher's picture of the workshop. Plain records; the
// dispatcher's maps own them and delete them when they are removed.

// An ordered list of keys (uuids, accounts, group names) with the count of
// each key kept beside it, so that contains() takes constant time however
// long a server makes the list. It reads like the QStringList it holds and
// converts to one; changes go through its own members, which keep the
// counts. Repeated keys are allowed, as in a QStringList.
class KeyList
{
public:
    KeyList() = default;
    KeyList(const QStringList& keys) { *this = keys; }
    KeyList(std::initializer_list<QString> keys) { *this = QStringList(keys); }
    KeyList& operator=(const QStringList& keys)
    {
        m_list = keys;
        m_count.clear();
        m_count.reserve(keys.size());
        for (const QString& key : keys)
            ++m_count[key];
        return *this;
    }

    operator const QStringList&() const { return m_list; }
    const QStringList& list() const { return m_list; }

    bool contains(const QString& key) const { return m_count.contains(key); }
    int indexOf(const QString& key) const { return contains(key) ? m_list.indexOf(key) : -1; }
    int size() const { return m_list.size(); }
    int count() const { return m_list.size(); }
    bool isEmpty() const { return m_list.isEmpty(); }
    const QString& at(int i) const { return m_list.at(i); }
    QString value(int i) const { return m_list.value(i); }
    QStringList::const_iterator begin() const { return m_list.cbegin(); }
    QStringList::const_iterator end() const { return m_list.cend(); }
    QStringList::const_iterator cbegin() const { return m_list.cbegin(); }
    QStringList::const_iterator cend() const { return m_list.cend(); }

    void append(const QString& key)
    {
        m_list.append(key);
        ++m_count[key];
    }
    void reserve(int size)
    {
        m_list.reserve(size);
        m_count.reserve(size);
    }
    KeyList& operator<<(const QString& key)
    {
        append(key);
        return *this;
    }
    int removeAll(const QString& key)
    {
        if (!m_count.remove(key))
            return 0;
        return m_list.removeAll(key);
    }
    void replace(int i, const QString& key)
    {
        forget(m_list.at(i));
        m_list[i] = key;
        ++m_count[key];
    }
    void clear()
    {
        m_list.clear();
        m_count.clear();
    }

    bool operator==(const QStringList& other) const { return m_list == other; }
    bool operator!=(const QStringList& other) const { return m_list != other; }
    bool operator==(const KeyList& other) const { return m_list == other.m_list; }
    bool operator!=(const KeyList& other) const { return m_list != other.m_list; }

private:
    void forget(const QString& key)
    {
        auto it = m_count.find(key);
        if (it != m_count.end() && --it.value() == 0)
            m_count.erase(it);
    }

    QStringList m_list;
    QHash<QString, int> m_count;
};

struct lv2_group {
    QString name;
    KeyList userAccounts;  // display order
    KeyList macUuids;      // display order
    KeyList operatorUsers; // display order
};

struct lv1_group {
    QString name;
    QMap<QString, lv2_group*> lv2Groups; // owned
    QStringList lv2Order;                // display order
    QStringList sortedLv2Names;          // the last order a group sort sent

    lv1_group() = default;
    lv1_group(const lv1_group&) = delete;
    lv1_group& operator=(const lv1_group&) = delete;
    ~lv1_group() { qDeleteAll(lv2Groups); }
};

class DKTreeItem;
struct MacTileRecord;

// Where state pushes last found a machine's entries in the machine trees
// and its tile, so that the next push for it finds them without searching
// by uuid and group names again; those searches were most of a push's
// cost. Only hints, for the push path alone: a kept pointer is used while
// its model has freed and moved nothing since (the node is alive) and it
// still is this machine's node in this machine's group, else the search
// runs again. Held by the record, they go when it goes.
struct mac_state_hints {
    struct Node {
        DKTreeItem* node = nullptr;
        quint64 generation = 0;
    };
    Node entries[4];
    MacTileRecord* tile = nullptr;
    quint64 tileGeneration = 0;
};

struct mac_record {
    QString uuid;
    QString name;
    QString ip;
    QString lv1Name;
    QString lv2Name;
    int workState = 0; // 0 offline, 1 online, 2 working, 3 abnormal
    int dayTotal = 0;  // pieces processed today
    MapStringInt planCounts; // "yyyy-MM-dd" -> planned count
    MapUserPower userPower;  // account -> rights on this machine
    mac_state_hints stateHints;
};

// Records by key, iterated in key order, with a hashed index beside the
// order so that a lookup takes constant time: every state push looks its
// machine up, thousands of times a second in a large workshop, where the
// ordered map alone spent most of the push in string compares. It reads
// like the QMap it holds and converts to one; changes go through its own
// members, which keep the index in step, so the index cannot go stale. It
// does not own the records: whoever fills it deletes what it takes out.
template <typename Record>
class RecordMap
{
public:
    using Map = QMap<QString, Record*>;
    using const_iterator = typename Map::const_iterator;

    operator const Map&() const { return m_map; }

    Record* value(const QString& key) const { return m_index.value(key, nullptr); }
    bool contains(const QString& key) const { return m_index.contains(key); }
    int size() const { return m_map.size(); }
    int count() const { return m_map.size(); }
    bool isEmpty() const { return m_map.isEmpty(); }
    QStringList keys() const { return m_map.keys(); }
    const_iterator begin() const { return m_map.cbegin(); }
    const_iterator end() const { return m_map.cend(); }
    const_iterator cbegin() const { return m_map.cbegin(); }
    const_iterator cend() const { return m_map.cend(); }

    // Replaces the record of a known key (the old one is not deleted).
    void insert(const QString& key, Record* record)
    {
        Record*& slot = m_index[key];
        if (slot && slot != record)
            ++m_removals;
        slot = record;
        m_map.insert(key, record);
    }
    // Room in the index for count records in all, so that filling it in
    // small steps never stops to rehash the whole index in one of them.
    void reserve(int count) { m_index.reserve(count); }
    // The key's record, now out of the map (caller deletes), or null.
    Record* take(const QString& key)
    {
        if (!m_index.remove(key))
            return nullptr;
        ++m_removals;
        return m_map.take(key);
    }
    void clear()
    {
        m_map.clear();
        m_index.clear();
        ++m_removals;
    }
    // Grows whenever a record leaves the map (taken, replaced or cleared),
    // so that whoever kept a record's address can tell it may be gone.
    quint64 removals() const { return m_removals; }

private:
    Map m_map;
    QHash<QString, Record*> m_index;
    quint64 m_removals = 0;
};

struct user_record {
    bool isLogin = false;
    bool isAdmin = false;
    bool initialIsAdmin = false; // as given when the user was added alone
    int permissionValue = 0;
    int initialPermissionValue = 0; // as given when the user was added alone
    QString account;
    QString name;
    QString password;
    QString ip;
    QString lv1Name;
    QString lv2Name;
    QStringList lv1Names;
    QMap<QString, QStringList> groupPermission; // level-1 -> visible level-2
};

struct operator_record {
    QString user;
    QString name;
    QString password;
    QString lv1Name;
    QString lv2Name;
    bool isLogin = false;
    bool isLimitLogin = false;
};

#endif
