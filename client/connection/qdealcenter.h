// QDealCenter: the client's one dispatcher. Pages ask it for everything the
// LAN server knows; it owns the network client's lifetime (login, cancel,
// failure, logout), forwards requests to it, and hands results back to the
// pages as signals. It also keeps the client's picture of the workshop.
//
// Threads. The single instance is built by the first instance() call (the
// main window, GUI thread) and then moved to a QThread of its own, where
// start, login, cancelLogin, the failure handling and every member invoked
// by name run. Request slots may also be called directly from other threads:
// the network-client pointer is guarded so that a direct call never meets a
// client that is being deleted, and the client itself hands every write to
// its loop thread in the order each thread issued them. Result callbacks
// emit the signals below from the network loop thread, or from this
// object's thread when results parsed before them still wait here, or from
// the GUI thread once the records have applied the pushes read before them
// (a reply does not overtake earlier pushes); receivers in other threads
// get them queued, which is why every argument type is registered up front.
#ifndef QDEALCENTER_H
#define QDEALCENTER_H

#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "dealtypes.h"
#include "dktableitemmodel.h"
#include "dkworkqueue.h"
#include "dktreeitemmodel.h"
#include "tsftask.h"

class QThread;
class ZVUVClient;

// The machines of one level-2 group, for the sort and group dialogs.
struct group_mac_info {
    QMap<QString, QString> macNames; // uuid -> machine name
    int count = 0;                   // machines of the group
    int onlineCount = 0;             // machines whose work state is not 0
    QStringList uuids;               // the group's stored order
    QStringList onlineFirstUuids;    // online ones first, each part in stored order
};

class QDealCenter : public QObject
{
    Q_OBJECT

public:
    // The single dispatcher, created (and its thread started) on first use.
    static QDealCenter* instance();
    ~QDealCenter() override;

    // True while a network client exists (from start until the client is
    // dropped by a failure, a refused or cancelled login, or a logout).
    bool hasClient() const;
    // True from the moment the current client's login is accepted until
    // that client is dropped. The idle client made at start counts as no
    // session: requests that wait for an answer (behind a busy dialog) are
    // sent only while this holds. Any thread.
    bool isLoggedIn() const;
    // The account the current client logs in with; empty without a client.
    // The server leaves it out of its user list, yet it is taken. Any
    // thread.
    QString loginAccount() const;

    // Every machine uuid in display order: level-1 groups in their order,
    // their level-2 groups in theirs, the machines in theirs.
    QStringList getAllMacUuids() const;
    // Calls `changed` on receiver's thread after each change of which
    // machines there are or where they stand: a group removed, a machine
    // deleted, added or moved, a level-1 or level-2 group renamed (not a
    // machine's own new name, which comes with its state). The connections
    // go with the receiver.
    void onMachineSetChanged(QObject* receiver, const std::function<void()>& changed);
    // Empties the records of groups, machines, users and operators (logout,
    // and a connection lost after a successful login). It also ends the
    // latest login's session: whatever that session's connection still
    // delivers (until the dispatcher has dropped it) is not applied, so the
    // next account starts from nothing.
    void contentClear();
    // Whether the results of login session `session` are no longer wanted:
    // its client has been dropped or its records cleared. 0 stands for no
    // session (a client the dispatcher did not log in) and is never ended.
    // Any thread.
    bool sessionEnded(quint64 session) const { return session != 0 && session <= endedSession.load(); }
    // End of the program: drops the network client (its loop thread ends),
    // lets the dispatcher's thread finish what is queued and stops it.
    // Called once from the GUI thread; nothing may use the dispatcher's
    // thread afterwards.
    void shutdown();
    // True while the dispatcher's thread runs.
    bool isRunning() const;

    // Login dialog choices; written on the GUI thread, read on the loop
    // thread when the login succeeds.
    std::atomic<bool> isRememberPassword{false};
    std::atomic<bool> isAutoLogin{false};
    // Online-first sorting of the machine tree (saved under IsOnlineSort).
    std::atomic<bool> isOnlineSort{false};

