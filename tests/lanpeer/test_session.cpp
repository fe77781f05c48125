// Login, the lists pushed after it, the received log, state pushes and
// closing from either side, over real TCP connections.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "lanpeer_fixture.h"
#include "lanpeerclock.h"

namespace {

constexpr quint16 kLogin = 0x0000;

// Takes the client's connection from its QTcpSocket: the test reads and
// writes the descriptor itself, and sees how the connection ends.
int takeDescriptor(TestClient& client)
{
    const int fd = ::dup(int(client.socket.socketDescriptor()));
    client.socket.abort();
    return fd;
}

// Reads the connection up to its end, handing the bytes to the resolver;
// with keepsSending, sends a little more after every read. Returns 0 for an
// orderly end, else the error of a read or send (ETIMEDOUT when no end came).
int readToEnd(int fd, ZVProtocolResolver& resolver, bool keepsSending)
{
    const QByteArray chatter(512, 'r');
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    const QDeadlineTimer deadline(TestClient::kWaitMs);
    while (!deadline.hasExpired()) {
        // A peer in the test's thread runs here.
        QCoreApplication::processEvents();
        if (keepsSending && ::send(fd, chatter.constData(), size_t(chatter.size()), MSG_DONTWAIT | MSG_NOSIGNAL) < 0
            && errno != EAGAIN)
            return errno;
        pollfd readable{fd, POLLIN, 0};
        ::poll(&readable, 1, 10);
        const ssize_t n = ::recv(fd, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT);
        if (n == 0)
            return 0;
        if (n > 0)
            resolver.parseReceive(buffer.left(int(n)));
        else if (errno != EAGAIN)
            return errno;
    }
    return ETIMEDOUT;
}

QStringList loginAndLists()
{
    return {QStringLiteral("setLanLoginResultCB"), QStringLiteral("setLanAddGroupCB"), QStringLiteral("setLanMacInfoCB"),
        QStringLiteral("setLanUserInfoCB"), QStringLiteral("setLanOperatorUserInfoCB")};
}

} // namespace

// The seed is what the other tests lean on: one administrator and machines
// in every work state.
TEST_F(PeerTest, SeedHoldsTheAdministratorsAndEveryMachineState)
{
    // The super administrator and one other, whose mark the pickers show.
    QStringList admins;
    for (const user_info& u : seed.users)
        if (u.isAdmin)
            admins << u.account;
    EXPECT_EQ(admins, (QStringList{QStringLiteral("admin"), QStringLiteral("zuzhang")}));
    EXPECT_EQ(seed.superAccounts, QSet<QString>{QStringLiteral("admin")});
    QSet<int> states;
    for (const mac_info& m : seed.machines)
        states.insert(m.state);
    EXPECT_EQ(states, (QSet<int>{0, 1, 2, 3}));
    EXPECT_GE(seed.machines.size(), 20);
    EXPECT_FALSE(seed.operators.isEmpty());
}

