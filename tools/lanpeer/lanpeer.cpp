// LanPeer core: the listening socket, one session (socket + resolver) per
// connection, the received log, state pushes and shutdown.
#include "lanpeer.h"
#include "lanpeer_p.h"
#include "lanpeerdispatcher.h"
#include "lanpeerclock.h"

#include <QDateTime>
#include <QLocale>
#include <QMetaMethod>

#include <algorithm>
#include <utility>
#include <cstdlib>

namespace {

// Whether a fetch of the session streams: its pace comes from the socket's
// bytesWritten, which only writes through the socket's queue report.
bool streamsFetch(const LanPeerSession& session)
{
    return std::any_of(session.tasks.cbegin(), session.tasks.cend(),
        [](const LanPeerTask& t) { return t.state == LanPeerTask::Streaming; });
}

// The resolver hands over every frame in a calloc'd buffer, released here.
// A frame goes straight to the kernel when nothing waits before it: through
// the queue, a reply would first switch the write notifier on and off again
// (a wake-up of the event loop each) before it left.
void writeFrame(void* context, char* frame, int length)
{
    auto* session = static_cast<LanPeerSession*>(context);
    if (session && session->holding && !session->dropped && length > 0) {
        session->held.append(QByteArray(frame, length));
    } else if (session && session->socket && !session->dropped && length > 0)
        session->socket->write(frame, length, !session->holdWrites && !streamsFetch(*session));
    std::free(frame);
}

const lanpeer::RouteTable& allRoutes(int index)
{
    static const lanpeer::RouteTable tables[] = {
        lanpeer::loginRoutes(),
        lanpeer::groupRoutes(),
        lanpeer::userRoutes(),
        lanpeer::permissionRoutes(),
        lanpeer::priceRoutes(),
        lanpeer::machineRoutes(),
        lanpeer::fileRoutes(),
        lanpeer::transferRoutes(),
        lanpeer::screenRoutes(),
        lanpeer::logRoutes(),
        lanpeer::appRoutes(),
        lanpeer::planRoutes(),
        lanpeer::oeeRoutes(),
    };
    return tables[index];
}

constexpr int kRouteTableCount = 13;

} // namespace

// ------------------------------------------------------------------ session

LanPeerSession::LanPeerSession(LanPeerPrivate* owner, int connectionId, LanPeerConnection* tcp)
    : peer(owner)
    , id(connectionId)
    , socket(tcp)
    , m_resolver(std::make_unique<ZVProtocolResolver>(kBufferSize))
{
    m_resolver->setReceiveData(this);
    m_resolver->setParsePackResult(&writeFrame);
    for (int t = 0; t < kRouteTableCount; ++t) {
        const lanpeer::RouteTable& table = allRoutes(t);
        for (int i = 0; i < table.count; ++i)
            table.rows[i].install(*m_resolver);
    }
}

LanPeerSession::~LanPeerSession()
{
    // The resolver goes first: nothing may write to a socket being dropped.
    m_resolver.reset();
    QObject::disconnect(socket, nullptr, peer->q, nullptr);
    // What the kernel takes of what was written still goes out. A stop does
    // not wait for the client: input it sent that is still unread turns the
    // end into a reset, and the kernel drops what it had not sent yet.
    socket->flush();
    socket->abort();
    socket->deleteLater();
}

void lanpeer::recordRequest(LanPeerSession& session, quint16 method, quint8 flag, std::unique_ptr<LanPeerArgs> args)
{
    session.peer->record(session.id, method, flag, std::move(args));
}

bool lanpeer::takeRefusal(LanPeerSession& session, quint16 method)
{
    QMap<quint16, int>& refusals = session.peer->refusals;
    auto it = refusals.find(method);
    if (it == refusals.end())
        return false;
    if (--it.value() <= 0)
        refusals.erase(it);
    return true;
}

bool lanpeer::takeHold(LanPeerSession& session, quint16 method)
{
    QMap<quint16, int>& holds = session.peer->holds;
    auto it = holds.find(method);
    if (it == holds.end())
        return false;
    if (--it.value() <= 0)
        holds.erase(it);
    return true;
}

QRecursiveMutex& lanpeer::dataMutex(LanPeerSession& session)
{
    return session.peer->dataMutex;
}

// ------------------------------------------------------------------ private

