// ZVUVClient's result callbacks. The resolver calls them on the loop thread,
// inside parseReceive, with the client as context. Nearly all of them have
// one of two shapes, so they are instances of two templates and the
// registration below is a table of (setter, shape, dispatcher member):
//
// - emits S: the dispatcher's signal S is emitted here, or from the
//   dispatcher's thread when earlier results still wait there, or from the
//   GUI thread behind the record work they handed on (see emitInOrder).
// - invokes M: the dispatcher's result method M (a slot or invokable) is
//   invoked through its meta-method with an automatic connection. The
//   dispatcher is a QObject of another thread, so the call is queued there
//   with copies of the arguments; nothing on this thread touches the
//   dispatcher's records. The methods that only pass a result on as a
//   signal emit it behind the record work, as emits does.
//
// Every callback does nothing when its context is null.
#include "zvuvclient.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "dkworkqueue.h"
#include "qdealcenter.h"
#include "zvdbsqlite.h"
#include "zvprotocolresolver.h"
#include "zvuvreadbatch.h"

namespace {

// Null as well once the dispatcher has ended the client's session (a
// logout, a dropped client): what such a connection still reads reaches
// no page and no record.
QDealCenter* dispatcherFor(void* context)
{
    if (!context)
        return nullptr;
    QDealCenter* dealer = QDealCenter::instance();
    return dealer->sessionEnded(static_cast<ZVUVClient*>(context)->session()) ? nullptr : dealer;
}

// An argument named by its meta-type. The dispatcher registers every alias
// before any client exists, and a method is matched on the type behind the
// name, so an alias in the method's declaration matches the plain type here.
template <typename T>
QGenericArgument argument(const T& value)
{
    return QGenericArgument(QMetaType::typeName(qMetaTypeId<T>()), &value);
}

// The dispatcher's method Name for the argument types Args, looked up once.
// A method the dispatcher does not have is reported once, and the replies
// meant for it are dropped, as the resolver drops a reply without callback.
template <const char* Name, typename... Args>
const QMetaMethod& dispatcherMethod()
{
    static const QMetaMethod method = [] {
        QByteArray signature = QByteArray(Name) + '(';
        const char* types[] = {QMetaType::typeName(qMetaTypeId<Args>())..., nullptr};
        for (int i = 0; types[i]; ++i) {
            if (i > 0)
                signature += ',';
            signature += types[i];
        }
        signature += ')';
        const QMetaObject& meta = QDealCenter::staticMetaObject;
        const int index = meta.indexOfMethod(QMetaObject::normalizedSignature(signature.constData()).constData());
        if (index < 0) {
            qWarning("ZVUVClient: the dispatcher has no %s; those replies are dropped", signature.constData());
            return QMetaMethod();
        }
        return meta.method(index);
    }();
    return method;
}

// Hands a result to the dispatcher's thread: with the other results of the
// same socket read when the loop thread is parsing one, else in a batch of
// its own. Either way a burst of messages costs the dispatcher's event loop
// one round per slice, not one event per message, and the batch carries the
// client's session.
template <typename Call>
void toDispatcher(void* context, Call call)
{
    if (ZVUVReadBatch* batch = ZVUVReadBatch::open()) {
        batch->add(std::move(call));
        return;
    }
    ZVUVReadBatch alone;
    alone.setSession(static_cast<ZVUVClient*>(context)->session());
    alone.add(std::move(call));
}

// Whether a result's signals may be emitted here, on the loop thread: when
// nothing parsed before it still waits for the dispatcher or the records,
// the usual reply on a quiet connection then reaches its receivers one
// hand-over sooner. Otherwise they are emitted after what waits, so that a
// reply never reaches a page ahead of the pushes and results that came
// before it on the wire, nor before the records show them.
// The context is the client, whose count of bytes awaiting the dispatcher
// covers the reads before this one until the records have applied what
// they handed on; the open batch holds what came before in this read.
bool emitsNow(void* context)
{
    const ZVUVReadBatch* batch = ZVUVReadBatch::open();
    return (!batch || batch->isEmpty()) && static_cast<ZVUVClient*>(context)->bytesAwaitingDispatcher() == 0;
}

// Emits behind what waits: on the dispatcher's thread, after the record
// work handed on before.
template <typename Emit>
void emitAfterWaiting(void* context, QDealCenter* dealer, Emit emitAll)
{
    toDispatcher(context, [dealer, emitAll = std::move(emitAll)]() mutable { dealer->emitAfterRecords(std::move(emitAll)); });
}

template <typename Emit>
void emitInOrder(void* context, QDealCenter* dealer, Emit emitAll)
{
    if (emitsNow(context))
        emitAll();
    else
        emitAfterWaiting(context, dealer, std::move(emitAll));
}

// Emitted here, the signal takes the decoded values as they are; only a
// signal that waits keeps copies of them.
template <auto Signal, typename... Args>
void emits(void* context, Args... args)
{
    QDealCenter* dealer = dispatcherFor(context);
    if (!dealer)
        return;
    if (emitsNow(context)) {
        (dealer->*Signal)(args...);
        return;
    }
    emitAfterWaiting(context, dealer, [dealer, values = std::make_tuple(std::decay_t<Args>(args)...)] {
        std::apply([&](const auto&... v) { (dealer->*Signal)(v...); }, values);
    });
}

// A price answer that changes the list: passed on only when this
// connection awaits one of its kind, which it then takes.
template <ZVUVClient::PriceAnswer Kind, auto Signal, typename... Args>
void asked(void* context, Args... args)
{
    if (!dispatcherFor(context) || !static_cast<ZVUVClient*>(context)->takePriceAnswer(Kind))
        return;
    emits<Signal, Args...>(context, args...);
}

// The dispatcher exists before the first look-up: its constructor registers
// the type names that the look-up matches.
template <const char* Name, typename... Args>
void invokes(void* context, Args... args)
{
    QDealCenter* dealer = dispatcherFor(context);
    if (!dealer)
        return;
    const QMetaMethod& method = dispatcherMethod<Name, std::decay_t<Args>...>();
    if (!method.isValid())
        return;
    toDispatcher(context, [dealer, &method, values = std::make_tuple(std::decay_t<Args>(args)...)] {
        std::apply([&](const auto&... v) { method.invoke(dealer, Qt::DirectConnection, argument(v)...); }, values);
    });
}

// The group rename and removal replies carry no result: they come only when
// the server has done it, so the result methods get true.
template <const char* Name, typename... Args>
void invokesWithTrue(void* context, Args... args)
{
    QDealCenter* dealer = dispatcherFor(context);
    if (!dealer)
        return;
    const QMetaMethod& method = dispatcherMethod<Name, bool, std::decay_t<Args>...>();
    if (!method.isValid())
        return;
    toDispatcher(context, [dealer, &method, values = std::make_tuple(std::decay_t<Args>(args)...)] {
        std::apply([&](const auto&... v) { method.invoke(dealer, Qt::DirectConnection, Q_ARG(bool, true), argument(v)...); },
            values);
    });
}

// Names of the dispatcher members that the callbacks invoke.
#define ZV_RESULT_METHODS(X)                                                                                           \
    X(addOperatorUsersResult) X(addOperatorUserResult) X(updateOperatorResult) X(deleteOperatorUserResult)           \
    X(addNewGroupResult) X(addMacInfos) X(addNewMac) X(addUserInfos) X(addOperatorInfos) X(addUserResult)             \
    X(updateUserPermissionResult) X(updateUserGroupPermissionResult) X(removeUserResult) X(updateClientResult)        \
    X(moveUserToGroupResult) X(moveMacToGroupResult) X(moveOperatorToGroupResult) X(removeLv1GroupResult)             \
    X(removeLv2GroupResult) X(updateLv1NameResult) X(updateLv2NameResult) X(sortGroupResult) X(sortItemResult)        \
    X(deleteMacResult) X(macStateResult) X(updateMacWorkLogResult) X(updateMacDateTotal) X(updateMacAlarmLogResult)   \
    X(setModeResult) X(updatePage) X(syncWidgetsAttr) X(syncImagesAttr) X(syncScreenAttr) X(addTsfTask)               \
    X(startTsfList) X(doSendFile) X(lanMacTsfFileContent) X(lanMacTsfFileClose) X(lanMacTsfFileBeginResult)           \
    X(lanMacTsfFilePercent) X(lanMacTsfFileEndResult) X(storeOeeShutItems) X(addPlanShutItemResult)                  \
    X(editPlanShutItemResult)                                                                                          \
    X(delPlanShutItemResult) X(delPlanShutByDateResult) X(editPlanWorkTimeResult) X(delPlanWorkTimeResult)            \
    X(editPlanOutShutItemResult) X(loadOEEDataResult) X(setMacPermissionResult) X(loadPlanInitResult)                 \
    X(initWorkshopDataResult) X(queryDatePlanResult)

namespace method {
#define ZV_METHOD_NAME(name) constexpr char name[] = #name;
ZV_RESULT_METHODS(ZV_METHOD_NAME)
#undef ZV_METHOD_NAME
} // namespace method
#undef ZV_RESULT_METHODS

// ---- the callbacks with a shape of their own

// State pushes come in runs of hundreds when many machines change at once.
// The pushes of one run in one read go to the dispatcher as one call, and
// from there to the records as one job on the GUI thread (in slices when
// long), instead of two queued calls each; the order with the other
// results of the read stays.
//
// The pushes of one run, their texts packed one after another in a single
// buffer. A run is used again for a later read (see PushRunPool) with the
// room it grew to, so a push costs the reading thread no allocation and
// no string of its own: it appends the characters the resolver decoded,
// whose strings are then freed at once on the thread that allocated them,
// where the allocator hands their memory to the next message. The GUI
// thread copies each push's texts into strings of its own as it applies
// them; packed, the characters it reads (and the reading thread later
// writes over) lie in a few cache lines rather than in three strings a
// push.
class MacStateRun
{
public:
    int size() const { return int(m_pushes.size()); }
    bool isLarge() const { return m_pushes.capacity() > 4096 || m_text.size() > 4096 * 64; }
    void reserve(int pushes)
    {
        m_pushes.reserve(size_t(pushes));
        if (m_text.size() < size_t(pushes) * 64)
            m_text.resize(size_t(pushes) * 64);
    }