// A good login is answered with the account's rights, then the groups,
// machines, users and operators follow in that order with the seeded
// content. Passwords in the lists go to administrators only, and an account
// that is no administrator gets only the groups granted to it and their
// machines.
TEST_F(PeerTest, GoodLoginGetsResultThenGroupsMachinesUsersOperators)
{
    struct Case {
        QString account;
        bool admin;
        bool super;
        QStringList lv1Names; // empty: every group
        QMap<QString, QStringList> groups;
        QString machinePrefixes; // first letters of the machines sent; empty: every machine
    };
    const QString admin = adminAccount();
    const Case cases[] = {
        {admin, true, seed.superAccounts.contains(admin), {}, {}, {}},
        {QStringLiteral("zhangwei"), false, false, {QStringLiteral("一车间")},
            {{QStringLiteral("一车间"), {QStringLiteral("A线"), QStringLiteral("B线")}}}, QStringLiteral("AB")},
        {QStringLiteral("lina"), false, false, {QStringLiteral("二车间")},
            {{QStringLiteral("二车间"), {QStringLiteral("C线")}}}, QStringLiteral("C")},
    };
    std::vector<std::unique_ptr<TestClient>> clients;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account.toStdString());
        const user_info& u = seedUser(c.account);
        clients.push_back(connectClient());
        TestClient* client = clients.back().get();
        client->resolver.lanLogin(c.account, u.password);
        ASSERT_TRUE(client->waitForCalls(5));
        EXPECT_EQ(client->callNames(), loginAndLists());

        EXPECT_EQ(client->calls.at(0), clientCall("setLanLoginResultCB", true, u.permissionValue & ~1, c.admin, c.super));
        if (c.lv1Names.isEmpty())
            EXPECT_EQ(client->calls.at(1), clientCall("setLanAddGroupCB", seed.lv1Names, seed.groups));
        else
            EXPECT_EQ(client->calls.at(1), clientCall("setLanAddGroupCB", c.lv1Names, c.groups));

        // Each machine with its day total: what its runs of today add up to.
        const QHash<QString, int> totals = seed.dayTotals(lanpeerclock::todayText());
        QList<mac_info> sent;
        for (mac_info m : seed.machines) {
            m.dateTotal = totals.value(m.uuid);
            if (c.machinePrefixes.isEmpty() || c.machinePrefixes.contains(m.macName.at(0)))
                sent.append(m);
        }
        const QVariantList machines = client->calls.at(2).args.at(0).toList();
        EXPECT_EQ(machines.size(), sent.size());
        EXPECT_EQ(keyedBy(machines, QStringLiteral("uuid")),
            keyedBy(lanPeerValue(sent).toList(), QStringLiteral("uuid")));

        QList<user_info> users = seed.users;
        QMap<QString, operator_user> operators = seed.operatorMap();
        if (!c.admin) {
            for (user_info& x : users)
                x.password.clear();
            for (operator_user& x : operators)
                x.password.clear();
        }
        const QVariantList gotUsers = client->calls.at(3).args.at(0).toList();
        EXPECT_EQ(gotUsers.size(), users.size());
        EXPECT_EQ(keyedBy(gotUsers, QStringLiteral("account")),
            keyedBy(lanPeerValue(users).toList(), QStringLiteral("account")));
        EXPECT_EQ(client->calls.at(4), clientCall("setLanOperatorUserInfoCB", seed.operatorUsers(), operators));

        // The password reached the peer deciphered.
        LanPeerRequest login;
        ASSERT_TRUE(peer->log().waitForMethod(kLogin, TestClient::kWaitMs, &login, peer->log().entries(kLogin).size()));
        EXPECT_EQ(login.args, (QVariantList{c.account, u.password}));
    }
    EXPECT_EQ(peer->loggedInConnections().size(), 3);
}