LanPeerPrivate::LanPeerPrivate(LanPeer* owner, const LanPeerSeed& seed)
    : q(owner)
    , server(new LanPeerServer(owner))
    , stateTimer(new QTimer(owner))
    , data(seed)
{
    QObject::connect(server, &QTcpServer::newConnection, q, [this] { accept(); });
    QObject::connect(stateTimer, &QTimer::timeout, q, [this] { advanceTimerMachine(); });
    paceTimer = new QTimer(owner);
    screenTimer = new QTimer(owner);
    liveTimer = new QTimer(owner);
    QObject::connect(liveTimer, &QTimer::timeout, q, [this] {
        QMutexLocker lock(&dataMutex);
        liveRound();
    });
    QObject::connect(paceTimer, &QTimer::timeout, q, [this] {
        QMutexLocker lock(&dataMutex);
        lanpeer::paceTick(*this);
    });
    QObject::connect(screenTimer, &QTimer::timeout, q, [this] {
        QMutexLocker lock(&dataMutex);
        lanpeer::screenTick(*this);
    });
}

bool LanPeerPrivate::listen(quint16 port)
{
    if (server->isListening())
        server->close();
    // Loopback only: the peer is a test fixture, never a service on the LAN.
    if (!server->listen(QHostAddress::LocalHost, port)) {
        lastError = server->errorString();
        boundPort.storeRelease(0);
        return false;
    }
    lastError.clear();
    boundPort.storeRelease(server->serverPort());
    return true;
}

void LanPeerPrivate::accept()
{
    while (LanPeerConnection* socket = server->nextConnection(q)) {
        const int id = nextId++;
        {
            QMutexLocker lock(&dataMutex);
            sessions.emplace(id, std::make_unique<LanPeerSession>(this, id, socket));
        }
        socket->setReader([this, id] { readFrom(id); });
        QObject::connect(socket, &LanPeerConnection::bytesWritten, q, [this, id] { writtenTo(id); });
        // Dropped later, never inside a signal of the socket or a resolver
        // callback further up the stack.
        QObject::connect(socket, &LanPeerConnection::disconnected, q, [this, id] {
            QMetaObject::invokeMethod(q, [this, id] { dropSession(id); }, Qt::QueuedConnection);
        });
        emit q->connectionOpened(id);
    }
}

void LanPeerPrivate::readFrom(int id)
{
    const auto it = sessions.find(id);
    if (it == sessions.end())
        return;
    LanPeerSession& session = *it->second;
    // In pieces of a fixed size rather than all at once: an upload can
    // leave megabytes waiting, and a fresh buffer of that size each time
    // costs more than the parse.
    constexpr int kReadBlock = 256 * 1024;
    if (session.readBuffer.empty())
        session.readBuffer.resize(kReadBlock);
    // At most this much per turn of the event loop: an upload that keeps
    // the socket full must not hold back the peer's timers (its state
    // pushes among them) until it ends. What is left is read next turn, as
    // the socket still has bytes to read.
    constexpr qint64 kReadTurn = 1024 * 1024;
    for (qint64 taken = 0; taken < kReadTurn;) {
        const qint64 size = qint64(session.readBuffer.size());
        const qint64 n = session.socket->read(session.readBuffer.data(), size);
        if (n <= 0)
            break;
        taken += n;
        session.parsing = true;
        session.resolver().parseReceive(session.readBuffer.data(), int(n));
        session.parsing = false;
        if (session.dropped) {
            delete &session; // dropSession left it to this read
            return;
        }
        // A short read took all there was: asking again would only cost a
        // call that finds nothing (more arriving meanwhile wakes us again).
        if (n < size)
            break;
    }
    // What had to wait goes out now rather than on the next round of the
    // event loop. Not while a fetch streams: its window is what lets state
    // pushes in between.
    if (!streamsFetch(session))
        session.socket->flush();
}

void LanPeerPrivate::record(int connection, quint16 method, quint8 flag, std::unique_ptr<LanPeerArgs> args)
{
    // The arguments are turned at once only for someone who listens.
    static const QMetaMethod announce = QMetaMethod::fromSignal(&LanPeer::requestReceived);
    if (!q->isSignalConnected(announce)) {
        log.append(connection, method, flag, std::move(args));
        return;
    }
    const LanPeerRequest entry = log.append(connection, method, flag, args ? args->values() : QVariantList());
    emit q->requestReceived(entry);
}

