#include "lanpeer_fixture.h"

#include <QSignalSpy>
#include <QTest>

void PeerTest::SetUp()
{
    QString error;
    ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) << error.toStdString();
    ASSERT_TRUE(restartPeer());
    ASSERT_NE(peer->port(), 0);
}

::testing::AssertionResult PeerTest::restartPeer()
{
    peer = std::make_unique<LanPeer>(seed);
    if (!peer->listen(0))
        return ::testing::AssertionFailure() << peer->errorString().toStdString();
    return ::testing::AssertionSuccess();
}

std::unique_ptr<TestClient> PeerTest::connectClient()
{
    auto client = std::make_unique<TestClient>();
    QSignalSpy opened(peer.get(), &LanPeer::connectionOpened);
    EXPECT_TRUE(client->connectTo(peer->port()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, TestClient::kWaitMs));
    if (!opened.isEmpty())
        client->connectionId = opened.first().first().toInt();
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
    for (const QVariant& r : records)
        out.insert(r.toMap().value(field).toString(), r);
    return out;
}
