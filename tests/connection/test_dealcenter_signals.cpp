// The dispatcher's signal interface and the type names it registers: pages
// connect by signal name and invoke by slot name with alias type names, so
// the exact order, names and spellings are part of the contract.
#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaType>
#include <QObject>
#include <QThread>

#include <thread>

#include "dealcenter_testing.h"
#include "qdealcenter.h"

using dealtest::waitUntil;

namespace {

// One expected signal, compared as exact text with what the meta-object reports. Changing a type
// to an alias of the same type therefore fails the row, although the C++ type is unchanged.
struct SignalRow {
    const char* signature;  // normalized
    // An unnamed parameter counts as an empty name: three unnamed ones give ",,". A single unnamed
    // one gives "", the same as no parameters, and then only the signature tells the two apart.
    const char* parameters; // declared names, comma separated
};

// Index i is the signal's index among the dispatcher's own methods.
const SignalRow kSignals[] = {
    {"sLoginResult(bool,int,bool,bool)", "result,permissionValue,isAdmin,isSuper"},
    {"sConnectFailed()", ""},
    {"sUpdateStatusBarRetryTimeIntervalue(int)", "retryTimeIntervalue"},
    {"sLogoutWithCode(int)", "code"},
    {"sTsfSpeed(uint,int,int)", "taskHandle,curTsfFileSizeForSpeed,lastTsfFileSizeForSpeed"},
    {"sSortMacList()", ""},
    {"sUpdateMacState(QString,int,QString,QString)", "uuid,workState,macName,ipAddr"},
    {"sUpdateMacPageProcess(QString,QString,QString,int,int,int,int)", "date,uuid,fileName,count,time,stitches,bobbinThread"},
    {"sGetMacPageAbnByDateResult(QString,QString,QMap<int,int>)", "uuid,date,mapAbn"},
    {"sGetMacPageProcessByDateResult(QString,QString,WorkLogList)", "uuid,date,ltWorkLog"},
    {"sGetMacPageRuntimeByDateResult(QString,QString,QMap<QString,int>)", "uuid,date,mapRuntime"},
    {"sGetMacPageAlarmByDateResult(QString,QString,QMap<QString,int>)", "uuid,date,mapAlarm"},
    {"sUpdateMacStatistic(QString,QString,QStringList,QMap<QString,int>,QMap<QString,int>,QMap<QString,int>,QMap<QString,int>,QMap<QString,int>,QMap<QString,int>)", "beginDate,endDate,uuids,mapMacProcessCount,mapMacAlarmCount,mapProcessDateCount,mapAlarmDateCount,mapProcessCount,mapAlarmCount"},
    {"sUpdateProcess(QString,QString,QString,WorkLogList)", "uuid,macName,date,ltWorkLog"},
    {"sUpdateMacProcessPlan(QString,QVariantList)", "uuid,values"},
    {"sUpdateBaseLineInfo(QString,int,int)", ",,"},
    {"sUpdateAxisSpeed(QString,int)", ","},
    {"sUpdateMacPlan(QString,QString,int)", "uuid,date,count"},
    {"sLoadOperatorUser(QStringList,QMap<QString,operator_user>)", "users,mapOperatorUser"},
    {"sPanelMacTotalProcess(QMap<QString,int>)", "mapMacProcessCount"},
    {"sLoadFileList(QString,int,QStringList)", "uuid,fileType,files"},
    {"sLoadSharedFileResult(QString,QStringList,QStringList)", "relativePath,dirs,files"},
    {"sBeginTransfer(uint,uint,uint)", "handle,startPos,fileSize"},
    {"sStartSendFile(uint)", ""},
    {"sUpdatePercentToShowM(uint,int,uint)", "handle,filePos,fileSize"},
    {"sEndTransfer(uint,QString,bool)", ",,"},
    {"sAddTsfTask(bool,QString,QString,uint,QString,QString,QString)", "taskType,uuid,macName,taskHandle,taskName,locPath,dstPath"},
    {"sDeleteResult(bool)", ""},
    {"sRenameResult(bool)", ""},
    {"sExecuteResult(bool)", ""},
    {"sStartTsfList()", ""},
    {"sUpdatePage(QString,int)", "uuid,page"},
    {"sSetModeResult(QString,bool,int,int,int)", "uuid,result,mode,x,y"},
    {"sSrpVersionResult(QString,int,QString)", ",,"},
    {"sSyncWidgetAttr(QString,QByteArray)", "uuid,buffer"},
    {"sSyncImageAttr(QString,QByteArray)", "uuid,buffer"},
    {"sSyncScreen(QString,QByteArray)", "uuid,buffer"},
    {"sClientLogin(QString,bool,QString)", "account,isLogin,ip"},
    {"sAddClient(bool,QString,QString,QString)", "result,account,lv1Name,lv2Name"},
    {"sAddUserResult(bool,int)", "result,errorType"},
    {"sMacLoginForRemote(QString)", "uuid"},
    {"sUpdateView()", ""},
    {"sDlgBtnCheck()", ""},
    {"sAddNewGroup(QString,QString,bool)", "lv1Name,lv2Name,needAddOthers"},
    {"sAddGroupMac(QString,QString,QString)", "uuid,lv1Name,lv2Name"},
    {"sDeleteMacResult(bool,QStringList)", "result,uuids"},
    {"sUpdateLv1NameResult(QString,QString)", "oldLv1Name,newLv1Name"},
    {"sUpdateLv2NameResult(QString,QString,QString)", "lv1Name,oldLv2Name,newLv1Name"},
    {"sRemoveLv1GroupResult(QString)", "lv1Name"},
    {"sRemoveLv2GroupResult(QString,QString)", "lv1Name,lv2Name"},
    {"sUpdateUserPermissionResult(bool,QString,int)", "result,account,permissionValue"},
    {"sUpdateUserGroupPermissionResult(bool,QString,QMap<QString,QStringList>)", "result,account,mapGroups"},
    {"sUpdateClientResult(bool,QString,QString,QString,QString,QString,QString,bool,bool)", "result,oldAccount,newAccount,oldName,newName,oldPassword,newPassword,oldIsAdmin,isAdmin"},
    {"sDeleteUserResult(bool,QStringList)", "result,accounts"},
    {"sMoveUserToGroupResult(bool,QStringList,QString,QString)", "result,accounts,dstLv1Name,dstLv2Name"},
    {"sMoveMacToGroupResult(bool,QStringList,QString,QString)", "result,uuids,dstLv1Name,dstLv2Name"},
    {"sMoveOperatorToGroupResult(bool,QStringList,QString,QString)", "result,uniques,dstLv1Name,dstLv2Name"},
    {"sSortGroupResult(QString,QStringList)", "lv1Name,lv2Names"},
    {"sSortItemResult(bool,QString,QString,QStringList)", "result,lv1Name,lv2Name,items"},
    {"sLoadLogPageCfgResult(int,int,int,int,int,bool,QString,QString,QString,int,int)", "processFilter,filemerge,runtimeFilter,runtimeMergeFilter,processStatisticFilter,dateTimeChecked,dateBeginDate,dateEndDate,exportPath,endDateSaveType,value"},
    {"sLoadLogPageCfg2Result(QVariantList)", "values"},
    {"sLoadFilePageCfgResult(QString,QString,QString)", "uploadPath,downloadPath,macFileExportPath"},
    {"sLoadFilePriceResult(QStringList,QMap<QString,double>)", "files,mapFilePrice"},
    {"sAddFilePriceResult(bool,QString,QString)", "result,file,price"},
    {"sAddFilePricesResult(bool,QMap<QString,double>)", "result,mapFilePrice"},
    {"sUpdateFilePriceResult(bool,QString,QString,QString)", "result,oldFile,newFile,price"},
    {"sDeleteFilePriceResult(bool,QStringList)", "result,files"},
    {"sQueryFileProcessInfo(QString,QVariantList)", "timeStamp,processInfos"},
    {"sQueryFilePriceResult(QString)", "timeStamp"},
    {"sLoadFilePriceCfg(QString,QString,bool,bool,bool,QString,QString)", "beginDate,endDate,fileChecked,operatorChecked,dateChecked,exportPath,priceExportPath"},
    {"sAppendContentList(QString,QVariantList)", "type,values"},
    {"sPushFrontContentList(QString,QVariantList)", "type,values"},
    {"sQueryProcessLog2Result(QString,ZVLogProcess)", "timeStamp,ltWorkLog"},
    {"sQueryRuntimeLog2Result(QString,ZVLogRuntimeInfoList)", "timeStamp,ltRuntime"},
    {"sQueryAbnormalLog2Result(QString,ZVAbnormalInfoList)", "timeStamp,ltAbnormal"},
    {"sQueryAlarmLog2Result(QString,ZVLogAlarmInfoList)", "timeStamp,ltAlarm"},
    {"sQueryProcessStatisticResult(QString,MapQueryStatistic)", "timeStamp,mapQueryStatistic"},
    {"sQueryProcessLogResult(QString,ZVWorklogInfoList)", "timeStamp,ltWorkLog"},
    {"sQueryRuntimeLogResult(QString,ZVRuntimeInfoList)", "timeStamp,ltRuntime"},
    {"sQueryAbnormalLogResult(QString,ZVAbnormalInfoList)", "timeStamp,ltAbnormal"},
    {"sQueryAlarmLogResult(QString,ZVAlarmInfoList)", "timeStamp,ltAlarm"},
    {"sQueryProcessStopLogResult(QString,ZVProcessStopInfoList)", "timeStamp,ltProcessStop"},
    {"sQueryShutdownLogResult(QString,ZVShutDownInfoList)", "timeStamp,ltShotdown"},
    {"sQueryLogsResult(QString)", "timeStamp"},
    {"sAddOperatorUsersResult(bool,QVariantList)", "result,lv1Name"},
    {"sAddOperatorUserResult(bool,QString,QString,QString)", "result,user,lv1Name,lv2Name"},
    {"sUpdateOperatorResult(bool,QString,QString,QString,QString,QString,bool,bool)", "result,user,oldName,newName,oldPassword,newPassword,isLimitLogin,newIsLimitLogin"},
    {"sUpdateOperatorUserNameResult(bool,QString,QString,QString)", "result,user,oldName,newName"},
    {"sUpdateOperatorUserPasswordResult(bool,QString,QString,QString)", "result,user,oldPassword,newPassword"},
    {"sUpdateOperatorUserLoginResult(QString,bool)", "user,isLogin"},
    {"sUpdateOperatorUserLimitLoginResult(bool,QString,bool)", "result,user,isLimitLogin"},
    {"sDeleteOperatorUserResult(bool,QStringList)", "result,operators"},
    {"sUpdateOperatorUserName(QString,QString,QString,QString)", "account,user,oldName,newName"},
    {"sUpdateOperatorUserPassword(QString,QString,QString,QString)", "account,user,oldPassword,newPassword"},
    {"sEditPlanOutShutItemResult(bool,bool,QMap<int,QString>)", "result,showMessage,mapPlanOutShutItem"},
    {"sEditPlanOutShutItemForChartResult(bool,QMap<QString,QString>)", "result,mapPlanOutShutItem"},
    {"sAddPlanShutItemResult(bool,bool,QString,QString,QMap<int,QVariantList>,QStringList)", "result,showMessage,planShutItem,date,mapWeekdayValue,uuids"},
    {"sEditPlanShutItemResult(bool,bool,QString,QString,QString,QMap<int,QVariantList>,QStringList)", "result,showMessage,oldShutItem,newShutItem,date,mapWeekdayValue,uuids"},
    {"sDelPlanShutItemResult(bool,bool,QString)", "result,showMessage,subItem"},
    {"sDelPlanShutByDateResult(bool,bool,QString)", "result,showMessage,date"},
    {"sEditDatePlanWorkTimeResult(bool,bool,QString,MapIdxWorkTime)", "result,showMessage,date,mapIdxMne"},
    {"sDelPlanWorkTimeResult(bool,bool,QString)", "result,showMessage,date"},
    {"sUpdateOeeMacProcess(QString,QString,MapFileProcessData)", "uuid,date,mapFileProcessTime"},
    {"sUpdateOeeMacRunTime(QVariantList)", "values"},
    {"sUpdateOeeMacPlanOutShut(QString,QString,QString,int)", "uuid,date,planOutShutItem,value"},
    {"sGetDatePlanStopDatas(QString,QVariantList)", "date,values"},
    {"sLoadOEEDataResult(QStringList,QString,QString,int,MapDateOeedata)", "uuids,beginDate,endDate,type,mapDateOeedata"},
    {"sQueryMacPermissionsResult(MacUserPowerList)", "powerList"},
    {"sSetMacPermissionResult(bool,QString,QString,MapUserPower)", "result,uuid,macName,mapUserPower"},
    {"sInitOEEUI(QStringList,QVariantList)", "planOutShutItems,oeeDatas"},
    {"sQueryDateOEEDataResult(int,QVariantList,QVariantList,QVariantList)", "type,uuids,mapCurPlanOutStop,mapHisPlanOutStop"},
    {"sLoadPlanInit(QString,QStringList,QVariantList)", "programPath,dates,value"},
    {"sLoadDatePlan(QString,QVariantList)", "date,values"},
    {"sQueryDatePlanResult(QString,QVariantList)", "date,values"},
    {"sInitWorkshopData(QVariantList,QVariantList,QVariantList,QString,QString,double)", "planDatas,macInfo,datePlanShutDatas,workBegin,workEnd,druation"},
};

// Turns the parameter names into the form used in the table. Joining n names gives n - 1 commas,
// so {"uuid", "page"} becomes "uuid,page" and two empty names become ",".
QString joined(const QList<QByteArray>& names)
{
    QStringList out;
    // Empty names are added too; skipping them would hide unnamed parameters and shift the commas.
    for (const QByteArray& name : names)
        out << QString::fromLatin1(name);
    return out.join(QLatin1Char(','));
}

} // namespace

