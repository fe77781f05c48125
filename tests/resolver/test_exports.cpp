// The library's exported interface: every builder and callback setter of
// the LAN messages, under its own name, read from the dynamic symbol table of
// the shared library this test runs against.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

#include "zvprotocolresolver.h"

namespace {

// Request and reply builders.
const char* const kBuilders[] = {
    "lanAddFilePrice", "lanAddFilePriceResult", "lanAddFilePrices", "lanAddFilePricesResult", "lanAddGroup",
    "lanAddGroupResponse", "lanAddNewMacResponse", "lanAddOperatorUser", "lanAddOperatorUserResponse",
    "lanAddOperatorUsers", "lanAddOperatorUsersResponse", "lanAddPermission", "lanAddPlan", "lanAddPlanShutItem",
    "lanAddPlanShutItemResponse", "lanAddUser", "lanAddUserResult", "lanAppLoadSharedFiles",
    "lanAppLoadSharedFilesResult", "lanAppQueryAlarmLogs", "lanAppQueryAlarmLogsResponse", "lanAppQueryProcessLogs",
    "lanAppQueryProcessLogsResponse", "lanAppQueryRuntimeLogs", "lanAppQueryRuntimeLogsResponse", "lanDelPermission",
    "lanDelPlan", "lanDelPlanShutByDate", "lanDelPlanShutByDateResponse", "lanDelPlanShutItem",
    "lanDelPlanShutItemResponse", "lanDelPlanWorkTime", "lanDelPlanWorkTimeResponse", "lanDeleteFilePrice",
    "lanDeleteFilePriceResult", "lanDeleteMac", "lanDeleteMacResponse", "lanDeleteOperatorUser",
    "lanDeleteOperatorUserResponse", "lanDeleteUser", "lanDeleteUserResponse", "lanDownloadSharedFiles", "lanEditMac",
    "lanEditPermission", "lanEditPlan", "lanEditPlanOutShutItem", "lanEditPlanOutShutItemResponse",
    "lanEditPlanShutItem", "lanEditPlanShutItemResponse", "lanEditPlanWorkTime", "lanEditPlanWorkTimeResponse",
    "lanGetDatePlan", "lanGetDatePlanResponse", "lanInitPlan", "lanInitPlanResponse", "lanInitWorkshopData",
    "lanInitWorkshopDataResponse", "lanLoadFilePrice", "lanLoadFilePriceResult", "lanLoadOEEData",
    "lanLoadOEEDataResult", "lanLoadSharedFiles", "lanLoadSharedFilesResponse", "lanLogin", "lanLoginResult",
    "lanLogout", "lanMacAbnormalResponse", "lanMacAlarmLogResponse", "lanMacDateTotal", "lanMacDeleteFile",
    "lanMacDeleteFileResponse", "lanMacExecuteFile", "lanMacExecuteFileResponse", "lanMacFiles", "lanMacFilesResponse",
    "lanMacInfo", "lanMacInfoResponse", "lanMacLoginResponse", "lanMacRenameFile", "lanMacRenameFileResponse",
    "lanMacRunTimeResponse", "lanMacStateResponse", "lanMacTsfExchangeFile", "lanMacTsfFileAddTask",
    "lanMacTsfFileAddTaskUi", "lanMacTsfFileBeginResponse", "lanMacTsfFileCancel", "lanMacTsfFileClose",
    "lanMacTsfFileContent", "lanMacTsfFileContentResponse", "lanMacTsfFileEnd", "lanMacTsfFilePause",
    "lanMacTsfFilePercent", "lanMacTsfFileResume", "lanMacTsfFileSpeed", "lanMacTsfFileTaskBegin",
    "lanMacTsfFileTaskStart", "lanMacUpdateAxisSpeedResponse", "lanMacUpdateBobbinThreadResponse", "lanMacWorkLog",
    "lanMacWorkLogResponse", "lanMoveMacToGroup", "lanMoveMacToGroupResponse", "lanMoveOperatorToGroup",
    "lanMoveOperatorToGroupResponse", "lanMoveUserToGroup", "lanMoveUserToGroupResponse", "lanOeeShutItemList",
    "lanOperatorUserInfo", "lanQueryAbnormal2Result", "lanQueryAbnormalResponse", "lanQueryAlarm2Result",
    "lanQueryAlarmResponse", "lanQueryDateOEEData", "lanQueryDateOEEDataResult", "lanQueryFilePrice",
    "lanQueryFilePriceInfo", "lanQueryFilePriceResult", "lanQueryLog", "lanQueryLog2", "lanQueryLogResponse",
    "lanQueryLogsByFilter", "lanQueryMacDatas", "lanQueryMacProcess", "lanQueryMacStatistic",
    "lanQueryMacStatisticResult", "lanQueryPermission", "lanQueryPermissionResult", "lanQueryProcess2Result",
    "lanQueryProcessResponse", "lanQueryProcessStatisticResponse", "lanQueryProcessStopResponse",
    "lanQueryRuntime2Result", "lanQueryRuntimeResponse", "lanQueryShutdownResponse", "lanRemoteScreenTouch",
    "lanRemoteSetMode", "lanRemoteSetModeResponse", "lanRemoteUpdateAttrResponse", "lanRemoteUpdateImageResponse",
    "lanRemoteUpdatePageResponse", "lanRemoteUpdateScreenResponse", "lanRemoveLv1GroupResponse",
    "lanRemoveLv2GroupResponse", "lanSetPermissionResult", "lanSortGroupResponse", "lanSortItem", "lanSortItemResponse",
    "lanUpdateClient", "lanUpdateClientResponse", "lanUpdateFilePrice", "lanUpdateFilePriceResult",
    "lanUpdateLv1GroupResponse", "lanUpdateLv2GroupResponse", "lanUpdateMacPlanResponse",
    "lanUpdateOEEMacRunTimeResult", "lanUpdateOperator", "lanUpdateOperatorResponse",
    "lanUpdateOperatorUserLoginResponse", "lanUpdateUserGroupPermission", "lanUpdateUserGroupPermissionResponse",
    "lanUpdateUserPermission", "lanUpdateUserPermissionResponse", "lanUserInfo", "lanWorkshopAddPlan",
    "lanWorkshopDelPlan", "lanWorkshopEditPlan", "lanWorkshopQueryPlan", "lanWorkshopQueryPlanResult",
};

// Setters of the callbacks that requests and pushes reach.
const char* const kRequestSetters[] = {
    "setLanAddFilePriceCB", "setLanAddFilePricesCB", "setLanAddGroupCB", "setLanAddOperatorUserCB",
    "setLanAddOperatorUsersCB", "setLanAddPermissionCB", "setLanAddPlanCB", "setLanAddPlanShutItemCB",
    "setLanAddUserCB", "setLanAppLoadSharedFilesCB", "setLanAppQueryAlarmLogsCB", "setLanAppQueryProcessLogsCB",
    "setLanAppQueryRuntimeLogsCB", "setLanDelPermissionCB", "setLanDelPlanCB", "setLanDelPlanShutByDateCB",
    "setLanDelPlanShutItemCB", "setLanDelPlanWorkTimeCB", "setLanDeleteFilePriceCB", "setLanDeleteMacCB",
    "setLanDeleteOperatorUserCB", "setLanDeleteUserCB", "setLanDownloadSharedFilesCB", "setLanEditMacCB",
    "setLanEditPermissionCB", "setLanEditPlanCB", "setLanEditPlanOutShutItemCB", "setLanEditPlanShutItemCB",
    "setLanEditPlanWorkTimeCB", "setLanGetDatePlanCB", "setLanInitPlanCB", "setLanInitWorkshopDataCB",
    "setLanLoadFilePriceCB", "setLanLoadOEEDataCB", "setLanLoadSharedFilesCB", "setLanLoginCB", "setLanLogoutCB",
    "setLanMacDateTotalCB", "setLanMacDeleteFileCB", "setLanMacExecuteFileCB", "setLanMacFilesCB", "setLanMacInfoCB",
    "setLanMacRenameFileCB", "setLanMacTsfExchangeFileCB", "setLanMacTsfFileAddTaskCB", "setLanMacTsfFileAddTaskUiCB",
    "setLanMacTsfFileCancelCB", "setLanMacTsfFileCloseCB", "setLanMacTsfFileContentCB", "setLanMacTsfFileEndCB",
    "setLanMacTsfFilePauseCB", "setLanMacTsfFilePercentCB", "setLanMacTsfFileResumeCB", "setLanMacTsfFileSpeedCB",
    "setLanMacTsfFileTaskBeginCB", "setLanMacTsfFileTaskStartCB", "setLanMacWorkLogCB", "setLanMoveMacToGroupCB",
    "setLanMoveOperatorToGroupCB", "setLanMoveUserToGroupCB", "setLanOeeShutItemCB", "setLanOperatorUserInfoCB",
    "setLanQueryDateOEEDataCB", "setLanQueryFilePriceCB", "setLanQueryFilePriceInfoCB", "setLanQueryLog2CB",
    "setLanQueryLogCB", "setLanQueryLogsByFilterCB", "setLanQueryMacDatasCB", "setLanQueryMacProcessCB",
    "setLanQueryMacStatisticCB", "setLanQueryPermissionCB", "setLanRemoteScreenTouchCB", "setLanRemoteSetModeCB",
    "setLanSortItemCB", "setLanUpdateClientCB", "setLanUpdateFilePriceCB", "setLanUpdateOperatorCB",
    "setLanUpdateUserGroupPermissionCB", "setLanUpdateUserPermissionCB", "setLanUserInfoCB", "setLanWorkshopAddPlanCB",
    "setLanWorkshopDelPlanCB", "setLanWorkshopEditPlanCB", "setLanWorkshopQueryPlanCB",
};

// Setters of the callbacks that replies reach.
const char* const kResultSetters[] = {
    "setLanAddFilePriceResultCB", "setLanAddFilePricesResultCB", "setLanAddGroupResultCB", "setLanAddNewMacResultCB",
    "setLanAddOperatorUserResultCB", "setLanAddOperatorUsersResultCB", "setLanAddPlanShutItemResultCB",
    "setLanAddUserResultCB", "setLanAppLoadSharedFilesResultCB", "setLanAppQueryAlarmLogsResultCB",
    "setLanAppQueryProcessLogsResultCB", "setLanAppQueryRuntimeLogsResultCB", "setLanDelPlanShutByDateResultCB",
    "setLanDelPlanShutItemResultCB", "setLanDelPlanWorkTimeResultCB", "setLanDeleteFilePriceResultCB",
    "setLanDeleteMacResultCB", "setLanDeleteOperatorUserResultCB", "setLanDeleteUserResultCB",
    "setLanEditPlanOutShutItemResultCB", "setLanEditPlanShutItemResultCB", "setLanEditPlanWorkTimeResultCB",
    "setLanGetDatePlanResultCB", "setLanInitPlanResultCB", "setLanInitWorkshopDataResultCB",
    "setLanLoadFilePriceResultCB", "setLanLoadOEEDataResultCB", "setLanLoadSharedFilesResultCB", "setLanLoginResultCB",
    "setLanMacAbnormalResultCB", "setLanMacAlarmLogResultCB", "setLanMacDeleteFileResultCB",
    "setLanMacExecuteFileResultCB", "setLanMacFilesResultCB", "setLanMacInfoResultCB", "setLanMacLoginResultCB",
    "setLanMacRenameFileResultCB", "setLanMacRunTimeResultCB", "setLanMacStateResultCB",
    "setLanMacTsfFileBeginResultCB", "setLanMacTsfFileContentResultCB", "setLanMacUpdateAxisSpeedResultCB",
    "setLanMacUpdateBobbinThreadResultCB", "setLanMacWorkLogResultCB", "setLanMoveMacToGroupResultCB",
    "setLanMoveOperatorToGroupResultCB", "setLanMoveUserToGroupResultCB", "setLanQueryAbnormal2ResultCB",
    "setLanQueryAbnormalResultCB", "setLanQueryAlarm2ResultCB", "setLanQueryAlarmResultCB",
    "setLanQueryDateOEEDataResultCB", "setLanQueryFilePriceResultCB", "setLanQueryLogResultCB",
    "setLanQueryMacStatisticResultCB", "setLanQueryPermissionResultCB", "setLanQueryProcess2ResultCB",
    "setLanQueryProcessResultCB", "setLanQueryProcessStatisticResultCB", "setLanQueryProcessStopResultCB",
    "setLanQueryRuntime2ResultCB", "setLanQueryRuntimeResultCB", "setLanQueryShutdownResultCB",
    "setLanRemoteSetModeResultCB", "setLanRemoteUpdateAttrResultCB", "setLanRemoteUpdateImageResultCB",
    "setLanRemoteUpdatePageResultCB", "setLanRemoteUpdateScreenResultCB", "setLanRemoveLv1GroupResultCB",
    "setLanRemoveLv2GroupResultCB", "setLanSetPermissionResultCB", "setLanSortGroupResultCB", "setLanSortItemResultCB",
    "setLanUpdateClientResultCB", "setLanUpdateFilePriceResultCB", "setLanUpdateLv1GroupResultCB",
    "setLanUpdateLv2GroupResultCB", "setLanUpdateMacPlanResultCB", "setLanUpdateOEEMacRunTimeResultCB",
    "setLanUpdateOperatorResultCB", "setLanUpdateOperatorUserLoginResultCB", "setLanUpdateUserGroupPermissionResultCB",
    "setLanUpdateUserPermissionResultCB", "setLanWorkshopQueryPlanResultCB",
};

// Taking the table by reference lets the compiler deduce its length N, so the loop covers the
// whole array without a count or an end marker, and a bare pointer would not compile. Order and
// repeated names are kept as written; the size and duplicate checks further down depend on that.
template <std::size_t N>
QStringList namesOf(const char* const (&names)[N])
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

// The path of the loaded resolver library.
QString libraryPath()
{
    // Zeroed first, so dli_fname is null rather than garbage if dladdr() does not fill it in.
    Dl_info info{};
    // dladdr() maps an address to the loaded object that contains it and returns 0 when there is
    // none. The static meta-object is used because it has an ordinary data address, while a
    // pointer to a member function cannot be cast to const void*. The lookup finds the copy this
    // process really loaded, so no path has to be configured.
    if (!dladdr(reinterpret_cast<const void*>(&ZVProtocolResolver::staticMetaObject), &info) || !info.dli_fname)
        return QString();
    // This is the path as the loader recorded it, in the local 8-bit encoding. It can be relative,
    // which still works for nm because a child process inherits the working directory.
    return QString::fromLocal8Bit(info.dli_fname);
}

// Names of the member functions of ZVProtocolResolver that the library
// exports, from `nm -D --defined-only -C`.
QSet<QString> exportedMembers(QString* error)
{
    // *error is written only on failure, so callers pass in an empty string and test it before
    // they use the set. Each failure returns an empty set, but an empty set with no error is also
    // possible: nm ran and no line matched the pattern.
    const QString path = libraryPath();
    if (path.isEmpty()) {
        *error = QStringLiteral("the resolver library was not found");
        return {};
    }
    QProcess nm;
    // The arguments go to nm as a list with no shell in between, so spaces in the path need no
    // quoting. -D reads the dynamic symbol table, --defined-only drops symbols the library merely
    // imports, and -C demangles. Without -C no line would have the "Class::name(" form that the
    // pattern below looks for.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral("-C"), path});
    // waitForFinished() returns false if nm could not be started or ran longer than 30000 ms. The
    // other two tests catch a crash and a nonzero exit code, such as nm gives for a file it cannot
    // read.
    if (!nm.waitForFinished(30000) || nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0) {
        *error = QStringLiteral("nm failed on ") + path + QStringLiteral(": ") + nm.errorString();
        // After a timeout nm may still be running here; the QProcess destructor kills it as the
        // function returns.
        return {};
    }
    // "<address> T ZVProtocolResolver::lanLogin(QString const&, QString const&)"
    static const QRegularExpression member(QStringLiteral("^[0-9a-fA-F]+ [TW] ZVProtocolResolver::(\\w+)\\("));
    // A set, because one name can come from several symbols: overloads differ only after the
    // opening bracket, which is where the capture ends. A name therefore counts as exported as
    // soon as one overload is, and argument lists are not compared.
    QSet<QString> names;
    // The output is read only after nm has finished, so no line can be cut short. The newline at
    // the end yields one empty last string, which matches nothing.
    const QStringList lines = QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // T is a global function and W a weak one, such as an inline member. The example line
        // above gives "lanLogin". The bracket must follow the word directly, which leaves out the
        // destructor (its ~ is not a word character), members of nested classes and data such as
        // staticMetaObject. Constructors do match, but neither test looks for them.
        const QRegularExpressionMatch m = member.match(line);
        if (m.hasMatch())
            names.insert(m.captured(1));
    }
    return names;
}

