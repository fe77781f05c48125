// The dispatcher's life: single instance, its thread, and the network
// client's lifetime (login, cancel, refusal, failure).
#include "qdealcenter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QReadLocker>
#include <QThread>
#include <QWriteLocker>

#include "zvuvclient.h"
#include "zvuvreadbatch.h"

QDealCenter* QDealCenter::instance()
{
    // Made by the first caller of any thread; the others wait for it.
    static QDealCenter* const center = new QDealCenter;
    return center;
}

QDealCenter::QDealCenter(QObject* parent)
    : QObject(parent)
{
    // Before anything can emit: queued signals copy their arguments through
    // these registrations.
    registerDealMetaTypes();

    // Work for the GUI thread, where the views of the records live, is
    // queued through this object. The first instance() call may come from
    // any thread (a network callback, say), so it is placed there explicitly.
    guiContext = new QObject;
    recordQueue = new DKWorkQueue(kRecordSliceMs, guiContext);
    if (QCoreApplication* app = QCoreApplication::instance())
        guiContext->moveToThread(app->thread());
    // Made before the move below, so that it goes to the dispatcher's thread.
    results = new DKWorkQueue(kRecordSliceMs, this);
    placeStateModels();

    // The login answer is emitted on the loop thread; it arrives here queued,
    // ahead of any failure that the same connection reports later.
    connect(this, &QDealCenter::sLoginResult, this,
            [this](bool result, int, bool, bool) { onLoginResult(result); });

    workThread = new QThread;
    workThread->setObjectName(QStringLiteral("QDealCenter"));
    connect(workThread, &QThread::started, this, &QDealCenter::start);
    connect(workThread, &QThread::finished, workThread, &QObject::deleteLater);
    moveToThread(workThread);
    workThread->start();
}

QDealCenter::~QDealCenter()
{
    contentClear();
    delete guiContext;
}

void QDealCenter::shutdown()
{
    QThread* thread = workThread;
    if (!thread || thread == QThread::currentThread() || !thread->isRunning())
        return;
    // Everything queued before this runs first; the client's deletion is
    // deferred and happens when the thread ends.
    QThread* caller = QThread::currentThread();
    QMetaObject::invokeMethod(this, [this, caller] {
        dropClient();
        // Unfinished fetches take their temporary files with them; the
        // program is quitting and nothing will finish them.
        tsfClear();
        // Anything that still reaches the dispatcher runs on the caller's
        // thread, instead of waiting forever for a stopped one.
        moveToThread(caller);
    }, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    // The finished thread deletes itself later.
    workThread = nullptr;
}

bool QDealCenter::isRunning() const
{
    return workThread && workThread->isRunning();
}

bool QDealCenter::hasClient() const
{
    QReadLocker lock(&clientLock);
    return uvClient != nullptr;
}

QString QDealCenter::loginAccount() const
{
    QReadLocker lock(&clientLock);
    return uvClient ? uvClient->user() : QString();
}

qint64 QDealCenter::bytesAwaitingDispatcher() const
{
    QReadLocker lock(&clientLock);
    return uvClient ? uvClient->bytesAwaitingDispatcher() : 0;
}

bool QDealCenter::isLoggedIn() const
{
    return sessionLoggedIn.load();
}

void QDealCenter::noteLoginAccepted(const ZVUVClient* client)
{
    // Under the client lock, so that a drop racing with the answer either
    // comes after it (and clears the flag) or is seen here.
    QReadLocker lock(&clientLock);
    if (uvClient == client)
        sessionLoggedIn = true;
}

void QDealCenter::start()
{
    // The client must belong to the dispatcher's thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "start", Qt::QueuedConnection);
        return;
    }
    QWriteLocker lock(&clientLock);
    if (uvClient)
        return;
    uvClient = new ZVUVClient;
    const quint64 serial = ++clientSerial;
    clientConnecting = false;
    sessionLoggedIn = false;
    // A failure may still be queued when its client has already been
    // dropped; the serial tells such stale reports apart.
    connect(uvClient, &ZVUVClient::sConnectFailed, this, [this, serial] { onClientFailed(serial); });
    // Sends that stopped at a full write queue go on once it has drained.
    connect(uvClient, &ZVUVClient::sWriteRoom, this, [this] { continueSends(); }, Qt::QueuedConnection);
}

