// ZVUVClient: the client program's one TCP connection to the LAN server.
//
// Each client runs its own libuv loop on a thread of its own. That loop
// thread is the only one that touches a libuv handle: it connects, reads,
// feeds every received block to the protocol resolver (whose result
// callbacks then run on it), and writes. Requests may be issued from any
// thread; their packets are queued under a lock and the loop thread is woken
// through an async handle, so the packets of one thread go out in the order
// in which that thread produced them. Packets queued while a connect is
// pending wait for it and follow the login request; packets that meet no
// connection are dropped. close() and the destructor hand the end of the
// connection to the loop thread the same way; the destructor then joins it,
// so no libuv callback reaches a deleted client.
//
// The object itself belongs to the thread that created it (the dispatcher's
// thread): setLoginInfo, connectServer and the destructor are called there.
// close() and every request wrapper may be called from any thread.
#ifndef ZVUVCLIENT_H
#define ZVUVCLIENT_H

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>

#include "zvresolvertypes.h"

class ZVProtocolResolver;
class ZVUVClientPrivate;

class ZVUVClient : public QObject
{
    Q_OBJECT

public:
    // The LAN server's port: 6001, unless the environment variable
    // ZV_LAN_PORT holds a port number (1 to 65535). Read at every connect.
    static constexpr int kDefaultPort = 6001;
    static int serverPort();

    explicit ZVUVClient(QObject* parent = nullptr);
    // Ends the connection without a report, waits for the loop thread and
    // releases the resolver.
    ~ZVUVClient() override;

    // A login request has gone out: the next login answer counts, and only
    // that one. The connection calls it when it sends its request; called
    // on the thread that feeds the client's resolver.
    void expectLoginAnswer();

    // Stored for the next connectServer; the password is only ever sent in
    // the login request, never traced.
    void setLoginInfo(const QString& serverIp, const QString& user, const QString& password);
    // The dispatcher's login session that this client serves (0: none, as
    // made). Results read for a session the dispatcher has ended are not
    // delivered. Set before connectServer; read from any thread.
    void setSession(quint64 session);
    quint64 session() const;
    // Starts one connection attempt and returns at once. Once connected the
    // client sends the login request; a failure of the attempt (bad address,
    // refused, unreachable) is reported once through sConnectFailed. A
    // client that still has a connection or an attempt under way ends it
    // first, without a report.
    void connectServer();
    // Ends the connection (or cancels a pending connect) without a failure
    // report. Safe from any thread, and on a client that is not connected.
    Q_INVOKABLE void close();

    // True from an established connect until the connection has closed.
    bool isConnected() const;
    int port() const;
    QString serverIp() const;
    QString user() const;

    // Takes ownership of one packed frame (a malloc'ed block) and queues it
    // for the loop thread. Dropped (freed) when no attempt is under way.
    void sendData(char* data, int length);

    // Received bytes whose results wait for the dispatcher's thread, now
    // and at most since the client was made. While more than
    // kMaxAwaitingDispatcher wait, the client reads nothing more (the
    // server is held back by TCP); it reads again at half of it.
    static constexpr qint64 kMaxAwaitingDispatcher = qint64(4) << 20;
    qint64 bytesAwaitingDispatcher() const;
    qint64 peakAwaitingDispatcher() const;

    // Bytes of frames taken by sendData and not yet written or dropped.
    qint64 bytesInFlight() const;
    // For a sender that keeps its frames in flight below `limit` (a large
    // file is handed over as the socket takes it, not queued whole): true
    // when there is room now; otherwise false, and sWriteRoom follows once
    // the bytes in flight have fallen to half of `limit`. Any thread.
    bool claimWriteRoom(qint64 limit);

    // The send callback handed to the resolver: data is the client.
    static void parsePackResultCB(void* data, char* packet, int length);
    // Stores every result callback in the resolver. The callbacks forward to
    // the dispatcher; each does nothing when the resolver's context is null.
    static void registerResultCallbacks(ZVProtocolResolver* resolver);