// A refused login is answered with false and nothing else: no lists, and no
// answers to requests that follow it. The connection stays open, and a good
// login on it then works.
TEST_F(PeerTest, RefusedLoginSendsNoListsAndAnswersNothing)
{
    const QString admin = adminAccount();
    const QString password = seedUser(admin).password;
    struct Case {
        const char* what;
        QString account;
        QString password;
    };
    const Case cases[] = {
        {"wrong password", admin, password + QStringLiteral("x")},
        {"password prefix", admin, password.left(password.size() - 1)},
        {"empty password", admin, QString()},
        {"unknown account", QStringLiteral("nobody"), password},
        {"account in other case", admin.toUpper(), password},
        {"empty account", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = connectClient();
        client->resolver.lanLogin(c.account, c.password);
        client->resolver.lanLoadFilePrice();
        client->resolver.lanLogin(admin, password);
        ASSERT_TRUE(client->waitForCalls(6));
        EXPECT_EQ(client->calls.at(0), clientCall("setLanLoginResultCB", false, 0, false, false));
        EXPECT_EQ(client->callNames().mid(1), loginAndLists());
        // The price request was received, but not answered.
        EXPECT_EQ(peer->log().entries(0x0807).size(), &c - cases + 1);
    }
}

// A good login followed by a refused one on the same connection ends the
// login: pushes stop reaching that connection.
TEST_F(PeerTest, RefusedLoginEndsAnEarlierLogin)
{
    auto client = loggedInClient(adminAccount());
    client->resolver.lanLogin(adminAccount(), QStringLiteral("not the password"));
    ASSERT_TRUE(client->waitForCalls(6));
    EXPECT_EQ(client->calls.at(5), clientCall("setLanLoginResultCB", false, 0, false, false));
    EXPECT_TRUE(peer->loggedInConnections().isEmpty());
}

// Every request is logged with its connection, method id, flag and decoded
// arguments, numbered in the order of arrival; several commands in one TCP
// burst are all taken.
TEST_F(PeerTest, ReceivedLogKeepsArrivalOrder)
{
    const QString admin = adminAccount();
    const QString password = seedUser(admin).password;
    const QString uuid1 = seed.machines.at(0).uuid;
    const QString uuid2 = seed.machines.at(1).uuid;
    auto first = connectClient();
    const int firstId = first->connectionId;
    auto second = connectClient();
    const int secondId = second->connectionId;
    ASSERT_NE(firstId, secondId);

    // One burst on the first connection.
    first->resolver.lanLogin(admin, password);
    first->resolver.lanMacInfoResponse();
    first->resolver.lanLoadFilePrice();
    first->resolver.lanEditMac(uuid2, QStringLiteral("新名字"));
    ASSERT_TRUE(peer->log().waitForCount(4, TestClient::kWaitMs));
    second->resolver.lanQueryPermission({uuid1, uuid2});
    second->resolver.lanRemoveLv1GroupResponse(QStringLiteral("no such group"));
    ASSERT_TRUE(peer->log().waitForCount(6, TestClient::kWaitMs));

    struct Expected {
        int connection;
        quint16 method;
        quint8 flag;
        QVariantList args;
    };
    const Expected expected[] = {
        {firstId, 0x0000, 0, {admin, password}},
        {firstId, 0x0031, 1, {}},
        {firstId, 0x0807, 0, {}},
        {firstId, 0x0402, 0, {uuid2, QStringLiteral("新名字")}},
        {secondId, 0x1010, 0, {QStringList{uuid1, uuid2}}},
        {secondId, 0x0011, 1, {QStringLiteral("no such group")}},
    };
    const QList<LanPeerRequest> log = peer->log().entries();
    ASSERT_EQ(log.size(), 6);
    for (int i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log.at(i).order, i);
        EXPECT_EQ(log.at(i).connection, expected[i].connection);
        EXPECT_EQ(log.at(i).method, expected[i].method);
        EXPECT_EQ(log.at(i).flag, expected[i].flag);
        EXPECT_EQ(log.at(i).args, expected[i].args);
    }
    // The requests of the logged-in connection were answered, those of the
    // other were only recorded.
    EXPECT_FALSE(first->waitForCall("setLanLoadFilePriceResultCB", 0).name.isEmpty());
    EXPECT_TRUE(second->calls.isEmpty());
}

// A receiver of the request signal on the peer's thread that stops the peer
// drops the connection whose bytes are still being parsed: the rest of that
// read is neither recorded nor answered, and the connection ends.
TEST_F(PeerTest, StopFromTheRequestSignalEndsTheParseOfItsConnection)
{
    const QString admin = adminAccount();
    auto client = connectClient();
    const int id = client->connectionId;
    QObject::connect(peer, &LanPeer::requestReceived, peer, [this](const LanPeerRequest& request) {
        if (request.method == kLogin)
            peer->stop();
    }, Qt::DirectConnection);
    // Written together, so that the peer reads them in one piece.
    client->resolver.lanLogin(admin, seedUser(admin).password);
    client->resolver.lanLoadFilePrice();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedIds.contains(id); }, TestClient::kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->socket.state() == QAbstractSocket::UnconnectedState; },
        TestClient::kWaitMs));
    EXPECT_EQ(peer->log().count(), 1);
    EXPECT_TRUE(client->calls.isEmpty());
}

