// Records that LAN messages carry. Plain values: they are copied freely and
// cross threads in queued signals once the application registers them.
#ifndef ZVRESOLVERTYPES_H
#define ZVRESOLVERTYPES_H

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstring>

#include "zvresolver_global.h"

// Whether two texts are equal, as one compare of their characters' memory.
// QString's == orders the texts one character at a time on the way, which
// costs several times as much on the short texts (uuids, names) that every
// push and nearly every request compares.
inline bool equalText(const QString& a, const QString& b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
}

// One user of the client program.
struct user_info {
    QString account;
    QString name;
    QString password;
    int permissionValue = 0;
    bool isAdmin = false;
    QString lv1Name;
    QString lv2Name;
    QMap<QString, QStringList> mapGroups; // level-1 group -> granted level-2 groups
};

// One machine operator; `user` equals the key it is filed under.
struct operator_user {
    QString user;
    QString name;
    QString password;
    QString lv1Name;
    QString lv2Name;
    bool isLogin = false;
    bool isLimitLogin = false;
};

// Rights of one user on one machine: 19 one-bit rights from bit 0 upward and
// 13 bits carried unchanged. Converts to and from the 32-bit wire value.
struct ZVRESOLVER_EXPORT gntp_user2_power {
    quint32 query_status : 1;
    quint32 file_read : 1;
    quint32 file_write : 1;
    quint32 file_query : 1;
    quint32 file_modify : 1;
    quint32 file_delete : 1;
    quint32 file_execution : 1;
    quint32 synchronous_resources : 1;
    quint32 log_query : 1;
    quint32 log_management : 1;
    quint32 remote_monitor : 1;
    quint32 remote_control : 1;
    quint32 system_upgrade : 1;
    quint32 param_write : 1;
    quint32 normal_msg : 1;
    quint32 state_msg : 1;
    quint32 alarm_msg : 1;
    quint32 debug_msg : 1;
    quint32 command_msg : 1;
    quint32 reserved : 13;

    gntp_user2_power();
    static gntp_user2_power fromUInt(quint32 value);
    quint32 toUInt() const;
};

struct mac_user_power {
    QString uuid;
    QString macName;
    QString user;
    gntp_user2_power power;
};

// One production machine. State: 0 offline, 1 online, 2 working, 3 abnormal.
struct mac_info {
    QString uuid;
    QString macName;
    unsigned char state = 0;
    QString ip;
    QString lv1Name;
    QString lv2Name;
    int dateTotal = 0;
};

// One production run of a file on a machine.
struct work_log {
    QString fileName;
    QString startTime; // "yyyy-MM-dd HH:mm:ss"
    int seconds = 0;
    int count = 0;
    QString operatorName;
    int extra1 = 0;
    int extra2 = 0;
    QString date; // "yyyy-MM-dd"
};

// Processing figures of one file on one day.
struct oee_process_data {
    double processTime = 0.0; // seconds
    int value2 = 0;
    double value3 = 0.0;
};

Q_DECLARE_METATYPE(user_info)
Q_DECLARE_METATYPE(operator_user)
Q_DECLARE_METATYPE(gntp_user2_power)
Q_DECLARE_METATYPE(mac_user_power)
Q_DECLARE_METATYPE(mac_info)
Q_DECLARE_METATYPE(work_log)
Q_DECLARE_METATYPE(oee_process_data)

// ---- log queries, App queries and statistics (0x0700 to 0x0710, 0x0801 to 0x0804)
// Fields that a message does not carry stay empty or 0 when a record is
// decoded; each message's wire form says which fields travel.

// One run of a file within a process record.
struct zv_log_process_item {
    QString startTime;
    int processTime = 0;
    int bobbinUsage = 0;
    int fileStitches = 0;
    int pieceCount = 0;
    int averageTime = 0;
    int standbyTime = 0;
    int standbyModeTime = 0; // the most frequent standby time
};

// The processing of one file on one machine on one day.
struct zv_log_process {
    QString spareText1;
    QString macName;
    QString spareText2;
    QString processDate;
    QString fileName;
    QList<zv_log_process_item> items;
};

// One power-on period.
struct zv_log_runtime_item {
    QString bootTime;
    QString shutdownTime;
    int runTime = 0;
    int processTime = 0;
    int abnormalTime = 0;
};

// The power-on periods of one machine on one day.
struct zv_log_runtime {
    QString macName;
    QString ip;
    QString date;
    QList<zv_log_runtime_item> items;
};

// One alarm.
struct alarm_log_info {
    QString alarmTime;
    QString content;
    QString solveTime;
    int duration = 0; // until it was resolved
};

// The alarms of one machine on one day.
struct zv_log_alarm {
    QString macName;
    QString ip;
    QString alarmDate;
    QList<alarm_log_info> items;
};

// One abnormal event.
struct zv_abnormal_info {
    QString date;
    QString extraText;
    QString macName;
    QString spareText;
    QString abnormalType;
    QString startTime;
    QString inplaceTime; // someone arrived at the machine
    QString endTime;
    int duration = 0;
};

// One production stop. Reason: 1 operator left the post, 2 material change.
struct zv_log_processstop {
    QString macName;
    QString extraText;
    int reason = 0; // travels in its low 8 bits
    QString stopTime;
    QString stopEndTime;
    int duration = 0;
};