    // ---- request wrappers that are not slots (called by dispatcher slots)
    void lanQueryMacDatas(const QString& uuid, const QString& date);
    void lanQueryLogsByFilter(bool isFile, const QString& timestamp, const QString& beginDate, const QString& endDate,
        const QStringList& uuids, const QStringList& items);
    void lanQueryLog(const QString& timestamp, int value, const QString& beginDate, const QString& endDate,
        bool processMergeFlag, bool processFlag, bool runtimeMergeFlag, bool runtimeFlag, const QStringList& uuids);
    void lanQueryLog2(const QString& timestamp, const QString& beginDate, const QString& endDate, const QStringList& uuids);
    void lanLoadFilePrice();
    void lanAddFilePrice(const QString& file, const QString& price);
    void lanAddFilePrices(const QMap<QString, double>& mapFilePrice);
    void lanUpdateFilePrice(const QString& oldFile, const QString& newFile, const QString& price);
    void lanDeleteFilePrice(const QStringList& files);
    void lanQueryFilePrice(const QString& timeStamp, const QString& begin, const QString& end, const QStringList& list);

public slots:
    // ---- request wrappers. Before the first established connection they
    // send nothing; otherwise each hands its arguments to the resolver
    // builder of the same name (or the one noted) on the calling thread.

    // groups
    void lanAddNewGroup(const QString& lv1Name, const QString& lv2Name); // lanAddGroup([lv1], {lv1: [lv2]})
    void lanRemoveLv1Group(const QString& lv1Name);
    void lanRemoveLv2Group(const QString& lv1Name, const QString& lv2Name);
    void lanUpdateLv1Group(const QString& lv1Name, const QString& newLv1Name);
    void lanUpdateLv2Group(const QString& lv1Name, const QString& lv2Name, const QString& newLv2Name);
    void lanSortGroup(const QString& lv1Name, const QStringList& lv2Names);
    void lanSortItem(const QString& lv1Name, const QString& lv2Name, const QStringList& items);
    void lanMoveUserToGroup(const QStringList& accounts, const QString& dstLv1Name, const QString& dstLv2Name);
    void lanMoveMacToGroup(const QStringList& uuids, const QString& dstLv1Name, const QString& dstLv2Name);
    void lanMoveOperatorToGroup(const QStringList& users, const QString& dstLv1Name, const QString& dstLv2Name);

    // client users and operators
    void lanAddClient(const QString& account, const QString& name, const QString& password, const QString& lv1Name,
        const QString& lv2Name, bool isAdmin); // lanAddUser
    void lanUpdateClient(const QString& oldAccount, const QString& newAccount, const QString& oldName,
        const QString& newName, const QString& oldPassword, const QString& newPassword, bool oldIsAdmin, bool isAdmin);
    void lanUpdateUserPermission(const QString& account, int permissionValue);
    void lanUpdateUserGroupPermission(const QString& account, const QMap<QString, QStringList>& mapGroups);
    void lanDeleteUser(const QStringList& accounts);
    void lanAddOperatorUsers(const QList<QVariant>& dataList);
    void lanAddOperatorUser(const QString& lv1Name, const QString& lv2Name, const QString& user, const QString& name,
        const QString& password);
    void lanUpdateOperator(const QString& operatorUser, const QString& oldName, const QString& newName,
        const QString& oldPassword, const QString& newPassword, bool oldIsLimitLogin, bool isLimitLogin);
    void lanDeleteOperatorUser(const QStringList& operators);

    // machines and machine rights
    void lanEditMac(const QString& uuid, const QString& newNickname);
    void lanDeleteMac(const QStringList& uuids);
    void queryPermissions(const QStringList& uuids);                                        // lanQueryPermission
    void addMacPermission(const QStringList& uuids, const QString& permissionUser, uint powerValue); // lanAddPermission
    void editMacPermission(const QMap<QString, QStringList>& mapMacAccounts, const QString& newUser,
        uint powerValue);                                                                   // lanEditPermission
    void delMacPermission(const QMap<QString, QStringList>& mapMacAccounts);                // lanDelPermission

    // remote screen
    void lanRemoteSetMode(const QString& uuid, int modeSet);
    // The mode travels in 8 bits and the coordinates in 16: their low bits go.
    void lanRemoteScreenTouch(const QString& uuid, int modeSet, int x, int y);