// A state change reaches every logged-in client with the machine's name and
// address; clients that have not logged in get nothing, and see the new
// state in the machine list when they do.
TEST_F(PeerTest, PushedStateChangeReachesLoggedInClients)
{
    const mac_info m = seed.machines.at(3);
    const int newState = (m.state + 2) % 4;
    auto watcher = loggedInClient(adminAccount());
    auto other = loggedInClient(QStringLiteral("zhangwei"));
    auto stranger = connectClient();
    QSignalSpy pushed(peer, &LanPeer::machineStatePushed);

    ASSERT_TRUE(peer->pushMachineState(m.uuid, newState));
    const ClientCall expected = clientCall("setLanMacStateResultCB", m.uuid, m.macName, (unsigned char)newState, m.ip);
    EXPECT_EQ(watcher->waitForCall("setLanMacStateResultCB", 5), expected);
    EXPECT_EQ(other->waitForCall("setLanMacStateResultCB", 5), expected);
    EXPECT_EQ(peer->data().machine(m.uuid)->state, newState);
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed.at(0), (QVariantList{m.uuid, newState}));

    stranger->resolver.lanLogin(adminAccount(), seedUser(adminAccount()).password);
    ASSERT_TRUE(stranger->waitForCalls(5));
    EXPECT_EQ(stranger->callNames(), loginAndLists());
    const QVariantMap listed = keyedBy(stranger->calls.at(2).args.at(0).toList(), QStringLiteral("uuid"));
    EXPECT_EQ(listed.value(m.uuid).toMap().value(QStringLiteral("state")), newState);

    // Refused pushes change nothing and send nothing.
    EXPECT_FALSE(peer->pushMachineState(QStringLiteral("no-such-machine"), 1));
    EXPECT_FALSE(peer->pushMachineState(m.uuid, 4));
    EXPECT_FALSE(peer->pushMachineState(m.uuid, -1));
    EXPECT_EQ(peer->data().machine(m.uuid)->state, newState);
    EXPECT_EQ(pushed.size(), 1);
}

// An account that is no administrator is told of what it was served at
// login only: states and names of machines in its granted groups, and new
// groups granted to it. The administrator still hears of everything.
TEST_F(PeerTest, PushesToAnAccountFollowItsGrantedGroups)
{
    const mac_info& a01 = seed.machines.at(0);  // 一车间 A线
    const mac_info& c01 = seed.machines.at(10); // 二车间 C线
    const mac_info& c02 = seed.machines.at(11);
    ASSERT_EQ(c01.lv2Name, QStringLiteral("C线"));
    auto admin = loggedInClient(adminAccount());
    auto lina = loggedInClient(QStringLiteral("lina")); // granted 二车间 C线 only
    auto stateOf = [](const mac_info& m, const QString& name, int state) {
        return clientCall("setLanMacStateResultCB", m.uuid, name, (unsigned char)state, m.ip);
    };
    auto callsFrom = [](const TestClient& client, int from) {
        const QList<ClientCall> all = client.calls;
        return all.mid(from);
    };

    int adminFrom = admin->calls.size();
    int linaFrom = lina->calls.size();
    ASSERT_TRUE(peer->pushMachineState(a01.uuid, 2));
    ASSERT_TRUE(peer->pushMachineName(a01.uuid, QStringLiteral("A-01新")));
    ASSERT_TRUE(peer->pushMachineState(c01.uuid, 3));
    ASSERT_TRUE(admin->waitForCalls(adminFrom + 3));
    ASSERT_TRUE(lina->waitForCalls(linaFrom + 1));
    EXPECT_EQ(callsFrom(*admin, adminFrom),
        (QList<ClientCall>{stateOf(a01, a01.macName, 2), stateOf(a01, QStringLiteral("A-01新"), 2),
            stateOf(c01, c01.macName, 3)}));
    EXPECT_EQ(callsFrom(*lina, linaFrom), QList<ClientCall>{stateOf(c01, c01.macName, 3)});

    // New groups: lina hears only of her own group named again, and of
    // nothing when the groups are all new; a state of her machine ends the
    // round, so anything sent before it has arrived.
    const struct {
        const char* what;
        QStringList lv1Names;
        QMap<QString, QStringList> groups;
        QList<ClientCall> toLina;
    } cases[] = {
        {"new and granted", {QStringLiteral("三车间"), QStringLiteral("二车间")},
            {{QStringLiteral("三车间"), {QStringLiteral("E线")}},
                {QStringLiteral("二车间"), {QStringLiteral("C线"), QStringLiteral("G线")}}},
            {clientCall("setLanAddGroupCB", QStringList{QStringLiteral("二车间")},
                QMap<QString, QStringList>{{QStringLiteral("二车间"), {QStringLiteral("C线")}}})}},
        {"new only", {QStringLiteral("四车间")}, {{QStringLiteral("四车间"), {QStringLiteral("F线")}}}, {}},
    };
    int state = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        adminFrom = admin->calls.size();
        linaFrom = lina->calls.size();
        admin->resolver.lanAddGroup(c.lv1Names, c.groups);
        EXPECT_EQ(admin->waitForCall("setLanAddGroupCB", adminFrom),
            clientCall("setLanAddGroupCB", c.lv1Names, c.groups));
        ASSERT_TRUE(peer->pushMachineState(c02.uuid, state));
        QList<ClientCall> expected = c.toLina;
        expected << stateOf(c02, c02.macName, state);
        ASSERT_TRUE(lina->waitForCalls(linaFrom + expected.size()));
        EXPECT_EQ(callsFrom(*lina, linaFrom), expected);
        ++state;
    }
}

