// Stand-in for the pop-up notification manager until its own lands: it
// keeps every notice posted and a queue of those waiting to be shown, in
// which a notice identical to one still waiting is not queued twice.
#pragma once

#include <QObject>
#include <QPair>
#include <QStringList>

namespace zvworkshop {

class ZVNotifyManager : public QObject
{
    Q_OBJECT

public:
    using Notice = QPair<QString, QString>; // title, content

    static ZVNotifyManager* instance();

    void notify(const QString& title, const QString& content);

    QList<Notice> posted() const { return m_posted; }
    QList<Notice> waiting() const { return m_waiting; }
    void clear();

private:
    ZVNotifyManager() = default;

    QList<Notice> m_posted;
    QList<Notice> m_waiting;
};

} // namespace zvworkshop
