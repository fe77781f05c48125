#include "peer_fixture.h"

#include <QByteArray>
#include <QDir>
#include <QMetaObject>
#include <QTemporaryDir>

#include "dealcenter_testing.h"
#include "qdealcenter.h"
#include "zvdbsqlite.h"

namespace peertest {

namespace {

// The settings store writes under the documents folder: keep it out of the
// real home, before anything asks where that is.
const bool kPrivateHome = [] {
    // A death test's child inherits the private home of the run that
    // started it and keeps it: a folder of its own would outlive its abort.
    const QByteArray inherited = qgetenv("ZV_TEST_PRIVATE_HOME");
    if (!inherited.isEmpty() && qgetenv("HOME") == inherited)
        return true;
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("ZV_TEST_PRIVATE_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    return true;
}();

} // namespace

bool privateHome()
{
    return kPrivateHome;
}

LanPeerSeed loadSeed()
{
    LanPeerSeed s;
    QString error;
    EXPECT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &s, &error)) << error.toStdString();
    return s;
}

PeerOnFreePort::PeerOnFreePort(const LanPeerSeed& seed)
    : m_thread(seed)
{
    ZVDBSqlite::instance();
}

PeerOnFreePort::~PeerOnFreePort()
{
    qunsetenv("ZV_LAN_PORT");
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), [] {}, Qt::BlockingQueuedConnection);
}

::testing::AssertionResult PeerOnFreePort::start()
{
    if (!peer()->listen(0))
        return ::testing::AssertionFailure() << peer()->errorString().toStdString();
    qputenv("ZV_LAN_PORT", QByteArray::number(peer()->port()));
    return ::testing::AssertionSuccess();
}

void login(QDealCenter* dealer, const QString& user, const QString& password, const QString& ip)
{
    QMetaObject::invokeMethod(dealer, "login", Q_ARG(QString, ip), Q_ARG(QString, user), Q_ARG(QString, password));
}

bool logout(QDealCenter* dealer, const LanPeer* peer)
{
    QMetaObject::invokeMethod(dealer, "cancelLogin");
    return dealtest::waitUntil([&] { return peer->connections().isEmpty(); });
}

} // namespace peertest