    // The workshop as the server described it. The maps own their records.
    QMap<QString, lv1_group*> groupMap;   // level-1 groups by name
    KeyList lv1Names;                     // level-1 names, display order
    QMap<QString, user_record*> userMap;  // client users by account
    KeyList userAccounts;                 // arrival order
    QStringList adminAccounts;            // accounts with the admin flag
    RecordMap<mac_record> macMap;         // machines by uuid
    KeyList operatorUsers;                // arrival order
    QMap<QString, operator_record*> operatorMap; // operators by user name
    QMap<QString, QString> operatorNameMap;      // display name -> user name

signals:
    void sLoginResult(bool result, int permissionValue, bool isAdmin, bool isSuper);
    void sConnectFailed();
    void sUpdateStatusBarRetryTimeIntervalue(int retryTimeIntervalue);
    void sLogoutWithCode(int code);
    void sTsfSpeed(uint taskHandle, int curTsfFileSizeForSpeed, int lastTsfFileSizeForSpeed);
    void sSortMacList();
    void sUpdateMacState(const QString& uuid, int workState, const QString& macName, const QString& ipAddr);
    void sUpdateMacPageProcess(const QString& date, const QString& uuid, const QString& fileName, int count, int time, int stitches, int bobbinThread);
    void sGetMacPageAbnByDateResult(const QString& uuid, const QString& date, const QMap<int,int>& mapAbn);
    void sGetMacPageProcessByDateResult(const QString& uuid, const QString& date, const WorkLogList& ltWorkLog);
    void sGetMacPageRuntimeByDateResult(const QString& uuid, const QString& date, const QMap<QString,int>& mapRuntime);
    void sGetMacPageAlarmByDateResult(const QString& uuid, const QString& date, const QMap<QString,int>& mapAlarm);
    void sUpdateMacStatistic(const QString& beginDate, const QString& endDate, const QStringList& uuids,
                             const QMap<QString,int>& mapMacProcessCount, const QMap<QString,int>& mapMacAlarmCount,
                             const QMap<QString,int>& mapProcessDateCount, const QMap<QString,int>& mapAlarmDateCount,
                             const QMap<QString,int>& mapProcessCount, const QMap<QString,int>& mapAlarmCount);
    void sUpdateProcess(const QString& uuid, const QString& macName, const QString& date, const WorkLogList& ltWorkLog);
    void sUpdateMacProcessPlan(const QString& uuid, const QVariantList& values);
    void sUpdateBaseLineInfo(const QString&, int, int);
    void sUpdateAxisSpeed(const QString&, int);
    void sUpdateMacPlan(const QString& uuid, const QString& date, int count);
    void sLoadOperatorUser(const QStringList& users, const QMap<QString,operator_user>& mapOperatorUser);
    void sPanelMacTotalProcess(const QMap<QString,int>& mapMacProcessCount);
    void sLoadFileList(const QString& uuid, int fileType, const QStringList& files);
    void sLoadSharedFileResult(const QString& relativePath, const QStringList& dirs, const QStringList& files);
    void sBeginTransfer(uint handle, uint startPos, uint fileSize);
    void sStartSendFile(uint);
    void sUpdatePercentToShowM(uint handle, int filePos, uint fileSize);
    void sEndTransfer(uint, const QString&, bool);
    void sAddTsfTask(bool taskType, const QString& uuid, const QString& macName, uint taskHandle,
                     const QString& taskName, const QString& locPath, const QString& dstPath);
    void sDeleteResult(bool);
    void sRenameResult(bool);
    void sExecuteResult(bool);
    void sStartTsfList();
    void sUpdatePage(const QString& uuid, int page);
    void sSetModeResult(const QString& uuid, bool result, int mode, int x, int y);
    void sSrpVersionResult(const QString&, int, const QString&);
    void sSyncWidgetAttr(const QString& uuid, const QByteArray& buffer);
    void sSyncImageAttr(const QString& uuid, const QByteArray& buffer);
    void sSyncScreen(const QString& uuid, const QByteArray& buffer);
    void sClientLogin(const QString& account, bool isLogin, const QString& ip);
    void sAddClient(bool result, const QString& account, const QString& lv1Name, const QString& lv2Name);
    void sAddUserResult(bool result, int errorType);
    void sMacLoginForRemote(const QString& uuid);
    void sUpdateView();
    void sDlgBtnCheck();
    void sAddNewGroup(const QString& lv1Name, const QString& lv2Name, bool needAddOthers);
    void sAddGroupMac(const QString& uuid, const QString& lv1Name, const QString& lv2Name);
    void sDeleteMacResult(bool result, const QStringList& uuids);
    void sUpdateLv1NameResult(const QString& oldLv1Name, const QString& newLv1Name);
    void sUpdateLv2NameResult(const QString& lv1Name, const QString& oldLv2Name, const QString& newLv1Name);
    void sRemoveLv1GroupResult(const QString& lv1Name);
    void sRemoveLv2GroupResult(const QString& lv1Name, const QString& lv2Name);
    void sUpdateUserPermissionResult(bool result, const QString& account, int permissionValue);
    void sUpdateUserGroupPermissionResult(bool result, const QString& account, const QMap<QString,QStringList>& mapGroups);
    void sUpdateClientResult(bool result, const QString& oldAccount, const QString& newAccount,
                             const QString& oldName, const QString& newName,
                             const QString& oldPassword, const QString& newPassword, bool oldIsAdmin, bool isAdmin);
    void sDeleteUserResult(bool result, const QStringList& accounts);
    void sMoveUserToGroupResult(bool result, const QStringList& accounts, const QString& dstLv1Name, const QString& dstLv2Name);
    void sMoveMacToGroupResult(bool result, const QStringList& uuids, const QString& dstLv1Name, const QString& dstLv2Name);
    void sMoveOperatorToGroupResult(bool result, const QStringList& uniques, const QString& dstLv1Name, const QString& dstLv2Name);
    void sSortGroupResult(const QString& lv1Name, const QStringList& lv2Names);
    void sSortItemResult(bool result, const QString& lv1Name, const QString& lv2Name, const QStringList& items);
    void sLoadLogPageCfgResult(int processFilter, int filemerge, int runtimeFilter, int runtimeMergeFilter,
                               int processStatisticFilter, bool dateTimeChecked, const QString& dateBeginDate,
                               const QString& dateEndDate, const QString& exportPath, int endDateSaveType, int value);
    void sLoadLogPageCfg2Result(const QVariantList& values);
    void sLoadFilePageCfgResult(const QString& uploadPath, const QString& downloadPath, const QString& macFileExportPath);
    void sLoadFilePriceResult(const QStringList& files, const QMap<QString,double>& mapFilePrice);
    void sAddFilePriceResult(bool result, const QString& file, const QString& price);
    void sAddFilePricesResult(bool result, const QMap<QString,double>& mapFilePrice);
    void sUpdateFilePriceResult(bool result, const QString& oldFile, const QString& newFile, const QString& price);
    void sDeleteFilePriceResult(bool result, const QStringList& files);
    void sQueryFileProcessInfo(const QString& timeStamp, const QVariantList& processInfos);
    void sQueryFilePriceResult(const QString& timeStamp);
    void sLoadFilePriceCfg(const QString& beginDate, const QString& endDate, bool fileChecked, bool operatorChecked,
                           bool dateChecked, const QString& exportPath, const QString& priceExportPath);
    void sAppendContentList(const QString& type, const QVariantList& values);
    void sPushFrontContentList(const QString& type, const QVariantList& values);
    void sQueryProcessLog2Result(const QString& timeStamp, const ZVLogProcess& ltWorkLog);
    void sQueryRuntimeLog2Result(const QString& timeStamp, const ZVLogRuntimeInfoList& ltRuntime);
    void sQueryAbnormalLog2Result(const QString& timeStamp, const ZVAbnormalInfoList& ltAbnormal);
    void sQueryAlarmLog2Result(const QString& timeStamp, const ZVLogAlarmInfoList& ltAlarm);
    void sQueryProcessStatisticResult(const QString& timeStamp, const MapQueryStatistic& mapQueryStatistic);
    void sQueryProcessLogResult(const QString& timeStamp, const ZVWorklogInfoList& ltWorkLog);
    void sQueryRuntimeLogResult(const QString& timeStamp, const ZVRuntimeInfoList& ltRuntime);
    void sQueryAbnormalLogResult(const QString& timeStamp, const ZVAbnormalInfoList& ltAbnormal);
    void sQueryAlarmLogResult(const QString& timeStamp, const ZVAlarmInfoList& ltAlarm);
    void sQueryProcessStopLogResult(const QString& timeStamp, const ZVProcessStopInfoList& ltProcessStop);
    void sQueryShutdownLogResult(const QString& timeStamp, const ZVShutDownInfoList& ltShotdown);
    void sQueryLogsResult(const QString& timeStamp);
    void sAddOperatorUsersResult(bool result, const QVariantList& lv1Name);
    void sAddOperatorUserResult(bool result, const QString& user, const QString& lv1Name, const QString& lv2Name);
    void sUpdateOperatorResult(bool result, const QString& user, const QString& oldName, const QString& newName,
                               const QString& oldPassword, const QString& newPassword, bool isLimitLogin, bool newIsLimitLogin);
    void sUpdateOperatorUserNameResult(bool result, const QString& user, const QString& oldName, const QString& newName);
    void sUpdateOperatorUserPasswordResult(bool result, const QString& user, const QString& oldPassword, const QString& newPassword);
    void sUpdateOperatorUserLoginResult(const QString& user, bool isLogin);
    void sUpdateOperatorUserLimitLoginResult(bool result, const QString& user, bool isLimitLogin);
    void sDeleteOperatorUserResult(bool result, const QStringList& operators);
    void sUpdateOperatorUserName(const QString& account, const QString& user, const QString& oldName, const QString& newName);
    void sUpdateOperatorUserPassword(const QString& account, const QString& user, const QString& oldPassword, const QString& newPassword);
    void sEditPlanOutShutItemResult(bool result, bool showMessage, const QMap<int,QString>& mapPlanOutShutItem);
    void sEditPlanOutShutItemForChartResult(bool result, const QMap<QString,QString>& mapPlanOutShutItem);
    void sAddPlanShutItemResult(bool result, bool showMessage, const QString& planShutItem, const QString& date,
                                const QMap<int,QVariantList>& mapWeekdayValue, const QStringList& uuids);
    void sEditPlanShutItemResult(bool result, bool showMessage, const QString& oldShutItem, const QString& newShutItem,
                                 const QString& date, const QMap<int,QVariantList>& mapWeekdayValue, const QStringList& uuids);
    void sDelPlanShutItemResult(bool result, bool showMessage, const QString& subItem);
    void sDelPlanShutByDateResult(bool result, bool showMessage, const QString& date);
    void sEditDatePlanWorkTimeResult(bool result, bool showMessage, const QString& date, const MapIdxWorkTime& mapIdxMne);
    void sDelPlanWorkTimeResult(bool result, bool showMessage, const QString& date);
    void sUpdateOeeMacProcess(const QString& uuid, const QString& date, const MapFileProcessData& mapFileProcessTime);
    void sUpdateOeeMacRunTime(const QVariantList& values);
    void sUpdateOeeMacPlanOutShut(const QString& uuid, const QString& date, const QString& planOutShutItem, int value);
    void sGetDatePlanStopDatas(const QString& date, const QVariantList& values);
    void sLoadOEEDataResult(const QStringList& uuids, const QString& beginDate, const QString& endDate, int type,
                            const MapDateOeedata& mapDateOeedata);
    void sQueryMacPermissionsResult(const MacUserPowerList& powerList);
    void sSetMacPermissionResult(bool result, const QString& uuid, const QString& macName, const MapUserPower& mapUserPower);
    void sInitOEEUI(const QStringList& planOutShutItems, const QVariantList& oeeDatas);
    void sQueryDateOEEDataResult(int type, const QVariantList& uuids, const QVariantList& mapCurPlanOutStop,
                                 const QVariantList& mapHisPlanOutStop);
    void sLoadPlanInit(const QString& programPath, const QStringList& dates, const QVariantList& value);
    void sLoadDatePlan(const QString& date, const QVariantList& values);
    void sQueryDatePlanResult(const QString& date, const QVariantList& values);
    void sInitWorkshopData(const QVariantList& planDatas, const QVariantList& macInfo, const QVariantList& datePlanShutDatas,
                           const QString& workBegin, const QString& workEnd, double druation);

public slots:
    // ---- connection
    void start();
    void login(const QString& ip, const QString& user, const QString& password);
    void cancelLogin();
    void connectFailedReadyToDelete();

