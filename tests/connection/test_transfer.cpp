// The dispatcher's transfer table without a server: which echoes become
// tasks, what a begin does to a task in each state, how fetched chunks are
// assembled and written, the end message and pause/resume, and logout.
// The result methods are called directly here, as the network client's
// queued invocations would call them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dealcenter_testing.h"
#include "fat_stick.h"
#include "file_mask.h"
#include "qdealcenter.h"

namespace {

const QString kMac = QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000001");

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 251) & 0xff);
    return bytes;
}

QByteArray md5Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Work handed to the dispatcher's thread: whether it has begun and ended,
// and how long it took.
struct DispatcherRun {
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::atomic<qint64> ms{0};
};

// Queues work to the dispatcher's thread and returns once it has begun,
// and a moment more, for it to get under way.
std::shared_ptr<DispatcherRun> runOnDispatcher(QDealCenter* dealer, std::function<void()> work)
{
    const auto run = std::make_shared<DispatcherRun>();
    QMetaObject::invokeMethod(dealer, [run, work] {
        QElapsedTimer clock;
        clock.start();
        run->started = true;
        work();
        run->ms = clock.elapsed();
        run->done = true;
    }, Qt::QueuedConnection);
    QElapsedTimer deadline;
    deadline.start();
    while (!run->started && deadline.elapsed() < 10000)
        QThread::yieldCurrentThread();
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < 5 && !run->done)
        QThread::yieldCurrentThread();
    return run;
}

// The longest time one of the calls took, in ms.
qint64 longestOf(std::initializer_list<std::function<void()>> calls)
{
    qint64 longest = 0;
    for (const auto& call : calls) {
        QElapsedTimer clock;
        clock.start();
        call();
        longest = std::max(longest, clock.elapsed());
    }
    return longest;
}

class TransferTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dealer = QDealCenter::instance();
        // An idle client (no connection): requests are remembered but
        // nothing leaves.
        QMetaObject::invokeMethod(dealer, "start", Qt::BlockingQueuedConnection);
        ASSERT_TRUE(dealer->hasClient());
        dealer->contentClear();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { dealer->contentClear(); }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Asks for a transfer and echoes it back as the server would.
    void addTask(bool send, int handle, const QString& locPath, const QString& dstPath)
    {
        dealer->addTsfFileTask(QByteArray(), send, kMac, locPath, dstPath);
        dealer->addTsfTask(send, kMac, QStringLiteral("A-01"), handle, QStringLiteral("task"), locPath, dstPath);
    }

    tsf_task task(uint handle) const
    {
        tsf_task t;
        EXPECT_TRUE(dealer->tsfTask(handle, t)) << handle;
        return t;
    }

    QDealCenter* dealer = nullptr;
    QTemporaryDir dir;
};

TEST_F(TransferTableTest, SendTaskHoldsTheLocalFileAndItsDigest)
{
    const QByteArray bytes = pattern(10000);
    ASSERT_TRUE(writeFile(path("up.dst"), bytes));
    addTask(true, 11, path("up.dst"), "/Data/up.dst");
    addTask(true, 12, path("missing.dst"), "/Data/missing.dst");
    addTask(false, 13, path("down.dst"), "/Data/down.dst");

    EXPECT_EQ(dealer->tsfTaskHandles(), (QList<uint>{11, 12, 13}));
    const tsf_task up = task(11);
    EXPECT_TRUE(up.isSend);
    EXPECT_EQ(up.state, TsfIdle);
    EXPECT_EQ(up.fileSize, 10000);
    EXPECT_EQ(up.md5, md5Of(bytes));
    // The file is read as its chunks go out, not held.
    EXPECT_TRUE(up.content.isEmpty());
    EXPECT_EQ(up.uuid, kMac);
    EXPECT_EQ(up.dstPath, QStringLiteral("/Data/up.dst"));
    // A file that does not open gives an empty task.
    const tsf_task missing = task(12);
    EXPECT_EQ(missing.fileSize, 0);
    EXPECT_TRUE(missing.content.isEmpty());
    EXPECT_TRUE(missing.md5.isEmpty());
    // A fetch reads nothing.
    const tsf_task down = task(13);
    EXPECT_FALSE(down.isSend);
    EXPECT_TRUE(down.content.isEmpty());
    EXPECT_FALSE(QFile::exists(path("down.dst")));
}

// What the user picked may be no file by the time the task is made: such
// a task is empty, like one for a missing file, and making it never waits on
// a pipe or reads a device without end.
TEST_F(TransferTableTest, SendOfSomethingOtherThanAFileGivesAnEmptyTask)
{
    ASSERT_TRUE(QDir().mkpath(path("folder.dst")));
    const QString fifo = path("pipe.dst");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.dst")));
    const QByteArray bytes = pattern(100);
    ASSERT_TRUE(writeFile(path("größe 数据.dst"), bytes));
    struct Case {
        const char* name;
        qint64 size;
    };
    const Case cases[] = {{"folder.dst", 0}, {"pipe.dst", 0}, {"zero.dst", 0}, {"größe 数据.dst", 100}};
    int handle = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString local = path(QString::fromUtf8(c.name));
        auto making = std::async(std::launch::async, [&] { addTask(true, handle, local, "/Data/x.dst"); });
        if (making.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            // Lets a reader stuck on the pipe go, so the test ends.
            const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (w >= 0)
                ::close(w);
            ADD_FAILURE() << "making the task still waits after 5 s";
        }
        making.get();
        const tsf_task t = task(handle);
        EXPECT_EQ(t.fileSize, c.size);
        EXPECT_EQ(t.md5, c.size ? md5Of(bytes) : QByteArray());
        ++handle;
    }
}

// The server's echo becomes a task only when it names a transfer this
// client asked for, exactly; a handle already held or an echo already used
// adds nothing.
TEST_F(TransferTableTest, OnlyEchoesOfRequestedTransfersBecomeTasks)
{
    ASSERT_TRUE(writeFile(path("a.dst"), pattern(10)));
    const QString loc = path("a.dst");
    const QString dst = QStringLiteral("/Data/a.dst");
    dealer->addTsfFileTask(QByteArray(), true, kMac, loc, dst);
    ASSERT_EQ(dealer->pendingTsfRequestCount(), 1);

    struct Echo {
        const char* what;
        bool send;
        QString uuid;
        QString locPath;
        QString dstPath;
    };
    const Echo foreign[] = {
        {"other direction", false, kMac, loc, dst},
        {"other machine", true, QStringLiteral("another-machine"), loc, dst},
        {"other local path", true, kMac, QStringLiteral("/etc/passwd"), dst},
        {"local path of another folder", true, kMac, path("../a.dst"), dst},
        {"other remote path", true, kMac, loc, QStringLiteral("/Data/b.dst")},
    };
    QSignalSpy added(dealer, &QDealCenter::sAddTsfTask);
    int handle = 100;
    for (const Echo& e : foreign) {
        dealer->addTsfTask(e.send, e.uuid, "A-01", handle++, "a.dst", e.locPath, e.dstPath);
        EXPECT_TRUE(dealer->tsfTaskHandles().isEmpty()) << e.what;
    }
    EXPECT_EQ(added.count(), 0);

    dealer->addTsfTask(true, kMac, "A-01", 7, "a.dst", loc, dst);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0), (QVariantList{true, kMac, "A-01", 7u, "a.dst", loc, dst}));
    EXPECT_EQ(dealer->pendingTsfRequestCount(), 0);

    // The same echo again, under the same or a new handle: nothing more.
    dealer->addTsfTask(true, kMac, "A-01", 7, "a.dst", loc, dst);
    dealer->addTsfTask(true, kMac, "A-01", 8, "a.dst", loc, dst);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(dealer->tsfTaskHandles(), QList<uint>{7});
}

