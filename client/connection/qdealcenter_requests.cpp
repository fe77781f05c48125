// Request slots: each hands its arguments to one request wrapper of the
// network client, or does nothing when no client exists. The account that
// most of them take first is not sent: the server knows who is logged in on
// the connection.
#include "qdealcenter.h"

#include "dkuibridge.h"
#include "zvuvclient.h"

// ---- groups, users and machines

void QDealCenter::addNewGroup(const QString&, const QString& lv1Name, const QString& lv2Name)
{
    // Both levels travel as plain names, without an id, so a group is addressed by its texts
    // exactly as the page passed them; nothing is trimmed or tested for emptiness here.
    forward(&ZVUVClient::lanAddNewGroup, lv1Name, lv2Name);
}

// No account comes first in this slot or in the next three: the first argument is the group name
// itself and is sent. Slots are easily confused here, since addNewGroup and sortGroup do start
// with an account that is dropped.
void QDealCenter::removeLv1Group(const QString& lv1Name)
{
    forward(&ZVUVClient::lanRemoveLv1Group, lv1Name);
}

// The level 2 name goes together with its level 1 name, because level 2 groups are looked up below
// their parent (see oeeMacListSetItems) and the same name may stand under two parents.
void QDealCenter::removeLv2Group(const QString& lv1Name, const QString& lv2Name)
{
    forward(&ZVUVClient::lanRemoveLv2Group, lv1Name, lv2Name);
}

void QDealCenter::updateLv1Name(const QString& lv1Name, const QString& newLv1Name)
{
    forward(&ZVUVClient::lanUpdateLv1Group, lv1Name, newLv1Name);
}

// The parent comes first, then the old and the new name. All three are strings, so a swapped pair
// would still compile and address another group.
void QDealCenter::updateLv2Name(const QString& lv1Name, const QString& lv2Name, const QString& newLv2Name)
{
    forward(&ZVUVClient::lanUpdateLv2Group, lv1Name, lv2Name, newLv2Name);
}

void QDealCenter::sortGroup(const QString&, const QString& lv1Name, const QStringList& lv2Names)
{
    // The order of lv2Names is the content of this request, so the list must reach the wrapper as
    // the page arranged it, neither sorted nor rebuilt through a set.
    forward(&ZVUVClient::lanSortGroup, lv1Name, lv2Names);
}

void QDealCenter::sortItem(const QString&, const QString& lv1Name, const QString& lv2Name, const QStringList& items)
{
    forward(&ZVUVClient::lanSortItem, lv1Name, lv2Name, items);
}

void QDealCenter::addUser(const QString&, const QString& user, const QString& name, const QString& password,
                          const QString& lv1Name, const QString& lv2Name, bool isAdmin)
{
    // User, name and password come before the groups here, while lanAddOperatorUser takes the
    // groups first. The five strings in a row have one type, so the compiler does not notice a
    // mix-up between the two orders.
    forward(&ZVUVClient::lanAddClient, user, name, password, lv1Name, lv2Name, isAdmin);
}

// The first argument is the edited user here, so it travels.
void QDealCenter::updateClient(const QString& oldAccount, const QString& newAccount, const QString& oldName,
                               const QString& newName, const QString& oldPassword, const QString& newPassword,
                               bool oldIsAdmin, bool isAdmin)
{
    // Old and new values alternate pair by pair: account, name, password, then the admin flag.
    // Keep the pairs together when adding a field.
    forward(&ZVUVClient::lanUpdateClient, oldAccount, newAccount, oldName, newName, oldPassword, newPassword,
            oldIsAdmin, isAdmin);
}

void QDealCenter::removeUser(const QString&, const QStringList& users)
{
    forward(&ZVUVClient::lanDeleteUser, users);
}

// There is no account to drop here: user is the one whose permission changes, so it is sent.
void QDealCenter::updateUserPermission(const QString& user, int permissionValue)
{
    forward(&ZVUVClient::lanUpdateUserPermission, user, permissionValue);
}

// account is the edited user; relogin only matters to the page that asks.
void QDealCenter::updateUserGroupPermission(const QString& account, const MapStringStringList& mapGroups, bool)
{
    forward(&ZVUVClient::lanUpdateUserGroupPermission, account, mapGroups);
}

void QDealCenter::moveUserToGroup(const QStringList& accounts, const QString& dstLv1Name, const QString& dstLv2Name)
{
    forward(&ZVUVClient::lanMoveUserToGroup, accounts, dstLv1Name, dstLv2Name);
}

void QDealCenter::updateMacNickname(const QString& uuid, const QString& newMacName)
{
    // The machine is addressed by uuid and newMacName is just the new text. The record in macMap
    // is not changed by this call.
    forward(&ZVUVClient::lanEditMac, uuid, newMacName);
}

