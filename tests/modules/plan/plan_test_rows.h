// Plan rows for the tests: six values, numbers as the peer sends them
// (strings) or as ints.
#pragma once

#include <QVariant>

inline QVariant planRow(const QString& uuid, const QString& mac, const QString& file, int planned, int produced,
    int notify = 0)
{
    return QVariant(QVariantList{uuid, mac, file, planned, produced, notify});
}

inline QVariant planRowStrings(const QString& uuid, const QString& mac, const QString& file, int planned,
    int produced, int notify = 0)
{
    return QVariant(QVariantList{uuid, mac, file, QString::number(planned), QString::number(produced),
        QString::number(notify)});
}