TEST_F(TransferTableTest, WithoutClientNothingIsRemembered)
{
    QMetaObject::invokeMethod(dealer, "cancelLogin", Qt::BlockingQueuedConnection);
    ASSERT_FALSE(dealer->hasClient());
    dealer->addTsfFileTask(QByteArray(), true, kMac, path("a.dst"), "/Data/a.dst");
    EXPECT_EQ(dealer->pendingTsfRequestCount(), 0);
}

// A begin starts only an idle send task; with the destination's digest
// equal to the task's nothing is cut.
TEST_F(TransferTableTest, BeginActsOnlyOnIdleTasks)
{
    const QByteArray bytes = pattern(10000);
    ASSERT_TRUE(writeFile(path("up.dst"), bytes));
    const QByteArray other = QByteArray(16, '\0');

    struct Case {
        const char* what;
        void (*prepare)(QDealCenter*, int handle);
        QByteArray (*digest)(const QByteArray& own, const QByteArray& other);
        int state;
        int pos;
    };
    const Case cases[] = {
        {"idle, destination differs", [](QDealCenter*, int) {},
         [](const QByteArray&, const QByteArray& o) { return o; }, TsfDone, 10000},
        {"idle, destination holds the same file", [](QDealCenter*, int) {},
         [](const QByteArray& own, const QByteArray&) { return own; }, TsfDone, 0},
        {"paused", [](QDealCenter* d, int h) { d->taskPause(QString(), kMac, h); },
         [](const QByteArray&, const QByteArray& o) { return o; }, TsfPaused, 0},
        {"cancelled", [](QDealCenter* d, int h) { d->taskCancel(QString(), kMac, h); },
         [](const QByteArray&, const QByteArray& o) { return o; }, TsfCancelled, 0},
        {"done", [](QDealCenter* d, int h) { d->doSendFile(h, md5Of(pattern(10000))); },
         [](const QByteArray&, const QByteArray& o) { return o; }, TsfDone, 0},
    };
    int handle = 20;
    for (const Case& c : cases) {
        addTask(true, handle, path("up.dst"), QStringLiteral("/Data/up.dst"));
        c.prepare(dealer, handle);
        dealer->doSendFile(handle, c.digest(md5Of(bytes), other));
        const tsf_task t = task(handle);
        EXPECT_EQ(t.state, c.state) << c.what;
        EXPECT_EQ(t.pos, c.pos) << c.what;
        ++handle;
    }

    // An empty task (its file did not open) is done at once.
    addTask(true, 40, path("missing.dst"), QStringLiteral("/Data/m.dst"));
    dealer->doSendFile(40, other);
    EXPECT_EQ(task(40).state, TsfDone);
    EXPECT_EQ(task(40).pos, 0);
    // A fetch task is never sent.
    addTask(false, 41, path("down.dst"), QStringLiteral("/Data/d.dst"));
    dealer->doSendFile(41, other);
    EXPECT_EQ(task(41).state, TsfIdle);
}

// A file cut short or removed after the task was made cannot reach the
// machine whole: the send stops at the missing bytes and the task is
// cancelled.
TEST_F(TransferTableTest, SendOfAFileCutShortMeanwhileIsCancelled)
{
    struct Case {
        const char* what;
        std::function<bool(const QString&)> change;
        int pos; // where the send stopped
    };
    const Case cases[] = {
        {"cut short", [](const QString& p) { return QFile::resize(p, 5000); }, 4096},
        {"removed", [](const QString& p) { return QFile::remove(p); }, 0},
    };
    int handle = 60;
    for (const Case& c : cases) {
        const QString local = path(QStringLiteral("up%1.dst").arg(handle));
        ASSERT_TRUE(writeFile(local, pattern(10000)));
        addTask(true, handle, local, QStringLiteral("/Data/up.dst"));
        ASSERT_TRUE(c.change(local)) << c.what;
        dealer->doSendFile(handle, QByteArray(16, '\0'));
        const tsf_task t = task(uint(handle));
        EXPECT_EQ(t.state, TsfCancelled) << c.what;
        EXPECT_EQ(t.pos, c.pos) << c.what;
        ++handle;
    }
}

