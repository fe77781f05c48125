// Small builders of the host's rows and a pinned clock, shared by the
// workshop tests.
#pragma once

#include <QAbstractItemModel>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariantList>

#include "workshopclock.h"
#include "zvnotifymanager.h"
#include "zvnotifywidget.h"

namespace workshoptest {

using Records = QMap<QString, int>;

inline QVariant planRow(const QString& order, const QString& uuid, const QString& file, int ordered, int produced,
                        int notify = 0, const QString& group = QStringLiteral("一车间"),
                        const Records& records = {}, const QString& macName = QString(),
                        const QString& date = QStringLiteral("2024-05-07"))
{
    return QVariant(QVariantList{order, date, uuid, macName.isEmpty() ? uuid.toUpper() : macName, group, file,
                                 ordered, produced, notify, QVariant::fromValue(records)});
}

inline QVariant processRow(const QString& file, const Records& records, int pieces)
{
    return QVariant(QVariantList{file, QVariant::fromValue(records), pieces});
}

inline QVariant macRow(const QString& uuid, const QString& name, int state)
{
    return QVariant(QVariantList{uuid, name, state});
}

inline QVariant shutRow(const QString& name, const QString& start, const QString& end)
{
    return QVariant(QVariantList{name, start, end});
}

// What the dashboard's plan table shows: machine name -> produced pieces.
inline QMap<QString, int> producedShown(const QAbstractItemModel* table)
{
    QMap<QString, int> shown;
    for (int r = 0; r < table->rowCount(); ++r)
        shown.insert(table->index(r, 0).data().toString(), table->index(r, 2).data().toInt());
    return shown;
}

// Pins the module's clock for the life of the object.
class PinnedClock
{
public:
    explicit PinnedClock(const QDateTime& at)
        : m_at(at)
    {
        zvworkshop::WorkshopClock::setSource([this] { return m_at; });
    }
    ~PinnedClock() { zvworkshop::WorkshopClock::setSource({}); }
    void set(const QDateTime& at) { m_at = at; }

private:
    QDateTime m_at;
};

// Every notice the library's manager holds: the toasts on screen, then
// the waiting ones, as (title, content).
inline QList<QPair<QString, QString>> postedNotices()
{
    QList<QPair<QString, QString>> out;
    auto* m = zvnotify::ZVNotifyManager::instance();
    for (auto* toast : m->shownToasts())
        out.append(qMakePair(toast->title(), toast->content()));
    for (const auto& d : m->pending())
        out.append(qMakePair(d.title, d.content));
    return out;
}

inline void clearNotices()
{
    zvnotify::ZVNotifyManager::instance()->dismissAll();
}

inline QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace workshoptest
