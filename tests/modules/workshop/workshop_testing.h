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
#include "zvworkshopmanagepage.h"

namespace workshoptest {

using Records = QMap<QString, int>;

// The cells are read by position, and their order differs from the parameters' (the date goes
// second, the file sixth), so a new cell must not shift the others. An empty macName falls back to
// the upper-cased uuid: "m01" alone gives "M01". Nothing checks produced against the sum of
// records; the caller keeps them in step.
inline QVariant planRow(const QString& order, const QString& uuid, const QString& file, int ordered, int produced,
                        int notify = 0, const QString& group = QStringLiteral("一车间"),
                        const Records& records = {}, const QString& macName = QString(),
                        const QString& date = QStringLiteral("2024-05-07"))
{
    // A QMap<QString, int> has no QVariant constructor of its own, hence fromValue; a reader has
    // to ask for exactly that map type. The outer QVariant keeps the row one element when it is
    // put into a list of rows.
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

// The times stay plain text as given, such as "12:00:00"; nothing is parsed or checked here.
inline QVariant shutRow(const QString& name, const QString& start, const QString& end)
{
    return QVariant(QVariantList{name, start, end});
}

// What the dashboard's plan table shows: machine name -> produced pieces.
inline QMap<QString, int> producedShown(const QAbstractItemModel* table)
{
    QMap<QString, int> shown;
    // Rows that share a name collapse into one entry with the last row's number, and text that is
    // no number counts as 0. The map sorts by name, so comparisons don't depend on the table's row
    // order.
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
        // The lambda reads m_at through this at each call, so set() moves the time without a new
        // source, and the object has to stay in place while it is installed.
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

// The manager is one shared instance, so notices left by one test could otherwise turn up in the
// next one's postedNotices().
inline void clearNotices()
{
    zvnotify::ZVNotifyManager::instance()->dismissAll();
}

// Text that doesn't fit the format gives an invalid QDateTime, not an error. The result is in
// local time.
inline QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A day of plan orders on six machines of two groups, as the screenshots
// and the dashboard check show it (pin the clock to 2024-05-07 13:00).
inline QVariantList shotDayRows()
{
    // The trailing space joins date and time into record keys like "2024-05-07 08:10:00". Each
    // row's records add up to its produced count (30 + 40 + 40 = 110), and m01 has two orders, 110
    // + 25 = 135 pieces in all.
    const QString d = QStringLiteral("2024-05-07 ");
    return QVariantList{
        planRow("今日订单一", "m01", "T1001.dst", 120, 110, 80, "一车间",
                {{d + "08:10:00", 30}, {d + "09:00:00", 40}, {d + "10:00:00", 40}}, "A-01"),
        planRow("今日订单一", "m03", "T1001.dst", 80, 65, 80, "一车间", {{d + "08:30:00", 35}, {d + "10:30:00", 30}},
                "A-03"),
        planRow("今日订单一", "m04", "T1001.dst", 60, 0, 80, "一车间", {}, "A-04"),
        planRow("今日订单二", "m01", "T1001.dst", 50, 25, 0, "一车间", {{d + "11:30:00", 25}}, "A-01"),
        planRow("今日订单二", "m05", "T1001.dst", 40, 12, 0, "一车间", {{d + "09:15:00", 12}}, "A-05"),
        planRow("今日订单三", "m11", "T2001.dst", 100, 70, 60, "二车间", {{d + "08:20:00", 40}, {d + "10:40:00", 30}},
                "C-01"),
        planRow("今日订单三", "m15", "T2001.dst", 80, 50, 60, "二车间", {{d + "09:05:00", 30}, {d + "11:20:00", 20}},
                "D-01"),
    };
}

inline QVariantList shotDayMachines()
{
    // The uuids and names must match those in shotDayRows(); the states cover 0 to 3.
    return QVariantList{macRow("m01", "A-01", 2), macRow("m03", "A-03", 1), macRow("m04", "A-04", 0),
                        macRow("m05", "A-05", 3), macRow("m11", "C-01", 2), macRow("m15", "D-01", 2)};
}

inline void loadShotDay(zvworkshop::ZVWorkshopManagePage& window)
{
    // 570 is the whole span from 08:00 to 17:30 in minutes (9.5 × 60), with the lunch hour not
    // taken off, so it changes along with either end.
    window.initDatas(QVariantList{QVariant(shotDayRows()), 0, 0, 0}, shotDayMachines(),
                     {shutRow(QStringLiteral("午休"), "12:00:00", "13:00:00")}, "08:00:00", "17:30:00", 570);
}

} // namespace workshoptest
