/*
 * Gives Qt's meta-type system run-time names for the record lists and maps that cross threads, so
 * that a queued call can find an argument's type by its text and copy the value.
 */
#include "dealtypes.h"

#include <cstdint>

// A queued argument type left out here can still compile; the gap then shows only at run time,
// when Qt warns that it cannot queue the type and drops the call.
void registerDealMetaTypes()
{
    // The names are the ones that signal signatures and Q_ARG type names
    // spell; registering a name twice is harmless.
    qRegisterMetaType<WorkLogList>("WorkLogList");
    // The network client hands the OEE settings list to the dispatcher's
    // thread by name.
    qRegisterMetaType<QList<oee_shut_item>>("QList<oee_shut_item>");
    // Qt normalizes the spelling before storing it, so the space after the comma in names further
    // down makes no difference to a lookup.
    qRegisterMetaType<QMap<int, int>>("QMap<int,int>");
    // The lookup goes by text, so a typedef needs its own entry even when the type behind it is a
    // plain integer.
    qRegisterMetaType<int32_t>("int32_t");
    qRegisterMetaType<ZVWorklogInfoList>("ZVWorklogInfoList");
    qRegisterMetaType<ZVRuntimeInfoList>("ZVRuntimeInfoList");
    qRegisterMetaType<ZVAbnormalInfoList>("ZVAbnormalInfoList");
    qRegisterMetaType<ZVAlarmInfoList>("ZVAlarmInfoList");
    qRegisterMetaType<ZVProcessStopInfoList>("ZVProcessStopInfoList");
    qRegisterMetaType<ZVShutDownInfoList>("ZVShutDownInfoList");
    qRegisterMetaType<MapQueryStatistic>("MapQueryStatistic");
    // Holds zv_log_process_detail records, unlike ZVWorklogInfoList above, which holds
    // zv_log_process.
    qRegisterMetaType<ZVLogProcess>("ZVLogProcess");
    qRegisterMetaType<ZVLogRuntimeInfoList>("ZVLogRuntimeInfoList");
    qRegisterMetaType<ZVLogAlarmInfoList>("ZVLogAlarmInfoList");
    // Stop data by item name, then by date.
    qRegisterMetaType<QMap<QString, MapPlanShutData>>("QMap<QString, MapPlanShutData>");
    qRegisterMetaType<MapPlanShutData>("MapPlanShutData");
    qRegisterMetaType<QMap<QString, MapIdxWorkTime>>("QMap<QString, MapIdxWorkTime>");
    qRegisterMetaType<QMap<int, QString>>("QMap<int, QString>");
    qRegisterMetaType<QList<int>>("QList<int>");
    qRegisterMetaType<MapIntStringList>("MapIntStringList");
    // The same C++ type as QMap<int,int> above: both names lead to one type id, and the alias
    // serves signatures that spell it this way.
    qRegisterMetaType<MapIntInt>("MapIntInt");
    qRegisterMetaType<MapStringStringList>("MapStringStringList");
    qRegisterMetaType<MapStringInt>("MapStringInt");
    qRegisterMetaType<QMap<QString, QStringList>>("QMap<QString, QStringList>");
    qRegisterMetaType<QMap<QString, QString>>("QMap<QString, QString>");
    qRegisterMetaType<QMap<QString, double>>("QMap<QString, double>");
    qRegisterMetaType<QMap<int, double>>("QMap<int, double>");
    qRegisterMetaType<MapDateOeedata>("MapDateOeedata");
    qRegisterMetaType<MapIdxWorkTime>("MapIdxWorkTime");
    qRegisterMetaType<MapIntString>("MapIntString");
    qRegisterMetaType<MapIntDouble>("MapIntDouble");
    qRegisterMetaType<MapIntVariantList>("MapIntVariantList");
    // Carries the same oee_worktime_item values as MapIdxWorkTime, but keyed by date string
    // instead of int index, so neither can stand in for the other.
    qRegisterMetaType<MapDateWorkTime>("MapDateWorkTime");
    qRegisterMetaType<MapPlanItem7DateValue>("MapPlanItem7DateValue");
    qRegisterMetaType<MapStringDouble>("MapStringDouble");
    qRegisterMetaType<MapStringStringDouble>("MapStringStringDouble");
    qRegisterMetaType<MapStringString>("MapStringString");
    qRegisterMetaType<MapStringInt>("MapStringInt");
    qRegisterMetaType<MapStrVariantList>("MapStrVariantList");
    qRegisterMetaType<MapStrVariant>("MapStrVariant");
    qRegisterMetaType<MapFileProcessData>("MapFileProcessData");
    qRegisterMetaType<MacUserPowerList>("MacUserPowerList");
    qRegisterMetaType<MapUserPower>("MapUserPower");
    qRegisterMetaType<gntp_user2_power>("gntp_user2_power");
    qRegisterMetaType<QMap<QString, operator_user>>("QMap<QString, operator_user>");
    qRegisterMetaType<MacInfoList>("MacInfoList");
    qRegisterMetaType<UserInfoList>("UserInfoList");
}