void QDealCenter::login(const QString& ip, const QString& user, const QString& password)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "login", Qt::QueuedConnection, Q_ARG(QString, ip), Q_ARG(QString, user),
                                  Q_ARG(QString, password));
        return;
    }
    // A client that an earlier login already set going (connecting, or
    // connected and waiting) is not reused: every login gets a fresh
    // connection.
    if (clientConnecting)
        dropClient();
    start();
    if (!uvClient)
        return;
    ++sessionSerial;
    openedSession = sessionSerial;
    uvClient->setSession(sessionSerial);
    uvClient->setLoginInfo(ip, user, password);
    uvClient->connectServer();
    clientConnecting = true;
}

void QDealCenter::cancelLogin()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "cancelLogin", Qt::QueuedConnection);
        return;
    }
    dropClient();
}

void QDealCenter::connectFailedReadyToDelete()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "connectFailedReadyToDelete", Qt::QueuedConnection);
        return;
    }
    const bool wasLoggedIn = sessionLoggedIn.load();
    dropClient();
    // After a successful login the session's records go before the login
    // dialog comes back, so that the next account starts from nothing. Both
    // are queued to the GUI thread, in this order. The session has already
    // ended with its client: a login started meanwhile keeps its own.
    if (wasLoggedIn)
        QMetaObject::invokeMethod(guiContext, [this] { clearRecords(); }, Qt::QueuedConnection);
    emit sConnectFailed();
}

void QDealCenter::onLoginResult(bool result)
{
    // An accepted login was noted by the client as it arrived.
    if (!uvClient || result)
        return;
    // A refused login leaves no connection behind: the next login connects
    // afresh instead of reusing a connection the server has judged.
    dropClient();
}

void QDealCenter::onClientFailed(quint64 serial)
{
    if (serial != clientSerial)
        return;
    connectFailedReadyToDelete();
}

void QDealCenter::dropClient()
{
    ZVUVClient* client = nullptr;
    {
        // Waits for request slots that are using the client right now;
        // later ones find no client.
        QWriteLocker lock(&clientLock);
        // What the client still reads until its loop has seen the close is
        // of no use to anyone.
        if (uvClient)
            endSession(uvClient->session());
        client = uvClient;
        uvClient = nullptr;
        ++clientSerial;
        ++sessionSerial;
        clientConnecting = false;
        sessionLoggedIn = false;
    }
    // Results of the client still waiting are the dropped session's.
    results->clear();
    if (!client)
        return;
    disconnect(client, nullptr, this, nullptr);
    client->close();
    client->deleteLater();
}

QStringList QDealCenter::getAllMacUuids() const
{
    QStringList uuids;
    for (const QString& lv1Name : lv1Names) {
        const lv1_group* lv1 = groupMap.value(lv1Name);
        if (!lv1)
            continue;
        for (const QString& lv2Name : lv1->lv2Order) {
            if (const lv2_group* lv2 = lv1->lv2Groups.value(lv2Name))
                uuids += lv2->macUuids;
        }
    }
    return uuids;
}

void QDealCenter::endSession(quint64 session)
{
    quint64 ended = endedSession.load();
    while (ended < session && !endedSession.compare_exchange_weak(ended, session)) {
    }
}

DKWorkQueue::Job QDealCenter::sessionJob(DKWorkQueue::Job job) const
{
    const quint64 session = ZVUVReadBatch::runningSession();
    if (session == 0)
        return job;
    return [this, session, job = std::move(job)]() mutable { return sessionEnded(session) || job(); };
}

void QDealCenter::contentClear()
{
    // At logout the connection is dropped only after this, on the
    // dispatcher's thread; until then it may still deliver pushes and
    // replies, which must not fill the emptied records again.
    endSession(openedSession.load());
    clearRecords();
}

void QDealCenter::clearRecords()
{
    // Record work still queued belongs to the records cleared here.
    recordQueue->clear();
    qDeleteAll(groupMap);
    groupMap.clear();
    lv1Names.clear();
    qDeleteAll(userMap);
    userMap.clear();
    userAccounts.clear();
    adminAccounts.clear();
    qDeleteAll(macMap);
    macMap.clear();
    operatorUsers.clear();
    qDeleteAll(operatorMap);
    operatorMap.clear();
    operatorNameMap.clear();
    clearStateTrees();
    oeeClear();
    tsfClear();
}
