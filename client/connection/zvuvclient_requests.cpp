// ZVUVClient's request wrappers: each hands its arguments to one builder of
// the resolver, which packs the request and gives the frames to
// parsePackResultCB on the calling thread. Before the first established
// connection there is no resolver and nothing is sent.
#include "zvuvclient.h"

#include "zvprotocolresolver.h"

namespace {

// Calls builder on the client's resolver, when there is one.
template <typename Builder, typename... Args>
void forward(ZVProtocolResolver* resolver, Builder builder, Args&&... args)
{
    // A wrapper learns nothing from this call: it returns void, so a request dropped for want of a
    // resolver looks the same to the caller as one that was sent. The pointer tested is also the
    // pointer called, since liveResolver() was evaluated once, as an argument.
    if (resolver)
        (resolver->*builder)(std::forward<Args>(args)...);
}

} // namespace

// The builder is named through a pointer to member, so it must not be overloaded (the template
// could not deduce its type), and its default arguments, if it has some, do not apply: each
// wrapper has to pass the full list. ## drops the comma for builders without arguments, such as
// lanLoadFilePrice. The arguments are evaluated even when there is no resolver.
#define ZV_FORWARD(builder, ...) forward(liveResolver(), &ZVProtocolResolver::builder, ##__VA_ARGS__)

// ------------------------------------------------------------------ groups

void ZVUVClient::lanAddNewGroup(const QString& lv1Name, const QString& lv2Name)
{
    // The builder takes a list of first-level names and a map from such a name to its second-level
    // names, so a single group travels as one of each. For "A" and "B" that is ["A"] and {"A":
    // ["B"]}. An empty lv2Name still makes a list of one element, holding an empty string.
    QMap<QString, QStringList> groups;
    groups.insert(lv1Name, QStringList{lv2Name});
    ZV_FORWARD(lanAddGroup, QStringList{lv1Name}, groups);
}

void ZVUVClient::lanRemoveLv1Group(const QString& lv1Name)
{
    // The name of this builder ends in Response, as do the next four, but it is called like the
    // others here, with the arguments of the outgoing request.
    ZV_FORWARD(lanRemoveLv1GroupResponse, lv1Name);
}

void ZVUVClient::lanRemoveLv2Group(const QString& lv1Name, const QString& lv2Name)
{
    ZV_FORWARD(lanRemoveLv2GroupResponse, lv1Name, lv2Name);
}

void ZVUVClient::lanUpdateLv1Group(const QString& lv1Name, const QString& newLv1Name)
{
    ZV_FORWARD(lanUpdateLv1GroupResponse, lv1Name, newLv1Name);
}

// Only the second-level name can change here: a single lv1Name is passed, so the call cannot
// express a move to another first-level group.
void ZVUVClient::lanUpdateLv2Group(const QString& lv1Name, const QString& lv2Name, const QString& newLv2Name)
{
    ZV_FORWARD(lanUpdateLv2GroupResponse, lv1Name, lv2Name, newLv2Name);
}

// The order of lv2Names is the content of the request. It goes on exactly as the caller built it,
// with no check for missing or repeated names.
void ZVUVClient::lanSortGroup(const QString& lv1Name, const QStringList& lv2Names)
{
    ZV_FORWARD(lanSortGroupResponse, lv1Name, lv2Names);
}

void ZVUVClient::lanSortItem(const QString& lv1Name, const QString& lv2Name, const QStringList& items)
{
    ZV_FORWARD(lanSortItem, lv1Name, lv2Name, items);
}

// The three move wrappers take the same types and differ only in what the first list identifies:
// accounts, machine uuids or operator users. The compiler will not notice a list given to the
// wrong one.
void ZVUVClient::lanMoveUserToGroup(const QStringList& accounts, const QString& dstLv1Name, const QString& dstLv2Name)
{
    ZV_FORWARD(lanMoveUserToGroup, accounts, dstLv1Name, dstLv2Name);
}

void ZVUVClient::lanMoveMacToGroup(const QStringList& uuids, const QString& dstLv1Name, const QString& dstLv2Name)
{
    ZV_FORWARD(lanMoveMacToGroup, uuids, dstLv1Name, dstLv2Name);
}

