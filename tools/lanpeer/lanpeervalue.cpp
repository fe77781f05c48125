/*
 * Turns each kind of value that a resolver call hands over into a QVariant, with one overload per
 * type, so that overload resolution alone picks the conversion. Simple values go in as they are,
 * apart from bytes and rights, which become plain numbers. Records become a QVariantMap with one
 * entry per field listed, and fields that need a conversion of their own are passed through
 * lanPeerValue again. Containers are taken by the templates in the header, which call back into
 * these overloads for their elements, so the recursion ends at the simple values. The functions
 * keep no state and may be called in any order.
 */
#include "lanpeervalue.h"

// An empty or null string still gives a valid QVariant of type QString, so it stays distinct from
// an invalid QVariant.
QVariant lanPeerValue(const QString& v)
{
    return v;
}

// The list stays one QVariant of type QStringList. Being no template, this overload wins over the
// QList template in the header, which would make a QVariantList of it.
QVariant lanPeerValue(const QStringList& v)
{
    return v;
}

// A value that is already a QVariant is passed on without a second wrapping. The header's
// templates need this for containers that hold QVariants, such as a QVariantMap.
QVariant lanPeerValue(const QVariant& v)
{
    return v;
}

// The bytes stay a QByteArray, zero bytes included; nothing is decoded as text.
QVariant lanPeerValue(const QByteArray& v)
{
    return v;
}

// A string literal passed to lanPeerValue lands here, not in the QString overload: a pointer
// converts to bool by a standard conversion, which is preferred to a constructor. Wrap literals in
// a QString first.
QVariant lanPeerValue(bool v)
{
    return v;
}

// Narrower integers such as short and quint16 promote to int and come here. A qint64 does not: it
// converts equally well to each of the numeric overloads, so the call is ambiguous and does not
// compile without a cast or an overload of its own.
QVariant lanPeerValue(int v)
{
    return v;
}

// Keeps the unsigned type, so that a value beyond the int range, such as 4000000000, does not turn
// negative.
QVariant lanPeerValue(unsigned int v)
{
    return v;
}

// A state or mode byte reads best as a number, not as a character.
QVariant lanPeerValue(unsigned char v)
{
    return int(v);
}

QVariant lanPeerValue(double v)
{
    return v;
}

// The keys are the field names written out as text, so renaming a field does not rename its key.
// Looking up a key that the map lacks gives an invalid QVariant and no error, so a key that has
// drifted apart is easily overlooked.
QVariant lanPeerValue(const user_info& v)
{
    return QVariantMap{
        {QStringLiteral("account"), v.account},
        {QStringLiteral("name"), v.name},
        {QStringLiteral("password"), v.password},
        {QStringLiteral("permissionValue"), v.permissionValue},
        {QStringLiteral("isAdmin"), v.isAdmin},
        {QStringLiteral("lv1Name"), v.lv1Name},
        {QStringLiteral("lv2Name"), v.lv2Name},
        {QStringLiteral("mapGroups"), lanPeerValue(v.mapGroups)},
    };
}

// A QVariantMap is sorted by key, so the order of the fields here has no effect on the result:
// iterating over this map gives isLimitLogin first, then isLogin.
QVariant lanPeerValue(const operator_user& v)
{
    return QVariantMap{
        {QStringLiteral("user"), v.user},
        {QStringLiteral("name"), v.name},
        {QStringLiteral("password"), v.password},
        {QStringLiteral("lv1Name"), v.lv1Name},
        {QStringLiteral("lv2Name"), v.lv2Name},
        {QStringLiteral("isLogin"), v.isLogin},
        {QStringLiteral("isLimitLogin"), v.isLimitLogin},
    };
}

// Rights come out as the bare number from toUInt(), not as a map of single rights, so they can be
// compared with a number directly.
QVariant lanPeerValue(const gntp_user2_power& v)
{
    return v.toUInt();
}