// With the timer on, machines move to their next state in seed order.
TEST_F(PeerTest, StateTimerPushesNextStateRoundRobin)
{
    auto client = loggedInClient(adminAccount());
    peer->setStateInterval(1);
    const ClientCall first = client->waitForCall("setLanMacStateResultCB", 5);
    const int second = client->calls.indexOf(first) + 1;
    const ClientCall next = client->waitForCall("setLanMacStateResultCB", second);
    peer->setStateInterval(0);
    const mac_info& a = seed.machines.at(0);
    const mac_info& b = seed.machines.at(1);
    EXPECT_EQ(first, clientCall("setLanMacStateResultCB", a.uuid, a.macName, (unsigned char)((a.state + 1) % 4), a.ip));
    EXPECT_EQ(next, clientCall("setLanMacStateResultCB", b.uuid, b.macName, (unsigned char)((b.state + 1) % 4), b.ip));
}

// A client that has just been asking and answering holds its next
// acknowledgement back (tens of ms), hoping to send it with data. Two
// pushes made back to back must both reach it at once all the same: the
// second may not wait in the peer for the acknowledgement of the first, as
// a small write does by default.
TEST_F(PeerTest, PushesBackToBackDoNotWaitForTheClientsAcknowledgement)
{
    auto client = loggedInClient(adminAccount());
    const mac_info& m = seed.machines.at(0);
    qint64 quickestUs = -1;
    for (int round = 0; round < 3; ++round) {
        for (int ask = 0; ask < 2; ++ask) {
            const int from = client->calls.size();
            client->resolver.lanQueryPermission({m.uuid});
            ASSERT_FALSE(client->waitForCall("setLanQueryPermissionResultCB", from).name.isEmpty());
        }
        const int from = client->calls.size();
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(peer->pushMachineState(m.uuid, 1));
        ASSERT_TRUE(peer->pushMachineState(m.uuid, 2));
        while (client->calls.size() < from + 2 && clock.elapsed() < TestClient::kWaitMs)
            client->socket.waitForReadyRead(int(TestClient::kWaitMs - clock.elapsed()));
        ASSERT_EQ(client->calls.size(), from + 2) << "round " << round;
        const qint64 us = clock.nsecsElapsed() / 1000;
        quickestUs = quickestUs < 0 ? us : std::min(quickestUs, us);
    }
    // The quickest of three rounds: a held push costs every round tens of ms.
    EXPECT_LT(quickestUs, 15000);
}

// Closing from the peer's side: the client sees the connection end, after
// the frames written before the close; the peer forgets the connection.
TEST_F(PeerTest, PeerSideCloseIsSeenByClient)
{
    auto client = loggedInClient(adminAccount());
    auto bystander = loggedInClient(QStringLiteral("lina"));
    const int id = client->connectionId;
    QSignalSpy disconnected(&client->socket, &QTcpSocket::disconnected);
    QSignalSpy closed(peer, &LanPeer::connectionClosed);

    const mac_info& m = seed.machines.at(0);
    ASSERT_TRUE(peer->pushMachineState(m.uuid, 3));
    ASSERT_TRUE(peer->closeConnection(id));
    ASSERT_TRUE(disconnected.wait(TestClient::kWaitMs));
    EXPECT_EQ(client->calls.last(), clientCall("setLanMacStateResultCB", m.uuid, m.macName, (unsigned char)3, m.ip));
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.size() == 1; }, TestClient::kWaitMs));
    EXPECT_EQ(closed.at(0), QVariantList{id});
    EXPECT_FALSE(peer->connections().contains(id));
    EXPECT_FALSE(peer->closeConnection(id));
    EXPECT_EQ(bystander->socket.state(), QAbstractSocket::ConnectedState);

    // stop() ends every connection and the listening socket.
    QSignalSpy bystanderGone(&bystander->socket, &QTcpSocket::disconnected);
    peer->stop();
    ASSERT_TRUE(bystanderGone.wait(TestClient::kWaitMs));
    EXPECT_FALSE(peer->isListening());
    EXPECT_TRUE(peer->connections().isEmpty());
}