    // ---- groups, users and machines
    void addNewGroup(const QString& account, const QString& lv1Name, const QString& lv2Name);
    void removeLv1Group(const QString& lv1Name);
    void removeLv2Group(const QString& lv1Name, const QString& lv2Name);
    void updateLv1Name(const QString& lv1Name, const QString& newLv1Name);
    void updateLv2Name(const QString& lv1Name, const QString& lv2Name, const QString& newLv2Name);
    void sortGroup(const QString&, const QString& lv1Name, const QStringList& lv2Names);
    void sortItem(const QString& account, const QString& lv1Name, const QString& lv2Name, const QStringList& items);
    void addUser(const QString& account, const QString& user, const QString& name, const QString& password,
                 const QString& lv1Name, const QString& lv2Name, bool isAdmin);
    void updateClient(const QString& oldAccount, const QString& newAccount, const QString& oldName, const QString& newName,
                      const QString& oldPassword, const QString& newPassword, bool oldIsAdmin, bool isAdmin);
    void removeUser(const QString& account, const QStringList& users);
    void updateUserPermission(const QString& user, int permissionValue);
    void updateUserGroupPermission(const QString& account, const MapStringStringList& mapGroups, bool relogin);
    void moveUserToGroup(const QStringList& accounts, const QString& dstLv1Name, const QString& dstLv2Name);
    void updateMacNickname(const QString& uuid, const QString& newMacName);
    void removeMac(const QString&, const QStringList& uuids);
    void moveMacToGroup(const QStringList& uuids, const QString& dstLv1Name, const QString& dstLv2Name);