void LanPeerPrivate::writtenTo(int id)
{
    const auto it = sessions.find(id);
    if (it == sessions.end())
        return;
    QMutexLocker lock(&dataMutex);
    lanpeer::pumpDownloads(*it->second);
}

void LanPeerPrivate::dropSession(int id)
{
    std::unique_ptr<LanPeerSession> gone;
    {
        QMutexLocker lock(&dataMutex);
        const auto it = sessions.find(id);
        if (it == sessions.end())
            return;
        gone = std::move(it->second);
        sessions.erase(it);
    }
    if (gone->parsing) {
        gone->dropped = true;
        gone.release(); // the read parsing its bytes further up the stack deletes it
    }
    gone.reset();
    emit q->connectionClosed(id);
}

void LanPeerPrivate::closeEverything()
{
    stateTimer->stop();
    liveTimer->stop();
    paceTimer->stop();
    screenTimer->stop();
    server->close();
    boundPort.storeRelease(0);
    QList<int> ids;
    {
        QMutexLocker lock(&dataMutex);
        for (const auto& entry : sessions)
            ids.append(entry.first);
    }
    for (int id : ids)
        dropSession(id);
}

bool LanPeerPrivate::closeConnection(int id)
{
    const auto it = sessions.find(id);
    if (it == sessions.end() || !it->second->socket->isConnected())
        return false;
    it->second->socket->disconnectFromHost();
    return true;
}

bool LanPeerPrivate::setMachineState(const QString& uuid, int state)
{
    QMutexLocker lock(&dataMutex);
    mac_info* m = machine(uuid);
    if (!m || state < 0 || state > 3)
        return false;
    m->state = static_cast<unsigned char>(state);
    if (state == 0)
        livePower.remove(uuid); // switched off: its next live piece opens a new power period
    const mac_info now = *m;
    broadcast([&](LanPeerSession& s) { sendMachineState(s, now); });
    emit q->machineStatePushed(uuid, state);
    return true;
}

void LanPeerPrivate::advanceTimerMachine()
{
    QString uuid;
    int state = 0;
    {
        QMutexLocker lock(&dataMutex);
        if (data.machines.isEmpty())
            return;
        // Kept below the machine count: a cursor that only grew would pass
        // the int range after 2^31 ticks and index before the list.
        timerCursor %= data.machines.size();
        const mac_info& m = data.machines.at(timerCursor++);
        uuid = m.uuid;
        state = (m.state + 1) % 4;
    }
    setMachineState(uuid, state);
    if (state == 2)
        q->pushWorkLog(uuid, QStringLiteral("T1001.dst"), 1, 60);
    else if (state == 3 && !data.outShutItems.isEmpty())
        q->pushOeeAbnormal(uuid, data.outShutItems.first(), 60);
}

void LanPeerPrivate::sendInitialData(LanPeerSession& session)
{
    ZVProtocolResolver& r = session.resolver();
    // An account that is no administrator is served the groups granted to
    // it and their machines only: the client shows what it is sent.
    QStringList lv1Names = data.lv1Names;
    QMap<QString, QStringList> groups = data.groups;
    QList<mac_info> machines = data.machines;
    if (!session.isAdmin) {
        lv1Names.clear();
        groups.clear();
        for (const QString& lv1 : data.lv1Names) {
            QStringList lv2Names;
            for (const QString& lv2 : data.groups.value(lv1))
                if (sees(session, lv1, lv2))
                    lv2Names.append(lv2);
            if (lv2Names.isEmpty())
                continue;
            lv1Names.append(lv1);
            groups.insert(lv1, lv2Names);
        }
        machines.erase(std::remove_if(machines.begin(), machines.end(),
                           [&](const mac_info& m) { return !sees(session, m.lv1Name, m.lv2Name); }),
            machines.end());
    }
    // A machine's day total is what its runs of today add up to, as its
    // day page sums them and as a finished piece's push counts on.
    const QHash<QString, int> totals = data.dayTotals(lanpeerclock::todayText());
    for (mac_info& m : machines)
        m.dateTotal = totals.value(m.uuid);
    r.lanAddGroup(lv1Names, groups);
    r.lanMacInfo(machines);

    // Passwords go only to administrators, who manage the accounts.
    QList<user_info> users = data.users;
    QMap<QString, operator_user> operators = data.operatorMap();
    if (!session.isAdmin) {
        for (user_info& u : users)
            u.password.clear();
        for (operator_user& o : operators)
            o.password.clear();
    }
    r.lanUserInfo(users);
    r.lanOperatorUserInfo(data.operatorUsers(), operators);
    // The client has no request for the OEE settings: it keeps what is pushed.
    lanpeer::sendOeeSettings(session);
}

