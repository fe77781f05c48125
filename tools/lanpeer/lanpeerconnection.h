// The peer's sockets, served on their descriptors directly.
//
// A QTcpSocket reads every notification through a size query and its own
// buffer before a reader sees a byte: an ioctl, a read and a copy for each
// request the peer answers. A LanPeerConnection hands the reader the
// descriptor's bytes with one read() and sends an answer with one send();
// what the kernel does not take at once waits here, in order, and leaves as
// the descriptor turns writable. LanPeerServer is a QTcpServer that keeps
// the descriptors it accepts for LanPeerConnections instead of wrapping
// them in QTcpSockets.
//
// Both live in the peer's thread and are used from it alone.
#ifndef LANPEERCONNECTION_H
#define LANPEERCONNECTION_H

#include <QObject>
#include <QTcpServer>

#include <functional>
#include <vector>

class QSocketNotifier;

class LanPeerConnection : public QObject
{
    Q_OBJECT

public:
    // Takes over a connected TCP descriptor and makes it non-blocking.
    explicit LanPeerConnection(qintptr descriptor, QObject* parent = nullptr);
    // Closes the descriptor at once, as abort() does.
    ~LanPeerConnection() override;

    // Open, and neither closing nor closed.
    bool isConnected() const { return m_fd >= 0 && !m_closing; }
    qintptr descriptor() const { return m_fd; }

    // Called whenever bytes (or the end of the connection) arrived: a plain
    // call rather than a signal, as every request pays it.
    void setReader(std::function<void()> reader) { m_reader = std::move(reader); }
    // Reads at most size bytes of what has arrived; 0 when nothing waits
    // (or the connection is no longer open). Call from the reader: when the
    // client has gone, the connection closes after the reader returns.
    qint64 read(char* data, qint64 size);
    // Sends bytes, in order after those still waiting. With direct, bytes
    // that meet an empty queue go to the kernel now; the rest (all of them
    // without direct) wait for the descriptor to turn writable or for
    // flush(). Nothing is sent once the connection is closing.
    void write(const char* data, qint64 size, bool direct);
    qint64 bytesToWrite() const { return qint64(m_out.size() - m_outHead); }
    // Sends what waits, as much as the kernel takes now, without waiting.
    void flush();
    // Closes gracefully: reading stops, what waits still goes out, then the
    // descriptor is closed and disconnected() follows.
    void disconnectFromHost();
    // Closes at once, dropping what waits; disconnected() follows when the
    // connection was open.
    void abort();

signals:
    // Bytes that left the queue.
    void bytesWritten(qint64 bytes);
    // The connection ended, by either side or by an error.
    void disconnected();

private:
    // The descriptor turned readable or writable.
    void readable();
    void writable();
    // Sends what waits; false when the connection failed (and was closed).
    bool sendQueued();
    void closeNow();

    int m_fd = -1;
    bool m_closing = false;
    bool m_ended = false; // the client went away or reading failed
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    std::function<void()> m_reader;
    std::vector<char> m_out; // bytes waiting to be sent, from m_outHead on
    size_t m_outHead = 0;
};

class LanPeerServer : public QTcpServer
{
    Q_OBJECT

public:
    using QTcpServer::QTcpServer;
    ~LanPeerServer() override;

    // The next accepted connection, made a child of parent, or nullptr when
    // none waits. newConnection() announces them.
    LanPeerConnection* nextConnection(QObject* parent);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    std::vector<qintptr> m_accepted;
};

#endif
