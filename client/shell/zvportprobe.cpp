// The GUI thread's port probe: an asynchronous connect with a deadline, so
// the event loop never waits on the network.
#include "zvportprobe.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>

ZVPortProbe::ZVPortProbe(QObject* parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(false); });
}

ZVPortProbe::~ZVPortProbe()
{
    if (m_socket) {
        m_socket->abort();
        delete m_socket;
    }
}

bool ZVPortProbe::start(const QString& ip, int port)
{
    if (m_socket)
        return false;
    // An address only, never a name: the client connects to nothing else,
    // and a name would start a lookup that a dead name server stretches to
    // many seconds, far past the deadline, once per tick.
    QHostAddress address;
    if (!address.setAddress(ip) || port <= 0 || port > 65535) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_lastResult = false;
                emit sFinished(false);
            },
            Qt::QueuedConnection);
        return false;
    }
    m_socket = new QTcpSocket(this);
    // The client's own connection never goes through a proxy, so the probe
    // must not either: an office's proxy settings (http_proxy, all_proxy,
    // which Qt applies to every socket by default) would otherwise have the
    // proxy answer for a LAN server it may not reach or not even relay to.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QTcpSocket::connected, this, [this] { finish(true); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { finish(false); });
    m_deadline.start(m_timeoutMs);
    m_socket->connectToHost(address, static_cast<quint16>(port));
    return true;
}

void ZVPortProbe::finish(bool open)
{
    m_deadline.stop();
    if (QTcpSocket* socket = m_socket) {
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_lastResult = open;
    emit sFinished(open);
}