// The result follows the order of the expected list, not that of the unordered set, so a failure
// message lists names as they stand in the table.
QStringList missingFrom(const QSet<QString>& exported, const QStringList& expected)
{
    QStringList missing;
    for (const QString& name : expected)
        if (!exported.contains(name))
            missing.append(name);
    return missing;
}

} // namespace

// Checks one direction only: each name in the tables must be among the exports. Exports that no
// table names are left to the next test. The tables themselves are checked first, so that a
// damaged table is not mistaken for a library problem.
TEST(ResolverExportTest, EveryBuilderAndSetterIsExported)
{
    const QStringList builders = namesOf(kBuilders);
    const QStringList requestSetters = namesOf(kRequestSetters);
    const QStringList resultSetters = namesOf(kResultSetters);
    // These sizes guard against a name dropped from a table by accident, since a shorter table
    // would otherwise just check less. Adding a message means changing the table and its number
    // here together. The figures also fit each other: 85 request setters and 84 result setters
    // make 169, one setter for each builder.
    ASSERT_EQ(builders.size(), 169);
    ASSERT_EQ(requestSetters.size(), 85);
    ASSERT_EQ(resultSetters.size(), 84);
    // A count alone would accept a name that was pasted twice over another one. Putting the names
    // in a set collapses repeats, so 169 entries with one repeated would give 168 and fail.
    ASSERT_EQ(QSet<QString>(builders.begin(), builders.end()).size(), builders.size());

    QString error;
    const QSet<QString> exported = exportedMembers(&error);
    // Stops the test when nm could not be run. Going on with the empty set would report all 338
    // names as missing and hide the real cause.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    // The rows hold references to the three lists above, so nothing is copied, and the lists must
    // outlive this array. The text in "what" only labels the failure message.
    const struct {
        const char* what;
        const QStringList& names;
    } groups[] = {{"builders", builders}, {"request callback setters", requestSetters},
        {"result callback setters", resultSetters}};
    // EXPECT rather than ASSERT inside the loop lets one run report the gaps of all three groups.
    for (const auto& g : groups) {
        const QStringList missing = missingFrom(exported, g.names);
        EXPECT_TRUE(missing.isEmpty()) << missing.size() << " " << g.what << " not exported: "
                                       << missing.join(QStringLiteral(", ")).toStdString();
    }
}

