// ZVPortProbe: the GUI thread's non-blocking port probe. start() begins a
// TCP connect to ip:port and returns at once; sFinished(open) follows when
// the connection is accepted (true), refused or failed (false), or after
// about 1 s (false). One probe is in flight at a time: a start while one
// runs is skipped and returns false.
#ifndef ZVPORTPROBE_H
#define ZVPORTPROBE_H

#include <QObject>
#include <QTimer>

class QTcpSocket;

class ZVPortProbe : public QObject
{
    Q_OBJECT

public:
    explicit ZVPortProbe(QObject* parent = nullptr);
    ~ZVPortProbe() override;

    // False when a probe is already running (this tick is skipped) or ip
    // is no IP address, such as an empty text or a host name (then
    // sFinished(false) follows at once, and nothing is looked up).
    bool start(const QString& ip, int port);
    bool isRunning() const { return m_socket != nullptr; }
    // The answer of the last finished probe.
    bool lastResult() const { return m_lastResult; }
    void setTimeout(int ms) { m_timeoutMs = ms; }

signals:
    void sFinished(bool open);

private:
    void finish(bool open);

    QTcpSocket* m_socket = nullptr;
    QTimer m_deadline;
    int m_timeoutMs = 1000;
    bool m_lastResult = false;
};

#endif