// A large send leaves the dispatcher's thread after each turn of at most a
// megabyte, so that the results of reads waiting there (state pushes among
// them) are not held behind the whole file; later turns finish it.
TEST_F(TransferTableTest, SendGivesTheDispatchersThreadBackBetweenTurns)
{
    const QByteArray bytes = pattern(3 * 1024 * 1024 + 100);
    ASSERT_TRUE(writeFile(path("big.dst"), bytes));
    addTask(true, 61, path("big.dst"), QStringLiteral("/Data/big.dst"));
    // Begun on the dispatcher's thread, where the next turn can only come
    // after this call has returned.
    tsf_task first;
    bool found = false;
    QMetaObject::invokeMethod(dealer, [&] {
        dealer->doSendFile(61, QByteArray(16, '\0'));
        found = dealer->tsfTask(61, first);
    }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(found);
    EXPECT_EQ(first.state, TsfSending);
    EXPECT_GT(first.pos, 0);
    EXPECT_LE(first.pos, 1 << 20);
    EXPECT_TRUE(dealtest::waitUntil([&] { return task(61).state == TsfDone; }));
    EXPECT_EQ(task(61).pos, bytes.size());
}

// One local file goes out through one task at a time: a second task of the
// same file waits for the server's next begin while the first is sending;
// a task of another file is not held back by it.
TEST_F(TransferTableTest, OnlyTheSameLocalFileWaitsForARunningSend)
{
    ASSERT_TRUE(writeFile(path("big.dst"), pattern(3 * 1024 * 1024)));
    ASSERT_TRUE(writeFile(path("small.dst"), pattern(100)));
    addTask(true, 65, path("big.dst"), QStringLiteral("/Data/big.dst"));
    addTask(true, 66, path("big.dst"), QStringLiteral("/Data/big2.dst"));
    addTask(true, 67, path("small.dst"), QStringLiteral("/Data/small.dst"));
    // On the dispatcher's thread the first send is still running when the
    // other two begin.
    tsf_task first, same, other;
    QMetaObject::invokeMethod(dealer, [&] {
        dealer->doSendFile(65, QByteArray(16, '\0'));
        dealer->doSendFile(66, QByteArray(16, '\0'));
        dealer->doSendFile(67, QByteArray(16, '\0'));
        dealer->tsfTask(65, first);
        dealer->tsfTask(66, same);
        dealer->tsfTask(67, other);
    }, Qt::BlockingQueuedConnection);
    EXPECT_EQ(first.state, TsfSending);
    EXPECT_EQ(same.state, TsfIdle);
    EXPECT_EQ(same.pos, 0);
    EXPECT_EQ(other.state, TsfDone);
    EXPECT_EQ(other.pos, 100);
    EXPECT_TRUE(dealtest::waitUntil([&] { return task(65).state == TsfDone; }));
}

// A paused task survives its end message; resumed, it is idle again and a
// later end message removes it.
TEST_F(TransferTableTest, EndKeepsPausedTaskAndResumeLetsItFinish)
{
    ASSERT_TRUE(writeFile(path("up.dst"), pattern(100)));
    addTask(true, 50, path("up.dst"), QStringLiteral("/Data/up.dst"));
    addTask(true, 51, path("up.dst"), QStringLiteral("/Data/up2.dst"));
    QSignalSpy ended(dealer, &QDealCenter::sEndTransfer);

    dealer->taskResume(QString(), kMac, 50); // not paused: no change
    EXPECT_EQ(task(50).state, TsfIdle);
    dealer->taskPause(QString(), kMac, 50);
    dealer->lanMacTsfFileEndResult(50, kMac, false);
    EXPECT_EQ(dealer->tsfTaskHandles(), (QList<uint>{50, 51}));
    EXPECT_EQ(task(50).state, TsfPaused);

    dealer->taskResume(QString(), kMac, 50);
    EXPECT_EQ(task(50).state, TsfIdle);
    dealer->doSendFile(50, QByteArray(16, '\0'));
    EXPECT_EQ(task(50).state, TsfDone);
    EXPECT_EQ(task(50).pos, 100);
    dealer->lanMacTsfFileEndResult(50, kMac, true);
    EXPECT_EQ(dealer->tsfTaskHandles(), QList<uint>{51});

    // An end for a handle the table does not hold is passed on and changes
    // nothing.
    dealer->lanMacTsfFileEndResult(999, kMac, false);
    EXPECT_EQ(dealer->tsfTaskHandles(), QList<uint>{51});
    ASSERT_EQ(ended.count(), 3);
    EXPECT_EQ(ended.at(0), (QVariantList{50u, kMac, false}));
    EXPECT_EQ(ended.at(1), (QVariantList{50u, kMac, true}));
    EXPECT_EQ(ended.at(2), (QVariantList{999u, kMac, false}));
}

// A send paused part way and resumed goes out again from its first byte
// when the server begins it anew (the machine has dropped what it had
// received): however often that happens, an attempt never carries on from
// where an earlier one stopped.
TEST_F(TransferTableTest, ResumedSendStartsOverFromTheFirstByte)
{
    const QByteArray bytes = pattern(3 * 1024 * 1024 + 100);
    ASSERT_TRUE(writeFile(path("big.dst"), bytes));
    addTask(true, 63, path("big.dst"), QStringLiteral("/Data/big.dst"));
    // On the dispatcher's thread each begin sends one turn (at least 64
    // chunks, at most 1 MiB) and returns; five turns in a row would pass
    // that megabyte.
    QList<tsf_task> attempts;
    QMetaObject::invokeMethod(dealer, [&] {
        for (int attempt = 0; attempt < 5; ++attempt) {
            dealer->doSendFile(63, QByteArray(16, '\0'));
            tsf_task t;
            dealer->tsfTask(63, t);
            attempts.append(t);
            dealer->taskPause(QString(), kMac, 63);
            dealer->taskResume(QString(), kMac, 63);
        }
    }, Qt::BlockingQueuedConnection);
    ASSERT_EQ(attempts.size(), 5);
    for (int i = 0; i < attempts.size(); ++i) {
        EXPECT_EQ(attempts.at(i).state, TsfSending) << i;
        EXPECT_GT(attempts.at(i).pos, 0) << i;
        EXPECT_LE(attempts.at(i).pos, 1 << 20) << i;
    }
    // Begun once more, it finishes.
    dealer->doSendFile(63, QByteArray(16, '\0'));
    EXPECT_TRUE(dealtest::waitUntil([&] { return task(63).state == TsfDone; }));
    EXPECT_EQ(task(63).pos, bytes.size());
}

// Fetched chunks land at their positions; the file appears, whole, only
// when every byte has arrived and the digest matches.
TEST_F(TransferTableTest, FetchedFileIsWrittenWholeOnlyWithMatchingDigest)
{
    const QByteArray bytes = pattern(8000);
    const QByteArray good = md5Of(bytes);
    const QByteArray bad = md5Of("something else");
    enum Kind { Begin, Chunk, Close };
    struct Step {
        Kind kind;
        int pos = 0;      // chunk
        int length = 0;   // chunk
        int size = 8000;  // the size the message claims
        bool goodDigest = true;
        int carried = -1; // chunk: the bytes it really holds, -1 for all it claims
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool written;
    };
    // One byte more than the file, for a chunk that runs past its end.
    const QByteArray source = bytes + 'X';
    const Case cases[] = {
        {"two chunks in order", {{Begin}, {Chunk, 0, 4096}, {Chunk, 4096, 3904}}, true},
        {"second chunk first", {{Begin}, {Chunk, 4096, 3904}, {Chunk, 0, 4096}}, true},
        {"first chunk repeated", {{Begin}, {Chunk, 0, 4096}, {Chunk, 0, 4096}, {Chunk, 4096, 3904}}, true},
        {"last chunk repeated after the end", {{Begin}, {Chunk, 0, 4096}, {Chunk, 4096, 3904}, {Chunk, 4096, 3904}},
         true},
        {"no begin: size from the chunks", {{Chunk, 0, 4096}, {Chunk, 4096, 3904}}, true},
        {"wrong digest in chunk and close", {{Begin}, {Chunk, 0, 4096}, {Chunk, 4096, 3904, 8000, false},
                                             {Close, 0, 0, 8000, false}}, false},
        {"wrong digest in the chunk, right in the close", {{Begin}, {Chunk, 0, 4096},
                                                           {Chunk, 4096, 3904, 8000, false}, {Close}}, true},
        {"wrong digest in the last chunk, right in its repeat", {{Begin}, {Chunk, 0, 4096},
                                                                {Chunk, 4096, 3904, 8000, false}, {Chunk, 4096, 3904}},
         true},
        {"a byte missing", {{Begin}, {Chunk, 0, 4096}, {Chunk, 4097, 3903}, {Close}}, false},
        {"the last byte comes alone, last", {{Begin}, {Chunk, 0, 4096}, {Chunk, 4096, 3903}, {Chunk, 7999, 1}}, true},
        {"close of another size", {{Begin}, {Chunk, 0, 4096}, {Chunk, 4096, 3904, 8000, false},
                                   {Close, 0, 0, 7999}}, false},
        {"chunk claiming another size is dropped", {{Begin}, {Chunk, 0, 4096}, {Chunk, 4096, 3904, 9000},
                                                    {Close}}, false},
        {"chunk past the end is dropped", {{Begin}, {Chunk, 0, 4096}, {Chunk, 7000, 4096}, {Close}}, false},
        {"chunk one byte past the end is dropped", {{Begin}, {Chunk, 0, 4096}, {Chunk, 4096, 3905}, {Close}}, false},
        {"chunk at a negative position is dropped", {{Begin}, {Chunk, -1, 1}, {Chunk, 0, 4096}, {Chunk, 4096, 3904}},
         true},
        {"chunk of a negative length is dropped",
         {{Begin}, {Chunk, 4096, -2}, {Chunk, 0, 4096}, {Chunk, 4096, 3904}}, true},
        {"chunk holding less than it claims is dropped",
         {{Begin}, {Chunk, 0, 4096, 8000, true, 100}, {Chunk, 4096, 3904}, {Chunk, 0, 4096}}, true},
        {"size above the bound is refused", {{Begin, 0, 0, 0x7fffffff}, {Chunk, 0, 4096}, {Close}}, false},
    };
    int handle = 60;
    for (const Case& c : cases) {
        QTemporaryDir target;
        const QString loc = QDir(target.path()).filePath(QStringLiteral("down.dst"));
        addTask(false, handle, loc, QStringLiteral("/Data/down.dst"));
        for (const Step& s : c.steps) {
            const QByteArray digest = s.goodDigest ? good : bad;
            switch (s.kind) {
            case Begin:
                dealer->lanMacTsfFileBeginResult(handle, 0, s.size);
                break;
            case Chunk: {
                const bool last = s.pos + s.length >= 8000;
                QByteArray content = source.mid(std::max(s.pos, 0), s.length);
                if (s.carried >= 0)
                    content.truncate(s.carried);
                dealer->lanMacTsfFileContent(handle, s.size, s.pos, s.length, last ? digest : QByteArray(16, '\0'),
                                             content);
                break;
            }
            case Close:
                dealer->lanMacTsfFileClose(handle, s.size, digest);
                break;
            }
        }
        QFile file(loc);
        EXPECT_EQ(file.exists(), c.written) << c.what;
        if (c.written && file.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(file.readAll(), bytes) << c.what;
        }
        // No temporary file stays behind once the server ends the task (an
        // unfinished fetch keeps its temporary file until then).
        dealer->lanMacTsfFileEndResult(handle, kMac, c.written);
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), c.written ? 1 : 0) << c.what;
        ++handle;
    }
}