bool LanPeerPrivate::sees(const LanPeerSession& session, const QString& lv1, const QString& lv2)
{
    if (session.isAdmin)
        return true;
    const user_info* u = user(session.account);
    return u && u->mapGroups.value(lv1).contains(lv2);
}

void LanPeerPrivate::sendMachineState(LanPeerSession& session, const mac_info& m)
{
    if (!sees(session, m.lv1Name, m.lv2Name))
        return;
    session.resolver().lanMacStateResponse(m.uuid, m.macName, m.state, m.ip);
}

// These three are not the seed's const lookups with the const cast away:
// walking the lists for writing makes the peer's copy of the seed its own
// first, so a change through the result never reaches another copy sharing
// the lists (the tests keep one to compare with).
mac_info* LanPeerPrivate::machine(const QString& uuid)
{
    for (mac_info& m : data.machines)
        if (equalText(m.uuid, uuid))
            return &m;
    return nullptr;
}

user_info* LanPeerPrivate::user(const QString& account)
{
    for (user_info& u : data.users)
        if (u.account == account)
            return &u;
    return nullptr;
}

operator_user* LanPeerPrivate::findOperator(const QString& user)
{
    for (operator_user& o : data.operators)
        if (o.user == user)
            return &o;
    return nullptr;
}

// ------------------------------------------------------------------ LanPeer

LanPeer::LanPeer(const LanPeerSeed& seed, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<LanPeerPrivate>(this, seed))
{
    qRegisterMetaType<LanPeerRequest>();
}

LanPeer::~LanPeer()
{
    d->closeEverything();
}

bool LanPeer::listen(quint16 port)
{
    bool ok = false;
    d->inPeerThread([&] { ok = d->listen(port); });
    return ok;
}

quint16 LanPeer::port() const
{
    return d->boundPort.loadAcquire();
}

bool LanPeer::isListening() const
{
    return d->boundPort.loadAcquire() != 0;
}

QString LanPeer::errorString() const
{
    QString text;
    d->inPeerThread([&] { text = d->lastError; });
    return text;
}

LanPeerLog& LanPeer::log()
{
    return d->log;
}

LanPeerSeed LanPeer::data() const
{
    QMutexLocker lock(&d->dataMutex);
    return d->data;
}

QList<int> LanPeer::connections() const
{
    QMutexLocker lock(&d->dataMutex);
    QList<int> ids;
    for (const auto& entry : d->sessions)
        ids.append(entry.first);
    return ids;
}

QList<int> LanPeer::loggedInConnections() const
{
    QMutexLocker lock(&d->dataMutex);
    QList<int> ids;
    for (const auto& entry : d->sessions)
        if (entry.second->loggedIn)
            ids.append(entry.first);
    return ids;
}

bool LanPeer::pushMachineState(const QString& uuid, int state)
{
    bool ok = false;
    d->inPeerThread([&] { ok = d->setMachineState(uuid, state); });
    return ok;
}

bool LanPeer::pushMachineName(const QString& uuid, const QString& name)
{
    bool ok = false;
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        ok = d->renameMachine(uuid, name);
    });
    return ok;
}

bool LanPeer::pushGroupRemoval(const QString& lv1, const QString& lv2)
{
    bool ok = false;
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        ok = lanpeer::removeGroup(*d, lv1, lv2);
    });
    return ok;
}

bool LanPeer::removeMachineFile(const QString& uuid, const QString& path)
{
    QMutexLocker lock(&d->dataMutex);
    const auto files = d->data.machineFiles.find(uuid);
    return files != d->data.machineFiles.end() && files->remove(path) > 0;
}

