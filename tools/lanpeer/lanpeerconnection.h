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
    // Every byte write() has taken so far, sent or waiting; less
    // bytesToWrite(), the bytes that have left.
    qint64 bytesTaken() const { return m_taken; }
    // Sends what waits, as much as the kernel takes now, without waiting.
    void flush();
    // Closes gracefully: the reader is called no more, what waits goes out,
    // and the client then gets an orderly end after the last byte. What the
    // client sends meanwhile is read and dropped: input left unread would
    // turn the close into a reset that loses bytes not yet delivered. The
    // descriptor closes, and disconnected() follows, once the client has
    // ended its side too, or two seconds after the peer's end at the
    // latest. A client that keeps reading gets every byte and the end,
    // whatever it sends, when the kernel has sent the last of it within
    // those two seconds.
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
    // Hands the kernel what it takes of the bytes now: how many it took,
    // or -1 when the connection failed.
    qint64 send(const char* data, size_t size);
    // Reads what has arrived; 0 when nothing waits, and at the end of the
    // input or on an error, which m_ended then tells.
    qint64 receive(char* data, qint64 size);
    // Sends what waits; closes the connection when that fails.
    void sendQueued();
    // Empties the queue, giving back the room of a large burst.
    void dropQueue();
    // A closing connection has sent everything: ends its side.
    void endSending();
    // Reads and drops input of a closing connection; closes it at the end
    // of the input once nothing waits to be sent.
    void discardInput();
    void closeNow();

    int m_fd = -1;
    bool m_closing = false;
    bool m_ended = false; // the client went away or reading failed
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    std::function<void()> m_reader;
    std::vector<char> m_out; // bytes waiting to be sent, from m_outHead on
    size_t m_outHead = 0;
    qint64 m_taken = 0;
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
