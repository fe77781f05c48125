// LanPeer: a LAN server for tests and the demo, built on the server half of
// ZVProtocolResolver. It listens on 127.0.0.1, serves a seeded data set,
// answers the login and the requests of every message family the resolver
// knows (groups, users, rights, prices, machines, machine files and file
// transfers, remote screen, logs and statistics, App queries, plans, OEE),
// pushes the group, machine, user and operator lists and the OEE settings
// after a good login, pushes machine state changes on demand or on a timer,
// and records every request it receives. Machine files live in memory per
// machine; a transfer task moves them to and from a client as
// lanpeer_transfer.cpp describes, and the controls below can spoil the next
// one for a test.
//
// Threads: a LanPeer lives in one thread (the caller's, or its own through
// LanPeerThread) and does all its network work there. The public functions
// may be called from any thread; they run in the peer's thread and wait for
// it, so that thread must be running its event loop. log() is safe from any
// thread.
#ifndef LANPEER_H
#define LANPEER_H

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QString>

#include <functional>
#include <memory>

#include "lanpeerlog.h"
#include "lanpeerseed.h"

class LanPeerPrivate;
class QThread;
class ZVProtocolResolver;

class LanPeer : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 kDefaultPort = 6001;

    explicit LanPeer(const LanPeerSeed& seed, QObject* parent = nullptr);
    ~LanPeer() override;

    // Listens on 127.0.0.1; port 0 picks a free port (read it with port()).
    bool listen(quint16 port = kDefaultPort);
    quint16 port() const;
    bool isListening() const;
    QString errorString() const;

    // Everything received so far.
    LanPeerLog& log();
    // The data as it stands now (the seed with every change applied).
    LanPeerSeed data() const;
    // Ids of the open connections in the order they were accepted; ids
    // start at 1 and are never reused by one peer.
    QList<int> connections() const;
    // Ids of the connections that have logged in.
    QList<int> loggedInConnections() const;

    // Sets a machine's work state (0 offline, 1 online, 2 working,
    // 3 abnormal) and pushes it to every logged-in connection, even when it
    // did not change. False for an unknown uuid or a state above 3.
    bool pushMachineState(const QString& uuid, int state);
    // Changes made elsewhere (at the machine, or by another client through
    // the server) while a client may have a window open on the item.
    // Renames a machine and pushes its state with the new name; false for an
    // unknown uuid or an empty name.
    bool pushMachineName(const QString& uuid, const QString& name);
    // Removes a level-2 group (lv2 empty: the whole level-1 group) with
    // everything filed in it and tells every logged-in connection; false
    // for an unknown group.
    bool pushGroupRemoval(const QString& lv1, const QString& lv2 = QString());
    // Deletes a file from a machine's store; nothing is pushed (a client
    // sees it in its next list). False when the machine held no such file.
    bool removeMachineFile(const QString& uuid, const QString& path);
    // Sets an account's rights and ends its logins with code 2, as an
    // administrator's change does; false for an unknown account.
    bool setUserRights(const QString& account, int permissionValue);
    // Every intervalMs the next machine (round robin, seed order) moves to
    // its next state and the change is pushed; 0 switches the timer off.
    // A machine that turns working also finishes a piece of a minute, and
    // one that turns abnormal stops for a minute under the first unplanned
    // reason: live OEE pushes for the demo.
    void setStateInterval(int intervalMs);
    // Closes one connection from the peer's side; false when no such
    // connection is open. The close is graceful: frames already written
    // still reach the client.
    bool closeConnection(int id);
    void closeAllConnections();

    // Faults for tests of a client's transfers; each holds for the next
    // download or added task only.
    // The next download carries a wrong digest, in its last chunk and in its
    // close message; the content itself is right.
    void corruptNextDownloadDigest();
    // The next download sends its chunk `index` (0 the first) twice in a row.
    void duplicateNextDownloadChunk(int index = 0);
    // The next download stops after its first `chunks` chunks and ends the
    // task with result false, as when the machine goes away half way.
    void cutNextDownloadAfter(int chunks);
    // The reply to the next added task names `path` as the local path
    // instead of the path the client asked for.
    void echoNextTaskLocalPath(const QString& path);

    // The next file list answers with these names, whatever the machine
    // holds (hostile names for tests of a client's defences).
    void injectNextFileList(const QStringList& names);
    // Fetches go out chunksPerTick chunks every tickMs, with a speed report
    // per tick, so that progress and pause can be watched; a pause then ends
    // the running transfer with false (resume starts it over). 0 chunks
    // sends each fetch whole at once, as before.
    void setTransferPace(int chunksPerTick, int tickMs = 100);
    // The next n tasks that start end at once with false.
    void failNextTasks(int n);
    // While a connection watches or operates a machine, every intervalMs
    // its screen is pushed as a new frame: a 16-bit bitmap of the screen
    // size with a bar that moves each frame and a marker where the last
    // touch in control mode landed. 0 stops the frames; a size of 0 keeps
    // the screen size (the seed's, 800 x 480 by default).
    void setScreenFrames(int intervalMs, int width = 0, int height = 0);
    // Frames become side x side PNG pictures (and the screen that size):
    // the upper half dark, the lower half in a colour of the frame's own,
    // about 20 KB for 4096. 0 goes back to the bitmaps.
    void setScreenPng(int side);
    // Bytes the peer holds for its connections that the kernel has not
    // taken yet (what waits behind a slow client).
    qint64 queuedBytes() const;
    // Pushes raw bytes as the screen picture of a machine to everyone who
    // watches it (garbage, truncated or oversized pictures); returns how
    // many connections got them.
    int pushRawScreen(const QString& uuid, const QByteArray& bytes);
    // The frame the machine's screen shows now, and where its last touch in
    // control mode landed ((-1, -1) for none).
    QByteArray screenFrame(const QString& uuid) const;
    QPoint touchMark(const QString& uuid) const;

    // Pushes the remote view of a machine (page, widget attributes, image,
    // whole screen) to every logged-in connection that watches or operates
    // it; returns how many connections got it.
    int pushRemoteScreen(const QString& uuid);
    // Pushes the OEE settings list (stop items, work times) to every
    // logged-in connection; it is also pushed after each good login.
    void pushOeeSettings();
    // Pushes a machine's run time of a day, in seconds, to every logged-in
    // connection; false for an unknown machine.
    bool pushOeeRunTime(const QString& uuid, const QString& date, int seconds);
    // An unplanned stop of `seconds` under the reason text `type` ended on
    // a machine now: it is added to today's abnormal records and pushed to
    // every logged-in connection. False for an unknown machine, an empty
    // type or seconds below 1.
    bool pushOeeAbnormal(const QString& uuid, const QString& type, int seconds);
    // Hostile scripts for tests of a client's defences: runs script with the
    // resolver of every logged-in connection, in the peer's thread, so that
    // it can send any message the resolver builds, as often and as large as
    // it likes; what it sends to one connection leaves in one write. Returns
    // how many connections it ran for.
    int runScript(const std::function<void(ZVProtocolResolver&)>& script);
    // (The peer also ends, by itself and with code 2, the other logins of an
    // account whose rights an administrator changes.)
    // Ends the login of one logged-in connection (id) or of all of them
    // (id 0) with a logout notice carrying code (1 logged in elsewhere,
    // 2 rights changed, others without a message); the connection stays
    // open. Returns how many connections got it.
    int pushLogout(int code, int id = 0);
    // A machine finished `pieces` of a file now: a run of today is added and
    // pushed as a work log (that run, with the machine's totals and
    // processing seconds of the day per file) to every logged-in
    // connection; the pieces
    // also count in the peer's production from then on (plans, orders,
    // prices). The run took `seconds` of processing, which the push's OEE
    // figures carry. False for an unknown machine, an empty file name, a
    // count below 1 or negative seconds.
    bool pushWorkLog(const QString& uuid, const QString& fileName, int pieces, int seconds = 0);
    // Live mode: every intervalMs each working machine (state 2) pushes its
    // spindle speed and its bobbin thread (used of 400) and finishes a piece
    // of the file it ran last today, pushed as pushWorkLog pushes a run. The
    // piece's run ends now and took at most 30 seconds, not reaching back
    // before midnight or into the machine's earlier runs, stops and power
    // periods; a machine still inside a run or stop of its records finishes
    // none. A machine that no power period holds now is switched on: live
    // mode records a power period from the piece's start, which later
    // pieces stretch until the machine goes offline, another period of it
    // begins or the day ends, and pushes it as the machine's run time of
    // the day (0x0230). 0 stops live mode. pushLiveRound runs one round now
    // and returns how many machines pushed.
    void setLiveInterval(int intervalMs);
    int pushLiveRound();

    // The next request of this method id is refused: where its reply carries
    // a result, the reply says false and nothing changes; where it carries
    // none (group add, rename, remove and sort, account add) or there is no
    // reply (machine rename, plans, plan orders), no reply and no
    // announcement comes and nothing changes. Counts add up when called
    // repeatedly.
    void refuseNext(quint16 method);
    // Changes of rights on one machine (grant, edit, delete) are refused
    // while set: the answer for that machine says false and its rights stay,
    // while the other machines of the same request are served as usual, so
    // one request can be half refused. False serves the machine again.
    void setRightsRefused(const QString& uuid, bool refused = true);
    // Slow answers: the next `count` requests of this method id are recorded
    // and answered as usual, but what the answer writes to the asking
    // connection is kept back until releaseHeld(), while later requests are
    // answered at once (an answer that arrives after a newer one). Pushes to
    // other connections are not held. Counts add up when called repeatedly.
    void holdNext(quint16 method, int count = 1);
    // Sends every answer held so far, in the order they were held, and
    // returns how many frames went out. Answers of a connection that closed
    // meanwhile are dropped.
    int releaseHeld();
    // Frames held and not yet released.
    int heldCount() const;

    // Stops listening and drops every connection.
    void stop();

signals:
    void connectionOpened(int id);
    void connectionClosed(int id);
    void loginAccepted(int id, const QString& account);
    void requestReceived(const LanPeerRequest& request);
    void machineStatePushed(const QString& uuid, int state);

private:
    friend class LanPeerPrivate;
    std::unique_ptr<LanPeerPrivate> d;
};

// Runs a LanPeer in a QThread of its own; the peer is made, served and
// deleted in that thread.
class LanPeerThread
{
public:
    explicit LanPeerThread(const LanPeerSeed& seed);
    ~LanPeerThread();
    LanPeerThread(const LanPeerThread&) = delete;
    LanPeerThread& operator=(const LanPeerThread&) = delete;

    LanPeer* peer() const { return m_peer; }

private:
    std::unique_ptr<QThread> m_thread;
    LanPeer* m_peer = nullptr;
};

#endif