bool LanPeer::setUserRights(const QString& account, int permissionValue)
{
    bool ok = false;
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        user_info* u = d->user(account);
        if (!u)
            return;
        ok = true;
        u->permissionValue = permissionValue;
        d->broadcast([&](LanPeerSession& s) {
            if (s.account == account)
                lanpeer::endLogin(s, 2);
        });
    });
    return ok;
}

void LanPeer::setStateInterval(int intervalMs)
{
    d->inPeerThread([&] {
        if (intervalMs > 0)
            d->stateTimer->start(intervalMs);
        else
            d->stateTimer->stop();
    });
}

bool LanPeer::closeConnection(int id)
{
    bool ok = false;
    d->inPeerThread([&] { ok = d->closeConnection(id); });
    return ok;
}

void LanPeer::closeAllConnections()
{
    d->inPeerThread([&] {
        QList<int> ids;
        for (const auto& entry : d->sessions)
            ids.append(entry.first);
        for (int id : ids)
            d->closeConnection(id);
    });
}

void LanPeer::corruptNextDownloadDigest()
{
    QMutexLocker lock(&d->dataMutex);
    d->corruptDigest = true;
}

void LanPeer::duplicateNextDownloadChunk(int index)
{
    QMutexLocker lock(&d->dataMutex);
    d->duplicateChunk = qMax(0, index);
}

void LanPeer::cutNextDownloadAfter(int chunks)
{
    QMutexLocker lock(&d->dataMutex);
    d->cutAfterChunks = qMax(0, chunks);
}

void LanPeer::echoNextTaskLocalPath(const QString& path)
{
    QMutexLocker lock(&d->dataMutex);
    d->replaceLocalPath = true;
    d->localPath = path;
}

void LanPeer::injectNextFileList(const QStringList& names)
{
    QMutexLocker lock(&d->dataMutex);
    d->injectNames = true;
    d->injectedNames = names;
}

void LanPeer::setTransferPace(int chunksPerTick, int tickMs)
{
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        d->paceChunks = qMax(0, chunksPerTick);
        if (d->paceChunks > 0 && tickMs > 0)
            d->paceTimer->start(tickMs);
        else
            d->paceTimer->stop();
    });
}

void LanPeer::refuseNext(quint16 method)
{
    QMutexLocker lock(&d->dataMutex);
    ++d->refusals[method];
}

void LanPeer::setRightsRefused(const QString& uuid, bool refused)
{
    QMutexLocker lock(&d->dataMutex);
    if (refused)
        d->rightsRefused.insert(uuid);
    else
        d->rightsRefused.remove(uuid);
}

void LanPeer::holdNext(quint16 method, int count)
{
    QMutexLocker lock(&d->dataMutex);
    if (count > 0)
        d->holds[method] += count;
}

int LanPeer::releaseHeld()
{
    int count = 0;
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        for (auto& entry : d->sessions) {
            LanPeerSession& s = *entry.second;
            const QList<QByteArray> frames = std::exchange(s.held, {});
            if (s.dropped)
                continue;
            for (const QByteArray& frame : frames)
                s.socket->write(frame.constData(), frame.size(), false);
            count += frames.size();
            s.socket->flush();
        }
    });
    return count;
}

int LanPeer::heldCount() const
{
    QMutexLocker lock(&d->dataMutex);
    int count = 0;
    for (const auto& entry : d->sessions)
        count += entry.second->held.size();
    return count;
}

void LanPeer::failNextTasks(int n)
{
    QMutexLocker lock(&d->dataMutex);
    d->failTasks = qMax(0, n);
}

void LanPeer::setScreenFrames(int intervalMs, int width, int height)
{
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        if (width > 0 && height > 0) {
            d->data.screen.width = width;
            d->data.screen.height = height;
        }
        if (intervalMs > 0)
            d->screenTimer->start(intervalMs);
        else
            d->screenTimer->stop();
    });
}

void LanPeer::setScreenPng(int side)
{
    // Made here, outside the peer's thread: 4096 x 4096 takes a moment.
    int paletteAt = 0;
    const QByteArray png = side > 0 ? lanpeer::palettePng(qBound(16, side, 8192), &paletteAt) : QByteArray();
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        d->pngFrame = png;
        d->pngPalette = paletteAt;
        if (side > 0) {
            d->data.screen.width = qBound(16, side, 8192);
            d->data.screen.height = d->data.screen.width;
        }
    });
}