// No builder or setter beyond the ones named above: a misspelt name would
// show up here as well as missing above.
TEST(ResolverExportTest, NoOtherBuildersOrSetters)
{
    // nm is run again here, because the tests share no state and each can be run by itself.
    QString error;
    const QSet<QString> exported = exportedMembers(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    QSet<QString> known;
    // The three temporary lists live in the braced list until the loop ends, so binding them by
    // reference is fine. unite() merges into the set in place, and a name found in two tables
    // would simply be stored once.
    for (const QStringList& names : {namesOf(kBuilders), namesOf(kRequestSetters), namesOf(kResultSetters)})
        known.unite(QSet<QString>(names.begin(), names.end()));
    QStringList extra;
    // The set also holds constructors and members such as Qt's own qt_metacall, so only the two
    // message prefixes are considered. Both are needed, since "setLan..." does not start with
    // "lan", and the comparison is case-sensitive. nm shows no access level, so a private member
    // with such a name would be reported too.
    for (const QString& name : exported)
        if ((name.startsWith(QLatin1String("lan")) || name.startsWith(QLatin1String("setLan"))) && !known.contains(name))
            extra.append(name);
    // QSet has no fixed iteration order; sorting keeps the failure message the same from run to
    // run.
    extra.sort();
    EXPECT_TRUE(extra.isEmpty()) << "unexpected exports: " << extra.join(QStringLiteral(", ")).toStdString();
}