// A fetch ends once. After it is written, or refused by a close with a wrong
// digest, later closes and chunks change nothing: the written file is not
// written again (removed, it stays away) and a refused one is not written
// by a later close with the right digest.
TEST_F(TransferTableTest, FetchEndsOnceAndIgnoresWhatFollows)
{
    const QByteArray bytes = pattern(10000);
    const QByteArray good = md5Of(bytes);
    const QByteArray bad = md5Of("something else");
    struct Case {
        const char* what;
        QByteArray closeDigest; // of the close that ends the task
        int end;                // how it ended
        bool written;
    };
    const Case cases[] = {
        {"written", good, tsf_task::FetchWritten, true},
        {"refused", bad, tsf_task::FetchRefused, false},
    };
    int handle = 90;
    for (const Case& c : cases) {
        QTemporaryDir target;
        const QString loc = QDir(target.path()).filePath(QStringLiteral("once.dst"));
        addTask(false, handle, loc, QStringLiteral("/Data/once.dst"));
        dealer->lanMacTsfFileBeginResult(handle, 0, bytes.size());
        // The last chunk carries no digest: the close decides.
        for (int pos = 0; pos < bytes.size(); pos += 4096) {
            const int len = std::min(4096, int(bytes.size()) - pos);
            dealer->lanMacTsfFileContent(handle, bytes.size(), pos, len, QByteArray(), bytes.mid(pos, len));
        }
        EXPECT_FALSE(QFile::exists(loc)) << c.what;
        dealer->lanMacTsfFileClose(handle, bytes.size(), c.closeDigest);
        EXPECT_EQ(task(handle).fetchEnd, c.end) << c.what;
        EXPECT_EQ(task(handle).md5, good) << c.what;
        EXPECT_EQ(QFile::exists(loc), c.written) << c.what;
        QFile::remove(loc);

        for (int i = 0; i < 50; ++i) {
            dealer->lanMacTsfFileClose(handle, bytes.size(), good);
            dealer->lanMacTsfFileContent(handle, bytes.size(), 8192, bytes.size() - 8192, good, bytes.mid(8192));
        }
        EXPECT_FALSE(QFile::exists(loc)) << c.what;
        EXPECT_EQ(task(handle).fetchEnd, c.end) << c.what;
        EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty()) << c.what;
        ++handle;
    }
}

// The digest grows with the bytes in order; a repeated chunk that changes
// bytes it has already seen, its first or its last among them, must still
// give the digest of the final bytes.
TEST_F(TransferTableTest, FetchDigestFollowsChangedBytes)
{
    const QByteArray bytes = pattern(12288);
    int handle = 95;
    for (int changed : {0, 10, 4095}) {
        QByteArray spoiled = bytes.mid(0, 4096);
        spoiled[changed] = char(spoiled[changed] ^ 0x5a);
        QTemporaryDir target;
        const QString loc = QDir(target.path()).filePath(QStringLiteral("changed.dst"));
        addTask(false, handle, loc, QStringLiteral("/Data/changed.dst"));
        dealer->lanMacTsfFileBeginResult(handle, 0, bytes.size());
        dealer->lanMacTsfFileContent(handle, bytes.size(), 0, 4096, QByteArray(), spoiled);
        dealer->lanMacTsfFileContent(handle, bytes.size(), 4096, 4096, QByteArray(), bytes.mid(4096, 4096));
        // The first chunk again, now right.
        dealer->lanMacTsfFileContent(handle, bytes.size(), 0, 4096, QByteArray(), bytes.mid(0, 4096));
        dealer->lanMacTsfFileContent(handle, bytes.size(), 8192, 4096, md5Of(bytes), bytes.mid(8192));
        EXPECT_EQ(task(handle).fetchEnd, tsf_task::FetchWritten) << changed;
        QFile file(loc);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << changed;
        EXPECT_EQ(file.readAll(), bytes) << changed;
        ++handle;
    }
}

// A fetch streams to a temporary file beside the local path: chunks in
// reverse order each land at their place (the digest then reads them back
// once the prefix reaches them), the record holds none of the bytes, and
// the file appears under its name only at the end.
TEST_F(TransferTableTest, FetchInReverseOrderStreamsToATemporaryFile)
{
    const zvtest::FileMask mask(022); // the usual mask, for the mode at the end
    const int size = 40 * 4096 + 123;
    const QByteArray bytes = pattern(size);
    QTemporaryDir target;
    const QString loc = QDir(target.path()).filePath(QStringLiteral("reverse.dst"));
    const int handle = 96;
    addTask(false, handle, loc, QStringLiteral("/Data/reverse.dst"));
    dealer->lanMacTsfFileBeginResult(handle, 0, size);
    for (int pos = (size - 1) / 4096 * 4096; pos >= 0; pos -= 4096) {
        const int len = std::min(4096, size - pos);
        const bool last = pos + len == size;
        dealer->lanMacTsfFileContent(handle, size, pos, len, last ? md5Of(bytes) : QByteArray(16, '\0'),
                                     bytes.mid(pos, len));
        if (pos == 4096) {
            // All but the first chunk: one temporary file, nothing held.
            const QStringList files = QDir(target.path()).entryList(QDir::Files);
            ASSERT_EQ(files.size(), 1);
            EXPECT_TRUE(files.first().startsWith(QStringLiteral("reverse.dst."))) << files.first().toStdString();
            EXPECT_TRUE(task(handle).content.isEmpty());
            EXPECT_EQ(task(handle).fetchEnd, tsf_task::FetchOpen);
        }
    }
    EXPECT_EQ(task(handle).fetchEnd, tsf_task::FetchWritten);
    EXPECT_EQ(task(handle).md5, md5Of(bytes));
    QFile file(loc);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{QStringLiteral("reverse.dst")});
    // Not the temporary file's owner-only mode.
    EXPECT_TRUE(file.permissions() & QFileDevice::ReadOther);
}

// A fetched file that is new gets what the user's mask gives a new file,
// not a mode of the program's choosing: an account that keeps its files to
// itself must not find its downloads readable by every other account. One
// that replaces an older file keeps the older file's mode.
TEST_F(TransferTableTest, FetchedFileModeFollowsTheMaskOrTheReplacedFile)
{
    const QByteArray bytes = pattern(4096 + 17);
    int handle = 140;
    for (const zvtest::MaskedFileCase& c : zvtest::maskedFileCases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir target;
        const QString loc = QDir(target.path()).filePath(QStringLiteral("mode.dst"));
        if (c.oldMode >= 0) {
            ASSERT_TRUE(writeFile(loc, "older"));
            ASSERT_EQ(::chmod(QFile::encodeName(loc).constData(), mode_t(c.oldMode)), 0);
        }
        const zvtest::FileMask mask(c.mask);
        addTask(false, handle, loc, QStringLiteral("/Data/mode.dst"));
        dealer->lanMacTsfFileBeginResult(handle, 0, bytes.size());
        dealer->lanMacTsfFileContent(handle, bytes.size(), 0, 4096, QByteArray(16, '\0'), bytes.mid(0, 4096));
        dealer->lanMacTsfFileContent(handle, bytes.size(), 4096, 17, md5Of(bytes), bytes.mid(4096));
        EXPECT_EQ(task(handle).fetchEnd, tsf_task::FetchWritten);
        EXPECT_EQ(zvtest::permissionBits(QFile::encodeName(loc).constData()), c.expected);
        ++handle;
    }
}

