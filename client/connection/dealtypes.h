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

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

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

struct lv2_group {
    QString name;
    QStringList userAccounts; // display order
    QStringList macUuids;     // display order
    QStringList operatorUsers; // display order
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
