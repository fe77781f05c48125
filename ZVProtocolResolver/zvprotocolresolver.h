// The LAN protocol resolver: every message of the LAN protocol as a builder
// on the sending side and a callback on the receiving side, for both roles
// (client: requests and result callbacks; server: replies and request
// callbacks). The resolver owns no socket: its user hands it received bytes
// and a send callback that takes every finished frame.
//
// Threads: builders may be called from several threads (sending is
// serialised inside); one thread at a time calls parseReceive. Every
// callback runs inside parseReceive on its thread; it may call builders but
// must not feed bytes back into the same resolver. The send callback must
// not call builders of the same resolver.
#ifndef ZVPROTOCOLRESOLVER_H
#define ZVPROTOCOLRESOLVER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "zvresolver_global.h"
#include "zvresolvertypes.h"

class ZVProtocolResolverPrivate;

// The 8-byte pass phrase that keys the login password cipher: the
// environment variable ZV_LAN_PASSPHRASE when it holds exactly 8 bytes, the
// built-in default otherwise. Both ends of a connection must agree on it.
// Never traced or shown.
ZVRESOLVER_EXPORT QByteArray zvLoginPassPhrase();

class ZVRESOLVER_EXPORT ZVProtocolResolver : public QObject
{
    Q_OBJECT

public:
    // bufferSize: size of every frame buffer handed to the send callback and
    // the frame engine's MTU; 0 or less means 2048, above 65535 is clamped.
    explicit ZVProtocolResolver(int bufferSize = 2048, QObject* parent = nullptr);
    ~ZVProtocolResolver() override;

    void setReceiveData(void* context);
    void* receiveData() const;
    // The frame buffer passed to the callback was allocated with calloc and
    // belongs to the callback's owner, who releases it with free().
    void setParsePackResult(void (*callback)(void* context, char* frame, int length));
    void setSendFailDisconnectCB(void (*callback)(void* context));
    void clear();
    QString getAccount() const;
    void setAccount(const QString& account);

    // Feeds received bytes (any chunking); every command they complete is
    // handled before this returns.
    void parseReceive(QByteArray bytes);

    // ---- 0x0000 login, 0x0002 logout
    void lanLogin(const QString& account, const QString& password);
    void setLanLoginCB(void (*cb)(void*, const QString& account, const QString& password));
    void lanLoginResult(bool result, int permissionValue, bool isSuper);
    void setLanLoginResultCB(void (*cb)(void*, bool result, int permissionValue, bool isAdmin, bool isSuper));
    void lanLogout(int code);
    void setLanLogoutCB(void (*cb)(void*, int code));

    // ---- groups: 0x0010 to 0x0016, 0x0037 to 0x0039
    void lanAddGroup(const QStringList& lv1Names, const QMap<QString, QStringList>& mapGroups);
    void setLanAddGroupCB(void (*cb)(void*, const QStringList&, const QMap<QString, QStringList>&));
    void lanAddGroupResponse();
    void setLanAddGroupResultCB(void (*cb)(void*));
    void lanRemoveLv1GroupResponse(const QString& lv1Name);
    void setLanRemoveLv1GroupResultCB(void (*cb)(void*, const QString&));
    void lanRemoveLv2GroupResponse(const QString& lv1Name, const QString& lv2Name);
    void setLanRemoveLv2GroupResultCB(void (*cb)(void*, const QString&, const QString&));
    void lanUpdateLv1GroupResponse(const QString& oldLv1Name, const QString& newLv1Name);
    void setLanUpdateLv1GroupResultCB(void (*cb)(void*, const QString&, const QString&));
    void lanUpdateLv2GroupResponse(const QString& lv1Name, const QString& oldLv2Name, const QString& newLv2Name);
    void setLanUpdateLv2GroupResultCB(void (*cb)(void*, const QString&, const QString&, const QString&));
    void lanSortGroupResponse(const QString& lv1Name, const QStringList& lv2Names);
    void setLanSortGroupResultCB(void (*cb)(void*, const QString&, const QStringList&));
    void lanSortItem(const QString& lv1Name, const QString& lv2Name, const QStringList& items);
    void setLanSortItemCB(void (*cb)(void*, const QString&, const QString&, const QStringList&));
    void lanSortItemResponse(bool result, const QString& lv1Name, const QString& lv2Name, const QStringList& items);
    void setLanSortItemResultCB(void (*cb)(void*, bool, const QString&, const QString&, const QStringList&));
    void lanMoveUserToGroup(const QStringList& accounts, const QString& dstLv1Name, const QString& dstLv2Name);
    void setLanMoveUserToGroupCB(void (*cb)(void*, const QStringList&, const QString&, const QString&));
    void lanMoveUserToGroupResponse(bool result, const QStringList& accounts, const QString& dstLv1Name, const QString& dstLv2Name);
    void setLanMoveUserToGroupResultCB(void (*cb)(void*, bool, const QStringList&, const QString&, const QString&));
    void lanMoveMacToGroup(const QStringList& uuids, const QString& dstLv1Name, const QString& dstLv2Name);
    void setLanMoveMacToGroupCB(void (*cb)(void*, const QStringList&, const QString&, const QString&));
    void lanMoveMacToGroupResponse(bool result, const QStringList& uuids, const QString& dstLv1Name, const QString& dstLv2Name);
    void setLanMoveMacToGroupResultCB(void (*cb)(void*, bool, const QStringList&, const QString&, const QString&));
    void lanMoveOperatorToGroup(const QStringList& users, const QString& dstLv1Name, const QString& dstLv2Name);
    void setLanMoveOperatorToGroupCB(void (*cb)(void*, const QStringList&, const QString&, const QString&));
    void lanMoveOperatorToGroupResponse(bool result, const QStringList& users, const QString& dstLv1Name, const QString& dstLv2Name);
    void setLanMoveOperatorToGroupResultCB(void (*cb)(void*, bool, const QStringList&, const QString&, const QString&));

