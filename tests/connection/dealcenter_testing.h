// Helpers of the dispatcher tests: waiting with a deadline, a user-interface
// bridge that records what the dispatcher asks of it, and a bare LAN server
// that decodes every request the dispatcher sends.
#ifndef DEALCENTER_TESTING_H
#define DEALCENTER_TESTING_H

#include <QDate>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

#include "dkuibridge.h"
#include "qdealcenter.h"
#include "zvprotocolresolver.h"

namespace dealtest {

// Processes the calling thread's events until pred holds or ms pass.
inline bool waitUntil(const std::function<bool()>& pred, int ms = 15000)
{
    return QTest::qWaitFor(pred, ms);
}

// Records the bridge calls (they come from the dispatcher's thread).
class RecordingBridge : public DKUiBridge
{
public:
    struct Call {
        QString what;
        QStringList texts;
    };

    RecordingBridge() { DKUiBridge::install(this); }
    ~RecordingBridge() override { DKUiBridge::install(nullptr); }

    void startProBar(const QString& title, const QString& content) override { add("startProBar", {title, content}); }
    void endProBar() override { add("endProBar", {}); }
    void messageBoxAndResult(const QString& title, const QString& content, const QString& button) override
    {
        add("messageBoxAndResult", {title, content, button});
    }
    QString dataPath() const override { return QStringLiteral("/data/folder/of/test"); }

    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    void add(const QString& what, const QStringList& texts)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(Call{what, texts});
    }

    mutable QMutex m_mutex;
    QList<Call> m_calls;
};

// ---- decoded request values as comparable variants: maps become lists of
// [key, value] pairs, lists of records lists of field lists.
inline QVariant toVariant(const QString& v) { return v; }
inline QVariant toVariant(const QStringList& v) { return v; }
inline QVariant toVariant(const QVariantList& v) { return v; }
inline QVariant toVariant(const QDate& v) { return v; }
inline QVariant toVariant(bool v) { return v; }
inline QVariant toVariant(int v) { return v; }
inline QVariant toVariant(unsigned int v) { return v; }
inline QVariant toVariant(unsigned char v) { return int(v); }
inline QVariant toVariant(unsigned short v) { return int(v); }
inline QVariant toVariant(double v) { return v; }
inline QVariant toVariant(const oee_worktime_item& v)
{
    return QVariantList{v.workInterval, v.workOn, v.workOff};
}

template <typename K, typename V>
QVariant toVariant(const QMap<K, V>& map)
{
    QVariantList out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.append(QVariant(QVariantList{toVariant(it.key()), toVariant(it.value())}));
    return out;
}

struct Request {
    QString name;
    QVariantList args;
};

// A LAN server on 127.0.0.1 (a free port) that answers nothing and records
// every request it can decode, labelled with the builder's name. Lives and
// works in the thread that creates it; wait with waitForCount, which keeps
// that thread's events going.
class RequestCapture
{
public:
    RequestCapture();
    ~RequestCapture();

    quint16 port() const { return m_server.serverPort(); }
    QList<Request> requests() const { return m_requests; }
    void clear() { m_requests.clear(); }
    bool waitForCount(int count, int ms = 5000);
    int connectionCount() const { return m_connectionCount; }
    int openConnections() const;

    void add(const QString& name, const QVariantList& args) { m_requests.append(Request{name, args}); }

private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        std::unique_ptr<ZVProtocolResolver> resolver;
    };

    void accept();

    QTcpServer m_server;
    std::vector<std::unique_ptr<Connection>> m_connections;
    QList<Request> m_requests;
    int m_connectionCount = 0;
};

// Points the dispatcher's next network client at the given local port and
// logs in there; returns when the server has seen the login request.
bool loginTo(RequestCapture& capture, const QString& user = QStringLiteral("tester"));

// Drops the dispatcher's client and waits until it is gone.
bool logoutAll();

} // namespace dealtest

#endif