void ZVUVClient::lanMoveOperatorToGroup(const QStringList& users, const QString& dstLv1Name, const QString& dstLv2Name)
{
    ZV_FORWARD(lanMoveOperatorToGroup, users, dstLv1Name, dstLv2Name);
}

// ---------------------------------------------------- users and operators

void ZVUVClient::lanAddClient(const QString& account, const QString& name, const QString& password,
    const QString& lv1Name, const QString& lv2Name, bool isAdmin)
{
    // Five strings in a row precede the flag, so a swapped pair still compiles; the order has to
    // match lanAddUser's exactly.
    ZV_FORWARD(lanAddUser, account, name, password, lv1Name, lv2Name, isAdmin);
}

// Each field travels as an old and a new value, and nothing here compares them: a call in which
// every pair is equal is still sent.
void ZVUVClient::lanUpdateClient(const QString& oldAccount, const QString& newAccount, const QString& oldName,
    const QString& newName, const QString& oldPassword, const QString& newPassword, bool oldIsAdmin, bool isAdmin)
{
    ZV_FORWARD(lanUpdateClient, oldAccount, newAccount, oldName, newName, oldPassword, newPassword, oldIsAdmin, isAdmin);
}

void ZVUVClient::lanUpdateUserPermission(const QString& account, int permissionValue)
{
    ZV_FORWARD(lanUpdateUserPermission, account, permissionValue);
}

void ZVUVClient::lanUpdateUserGroupPermission(const QString& account, const QMap<QString, QStringList>& mapGroups)
{
    ZV_FORWARD(lanUpdateUserGroupPermission, account, mapGroups);
}

void ZVUVClient::lanDeleteUser(const QStringList& accounts)
{
    ZV_FORWARD(lanDeleteUser, accounts);
}

// The layout of the QVariant elements is a matter between the caller and the builder; this step
// neither checks nor converts it.
void ZVUVClient::lanAddOperatorUsers(const QList<QVariant>& dataList)
{
    ZV_FORWARD(lanAddOperatorUsers, dataList);
}

// The group names come first here, whereas lanAddClient starts with the account and puts the
// groups after the password.
void ZVUVClient::lanAddOperatorUser(const QString& lv1Name, const QString& lv2Name, const QString& user,
    const QString& name, const QString& password)
{
    ZV_FORWARD(lanAddOperatorUser, lv1Name, lv2Name, user, name, password);
}

// Unlike the account in lanUpdateClient, operatorUser has no new counterpart, so this call can
// change the name, password and login limit but not the user itself.
void ZVUVClient::lanUpdateOperator(const QString& operatorUser, const QString& oldName, const QString& newName,
    const QString& oldPassword, const QString& newPassword, bool oldIsLimitLogin, bool isLimitLogin)
{
    ZV_FORWARD(lanUpdateOperator, operatorUser, oldName, newName, oldPassword, newPassword, oldIsLimitLogin, isLimitLogin);
}

void ZVUVClient::lanDeleteOperatorUser(const QStringList& operators)
{
    ZV_FORWARD(lanDeleteOperatorUser, operators);
}

// ------------------------------------------------- machines and their rights

void ZVUVClient::lanEditMac(const QString& uuid, const QString& newNickname)
{
    ZV_FORWARD(lanEditMac, uuid, newNickname);
}

void ZVUVClient::lanDeleteMac(const QStringList& uuids)
{
    ZV_FORWARD(lanDeleteMac, uuids);
}

void ZVUVClient::lanQueryMacDatas(const QString& uuid, const QString& date)
{
    ZV_FORWARD(lanQueryMacDatas, uuid, date);
}

void ZVUVClient::queryPermissions(const QStringList& uuids)
{
    ZV_FORWARD(lanQueryPermission, uuids);
}

void ZVUVClient::addMacPermission(const QStringList& uuids, const QString& permissionUser, uint powerValue)
{
    ZV_FORWARD(lanAddPermission, uuids, permissionUser, powerValue);
}

