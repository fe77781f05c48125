#include "lanpeervalue.h"

QVariant lanPeerValue(const QString& v)
{
    return v;
}

QVariant lanPeerValue(const QStringList& v)
{
    return v;
}

QVariant lanPeerValue(const QVariant& v)
{
    return v;
}

QVariant lanPeerValue(const QByteArray& v)
{
    return v;
}

QVariant lanPeerValue(bool v)
{
    return v;
}

QVariant lanPeerValue(int v)
{
    return v;
}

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

QVariant lanPeerValue(const gntp_user2_power& v)
{
    return v.toUInt();
}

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
