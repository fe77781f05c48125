// Transfers end to end: the dispatcher and its network client against the
// LAN test peer in this process. A send of 10 000 bytes goes out as three
// chunks; a machine that already holds the file gets nothing; a fetch is
// written whole, also with a chunk sent twice, and not at all with a wrong
// digest; an echo that names a local path the client did not ask for is
// ignored. Each start waits the client's 2 s before it asks the peer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QTemporaryDir>

#include "dealcenter_testing.h"
#include "descriptor_room.h"
#include "lanpeer.h"
#include "peer_fixture.h"
#include "qdealcenter.h"

namespace {

constexpr quint16 kTaskStart = 0x0508;
constexpr quint16 kContent = 0x050b;
constexpr quint16 kCancel = 0x0512;
constexpr int kTransferWaitMs = 15000;

using dealtest::waitUntil;

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed + i / 4096) & 0xff);
    return bytes;
}

QByteArray md5Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The transfer signals, received queued in the test thread as a page gets
// them.
class TransferLog : public QObject
{
public:
    explicit TransferLog(QDealCenter* dealer)
    {
        connect(dealer, &QDealCenter::sAddTsfTask, this,
                [this](bool, const QString&, const QString&, uint handle, const QString&, const QString& locPath,
                       const QString&) { added.append({handle, locPath}); },
                Qt::QueuedConnection);
        connect(dealer, &QDealCenter::sEndTransfer, this,
                [this](uint handle, const QString&, bool result) { ended.append({handle, result}); },
                Qt::QueuedConnection);
    }
    QList<QPair<uint, QString>> added;
    QList<QPair<uint, bool>> ended;

    bool endOf(uint handle, bool* result) const
    {
        for (const auto& e : ended)
            if (e.first == handle) {
                *result = e.second;
                return true;
            }
        return false;
    }
};

class TransferLanPeerTest : public ::testing::Test
{
protected:
    static LanPeerSeed seedWithFiles()
    {
        LanPeerSeed s = peertest::loadSeed();
        for (const mac_info& m : s.machines) {
            if (m.state != 0) {
                s_machine = m.uuid;
                break;
            }
        }
        s.machineFiles[s_machine].insert(QStringLiteral("/Data/held.dst"), pattern(10000, 1));
        s.machineFiles[s_machine].insert(QStringLiteral("/Data/fetch.dst"), pattern(8000, 2));
        return s;
    }

    void SetUp() override
    {
        dealer = QDealCenter::instance();
        dealer->contentClear();
        ASSERT_TRUE(peerOnPort.start());
        ASSERT_TRUE(local.isValid());
        const user_info& user = data.users.first();
        peertest::login(dealer, user.account, user.password);
        ASSERT_TRUE(waitUntil([&] { return peer()->loggedInConnections().size() == 1; }));
    }

    void TearDown() override
    {
        EXPECT_TRUE(peertest::logout(dealer, peer()));
        dealer->contentClear();
    }

    LanPeer* peer() const { return peerOnPort.peer(); }
    QString localPath(const QString& name) const { return QDir(local.path()).filePath(name); }

    // Adds one task, waits for its echo and returns its handle (0 when none
    // came).
    uint addTask(bool send, const QString& locPath, const QString& dstPath)
    {
        const int before = log.added.size();
        dealer->addTsfFileTask(QByteArray(), send, s_machine, locPath, dstPath);
        if (!waitUntil([&] { return log.added.size() > before; }))
            return 0;
        return log.added.last().first;
    }

    // Starts the task list and waits for the task's end; false when none.
    bool runUntilEnd(uint handle, bool* result)
    {
        dealer->startTsfList();
        return waitUntil([&] { return log.endOf(handle, result); }, kTransferWaitMs);
    }

    static QString s_machine;
    LanPeerSeed data = seedWithFiles();
    peertest::PeerOnFreePort peerOnPort{data};
    QDealCenter* dealer = nullptr;
    TransferLog log{QDealCenter::instance()};
    QTemporaryDir local;
};

QString TransferLanPeerTest::s_machine;

