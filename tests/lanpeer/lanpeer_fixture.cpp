/*
 * Gives each test a peer started from the seed and clients connected to it. The peer's opened and
 * closed signals are gathered through m_inbox into openedIds and closedIds, and connectClient
 * reads the first of these to learn which id a new client got. SetUp loads the seed and calls
 * restartPeer, which must have run before a client is made. A later restartPeer uses the seed
 * member as it then stands, so a test can edit it first.
 */
#include "lanpeer_fixture.h"

#include <QCoreApplication>
#include <QTest>

void PeerTest::SetUp()
{
    QString error;
    ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) << error.toStdString();
    ASSERT_TRUE(restartPeer());
    ASSERT_NE(peer->port(), 0);
}

void PrintTo(PeerHome home, std::ostream* os)
{
    *os << (home == PeerHome::OwnThread ? "OwnThread" : "TestThread");
}

::testing::AssertionResult PeerTest::restartPeer()
{
    // The old peer goes first, whichever owner holds it, so that it can post nothing more once the
    // queue is cleared below.
    m_peerThread.reset();
    m_ownPeer.reset();
    // Announcements of the peer just stopped may still wait in the queue;
    // they are not the new peer's.
    QCoreApplication::removePostedEvents(&m_inbox);
    openedIds.clear();
    closedIds.clear();
    if (home() == PeerHome::OwnThread) {
        m_peerThread = std::make_unique<LanPeerThread>(seed);
        peer = m_peerThread->peer();
    } else {
        m_ownPeer = std::make_unique<LanPeer>(seed);
        peer = m_ownPeer.get();
    }
    QObject::connect(peer, &LanPeer::connectionOpened, &m_inbox, [this](int id) { openedIds.append(id); });
    QObject::connect(peer, &LanPeer::connectionClosed, &m_inbox, [this](int id) { closedIds.append(id); });
    if (!peer->listen(0))
        return ::testing::AssertionFailure() << peer->errorString().toStdString();
    return ::testing::AssertionSuccess();
}

std::unique_ptr<TestClient> PeerTest::connectClient()
{
    auto client = std::make_unique<TestClient>();
    // Taken before connecting: with two ids gathered so far, known is 2 and the new client's id is
    // openedIds.at(2).
    const int known = openedIds.size();
    EXPECT_TRUE(client->connectTo(peer->port()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return openedIds.size() > known; }, TestClient::kWaitMs));
    if (openedIds.size() > known)
        client->connectionId = openedIds.at(known);
    return client;
}

std::unique_ptr<TestClient> PeerTest::loggedInClient(const QString& account)
{
    auto client = connectClient();
    client->resolver.lanLogin(account, seedUser(account).password);
    EXPECT_TRUE(client->waitForCalls(5));
    return client;
}

const user_info& PeerTest::seedUser(const QString& account) const
{
    const user_info* u = seed.user(account);
    if (!u) {
        ADD_FAILURE() << "no seeded account " << account.toStdString();
        // Static, because the caller gets a reference that must outlive this call.
        static const user_info none;
        return none;
    }
    return *u;
}

QString PeerTest::adminAccount() const
{
    for (const user_info& u : seed.users)
        if (u.isAdmin)
            return u.account;
    ADD_FAILURE() << "the seed has no administrator";
    return QString();
}

QVariantMap keyedBy(const QVariantList& records, const QString& field)
{
    QVariantMap out;
    // A later record with the same field value replaces an earlier one, and records without the
    // field share the empty key.
    for (const QVariant& r : records)
        out.insert(r.toMap().value(field).toString(), r);
    return out;
}