    // ---- users and operators: 0x0017 to 0x0020, 0x0035, 0x0036
    void lanUpdateClient(const QString& oldAccount, const QString& newAccount, const QString& oldName, const QString& newName,
        const QString& oldPassword, const QString& newPassword, bool oldIsAdmin, bool isAdmin);
    void setLanUpdateClientCB(void (*cb)(void*, const QString&, const QString&, const QString&, const QString&, const QString&,
        const QString&, bool, bool));
    void lanUpdateClientResponse(bool result, const QString& oldAccount, const QString& newAccount, const QString& oldName,
        const QString& newName, const QString& oldPassword, const QString& newPassword, bool oldIsAdmin, bool isAdmin);
    void setLanUpdateClientResultCB(void (*cb)(void*, bool, const QString&, const QString&, const QString&, const QString&,
        const QString&, const QString&, bool, bool));
    void lanUpdateUserPermission(const QString& account, int permissionValue);
    void setLanUpdateUserPermissionCB(void (*cb)(void*, const QString&, int));
    void lanUpdateUserPermissionResponse(bool result, const QString& account, int permissionValue);
    void setLanUpdateUserPermissionResultCB(void (*cb)(void*, bool, const QString&, int));
    void lanUpdateUserGroupPermission(const QString& account, const QMap<QString, QStringList>& mapGroups);
    void setLanUpdateUserGroupPermissionCB(void (*cb)(void*, const QString&, const QMap<QString, QStringList>&));
    void lanUpdateUserGroupPermissionResponse(bool result, const QString& account, const QMap<QString, QStringList>& mapGroups);
    void setLanUpdateUserGroupPermissionResultCB(void (*cb)(void*, bool, const QString&, const QMap<QString, QStringList>&));
    void lanAddUser(const QString& account, const QString& name, const QString& password, const QString& lv1Name,
        const QString& lv2Name, bool isAdmin);
    void setLanAddUserCB(void (*cb)(void*, const QString&, const QString&, const QString&, const QString&, const QString&, bool));
    void lanAddUserResult(const user_info& user);
    void setLanAddUserResultCB(void (*cb)(void*, const user_info&));
    void lanDeleteUser(const QStringList& accounts);
    void setLanDeleteUserCB(void (*cb)(void*, const QStringList&));
    void lanDeleteUserResponse(bool result, const QStringList& accounts);
    void setLanDeleteUserResultCB(void (*cb)(void*, bool, const QStringList&));
    void lanAddOperatorUser(const QString& lv1Name, const QString& lv2Name, const QString& user, const QString& name,
        const QString& password);
    void setLanAddOperatorUserCB(void (*cb)(void*, const QString&, const QString&, const QString&, const QString&, const QString&));
    void lanAddOperatorUserResponse(bool result, const QString& lv1Name, const QString& lv2Name, const QString& user,
        const QString& name, const QString& password, bool isLogin, bool isLimitLogin);
    void setLanAddOperatorUserResultCB(void (*cb)(void*, bool, const QString&, const QString&, const QString&, const QString&,
        const QString&, bool, bool));
    // Each element holds a QVariantList of at least five values (account,
    // name, password, level-1 group, level-2 group); missing ones go as "".
    void lanAddOperatorUsers(const QList<QVariant>& dataList);
    void setLanAddOperatorUsersCB(void (*cb)(void*, const QList<QVariant>&));
    void lanAddOperatorUsersResponse(bool result, const QList<QVariant>& dataList);
    void setLanAddOperatorUsersResultCB(void (*cb)(void*, bool, const QList<QVariant>&));
    void lanUpdateOperator(const QString& operatorUser, const QString& oldName, const QString& newName,
        const QString& oldPassword, const QString& newPassword, bool oldIsLimitLogin, bool isLimitLogin);
    void setLanUpdateOperatorCB(void (*cb)(void*, const QString&, const QString&, const QString&, const QString&, const QString&,
        bool, bool));
    void lanUpdateOperatorResponse(bool result, const QString& operatorUser, const QString& oldName, const QString& newName,
        const QString& oldPassword, const QString& newPassword, bool oldIsLimitLogin, bool isLimitLogin);
    void setLanUpdateOperatorResultCB(void (*cb)(void*, bool, const QString&, const QString&, const QString&, const QString&,
        const QString&, bool, bool));
    void lanUpdateOperatorUserLoginResponse(const QString& user, bool isLogin);
    void setLanUpdateOperatorUserLoginResultCB(void (*cb)(void*, const QString&, bool));
    void lanDeleteOperatorUser(const QStringList& operators);
    void setLanDeleteOperatorUserCB(void (*cb)(void*, const QStringList&));
    void lanDeleteOperatorUserResponse(bool result, const QStringList& operators);
    void setLanDeleteOperatorUserResultCB(void (*cb)(void*, bool, const QStringList&));
    void lanUserInfo(const QList<user_info>& users);
    void setLanUserInfoCB(void (*cb)(void*, const QList<user_info>&));
    void lanOperatorUserInfo(const QStringList& users, const QMap<QString, operator_user>& mapOperatorUser);
    void setLanOperatorUserInfoCB(void (*cb)(void*, const QStringList&, const QMap<QString, operator_user>&));

