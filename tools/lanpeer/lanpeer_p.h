// Inner state of LanPeer and the route table that ties the resolver's
// request callbacks to the peer's handlers.
#ifndef LANPEER_P_H
#define LANPEER_P_H

#include <QAtomicInteger>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QRecursiveMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <map>
#include <memory>
#include <type_traits>

#include "lanpeer.h"
#include "lanpeervalue.h"
#include "zvprotocolresolver.h"

class LanPeerPrivate;

// One client connection: its socket and its own resolver.
struct LanPeerSession {
    static constexpr int kBufferSize = 10240; // the client's frame size

    LanPeerSession(LanPeerPrivate* owner, int connectionId, QTcpSocket* tcp);
    ~LanPeerSession();
    LanPeerSession(const LanPeerSession&) = delete;
    LanPeerSession& operator=(const LanPeerSession&) = delete;

    ZVProtocolResolver& resolver() { return *m_resolver; }

    LanPeerPrivate* peer;
    int id;
    QTcpSocket* socket;
    bool loggedIn = false;
    bool isAdmin = false;
    QString account;

private:
    std::unique_ptr<ZVProtocolResolver> m_resolver;
};

namespace lanpeer {

constexpr quint16 kLoginMethod = 0x0000;

// One request the peer takes: its method id, the flag it travels with, and
// the function that registers its callback with a session's resolver.
struct Route {
    quint16 method;
    quint8 flag;
    void (*install)(ZVProtocolResolver&);
};

struct RouteTable {
    const Route* rows;
    int count;
};

template <int N>
RouteTable tableOf(const Route (&rows)[N])
{
    return RouteTable{rows, N};
}

// Every family file of the peer hands out its table.
RouteTable loginRoutes();
RouteTable groupRoutes();
RouteTable userRoutes();
RouteTable permissionRoutes();
RouteTable priceRoutes();
RouteTable machineRoutes();

void recordRequest(LanPeerSession& session, quint16 method, quint8 flag, QVariantList args);
QRecursiveMutex& dataMutex(LanPeerSession& session);

// The callback every route installs: records the request, then lets the
// handler answer. Before a good login only the login itself is answered.
template <quint16 Method, quint8 Flag, auto Handler, typename... A>
void receive(void* context, A... args)
{
    auto* session = static_cast<LanPeerSession*>(context);
    recordRequest(*session, Method, Flag, QVariantList{lanPeerValue(args)...});
    if constexpr (!std::is_same_v<decltype(Handler), std::nullptr_t>) {
        if (Method != kLoginMethod && !session->loggedIn)
            return;
        QMutexLocker lock(&dataMutex(*session));
        Handler(*session, args...);
    }
}

template <quint16 Method, quint8 Flag, auto Handler, typename... A>
void installRoute(ZVProtocolResolver& resolver, void (ZVProtocolResolver::*setter)(void (*)(void*, A...)))
{
    (resolver.*setter)(&receive<Method, Flag, Handler, A...>);
}

} // namespace lanpeer

// A table row: the resolver's callback setter, the method id and flag of the
// request, and the handler, a function taking (LanPeerSession&, the
// callback's arguments...), or nullptr to record the request only.
#define LANPEER_ROUTE(setter, method, flag, handler)                                                         \
    lanpeer::Route                                                                                           \
    {                                                                                                        \
        (method), (flag), [](ZVProtocolResolver& r) {                                                        \
            lanpeer::installRoute<(method), (flag), (handler)>(r, &ZVProtocolResolver::setter);              \
        }                                                                                                    \
    }

class LanPeerPrivate
{
public:
    explicit LanPeerPrivate(LanPeer* owner, const LanPeerSeed& seed);

    // Runs f in the peer's thread and waits for it.
    template <typename F>
    void inPeerThread(F f)
    {
        if (QThread::currentThread() == q->thread())
            f();
        else
            QMetaObject::invokeMethod(q, f, Qt::BlockingQueuedConnection);
    }

    bool listen(quint16 port);
    void accept();
    void readFrom(int id);
    void dropSession(int id);
    void closeEverything();
    bool closeConnection(int id);
    bool setMachineState(const QString& uuid, int state);
    void advanceTimerMachine();

    // Sends to every logged-in session.
    template <typename F>
    void broadcast(F f)
    {
        for (auto& entry : sessions)
            if (entry.second->loggedIn)
                f(*entry.second);
    }

    // Pushes after a good login: groups, machines, users, operators (a
    // client files machines, users and operators under groups it knows).
    void sendInitialData(LanPeerSession& session);
    void sendMachineState(LanPeerSession& session, const mac_info& machine);

    mac_info* machine(const QString& uuid);
    user_info* user(const QString& account);
    operator_user* findOperator(const QString& user);

    LanPeer* q;
    QTcpServer* server;
    QTimer* stateTimer;
    LanPeerLog log;
    mutable QRecursiveMutex dataMutex; // guards data and the session list
    LanPeerSeed data;
    std::map<int, std::unique_ptr<LanPeerSession>> sessions;
    int nextId = 1;
    int timerCursor = 0;
    QAtomicInteger<quint16> boundPort = 0;
    QString lastError;
};

#endif