// Compares the dispatcher's signals with the table, position by position. It needs no instance,
// since the static meta-object already holds names, types and order.
TEST(DealCenterSignalsTest, AllSignalsInOrderWithTheirArguments)
{
    const QMetaObject& mo = QDealCenter::staticMetaObject;
    // Methods inherited from QObject come first in the meta-object, so the dispatcher's own start
    // at this offset.
    const int first = mo.methodOffset();
    const int expected = int(sizeof(kSignals) / sizeof(kSignals[0]));
    // Guards the table itself, so that a row lost by accident cannot shorten the comparison
    // unnoticed. Adding a signal means a new row at its position and a new number both here and in
    // the signal count below.
    ASSERT_EQ(expected, 115);

    int signalCount = 0;
    // methodCount() includes the inherited methods, which is why the loop starts at first. It runs
    // over the slots as well and counts only the signals.
    for (int i = first; i < mo.methodCount(); ++i)
        signalCount += mo.method(i).methodType() == QMetaMethod::Signal ? 1 : 0;
    // Catches a signal added behind the last row, which the loop below would never look at because
    // it stops at the end of the table.
    EXPECT_EQ(signalCount, 115);

    for (int i = 0; i < expected; ++i) {
        // The meta-object lists a class's signals ahead of its slots, in declaration order, so row
        // i sits at first + i. A signal inserted in the middle shifts all that follow, and the
        // lowest index in the failure traces shows where the order broke.
        const QMetaMethod method = mo.method(first + i);
        SCOPED_TRACE(i);
        EXPECT_EQ(method.methodType(), QMetaMethod::Signal);
        EXPECT_EQ(method.methodSignature().toStdString(), kSignals[i].signature);
        EXPECT_EQ(joined(method.parameterNames()).toStdString(), kSignals[i].parameters);
    }
}