void QDealCenter::removeMac(const QString&, const QStringList& uuids)
{
    forward(&ZVUVClient::lanDeleteMac, uuids);
}

void QDealCenter::moveMacToGroup(const QStringList& uuids, const QString& dstLv1Name, const QString& dstLv2Name)
{
    forward(&ZVUVClient::lanMoveMacToGroup, uuids, dstLv1Name, dstLv2Name);
}

// ---- operators

void QDealCenter::addOperatorUsers(const QString&, const QVariantList& dataList)
{
    // The rows go on as untyped variants, so their layout is agreed between the page and the
    // wrapper; a wrong column is not caught here.
    forward(&ZVUVClient::lanAddOperatorUsers, dataList);
}

void QDealCenter::addOperatorUser(const QString&, const QString& lv1Name, const QString& lv2Name,
                                  const QString& user, const QString& name, const QString& password)
{
    // Groups first, then user, name and password: the reverse of the order in addUser.
    forward(&ZVUVClient::lanAddOperatorUser, lv1Name, lv2Name, user, name, password);
}

void QDealCenter::updateOperator(const QString&, const QString& operatorUser, const QString& oldName,
                                 const QString& newName, const QString& oldPassword, const QString& newPassword,
                                 bool isLimitLogin, bool newIsLimitLogin)
{
    // The two flags at the end are the old and the new login limit, in that order, like the name
    // and password pairs before them.
    forward(&ZVUVClient::lanUpdateOperator, operatorUser, oldName, newName, oldPassword, newPassword, isLimitLogin,
            newIsLimitLogin);
}

void QDealCenter::deleteOperatorUser(const QString&, const QStringList& operators)
{
    forward(&ZVUVClient::lanDeleteOperatorUser, operators);
}

void QDealCenter::moveOperatorToGroup(const QStringList& users, const QString& dstLv1Name, const QString& dstLv2Name)
{
    forward(&ZVUVClient::lanMoveOperatorToGroup, users, dstLv1Name, dstLv2Name);
}

// ---- logs and file prices

void QDealCenter::queryLogsByFilter(const QString&, bool isFile, const QString& timestamp, const QString& beginDate,
                                    const QString& endDate, const QStringList& uuids, const QStringList& items)
{
    // Two string lists end the call, machines before items; exchanged, they would still compile.
    forward(&ZVUVClient::lanQueryLogsByFilter, isFile, timestamp, beginDate, endDate, uuids, items);
}

void QDealCenter::queryLogs(const QString&, const QString& queryLogTimestamp, int value, const QString& beginDate,
                            const QString& endDate, bool processMergeFlag, bool processFlag, bool runtimeMergeFlag,
                            bool runtimeFlag, const QStringList& uuids)
{
    // Four flags follow each other, the merge flag before the plain one in each pair: process
    // merge, process, runtime merge, runtime. Being all bool, they can be swapped without a
    // compile error.
    forward(&ZVUVClient::lanQueryLog, queryLogTimestamp, value, beginDate, endDate, processMergeFlag, processFlag,
            runtimeMergeFlag, runtimeFlag, uuids);
}

void QDealCenter::queryLogs2(const QString&, const QString& queryLogTimestamp, const QString& beginDate,
                             const QString& endDate, const QStringList& uuids)
{
    forward(&ZVUVClient::lanQueryLog2, queryLogTimestamp, beginDate, endDate, uuids);
}

void QDealCenter::addFilePrice(const QString&, const QString& file, const QString& price)
{
    // The price stays the text the page passed, whereas addFilePrices takes its prices in a map;
    // no number is parsed or checked at this point.
    forward(&ZVUVClient::lanAddFilePrice, file, price);
}

void QDealCenter::addFilePrices(const QString&, const MapStringDouble& mapFilePrice)
{
    forward(&ZVUVClient::lanAddFilePrices, mapFilePrice);
}

void QDealCenter::updateFilePrice(const QString&, const QString& oldFile, const QString& newFile, const QString& price)
{
    forward(&ZVUVClient::lanUpdateFilePrice, oldFile, newFile, price);
}

void QDealCenter::deleteFilePrice(const QString&, const QStringList& files)
{
    forward(&ZVUVClient::lanDeleteFilePrice, files);
}

// The prices are asked for every machine the client knows, whatever list
// the page passed. The list is read where the records are patched, behind
// the record work queued before the call: a page calls this by name, so it
// runs on the dispatcher's thread, where reading the groups would race a
// push that changes or deletes them.
void QDealCenter::queryFilePrice(const QString&, const QString& timeStamp, const QString& begin, const QString& end,
                                 const QStringList&)
{
    // The strings are captured by value because the job may run after this slot has returned, when
    // the caller's references may be gone. The other slots forward at once, so a request made just
    // after this one, such as deleteFilePrice, can be forwarded before it.
    runWithRecords([this, timeStamp, begin, end] {
        forward(&ZVUVClient::lanQueryFilePrice, timeStamp, begin, end, getAllMacUuids());
    });
}