    // ---- machine rights: 0x1010 to 0x1014
    void lanQueryPermission(const QStringList& uuids);
    void setLanQueryPermissionCB(void (*cb)(void*, const QStringList&));
    void lanQueryPermissionResult(const QList<mac_user_power>& powerList);
    void setLanQueryPermissionResultCB(void (*cb)(void*, const QList<mac_user_power>&));
    void lanAddPermission(const QStringList& uuids, const QString& permissionUser, unsigned int powerValue);
    void setLanAddPermissionCB(void (*cb)(void*, const QStringList&, const QString&, unsigned int));
    void lanEditPermission(const QMap<QString, QStringList>& mapMacAccounts, const QString& newUser, unsigned int powerValue);
    void setLanEditPermissionCB(void (*cb)(void*, const QMap<QString, QStringList>&, const QString&, unsigned int));
    void lanDelPermission(const QMap<QString, QStringList>& mapMacAccounts);
    void setLanDelPermissionCB(void (*cb)(void*, const QMap<QString, QStringList>&));
    void lanSetPermissionResult(bool result, const QString& uuid, const QMap<QString, gntp_user2_power>& mapUserPower);
    void setLanSetPermissionResultCB(void (*cb)(void*, bool, const QString&, const QMap<QString, gntp_user2_power>&));

    // ---- file prices: 0x0807 to 0x080d
    void lanLoadFilePrice();
    void setLanLoadFilePriceCB(void (*cb)(void*));
    void lanLoadFilePriceResult(const QStringList& files, const QMap<QString, double>& mapFilePrice);
    void setLanLoadFilePriceResultCB(void (*cb)(void*, const QStringList&, const QMap<QString, double>&));
    void lanAddFilePrice(const QString& file, const QString& price);
    void setLanAddFilePriceCB(void (*cb)(void*, const QString&, const QString&));
    void lanAddFilePriceResult(bool result, const QString& file, const QString& price);
    void setLanAddFilePriceResultCB(void (*cb)(void*, bool, const QString&, const QString&));
    void lanUpdateFilePrice(const QString& oldFile, const QString& newFile, const QString& price);
    void setLanUpdateFilePriceCB(void (*cb)(void*, const QString&, const QString&, const QString&));
    void lanUpdateFilePriceResult(bool result, const QString& oldFile, const QString& newFile, const QString& price);
    void setLanUpdateFilePriceResultCB(void (*cb)(void*, bool, const QString&, const QString&, const QString&));
    void lanDeleteFilePrice(const QStringList& files);
    void setLanDeleteFilePriceCB(void (*cb)(void*, const QStringList&));
    void lanDeleteFilePriceResult(bool result, const QStringList& files);
    void setLanDeleteFilePriceResultCB(void (*cb)(void*, bool, const QStringList&));
    // Each element holds a QStringList (one row of the query).
    void lanQueryFilePriceInfo(const QString& timeStamp, const QList<QVariant>& processInfos);
    void setLanQueryFilePriceInfoCB(void (*cb)(void*, const QString&, const QList<QVariant>&));
    void lanQueryFilePrice(const QString& timeStamp, const QString& begin, const QString& end, const QStringList& uuids);
    void setLanQueryFilePriceCB(void (*cb)(void*, const QString&, const QString&, const QString&, const QStringList&));
    void lanQueryFilePriceResult(const QString& timeStamp);
    void setLanQueryFilePriceResultCB(void (*cb)(void*, const QString&));
    void lanAddFilePrices(const QMap<QString, double>& mapFilePrice);
    void setLanAddFilePricesCB(void (*cb)(void*, const QMap<QString, double>&));
    void lanAddFilePricesResult(bool result, const QMap<QString, double>& mapFilePrice);
    void setLanAddFilePricesResultCB(void (*cb)(void*, bool, const QMap<QString, double>&));

