#include "lanpeerconnection.h"

#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Once the sent part of the queue is this large and at least half of it,
// the rest moves to the front: a queue that never empties (a streaming
// fetch keeps it topped up) does not grow without end.
constexpr size_t kCompactAt = 64 * 1024;
// A drained queue keeps at most this much room: one burst (a streaming
// fetch, a pile of pictures) should not pin its peak for the connection's
// life.
constexpr size_t kKeepCapacity = 1024 * 1024;
// How long a closing connection waits for the client to end its side once
// everything has been sent.
constexpr int kLingerMs = 2000;

// Calls its handler straight on activity: a QSocketNotifier would emit two
// signals per activation on the way, and a request pays one activation.
class DirectNotifier : public QSocketNotifier
{
public:
    DirectNotifier(int fd, Type type, LanPeerConnection* owner, void (LanPeerConnection::*handler)())
        : QSocketNotifier(fd, type, owner)
        , m_owner(owner)
        , m_handler(handler)
    {
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::SockAct && e->type() != QEvent::SockClose)
            return QSocketNotifier::event(e);
        (m_owner->*m_handler)();
        return true;
    }

private:
    LanPeerConnection* m_owner;
    void (LanPeerConnection::*m_handler)();
};

} // namespace

LanPeerConnection::LanPeerConnection(qintptr descriptor, QObject* parent)
    : QObject(parent)
    , m_fd(int(descriptor))
{
    const int flags = ::fcntl(m_fd, F_GETFL);
    ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    // Every write is a whole frame: a small one (a push, a reply) goes out
    // now, not after the client acknowledges the last, which a client that
    // has lately been sending may hold back for tens of milliseconds.
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_readNotifier = new DirectNotifier(m_fd, QSocketNotifier::Read, this, &LanPeerConnection::readable);
    m_writeNotifier = new DirectNotifier(m_fd, QSocketNotifier::Write, this, &LanPeerConnection::writable);
    m_writeNotifier->setEnabled(false);
}

LanPeerConnection::~LanPeerConnection()
{
    const QSignalBlocker quiet(this);
    abort();
}

qint64 LanPeerConnection::read(char* data, qint64 size)
{
    if (!isConnected() || m_ended || size <= 0)
        return 0;
    return receive(data, size);
}

qint64 LanPeerConnection::receive(char* data, qint64 size)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, data, size_t(size));
        if (n > 0)
            return qint64(n);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        // The client closed its side, or the connection broke.
        m_ended = true;
        return 0;
    }
}

void LanPeerConnection::write(const char* data, qint64 size, bool direct)
{
    if (!isConnected() || size <= 0)
        return;
    m_taken += size;
    if (direct && bytesToWrite() == 0) {
        const qint64 n = send(data, size_t(size));
        if (n < 0) {
            closeNow();
            return;
        }
        data += n;
        size -= n;
        if (size == 0)
            return;
    }
    m_out.insert(m_out.end(), data, data + size);
    m_writeNotifier->setEnabled(true);
}

void LanPeerConnection::flush()
{
    if (m_fd >= 0 && bytesToWrite() > 0)
        sendQueued();
}

void LanPeerConnection::disconnectFromHost()
{
    if (!isConnected())
        return;
    m_closing = true;
    if (bytesToWrite() == 0)
        endSending();
}

void LanPeerConnection::abort()
{
    dropQueue();
    closeNow();
}

void LanPeerConnection::readable()
{
    if (m_closing) {
        discardInput();
        return;
    }
    if (m_reader)
        m_reader();
    if (m_ended)
        disconnectFromHost();
}

void LanPeerConnection::writable()
{
    sendQueued();
}

qint64 LanPeerConnection::send(const char* data, size_t size)
{
    for (;;) {
        const ssize_t n = ::send(m_fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0)
            return qint64(n);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return -1;
    }
}

void LanPeerConnection::sendQueued()
{
    qint64 sent = 0;
    while (m_outHead < m_out.size()) {
        const qint64 n = send(m_out.data() + m_outHead, m_out.size() - m_outHead);
        if (n < 0) {
            closeNow();
            return;
        }
        if (n == 0)
            break;
        m_outHead += size_t(n);
        sent += n;
    }
    if (m_outHead == m_out.size()) {
        dropQueue();
        m_writeNotifier->setEnabled(false);
    } else if (m_outHead >= kCompactAt && m_outHead * 2 >= m_out.size()) {
        m_out.erase(m_out.begin(), m_out.begin() + std::ptrdiff_t(m_outHead));
        m_outHead = 0;
    }
    if (m_closing && bytesToWrite() == 0) {
        endSending();
        return;
    }
    if (sent > 0)
        emit bytesWritten(sent);
}

void LanPeerConnection::dropQueue()
{
    if (m_out.capacity() > kKeepCapacity)
        std::vector<char>().swap(m_out);
    else
        m_out.clear();
    m_outHead = 0;
}

void LanPeerConnection::endSending()
{
    // A client already gone needs no end of ours.
    if (m_ended) {
        closeNow();
        return;
    }
    // The end goes out after the last byte; closing instead while input
    // waits unread would reset the connection and drop what the kernel has
    // not delivered yet. The descriptor closes once the client has ended
    // its side too, or after a while whatever it does.
    ::shutdown(m_fd, SHUT_WR);
    QTimer::singleShot(kLingerMs, this, &LanPeerConnection::closeNow);
    discardInput();
}

void LanPeerConnection::discardInput()
{
    // One read a turn: the notifier comes back while more waits, and a
    // client that sends without pause cannot hold the loop.
    char scratch[16 * 1024];
    if (!m_ended)
        receive(scratch, sizeof scratch);
    if (!m_ended)
        return;
    m_readNotifier->setEnabled(false);
    if (bytesToWrite() == 0)
        closeNow();
}

void LanPeerConnection::closeNow()
{
    if (m_fd < 0)
        return;
    // The notifiers stop watching before the descriptor goes: one left on a
    // closed (and perhaps reused) descriptor would watch someone else's.
    // They are deleted later, as this may run inside one of their signals.
    for (QSocketNotifier* notifier : {m_readNotifier, m_writeNotifier}) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    m_closing = false;
    dropQueue();
    emit disconnected();
}

// ------------------------------------------------------------------ server

LanPeerServer::~LanPeerServer()
{
    for (qintptr descriptor : m_accepted)
        ::close(int(descriptor));
}

LanPeerConnection* LanPeerServer::nextConnection(QObject* parent)
{
    if (m_accepted.empty())
        return nullptr;
    const qintptr descriptor = m_accepted.front();
    m_accepted.erase(m_accepted.begin());
    return new LanPeerConnection(descriptor, parent);
}

void LanPeerServer::incomingConnection(qintptr descriptor)
{
    m_accepted.push_back(descriptor);
}