// power is stored through the same toUInt() as the overload above uses, so equal rights give equal
// numbers whether they arrive alone or in this record.
QVariant lanPeerValue(const mac_user_power& v)
{
    return QVariantMap{
        {QStringLiteral("uuid"), v.uuid},
        {QStringLiteral("macName"), v.macName},
        {QStringLiteral("user"), v.user},
        {QStringLiteral("power"), v.power.toUInt()},
    };
}

QVariant lanPeerValue(const mac_info& v)
{
    // The cast does for state what the unsigned char overload does for a lone byte, so a state is
    // an int in both places.
    return QVariantMap{
        {QStringLiteral("uuid"), v.uuid},
        {QStringLiteral("macName"), v.macName},
        {QStringLiteral("state"), int(v.state)},
        {QStringLiteral("ip"), v.ip},
        {QStringLiteral("lv1Name"), v.lv1Name},
        {QStringLiteral("lv2Name"), v.lv2Name},
        {QStringLiteral("dateTotal"), v.dateTotal},
    };
}

// A field added to the struct does not appear in the result by itself; it has to be named in this
// list, or recorded calls will not show it.
QVariant lanPeerValue(const work_log& v)
{
    return QVariantMap{
        {QStringLiteral("fileName"), v.fileName},
        {QStringLiteral("startTime"), v.startTime},
        {QStringLiteral("seconds"), v.seconds},
        {QStringLiteral("count"), v.count},
        {QStringLiteral("operatorName"), v.operatorName},
        {QStringLiteral("extra1"), v.extra1},
        {QStringLiteral("extra2"), v.extra2},
        {QStringLiteral("date"), v.date},
    };
}

QVariant lanPeerValue(const oee_process_data& v)
{
    return QVariantMap{
        {QStringLiteral("processTime"), v.processTime},
        {QStringLiteral("value2"), v.value2},
        {QStringLiteral("value3"), v.value3},
    };
}

QVariant lanPeerValue(const zv_log_process_item& v)
{
    return QVariantMap{
        {QStringLiteral("startTime"), v.startTime},
        {QStringLiteral("processTime"), v.processTime},
        {QStringLiteral("bobbinUsage"), v.bobbinUsage},
        {QStringLiteral("fileStitches"), v.fileStitches},
        {QStringLiteral("pieceCount"), v.pieceCount},
        {QStringLiteral("averageTime"), v.averageTime},
        {QStringLiteral("standbyTime"), v.standbyTime},
        {QStringLiteral("standbyModeTime"), v.standbyModeTime},
    };
}

// items goes through lanPeerValue and not straight into the map, so its content is recorded as
// plain variants that can be read without the struct types.
QVariant lanPeerValue(const zv_log_process& v)
{
    return QVariantMap{
        {QStringLiteral("spareText1"), v.spareText1},
        {QStringLiteral("macName"), v.macName},
        {QStringLiteral("spareText2"), v.spareText2},
        {QStringLiteral("processDate"), v.processDate},
        {QStringLiteral("fileName"), v.fileName},
        {QStringLiteral("items"), lanPeerValue(v.items)},
    };
}

QVariant lanPeerValue(const zv_log_runtime_item& v)
{
    return QVariantMap{
        {QStringLiteral("bootTime"), v.bootTime},
        {QStringLiteral("shutdownTime"), v.shutdownTime},
        {QStringLiteral("runTime"), v.runTime},
        {QStringLiteral("processTime"), v.processTime},
        {QStringLiteral("abnormalTime"), v.abnormalTime},
    };
}

QVariant lanPeerValue(const zv_log_runtime& v)
{
    return QVariantMap{
        {QStringLiteral("macName"), v.macName},
        {QStringLiteral("ip"), v.ip},
        {QStringLiteral("date"), v.date},
        {QStringLiteral("items"), lanPeerValue(v.items)},
    };
}