// One period in which a machine was switched off.
struct zv_log_shutdown {
    QString macName;
    QString ip;
    QString bootTime;     // "yyyy-MM-dd HH:mm:ss"
    QString shutdownTime; // "yyyy-MM-dd HH:mm:ss"
    int duration = 0;     // 0 or less: work it out from the two times
};

// One run of a file, second-generation log page.
struct zv_log_process_detail {
    QString extraText;
    QString macName;
    QString fileName;
    QString processDate;
    int fileStitches = 0;
    int bobbinUsage = 0;
    int pieceCount = 0;
    double processTime = 0.0; // travels as a whole number
    int completedStitches = 0;
    double stitchLength = 0.0; // thousandths of the displayed unit
    QString operatorName;
    double pauseTime = 0.0; // milliseconds
    double actualProcessTime = 0.0;
    QString startTime; // "yyyy-MM-dd hh:mm:ss"
    double standbyTime = 0.0;
    bool standbyMarked = false;
};

// One power-on period, second-generation log page.
struct zv_log_runtime_info {
    QString date;
    QString extraText;
    QString macName;
    QString bootTime;
    QString shutdownTime;
    int runTime = 0;
    int processTime = 0;
    int abnormalTime = 0;
};

// One alarm, second-generation log page.
struct zv_log_alarm_info {
    QString date;
    QString extraText;
    QString macName;
    QString content;
    QString alarmTime; // "yyyy-MM-dd hh:mm:ss"
    QString solveTime;
    double duration = 0.0; // travels as a whole number
};

// One record of the App's power-on log.
struct boot_record {
    QString textA;
    QString textB;
    int numberA = 0;
    QString textC; // does not travel
    int numberB = 0;
};

// Pieces processed of one file by one operator.
struct zv_statistic_item {
    QString fileName;
    int count = 0;
    QString operatorName;
};

// The summary statistic of one key (one machine).
struct zv_statistic_mac {
    QString macName;
    QList<zv_statistic_item> items;
};

// The summary statistic of a log query. The writer goes by `keys` (in its
// order, repeats included), not by the map.
struct MapQueryStatistic {
    QMap<QString, zv_statistic_mac> statistics;
    QStringList keys;
};

Q_DECLARE_METATYPE(zv_log_process_item)
Q_DECLARE_METATYPE(zv_log_process)
Q_DECLARE_METATYPE(zv_log_runtime_item)
Q_DECLARE_METATYPE(zv_log_runtime)
Q_DECLARE_METATYPE(alarm_log_info)
Q_DECLARE_METATYPE(zv_log_alarm)
Q_DECLARE_METATYPE(zv_abnormal_info)
Q_DECLARE_METATYPE(zv_log_processstop)
Q_DECLARE_METATYPE(zv_log_shutdown)
Q_DECLARE_METATYPE(zv_log_process_detail)
Q_DECLARE_METATYPE(zv_log_runtime_info)
Q_DECLARE_METATYPE(zv_log_alarm_info)
Q_DECLARE_METATYPE(boot_record)
Q_DECLARE_METATYPE(zv_statistic_item)
Q_DECLARE_METATYPE(zv_statistic_mac)
Q_DECLARE_METATYPE(MapQueryStatistic)

// ---- OEE settings and figures (0x0410 to 0x041a)

// Planned working time of one weekday.
struct oee_worktime_item {
    double workInterval = 0.0; // minutes
    QString workOn;            // time of day, passed through as text
    QString workOff;
};

// A planned stop item as set from one date on.
struct oee_plan_shut_data {
    QString name;
    // weekday 0 (Monday) to 6 (Sunday) -> [start text, end text, minutes as double]
    QMap<int, QList<QVariant>> weekdayValues;
    QStringList uuids; // the machines the setting applies to
};

// One entry of the OEE settings list. type 0: a planned stop item (id, name,
// dates, planShutDatas by date); type 1: the name of an unplanned stop item
// (id is its index); type 2: the working time of weekday `id` (workTimes by
// date).
struct oee_shut_item {
    int type = 0;
    int id = 0;
    QString name;
    QStringList dates;
    QMap<QString, oee_worktime_item> workTimes;
    QMap<QString, oee_plan_shut_data> planShutDatas;
};

// Stop time of one unplanned stop item.
struct oee_plan_out_shut_value {
    QString item;
    int value = 0; // seconds
};

// OEE figures of one machine on one date.
struct oee_mac_data {
    QMap<QString, oee_process_data> processDatas; // processed file -> figures
    QList<oee_plan_out_shut_value> planOutShuts;  // in the server's order
    QMap<QString, double> planShuts;              // planned stop item -> minutes
    int runTime = 0;                              // seconds
};

// OEE data of one date.
struct oee_date_data {
    QMap<QString, oee_mac_data> macDatas; // machine uuid -> figures
    QString workOn;                       // "yyyy-MM-dd HH:mm:ss"
    QString workOff;
    double workInterval = 0.0; // minutes
};

Q_DECLARE_METATYPE(oee_worktime_item)
Q_DECLARE_METATYPE(oee_plan_shut_data)
Q_DECLARE_METATYPE(oee_shut_item)
Q_DECLARE_METATYPE(oee_plan_out_shut_value)
Q_DECLARE_METATYPE(oee_mac_data)
Q_DECLARE_METATYPE(oee_date_data)

#endif
