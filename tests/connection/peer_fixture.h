// The dispatcher's tests against the LAN test peer in this process: a
// private home for the settings a login saves, the seeded workshop, and a
// peer on a free port that the dispatcher's next network client is pointed at.
#ifndef PEER_FIXTURE_H
#define PEER_FIXTURE_H

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QTest>
#include <QVariant>

#include <type_traits>

#include "lanpeer.h"
#include "lanpeerseed.h"

class QDealCenter;

namespace peertest {

// True once HOME and the XDG folders point at a temporary folder for the
// whole run (done before main, before anything asks where the home is).
bool privateHome();

// The seed the peer ships with; a load failure is a test failure.
LanPeerSeed loadSeed();

// A LAN test peer in its own thread. Made in the test's thread, it makes the
// settings store there first, as the program does at start (a login answer
// only uses it). start() listens on a free port of 127.0.0.1 and names it
// in ZV_LAN_PORT; the destructor forgets the port and lets any settings
// save queued by a login finish while the test's home is still there.
class PeerOnFreePort
{
public:
    explicit PeerOnFreePort(const LanPeerSeed& seed = loadSeed());
    ~PeerOnFreePort();
    PeerOnFreePort(const PeerOnFreePort&) = delete;
    PeerOnFreePort& operator=(const PeerOnFreePort&) = delete;

    ::testing::AssertionResult start();
    LanPeer* peer() const { return m_thread.peer(); }

private:
    LanPeerThread m_thread;
};

// Asks the dispatcher to log in (queued to its thread).
void login(QDealCenter* dealer, const QString& user, const QString& password,
           const QString& ip = QStringLiteral("127.0.0.1"));

// Logout: the dispatcher drops its client; true once the peer has seen
// every connection close.
bool logout(QDealCenter* dealer, const LanPeer* peer);

// A dispatcher signal's arguments, taken on this thread as a page gets them.
// The dispatcher and the network thread emit on their own threads, where a
// QSignalSpy would append to its list while the test reads it. (Signals of
// the record work, such as sAddNewGroup and sUpdateMacState, are emitted on
// the test's thread: a spy will do for them.)
class Received : public QObject
{
public:
    template <typename Sender, typename... Args>
    Received(Sender* sender, void (Sender::*signal)(Args...))
    {
        connect(
            sender, signal, this,
            [this](Args... args) { calls.append(QVariantList{QVariant::fromValue(std::decay_t<Args>(args))...}); },
            Qt::QueuedConnection);
    }
    // True once a call has come, within five seconds.
    bool wait() { return QTest::qWaitFor([&] { return !calls.isEmpty(); }, 5000); }

    QList<QVariantList> calls;
};

} // namespace peertest

#endif