TEST_F(TransferLanPeerTest, SendOfTenThousandBytesGoesAsThreeChunks)
{
    const QByteArray bytes = pattern(10000, 9);
    {
        QFile f(localPath("up.dst"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const uint handle = addTask(true, localPath("up.dst"), QStringLiteral("/Data/up.dst"));
    ASSERT_NE(handle, 0u);
    bool result = false;
    ASSERT_TRUE(runUntilEnd(handle, &result));
    EXPECT_TRUE(result);

    const QList<LanPeerRequest> chunks = peer()->log().entries(kContent);
    ASSERT_EQ(chunks.size(), 3);
    const int positions[] = {0, 4096, 8192};
    const int lengths[] = {4096, 4096, 1808};
    for (int i = 0; i < 3; ++i) {
        const QVariantList& a = chunks.at(i).args; // handle, size, pos, length, md5, content
        ASSERT_EQ(a.size(), 6);
        EXPECT_EQ(a.at(0).toInt(), int(handle));
        EXPECT_EQ(a.at(1).toInt(), 10000);
        EXPECT_EQ(a.at(2).toInt(), positions[i]) << i;
        EXPECT_EQ(a.at(3).toInt(), lengths[i]) << i;
        // The digest only with the last chunk (zeros on the wire otherwise).
        EXPECT_EQ(a.at(4).toByteArray(), i == 2 ? md5Of(bytes) : QByteArray(16, '\0')) << i;
        EXPECT_EQ(a.at(5).toByteArray(), bytes.mid(positions[i], lengths[i])) << i;
    }
    EXPECT_EQ(peer()->data().machineFiles.value(s_machine).value(QStringLiteral("/Data/up.dst")), bytes);
    // The ended task has left the table.
    EXPECT_TRUE(waitUntil([&] { return dealer->tsfTaskHandles().isEmpty(); }));
}

TEST_F(TransferLanPeerTest, MachineHoldingTheSameFileGetsNothing)
{
    const QByteArray bytes = data.machineFiles.value(s_machine).value(QStringLiteral("/Data/held.dst"));
    {
        QFile f(localPath("held.dst"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const uint handle = addTask(true, localPath("held.dst"), QStringLiteral("/Data/held.dst"));
    ASSERT_NE(handle, 0u);
    dealer->startTsfList();
    // Done without a chunk as soon as the peer begins it ...
    ASSERT_TRUE(waitUntil(
        [&] {
            tsf_task t;
            return dealer->tsfTask(handle, t) && t.state == TsfDone;
        },
        kTransferWaitMs));
    // ... and ended well by the peer at the next start.
    bool result = false;
    ASSERT_TRUE(waitUntil([&] { return log.endOf(handle, &result); }, kTransferWaitMs));
    EXPECT_TRUE(result);
    EXPECT_TRUE(peer()->log().entries(kContent).isEmpty());
}

// A fetch of 8000 bytes (two chunks), as the peer sends it and with the
// peer's faults: the file is written whole, or not at all.
TEST_F(TransferLanPeerTest, FetchIsWrittenWholeOrNotAtAll)
{
    const QByteArray bytes = data.machineFiles.value(s_machine).value(QStringLiteral("/Data/fetch.dst"));
    ASSERT_EQ(bytes.size(), 8000);
    struct Case {
        const char* what;
        void (*fault)(LanPeer*);
        bool written;
    };
    const Case cases[] = {
        {"plain", [](LanPeer*) {}, true},
        {"first chunk sent twice", [](LanPeer* p) { p->duplicateNextDownloadChunk(0); }, true},
        {"last chunk sent twice", [](LanPeer* p) { p->duplicateNextDownloadChunk(1); }, true},
        {"wrong digest", [](LanPeer* p) { p->corruptNextDownloadDigest(); }, false},
        {"cut off after the first chunk", [](LanPeer* p) { p->cutNextDownloadAfter(1); }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString loc = localPath(QStringLiteral("fetch%1.dst").arg(n++));
        c.fault(peer());
        const uint handle = addTask(false, loc, QStringLiteral("/Data/fetch.dst"));
        ASSERT_NE(handle, 0u) << c.what;
        bool result = false;
        ASSERT_TRUE(runUntilEnd(handle, &result)) << c.what;
        EXPECT_EQ(result, c.written) << c.what;
        // The end was queued after every chunk and the close of the task.
        EXPECT_EQ(QFile::exists(loc), c.written) << c.what;
        if (c.written) {
            EXPECT_EQ(readFile(loc), bytes) << c.what;
        }
    }
    // Nothing but the written files: no temporary file stays.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files).size(), 3);
}

// A send of several times the client's write window, read from disk as it
// goes out, reaches the machine whole.
TEST_F(TransferLanPeerTest, LargeSendGoesOutAsTheSocketTakesIt)
{
    const QByteArray bytes = pattern(12 * 1024 * 1024 + 5, 4);
    {
        QFile f(localPath("large.dst"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const uint handle = addTask(true, localPath("large.dst"), QStringLiteral("/Data/large.dst"));
    ASSERT_NE(handle, 0u);
    bool result = false;
    ASSERT_TRUE(runUntilEnd(handle, &result));
    EXPECT_TRUE(result);
    EXPECT_EQ(md5Of(peer()->data().machineFiles.value(s_machine).value(QStringLiteral("/Data/large.dst"))),
              md5Of(bytes));
}

// A start asked for just before its session ended is not sent in the next
// one, whose tasks the server would otherwise begin (and end) before the
// client knows them.
TEST_F(TransferLanPeerTest, StartOfAnEndedSessionIsDropped)
{
    dealer->startTsfList();
    QMetaObject::invokeMethod(dealer, [] {}, Qt::BlockingQueuedConnection); // its timer runs
    ASSERT_TRUE(peertest::logout(dealer, peer()));
    const user_info& user = data.users.first();
    peertest::login(dealer, user.account, user.password);
    ASSERT_TRUE(waitUntil([&] { return peer()->loggedInConnections().size() == 1; }));
    // Well past the start's delay.
    EXPECT_FALSE(waitUntil([&] { return !peer()->log().entries(kTaskStart).isEmpty(); }, 3000));
}

// The echo names a local path the client never gave: no task, and nothing
// is written there even when the peer then sends the file.
TEST_F(TransferLanPeerTest, EchoNamingAnotherLocalPathIsIgnored)
{
    QTemporaryDir elsewhere;
    const QString foreign = QDir(elsewhere.path()).filePath(QStringLiteral("planted.dst"));
    peer()->echoNextTaskLocalPath(foreign);
    dealer->addTsfFileTask(QByteArray(), false, s_machine, localPath("mine.dst"), QStringLiteral("/Data/fetch.dst"));
    ASSERT_TRUE(peer()->log().waitForMethod(0x0507, 5000));

    // A second, honest task: its echo comes after the first one's, so once
    // it is here the first has been judged.
    const uint handle = addTask(false, localPath("second.dst"), QStringLiteral("/Data/fetch.dst"));
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(log.added.size(), 1);
    EXPECT_EQ(log.added.first().second, localPath("second.dst"));
    EXPECT_EQ(dealer->tsfTaskHandles(), QList<uint>{handle});

    bool result = false;
    ASSERT_TRUE(runUntilEnd(handle, &result));
    EXPECT_EQ(readFile(localPath("second.dst")).size(), 8000);
    EXPECT_FALSE(QFile::exists(foreign));
    EXPECT_FALSE(QFile::exists(localPath("mine.dst")));
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
}

// A local file cut short after its task was made cannot reach the machine
// whole. The client ends the task with the machine, which then reports it
// failed: the machine is not left waiting for bytes that never come, nor
// the task running on the page.
TEST_F(TransferLanPeerTest, SendOfAFileCutShortMeanwhileEndsFailed)
{
    const QByteArray bytes = pattern(10000, 6);
    const QString loc = localPath("cut.dst");
    {
        QFile f(loc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const uint handle = addTask(true, loc, QStringLiteral("/Data/cut.dst"));
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(QFile::resize(loc, 5000));
    bool result = true;
    ASSERT_TRUE(runUntilEnd(handle, &result));
    EXPECT_FALSE(result);
    const QList<LanPeerRequest> cancels = peer()->log().entries(kCancel);
    ASSERT_EQ(cancels.size(), 1);
    EXPECT_EQ(cancels.first().args.value(1).toInt(), int(handle));
    EXPECT_FALSE(peer()->data().machineFiles.value(s_machine).contains(QStringLiteral("/Data/cut.dst")));
}

} // namespace

// A queued send holds no open file of its own: more sends than the process
// may have files open at once, queued together, all go out whole.
TEST_F(TransferLanPeerTest, MoreQueuedSendsThanFreeDescriptorsAllGoOut)
{
    const QByteArray bytes = pattern(5000, 4);
    {
        QFile f(localPath("many.src"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    constexpr int kTasks = 12;
    QList<uint> handles;
    {
        zvtest::DescriptorRoom room(4);
        ASSERT_TRUE(room.set());
        for (int i = 0; i < kTasks; ++i) {
            const uint handle = addTask(true, localPath("many.src"), QStringLiteral("/Data/many%1.dst").arg(i));
            ASSERT_NE(handle, 0u) << i;
            handles.append(handle);
        }
        dealer->startTsfList();
        for (int i = 0; i < kTasks; ++i) {
            bool result = false;
            ASSERT_TRUE(waitUntil([&] { return log.endOf(handles.at(i), &result); }, kTransferWaitMs)) << i;
            EXPECT_TRUE(result) << i;
        }
    }
    const QMap<QString, QByteArray> files = peer()->data().machineFiles.value(s_machine);
    for (int i = 0; i < kTasks; ++i) {
        const QString dst = QStringLiteral("/Data/many%1.dst").arg(i);
        EXPECT_EQ(md5Of(files.value(dst)).toHex(), md5Of(bytes).toHex()) << i;
    }
}