// A fetch the server ends half way (a machine gone, a cancel) leaves
// neither the file nor its temporary file, and the task ends failed. An
// older file under the local path stays as it was.
TEST_F(TransferTableTest, FetchCutOffHalfWayLeavesNothing)
{
    const int size = 20 * 4096;
    const QByteArray bytes = pattern(size);
    for (bool older : {false, true}) {
        QTemporaryDir target;
        const QString loc = QDir(target.path()).filePath(QStringLiteral("cut.dst"));
        if (older) {
            ASSERT_TRUE(writeFile(loc, "older"));
        }
        const int handle = older ? 98 : 97;
        addTask(false, handle, loc, QStringLiteral("/Data/cut.dst"));
        QSignalSpy ended(dealer, &QDealCenter::sEndTransfer);
        dealer->lanMacTsfFileBeginResult(handle, 0, size);
        for (int pos = 0; pos < size / 2; pos += 4096)
            dealer->lanMacTsfFileContent(handle, size, pos, 4096, QByteArray(16, '\0'), bytes.mid(pos, 4096));
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), older ? 2 : 1) << older;

        dealer->lanMacTsfFileEndResult(handle, kMac, false);
        ASSERT_EQ(ended.count(), 1);
        EXPECT_EQ(ended.at(0), (QVariantList{uint(handle), kMac, false}));
        EXPECT_FALSE(dealer->tsfTaskHandles().contains(uint(handle)));
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files),
                  older ? QStringList{QStringLiteral("cut.dst")} : QStringList()) << older;
        if (older) {
            QFile file(loc);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("older"));
        }
    }
}

// A local path whose folder does not exist ends the fetch at its first
// chunk: the page is told then, with the cause and the bytes written, and
// not again when the server ends the task; later chunks and the close
// change nothing.
TEST_F(TransferTableTest, FetchIntoAMissingFolderEndsUnwritten)
{
    const QByteArray bytes = pattern(8000);
    const QString loc = path(QStringLiteral("no/such/folder/down.dst"));
    addTask(false, 99, loc, QStringLiteral("/Data/down.dst"));
    QSignalSpy ended(dealer, &QDealCenter::sEndTransfer);
    QSignalSpy progress(dealer, &QDealCenter::sUpdatePercentToShowM);
    dealer->lanMacTsfFileBeginResult(99, 0, bytes.size());
    dealer->lanMacTsfFileContent(99, bytes.size(), 0, 4096, QByteArray(), bytes.mid(0, 4096));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0), (QVariantList{99u, kMac, false}));
    int cause = -1;
    int held = -1;
    ASSERT_TRUE(dealer->takeTsfFailure(99u, &cause, &held));
    EXPECT_EQ(cause, int(TsfCauseUnwritable));
    EXPECT_EQ(held, 0);
    EXPECT_EQ(task(99).fetchEnd, tsf_task::FetchUnwritable);
    dealer->lanMacTsfFileContent(99, bytes.size(), 4096, 3904, md5Of(bytes), bytes.mid(4096));
    dealer->lanMacTsfFilePercent(99, 8000, bytes.size());
    dealer->lanMacTsfFileClose(99, bytes.size(), md5Of(bytes));
    EXPECT_EQ(task(99).fetchEnd, tsf_task::FetchUnwritable);
    EXPECT_FALSE(QFile::exists(loc));
    EXPECT_EQ(progress.count(), 0) << "an ended task shows no progress";
    // The server counts the fetch done, or ends it after the cancel: the
    // page has its end already.
    dealer->lanMacTsfFileEndResult(99, kMac, true);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(dealer->tsfTaskHandles().contains(99u));
    EXPECT_FALSE(dealer->takeTsfFailure(99u, &cause, &held));
}

// A machine's empty file arrives as an empty local file: the size is known
// from the begin, so the file is whole before any chunk, and the digest
// (of nothing) still decides.
TEST_F(TransferTableTest, EmptyFileIsFetchedAsAnEmptyFile)
{
    const QByteArray none = md5Of(QByteArray());
    const QByteArray bad = md5Of("something else");
    struct Case {
        const char* what;
        bool emptyChunk;     // an empty chunk carries the digest before the close
        QByteArray closeMd5; // of the close
        int end;
    };
    const Case cases[] = {
        {"begin and close", false, none, tsf_task::FetchWritten},
        {"an empty chunk, then the close", true, none, tsf_task::FetchWritten},
        {"a wrong digest in the close", false, bad, tsf_task::FetchRefused},
    };
    int handle = 170;
    for (const Case& c : cases) {
        QTemporaryDir target;
        const QString loc = QDir(target.path()).filePath(QStringLiteral("empty.dst"));
        ASSERT_TRUE(writeFile(loc, "older"));
        addTask(false, handle, loc, QStringLiteral("/Data/empty.dst"));
        dealer->lanMacTsfFileBeginResult(handle, 0, 0);
        if (c.emptyChunk)
            dealer->lanMacTsfFileContent(handle, 0, 0, 0, none, QByteArray());
        dealer->lanMacTsfFileClose(handle, 0, c.closeMd5);
        EXPECT_EQ(task(handle).fetchEnd, c.end) << c.what;
        QFile file(loc);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(file.readAll(), c.end == tsf_task::FetchWritten ? QByteArray() : QByteArray("older")) << c.what;
        dealer->lanMacTsfFileEndResult(handle, kMac, true);
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("empty.dst")})
            << c.what;
        ++handle;
    }
}

// A local name close to the file system's 255-byte limit is fetched like any
// other; one beyond it cannot be written and leaves nothing behind.
TEST_F(TransferTableTest, FetchTakesNamesUpToTheLongestTheFileSystemTakes)
{
    const QByteArray bytes = pattern(8000);
    const QString cjk = QString::fromUtf8("\xe8\xae\xbe");  // 3 bytes in UTF-8
    struct Case {
        QString name;
        bool written;
    };
    const Case cases[] = {
        {QString(251, QLatin1Char('a')) + QStringLiteral(".dst"), true},
        {cjk.repeated(83) + QStringLiteral(".dst"), true},
        {QString(249, QLatin1Char('b')), true},
        {QString(252, QLatin1Char('c')) + QStringLiteral(".dst"), false},
    };
    int handle = 120;
    for (const Case& c : cases) {
        const int bytesInName = QFile::encodeName(c.name).size();
        QTemporaryDir target;
        const QString loc = QDir(target.path()).filePath(c.name);
        addTask(false, handle, loc, QStringLiteral("/Data/down.dst"));
        dealer->lanMacTsfFileBeginResult(handle, 0, bytes.size());
        dealer->lanMacTsfFileContent(handle, bytes.size(), 0, 4096, QByteArray(16, '\0'), bytes.mid(0, 4096));
        dealer->lanMacTsfFileContent(handle, bytes.size(), 4096, 3904, md5Of(bytes), bytes.mid(4096));
        EXPECT_EQ(task(handle).fetchEnd, c.written ? tsf_task::FetchWritten : tsf_task::FetchUnwritable)
            << bytesInName;
        dealer->lanMacTsfFileEndResult(handle, kMac, true);
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
                  c.written ? QStringList{c.name} : QStringList())
            << bytesInName;
        QFile file(loc);
        if (c.written && file.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(file.readAll(), bytes) << bytesInName;
        }
        ++handle;
    }
}

