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
#include <QDate>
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
    // bufferSize: the frame engine's MTU, the most a frame handed to the
    // send callback holds; 0 or less means 2048, above 65535 is clamped.
    explicit ZVProtocolResolver(int bufferSize = 2048, QObject* parent = nullptr);
    ~ZVProtocolResolver() override;

    void setReceiveData(void* context);
    void* receiveData() const;
    // The frame buffer passed to the callback holds exactly `length` bytes,
    // was allocated with malloc and belongs to the callback's owner, who
    // releases it with free().
    void setParsePackResult(void (*callback)(void* context, char* frame, int length));
    void setSendFailDisconnectCB(void (*callback)(void* context));
    void clear();
    QString getAccount() const;
    void setAccount(const QString& account);

    // Feeds received bytes (any chunking); every command they complete is
    // handled before this returns.
    void parseReceive(QByteArray bytes);
    // The same for bytes the caller lends for the call alone: they are
    // changed in place and not kept, so a reused read buffer costs no copy.
    void parseReceive(char* data, int length);

    // ---- 0x0000 login, 0x0002 logout
    // Sends nothing when the account (with its NUL) or the password's cipher
    // is longer than 32767 bytes, which its 16-bit byte count cannot carry.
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
    // Lists are counted in an unsigned 16-bit field. A price map of more
    // names goes out as priceMessagesFor(size) messages of at most this
    // many names each (lanAddFilePrices, lanAddFilePricesResult); any other
    // price message whose list is longer is not sent.
    static constexpr int kMaxPricesPerMessage = 0xffff;
    static int priceMessagesFor(int prices);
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

    // ---- machine files: 0x0500 to 0x0507
    // idx and fileType travel in their low 8 and 16 bits and arrive
    // sign-extended.
    void lanMacFiles(const QString& uuid, const QString& path, int idx);
    void setLanMacFilesCB(void (*cb)(void*, const QString& uuid, const QString& path, int idx));
    void lanMacFilesResponse(const QString& uuid, int fileType, const QStringList& files);
    void setLanMacFilesResultCB(void (*cb)(void*, const QString& uuid, int fileType, const QStringList& files));
    void lanMacRenameFile(const QString& uuid, const QString& srcPath, const QString& destPath);
    void setLanMacRenameFileCB(void (*cb)(void*, const QString& uuid, const QString& srcPath, const QString& destPath));
    void lanMacRenameFileResponse(bool result);
    void setLanMacRenameFileResultCB(void (*cb)(void*, bool result));
    void lanMacExecuteFile(const QString& uuid, const QString& path);
    void setLanMacExecuteFileCB(void (*cb)(void*, const QString& uuid, const QString& path));
    void lanMacExecuteFileResponse(bool result);
    void setLanMacExecuteFileResultCB(void (*cb)(void*, bool result));
    void lanMacDeleteFile(const QString& uuid, const QStringList& files);
    void setLanMacDeleteFileCB(void (*cb)(void*, const QString& uuid, const QStringList& files));
    void lanMacDeleteFileResponse(bool result);
    void setLanMacDeleteFileResultCB(void (*cb)(void*, bool result));
    void lanLoadSharedFiles(int idx, const QString& relativePath);
    void setLanLoadSharedFilesCB(void (*cb)(void*, int idx, const QString& relativePath));
    void lanLoadSharedFilesResponse(const QString& relativePath, const QStringList& dirs, const QStringList& files);
    void setLanLoadSharedFilesResultCB(void (*cb)(void*, const QString& relativePath, const QStringList& dirs,
        const QStringList& files));
    void lanDownloadSharedFiles(int idx, const QString& path, const QStringList& uuids, const QStringList& files);
    void setLanDownloadSharedFilesCB(void (*cb)(void*, int idx, const QString& path, const QStringList& uuids,
        const QStringList& files));
    // Every entry travels as its key and exactly four strings: a shorter list
    // is padded with empty strings, a longer one cut after the fourth.
    void lanMacTsfExchangeFile(const QMap<QString, QStringList>& exchanges);
    void setLanMacTsfExchangeFileCB(void (*cb)(void*, const QMap<QString, QStringList>& exchanges));
    void lanMacTsfFileAddTask(bool taskType, const QString& uuid, const QString& locPath, const QString& dstPath,
        bool isExchangeFile, const QStringList& exchangeduuids);
    void setLanMacTsfFileAddTaskCB(void (*cb)(void*, bool taskType, const QString& uuid, const QString& locPath,
        const QString& dstPath, bool isExchangeFile, const QStringList& exchangeduuids));
    void lanMacTsfFileAddTaskUi(bool taskType, const QString& uuid, const QString& macName, int taskHandle,
        const QString& taskName, const QString& locPath, const QString& dstPath);
    void setLanMacTsfFileAddTaskUiCB(void (*cb)(void*, bool taskType, const QString& uuid, const QString& macName,
        int taskHandle, const QString& taskName, const QString& locPath, const QString& dstPath));

    // ---- file transfer: 0x0508 to 0x0512
    // Digests travel as 16 raw bytes: a shorter md5 is padded with zero
    // bytes, a longer one cut.
    void lanMacTsfFileTaskStart();
    void setLanMacTsfFileTaskStartCB(void (*cb)(void*));
    void lanMacTsfFileTaskBegin(int taskHandle, const QByteArray& md5);
    void setLanMacTsfFileTaskBeginCB(void (*cb)(void*, int taskHandle, const QByteArray& md5));
    void lanMacTsfFileBeginResponse(int taskHandle, int curTsfLength, int fileSize);
    void setLanMacTsfFileBeginResultCB(void (*cb)(void*, int taskHandle, int curTsfLength, int fileSize));
    // contentSize must equal content's size. A received chunk whose figures
    // do not fit together (negative, content beyond the bytes received or
    // past fileSize) reaches no callback.
    void lanMacTsfFileContent(int taskHandle, int fileSize, int pos, int contentSize, const QByteArray& md5,
        const QByteArray& content);
    void setLanMacTsfFileContentCB(void (*cb)(void*, int taskHandle, int fileSize, int pos, int contentSize,
        const QByteArray& md5, const QByteArray& content));
    void lanMacTsfFileContentResponse(int first, int second);
    void setLanMacTsfFileContentResultCB(void (*cb)(void*, int first, int second));
    void lanMacTsfFileClose(int taskHandle, int fileSize, const QByteArray& md5);
    void setLanMacTsfFileCloseCB(void (*cb)(void*, int taskHandle, int fileSize, const QByteArray& md5));
    void lanMacTsfFileEnd(int taskHandle, const QString& uuid, bool result);
    void setLanMacTsfFileEndCB(void (*cb)(void*, int taskHandle, const QString& uuid, bool result));
    void lanMacTsfFilePercent(int taskHandle, int filePos, int fileSize);
    void setLanMacTsfFilePercentCB(void (*cb)(void*, int taskHandle, int filePos, int fileSize));
    void lanMacTsfFileSpeed(int taskHandle, int curTsfSize, int lastTsfSize);
    void setLanMacTsfFileSpeedCB(void (*cb)(void*, int taskHandle, int curTsfSize, int lastTsfSize));
    void lanMacTsfFilePause(const QString& uuid, int taskHandle);
    void setLanMacTsfFilePauseCB(void (*cb)(void*, const QString& uuid, int taskHandle));
    void lanMacTsfFileResume(const QString& uuid, int taskHandle);
    void setLanMacTsfFileResumeCB(void (*cb)(void*, const QString& uuid, int taskHandle));
    void lanMacTsfFileCancel(const QString& uuid, int taskHandle);
    void setLanMacTsfFileCancelCB(void (*cb)(void*, const QString& uuid, int taskHandle));

    // ---- remote screen: 0x0601 to 0x0606
    void lanRemoteSetMode(const QString& uuid, int modeSet);
    void setLanRemoteSetModeCB(void (*cb)(void*, const QString& uuid, int modeSet));
    void lanRemoteSetModeResponse(bool result, const QString& uuid, int mode, int x, int y);
    void setLanRemoteSetModeResultCB(void (*cb)(void*, bool result, const QString& uuid, int mode, int x, int y));
    void lanRemoteScreenTouch(const QString& uuid, unsigned char action, unsigned short x, unsigned short y);
    void setLanRemoteScreenTouchCB(void (*cb)(void*, const QString& uuid, unsigned char action, unsigned short x,
        unsigned short y));
    void lanRemoteUpdatePageResponse(const QString& uuid, unsigned int pageId);
    void setLanRemoteUpdatePageResultCB(void (*cb)(void*, const QString& uuid, unsigned int pageId));
    // A received byte count that is negative or runs past the bytes that
    // follow delivers an empty array.
    void lanRemoteUpdateAttrResponse(const QString& uuid, const QByteArray& bufAttr);
    void setLanRemoteUpdateAttrResultCB(void (*cb)(void*, const QString& uuid, const QByteArray& bufAttr));
    void lanRemoteUpdateImageResponse(const QString& uuid, const QByteArray& bufImage);
    void setLanRemoteUpdateImageResultCB(void (*cb)(void*, const QString& uuid, const QByteArray& bufImage));
    void lanRemoteUpdateScreenResponse(const QString& uuid, const QByteArray& bufImage);
    void setLanRemoteUpdateScreenResultCB(void (*cb)(void*, const QString& uuid, const QByteArray& bufImage));

    // ---- log queries: 0x0702 to 0x0709, 0x070c to 0x0710
    // Every push repeats the timestamp of the query it answers; the 0x0709
    // reply closes a query of either generation.
    void lanQueryLogsByFilter(bool isFile, const QString& timestamp, const QString& beginDate, const QString& endDate,
        const QStringList& uuids, const QStringList& items);
    void setLanQueryLogsByFilterCB(void (*cb)(void*, bool isFile, const QString& timestamp, const QString& beginDate,
        const QString& endDate, const QStringList& uuids, const QStringList& items));
    void lanQueryProcessResponse(const QString& timestamp, const QList<zv_log_process>& ltWorkLog);
    void setLanQueryProcessResultCB(void (*cb)(void*, const QString& timestamp, const QList<zv_log_process>& ltWorkLog));
    void lanQueryRuntimeResponse(const QString& timestamp, const QList<zv_log_runtime>& ltRuntime);
    void setLanQueryRuntimeResultCB(void (*cb)(void*, const QString& timestamp, const QList<zv_log_runtime>& ltRuntime));
    // extraText does not travel.
    void lanQueryAbnormalResponse(const QString& timestamp, const QList<zv_abnormal_info>& ltAbnormal);
    void setLanQueryAbnormalResultCB(void (*cb)(void*, const QString& timestamp, const QList<zv_abnormal_info>& ltAbnormal));
    void lanQueryAlarmResponse(const QString& timestamp, const QList<zv_log_alarm>& ltAlarm);
    void setLanQueryAlarmResultCB(void (*cb)(void*, const QString& timestamp, const QList<zv_log_alarm>& ltAlarm));
    // reason travels in its low 8 bits and comes back sign-extended.
    void lanQueryProcessStopResponse(const QString& timestamp, const QList<zv_log_processstop>& ltProcessStop);
    void setLanQueryProcessStopResultCB(void (*cb)(void*, const QString& timestamp,
        const QList<zv_log_processstop>& ltProcessStop));
    void lanQueryShutdownResponse(const QString& timestamp, const QList<zv_log_shutdown>& ltShutdown);
    void setLanQueryShutdownResultCB(void (*cb)(void*, const QString& timestamp, const QList<zv_log_shutdown>& ltShutdown));
    // value: bit set of the tables wanted (1 summary, 2 process, 4 run time,
    // 8 abnormal, 16 alarm, 32 shutdown, 64 production stop).
    void lanQueryLog(const QString& queryLogTimestamp, int value, const QString& beginDate, const QString& endDate,
        bool processMergeFlag, bool processFlag, bool runtimeMergeFlag, bool runtimeFlag, const QStringList& uuids);
    void setLanQueryLogCB(void (*cb)(void*, const QString& queryLogTimestamp, int value, const QString& beginDate,
        const QString& endDate, bool processMergeFlag, bool processFlag, bool runtimeMergeFlag, bool runtimeFlag,
        const QStringList& uuids));
    void lanQueryLogResponse(const QString& timestamp);
    void setLanQueryLogResultCB(void (*cb)(void*, const QString& timestamp));
    void lanQueryLog2(const QString& queryLogTimestamp, const QString& beginDate, const QString& endDate,
        const QStringList& uuids);
    void setLanQueryLog2CB(void (*cb)(void*, const QString& queryLogTimestamp, const QString& beginDate,
        const QString& endDate, const QStringList& uuids));
    // processTime travels as a whole number (cut toward zero, saturated at
    // the int range).
    void lanQueryProcess2Result(const QString& timestamp, const QList<zv_log_process_detail>& ltWorkLog);
    void setLanQueryProcess2ResultCB(void (*cb)(void*, const QString& timestamp,
        const QList<zv_log_process_detail>& ltWorkLog));
    void lanQueryRuntime2Result(const QString& timestamp, const QList<zv_log_runtime_info>& ltRuntime);
    void setLanQueryRuntime2ResultCB(void (*cb)(void*, const QString& timestamp, const QList<zv_log_runtime_info>& ltRuntime));
    void lanQueryAbnormal2Result(const QString& timestamp, const QList<zv_abnormal_info>& ltAbnormal);
    void setLanQueryAbnormal2ResultCB(void (*cb)(void*, const QString& timestamp, const QList<zv_abnormal_info>& ltAbnormal));
    // duration travels as a whole number, like processTime above.
    void lanQueryAlarm2Result(const QString& timestamp, const QList<zv_log_alarm_info>& ltAlarm);
    void setLanQueryAlarm2ResultCB(void (*cb)(void*, const QString& timestamp, const QList<zv_log_alarm_info>& ltAlarm));

    // ---- statistics and machine days: 0x0700, 0x0701, 0x070a, 0x070b
    void lanQueryMacDatas(const QString& uuid, const QString& date);
    void setLanQueryMacDatasCB(void (*cb)(void*, const QString& uuid, const QString& date));
    void lanQueryProcessStatisticResponse(const QString& timestamp, const MapQueryStatistic& mapQueryStatistic);
    void setLanQueryProcessStatisticResultCB(void (*cb)(void*, const QString& timestamp,
        const MapQueryStatistic& mapQueryStatistic));
    // Sends nothing when ltWorkLog is empty; operatorName, extra1 and extra2
    // do not travel.
    void lanQueryMacProcess(const QString& uuid, const QString& date, const QList<work_log>& ltWorkLog);
    void setLanQueryMacProcessCB(void (*cb)(void*, const QString& uuid, const QString& date, const QList<work_log>& ltWorkLog));
    void lanQueryMacStatistic(const QString& text1, const QString& text2, const QString& text3, const QString& text4);
    void setLanQueryMacStatisticCB(void (*cb)(void*, const QString& text1, const QString& text2, const QString& text3,
        const QString& text4));
    // The day list runs from beginDate ("yyyy-MM-dd") to the day after
    // endDate; a span of more than 32766 days is cut to its first 32767.
    void lanQueryMacStatisticResult(const QString& beginDate, const QString& endDate, const QStringList& uuids,
        const QMap<QString, int>& mapMacProcessCount, const QMap<QString, int>& mapMacAlarmCount,
        const QMap<QString, int>& mapProcessDateCount, const QMap<QString, int>& mapAlarmDateCount,
        const QMap<QString, int>& mapProcessCount, const QMap<QString, int>& mapAlarmCount);
    void setLanQueryMacStatisticResultCB(void (*cb)(void*, const QString& beginDate, const QString& endDate,
        const QStringList& uuids, const QMap<QString, int>& mapMacProcessCount, const QMap<QString, int>& mapMacAlarmCount,
        const QMap<QString, int>& mapProcessDateCount, const QMap<QString, int>& mapAlarmDateCount,
        const QMap<QString, int>& mapProcessCount, const QMap<QString, int>& mapAlarmCount));

    // ---- App queries: 0x0801 to 0x0804
    // 0x0802 to 0x0804 reverse the usual flags: requests travel with flag 1,
    // replies with flag 0. A key that repeats in a reply keeps its last list.
    void lanAppLoadSharedFiles(const QString& path);
    void setLanAppLoadSharedFilesCB(void (*cb)(void*, const QString& path));
    void lanAppLoadSharedFilesResult(const QStringList& dirs, const QStringList& files, const QString& path);
    void setLanAppLoadSharedFilesResultCB(void (*cb)(void*, const QStringList& dirs, const QStringList& files,
        const QString& path));
    void lanAppQueryProcessLogs(const QString& text1, const QString& text2, bool flag, const QString& text3,
        const QStringList& list);
    void setLanAppQueryProcessLogsCB(void (*cb)(void*, const QString& text1, const QString& text2, bool flag,
        const QString& text3, const QStringList& list));
    // The date of each work_log does not travel.
    void lanAppQueryProcessLogsResponse(const QMap<QString, QList<work_log>>& logs);
    void setLanAppQueryProcessLogsResultCB(void (*cb)(void*, const QMap<QString, QList<work_log>>& logs));
    void lanAppQueryRuntimeLogs(const QString& text1, const QString& text2, const QStringList& list);
    void setLanAppQueryRuntimeLogsCB(void (*cb)(void*, const QString& text1, const QString& text2, const QStringList& list));
    // textC does not travel.
    void lanAppQueryRuntimeLogsResponse(const QMap<QString, QList<boot_record>>& logs);
    void setLanAppQueryRuntimeLogsResultCB(void (*cb)(void*, const QMap<QString, QList<boot_record>>& logs));
    void lanAppQueryAlarmLogs(const QString& text1, const QString& text2, const QStringList& list);
    void setLanAppQueryAlarmLogsCB(void (*cb)(void*, const QString& text1, const QString& text2, const QStringList& list));
    // Only alarmTime and content travel.
    void lanAppQueryAlarmLogsResponse(const QMap<QString, QList<alarm_log_info>>& logs);
    void setLanAppQueryAlarmLogsResultCB(void (*cb)(void*, const QMap<QString, QList<alarm_log_info>>& logs));

    // ---- plans and workshop plan orders: 0x1020 to 0x1029
    // Rows are QVariants holding a QVariantList of columns. Machine plan rows
    // (0x1020, 0x1024): uuid, machine name, file, planned count, produced
    // count, notify percentage, each sent as text and received as a QString.
    // Workshop start-up rows (0x1025): order name, date, uuid, file (texts),
    // three ints, and a QMap<QString, int> (anything else goes as an empty
    // map). Workshop query rows (0x1026): order name, uuid, file (texts),
    // ordered and produced count (ints). Columns past these are not sent.
    // Adding, changing and deleting have no reply.
    void lanInitPlan();
    void setLanInitPlanCB(void (*cb)(void*));
    void lanInitPlanResponse(const QStringList& dates, const QList<QVariant>& values);
    // A date that comes twice arrives once.
    void setLanInitPlanResultCB(void (*cb)(void*, const QStringList& dates, const QList<QVariant>& values));
    // Sends nothing when mapMacCount is empty.
    void lanAddPlan(const QString& date, const QString& fileName, const QMap<QString, int>& mapMacCount, int notifyNum);
    void setLanAddPlanCB(void (*cb)(void*, const QString& date, const QString& fileName,
        const QMap<QString, int>& mapMacCount, int notifyNum));
    void lanEditPlan(const QString& date, const QString& uuid, const QString& fileName, int count, int notifyNum);
    void setLanEditPlanCB(void (*cb)(void*, const QString& date, const QString& uuid, const QString& fileName, int count,
        int notifyNum));
    void lanDelPlan(const QString& date, const QString& uuid, const QString& fileName);
    void setLanDelPlanCB(void (*cb)(void*, const QString& date, const QString& uuid, const QString& fileName));
    void lanGetDatePlan(const QString& date);
    void setLanGetDatePlanCB(void (*cb)(void*, const QString& date));
    void lanGetDatePlanResponse(const QString& date, const QList<QVariant>& values);
    void setLanGetDatePlanResultCB(void (*cb)(void*, const QString& date, const QList<QVariant>& values));
    void lanInitWorkshopData();
    void setLanInitWorkshopDataCB(void (*cb)(void*));
    void lanInitWorkshopDataResponse(const QList<QVariant>& values);
    void setLanInitWorkshopDataResultCB(void (*cb)(void*, const QList<QVariant>& values));
    void lanWorkshopQueryPlan(const QString& date);
    void setLanWorkshopQueryPlanCB(void (*cb)(void*, const QString& date));
    // Sends at most 32767 rows: no more than its row count read as signed.
    void lanWorkshopQueryPlanResult(const QString& date, const QList<QVariant>& values);
    void setLanWorkshopQueryPlanResultCB(void (*cb)(void*, const QString& date, const QList<QVariant>& values));
    void lanWorkshopAddPlan(const QString& date, const QString& planName, const QString& fileName,
        const QMap<QString, int>& mapMacCount, int notifyNum);
    void setLanWorkshopAddPlanCB(void (*cb)(void*, const QString& date, const QString& planName, const QString& fileName,
        const QMap<QString, int>& mapMacCount, int notifyNum));
    void lanWorkshopEditPlan(const QString& date, const QString& oldPlanName, const QString& newPlanName,
        const QString& oldFileName, const QString& newFileName, const QMap<QString, int>& mapMacCount, int notifyNum);
    void setLanWorkshopEditPlanCB(void (*cb)(void*, const QString& date, const QString& oldPlanName,
        const QString& newPlanName, const QString& oldFileName, const QString& newFileName,
        const QMap<QString, int>& mapMacCount, int notifyNum));
    void lanWorkshopDelPlan(const QString& date, const QString& planName);
    void setLanWorkshopDelPlanCB(void (*cb)(void*, const QString& date, const QString& planName));

    // ---- OEE settings: 0x0410 to 0x0417
    // Weekday rows (mapWeekdayValue, weekdayValues): weekday 0 (Monday) to 6
    // -> [start text, end text, minutes]; values past the third are not sent.
    // Machine lists arrive without repeats. Replies carry result and
    // showMessage first.
    void lanOeeShutItemList(const QList<oee_shut_item>& oeeShutItemList);
    void setLanOeeShutItemCB(void (*cb)(void*, const QList<oee_shut_item>& oeeShutItemList));
    void lanAddPlanShutItem(const QString& date, const QString& shutItem, const QMap<int, QList<QVariant>>& mapWeekdayValue,
        const QStringList& uuids);
    // Note the order: the item's name comes before the date.
    void setLanAddPlanShutItemCB(void (*cb)(void*, const QString& shutItem, const QString& date,
        const QMap<int, QList<QVariant>>& mapWeekdayValue, const QStringList& uuids));
    void lanAddPlanShutItemResponse(bool result, bool showMessage, int id, const QString& shutItem, const QString& date,
        const QMap<int, QList<QVariant>>& mapWeekdayValue, const QStringList& uuids);
    void setLanAddPlanShutItemResultCB(void (*cb)(void*, bool result, bool showMessage, int id, const QString& shutItem,
        const QString& date, const QMap<int, QList<QVariant>>& mapWeekdayValue, const QStringList& uuids));
    void lanEditPlanShutItem(const QString& oldShutItem, const QString& newShutItem, const QString& date,
        const QMap<int, QList<QVariant>>& mapWeekdayValue, const QStringList& uuids);
    void setLanEditPlanShutItemCB(void (*cb)(void*, const QString& oldShutItem, const QString& newShutItem,
        const QString& date, const QMap<int, QList<QVariant>>& mapWeekdayValue, const QStringList& uuids));
    void lanEditPlanShutItemResponse(bool result, bool showMessage, int id, const QString& oldShutItem,
        const QString& newShutItem, const QString& date, const QMap<int, QList<QVariant>>& mapWeekdayValue,
        const QStringList& uuids);
    void setLanEditPlanShutItemResultCB(void (*cb)(void*, bool result, bool showMessage, int id,
        const QString& oldShutItem, const QString& newShutItem, const QString& date,
        const QMap<int, QList<QVariant>>& mapWeekdayValue, const QStringList& uuids));
    void lanDelPlanShutItem(const QString& subItem);
    void setLanDelPlanShutItemCB(void (*cb)(void*, const QString& subItem));
    void lanDelPlanShutItemResponse(bool result, bool showMessage, int id);
    void setLanDelPlanShutItemResultCB(void (*cb)(void*, bool result, bool showMessage, int id));
    void lanDelPlanShutByDate(const QString& date);
    void setLanDelPlanShutByDateCB(void (*cb)(void*, const QString& date));
    void lanDelPlanShutByDateResponse(bool result, bool showMessage, const QString& date);
    void setLanDelPlanShutByDateResultCB(void (*cb)(void*, bool result, bool showMessage, const QString& date));
    void lanEditPlanWorkTime(const QString& date, const QMap<int, oee_worktime_item>& mapIdxWorkTime);
    void setLanEditPlanWorkTimeCB(void (*cb)(void*, const QString& date, const QMap<int, oee_worktime_item>& mapIdxWorkTime));
    void lanEditPlanWorkTimeResponse(bool result, bool showMessage, const QString& date,
        const QMap<int, oee_worktime_item>& mapIdxWorkTime);
    void setLanEditPlanWorkTimeResultCB(void (*cb)(void*, bool result, bool showMessage, const QString& date,
        const QMap<int, oee_worktime_item>& mapIdxWorkTime));
    void lanDelPlanWorkTime(const QString& date);
    void setLanDelPlanWorkTimeCB(void (*cb)(void*, const QString& date));
    void lanDelPlanWorkTimeResponse(bool result, bool showMessage, const QString& date);
    void setLanDelPlanWorkTimeResultCB(void (*cb)(void*, bool result, bool showMessage, const QString& date));
    // type: the language of the names.
    void lanEditPlanOutShutItem(int type, const QMap<int, QString>& mapPlanOutShutItem);
    void setLanEditPlanOutShutItemCB(void (*cb)(void*, int type, const QMap<int, QString>& mapPlanOutShutItem));
    void lanEditPlanOutShutItemResponse(bool result, bool showMessage, const QMap<int, QString>& mapPlanOutShutItem);
    void setLanEditPlanOutShutItemResultCB(void (*cb)(void*, bool result, bool showMessage,
        const QMap<int, QString>& mapPlanOutShutItem));

    // ---- OEE figures: 0x0418 to 0x041a
    // type of 0x0418 travels in 16 bits and arrives sign-extended. The
    // uuid list arrives without repeats; process times and value3 arrive cut
    // to whole numbers.
    void lanLoadOEEData(const QStringList& uuids, const QString& beginDate, const QString& endDate, int type);
    void setLanLoadOEEDataCB(void (*cb)(void*, const QStringList& uuids, const QString& beginDate, const QString& endDate,
        int type));
    void lanLoadOEEDataResult(const QStringList& uuids, const QString& beginDate, const QString& endDate, int type,
        const QMap<QString, oee_date_data>& mapDateOeedata);
    void setLanLoadOEEDataResultCB(void (*cb)(void*, const QStringList& uuids, const QString& beginDate,
        const QString& endDate, int type, const QMap<QString, oee_date_data>& mapDateOeedata));
    // Each element holds a QVariantList [uuid, date, run time in seconds];
    // an element of any other length is left out.
    void lanUpdateOEEMacRunTimeResult(const QList<QVariant>& values);
    void setLanUpdateOEEMacRunTimeResultCB(void (*cb)(void*, const QList<QVariant>& values));
    void lanQueryDateOEEData(const QDate& beginDate, const QDate& endDate, int type);
    void setLanQueryDateOEEDataCB(void (*cb)(void*, const QDate& beginDate, const QDate& endDate, int type));
    // uuidInfos rows: four texts, produced pieces (int), five doubles.
    // Stop entries: [key text, QMap<QString, double> of minutes by item].
    void lanQueryDateOEEDataResult(int type, const QList<QVariant>& uuidInfos, const QList<QVariant>& mapCurPlanOutStop,
        const QList<QVariant>& mapHisPlanOutStop);
    void setLanQueryDateOEEDataResultCB(void (*cb)(void*, int type, const QList<QVariant>& uuidInfos,
        const QList<QVariant>& mapCurPlanOutStop, const QList<QVariant>& mapHisPlanOutStop));

private:
    Q_DISABLE_COPY(ZVProtocolResolver)
    ZVProtocolResolverPrivate* d;
};

#endif