    // ---- operators
    void addOperatorUsers(const QString& account, const QVariantList& dataList);
    void addOperatorUser(const QString& account, const QString& lv1Name, const QString& lv2Name,
                         const QString& user, const QString& name, const QString& password);
    void updateOperator(const QString& account, const QString& operatorUser, const QString& oldName, const QString& newName,
                        const QString& oldPassword, const QString& newPassword, bool isLimitLogin, bool newIsLimitLogin);
    void deleteOperatorUser(const QString& account, const QStringList& operators);
    void moveOperatorToGroup(const QStringList& users, const QString& dstLv1Name, const QString& dstLv2Name);

    // ---- logs and file prices
    void queryLogsByFilter(const QString& account, bool isFile, const QString& timestamp, const QString& beginDate,
                           const QString& endDate, const QStringList& uuids, const QStringList& items);
    void queryLogs(const QString& account, const QString& queryLogTimestamp, int value, const QString& beginDate,
                   const QString& endDate, bool processMergeFlag, bool processFlag, bool runtimeMergeFlag,
                   bool runtimeFlag, const QStringList& uuids);
    void queryLogs2(const QString& account, const QString& queryLogTimestamp, const QString& beginDate,
                    const QString& endDate, const QStringList& uuids);
    void addFilePrice(const QString& account, const QString& file, const QString& price);
    void addFilePrices(const QString&, const MapStringDouble& mapFilePrice);
    void updateFilePrice(const QString& account, const QString& oldFile, const QString& newFile, const QString& price);
    void deleteFilePrice(const QString& account, const QStringList& files);
    void queryFilePrice(const QString& account, const QString& timeStamp, const QString& begin, const QString& end,
                        const QStringList&);

    // ---- machine data, remote screen and machine files
    void getMacData(const QString& account, const QString& uuid, const QString& date);
    void setMode(const QString& account, const QString& uuid, int mode);
    void touch(const QString& account, const QString& uuid, int mode, int x, int y);
    void loadFiles(const QString& account, const QString& uuid, const QString& path, int idx);
    void loadSharedFiles(const QString& account, int idx, const QString& relativePath);
    void downloadSharedFiles(const QString&, int idx, const QString& path, const QStringList& uuids, const QStringList& files);
    void renameFile(const QString& account, const QString& uuid, const QString& srcPath, const QString& destPath);
    void deleteFile(const QString& account, const QString& uuid, const QStringList& files);
    void executeFile(const QString& account, const QString& uuid, const QString& path);

    // ---- relays of remote-screen and machine results
    void setModeResult(const QString& uuid, bool result, int mode, int resolution_x, int resolution_y);
    void updatePage(const QString& uuid, int pageid);
    void syncWidgetsAttr(const QString& uuid, const QByteArray& datas);
    void syncImagesAttr(const QString& uuid, const QByteArray& datas);
    void syncScreenAttr(const QString& uuid, const QByteArray& datas);
    void updateMacAlarmLogResult(const QString& uuid, const QString& alarmDate, const QMap<QString,int>& mapContentCount);

    // ---- settings relays
    void loadFilePriceCfg(const QString& account);

public:
    // ---- OEE stop items, work time and data
    Q_INVOKABLE void queryDateOEEData(const QString&, const QDate& beginDate, const QDate& endDate, int type);
    Q_INVOKABLE void addPlanShutItem(const QString& account, const QString& date, const QString& subItem,
                                     const MapIntVariantList& mapWeekdayValue, const QStringList& uuids);
    Q_INVOKABLE void editPlanShutItem(const QString& account, const QString& oldShutItem, const QString& newShutItem,
                                      const QString& date, const QMap<int,QVariantList>& map7DateValue,
                                      const QStringList& uuids);
    Q_INVOKABLE void delPlanShutItem(const QString& account, const QString& shutItem);
    Q_INVOKABLE void delPlanShutByDate(const QString& account, const QString& date);
    Q_INVOKABLE void editPlanWorkTime(const QString& account, const QString& date, const MapIdxWorkTime& mapIdxWorkTime);
    Q_INVOKABLE void delPlanWorkTime(const QString&, const QString& date);
    Q_INVOKABLE void editPlanOutShutItem(const QString& account, int type, const MapIntString& mapPlanOutShutItem);
    Q_INVOKABLE void loadOEEData(const QString& account, const QStringList& uuids, const QString& beginDate,
                                 const QString& endDate, int type);

    // ---- machine user permissions
    Q_INVOKABLE void queryPermissions(const QString& account, const QStringList& uuids);
    Q_INVOKABLE void addMacPermission(const QString& account, const QStringList& uuids, const QString& permissionUser,
                                      uint powerValue);
    Q_INVOKABLE void editMacPermission(const QString& account, const MapStringStringList& mapMacAccounts,
                                       const QString& newUser, uint powerValue);
    Q_INVOKABLE void delMacPermission(const QString& account, const MapStringStringList& mapMacAccounts);

    // ---- workshop dashboard
    Q_INVOKABLE void initWorkshopData(const QString& account);
    Q_INVOKABLE void queryDatePlan(const QString& account, const QString& date);
    Q_INVOKABLE void addDatePlan(const QString& date, const QString& planName, const QString& fileName,
                                 const QMap<QString,int>& mapMacCount, int notifyNum);
    Q_INVOKABLE void editDatePlan(const QString& date, const QString& oldPlanName, const QString& newPlanName,
                                  const QString& oldFileName, const QString& newFileName,
                                  const QMap<QString,int>& mapMacCount, int notifyNum);
    Q_INVOKABLE void delDatePlan(const QString& date, const QString& planName);