// Fetched onto a FAT stick, which has no file modes: the file is whole
// although its mode cannot be set, also over an older file and over one
// whose name differs in case only. A read-only stick, or one pulled out
// half way, ends the fetch unwritten without anything left under the name.
TEST_F(TransferTableTest, FetchOntoAFatStick)
{
    const QByteArray bytes = pattern(3 * 4096 + 17);
    // Sends the chunks in order, from `from` up to `upTo` bytes.
    auto send = [&](int handle, int from, int upTo) {
        for (int pos = from; pos < upTo; pos += 4096) {
            const int len = std::min(4096, bytes.size() - pos);
            dealer->lanMacTsfFileContent(handle, bytes.size(), pos, len,
                                         pos + len == bytes.size() ? md5Of(bytes) : QByteArray(16, '\0'),
                                         bytes.mid(pos, len));
        }
        return task(handle).fetchEnd;
    };
    auto fetch = [&](int handle, const QString& loc, int upTo) {
        addTask(false, handle, loc, QStringLiteral("/Work/down.slw"));
        dealer->lanMacTsfFileBeginResult(handle, 0, bytes.size());
        return send(handle, 0, upTo);
    };
    auto contentOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    {
        zvtest::FatStick stick;
        const QString why = stick.mount();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        const QDir folder(stick.path());
        struct Case {
            const char* what;
            const char* older; // a file already there, or null
            const char* name;
        };
        const Case cases[] = {
            {"a new file", nullptr, "new.slw"},
            {"over an older file", "over.slw", "over.slw"},
            {"over a name differing in case", "CASE.SLW", "case.slw"},
        };
        int handle = 150;
        for (const Case& c : cases) {
            if (c.older) {
                ASSERT_TRUE(writeFile(folder.filePath(QLatin1String(c.older)), "older")) << c.what;
            }
            const QString loc = folder.filePath(QLatin1String(c.name));
            EXPECT_EQ(fetch(handle, loc, bytes.size()), tsf_task::FetchWritten) << c.what;
            dealer->lanMacTsfFileEndResult(handle, kMac, true);
            EXPECT_EQ(contentOf(loc), bytes) << c.what;
            ++handle;
        }
        // One file each, no temporary file left beside them.
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 3)
            << folder.entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();

        // Pulled out after the first chunk: the rest cannot be written.
        const QString loc = folder.filePath(QStringLiteral("pulled.slw"));
        EXPECT_EQ(fetch(handle, loc, 4096), tsf_task::FetchOpen);
        stick.pull();
        QSignalSpy ended(dealer, &QDealCenter::sEndTransfer);
        EXPECT_EQ(send(handle, 4096, bytes.size()), tsf_task::FetchUnwritable);
        dealer->lanMacTsfFileEndResult(handle, kMac, true);
        ASSERT_EQ(ended.count(), 1);
        EXPECT_EQ(ended.at(0).at(2), QVariant(false));
    }
    zvtest::FatStick readOnly;
    const QString why = readOnly.mount(true);
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    const QString loc = readOnly.filePath(QStringLiteral("down.slw"));
    EXPECT_EQ(fetch(160, loc, bytes.size()), tsf_task::FetchUnwritable);
    EXPECT_EQ(QDir(readOnly.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A fetch paused part way goes on with the bytes it has written: the
// server's begin and progress after the resume count from 0 again, the
// reports to the page count what is held. A send's reports pass as the
// server gave them (its acknowledged bytes).
TEST_F(TransferTableTest, ResumedFetchReportsTheBytesItHolds)
{
    const int size = 5 * 4096;
    const QByteArray bytes = pattern(size);
    addTask(false, 170, path(QStringLiteral("held.dst")), QStringLiteral("/Data/held.dst"));
    QSignalSpy begun(dealer, &QDealCenter::sBeginTransfer);
    QSignalSpy progress(dealer, &QDealCenter::sUpdatePercentToShowM);
    auto chunk = [&](int pos) {
        const bool last = pos + 4096 >= size;
        dealer->lanMacTsfFileContent(170, size, pos, 4096, last ? md5Of(bytes) : QByteArray(16, '\0'),
                                     bytes.mid(pos, 4096));
        dealer->lanMacTsfFilePercent(170, pos + 4096, size);
    };
    dealer->lanMacTsfFileBeginResult(170, 0, size);
    chunk(0);
    chunk(4096);
    chunk(8192);
    dealer->taskPause(QString(), kMac, 170);
    dealer->lanMacTsfFileEndResult(170, kMac, false);
    dealer->taskResume(QString(), kMac, 170);
    dealer->lanMacTsfFileBeginResult(170, 0, size);
    for (int pos = 0; pos < size; pos += 4096)
        chunk(pos);
    QList<int> reported;
    for (const QVariantList& args : qAsConst(progress))
        reported << args.at(1).toInt();
    EXPECT_EQ(reported, (QList<int>{4096, 8192, 12288, 12288, 12288, 12288, 16384, 20480}));
    ASSERT_EQ(begun.count(), 2);
    EXPECT_EQ(begun.at(1), (QVariantList{170u, 12288u, uint(size)}));
    EXPECT_EQ(task(170).fetchEnd, tsf_task::FetchWritten);

    ASSERT_TRUE(writeFile(path("up.dst"), bytes));
    addTask(true, 171, path("up.dst"), QStringLiteral("/Data/up.dst"));
    dealer->lanMacTsfFilePercent(171, 8192, size);
    dealer->lanMacTsfFilePercent(171, 4096, size);
    EXPECT_EQ(progress.at(progress.count() - 2), (QVariantList{171u, 8192, uint(size)}));
    EXPECT_EQ(progress.last(), (QVariantList{171u, 4096, uint(size)}));
}

// Every failed transfer leaves why, by the time its end is told, with the
// bytes a fetch really wrote; a paused task's end is no failure.
TEST_F(TransferTableTest, FailedTransfersNameTheirCause)
{
    const int size = 4 * 4096;
    const QByteArray bytes = pattern(size);
    auto chunk = [&](int handle, int pos, const QByteArray& md5 = QByteArray(16, '\0'), int announced = 0) {
        dealer->lanMacTsfFileContent(handle, announced ? announced : size, pos, 4096, md5, bytes.mid(pos, 4096));
    };
    struct Case {
        const char* what;
        bool send;
        const char* local;
        std::function<void(int handle)> run;
        bool serverResult;
        int cause;
        int held;
    };
    const Case cases[] = {
        {"cut half way", false, "cut.dst", [&](int h) { chunk(h, 0); chunk(h, 4096); }, false, TsfCauseInterrupted,
         8192},
        {"wrong digest", false, "digest.dst",
         [&](int h) {
             for (int pos = 0; pos < size; pos += 4096)
                 chunk(h, pos, pos + 4096 == size ? QByteArray(16, 'x') : QByteArray(16, '\0'));
             dealer->lanMacTsfFileClose(h, size, QByteArray(16, 'x'));
         },
         true, TsfCauseDigest, size},
        {"size changed on the machine", false, "changed.dst", [&](int h) { chunk(h, 0); chunk(h, 4096, {}, size + 1); },
         true, TsfCauseChanged, 4096},
        {"folder missing", false, "no/such/folder/x.dst", [&](int h) { chunk(h, 0); }, true, TsfCauseUnwritable, 0},
        {"refused before a byte", false, "refused.dst", [](int) {}, false, TsfCauseNone, 0},
        {"local file missing", true, "missing.dst", [](int) {}, false, TsfCauseLocalFile, -1},
        {"send refused", true, "up.dst", [](int) {}, false, TsfCauseNone, -1},
    };
    ASSERT_TRUE(writeFile(path("up.dst"), bytes));
    int handle = 180;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addTask(c.send, handle, path(QLatin1String(c.local)), QStringLiteral("/Data/x.dst"));
        QSignalSpy ended(dealer, &QDealCenter::sEndTransfer);
        dealer->lanMacTsfFileBeginResult(handle, 0, size);
        c.run(handle);
        dealer->lanMacTsfFileEndResult(handle, kMac, c.serverResult);
        ASSERT_EQ(ended.count(), 1);
        EXPECT_EQ(ended.at(0).at(2), QVariant(false));
        int cause = -1;
        int held = -2;
        ASSERT_TRUE(dealer->takeTsfFailure(uint(handle), &cause, &held));
        EXPECT_EQ(cause, c.cause);
        EXPECT_EQ(held, c.held);
        EXPECT_FALSE(dealer->takeTsfFailure(uint(handle), &cause, &held)) << "taken once";
        ++handle;
    }

    // Paused, a task's end is not a failure; nor is a good end.
    addTask(false, handle, path(QStringLiteral("paused.dst")), QStringLiteral("/Data/p.dst"));
    dealer->taskPause(QString(), kMac, handle);
    dealer->lanMacTsfFileEndResult(handle, kMac, false);
    addTask(true, handle + 1, path(QStringLiteral("up.dst")), QStringLiteral("/Data/up.dst"));
    dealer->lanMacTsfFileEndResult(handle + 1, kMac, true);
    int cause = 0;
    int held = 0;
    EXPECT_FALSE(dealer->takeTsfFailure(uint(handle), &cause, &held));
    EXPECT_FALSE(dealer->takeTsfFailure(uint(handle + 1), &cause, &held));
}

// A link planted under a fetch's name is replaced, not followed, and the
// new file gets the mode of a new file, not the link target's.
TEST_F(TransferTableTest, FetchOverAPlantedLinkTakesANewFilesMode)
{
    const QByteArray bytes = pattern(5000);
    const QString outside = path(QStringLiteral("outside.txt"));
    ASSERT_TRUE(writeFile(outside, "outside"));
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0604), 0);
    const QString loc = path(QStringLiteral("planted.dst"));
    ASSERT_TRUE(QFile::link(outside, loc));
    const zvtest::FileMask mask(022);
    addTask(false, 200, loc, QStringLiteral("/Data/planted.dst"));
    dealer->lanMacTsfFileBeginResult(200, 0, bytes.size());
    dealer->lanMacTsfFileContent(200, bytes.size(), 0, 4096, QByteArray(16, '\0'), bytes.mid(0, 4096));
    dealer->lanMacTsfFileContent(200, bytes.size(), 4096, 904, md5Of(bytes), bytes.mid(4096));
    ASSERT_EQ(task(200).fetchEnd, tsf_task::FetchWritten);
    EXPECT_FALSE(QFileInfo(loc).isSymLink());
    EXPECT_EQ(zvtest::permissionBits(QFile::encodeName(loc).constData()), 0644);
    EXPECT_EQ(zvtest::permissionBits(QFile::encodeName(outside).constData()), 0604);
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("outside"));
}