// One newUser and one powerValue go with the whole map, so entries that need different values need
// separate calls.
void ZVUVClient::editMacPermission(const QMap<QString, QStringList>& mapMacAccounts, const QString& newUser,
    uint powerValue)
{
    ZV_FORWARD(lanEditPermission, mapMacAccounts, newUser, powerValue);
}

void ZVUVClient::delMacPermission(const QMap<QString, QStringList>& mapMacAccounts)
{
    ZV_FORWARD(lanDelPermission, mapMacAccounts);
}

// ------------------------------------------------------------------- logs

void ZVUVClient::lanQueryLogsByFilter(bool isFile, const QString& timestamp, const QString& beginDate,
    const QString& endDate, const QStringList& uuids, const QStringList& items)
{
    // The timestamp and dates are plain strings, passed on without a check of their format or of
    // begin lying before end.
    ZV_FORWARD(lanQueryLogsByFilter, isFile, timestamp, beginDate, endDate, uuids, items);
}

void ZVUVClient::lanQueryLog(const QString& timestamp, int value, const QString& beginDate, const QString& endDate,
    bool processMergeFlag, bool processFlag, bool runtimeMergeFlag, bool runtimeFlag, const QStringList& uuids)
{
    // Four bools stand side by side and the compiler cannot tell them apart: process before
    // runtime, and within each pair the merge flag before the plain one.
    ZV_FORWARD(lanQueryLog, timestamp, value, beginDate, endDate, processMergeFlag, processFlag, runtimeMergeFlag,
        runtimeFlag, uuids);
}

void ZVUVClient::lanQueryLog2(const QString& timestamp, const QString& beginDate, const QString& endDate,
    const QStringList& uuids)
{
    ZV_FORWARD(lanQueryLog2, timestamp, beginDate, endDate, uuids);
}

// ------------------------------------------------------------ file prices

void ZVUVClient::lanLoadFilePrice()
{
    ZV_FORWARD(lanLoadFilePrice);
}

void ZVUVClient::lanAddFilePrice(const QString& file, const QString& price)
{
    // forward() tests the resolver too, but by then the expected answer would already be noted,
    // for a request that never goes out. The same test opens the update and the delete below.
    if (!liveResolver())
        return;
    // Noted before the builder runs, because the builder gives out the frames within the call: the
    // expectation is in place before the request leaves.
    expectPriceAnswers(AddPriceAnswer, 1);
    ZV_FORWARD(lanAddFilePrice, file, price);
}

void ZVUVClient::lanUpdateFilePrice(const QString& oldFile, const QString& newFile, const QString& price)
{
    if (!liveResolver())
        return;
    expectPriceAnswers(UpdatePriceAnswer, 1);
    ZV_FORWARD(lanUpdateFilePrice, oldFile, newFile, price);
}

void ZVUVClient::lanDeleteFilePrice(const QStringList& files)
{
    if (!liveResolver())
        return;
    // One answer is expected per request, not per file: deleting three files in one call still
    // counts 1.
    expectPriceAnswers(DeletePriceAnswer, 1);
    ZV_FORWARD(lanDeleteFilePrice, files);
}

void ZVUVClient::lanQueryFilePrice(const QString& timeStamp, const QString& begin, const QString& end,
    const QStringList& list)
{
    // Loading and querying prices, unlike the three changes above, note no expected answer and so
    // need no resolver test of their own.
    ZV_FORWARD(lanQueryFilePrice, timeStamp, begin, end, list);
}

// ----------------------------------------------------------- remote screen

void ZVUVClient::lanRemoteSetMode(const QString& uuid, int modeSet)
{
    ZV_FORWARD(lanRemoteSetMode, uuid, modeSet);
}

void ZVUVClient::lanRemoteScreenTouch(const QString& uuid, int modeSet, int x, int y)
{
    // The masks keep the low 8 bits of the mode and the low 16 bits of each coordinate, so values
    // out of range wrap instead of being clamped: x = 70000 becomes 4464, x = -1 becomes 65535,
    // and mode 257 becomes 1. Callers must keep x and y within 0 to 65535.
    ZV_FORWARD(lanRemoteScreenTouch, uuid, static_cast<unsigned char>(modeSet & 0xff),
        static_cast<unsigned short>(x & 0xffff), static_cast<unsigned short>(y & 0xffff));
}