    // Reading thread.
    void add(const QString& uuid, const QString& macName, int workState, const QString& ip)
    {
        m_pushes.push_back({append(uuid), append(macName), append(ip), workState});
    }
    // Reading thread: the room stays for the next pushes.
    void restart()
    {
        m_pushes.clear();
        m_used = 0;
    }

    // Push i, written into the caller's strings.
    void read(int i, QString& uuid, QString& macName, int& workState, QString& ip) const
    {
        const Push& push = m_pushes[size_t(i)];
        readText(uuid, push.uuid);
        readText(macName, push.macName);
        workState = push.workState;
        readText(ip, push.ip);
    }

private:
    struct Text {
        int at;
        int size; // -1: a null text
    };
    struct Push {
        Text uuid;
        Text macName;
        Text ip;
        int workState;
    };

    Text append(const QString& text)
    {
        const int size = text.size();
        const Text placed{m_used, text.isNull() ? -1 : size};
        if (m_text.size() - size_t(m_used) < size_t(size))
            m_text.resize(std::max(m_text.size() * 2, size_t(m_used) + size_t(size)));
        if (size > 0)
            std::memcpy(m_text.data() + m_used, text.constData(), size_t(size) * sizeof(char16_t));
        m_used += size;
        return placed;
    }
    // Into the room `to` already has when nothing else holds its
    // characters; otherwise `to` gets room of its own. A null text stays
    // null.
    void readText(QString& to, Text text) const
    {
        if (text.size < 0) {
            to.clear();
            return;
        }
        to.resize(text.size);
        if (text.size > 0)
            std::memcpy(static_cast<void*>(to.data()), m_text.data() + text.at, size_t(text.size) * sizeof(char16_t));
    }