// ---- meta-types

namespace {

// Pairs a type name as used in text with the id Qt gives the C++ type.
struct AliasRow {
    // Looked up at run time exactly as written here, including the space in names such as
    // "QMap<int, QString>".
    const char* name;
    int typeId; // the type behind the name
};

} // namespace

// Checks that each name leads to the intended type. Several names may share one id: MapIntString
// and "QMap<int, QString>" both stand for QMap<int, QString>.
TEST(DealTypesTest, EveryAliasNamesItsType)
{
    // Has to come before the lookups, since the aliases exist only once the dispatcher has
    // registered them.
    QDealCenter::instance(); // registers on construction
    // The ids come from the C++ types through qMetaTypeId, not from the names, so the two sides of
    // the comparison are found in different ways. Computing an id may register the type under its
    // own name, but not under the alias.
    const AliasRow rows[] = {
        {"WorkLogList", qMetaTypeId<QList<work_log>>()},
        {"QMap<int,int>", qMetaTypeId<QMap<int, int>>()},
        {"int32_t", QMetaType::Int},
        {"ZVWorklogInfoList", qMetaTypeId<QList<zv_log_process>>()},
        {"ZVRuntimeInfoList", qMetaTypeId<QList<zv_log_runtime>>()},
        {"ZVAbnormalInfoList", qMetaTypeId<QList<zv_abnormal_info>>()},
        {"ZVAlarmInfoList", qMetaTypeId<QList<zv_log_alarm>>()},
        {"ZVProcessStopInfoList", qMetaTypeId<QList<zv_log_processstop>>()},
        {"ZVShutDownInfoList", qMetaTypeId<QList<zv_log_shutdown>>()},
        {"MapQueryStatistic", qMetaTypeId<MapQueryStatistic>()},
        {"ZVLogProcess", qMetaTypeId<QList<zv_log_process_detail>>()},
        {"ZVLogRuntimeInfoList", qMetaTypeId<QList<zv_log_runtime_info>>()},
        {"ZVLogAlarmInfoList", qMetaTypeId<QList<zv_log_alarm_info>>()},
        {"QMap<QString, MapPlanShutData>", qMetaTypeId<QMap<QString, QMap<QString, oee_plan_shut_data>>>()},
        {"MapPlanShutData", qMetaTypeId<QMap<QString, oee_plan_shut_data>>()},
        {"QMap<QString, MapIdxWorkTime>", qMetaTypeId<QMap<QString, QMap<int, oee_worktime_item>>>()},
        {"QMap<int, QString>", qMetaTypeId<QMap<int, QString>>()},
        {"QList<int>", qMetaTypeId<QList<int>>()},
        {"MapIntStringList", qMetaTypeId<QMap<int, QStringList>>()},
        {"MapIntInt", qMetaTypeId<QMap<int, int>>()},
        {"MapStringStringList", qMetaTypeId<QMap<QString, QStringList>>()},
        {"MapStringInt", qMetaTypeId<QMap<QString, int>>()},
        {"QMap<QString, QStringList>", qMetaTypeId<QMap<QString, QStringList>>()},
        {"QMap<QString, QString>", qMetaTypeId<QMap<QString, QString>>()},
        {"QMap<QString, double>", qMetaTypeId<QMap<QString, double>>()},
        {"QMap<int, double>", qMetaTypeId<QMap<int, double>>()},
        {"MapDateOeedata", qMetaTypeId<QMap<QString, oee_date_data>>()},
        {"MapIdxWorkTime", qMetaTypeId<QMap<int, oee_worktime_item>>()},
        {"MapIntString", qMetaTypeId<QMap<int, QString>>()},
        {"MapIntDouble", qMetaTypeId<QMap<int, double>>()},
        {"MapIntVariantList", qMetaTypeId<QMap<int, QVariantList>>()},
        {"MapDateWorkTime", qMetaTypeId<QMap<QString, oee_worktime_item>>()},
        {"MapPlanItem7DateValue", qMetaTypeId<QMap<QString, QMap<int, double>>>()},
        {"MapStringDouble", qMetaTypeId<QMap<QString, double>>()},
        {"MapStringStringDouble", qMetaTypeId<QMap<QString, QMap<QString, double>>>()},
        {"MapStringString", qMetaTypeId<QMap<QString, QString>>()},
        {"MapStrVariantList", qMetaTypeId<QMap<QString, QVariantList>>()},
        {"MapStrVariant", QMetaType::QVariantMap},
        {"MapFileProcessData", qMetaTypeId<QMap<QString, oee_process_data>>()},
        {"MacUserPowerList", qMetaTypeId<QList<mac_user_power>>()},
        {"MapUserPower", qMetaTypeId<QMap<QString, gntp_user2_power>>()},
        {"gntp_user2_power", qMetaTypeId<gntp_user2_power>()},
        {"QMap<QString, operator_user>", qMetaTypeId<QMap<QString, operator_user>>()},
        {"MacInfoList", qMetaTypeId<QList<mac_info>>()},
        {"UserInfoList", qMetaTypeId<QList<user_info>>()},
    };
    for (const AliasRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this check a row whose id was unknown would pass the next comparison whenever
        // its name was unknown too.
        EXPECT_NE(row.typeId, int(QMetaType::UnknownType));
        EXPECT_EQ(QMetaType::type(row.name), row.typeId);
    }
}