    // machine files and transfers
    void lanMacFiles(const QString& uuid, const QString& path, int idx);
    void lanLoadSharedFiles(int idx, const QString& relativePath);
    void lanDownloadSharedFiles(int idx, const QString& path, const QStringList& uuids, const QStringList& files);
    void lanMacRenameFile(const QString& uuid, const QString& srcPath, const QString& destPath);
    void lanMacDeleteFile(const QString& uuid, const QStringList& files);
    void lanMacExecuteFile(const QString& uuid, const QString& path);
    void lanAddTsfFileTask(bool taskType, const QString& uuid, const QString& locPath, const QString& dstPath,
        bool isExchangeFile, const QStringList& exchangeduuids); // lanMacTsfFileAddTask
    void lanMacTsfFileTaskStart();
    void lanMacTsfFileCancel(const QString& uuid, int taskHandle);
    void lanMacTsfFilePause(const QString& uuid, int taskHandle);
    void lanMacTsfFileResume(const QString& uuid, int taskHandle);
    // Invoked by name once per chunk of a file being sent.
    void sendFileContent(int32_t handle, int32_t fileSize, int32_t pos, int32_t contentSize, const QByteArray& md5,
        const QByteArray& content); // lanMacTsfFileContent
    void sendFileClose(int32_t handle, int32_t fileSize, const QByteArray& md5); // lanMacTsfFileClose

    // OEE settings and figures
    void lanQueryDateOEEData(const QDate& beginDate, const QDate& endDate, int type);
    void lanAddPlanShutItem(const QString& date, const QString& shutItem,
        const QMap<int, QList<QVariant>>& mapWeekdayValue, const QStringList& uuids);
    void lanEditPlanShutItem(const QString& oldShutItem, const QString& newShutItem, const QString& date,
        const QMap<int, QList<QVariant>>& mapWeekdayValue, const QStringList& uuids);
    void lanDelPlanShutItem(const QString& subItem);
    void lanDelPlanShutByDate(const QString& date);
    void lanEditPlanWorkTime(const QString& date, const QMap<int, oee_worktime_item>& mapIdxWorkTime);
    void lanDelPlanWorkTimeByDate(const QString& date); // lanDelPlanWorkTime
    void lanEditPlanOutShutItem(int type, const QMap<int, QString>& mapPlanOutShutItem);
    void lanLoadOEEData(const QStringList& uuids, const QString& beginDate, const QString& endDate, int type);

    // production plans and the workshop dashboard
    void loadInitPlan(); // lanInitPlan
    void addNewPlan(const QString& date, const QString& fileName, const QMap<QString, int>& mapMacCount,
        int notifyNum); // lanAddPlan
    void editNewPlan(const QString& date, const QString& uuid, const QString& fileName, int count,
        int notifyNum);                                                                       // lanEditPlan
    void delNewPlan(const QString& date, const QString& uuid, const QString& fileName);     // lanDelPlan
    void getDatePlan(const QString& date);                                                  // lanGetDatePlan
    void initWorkshopData();                                                                // lanInitWorkshopData
    // The first argument is not sent: the query goes by date alone.
    void lanWorkshopQueryPlan(const QString& account, const QString& date);
    void lanWorkshopAddPlan(const QString& date, const QString& planName, const QString& fileName,
        const QMap<QString, int>& mapMacCount, int notifyNum);
    void lanWorkshopEditPlan(const QString& date, const QString& oldPlanName, const QString& newPlanName,
        const QString& oldFileName, const QString& newFileName, const QMap<QString, int>& mapMacCount, int notifyNum);
    void lanWorkshopDelPlan(const QString& date, const QString& planName);

signals:
    // The connection failed or was lost without close() having been asked
    // for. Emitted on the loop thread, at most once per connection attempt.
    void sConnectFailed();
    // Writes have completed and left room for a sender that claimWriteRoom
    // turned away. Emitted on the loop thread, once per refusal.
    void sWriteRoom();

private:
    friend class ZVUVClientPrivate;
    // Answer to the login request: tells the dispatcher and, on success,
    // saves the connection settings.
    static void lanLoginResultCB(void* data, bool result, int permissionValue, bool isAdmin, bool isSuper);
    QString password() const;
    // Whether a login answer is awaited on this connection; the first answer
    // takes it, so that answers nobody asked for are dropped.
    bool takeLoginAnswer();
public:
    // The price answers that change the list (add, modify, delete, import)
    // are passed on only while a request of their kind from this connection
    // awaits one, and each takes one wait. An answer nobody asked for (of
    // any length) goes no further than the loop thread.
    enum PriceAnswer { AddPriceAnswer, UpdatePriceAnswer, DeletePriceAnswer, ImportPriceAnswer, PriceAnswerKinds };
    bool takePriceAnswer(PriceAnswer kind);

private:
    void expectPriceAnswers(PriceAnswer kind, int answers);
    // The resolver once a connection has been established, else null. Safe
    // from any thread; the resolver lives until the client is destroyed.
    ZVProtocolResolver* liveResolver() const;

    std::unique_ptr<ZVUVClientPrivate> d;
};

#endif