QVariant lanPeerValue(const alarm_log_info& v)
{
    return QVariantMap{
        {QStringLiteral("alarmTime"), v.alarmTime},
        {QStringLiteral("content"), v.content},
        {QStringLiteral("solveTime"), v.solveTime},
        {QStringLiteral("duration"), v.duration},
    };
}

QVariant lanPeerValue(const zv_log_alarm& v)
{
    return QVariantMap{
        {QStringLiteral("macName"), v.macName},
        {QStringLiteral("ip"), v.ip},
        {QStringLiteral("alarmDate"), v.alarmDate},
        {QStringLiteral("items"), lanPeerValue(v.items)},
    };
}

QVariant lanPeerValue(const zv_abnormal_info& v)
{
    return QVariantMap{
        {QStringLiteral("date"), v.date},
        {QStringLiteral("extraText"), v.extraText},
        {QStringLiteral("macName"), v.macName},
        {QStringLiteral("spareText"), v.spareText},
        {QStringLiteral("abnormalType"), v.abnormalType},
        {QStringLiteral("startTime"), v.startTime},
        {QStringLiteral("inplaceTime"), v.inplaceTime},
        {QStringLiteral("endTime"), v.endTime},
        {QStringLiteral("duration"), v.duration},
    };
}

QVariant lanPeerValue(const zv_log_processstop& v)
{
    return QVariantMap{
        {QStringLiteral("macName"), v.macName},
        {QStringLiteral("extraText"), v.extraText},
        {QStringLiteral("reason"), v.reason},
        {QStringLiteral("stopTime"), v.stopTime},
        {QStringLiteral("stopEndTime"), v.stopEndTime},
        {QStringLiteral("duration"), v.duration},
    };
}

QVariant lanPeerValue(const zv_log_shutdown& v)
{
    return QVariantMap{
        {QStringLiteral("macName"), v.macName},
        {QStringLiteral("ip"), v.ip},
        {QStringLiteral("bootTime"), v.bootTime},
        {QStringLiteral("shutdownTime"), v.shutdownTime},
        {QStringLiteral("duration"), v.duration},
    };
}

QVariant lanPeerValue(const zv_log_process_detail& v)
{
    return QVariantMap{
        {QStringLiteral("extraText"), v.extraText},
        {QStringLiteral("macName"), v.macName},
        {QStringLiteral("fileName"), v.fileName},
        {QStringLiteral("processDate"), v.processDate},
        {QStringLiteral("fileStitches"), v.fileStitches},
        {QStringLiteral("bobbinUsage"), v.bobbinUsage},
        {QStringLiteral("pieceCount"), v.pieceCount},
        {QStringLiteral("processTime"), v.processTime},
        {QStringLiteral("completedStitches"), v.completedStitches},
        {QStringLiteral("stitchLength"), v.stitchLength},
        {QStringLiteral("operatorName"), v.operatorName},
        {QStringLiteral("pauseTime"), v.pauseTime},
        {QStringLiteral("actualProcessTime"), v.actualProcessTime},
        {QStringLiteral("startTime"), v.startTime},
        {QStringLiteral("standbyTime"), v.standbyTime},
        {QStringLiteral("standbyMarked"), v.standbyMarked},
    };
}

// Unlike the map of a zv_log_runtime, this one has no items entry: the machine, the date and the
// times stand side by side on one level.
QVariant lanPeerValue(const zv_log_runtime_info& v)
{
    return QVariantMap{
        {QStringLiteral("date"), v.date},
        {QStringLiteral("extraText"), v.extraText},
        {QStringLiteral("macName"), v.macName},
        {QStringLiteral("bootTime"), v.bootTime},
        {QStringLiteral("shutdownTime"), v.shutdownTime},
        {QStringLiteral("runTime"), v.runTime},
        {QStringLiteral("processTime"), v.processTime},
        {QStringLiteral("abnormalTime"), v.abnormalTime},
    };
}

