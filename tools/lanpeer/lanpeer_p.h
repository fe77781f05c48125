// Inner state of LanPeer and the route table that ties the resolver's
// request callbacks to the peer's handlers.
#ifndef LANPEER_P_H
#define LANPEER_P_H

#include <QAtomicInteger>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QRecursiveMutex>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>
#include <type_traits>

#include "lanpeer.h"
#include "lanpeerconnection.h"
#include "lanpeervalue.h"
#include "zvprotocolresolver.h"

class LanPeerPrivate;

// The bytes of one upload as they arrive, in room reserved for the whole
// file. A large upload is hashed on a thread of its own while the peer's
// thread copies the next chunks in (hashing costs about as much as all the
// rest the peer does with a chunk); a small one is hashed as it comes.
class LanPeerUpload
{
public:
    explicit LanPeerUpload(int fileSize);
    ~LanPeerUpload();
    LanPeerUpload(const LanPeerUpload&) = delete;
    LanPeerUpload& operator=(const LanPeerUpload&) = delete;

    int size() const { return m_bytes.size(); }
    void append(const char* data, int length);
    // The digest of every byte appended; waits for the hashing thread. The
    // bytes are then free to be shared (bytes()) and nothing more may be
    // appended.
    QByteArray digest();
    const QByteArray& bytes() const { return m_bytes; }

private:
    void hashLoop(const char* base); // base: the reserved room, taken before the thread starts

    QByteArray m_bytes;
    QCryptographicHash m_hash{QCryptographicHash::Md5};
    std::unique_ptr<std::thread> m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;   // the hashing thread: more bytes, or stop
    std::condition_variable m_caught; // digest(): the hashing thread caught up
    int m_published = 0;              // bytes the hashing thread may read
    int m_hashed = 0;
    bool m_stop = false;
};

// One file transfer task of a connection. A send task takes the client's
// chunks into `received`; a fetch task streams the machine's file once it
// starts, a window at a time.
struct LanPeerTask {
    // Streaming: a fetch whose chunks go out a window at a time, or (paced)
    // a few per tick.
    enum State { Queued, Waiting, Receiving, Paused, Done, Streaming };
    int handle = 0;
    bool send = false; // client -> machine
    QString uuid;
    QString dstPath; // on the machine
    bool valid = true; // machine known and path taken; a task that is not fails when it starts
    State state = Queued;
    QStringList exchangeTo; // fetch half of an exchange: the machines that get the file too
    bool destinationHeld = false; // the machine held a file at dstPath when the task began
    int asks = 0;                 // times the client was asked for the content
    // Since the last chunk came (or the client was asked for them): an
    // upload that gets none for kUploadStallMs has stopped.
    QElapsedTimer sinceChunk;
    int fileSize = 0;
    std::shared_ptr<LanPeerUpload> upload; // a send's bytes so far, hashed as they come
    // A streaming fetch: the file as it stood at the start (shared with the
    // machine's copy), the digest it carries (taken over the chunks as they
    // go, ready by the last one), the next position and chunk to send, the
    // faults it was started with, and whether the peer's ticks pace it
    // (then its speed is reported as it goes).
    QByteArray outgoing;
    QByteArray outgoingDigest;
    std::shared_ptr<QCryptographicHash> outgoingHash;
    int hashedTo = 0;
    bool corruptDigest = false;
    int sentPos = 0;
    int chunkIndex = 0;
    int duplicateChunk = -1;
    int cutAfterChunks = -1;
    bool paced = false;
    int speedMark = 0;  // position at the last speed report
    int speedTicks = 0; // ticks since then
};

// One client connection: its socket and its own resolver.
struct LanPeerSession {
    static constexpr int kBufferSize = 10240; // the client's frame size

    LanPeerSession(LanPeerPrivate* owner, int connectionId, LanPeerConnection* tcp);
    ~LanPeerSession();
    LanPeerSession(const LanPeerSession&) = delete;
    LanPeerSession& operator=(const LanPeerSession&) = delete;

    ZVProtocolResolver& resolver() { return *m_resolver; }

    LanPeerPrivate* peer;
    int id;
    LanPeerConnection* socket;
    bool loggedIn = false;
    bool isAdmin = false;
    // Set while a handler answers a request that a test asked the peer to
    // refuse (LanPeer::refuseNext): the handler replies false and changes
    // nothing.
    bool refusing = false;
    // Set while a handler answers a request whose answer is to be held
    // (LanPeer::holdNext): its frames go to `held` instead of the socket.
    bool holding = false;
    QList<QByteArray> held;
    QString account;
    QMap<QString, int> remoteModes; // machine uuid -> remote mode (1 watch, 2 operate)
    // Machine uuid -> the socket's bytesTaken() at the end of the last frame
    // of its screen that the timer sent: until that many bytes have left, a
    // newer frame of that screen is not sent.
    QMap<QString, qint64> screenFrameEnds;
    QList<LanPeerTask> tasks;       // transfer tasks not yet ended, in the order added
    // Received bytes are read into this and parsed in place: one buffer for
    // the session's life instead of a new one per read.
    std::vector<char> readBuffer;
    // Frames are gathered in the socket's queue rather than written one by
    // one, so that they leave together.
    bool holdWrites = false;
    // While its received bytes are parsed, a session dropped by something
    // the parse set off (a receiver of the request signal that stops the
    // peer) stays alive, answering and recording nothing more, until the
    // parse returns; the read that ran it then deletes it.
    bool parsing = false;
    bool dropped = false;

private:
    std::unique_ptr<ZVProtocolResolver> m_resolver;
};