    // ---- machines: 0x0021, 0x0030 to 0x0033, 0x0230, 0x0402 to 0x0404, 0x0406 to 0x040a
    void lanUpdateMacPlanResponse(const QString& uuid, const QString& date, int count);
    void setLanUpdateMacPlanResultCB(void (*cb)(void*, const QString& uuid, const QString& date, int count));
    void lanAddNewMacResponse(const mac_info& macInfo);
    void setLanAddNewMacResultCB(void (*cb)(void*, const mac_info& macInfo));
    void lanMacInfo(const QList<mac_info>& macs);
    void setLanMacInfoCB(void (*cb)(void*, const QList<mac_info>& macs));
    void lanMacInfoResponse();
    void setLanMacInfoResultCB(void (*cb)(void*));
    void lanMacUpdateAxisSpeedResponse(const QString& uuid, int axisSpeed);
    void setLanMacUpdateAxisSpeedResultCB(void (*cb)(void*, const QString& uuid, int axisSpeed));
    void lanMacUpdateBobbinThreadResponse(const QString& uuid, int curBobbinThread, int totalBobbinThread);
    void setLanMacUpdateBobbinThreadResultCB(void (*cb)(void*, const QString& uuid, int curBobbinThread, int totalBobbinThread));
    void lanMacRunTimeResponse(const QString& uuid, const QString& date, const QMap<QString, int>& mapRuntime);
    void setLanMacRunTimeResultCB(void (*cb)(void*, const QString& uuid, const QString& date, const QMap<QString, int>& mapRuntime));
    void lanEditMac(const QString& uuid, const QString& newNickname);
    void setLanEditMacCB(void (*cb)(void*, const QString& uuid, const QString& newNickname));
    void lanDeleteMac(const QStringList& uuids);
    void setLanDeleteMacCB(void (*cb)(void*, const QStringList& uuids));
    void lanDeleteMacResponse(bool result, const QStringList& uuids);
    void setLanDeleteMacResultCB(void (*cb)(void*, bool result, const QStringList& uuids));
    void lanMacStateResponse(const QString& uuid, const QString& macName, unsigned char state, const QString& ip);
    void setLanMacStateResultCB(void (*cb)(void*, const QString& uuid, const QString& macName, unsigned char state, const QString& ip));
    void lanMacLoginResponse(const QString& uuid);
    void setLanMacLoginResultCB(void (*cb)(void*, const QString& uuid));
    // Sends nothing when ltWorkLog is empty.
    void lanMacWorkLog(const QString& uuid, const QString& macName, const QString& date, const QList<work_log>& ltWorkLog,
        const QMap<QString, int>& macDateTotal, const QMap<QString, oee_process_data>& mapFileProcessTime);
    void setLanMacWorkLogCB(void (*cb)(void*, const QString& uuid, const QString& macName, const QString& date,
        const QList<work_log>& ltWorkLog, const QMap<QString, int>& macDateTotal,
        const QMap<QString, oee_process_data>& mapFileProcessTime));
    void lanMacWorkLogResponse();
    void setLanMacWorkLogResultCB(void (*cb)(void*));
    void lanMacAbnormalResponse(const QString& uuid, const QString& abnDate, const QMap<int, int>& mapAbn, const QString& strType,
        int ideal);
    void setLanMacAbnormalResultCB(void (*cb)(void*, const QString& uuid, const QString& abnDate, const QMap<int, int>& mapAbn,
        const QString& strType, int ideal));
    void lanMacAlarmLogResponse(const QString& uuid, const QString& alarmDate, const QMap<QString, int>& mapContentCount);
    void setLanMacAlarmLogResultCB(void (*cb)(void*, const QString& uuid, const QString& alarmDate,
        const QMap<QString, int>& mapContentCount));
    void lanMacDateTotal(const QMap<QString, int>& mapDateTotal);
    void setLanMacDateTotalCB(void (*cb)(void*, const QMap<QString, int>& mapDateTotal));

private:
    Q_DISABLE_COPY(ZVProtocolResolver)
    ZVProtocolResolverPrivate* d;
};

#endif