    std::vector<Push> m_pushes;
    std::vector<char16_t> m_text; // its whole size is room; the first m_used units are this run's
    int m_used = 0;
};
constexpr char kMacStatePushes = 0; // its address names the group kind

// Runs the records are done with come back here as they are and serve a
// later read with the pushes they grew to. Nothing of a run is freed on the
// GUI thread: the reading thread drops what it does not keep.
class PushRunPool
{
public:
    // Reading thread.
    MacStateRun take()
    {
        MacStateRun run;
        std::vector<MacStateRun> surplus;
        {
            QMutexLocker lock(&m_mutex);
            if (!m_used.empty()) {
                run = std::move(m_used.back());
                m_used.pop_back();
            }
            // A backlog of runs given back at once keeps no memory afterwards.
            while (m_used.size() > kKept) {
                surplus.push_back(std::move(m_used.back()));
                m_used.pop_back();
            }
        }
        surplus.clear();
        if (run.isLarge())
            run = MacStateRun(); // a rare huge read keeps no memory afterwards
        run.reserve(256);
        run.restart();
        return run;
    }
    // Any thread; frees nothing.
    void give(MacStateRun&& run)
    {
        QMutexLocker lock(&m_mutex);
        m_used.push_back(std::move(run));
    }

private:
    static constexpr size_t kKept = 8;
    QMutex m_mutex;
    std::vector<MacStateRun> m_used;
};

PushRunPool& pushRuns()
{
    static PushRunPool pool;
    return pool;
}

// The dispatcher's thread: one record job for the run. The records take the
// pushes one by one as a single push would reach them, except that the
// trees and tiles tell their views once per slice; their queue keeps them
// in order with the record work handed over before.
void applyMacStates(QDealCenter* dealer, MacStateRun pushes)
{
    struct Progress {
        MacStateRun pushes;
        int next = 0;
        std::shared_ptr<void> readHold; // the read counts as waiting until applied
        QString uuid, macName, ip;      // the push being applied
    };
    auto p = std::make_shared<Progress>();
    p->pushes = std::move(pushes);
    p->readHold = ZVUVReadBatch::shareHold();
    DKWorkQueue* records = dealer->recordWork();
    records->run([dealer, p, sliceMs = records->sliceMs(), session = ZVUVReadBatch::runningSession()] {
        if (dealer->sessionEnded(session)) {
            // Logged out meanwhile: nothing of the run is applied.
            pushRuns().give(std::move(p->pushes));
            p->readHold.reset();
            return true;
        }
        // The views hear of a slice's changes once, at its end.
        dealer->beginMacStateBatch();
        const bool done = DKWorkQueue::runSlice(sliceMs, p->pushes.size(), p->next, [&](int i) {
            int workState = 0;
            p->pushes.read(i, p->uuid, p->macName, workState, p->ip);
            dealer->macStateResult(p->uuid, p->macName, workState, p->ip);
        });
        dealer->endMacStateBatch();
        if (done) {
            pushRuns().give(std::move(p->pushes));
            p->readHold.reset();
        }
        return done;
    });
}

// The state travels as one byte; the dispatcher takes an int.
void macStateWidened(void* context, const QString& uuid, const QString& macName, unsigned char state, const QString& ip)
{
    QDealCenter* dealer = dispatcherFor(context);
    ZVUVReadBatch* batch = ZVUVReadBatch::open();
    if (!dealer || !batch) {
        invokes<method::macStateResult>(context, uuid, macName, int(state), ip);
        return;
    }
    if (auto* run = static_cast<MacStateRun*>(batch->lastGroup(&kMacStatePushes))) {
        run->add(uuid, macName, int(state), ip);
        return;
    }
    auto run = std::make_shared<MacStateRun>(pushRuns().take());
    run->add(uuid, macName, int(state), ip);
    MacStateRun* group = run.get();
    batch->addGroup(&kMacStatePushes, group, [dealer, run] { applyMacStates(dealer, std::move(*run)); });
}

// The dispatcher takes the uuid first and the page as an int.
void remoteSetModeResult(void* context, bool result, const QString& uuid, int mode, int x, int y)
{
    invokes<method::setModeResult>(context, uuid, result, mode, x, y);
}

void remoteUpdatePageResult(void* context, const QString& uuid, unsigned int pageId)
{
    invokes<method::updatePage>(context, uuid, int(pageId));
}

// Both signals, in this order: the day page first, then the OEE module.
void macAbnormalResult(void* context, const QString& uuid, const QString& abnDate, const QMap<int, int>& mapAbn,
    const QString& strType, int ideal)
{
    QDealCenter* dealer = dispatcherFor(context);
    if (!dealer)
        return;
    emitInOrder(context, dealer, [dealer, uuid, abnDate, mapAbn, strType, ideal] {
        emit dealer->sGetMacPageAbnByDateResult(uuid, abnDate, mapAbn);
        emit dealer->sUpdateOeeMacPlanOutShut(uuid, abnDate, strType, ideal);
    });
}

// The message carries the used length first; the signal passes the total
// first.
void bobbinThreadResult(void* context, const QString& uuid, int usedLength, int totalLength)
{
    if (QDealCenter* dealer = dispatcherFor(context))
        emitInOrder(context, dealer, [=] { emit dealer->sUpdateBaseLineInfo(uuid, totalLength, usedLength); });
}

} // namespace