    // ---- production plans (no caller in this program)
    Q_INVOKABLE void loadPlanInit(const QString&);
    Q_INVOKABLE void addNewPlan(const QString&, const QString& date, const QString& fileName,
                                const QMap<QString,int>& mapMacCount, int notifyNum);
    Q_INVOKABLE void editPlan(const QString&, const QString& date, const QString& uuid, const QString& fileName,
                              int count, int notifyNum);
    Q_INVOKABLE void delPlan(const QString&, const QString& date, const QString& uuid, const QString& fileName);
    Q_INVOKABLE void getDatePlan(const QString&, const QString& date);

    // ---- relays of OEE and plan results
    Q_INVOKABLE void loadOEEDataResult(const QStringList& uuids, const QString& beginDate, const QString& endDate,
                                       int type, const MapDateOeedata& mapDateOeedata);
    Q_INVOKABLE void loadPlanInitResult(const QStringList& dates, const QVariantList& values);
    Q_INVOKABLE void getDatePlanResult(const QString& date, const QVariantList& values);

    // ---- settings relays (the store answers with the matching signal)
    Q_INVOKABLE void loadFilePageCfg();
    Q_INVOKABLE void loadLogPageCfg();
    Q_INVOKABLE void loadLogPageCfg2();
    Q_INVOKABLE void saveKeyAttr(const QString& key, const QString& attr);

    // ---- OEE cache (qdealcenter_oee.cpp). The server pushes its OEE settings
    // list after login; the dispatcher keeps a copy, answers the OEE pages
    // from it and patches it on every confirmed change. Every access to
    // oeeShutItems holds oeeMutex; no signal is emitted while it is held.
    Q_INVOKABLE void storeOeeShutItems(const QList<oee_shut_item>& items);
    void setOeeInitUiData(const QVariantList& values);
    Q_INVOKABLE void initOEEUI2();
    void getPlanStopDates(QStringList& dates);
    Q_INVOKABLE void getDatePlanStop(const QString& date);
    void getWorkTime(const QString& date, QString& workBegin, QString& workEnd, double& duration);
    void getPlanWorkTimeMap(QMap<QString, MapIdxWorkTime>& map);
    void getOeeSettingDatas(QStringList& planShutItems, QStringList& planOutShutItems,
                            QMap<QString, QMap<QString, oee_plan_shut_data>>& datePlanShuts,
                            QMap<QString, MapIdxWorkTime>& dateWorkTimes);
    // A copy of the cache as it stands.
    OeeShutItemList oeeShutItemsSnapshot() const;
    // Adds the known machines among uuids to the OEE machine list (level-1
    // group, level-2 group, machine); machines already listed stay as they
    // are. Runs on the GUI thread, where the list's views live.
    Q_INVOKABLE void oeeMacListSetItems(const QStringList& uuids);
    // Confirmations of the server: the cache is patched only when result is
    // true; the signal always carries both flags unchanged.
    Q_INVOKABLE void addPlanShutItemResult(bool result, bool showMessage, int id, const QString& shutItem,
                                           const QString& date, const MapIntVariantList& mapWeekdayValue,
                                           const QStringList& uuids);
    Q_INVOKABLE void editPlanShutItemResult(bool result, bool showMessage, int id, const QString& oldShutItem,
                                            const QString& newShutItem, const QString& date,
                                            const QMap<int,QVariantList>& mapDateValue, const QStringList& uuids);
    Q_INVOKABLE void delPlanShutItemResult(bool result, bool showMessage, int id);
    Q_INVOKABLE void delPlanShutByDateResult(bool result, bool showMessage, const QString& date);
    Q_INVOKABLE void editPlanWorkTimeResult(bool result, bool showMessage, const QString& date,
                                            const MapIdxWorkTime& mapIdxWorkTimemapIdxValueResult);
    Q_INVOKABLE void delPlanWorkTimeResult(bool result, bool showMessage, const QString& date);
    Q_INVOKABLE void editPlanOutShutItemResult(bool result, bool showMessage,
                                               const QMap<int,QString>& mapPlanOutShutItem);
    void setPlanShutItem(int id, const QString& name, const QString& date, const MapIntVariantList& weekdayValues,
                         const QStringList& uuids);

    // ---- workshop start data and date plans (qdealcenter_workshop.cpp)
    Q_INVOKABLE void initWorkshopDataResult(const QVariantList& values);
    Q_INVOKABLE void queryDatePlanResult(const QString& date, const QVariantList& values);

    // ---- groups, machines, users and operators (qdealcenter_tree.cpp). The
    // records above and the group trees below are changed only on the GUI
    // thread, where the models and their views live: a result that arrives
    // on another thread is queued there, in arrival order. Tree changes are
    // announced to attached views.
    DKTreeItemModel macModel;            // selection source, machines
    DKTreeItemModel operatorModel;       // selection source, operators
    DKTreeItemModel treeModel;           // machine tree of the work area
    DKTreeItemModel permissionTreeModel; // machine tree of the permission page
    DKTreeItemModel permissionMacModel;  // machines picked on the permission page
    DKTreeItemModel userModel;           // selection source, client users
    DKTreeItemModel selOperatorModel;    // picked operators
    DKTreeItemModel selMacModel;         // picked machines
    DKTreeItemModel selUserModel;        // picked client users
    DKTableItemModel macTableModel;      // machine tiles of the state panel
    DKTreeItemModel oeeMacModel;         // OEE machine list

