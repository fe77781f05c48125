// Test side of the peer tests: a client made of a QTcpSocket and a second
// ZVProtocolResolver, which records every reply and push it decodes.
#ifndef LANPEER_CLIENT_H
#define LANPEER_CLIENT_H

#include <QList>
#include <QString>
#include <QTcpSocket>
#include <QVariant>

#include <ostream>

#include "lanpeervalue.h"
#include "zvprotocolresolver.h"

// One decoded message: the name of the callback setter it came through and
// its arguments (lanpeervalue.h).
struct ClientCall {
    QString name;
    QVariantList args;
    bool operator==(const ClientCall& o) const { return name == o.name && args == o.args; }
};
void PrintTo(const ClientCall& call, std::ostream* os);
void PrintTo(const QVariant& value, std::ostream* os);

template <typename... T>
ClientCall clientCall(const char* name, const T&... args)
{
    return ClientCall{QString::fromLatin1(name), QVariantList{lanPeerValue(args)...}};
}

class TestClient
{
public:
    static constexpr int kWaitMs = 5000;

    TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool connectTo(quint16 port);
    // Waits until at least n calls have been recorded.
    bool waitForCalls(int n, int timeoutMs = kWaitMs);
    // Waits for the first recorded call with that name at or after index
    // `from`; an empty name on failure.
    ClientCall waitForCall(const char* name, int from = 0, int timeoutMs = kWaitMs);
    QStringList callNames() const;

    void record(const char* name, QVariantList args);

    ZVProtocolResolver resolver;
    QTcpSocket socket;
    QList<ClientCall> calls;
    int connectionId = 0; // the peer's id of this connection, when known
};

#endif