// Answer to the login request. On success the connection settings are
// saved as the dialog's choices stand at this moment; the password goes to
// the store only when the user asked to remember it. Only the one answer to
// this connection's request counts: a server that sends login answers
// unasked gets neither a signal nor a save for them.
void ZVUVClient::lanLoginResultCB(void* context, bool result, int permissionValue, bool isAdmin, bool isSuper)
{
    QDealCenter* dealer = dispatcherFor(context);
    if (!dealer)
        return;
    auto* client = static_cast<ZVUVClient*>(context);
    if (!client->takeLoginAnswer())
        return;
    if (result)
        dealer->noteLoginAccepted(client);
    emit dealer->sLoginResult(result, permissionValue, isAdmin, isSuper);
    if (!result)
        return;

    const bool remember = dealer->isRememberPassword.load();
    const bool autoLogin = dealer->isAutoLogin.load();
    const QString serverIp = client->serverIp();
    const QString user = client->user();
    const QString password = remember ? client->password() : QString();
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), "saveConnectCfg", Qt::AutoConnection, Q_ARG(bool, remember),
        Q_ARG(bool, autoLogin), Q_ARG(QString, serverIp), Q_ARG(QString, user), Q_ARG(QString, password));
}

void ZVUVClient::registerResultCallbacks(ZVProtocolResolver* r)
{
    using D = QDealCenter;
    using namespace method;

    // login and session
    r->setLanLoginResultCB(&ZVUVClient::lanLoginResultCB);
    r->setLanLogoutCB(&emits<&D::sLogoutWithCode>);

    // groups, users, operators and machines
    r->setLanAddOperatorUsersResultCB(&invokes<addOperatorUsersResult>);
    r->setLanAddOperatorUserResultCB(&invokes<addOperatorUserResult>);
    r->setLanUpdateOperatorResultCB(&invokes<updateOperatorResult>);
    r->setLanUpdateOperatorUserLoginResultCB(&emits<&D::sUpdateOperatorUserLoginResult>);
    r->setLanDeleteOperatorUserResultCB(&invokes<deleteOperatorUserResult>);
    r->setLanAddGroupCB(&invokes<addNewGroupResult>);
    r->setLanMacInfoCB(&invokes<addMacInfos>);
    r->setLanAddNewMacResultCB(&invokes<addNewMac>);
    r->setLanUserInfoCB(&invokes<addUserInfos>);
    r->setLanOperatorUserInfoCB(&invokes<addOperatorInfos>);
    r->setLanAddUserResultCB(&invokes<addUserResult>);
    r->setLanUpdateUserPermissionResultCB(&invokes<updateUserPermissionResult>);
    r->setLanUpdateUserGroupPermissionResultCB(&invokes<updateUserGroupPermissionResult>);
    r->setLanDeleteUserResultCB(&invokes<removeUserResult>);
    r->setLanUpdateClientResultCB(&invokes<updateClientResult>);
    r->setLanMoveUserToGroupResultCB(&invokes<moveUserToGroupResult>);
    r->setLanMoveMacToGroupResultCB(&invokes<moveMacToGroupResult>);
    r->setLanMoveOperatorToGroupResultCB(&invokes<moveOperatorToGroupResult>);
    r->setLanRemoveLv1GroupResultCB(&invokesWithTrue<removeLv1GroupResult>);
    r->setLanRemoveLv2GroupResultCB(&invokesWithTrue<removeLv2GroupResult>);
    r->setLanUpdateLv1GroupResultCB(&invokesWithTrue<updateLv1NameResult>);
    r->setLanUpdateLv2GroupResultCB(&invokesWithTrue<updateLv2NameResult>);
    r->setLanSortGroupResultCB(&invokes<sortGroupResult>);
    r->setLanSortItemResultCB(&invokes<sortItemResult>);
    r->setLanDeleteMacResultCB(&invokes<deleteMacResult>);

    // machine pushes and machine days
    r->setLanMacLoginResultCB(&emits<&D::sMacLoginForRemote>);
    r->setLanMacUpdateBobbinThreadResultCB(&bobbinThreadResult);
    r->setLanMacUpdateAxisSpeedResultCB(&emits<&D::sUpdateAxisSpeed>);
    r->setLanMacStateResultCB(&macStateWidened);
    r->setLanMacWorkLogCB(&invokes<updateMacWorkLogResult>);
    r->setLanMacDateTotalCB(&invokes<updateMacDateTotal>);
    r->setLanQueryMacProcessCB(&emits<&D::sGetMacPageProcessByDateResult>);
    r->setLanMacRunTimeResultCB(&emits<&D::sGetMacPageRuntimeByDateResult>);
    r->setLanMacAlarmLogResultCB(&invokes<updateMacAlarmLogResult>);
    r->setLanMacAbnormalResultCB(&macAbnormalResult);
    r->setLanUpdateMacPlanResultCB(&emits<&D::sUpdateMacPlan>);
    r->setLanQueryMacStatisticResultCB(&emits<&D::sUpdateMacStatistic>);

    // file prices
    r->setLanLoadFilePriceResultCB(&emits<&D::sLoadFilePriceResult>);
    r->setLanAddFilePriceResultCB(&asked<ZVUVClient::AddPriceAnswer, &D::sAddFilePriceResult>);
    r->setLanAddFilePricesResultCB(&asked<ZVUVClient::ImportPriceAnswer, &D::sAddFilePricesResult>);
    r->setLanUpdateFilePriceResultCB(&asked<ZVUVClient::UpdatePriceAnswer, &D::sUpdateFilePriceResult>);
    r->setLanDeleteFilePriceResultCB(&asked<ZVUVClient::DeletePriceAnswer, &D::sDeleteFilePriceResult>);
    r->setLanQueryFilePriceInfoCB(&emits<&D::sQueryFileProcessInfo>);
    r->setLanQueryFilePriceResultCB(&emits<&D::sQueryFilePriceResult>);

    // log queries
    r->setLanQueryProcessStatisticResultCB(&emits<&D::sQueryProcessStatisticResult>);
    r->setLanQueryProcessResultCB(&emits<&D::sQueryProcessLogResult>);
    r->setLanQueryRuntimeResultCB(&emits<&D::sQueryRuntimeLogResult>);
    r->setLanQueryAbnormalResultCB(&emits<&D::sQueryAbnormalLogResult>);
    r->setLanQueryAlarmResultCB(&emits<&D::sQueryAlarmLogResult>);
    r->setLanQueryProcessStopResultCB(&emits<&D::sQueryProcessStopLogResult>);
    r->setLanQueryShutdownResultCB(&emits<&D::sQueryShutdownLogResult>);
    r->setLanQueryLogResultCB(&emits<&D::sQueryLogsResult>);
    r->setLanQueryProcess2ResultCB(&emits<&D::sQueryProcessLog2Result>);
    r->setLanQueryRuntime2ResultCB(&emits<&D::sQueryRuntimeLog2Result>);
    r->setLanQueryAbnormal2ResultCB(&emits<&D::sQueryAbnormalLog2Result>);
    r->setLanQueryAlarm2ResultCB(&emits<&D::sQueryAlarmLog2Result>);

    // remote screen
    r->setLanRemoteSetModeResultCB(&remoteSetModeResult);
    r->setLanRemoteUpdatePageResultCB(&remoteUpdatePageResult);
    r->setLanRemoteUpdateAttrResultCB(&invokes<syncWidgetsAttr>);
    r->setLanRemoteUpdateImageResultCB(&invokes<syncImagesAttr>);
    r->setLanRemoteUpdateScreenResultCB(&invokes<syncScreenAttr>);

    // machine files and transfers
    r->setLanMacFilesResultCB(&emits<&D::sLoadFileList>);
    r->setLanLoadSharedFilesResultCB(&emits<&D::sLoadSharedFileResult>);
    r->setLanMacRenameFileResultCB(&emits<&D::sRenameResult>);
    r->setLanMacDeleteFileResultCB(&emits<&D::sDeleteResult>);
    r->setLanMacExecuteFileResultCB(&emits<&D::sExecuteResult>);
    r->setLanMacTsfFileAddTaskUiCB(&invokes<addTsfTask>);
    r->setLanMacTsfFileTaskStartCB(&invokes<startTsfList>);
    r->setLanMacTsfFileTaskBeginCB(&invokes<doSendFile>);
    r->setLanMacTsfFileContentCB(&invokes<lanMacTsfFileContent>);
    r->setLanMacTsfFileCloseCB(&invokes<lanMacTsfFileClose>);
    r->setLanMacTsfFileBeginResultCB(&invokes<lanMacTsfFileBeginResult>);
    r->setLanMacTsfFilePercentCB(&invokes<lanMacTsfFilePercent>);
    r->setLanMacTsfFileSpeedCB(&emits<&D::sTsfSpeed>);
    r->setLanMacTsfFileEndCB(&invokes<lanMacTsfFileEndResult>);

    // OEE
    r->setLanOeeShutItemCB(&invokes<storeOeeShutItems>);
    r->setLanQueryDateOEEDataResultCB(&emits<&D::sQueryDateOEEDataResult>);
    r->setLanAddPlanShutItemResultCB(&invokes<addPlanShutItemResult>);
    r->setLanEditPlanShutItemResultCB(&invokes<editPlanShutItemResult>);
    r->setLanDelPlanShutItemResultCB(&invokes<delPlanShutItemResult>);
    r->setLanDelPlanShutByDateResultCB(&invokes<delPlanShutByDateResult>);
    r->setLanEditPlanWorkTimeResultCB(&invokes<editPlanWorkTimeResult>);
    r->setLanDelPlanWorkTimeResultCB(&invokes<delPlanWorkTimeResult>);
    r->setLanEditPlanOutShutItemResultCB(&invokes<editPlanOutShutItemResult>);
    r->setLanLoadOEEDataResultCB(&invokes<loadOEEDataResult>);
    r->setLanUpdateOEEMacRunTimeResultCB(&emits<&D::sUpdateOeeMacRunTime>);

    // machine rights
    r->setLanQueryPermissionResultCB(&emits<&D::sQueryMacPermissionsResult>);
    r->setLanSetPermissionResultCB(&invokes<setMacPermissionResult>);

    // plans and the workshop (the plan answer goes through the dispatcher,
    // which adds its data-folder path to the signal)
    r->setLanInitPlanResultCB(&invokes<loadPlanInitResult>);
    r->setLanGetDatePlanResultCB(&emits<&D::sLoadDatePlan>);
    r->setLanInitWorkshopDataResultCB(&invokes<initWorkshopDataResult>);
    r->setLanWorkshopQueryPlanResultCB(&invokes<queryDatePlanResult>);
}