// ---- machine data, remote screen and machine files

void QDealCenter::getMacData(const QString&, const QString& uuid, const QString& date)
{
    forward(&ZVUVClient::lanQueryMacDatas, uuid, date);
}

void QDealCenter::setMode(const QString&, const QString& uuid, int mode)
{
    // This only asks for the change. The outcome arrives in setModeResult, which passes on the
    // success flag, the mode and the resolution.
    forward(&ZVUVClient::lanRemoteSetMode, uuid, mode);
}

void QDealCenter::touch(const QString&, const QString& uuid, int mode, int x, int y)
{
    // The coordinates go out as the page gave them, with no scaling here, so they must already be
    // in the units the receiver expects.
    forward(&ZVUVClient::lanRemoteScreenTouch, uuid, mode, x, y);
}

void QDealCenter::loadFiles(const QString&, const QString& uuid, const QString& path, int idx)
{
    forward(&ZVUVClient::lanMacFiles, uuid, path, idx);
}

void QDealCenter::loadSharedFiles(const QString&, int idx, const QString& relativePath)
{
    forward(&ZVUVClient::lanLoadSharedFiles, idx, relativePath);
}

void QDealCenter::downloadSharedFiles(const QString&, int idx, const QString& path, const QStringList& uuids,
                                      const QStringList& files)
{
    // Target machines come before the files; both are string lists, so their order is not checked
    // by the compiler.
    forward(&ZVUVClient::lanDownloadSharedFiles, idx, path, uuids, files);
}

void QDealCenter::renameFile(const QString&, const QString& uuid, const QString& srcPath, const QString& destPath)
{
    forward(&ZVUVClient::lanMacRenameFile, uuid, srcPath, destPath);
}

void QDealCenter::deleteFile(const QString&, const QString& uuid, const QStringList& files)
{
    forward(&ZVUVClient::lanMacDeleteFile, uuid, files);
}

void QDealCenter::executeFile(const QString&, const QString& uuid, const QString& path)
{
    forward(&ZVUVClient::lanMacExecuteFile, uuid, path);
}

// ---- OEE stop items, work time and data

void QDealCenter::queryDateOEEData(const QString&, const QDate& beginDate, const QDate& endDate, int type)
{
    forward(&ZVUVClient::lanQueryDateOEEData, beginDate, endDate, type);
}

void QDealCenter::addPlanShutItem(const QString&, const QString& date, const QString& subItem,
                                  const MapIntVariantList& mapWeekdayValue, const QStringList& uuids)
{
    // The cache stays as it is until addPlanShutItemResult reports success and calls
    // setPlanShutItem. The request carries no id for the item; the id under which it is cached
    // comes with that result.
    forward(&ZVUVClient::lanAddPlanShutItem, date, subItem, mapWeekdayValue, uuids);
}

void QDealCenter::editPlanShutItem(const QString&, const QString& oldShutItem, const QString& newShutItem,
                                   const QString& date, const QMap<int, QVariantList>& map7DateValue,
                                   const QStringList& uuids)
{
    // The item is addressed by its old name, so both names are sent even when they are equal. On
    // success setPlanShutItem applies the new name to all dates of the item: renaming A to B for
    // one date also renames its schedules on the other dates.
    forward(&ZVUVClient::lanEditPlanShutItem, oldShutItem, newShutItem, date, map7DateValue, uuids);
}

void QDealCenter::delPlanShutItem(const QString&, const QString& shutItem)
{
    // Asked for by name, but removed from the cache by id in delPlanShutItemResult, which looks up
    // the name there before erasing the item.
    forward(&ZVUVClient::lanDelPlanShutItem, shutItem);
}

void QDealCenter::delPlanShutByDate(const QString&, const QString& date)
{
    // This concerns one date across all planned-stop items. When the result confirms it, an item
    // with two dates keeps the other one, while an item that had just this date leaves the cache
    // entirely.
    forward(&ZVUVClient::lanDelPlanShutByDate, date);
}

void QDealCenter::editPlanWorkTime(const QString&, const QString& date, const MapIdxWorkTime& mapIdxWorkTime)
{
    // The keys are not shifted here. editPlanWorkTimeResult matches the keys of its map with item
    // ids, which run from 0 (Monday) to 6 (Sunday), while getOeeSettingDatas hands out id + 1, so
    // Monday's key 0 appears there as 1. Mixing the two numberings would move a setting by one day
    // and lose Sunday's.
    forward(&ZVUVClient::lanEditPlanWorkTime, date, mapIdxWorkTime);
}