// Every argument type of every signal must be known by the time anything
// can emit, or a queued delivery fails at run time.
TEST(DealTypesTest, EverySignalArgumentTypeIsKnown)
{
    // As above, the registration happens when the instance is constructed.
    QDealCenter::instance();
    const QMetaObject& mo = QDealCenter::staticMetaObject;
    // Does not filter by method type, so the argument types of the slots are checked together with
    // those of the signals. A new slot with an unregistered argument type fails here as well.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod method = mo.method(i);
        // These are the type names as they stand in the signature, the same text by which Qt looks
        // up a type when it has to copy an argument for a queued call.
        for (const QByteArray& type : method.parameterTypes()) {
            // Names both the method and the type, because a long signature alone would not show
            // which argument is unknown.
            SCOPED_TRACE(method.methodSignature().toStdString() + " " + type.toStdString());
            EXPECT_NE(QMetaType::type(type.constData()), int(QMetaType::UnknownType));
        }
    }
}

// A page's queued call names the alias; the slot declares the plain map.
TEST(DealTypesTest, InvokeByAliasNameReachesTheSlot)
{
    // Follows one map through the dispatcher: a queued call by name to updateMacAlarmLogResult,
    // which emits sGetMacPageAlarmByDateResult, which is received here.
    QDealCenter* center = QDealCenter::instance();
    // The context object of the connection. The lambda runs in this object's thread, and the
    // connection ends with it, so later emissions of the shared dispatcher cannot reach the local
    // list.
    QObject receiver;
    QList<QMap<QString, int>> got;
    QObject::connect(center, &QDealCenter::sGetMacPageAlarmByDateResult, &receiver,
                     [&](const QString&, const QString&, const QMap<QString, int>& map) { got << map; });

    const MapStringInt counts{{"E01 needle", 3}, {"E07 thread", 1}};
    // Being queued, the call needs the alias twice: to match the slot, whose parameter is written
    // as the plain map, and to copy the value into the event. An unregistered alias makes
    // invokeMethod return false.
    ASSERT_TRUE(QMetaObject::invokeMethod(center, "updateMacAlarmLogResult", Qt::QueuedConnection,
                                          Q_ARG(QString, "m-1"), Q_ARG(QString, "2024-05-06"),
                                          Q_ARG(MapStringInt, counts)));
    // A true result above only says that the call was queued. The slot and the signal's delivery
    // come later, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got.first(), counts);
}

