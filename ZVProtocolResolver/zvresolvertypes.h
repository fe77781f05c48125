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

#include "zvresolver_global.h"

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

#endif