// ------------------------------------------------ machine files, transfers

void ZVUVClient::lanMacFiles(const QString& uuid, const QString& path, int idx)
{
    ZV_FORWARD(lanMacFiles, uuid, path, idx);
}

void ZVUVClient::lanLoadSharedFiles(int idx, const QString& relativePath)
{
    ZV_FORWARD(lanLoadSharedFiles, idx, relativePath);
}

void ZVUVClient::lanDownloadSharedFiles(int idx, const QString& path, const QStringList& uuids,
    const QStringList& files)
{
    ZV_FORWARD(lanDownloadSharedFiles, idx, path, uuids, files);
}

void ZVUVClient::lanMacRenameFile(const QString& uuid, const QString& srcPath, const QString& destPath)
{
    ZV_FORWARD(lanMacRenameFile, uuid, srcPath, destPath);
}

void ZVUVClient::lanMacDeleteFile(const QString& uuid, const QStringList& files)
{
    ZV_FORWARD(lanMacDeleteFile, uuid, files);
}

void ZVUVClient::lanMacExecuteFile(const QString& uuid, const QString& path)
{
    ZV_FORWARD(lanMacExecuteFile, uuid, path);
}

void ZVUVClient::lanAddTsfFileTask(bool taskType, const QString& uuid, const QString& locPath, const QString& dstPath,
    bool isExchangeFile, const QStringList& exchangeduuids)
{
    // locPath goes before dstPath for either value of taskType; nothing is swapped here.
    ZV_FORWARD(lanMacTsfFileAddTask, taskType, uuid, locPath, dstPath, isExchangeFile, exchangeduuids);
}

// Takes neither a uuid nor a handle, so unlike cancel, pause and resume it cannot single out one
// task.
void ZVUVClient::lanMacTsfFileTaskStart()
{
    ZV_FORWARD(lanMacTsfFileTaskStart);
}

void ZVUVClient::lanMacTsfFileCancel(const QString& uuid, int taskHandle)
{
    ZV_FORWARD(lanMacTsfFileCancel, uuid, taskHandle);
}

void ZVUVClient::lanMacTsfFilePause(const QString& uuid, int taskHandle)
{
    ZV_FORWARD(lanMacTsfFilePause, uuid, taskHandle);
}

void ZVUVClient::lanMacTsfFileResume(const QString& uuid, int taskHandle)
{
    ZV_FORWARD(lanMacTsfFileResume, uuid, taskHandle);
}

void ZVUVClient::sendFileContent(int32_t handle, int32_t fileSize, int32_t pos, int32_t contentSize,
    const QByteArray& md5, const QByteArray& content)
{
    // contentSize is not compared with content.size() here, so the caller must keep the two in
    // step. Sizes and position are signed 32-bit values, at most 2147483647. md5 and content have
    // the same type, and swapping them would compile.
    ZV_FORWARD(lanMacTsfFileContent, handle, fileSize, pos, contentSize, md5, content);
}

void ZVUVClient::sendFileClose(int32_t handle, int32_t fileSize, const QByteArray& md5)
{
    // As with the content, no uuid is passed: the handle is the one argument that ties the close
    // to its transfer.
    ZV_FORWARD(lanMacTsfFileClose, handle, fileSize, md5);
}

// -------------------------------------------------------------------- OEE

void ZVUVClient::lanQueryDateOEEData(const QDate& beginDate, const QDate& endDate, int type)
{
    ZV_FORWARD(lanQueryDateOEEData, beginDate, endDate, type);
}

void ZVUVClient::lanAddPlanShutItem(const QString& date, const QString& shutItem,
    const QMap<int, QList<QVariant>>& mapWeekdayValue, const QStringList& uuids)
{
    ZV_FORWARD(lanAddPlanShutItem, date, shutItem, mapWeekdayValue, uuids);
}

void ZVUVClient::lanEditPlanShutItem(const QString& oldShutItem, const QString& newShutItem, const QString& date,
    const QMap<int, QList<QVariant>>& mapWeekdayValue, const QStringList& uuids)
{
    // The date comes third here, after both item names, while lanAddPlanShutItem takes it first.
    // All of them are strings, so the order is easy to get wrong unnoticed.
    ZV_FORWARD(lanEditPlanShutItem, oldShutItem, newShutItem, date, mapWeekdayValue, uuids);
}