    Q_INVOKABLE void addNewGroupResult(const QStringList& groupNames, const QMap<QString,QStringList>& mapGroups);
    Q_INVOKABLE void addMacInfos(const MacInfoList& macs);
    Q_INVOKABLE void addNewMac(const mac_info& macInfo);
    Q_INVOKABLE void addUserInfos(const UserInfoList& users);
    Q_INVOKABLE void addUserResult(const user_info& userInfo);
    Q_INVOKABLE void addOperatorInfos(const QStringList& users, const QMap<QString,operator_user>& mapOperatorUser);
    Q_INVOKABLE void addOperatorUsersResult(bool result, const QVariantList& dataList);
    Q_INVOKABLE void addOperatorUserResult(bool result, const QString& lv1Name, const QString& lv2Name,
                                           const QString& user, const QString& name, const QString& password,
                                           bool isLogin, bool isLimitLogin);
    Q_INVOKABLE void macStateResult(const QString& uuid, const QString& macName, int workState, const QString& ip);
    Q_INVOKABLE void updateMacDateTotal(const MapStringInt& mapDateTotal);
    Q_INVOKABLE void updateMacWorkLogResult(const QString& uuid, const QString& name, const QString& date,
                                            const WorkLogList& ltWorkLog, const QMap<QString,int>& macDateTotal,
                                            const MapFileProcessData& mapFileProcessTime);
    Q_INVOKABLE void updateLv1NameResult(bool result, const QString& oldLv1Name, const QString& newLv1Name);
    Q_INVOKABLE void updateLv2NameResult(bool result, const QString& lv1Name, const QString& oldLv2Name,
                                         const QString& newLv2Name);
    Q_INVOKABLE void removeLv1GroupResult(bool result, const QString& lv1Name);
    Q_INVOKABLE void removeLv2GroupResult(bool result, const QString& lv1Name, const QString& lv2Name);
    Q_INVOKABLE void sortGroupResult(const QString& lv1Name, const QStringList& lv2Names);
    Q_INVOKABLE void sortItemResult(bool result, const QString& lv1Name, const QString& lv2Name,
                                    const QStringList& items);
    Q_INVOKABLE void moveMacToGroupResult(bool result, const QStringList& uuids, const QString& dstLv1Name,
                                          const QString& dstLv2Name);
    Q_INVOKABLE void moveUserToGroupResult(bool result, const QStringList& accounts, const QString& dstLv1Name,
                                           const QString& dstLv2Name);
    Q_INVOKABLE void moveOperatorToGroupResult(bool result, const QStringList& users, const QString& dstLv1Name,
                                               const QString& dstLv2Name);
    Q_INVOKABLE void deleteMacResult(bool result, const QStringList& uuids);
    Q_INVOKABLE void removeUserResult(bool result, const QStringList& users);
    Q_INVOKABLE void deleteOperatorUserResult(bool result, const QStringList& operators);
    Q_INVOKABLE void updateClientResult(bool result, const QString& oldAccount, const QString& newAccount,
                                        const QString& oldName, const QString& newName, const QString& oldPassword,
                                        const QString& newPassword, bool oldIsAdmin, bool isAdmin);
    Q_INVOKABLE void updateUserPermissionResult(bool result, const QString& user, int permissionValue);
    Q_INVOKABLE void updateUserGroupPermissionResult(bool result, const QString& user,
                                                     const QMap<QString,QStringList>& mapGroups);
    Q_INVOKABLE void updateOperatorResult(bool result, const QString& operatorUser, const QString& oldName,
                                          const QString& newName, const QString& oldPassword,
                                          const QString& newPassword, bool isLimitLogin, bool newIsLimitLogin);
    Q_INVOKABLE void setMacPermissionResult(bool result, const QString& uuid, const MapUserPower& mapUserPower);
    Q_INVOKABLE void updatePermissionMacSelected(const QStringList& uuids);

    // Lookups (GUI thread).
    QModelIndex getItemIndex(DKTreeItemModel* model, const QString& unique) const;
    QMap<QString, QString> getMacNameUuidMap() const;
    QMap<QString, QString> getUserNameAccountMap() const;
    void getMacUuidNameMap(QMap<QString, QString>& out) const;
    group_mac_info getGroupMacInfo(const QString& lv1Name, const QString& lv2Name) const;
    // Level-1 name -> its level-2 names in display order, for every level-1
    // name of lv1Names that has a record. GUI thread, like the records.
    MapStringStringList getLv2NamesMap() const;
    int lv1OperatorCount(const QString& lv1Name) const;
    std::pair<int, int> lv1MacCounts(const QString& lv1Name) const;  // online, total
    std::pair<int, int> lv1UserCounts(const QString& lv1Name) const; // online, total

    // ---- selection of the selection dialogs (qdealcenter_selection.cpp).
    // Modes: 0 machines, 1 client users, 2 operators; any other mode does
    // nothing.
    Q_INVOKABLE void dlgSelectItem(int mode, const QString& unique);
    Q_INVOKABLE void groupSelectAll(const QString& lv1Name, const QString& lv2Name, int mode,
                                    const QString& hiddenLv1, const QString& hiddenLv2);
    Q_INVOKABLE void dlgSelectAll(int mode, const QString& hiddenLv1, const QString& hiddenLv2);
    Q_INVOKABLE void dlgReverseSelect(int mode, const QString& hiddenLv1, const QString& hiddenLv2);
    Q_INVOKABLE void clearSelection(int mode);
    Q_INVOKABLE void dlgRemoveSelItem(int mode, const QString& unique, const QString& lv1Name, const QString& lv2Name);
    Q_INVOKABLE void dlgCancelSelItem(int mode, const QString& unique, const QString& lv1Name, const QString& lv2Name);
    // The unique keys of the picked tree in tree order. Reads the tree
    // without a lock: call it on the GUI thread, or while the GUI thread
    // waits for the result (the trees change only there).
    QStringList getSelectedItems(int mode) const;

public slots:
    void deleteMac(const QString& lv1Name, const QString& lv2Name, const QString& uuid);
    void deleteUser(const QString& lv1Name, const QString& lv2Name, const QString& account);
    void removeOperatorUser(const QString& lv1Name, const QString& lv2Name, const QString& user);
    void deleteLv2(const QString& lv1Name, const QString& lv2Name);

public:
    // Plain members, not slots: a model passed by reference cannot cross
    // threads, so these are only ever called directly on the GUI thread.
    void updateMacStateForModel(const mac_record& mac, DKTreeItemModel& model);
    // State pushes applied between these two calls (GUI thread) change the
    // records, trees and tiles at once but tell the trees' and tiles' views
    // at the end, once per group of rows, and count each touched group's
    // online machines once instead of once per push. The signals of each
    // push are emitted as they come. Calls nest; the outermost end tells.
    void beginMacStateBatch();
    void endMacStateBatch();
    struct MacStateBatch;
    void treeItemModelClear(DKTreeItemModel& model);
    // The level-2 record, or null. Borrowed.
    lv2_group* lv2Record(const QString& lv1Name, const QString& lv2Name) const;

private:
    bool addMachine(const mac_info& info);
    void addGroupPair(const QString& lv1Name, const QString& lv2Name);
    void addUserList(const UserInfoList& users, const QString& self);
    void addOperator(const QString& user, const QString& name, const QString& password, const QString& lv1Name,
                     const QString& lv2Name, bool isLogin, bool isLimitLogin);
    void rebuildLv2Nodes(const QString& lv1Name);
    void applyMacState(const QString& uuid, const QString& macName, int workState, const QString& ip,
                       bool announceNow);
    std::shared_ptr<MacStateBatch> stateBatch; // made on first use
    int stateBatchDepth = 0;
    void showFailure(const QString& message);
    // Gives the models to the GUI thread (constructor).
    void placeStateModels();
    // Empties every tree but the OEE machine list, and the tiles (logout).
    void clearStateTrees();

public:

    // ---- transfer tasks (qdealcenter_transfer.cpp). The table of tasks by
    // server handle and the transfers asked for but not yet echoed are
    // guarded by tsfMutex; the server's echo becomes a task only when it
    // matches a transfer asked for. Logout empties both.
public slots:
    void addTsfFileTask(const QByteArray& addr, bool tsfType, const QString& uuid, const QString& locPath,
                        const QString& dstPath);
    void addTsfFileTask(const QByteArray& addr, bool tsfType, const QString& uuid, const QString& locPath,
                        const QString& dstPath, bool isExchangeFile);
    void addTsfFileTask(const QByteArray& addr, bool tsfType, const QString& uuid, const QString& locPath,
                        const QString& dstPath, bool isExchangeFile, const QStringList& exchangeduuids);
    // Sends the task-start request 2 s later (a timer of the dispatcher's
    // thread). Also the answer to the server's own task start.
    void startTsfList();
    void taskPause(const QString&, const QString& uuid, int clientHandle);
    // A paused task goes back to idle, so that the server's next begin lets
    // it finish.
    void taskResume(const QString&, const QString& uuid, int clientHandle);
    void taskCancel(const QString&, const QString& uuid, int clientHandle);

public:
    // Results, queued here by the network client. Handles travel as int and
    // are kept as uint.
    Q_INVOKABLE void addTsfTask(bool taskType, const QString& uuid, const QString& macName, int taskHandle,
                                const QString& taskName, const QString& locPath, const QString& dstPath);
    Q_INVOKABLE void doSendFile(int handle, const QByteArray& md5);
    Q_INVOKABLE void lanMacTsfFileBeginResult(int taskHandle, int curTsfLength, int fileSize);
    Q_INVOKABLE void lanMacTsfFileContent(int taskHandle, int fileSize, int pos, int contentSize,
                                          const QByteArray& md5, const QByteArray& content);
    Q_INVOKABLE void lanMacTsfFileClose(int taskHandle, int fileSize, const QByteArray& md5);
    // The server's progress report. A fetch reports the bytes this client
    // has written instead of the server's position, which starts over
    // after a resume.
    Q_INVOKABLE void lanMacTsfFilePercent(int taskHandle, int filePos, int fileSize);
    Q_INVOKABLE void lanMacTsfFileEndResult(int taskHandle, const QString& uuid, bool result);

    // Called before every read and write of a transfer's local file, on the
    // thread doing it; null (the default) for none. Lets a test make the
    // disk slow.
    static void setTransferDiskWait(void (*wait)());

    // Copies of the table as it stands (any thread).
    QList<uint> tsfTaskHandles() const;
    bool tsfTask(uint handle, tsf_task& out) const;
    int pendingTsfRequestCount() const;
    // Why the task of handle failed, recorded before its sEndTransfer with
    // false went out (a paused task's end is no failure): its TsfFailCause
    // and, for a fetch, the bytes it had really written (-1 for a send,
    // whose bytes the server counts). Taken once; false when there is none.
    bool takeTsfFailure(uint handle, int* cause, int* heldBytes);

private:
    // Empties the table and the transfers asked for (logout).
    void tsfClear();
    // Hands chunks of a send task to the client until its file is out (the
    // task is done), the client's write queue is full (it goes on at
    // continueSends), or this turn of the thread has sent its share; true
    // in the last case, and the caller then asks for another turn
    // (queueSendTurn) once tsfMutex is released. tsfMutex held. The share
    // is the turn's, whatever number of tasks it goes to.
    struct SendTurn {
        QElapsedTimer clock;
        int chunks = 0;
        SendTurn() { clock.start(); }
    };
    // The local file's next block is read with tsfMutex released (lock is
    // the caller's locker of it); when the table has changed meanwhile it
    // returns true, and the next turn looks again.
    bool sendChunks(tsf_task* task, SendTurn& turn, QMutexLocker& lock);
    // Closes the local file of a send task that is not sending (paused,
    // cancelled) on the dispatcher's thread, where its blocks are read.
    void releaseStoppedSource(uint handle);
    // Goes on with the send tasks that stopped at a full write queue or at
    // the end of a turn.
    void continueSends();
    // Posts one continueSends to the dispatcher's thread, behind the work
    // already waiting there; at most one is pending at a time.
    void queueSendTurn();
    // A fetch's disk work (its temporary file written, read back, renamed)
    // runs on a copy of its task with tsfMutex released, so that a page
    // taking the table (pause, more files, logout) never waits on a slow
    // disk: admit looks at the open fetch under tsfMutex, work runs on the
    // copy without it, and the copy's fetch state is then stored back,
    // unless the task has gone meanwhile. tsfFetchMutex keeps the fetch
    // results one at a time; it is taken before tsfMutex, and never by the
    // page.
    void runOnFetch(uint handle, const std::function<bool(tsf_task*)>& admit,
                    const std::function<void(tsf_task*)>& work);
    // Keeps why a task failed for takeTsfFailure; tsfMutex held.
    void noteFailure(uint handle, int cause, int held);
    QMutex tsfFetchMutex;
    mutable QMutex tsfMutex;
    quint64 tsfGeneration = 0;       // counts tsfClear calls
    QList<uint> tsfHandles;          // in the order the tasks were added
    QMap<uint, tsf_task*> tsfTasks;  // owns the records
    QList<tsf_request> tsfRequests;  // asked for, not yet echoed
    // Failures not yet taken by the page, oldest first; a few hundred at
    // most, for a page that never takes them.
    QList<QPair<uint, QPair<int, int>>> tsfFailures;
    quint64 tsfRequestSerial = 0;    // the last request's serial
    bool sendTurnQueued = false;     // a continueSends is posted

private:
    explicit QDealCenter(QObject* parent = nullptr);
    Q_DISABLE_COPY(QDealCenter)