qint64 LanPeer::queuedBytes() const
{
    qint64 total = 0;
    d->inPeerThread([&] {
        for (const auto& entry : d->sessions)
            total += entry.second->socket->bytesToWrite();
    });
    return total;
}

int LanPeer::pushRawScreen(const QString& uuid, const QByteArray& bytes)
{
    int count = 0;
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        d->broadcast([&](LanPeerSession& s) {
            if (s.remoteModes.value(uuid) != 0) {
                s.resolver().lanRemoteUpdateScreenResponse(uuid, bytes);
                ++count;
            }
        });
    });
    return count;
}

QByteArray LanPeer::screenFrame(const QString& uuid) const
{
    QMutexLocker lock(&d->dataMutex);
    return lanpeer::screenFrame(*d, uuid);
}

QPoint LanPeer::touchMark(const QString& uuid) const
{
    QMutexLocker lock(&d->dataMutex);
    return d->touchMarks.value(uuid, QPoint(-1, -1));
}

int LanPeer::pushRemoteScreen(const QString& uuid)
{
    int count = 0;
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        d->broadcast([&](LanPeerSession& s) {
            if (s.remoteModes.value(uuid) != 0) {
                lanpeer::sendRemoteScreen(s, uuid);
                ++count;
            }
        });
    });
    return count;
}

int LanPeer::runScript(const std::function<void(ZVProtocolResolver&)>& script)
{
    int count = 0;
    d->inPeerThread([&] {
        d->broadcast([&](LanPeerSession& s) {
            // What one script sends leaves in one write.
            s.holdWrites = true;
            script(s.resolver());
            s.holdWrites = false;
            s.socket->flush();
            ++count;
        });
    });
    return count;
}

void LanPeer::pushOeeSettings()
{
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        d->broadcast([](LanPeerSession& s) { lanpeer::sendOeeSettings(s); });
    });
}

bool LanPeer::pushOeeRunTime(const QString& uuid, const QString& date, int seconds)
{
    bool ok = false;
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        if (!d->machine(uuid))
            return;
        ok = true;
        const QList<QVariant> rows{QVariant(QVariantList{uuid, date, seconds})};
        d->broadcast([&](LanPeerSession& s) { s.resolver().lanUpdateOEEMacRunTimeResult(rows); });
    });
    return ok;
}

bool LanPeer::pushOeeAbnormal(const QString& uuid, const QString& type, int seconds)
{
    bool ok = false;
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        if (!d->machine(uuid) || type.isEmpty() || seconds < 1)
            return;
        ok = true;
        const QDateTime now = lanpeerclock::now();
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        const QString today = QLocale::c().toString(now.date(), QStringLiteral("yyyy-MM-dd"));
        LanPeerAbnormal stop;
        stop.uuid = uuid;
        stop.reason = qMax(0, d->data.outShutItems.indexOf(type));
        stop.kind = stop.reason >= 1 && stop.reason <= 7 ? stop.reason : 7;
        // A kind of stop has one name: a type the machines have logged
        // before keeps the kind it was logged with, so the day page names
        // the new stop as the logs do.
        for (const LanPeerAbnormal& known : qAsConst(d->data.abnormal)) {
            if (known.type == type) {
                stop.reason = known.reason;
                stop.kind = known.kind;
                stop.sub = known.sub;
                break;
            }
        }
        stop.type = type;
        stop.start = QLocale::c().toString(now.addSecs(-seconds), format);
        stop.inplace = stop.start;
        stop.end = QLocale::c().toString(now, format);
        d->data.abnormal.append(stop);
        // The client adds a pushed entry to the day it shows, so the push
        // carries this one stop, packed as the day's answer packs them:
        // kind | sub << 8 | stops << 16, to its seconds.
        const QMap<int, int> byReason{{(stop.kind & 0xff) | (stop.sub & 0xff) << 8 | 1 << 16, seconds}};
        d->broadcast([&](LanPeerSession& s) { s.resolver().lanMacAbnormalResponse(uuid, today, byReason, type, seconds); });
    });
    return ok;
}

void lanpeer::endLogin(LanPeerSession& s, int code)
{
    s.resolver().lanLogout(code);
    s.loggedIn = false;
    s.isAdmin = false;
    s.account.clear();
}