namespace lanpeer {

constexpr quint16 kLoginMethod = 0x0000;

// Ends a session's login with a logout code: told, then treated as not
// logged in (lanpeer.cpp).
void endLogin(LanPeerSession& s, int code);

// One tick of the paced fetches of every session (lanpeer_transfer.cpp).
void paceTick(LanPeerPrivate& peer);
// One changing frame of every watched screen (lanpeer_screen.cpp).
void screenTick(LanPeerPrivate& peer);
// The current frame of a machine's screen: a 16-bit bitmap file, or the
// recoloured PNG when one is set.
QByteArray screenFrame(const LanPeerPrivate& peer, const QString& uuid);
// A side x side PNG with a palette of two colours, the upper half in the
// first, the lower half in the second; *paletteAt is the offset of its
// palette chunk. Made once: a frame only recolours it (recolouredPng).
QByteArray palettePng(int side, int* paletteAt);
QByteArray recolouredPng(QByteArray png, int paletteAt, quint32 frame);
// The spindle speed a working machine (its index among the working ones)
// reports in a live round: it wanders between 600 and 999 rpm.
int liveSpeed(quint32 round, int index);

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
RouteTable fileRoutes();
RouteTable transferRoutes();
RouteTable screenRoutes();
RouteTable logRoutes();
RouteTable appRoutes();
RouteTable planRoutes();
RouteTable oeeRoutes();

// Pushes shared between families.
// Removes a group with everything filed in it (lv2 empty: the whole
// level-1 group; a level-1 group goes with its last level-2 group) and
// tells every logged-in connection; false for an unknown group. Call with
// the data lock held (lanpeer_groups.cpp).
bool removeGroup(LanPeerPrivate& peer, const QString& lv1, const QString& lv2);
void sendOeeSettings(LanPeerSession& session);
void sendRemoteScreen(LanPeerSession& session, const QString& uuid);
// Whether a record's time ("yyyy-MM-dd HH:mm:ss") lies within a span.
// A bound of a date alone takes the whole day; other bounds are compared as
// texts.
bool inSpan(const QString& time, const QString& begin, const QString& end);
// Seconds from one such time to another.
int secondsBetween(const QString& from, const QString& to);
// Such a time as a wall-clock time, kept in UTC: no time zone lookup per
// record, which a month of a large workshop would feel, and no daylight
// saving, so the seconds between two are what their texts say.
QDateTime wallTime(const QString& text);
// Processing and abnormal seconds of a machine within one of its power
// periods.
void periodFigures(const LanPeerSeed& data, const LanPeerPower& period, int* process, int* abnormal);
// Sub-folders and files directly in a folder of the shared store of a file
// type ("" is the root); nothing for a path that is not a clean relative
// path.
// Stores a file on a machine; false when the machine holds as many files
// as the peer keeps (1000) and the path is new.
bool storeMachineFile(LanPeerSeed& data, const QString& uuid, const QString& path, const QByteArray& content);
void listSharedFolder(const LanPeerSeed& data, int type, const QString& path, QStringList* dirs, QStringList* files);

// A request's arguments as the resolver delivered them, copied (texts and
// lists share their data with the resolver's), for the log to turn into
// QVariants when it is read.
template <typename... T>
class ReceivedArgs final : public LanPeerArgs
{
public:
    explicit ReceivedArgs(const T&... args)
        : m_args(args...)
    {
    }
    QVariantList values() const override
    {
        return std::apply([](const T&... a) { return QVariantList{lanPeerValue(a)...}; }, m_args);
    }
    qint64 bytesAbove(int size) const override
    {
        return std::apply([size](const T&... a) { return (qint64(0) + ... + sizeAbove(a, size)); }, m_args);
    }

private:
    std::tuple<T...> m_args;
};

void recordRequest(LanPeerSession& session, quint16 method, quint8 flag, std::unique_ptr<LanPeerArgs> args);
// Takes one pending refusal of the method; true when there was one. Call
// with the data lock held.
bool takeRefusal(LanPeerSession& session, quint16 method);
// Takes one pending hold of the method; true when there was one. Call with
// the data lock held.
bool takeHold(LanPeerSession& session, quint16 method);
// Methods whose reply carries no result, or that have no reply at all
// (machine rename, plans and plan orders): a refused one is not answered and
// changes nothing.
constexpr bool silentWhenRefused(quint16 method)
{
    return (method >= 0x0010 && method <= 0x0015) || method == 0x001a || method == 0x0402
        || (method >= 0x1021 && method <= 0x1023) || (method >= 0x1027 && method <= 0x1029);
}
// Sends more of the connection's streaming fetches, in the order they
// started, while its socket holds less than a window of unsent bytes; the
// socket's bytesWritten calls it again. Call with the data lock held.
void pumpDownloads(LanPeerSession& session);
QRecursiveMutex& dataMutex(LanPeerSession& session);

// The callback every route installs: records the request, then lets the
// handler answer. Before a good login only the login itself is answered.
template <quint16 Method, quint8 Flag, auto Handler, typename... A>
void receive(void* context, A... args)
{
    auto* session = static_cast<LanPeerSession*>(context);
    if (session->dropped)
        return;
    recordRequest(*session, Method, Flag, std::make_unique<ReceivedArgs<std::decay_t<A>...>>(args...));
    if constexpr (!std::is_same_v<decltype(Handler), std::nullptr_t>) {
        if (session->dropped || (Method != kLoginMethod && !session->loggedIn))
            return;
        QMutexLocker lock(&dataMutex(*session));
        const bool refused = takeRefusal(*session, Method);
        if (refused && silentWhenRefused(Method))
            return;
        session->refusing = refused;
        session->holding = takeHold(*session, Method);
        Handler(*session, args...);
        session->refusing = false;
        session->holding = false;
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
    // Adds a request to the log and announces it.
    void record(int connection, quint16 method, quint8 flag, std::unique_ptr<LanPeerArgs> args);
    void writtenTo(int id);
    void dropSession(int id);
    void closeEverything();
    bool closeConnection(int id);
    bool setMachineState(const QString& uuid, int state);
    void advanceTimerMachine();
    // Renames a machine and pushes its state to everyone; false for an
    // unknown machine or an empty name. Call with dataMutex held.
    bool renameMachine(const QString& uuid, const QString& name);
    // A machine finished pieces of a file in a run begun at `start`: adds
    // the run and pushes it as a work log. False for bad arguments. Holds
    // dataMutex.
    bool finishRun(const QString& uuid, const QString& fileName, int pieces, int seconds, const QDateTime& start);
    QString operatorAt(const mac_info& m) const;
    // One round of live mode (lanpeer_live.cpp); returns how many machines
    // pushed. Holds dataMutex.
    int liveRound();
    // Records a working machine as switched on from `from` to `to` (record
    // times): stretches the power period live mode opened for it when that
    // is still its latest (`latest`, an index into data.power, or -1),
    // else opens one, and pushes the period. Holds dataMutex.
    void switchOnForLive(const QString& uuid, int latest, const QString& from, const QString& to);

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
    // A machine's state goes only to sessions that may see its group.
    void sendMachineState(LanPeerSession& session, const mac_info& machine);
    // Whether a session is served a level-2 group and what is filed in it:
    // an administrator sees every group, another account those granted to
    // it (as its login was served). Call with dataMutex held.
    bool sees(const LanPeerSession& session, const QString& lv1, const QString& lv2);

    mac_info* machine(const QString& uuid);
    user_info* user(const QString& account);
    operator_user* findOperator(const QString& user);

    LanPeer* q;
    LanPeerServer* server;
    QTimer* stateTimer;
    LanPeerLog log;
    mutable QRecursiveMutex dataMutex; // guards data and the session list
    LanPeerSeed data;
    std::map<int, std::unique_ptr<LanPeerSession>> sessions;
    int nextId = 1;
    int nextTaskHandle = 1;
    // Faults for the next download or added task, set by the test controls.
    bool corruptDigest = false;
    int duplicateChunk = -1;
    int cutAfterChunks = -1;
    bool replaceLocalPath = false;
    QString localPath;
    int timerCursor = 0;
    // Live mode: its timer, rounds so far, each machine's bobbin thread and
    // the power period it opened for a machine (uuid -> boot).
    static constexpr int kLiveBobbin = 400;
    static constexpr int kLivePieceSeconds = 30; // the longest a live piece takes
    QTimer* liveTimer = nullptr;
    quint32 liveRounds = 0; // unsigned: wraps instead of overflowing
    QHash<QString, int> bobbinUsed;
    QHash<QString, QString> livePower;
    // Machine files and the remote screen (lanpeer_files.cpp,
    // lanpeer_transfer.cpp, lanpeer_screen.cpp): names for the next file
    // list, paced fetches, tasks to fail, and the frames of a watched screen.
    bool injectNames = false;
    QStringList injectedNames;
    int paceChunks = 0;       // chunks per tick; 0 sends a fetch whole
    QTimer* paceTimer = nullptr;
    int failTasks = 0;
    QMap<quint16, int> refusals; // method id -> requests still to refuse
    QSet<QString> rightsRefused; // machines whose rights may not change
    QMap<quint16, int> holds;    // method id -> answers still to hold
    QTimer* screenTimer = nullptr;
    quint32 frameNumber = 0; // unsigned: wraps instead of overflowing
    QByteArray pngFrame;     // set: frames are this PNG, recoloured
    int pngPalette = 0;
    QMap<QString, QPoint> touchMarks; // machine -> last touch in control mode
    QAtomicInteger<quint16> boundPort = 0;
    QString lastError;
};

#endif
