// A peer on a free port in the test's own event loop, loaded with the seed
// file of the repository, and helpers to connect clients to it.
#ifndef LANPEER_FIXTURE_H
#define LANPEER_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "lanpeer.h"
#include "lanpeer_client.h"

// Where a test's peer runs: in the test's own event loop, or in a thread
// of its own on the peer's dispatcher (LanPeerThread).
enum class PeerHome { TestThread, OwnThread };
void PrintTo(PeerHome home, std::ostream* os);

class PeerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    virtual PeerHome home() const { return PeerHome::TestThread; }

    // Replaces the peer with a new one on the seed, listening on a free port:
    // each case of a table starts from the seed.
    ::testing::AssertionResult restartPeer();

    // A connected client, not logged in.
    std::unique_ptr<TestClient> connectClient();
    // A connected client logged in with the account's seeded password,
    // after the login result and the four lists have arrived.
    std::unique_ptr<TestClient> loggedInClient(const QString& account);

    const user_info& seedUser(const QString& account) const;
    // The one administrator of the seed.
    QString adminAccount() const;

    LanPeerSeed seed;
    LanPeer* peer = nullptr;
    // The ids the peer announced as opened and as closed, gathered in the
    // test's thread wherever the peer runs.
    QList<int> openedIds;
    QList<int> closedIds;

private:
    std::unique_ptr<LanPeer> m_ownPeer;
    std::unique_ptr<LanPeerThread> m_peerThread;
    QObject m_inbox; // the receiver of the announcements
};

// The same tests against a peer in each home.
class PeerHomeTest : public PeerTest, public ::testing::WithParamInterface<PeerHome>
{
protected:
    PeerHome home() const override { return GetParam(); }
};

// Values keyed by one of their fields, for lists whose wire order is the
// sender's grouping rather than the seed's order.
QVariantMap keyedBy(const QVariantList& records, const QString& field);

#endif