// The day page's processing list crosses from a network thread to the GUI
// thread by value, every field intact.
TEST(DealTypesTest, QueuedWorkLogListArrivesIntact)
{
    QDealCenter* center = QDealCenter::instance();
    QObject receiver; // lives in this (GUI) thread: deliveries are queued
    // One delivery with its arguments copied, so that they can be checked after the lambda has
    // returned, and the thread it ran on.
    struct Got {
        QString uuid;
        QString date;
        WorkLogList logs;
        Qt::HANDLE thread;
    };
    QList<Got> got;
    // The default connection type is decided at each emission: if the emitting thread is not the
    // receiver's, the arguments are copied and the call is queued to the receiver's thread.
    QObject::connect(center, &QDealCenter::sGetMacPageProcessByDateResult, &receiver,
                     [&](const QString& uuid, const QString& date, const WorkLogList& logs) {
                         // The thread id must be read inside the lambda, since that is the place
                         // whose thread is in question.
                         got << Got{uuid, date, logs, QThread::currentThreadId()};
                     });

    WorkLogList sent;
    // Gives the fields values that differ from entry to entry, so that mixed-up entries show. For
    // i = 2 the entry has start time 08:02:00, 602 seconds, count 20, operator "op2", and 3 and -2
    // in the extra fields; only the date is the same in all three.
    for (int i = 0; i < 3; ++i) {
        work_log log;
        // Characters outside Latin-1 show that the name is carried as Unicode all the way.
        log.fileName = QStringLiteral("花型-%1.dst").arg(i);
        log.startTime = QStringLiteral("2024-05-06 08:0%1:00").arg(i);
        log.seconds = 600 + i;
        // Zero for the first entry, so a zero count has to survive as well.
        log.count = 10 * i;
        log.operatorName = QStringLiteral("op%1").arg(i);
        log.extra1 = i + 1;
        // Becomes negative from the second entry on, which checks that the sign is kept.
        log.extra2 = -i;
        log.date = QStringLiteral("2024-05-06");
        sent << log;
    }
    // Emits from a plain thread that is neither the receiver's nor a QThread, which is enough for
    // Qt to queue the delivery. Which thread the dispatcher itself belongs to plays no part in
    // that choice.
    std::thread network([&] { emit center->sGetMacPageProcessByDateResult("m-1", "2024-05-06", sent); });
    // Joined before the wait, so the emitting thread is already gone when the list is delivered.
    // The delivery can rely only on the copy made during the emission.
    network.join();

    ASSERT_TRUE(waitUntil([&] { return !got.isEmpty(); }));
    // A fatal check, because the lines below index the first entry. It also shows that one
    // emission led to one delivery.
    ASSERT_EQ(got.size(), 1);
    // The lambda ran on the test's own thread and not on the one that emitted.
    EXPECT_EQ(got[0].thread, QThread::currentThreadId());
    EXPECT_EQ(got[0].uuid, "m-1");
    EXPECT_EQ(got[0].date, "2024-05-06");
    // Fatal as well: with fewer entries the loop below would read past the end of the list.
    ASSERT_EQ(got[0].logs.size(), 3);
    // Compares field by field, so that a failure names the field and, through the trace, the
    // entry. A field added to work_log has to be filled in above and compared here, or its loss
    // would go unnoticed.
    for (int i = 0; i < 3; ++i) {
        const work_log& a = got[0].logs[i];
        const work_log& b = sent[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.fileName, b.fileName);
        EXPECT_EQ(a.startTime, b.startTime);
        EXPECT_EQ(a.seconds, b.seconds);
        EXPECT_EQ(a.count, b.count);
        EXPECT_EQ(a.operatorName, b.operatorName);
        EXPECT_EQ(a.extra1, b.extra1);
        EXPECT_EQ(a.extra2, b.extra2);
        EXPECT_EQ(a.date, b.date);
    }
}