TEST_F(TransferTableTest, BeginReportsTheTaskSize)
{
    ASSERT_TRUE(writeFile(path("up.dst"), pattern(300)));
    addTask(true, 70, path("up.dst"), QStringLiteral("/Data/up.dst"));
    addTask(false, 71, path("down.dst"), QStringLiteral("/Data/down.dst"));
    QSignalSpy begun(dealer, &QDealCenter::sBeginTransfer);
    dealer->lanMacTsfFileBeginResult(70, 5, 999);  // a send keeps its own size
    dealer->lanMacTsfFileBeginResult(71, 0, 1234); // a fetch takes the announced one
    dealer->lanMacTsfFileBeginResult(72, 0, 10);   // unknown: nothing
    ASSERT_EQ(begun.count(), 2);
    EXPECT_EQ(begun.at(0), (QVariantList{70u, 5u, 300u}));
    EXPECT_EQ(begun.at(1), (QVariantList{71u, 0u, 1234u}));
    EXPECT_EQ(task(71).fileSize, 1234);
}

// 256 MiB is the largest file either way, the bound itself included: a
// fetch announced larger (or negative) gets no size, a local file larger
// gives an empty send task, read neither for its digest nor for chunks.
TEST_F(TransferTableTest, FileSizeBoundIncludesTheBound)
{
    const int bound = 256 << 20;
    struct Case {
        int announced;
        bool settled;
    };
    const Case fetches[] = {{0, true}, {bound, true}, {bound + 1, false}, {-1, false}};
    int handle = 130;
    for (const Case& c : fetches) {
        addTask(false, handle, path(QStringLiteral("down%1.dst").arg(handle)), QStringLiteral("/Data/down.dst"));
        dealer->lanMacTsfFileBeginResult(handle, 0, c.announced);
        EXPECT_EQ(task(handle).sizeKnown, c.settled) << c.announced;
        EXPECT_EQ(task(handle).fileSize, c.settled ? c.announced : 0) << c.announced;
        ++handle;
    }

    // Sparse files: quick to make, still digested in full.
    for (const Case& c : {Case{bound, true}, Case{bound + 1, false}}) {
        const QString local = path(QStringLiteral("up%1.dst").arg(handle));
        {
            QFile file(local);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(c.announced));
        }
        addTask(true, handle, local, QStringLiteral("/Data/up.dst"));
        EXPECT_EQ(task(handle).fileSize, c.settled ? c.announced : 0) << c.announced;
        EXPECT_EQ(task(handle).md5.isEmpty(), !c.settled) << c.announced;
        // Past the bound is what it says, not an unreadable file.
        EXPECT_EQ(task(handle).failCause, c.settled ? int(TsfCauseNone) : int(TsfCauseTooLarge)) << c.announced;
        QFile::remove(local);
        ++handle;
    }
}

TEST_F(TransferTableTest, LogoutEmptiesTheTable)
{
    addTask(false, 80, path("down.dst"), QStringLiteral("/Data/down.dst"));
    dealer->addTsfFileTask(QByteArray(), true, kMac, path("x"), QStringLiteral("/Data/x"));
    ASSERT_EQ(dealer->tsfTaskHandles().size(), 1);
    ASSERT_EQ(dealer->pendingTsfRequestCount(), 1);
    dealer->contentClear();
    EXPECT_TRUE(dealer->tsfTaskHandles().isEmpty());
    EXPECT_EQ(dealer->pendingTsfRequestCount(), 0);
}

// While the dispatcher's thread digests a large file for a new send task,
// the page's calls into the table (pause, more files, logout) do not wait
// for it. A logout meanwhile leaves no task behind, and the same transfer
// asked for again after it stays pending instead of being taken by the
// earlier echo.
TEST_F(TransferTableTest, DigestOfANewSendDoesNotHoldThePage)
{
    const QString big = path("big.dst");
    const QString dst = QStringLiteral("/Data/big.dst");
    {
        // Sparse: quick to make, still read and digested byte by byte.
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(128) << 20));
    }
    dealer->addTsfFileTask(QByteArray(), true, kMac, big, dst);

    QDealCenter* d = dealer;
    const auto echo = runOnDispatcher(dealer, [d, big, dst] {
        d->addTsfTask(true, kMac, QStringLiteral("A-01"), 200, QStringLiteral("big.dst"), big, dst);
    });
    ASSERT_TRUE(echo->started);
    const qint64 longestCall = longestOf({
        [&] { dealer->taskPause(QString(), kMac, 200); },
        [&] { dealer->addTsfFileTask(QByteArray(), false, kMac, path("more.dst"), "/Data/more.dst"); },
        [&] { dealer->contentClear(); },
        [&] { dealer->addTsfFileTask(QByteArray(), true, kMac, big, dst); },
    });

    ASSERT_TRUE(dealtest::waitUntil([&] { return echo->done.load(); }));
    EXPECT_TRUE(dealer->tsfTaskHandles().isEmpty());
    EXPECT_EQ(dealer->pendingTsfRequestCount(), 1);
    // Too quick a digest (or one the logout overtook) cannot show a wait.
    if (echo->ms < 100)
        GTEST_SKIP() << "the digest took " << echo->ms << " ms";
    EXPECT_LT(longestCall, echo->ms / 2) << "the digest took " << echo->ms << " ms";
}