    // Calls one request wrapper of the network client when a client exists;
    // a silent no-op otherwise. Defined where the client's class is known.
    template <typename... Params, typename... Args>
    void forward(void (ZVUVClient::*wrapper)(Params...), Args&&... args);

    // Takes the client out of service: from here on no request reaches it,
    // and it is closed and deleted in the dispatcher's thread.
    void dropClient();
    void onLoginResult(bool result);
    void onClientFailed(quint64 serial);

    QThread* workThread = nullptr;
    // Guards the client pointer: request slots read it from any thread
    // (shared), the dispatcher's thread replaces it (exclusive).
    mutable QReadWriteLock clientLock{QReadWriteLock::Recursive};
    ZVUVClient* uvClient = nullptr;
    quint64 clientSerial = 0;      // which client a queued failure belongs to
    // Counts logins and dropped clients: a delayed request of one session
    // (the transfer start) is not sent in the next. Dispatcher's thread.
    quint64 sessionSerial = 0;
    // The latest login's session (its sessionSerial), and the latest one
    // whose results are no longer wanted (see sessionEnded).
    std::atomic<quint64> openedSession{0};
    std::atomic<quint64> endedSession{0};
    void endSession(quint64 session);
    void clearRecords();
    // Record work of the read that the dispatcher's thread runs now is
    // dropped on the GUI thread once that read's session has ended.
    DKWorkQueue::Job sessionJob(DKWorkQueue::Job job) const;
    bool clientConnecting = false; // login has been started on this client
    // The current client's login succeeded. Set on the loop thread as the
    // answer arrives (before any view hears of it), cleared with the client.
    std::atomic<bool> sessionLoggedIn{false};
    // Called by the client as its login is accepted; ignored for a client
    // that is no longer the current one.
    void noteLoginAccepted(const ZVUVClient* client);
    friend class ZVUVClient;
    // Lives in the GUI thread, where the records' views live; work queued
    // to it runs there in order.
    QObject* guiContext = nullptr;

    // ---- OEE cache
    // Empties the cache and the OEE machine list (logout: the next account
    // starts clean). GUI thread.
    void oeeClear();
    // Runs work on the GUI thread, where the machine records are patched:
    // at once when called there, queued in call order otherwise; in either
    // case after the record work that came before it (runRecordJob).
    void runWithRecords(std::function<void()> work);

    // Record work on the GUI thread, in arrival order; a long list is
    // applied by a job that runs in slices (see DKWorkQueue). Lives in the
    // GUI thread, a child of guiContext.
    static constexpr int kRecordSliceMs = 8;
    void runRecordJob(DKWorkQueue::Job job);
    DKWorkQueue* recordQueue = nullptr;

public:
    // The results of the network client, handed to the dispatcher's thread
    // and run there in arrival order without holding its event loop for
    // longer than a slice. Lives in the dispatcher's thread.
    DKWorkQueue* resultQueue() const { return results; }
    // The GUI thread's record work (see runRecordJob).
    DKWorkQueue* recordWork() const { return recordQueue; }
    // Emits a result's signals (emitAll does) behind the record work still
    // queued, so that a page hearing a reply finds the pushes read before it
    // in the records. With nothing queued they go out at once, on the
    // calling thread; otherwise see emitBehindRecords. Called on the
    // dispatcher's thread, where results run in wire order.
    template <typename Emit>
    void emitAfterRecords(Emit&& emitAll);
    // The current client's count of read bytes still on their way to the
    // dispatcher and the records; 0 without a client. Any thread.
    qint64 bytesAwaitingDispatcher() const;

private:
    // Queues emitAll behind the record work, holding the running read's
    // share (the read counts as waiting until emitAll has run).
    void emitBehindRecords(std::function<void()> emitAll);

    DKWorkQueue* results = nullptr;
    mutable QMutex oeeMutex;         // guards oeeShutItems and oeeInitUiData
    OeeShutItemList oeeShutItems;    // the server's OEE settings list
    QVariantList oeeInitUiData;      // the 19 OEE display settings
};

template <typename Emit>
void QDealCenter::emitAfterRecords(Emit&& emitAll)
{
    if (!recordQueue->hasWork()) {
        emitAll();
        return;
    }
    emitBehindRecords(std::function<void()>(std::forward<Emit>(emitAll)));
}

// Needs the network client's class: instantiated only in files that include
// zvuvclient.h.
template <typename... Params, typename... Args>
void QDealCenter::forward(void (ZVUVClient::*wrapper)(Params...), Args&&... args)
{
    QReadLocker lock(&clientLock);
    if (!uvClient)
        return;
    (uvClient->*wrapper)(std::forward<Args>(args)...);
}

// Calls `slot` of `receiver` whenever machines may have left the workshop:
// deleted, or dropped with their group, here or by another client. The
// records no longer hold them by then, so the slot asks macMap.
template <typename Receiver>
void connectMachinesGone(QDealCenter* dealer, Receiver* receiver, void (Receiver::*slot)())
{
    QObject::connect(dealer, &QDealCenter::sDeleteMacResult, receiver, slot);
    QObject::connect(dealer, &QDealCenter::sRemoveLv1GroupResult, receiver, slot);
    QObject::connect(dealer, &QDealCenter::sRemoveLv2GroupResult, receiver, slot);
}

#endif