void ZVUVClient::lanDelPlanShutItem(const QString& subItem)
{
    // Only the item is passed here and only the date in lanDelPlanShutByDate; neither call can
    // express one item on one date.
    ZV_FORWARD(lanDelPlanShutItem, subItem);
}

void ZVUVClient::lanDelPlanShutByDate(const QString& date)
{
    ZV_FORWARD(lanDelPlanShutByDate, date);
}

void ZVUVClient::lanEditPlanWorkTime(const QString& date, const QMap<int, oee_worktime_item>& mapIdxWorkTime)
{
    ZV_FORWARD(lanEditPlanWorkTime, date, mapIdxWorkTime);
}

void ZVUVClient::lanDelPlanWorkTimeByDate(const QString& date)
{
    ZV_FORWARD(lanDelPlanWorkTime, date);
}

void ZVUVClient::lanEditPlanOutShutItem(int type, const QMap<int, QString>& mapPlanOutShutItem)
{
    ZV_FORWARD(lanEditPlanOutShutItem, type, mapPlanOutShutItem);
}

void ZVUVClient::lanLoadOEEData(const QStringList& uuids, const QString& beginDate, const QString& endDate, int type)
{
    ZV_FORWARD(lanLoadOEEData, uuids, beginDate, endDate, type);
}

// ------------------------------------------------ plans and the workshop

void ZVUVClient::loadInitPlan()
{
    ZV_FORWARD(lanInitPlan);
}

void ZVUVClient::addNewPlan(const QString& date, const QString& fileName, const QMap<QString, int>& mapMacCount,
    int notifyNum)
{
    // Adding takes a map of counts, so one call can cover several machines. editNewPlan takes one
    // uuid and one count, so changing three machines takes three calls.
    ZV_FORWARD(lanAddPlan, date, fileName, mapMacCount, notifyNum);
}

void ZVUVClient::editNewPlan(const QString& date, const QString& uuid, const QString& fileName, int count,
    int notifyNum)
{
    ZV_FORWARD(lanEditPlan, date, uuid, fileName, count, notifyNum);
}

void ZVUVClient::delNewPlan(const QString& date, const QString& uuid, const QString& fileName)
{
    ZV_FORWARD(lanDelPlan, date, uuid, fileName);
}

void ZVUVClient::getDatePlan(const QString& date)
{
    ZV_FORWARD(lanGetDatePlan, date);
}

void ZVUVClient::initWorkshopData()
{
    ZV_FORWARD(lanInitWorkshopData);
}

void ZVUVClient::lanWorkshopQueryPlan(const QString&, const QString& date)
{
    // The first parameter is unnamed and dropped: two calls with the same date send the same
    // request, whatever that argument was.
    ZV_FORWARD(lanWorkshopQueryPlan, date);
}

void ZVUVClient::lanWorkshopAddPlan(const QString& date, const QString& planName, const QString& fileName,
    const QMap<QString, int>& mapMacCount, int notifyNum)
{
    ZV_FORWARD(lanWorkshopAddPlan, date, planName, fileName, mapMacCount, notifyNum);
}

void ZVUVClient::lanWorkshopEditPlan(const QString& date, const QString& oldPlanName, const QString& newPlanName,
    const QString& oldFileName, const QString& newFileName, const QMap<QString, int>& mapMacCount, int notifyNum)
{
    // Plan and file names travel as old and new, but the date, the counts and notifyNum only once,
    // so a plan cannot be moved to another date with this call.
    ZV_FORWARD(lanWorkshopEditPlan, date, oldPlanName, newPlanName, oldFileName, newFileName, mapMacCount, notifyNum);
}

void ZVUVClient::lanWorkshopDelPlan(const QString& date, const QString& planName)
{
    // Date and plan name are enough here; delNewPlan, in contrast, also passes a uuid and the file
    // name.
    ZV_FORWARD(lanWorkshopDelPlan, date, planName);
}