// A disk that stalls each read and write of a transfer's local file until
// the test lets it go, or for 3 s at most, so that a call that waits for
// it shows as a slow call instead of hanging the test.
class StalledDisk
{
public:
    StalledDisk()
    {
        QMutexLocker lock(&s_mutex);
        s_stalled = true;
        QDealCenter::setTransferDiskWait(&StalledDisk::wait);
    }
    ~StalledDisk()
    {
        release();
        QDealCenter::setTransferDiskWait(nullptr);
    }
    // Whether a thread has come to wait in the disk.
    bool holdsAThread() const
    {
        return dealtest::waitUntil([] {
            QMutexLocker lock(&s_mutex);
            return s_held > 0;
        });
    }
    void release()
    {
        QMutexLocker lock(&s_mutex);
        s_stalled = false;
        s_cond.wakeAll();
    }

private:
    static void wait()
    {
        QMutexLocker lock(&s_mutex);
        ++s_held;
        QDeadlineTimer deadline(3000);
        while (s_stalled && s_cond.wait(&s_mutex, deadline)) {
        }
        --s_held;
    }
    static QMutex s_mutex;
    static QWaitCondition s_cond;
    static bool s_stalled;
    static int s_held;
};
QMutex StalledDisk::s_mutex;
QWaitCondition StalledDisk::s_cond;
bool StalledDisk::s_stalled = false;
int StalledDisk::s_held = 0;

// While the dispatcher's thread waits on a stalled disk, writing a fetch's
// chunk or reading the next block of a send, the page's calls into the
// table return at once. The transfer then goes on from where the page left
// it: a paused send sends nothing more, and a logout leaves neither task
// nor temporary file.
TEST_F(TransferTableTest, StalledDiskDoesNotHoldThePage)
{
    const QByteArray bytes = pattern(3 * 4096);
    const QString loc = path(QStringLiteral("file.dst"));
    for (bool send : {false, true}) {
        if (send) {
            ASSERT_TRUE(writeFile(loc, bytes));
        }
        const int handle = send ? 221 : 220;
        addTask(send, handle, loc, QStringLiteral("/Data/file.dst"));
        if (!send)
            dealer->lanMacTsfFileBeginResult(handle, 0, bytes.size());
        StalledDisk disk;
        QDealCenter* d = dealer;
        const auto transfer = runOnDispatcher(dealer, [d, send, handle, bytes] {
            if (send)
                d->doSendFile(handle, QByteArray(16, '\0'));
            else
                d->lanMacTsfFileContent(handle, bytes.size(), 0, 4096, QByteArray(16, '\0'), bytes.left(4096));
        });
        ASSERT_TRUE(disk.holdsAThread()) << send;
        const qint64 longestCall = longestOf({
            [&] { dealer->taskPause(QString(), kMac, handle); },
            [&] { dealer->addTsfFileTask(QByteArray(), false, kMac, path("more.dst"), "/Data/more.dst"); },
            [&] { (void)dealer->tsfTaskHandles(); },
            [&] {
                if (!send)
                    dealer->contentClear();
            },
        });
        EXPECT_LT(longestCall, 1000) << send;
        disk.release();
        ASSERT_TRUE(dealtest::waitUntil([&] { return transfer->done.load(); })) << send;
        if (send) {
            EXPECT_EQ(task(uint(handle)).state, TsfPaused);
            EXPECT_EQ(task(uint(handle)).pos, 0);
        } else {
            EXPECT_TRUE(dealer->tsfTaskHandles().isEmpty());
            EXPECT_EQ(dealer->pendingTsfRequestCount(), 0);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }
}

// A fetch's chunk that the dispatcher's thread is still writing when the
// user logs out is not stored back into the next session's task, even when
// the server numbers that one with the same handle.
TEST_F(TransferTableTest, LateFetchWriteReachesNoTaskOfTheNextSession)
{
    const QByteArray bytes = pattern(3 * 4096);
    const int handle = 230;
    addTask(false, handle, path("old.dst"), QStringLiteral("/Data/old.dst"));
    dealer->lanMacTsfFileBeginResult(handle, 0, bytes.size());
    StalledDisk disk;
    QDealCenter* d = dealer;
    const auto write = runOnDispatcher(dealer, [d, handle, bytes] {
        d->lanMacTsfFileContent(handle, bytes.size(), 0, 4096, QByteArray(16, '\0'), bytes.left(4096));
    });
    ASSERT_TRUE(disk.holdsAThread());
    dealer->contentClear();
    addTask(false, handle, path("new.dst"), QStringLiteral("/Data/new.dst"));
    disk.release();
    ASSERT_TRUE(dealtest::waitUntil([&] { return write->done.load(); }));
    const tsf_task fresh = task(handle);
    EXPECT_EQ(fresh.locPath, path("new.dst"));
    EXPECT_FALSE(fresh.sizeKnown);
    EXPECT_TRUE(fresh.received.isEmpty());
    EXPECT_EQ(fresh.fetchEnd, tsf_task::FetchOpen);
    // The old fetch's temporary file went with its session.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The 2 s wait is a timer: neither the caller nor the dispatcher's thread
// is held.
TEST_F(TransferTableTest, StartDoesNotBlock)
{
    QElapsedTimer clock;
    clock.start();
    dealer->startTsfList();
    QMetaObject::invokeMethod(dealer, [] {}, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(dealer, "startTsfList", Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(dealer, [] {}, Qt::BlockingQueuedConnection);
    EXPECT_LT(clock.elapsed(), 1000);
}

// Quitting the program stops the dispatcher with fetches still unfinished
// (running or paused): their temporary files must not stay behind in the
// user's folder. The dispatcher cannot be started again in one process, so
// the quitting half runs in a child process of this same program.
TEST(TransferShutdown, UnfinishedFetchesLeaveNoPartialFile)
{
    const QByteArray childFolder = qgetenv("ZV_TEST_SHUTDOWN_FETCH_FOLDER");
    if (!childFolder.isEmpty()) {
        QDealCenter* dealer = QDealCenter::instance();
        QMetaObject::invokeMethod(dealer, "start", Qt::BlockingQueuedConnection);
        const QDir folder(QString::fromLocal8Bit(childFolder));
        const QByteArray bytes = pattern(3 * 4096);
        for (int handle : {140, 141}) {
            const QString loc = folder.filePath(QStringLiteral("down%1.dst").arg(handle));
            dealer->addTsfFileTask(QByteArray(), false, kMac, loc, QStringLiteral("/Data/down.dst"));
            dealer->addTsfTask(false, kMac, QStringLiteral("A-01"), handle, QStringLiteral("task"), loc,
                               QStringLiteral("/Data/down.dst"));
            dealer->lanMacTsfFileBeginResult(handle, 0, bytes.size());
            dealer->lanMacTsfFileContent(handle, bytes.size(), 0, 4096, QByteArray(16, '\0'), bytes.left(4096));
        }
        dealer->taskPause(QString(), kMac, 141);
        ASSERT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 2);
        dealer->shutdown();
        return;
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZV_TEST_SHUTDOWN_FETCH_FOLDER"), folder.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TransferShutdown.UnfinishedFetchesLeaveNoPartialFile")});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().constData();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')), QString());
}

} // namespace