int LanPeer::pushLogout(int code, int id)
{
    int count = 0;
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        d->broadcast([&](LanPeerSession& s) {
            if (id != 0 && s.id != id)
                return;
            lanpeer::endLogin(s, code);
            ++count;
        });
    });
    return count;
}

bool LanPeer::pushWorkLog(const QString& uuid, const QString& fileName, int pieces, int seconds)
{
    bool ok = false;
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        ok = d->finishRun(uuid, fileName, pieces, seconds, lanpeerclock::now());
    });
    return ok;
}

// Who works a machine: the operator of its latest run, else one of its
// group's operators (logged in first), so a live piece is paid to someone.
QString LanPeerPrivate::operatorAt(const mac_info& m) const
{
    const LanPeerRun* latest = nullptr;
    for (const LanPeerRun& r : data.runs)
        if (r.uuid == m.uuid && !r.operatorName.isEmpty() && (!latest || r.start >= latest->start))
            latest = &r;
    if (latest)
        return latest->operatorName;
    const operator_user* member = nullptr;
    for (const operator_user& o : data.operators)
        if (o.lv1Name == m.lv1Name && o.lv2Name == m.lv2Name && (!member || (o.isLogin && !member->isLogin)))
            member = &o;
    return member ? member->name : QString();
}

bool LanPeerPrivate::finishRun(const QString& uuid, const QString& fileName, int pieces, int seconds,
    const QDateTime& start)
{
    const mac_info* m = machine(uuid);
    if (!m || fileName.isEmpty() || pieces < 1 || seconds < 0)
        return false;
    LanPeerRun run;
    run.uuid = uuid;
    run.start = QLocale::c().toString(start, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    run.fileName = fileName;
    run.pieces = pieces;
    run.seconds = seconds;
    run.operatorName = operatorAt(*m);
    data.runs.append(run);
    const QString today = QLocale::c().toString(start.date(), QStringLiteral("yyyy-MM-dd"));
    LanPeerSeed::addRunToProduction(&data.production, run);
    // The push carries the new record only (a client adds it to what it
    // shows), with the day's totals and processing seconds per file.
    work_log w;
    w.fileName = run.fileName;
    w.startTime = run.start;
    w.seconds = run.seconds;
    w.count = run.pieces;
    w.date = today;
    QMap<QString, int> totals;
    QMap<QString, oee_process_data> times;
    for (const LanPeerRun& r : qAsConst(data.runs)) {
        if (r.uuid != uuid || !r.start.startsWith(today))
            continue;
        totals[r.fileName] += r.pieces;
        times[r.fileName].processTime += r.seconds;
    }
    const QString name = m->macName;
    broadcast([&](LanPeerSession& s) { s.resolver().lanMacWorkLog(uuid, name, today, {w}, totals, times); });
    return true;
}

int LanPeer::pushLiveRound()
{
    int machines = 0;
    d->inPeerThread([&] {
        QMutexLocker lock(&d->dataMutex);
        machines = d->liveRound();
    });
    return machines;
}

void LanPeer::setLiveInterval(int intervalMs)
{
    d->inPeerThread([&] {
        if (intervalMs > 0)
            d->liveTimer->start(intervalMs);
        else
            d->liveTimer->stop();
    });
}

void LanPeer::stop()
{
    d->inPeerThread([&] { d->closeEverything(); });
}

// ------------------------------------------------------------ LanPeerThread

LanPeerThread::LanPeerThread(const LanPeerSeed& seed)
    : m_thread(std::make_unique<QThread>())
    , m_peer(new LanPeer(seed))
{
    m_thread->setObjectName(QStringLiteral("lanpeer"));
    // The peer's thread has only sockets and timers to watch, and a round
    // trip pays one turn of its loop: an epoll loop does that turn with less
    // work than Qt's own (see lanpeerdispatcher.h).
    m_thread->setEventDispatcher(new LanPeerDispatcher);
    m_peer->moveToThread(m_thread.get());
    m_thread->start();
}

LanPeerThread::~LanPeerThread()
{
    m_peer->stop();
    // The deferred delete runs in the peer's thread, at the latest when the
    // thread finishes.
    m_peer->deleteLater();
    m_thread->quit();
    m_thread->wait();
}