QVariant lanPeerValue(const zv_log_alarm_info& v)
{
    return QVariantMap{
        {QStringLiteral("date"), v.date},
        {QStringLiteral("extraText"), v.extraText},
        {QStringLiteral("macName"), v.macName},
        {QStringLiteral("content"), v.content},
        {QStringLiteral("alarmTime"), v.alarmTime},
        {QStringLiteral("solveTime"), v.solveTime},
        {QStringLiteral("duration"), v.duration},
    };
}

QVariant lanPeerValue(const boot_record& v)
{
    return QVariantMap{
        {QStringLiteral("textA"), v.textA},
        {QStringLiteral("textB"), v.textB},
        {QStringLiteral("numberA"), v.numberA},
        {QStringLiteral("textC"), v.textC},
        {QStringLiteral("numberB"), v.numberB},
    };
}

QVariant lanPeerValue(const zv_statistic_item& v)
{
    return QVariantMap{
        {QStringLiteral("fileName"), v.fileName},
        {QStringLiteral("count"), v.count},
        {QStringLiteral("operatorName"), v.operatorName},
    };
}

QVariant lanPeerValue(const zv_statistic_mac& v)
{
    return QVariantMap{
        {QStringLiteral("macName"), v.macName},
        {QStringLiteral("items"), lanPeerValue(v.items)},
    };
}

// statistics needs a conversion, while keys has a type that QVariant takes directly.
QVariant lanPeerValue(const MapQueryStatistic& v)
{
    return QVariantMap{
        {QStringLiteral("statistics"), lanPeerValue(v.statistics)},
        {QStringLiteral("keys"), v.keys},
    };
}

QVariant lanPeerValue(const oee_worktime_item& v)
{
    return QVariantMap{
        {QStringLiteral("workInterval"), v.workInterval},
        {QStringLiteral("workOn"), v.workOn},
        {QStringLiteral("workOff"), v.workOff},
    };
}

QVariant lanPeerValue(const oee_plan_shut_data& v)
{
    return QVariantMap{
        {QStringLiteral("name"), v.name},
        {QStringLiteral("weekdayValues"), lanPeerValue(v.weekdayValues)},
        {QStringLiteral("uuids"), v.uuids},
    };
}

// A struct does not convert to QVariant implicitly, so a field that holds structs, alone or in a
// container, needs the lanPeerValue call; without it the initializer does not compile.
QVariant lanPeerValue(const oee_shut_item& v)
{
    return QVariantMap{
        {QStringLiteral("type"), v.type},
        {QStringLiteral("id"), v.id},
        {QStringLiteral("name"), v.name},
        {QStringLiteral("dates"), v.dates},
        {QStringLiteral("workTimes"), lanPeerValue(v.workTimes)},
        {QStringLiteral("planShutDatas"), lanPeerValue(v.planShutDatas)},
    };
}

QVariant lanPeerValue(const oee_plan_out_shut_value& v)
{
    return QVariantMap{
        {QStringLiteral("item"), v.item},
        {QStringLiteral("value"), v.value},
    };
}

QVariant lanPeerValue(const oee_mac_data& v)
{
    return QVariantMap{
        {QStringLiteral("processDatas"), lanPeerValue(v.processDatas)},
        {QStringLiteral("planOutShuts"), lanPeerValue(v.planOutShuts)},
        {QStringLiteral("planShuts"), lanPeerValue(v.planShuts)},
        {QStringLiteral("runTime"), v.runTime},
    };
}

// The shape below macDatas follows from the type of that field: a list gives a QVariantList, a map
// with text keys a QVariantMap and any other map a list of pairs. Changing the type in the struct
// therefore changes what readers of the record find.
QVariant lanPeerValue(const oee_date_data& v)
{
    return QVariantMap{
        {QStringLiteral("macDatas"), lanPeerValue(v.macDatas)},
        {QStringLiteral("workOn"), v.workOn},
        {QStringLiteral("workOff"), v.workOff},
        {QStringLiteral("workInterval"), v.workInterval},
    };
}
