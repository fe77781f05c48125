// Objects of the connection layer that run on a thread of their own (the
// settings store and its database pool), and how that thread is stopped.
#ifndef ZVOWNTHREAD_H
#define ZVOWNTHREAD_H

class QObject;
class QThread;

namespace zvconn {

// Stops obj's own thread, called from another thread: the work already
// queued on obj runs first, then obj moves to the calling thread, so that a
// later call waits for no stopped thread. thread becomes null; the finished
// thread deletes itself later. Does nothing without a running thread or
// when called on that thread itself.
void stopOwnThread(QObject* obj, QThread*& thread);

} // namespace zvconn

#endif
