/*
 * Moves the object to the caller from within its own thread, since Qt lets only an object's
 * current thread push it elsewhere.
 */
#include "zvownthread.h"

#include <QThread>

namespace zvconn {

void stopOwnThread(QObject* obj, QThread*& thread)
{
    QThread* own = thread;
    if (!own || own == QThread::currentThread() || !own->isRunning())
        return;
    QThread* caller = QThread::currentThread();
    QMetaObject::invokeMethod(obj, [obj, caller] { obj->moveToThread(caller); }, Qt::BlockingQueuedConnection);
    own->quit();
    own->wait();
    thread = nullptr;
}

} // namespace zvconn
