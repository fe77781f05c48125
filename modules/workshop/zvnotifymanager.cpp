/*
 * Hands out one shared object, made on the first instance() call, that files each notice in a full
 * history and logs it only when it also joins the queue.
 */
#include "zvnotifymanager.h"

#include <QDebug>
#include <QMutex>

namespace zvworkshop {

ZVNotifyManager* ZVNotifyManager::instance()
{
    static QMutex mutex;
    static ZVNotifyManager* manager = nullptr;
    QMutexLocker lock(&mutex);
    if (!manager)
        manager = new ZVNotifyManager;
    return manager;
}

void ZVNotifyManager::notify(const QString& title, const QString& content)
{
    const Notice notice(title, content);
    m_posted.append(notice);
    // After clear() the same notice queues and logs anew.
    if (!m_waiting.contains(notice)) {
        m_waiting.append(notice);
        qDebug().noquote() << "workshop notice:" << title << content;
    }
}

void ZVNotifyManager::clear()
{
    m_posted.clear();
    m_waiting.clear();
}

} // namespace zvworkshop