void QDealCenter::delPlanWorkTime(const QString&, const QString& date)
{
    forward(&ZVUVClient::lanDelPlanWorkTimeByDate, date);
}

// The busy dialog opens even without a client; the page that receives
// sEditPlanOutShutItemResult closes it.
void QDealCenter::editPlanOutShutItem(const QString&, int type, const MapIntString& mapPlanOutShutItem)
{
    // The settings page that asked shows its own busy dialog; a second one
    // here would outlive the answer that closes the first.
    forward(&ZVUVClient::lanEditPlanOutShutItem, type, mapPlanOutShutItem);
}

void QDealCenter::loadOEEData(const QString&, const QStringList& uuids, const QString& beginDate,
                              const QString& endDate, int type)
{
    // loadOEEDataResult passes the machines, both dates and the type along with the data, so a
    // receiver can compare them with what it asked for.
    forward(&ZVUVClient::lanLoadOEEData, uuids, beginDate, endDate, type);
}

// ---- machine user permissions

void QDealCenter::queryPermissions(const QString&, const QStringList& uuids)
{
    forward(&ZVUVClient::queryPermissions, uuids);
}

void QDealCenter::addMacPermission(const QString&, const QStringList& uuids, const QString& permissionUser,
                                   uint powerValue)
{
    // One user and one power value apply to the whole list of machines; different values need
    // separate calls.
    forward(&ZVUVClient::addMacPermission, uuids, permissionUser, powerValue);
}

void QDealCenter::editMacPermission(const QString&, const MapStringStringList& mapMacAccounts, const QString& newUser,
                                    uint powerValue)
{
    forward(&ZVUVClient::editMacPermission, mapMacAccounts, newUser, powerValue);
}

void QDealCenter::delMacPermission(const QString&, const MapStringStringList& mapMacAccounts)
{
    forward(&ZVUVClient::delMacPermission, mapMacAccounts);
}

// ---- workshop dashboard

void QDealCenter::initWorkshopData(const QString&)
{
    forward(&ZVUVClient::initWorkshopData);
}

// The wrapper takes the account too and sends the date alone.
void QDealCenter::queryDatePlan(const QString& account, const QString& date)
{
    forward(&ZVUVClient::lanWorkshopQueryPlan, account, date);
}

void QDealCenter::addDatePlan(const QString& date, const QString& planName, const QString& fileName,
                              const QMap<QString, int>& mapMacCount, int notifyNum)
{
    forward(&ZVUVClient::lanWorkshopAddPlan, date, planName, fileName, mapMacCount, notifyNum);
}

void QDealCenter::editDatePlan(const QString& date, const QString& oldPlanName, const QString& newPlanName,
                               const QString& oldFileName, const QString& newFileName,
                               const QMap<QString, int>& mapMacCount, int notifyNum)
{
    // As in updateClient, old and new alternate: plan name, then file name. The machine counts and
    // notifyNum have no old counterpart.
    forward(&ZVUVClient::lanWorkshopEditPlan, date, oldPlanName, newPlanName, oldFileName, newFileName, mapMacCount,
            notifyNum);
}

void QDealCenter::delDatePlan(const QString& date, const QString& planName)
{
    // Date and plan name together address the plan here, whereas delPlan below goes by date,
    // machine uuid and file name.
    forward(&ZVUVClient::lanWorkshopDelPlan, date, planName);
}

// ---- production plans

void QDealCenter::loadPlanInit(const QString&)
{
    forward(&ZVUVClient::loadInitPlan);
}

void QDealCenter::addNewPlan(const QString&, const QString& date, const QString& fileName,
                             const QMap<QString, int>& mapMacCount, int notifyNum)
{
    // One call can cover several entries of mapMacCount, while editPlan changes a single uuid and
    // count.
    forward(&ZVUVClient::addNewPlan, date, fileName, mapMacCount, notifyNum);
}

void QDealCenter::editPlan(const QString&, const QString& date, const QString& uuid, const QString& fileName,
                           int count, int notifyNum)
{
    // count comes before notifyNum; both are int, so an exchange would compile and alter the
    // plan's numbers.
    forward(&ZVUVClient::editNewPlan, date, uuid, fileName, count, notifyNum);
}

void QDealCenter::delPlan(const QString&, const QString& date, const QString& uuid, const QString& fileName)
{
    forward(&ZVUVClient::delNewPlan, date, uuid, fileName);
}

void QDealCenter::getDatePlan(const QString&, const QString& date)
{
    // This asks the server, and the answer goes out through getDatePlanResult as sLoadDatePlan.
    // The similarly named getDatePlanStop sends no request and answers from the OEE cache.
    forward(&ZVUVClient::getDatePlan, date);
}
