// Rows and entries for the OEE module's tests.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace oeetest {

// [uuid, machine, level-1, level-2, running s, planned stop min, produced,
//  processing s, unplanned stop s, planned working min]
inline QVariant row(const QString& mac, const QString& lv1, const QString& lv2, int run, double plannedStop,
    double produced, double processing, double unplanned, double planned)
{
    return QVariant(QList<QVariant>{QStringLiteral("uuid-") + mac, mac, lv1, lv2, run, plannedStop, produced,
        processing, unplanned, planned});
}

// M1 ran, M2 did not; both in G1 / G1a.
inline QList<QVariant> g1Rows()
{
    return {row(QStringLiteral("M1"), QStringLiteral("G1"), QStringLiteral("G1a"), 28800, 30, 100, 21600, 1200, 480),
        row(QStringLiteral("M2"), QStringLiteral("G1"), QStringLiteral("G1a"), 0, 60, 5, 600, 600, 480)};
}

inline QVariant entry(const QString& label, const QMap<QString, double>& seconds)
{
    return QVariant(QList<QVariant>{label, QVariant::fromValue(seconds)});
}

// A fixed clock: 2024-05-06 10:00:00 local time.
inline QDateTime fixedNow()
{
    return QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0));
}

} // namespace oeetest