// A close from the peer's side while the client takes nothing in: what
// the kernel cannot hold waits in the peer, and still arrives whole and in
// order before an orderly end, even when the client keeps sending all the
// while. Until then the peer keeps the connection, and closing it again
// does nothing.
TEST_P(PeerHomeTest, PeerSideCloseSendsWhatWaitsFirst)
{
    // Far more than the socket buffers of a client that does not read.
    constexpr int kPictures = 48;
    auto picture = [](int i) { return QByteArray(256 * 1024, char('a' + i % 26)); };
    const QString uuid = seed.machines.at(0).uuid;
    const struct {
        const char* what;
        bool keepsSending;
    } cases[] = {{"quiet client", false}, {"client that keeps sending", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = loggedInClient(adminAccount());
        const int id = client->connectionId;
        const int before = client->calls.size();
        const int fd = takeDescriptor(*client);
        ASSERT_GE(fd, 0);
        closedIds.clear();

        ASSERT_EQ(peer->runScript([&](ZVProtocolResolver& r) {
            for (int i = 0; i < kPictures; ++i)
                r.lanRemoteUpdateScreenResponse(uuid, picture(i));
        }),
            1);
        ASSERT_TRUE(peer->closeConnection(id));
        EXPECT_FALSE(peer->closeConnection(id));
        QCoreApplication::processEvents();
        EXPECT_TRUE(peer->connections().contains(id));
        EXPECT_TRUE(closedIds.isEmpty());

        const int failure = readToEnd(fd, client->resolver, c.keepsSending);
        EXPECT_EQ(failure, 0) << strerror(failure);
        ::close(fd);
        ASSERT_EQ(client->calls.size(), before + kPictures);
        for (int i = 0; i < kPictures; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(client->calls.at(before + i), clientCall("setLanRemoteUpdateScreenResultCB", uuid, picture(i)));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return closedIds == QList<int>{id}; }, TestClient::kWaitMs));
        EXPECT_FALSE(peer->connections().contains(id));
    }
}

// A client that takes the peer's close to its end but never ends its own
// side: the peer does not wait for it for ever, and lets the connection go
// within a few seconds.
TEST_F(PeerTest, PeerSideCloseLetsGoOfAClientThatNeverEnds)
{
    auto client = loggedInClient(adminAccount());
    const int id = client->connectionId;
    const int fd = takeDescriptor(*client);
    ASSERT_GE(fd, 0);
    closedIds.clear();
    ASSERT_TRUE(peer->closeConnection(id));
    const int failure = readToEnd(fd, client->resolver, false);
    EXPECT_EQ(failure, 0) << strerror(failure);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closedIds == QList<int>{id}; }, TestClient::kWaitMs));
    EXPECT_FALSE(peer->connections().contains(id));
    ::close(fd);
}

// A client that goes away, with an orderly end or a reset, is seen: the
// peer drops its connection and says so, and serves the others as before.
TEST_P(PeerHomeTest, ClientSideCloseIsSeenByPeer)
{
    const struct {
        const char* what;
        bool reset;
    } cases[] = {{"orderly end", false}, {"reset", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto leaving = loggedInClient(adminAccount());
        auto staying = loggedInClient(QStringLiteral("lina"));
        const int id = leaving->connectionId;
        closedIds.clear();
        if (c.reset) {
            // A close with a zero linger time resets the connection.
            const linger now{1, 0};
            ::setsockopt(int(leaving->socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            leaving->socket.abort();
        } else {
            leaving->socket.disconnectFromHost();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !closedIds.isEmpty(); }, TestClient::kWaitMs));
        EXPECT_EQ(closedIds, QList<int>{id});
        EXPECT_FALSE(peer->connections().contains(id));
        EXPECT_EQ(peer->loggedInConnections(), QList<int>{staying->connectionId});

        const mac_info& m = seed.machines.at(10); // in lina's 二车间 C线
        const int from = staying->calls.size();
        ASSERT_TRUE(peer->pushMachineState(m.uuid, 1));
        EXPECT_EQ(staying->waitForCall("setLanMacStateResultCB", from),
            clientCall("setLanMacStateResultCB", m.uuid, m.macName, (unsigned char)1, m.ip));
    }
}

INSTANTIATE_TEST_SUITE_P(Homes, PeerHomeTest, ::testing::Values(PeerHome::TestThread, PeerHome::OwnThread),
    ::testing::PrintToStringParamName());

// The same peer served from a thread of its own: the test thread drives it
// through the public functions and waits on its log.
TEST(PeerThreadTest, ServesFromItsOwnThread)
{
    LanPeerSeed seed;
    QString error;
    ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) << error.toStdString();
    LanPeerThread host(seed);
    ASSERT_NE(host.peer()->thread(), QThread::currentThread());
    ASSERT_TRUE(host.peer()->listen(0));

    TestClient client;
    ASSERT_TRUE(client.connectTo(host.peer()->port()));
    const user_info& u = *seed.user(QStringLiteral("lina"));
    client.resolver.lanLogin(u.account, u.password);
    ASSERT_TRUE(host.peer()->log().waitForMethod(0x0000, TestClient::kWaitMs));
    ASSERT_TRUE(client.waitForCalls(5));
    EXPECT_EQ(client.callNames(), loginAndLists());

    const mac_info& m = seed.machines.at(10); // in lina's 二车间 C线
    ASSERT_TRUE(host.peer()->pushMachineState(m.uuid, 0));
    EXPECT_EQ(client.waitForCall("setLanMacStateResultCB", 5),
        clientCall("setLanMacStateResultCB", m.uuid, m.macName, (unsigned char)0, m.ip));

    QSignalSpy disconnected(&client.socket, &QTcpSocket::disconnected);
    ASSERT_TRUE(host.peer()->closeConnection(host.peer()->connections().first()));
    EXPECT_TRUE(disconnected.wait(TestClient::kWaitMs));
}

// A client keeps the rights it logged in with, so a change of an account's
// rights ends that account's logins (code 2) and no other: not the
// changer's, not another account's, and not for a value that stays.
TEST_F(PeerTest, RightsChangeEndsTheLoginsOfThatAccountOnly)
{
    const QString account = QStringLiteral("zhangwei");
    const int before = seedUser(account).permissionValue;
    const struct {
        const char* name;
        int value;
        bool ended;
    } cases[] = {
        {"same value", before, false},
        {"a right taken away", before & ~0x8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(restartPeer());
        auto admin = loggedInClient(adminAccount());
        auto target = loggedInClient(account);
        auto bystander = loggedInClient(QStringLiteral("lina"));
        const int adminCalls = admin->calls.size();
        const int targetCalls = target->calls.size();
        const int bystanderCalls = bystander->calls.size();

        admin->resolver.lanUpdateUserPermission(account, c.value);
        ASSERT_FALSE(admin->waitForCall("setLanUpdateUserPermissionResultCB", adminCalls).name.isEmpty());
        if (c.ended) {
            const ClientCall logout = target->waitForCall("setLanLogoutCB", targetCalls);
            EXPECT_EQ(logout, clientCall("setLanLogoutCB", 2));
        } else {
            // Nothing more comes; a short wait is the only way to see that.
            EXPECT_TRUE(target->waitForCall("setLanLogoutCB", targetCalls, 300).name.isEmpty());
        }
        EXPECT_EQ(peer->loggedInConnections().size(), c.ended ? 2 : 3);
        EXPECT_TRUE(admin->waitForCall("setLanLogoutCB", adminCalls, 0).name.isEmpty());
        EXPECT_TRUE(bystander->waitForCall("setLanLogoutCB", bystanderCalls, 0).name.isEmpty());
        EXPECT_EQ(peer->data().user(account)->permissionValue, c.value);
    }
}
