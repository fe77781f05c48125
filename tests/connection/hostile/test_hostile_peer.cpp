// The real client against a hostile LAN server: the test peer logs the
// client in as usual and then, through its script hook, sends well-formed
// messages meant to freeze it: one machine list of 100 000 machines in one
// group, one group announcement of 100 000 level-1 names, a finished 32 MiB
// fetch followed by 1000 closes and 1000 extra chunks, 20 000 login answers
// nobody asked for, and a flood of state pushes for machines the client does
// not know. While the client takes each in, a 5 ms timer on the GUI thread
// and one on the dispatcher's thread must never be late by more than 50 ms,
// no single run of the client's queued work may cost more than 50 ms of
// processor time, and the end state must be right. A timer's lateness leaves
// out the time its thread stood ready but waited for a processor: on a busy
// machine (two cores, the peer flooding from the same process) that wait is
// the machine's, not the client's. All of it is judged only when the idle
// timers of both threads, looked at just before and just after the flood,
// are on time and their threads rarely waited for a processor: on a machine
// too busy to give the test one, even processor time measures the machine,
// and a thread that holds the allocator's lock may lose its processor and
// so hold up another thread with it. Load that starts during the flood
// shows in the look after it.
//
// Everything stays on 127.0.0.1 and every flood is bounded in count.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "lanpeer.h"
#include "peer_fixture.h"
#include "qdealcenter.h"
#include "ready_wait.h"
#include "zvprotocolresolver.h"

namespace {

constexpr int kProbeMs = 5;
constexpr int kMaxLateMs = 50;
// Idle lateness above this, or more ready wait than this in the idle time
// (a tenth of it), means the test thread itself waits for a processor: the
// machine is too busy for the timers to tell anything.
constexpr int kIdleNoiseMs = 5;
constexpr int kIdleSpinMs = 300;
constexpr int kIdleWaitMs = kIdleSpinMs / 10;

// A 5 ms timer on one thread that keeps the worst lateness it saw, less
// what the thread spent waiting for a processor meanwhile.
class LatencyProbe : public QObject
{
public:
    explicit LatencyProbe(QThread* thread)
    {
        moveToThread(thread);
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_timer = new QTimer(this);
                m_timer->setTimerType(Qt::PreciseTimer);
                m_timer->setInterval(kProbeMs);
                connect(m_timer, &QTimer::timeout, this, [this] {
                    note();
                    ++m_ticks;
                });
            },
            blocking());
    }

    ~LatencyProbe() override
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                delete m_timer;
                m_timer = nullptr;
            },
            blocking());
    }

    void start()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_worst.store(0);
                m_waited.store(0);
                m_ticks.store(0);
                m_clock.start();
                m_last = 0;
                m_lastSched = zvtest::schedTimes();
                m_worstRan.store(0);
                m_timer->start();
            },
            blocking());
    }

    // Stops the timer; the worst lateness seen since start().
    qint64 stop()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The time since the last tick counts too.
                note();
                m_timer->stop();
            },
            blocking());
        return m_worst.load();
    }
    int ticks() const { return m_ticks.load(); }
    // Milliseconds the thread stood ready but waited for a processor
    // between start() and stop().
    qint64 readyWaitMs() const { return m_waited.load() / 1000000; }
    // Milliseconds the thread ran in its latest gap.
    qint64 worstGapRanMs() const { return m_worstRan.load(); }

private:
    // On the probed thread: the time since the last look, less the ready
    // wait in it, beyond the timer's interval.
    void note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const zvtest::SchedTimes sched = zvtest::schedTimes();
        const bool known = sched.waitNs >= 0 && m_lastSched.waitNs >= 0;
        const qint64 waited = known ? sched.waitNs - m_lastSched.waitNs : 0;
        const qint64 ran = known ? sched.runNs - m_lastSched.runNs : 0;
        const qint64 late = (now - m_last - waited) / 1000000 - kProbeMs;
        m_last = now;
        m_lastSched = sched;
        m_waited.store(m_waited.load() + waited);
        if (late > m_worst.load()) {
            m_worst.store(late);
            m_worstRan.store(ran / 1000000);
        }
    }

    Qt::ConnectionType blocking() const
    {
        return thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
    }

    QTimer* m_timer = nullptr;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    zvtest::SchedTimes m_lastSched;
    std::atomic<qint64> m_worstRan{0};
    std::atomic<qint64> m_worst{0};
    std::atomic<qint64> m_waited{0};
    std::atomic<int> m_ticks{0};
};

using peertest::Received;

// Runs this thread's event loop, without sleeping in between, until pred
// holds or ms pass.
bool spinUntil(const std::function<bool()>& pred, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kProbeMs);
    }
    return true;
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4099) & 0xff);
    return bytes;
}

class HostilePeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peertest::privateHome());
        dealer = QDealCenter::instance();
        dealer->contentClear();
        seed = peertest::loadSeed();
        peerOnPort = std::make_unique<peertest::PeerOnFreePort>(seed);
        ASSERT_TRUE(peerOnPort->start());
        gui = std::make_unique<LatencyProbe>(QThread::currentThread());
        dispatcher = std::make_unique<LatencyProbe>(dealer->thread());
        logins = std::make_unique<Received>(dealer, &QDealCenter::sLoginResult);

        peertest::login(dealer, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
        // The records (machines, groups, trees, tiles) change only on the
        // GUI thread, which is this one: the test reads them directly, and
        // polling them runs the record work in between.
        ASSERT_EQ(dealer->recordWork()->thread(), QThread::currentThread());
        // Logged in once the seeded machines are all in.
        ASSERT_TRUE(spinUntil([&] { return dealer->macMap.size() == seed.machines.size(); }));
        ASSERT_TRUE(spinUntil([&] { return logins->calls.size() == 1; }));
        known = seed.machines.first();
    }

    void TearDown() override
    {
        EXPECT_TRUE(peertest::logout(dealer, peer()));
        dealer->contentClear();
        logins.reset();
        peerOnPort.reset();
    }

    LanPeer* peer() const { return peerOnPort->peer(); }

    // Runs script on the peer, then a state push of a known machine that
    // the client applies only after everything the script sent; waits for it
    // with both probes ticking and checks their lateness.
    void intake(const char* what, const std::function<void(ZVProtocolResolver&)>& script, int ms = 60000)
    {
        const int state = nextState();
        const IdleLook before = lookAtIdle();
        dealer->recordWork()->resetLongestRun();
        QMetaObject::invokeMethod(dealer, [this] { dealer->resultQueue()->resetLongestRun(); },
                                  Qt::BlockingQueuedConnection);
        gui->start();
        dispatcher->start();
        QElapsedTimer clock;
        clock.start();
        // The peer's script runs from a thread of the test's own, so that
        // this (GUI) thread waits for nothing but the client.
        std::atomic<int> ran{0};
        std::thread sender([&] {
            ran += peer()->runScript(script);
            ran += peer()->runScript([&](ZVProtocolResolver& r) {
                r.lanMacStateResponse(known.uuid, known.macName, quint8(state), known.ip);
            });
        });
        const bool arrived = spinUntil(
            [&] {
                const mac_record* mac = dealer->macMap.value(known.uuid);
                return mac && mac->workState == state;
            },
            ms);
        const qint64 guiLate = gui->stop();
        const qint64 dispatcherLate = dispatcher->stop();
        sender.join();
        ASSERT_EQ(ran.load(), 2) << what;
        ASSERT_TRUE(arrived) << what;
        qint64 resultCpu = 0;
        QMetaObject::invokeMethod(dealer, [&] { resultCpu = dealer->resultQueue()->longestRunCpuMs(); },
                                  Qt::BlockingQueuedConnection);
        const qint64 recordCpu = dealer->recordWork()->longestRunCpuMs();
        // Load that came while the client took the flood in is seen once it
        // is done: bursts of other work last longer than the look.
        const IdleLook after = lookAtIdle();
        std::printf("[ hostile ] %s: taken in %lld ms; worst lateness GUI %lld ms, dispatcher %lld ms (%lld ms of its "
                    "worst gap on a processor); longest run in processor time: record work %lld ms, results %lld ms; "
                    "idle before: %s; idle after: %s\n",
                    what, static_cast<long long>(clock.elapsed()), static_cast<long long>(guiLate),
                    static_cast<long long>(dispatcherLate), static_cast<long long>(dispatcher->worstGapRanMs()),
                    static_cast<long long>(recordCpu), static_cast<long long>(resultCpu), before.text().c_str(),
                    after.text().c_str());
        std::fflush(stdout);
        // On a machine so busy that even the idle timers waited, processor
        // time swells too (caches and the allocator are shared with whatever
        // else runs), so nothing here would speak of the client: the timing
        // half is skipped, and says so. The caller still checks the end state.
        if (!before.quiet() || !after.quiet())
            GTEST_SKIP() << what << ": timing not judged, the machine was too busy (idle before: "
                         << before.text() << "; idle after: " << after.text() << ")";
        EXPECT_LE(recordCpu, kMaxLateMs) << what;
        EXPECT_LE(resultCpu, kMaxLateMs) << what;
        EXPECT_LE(guiLate, kMaxLateMs) << what;
        EXPECT_LE(dispatcherLate, kMaxLateMs) << what;
    }

    // How late the GUI's and the dispatcher's timers are, and how long their
    // threads wait for a processor, with nothing to do: on a machine that
    // busy, timers and processor times say nothing about the client.
    struct IdleLook {
        qint64 guiLate, guiWait, dispatcherLate, dispatcherWait;
        bool quiet() const
        {
            return guiLate <= kIdleNoiseMs && dispatcherLate <= kIdleNoiseMs && guiWait <= kIdleWaitMs
                && dispatcherWait <= kIdleWaitMs;
        }
        std::string text() const
        {
            char line[160];
            std::snprintf(line, sizeof line, "lateness GUI %lld ms, dispatcher %lld ms; waiting %lld ms, %lld ms",
                          static_cast<long long>(guiLate), static_cast<long long>(dispatcherLate),
                          static_cast<long long>(guiWait), static_cast<long long>(dispatcherWait));
            return line;
        }
    };
    IdleLook lookAtIdle()
    {
        gui->start();
        dispatcher->start();
        spinUntil([] { return false; }, kIdleSpinMs);
        IdleLook look;
        look.guiLate = gui->stop();
        look.dispatcherLate = dispatcher->stop();
        look.guiWait = gui->readyWaitMs();
        look.dispatcherWait = dispatcher->readyWaitMs();
        return look;
    }

    int nextState()
    {
        const mac_record* mac = dealer->macMap.value(known.uuid);
        return mac ? (mac->workState + 1) % 4 : 1;
    }

    QDealCenter* dealer = nullptr;
    LanPeerSeed seed;
    mac_info known;
    std::unique_ptr<peertest::PeerOnFreePort> peerOnPort;
    std::unique_ptr<LatencyProbe> gui;
    std::unique_ptr<LatencyProbe> dispatcher;
    std::unique_ptr<Received> logins;
};

// A list count travels in 16 bits (at most 65 535 entries per level), so the
// 100 000 machines of one level-1 group stand in its two level-2 groups.
TEST_F(HostilePeerTest, HundredThousandMachinesInOneGroup)
{
    constexpr int kCount = 100000;
    const int before = dealer->macMap.size();
    const lv1_group* lv1 = dealer->groupMap.value(known.lv1Name);
    ASSERT_NE(lv1, nullptr);
    ASSERT_GE(lv1->lv2Order.size(), 2);
    const QStringList lv2Names = lv1->lv2Order.mid(0, 2);
    auto uuidOf = [](int i) { return QStringLiteral("flood-%1").arg(i); };
    const DKTreeItem* lv1Node = dealer->treeModel.rootItem()->child(known.lv1Name);
    ASSERT_NE(lv1Node, nullptr);
    const int lv1Before = lv1Node->totalCount;
    intake("100 000 machines in one group", [&](ZVProtocolResolver& r) {
        QList<mac_info> macs;
        macs.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            mac_info m;
            m.uuid = uuidOf(i);
            m.macName = QStringLiteral("F%1").arg(i);
            m.state = quint8(i % 4);
            m.ip = QStringLiteral("127.0.0.1");
            m.lv1Name = known.lv1Name;
            m.lv2Name = lv2Names.at(i % 2);
            macs.append(m);
        }
        r.lanMacInfo(macs);
    });
    EXPECT_EQ(dealer->macMap.size(), before + kCount);
    EXPECT_EQ(dealer->macTableModel.macCount(), before + kCount);
    const DKTreeItem* lv1Item = dealer->treeModel.rootItem()->child(known.lv1Name);
    ASSERT_NE(lv1Item, nullptr);
    for (int k = 0; k < 2; ++k) {
        const lv2_group* lv2 = dealer->lv2Record(known.lv1Name, lv2Names.at(k));
        ASSERT_NE(lv2, nullptr);
        // In list order, the last one last.
        EXPECT_EQ(lv2->macUuids.at(lv2->macUuids.size() - 1), uuidOf(kCount - 2 + k));
        const DKTreeItem* lv2Item = lv1Item->child(lv2Names.at(k));
        ASSERT_NE(lv2Item, nullptr);
        EXPECT_EQ(lv2Item->childCount(), lv2->macUuids.size());
        EXPECT_EQ(lv2Item->childAt(lv2Item->childCount() - 1)->unique, uuidOf(kCount - 2 + k));
        EXPECT_EQ(lv2Item->childAt(lv2Item->childCount() - 1)->row(), lv2Item->childCount() - 1);
    }
    EXPECT_EQ(lv1Item->totalCount, lv1Before + kCount);
}

// One announcement carries at most 65 535 names (a 16-bit count): the
// 100 000 come as two of 50 000, back to back.
TEST_F(HostilePeerTest, HundredThousandLevelOneNames)
{
    constexpr int kCount = 100000;
    const int before = dealer->lv1Names.size();
    QSignalSpy added(dealer, &QDealCenter::sAddNewGroup);
    intake("100 000 level-1 names", [&](ZVProtocolResolver& r) {
        for (int half = 0; half < 2; ++half) {
            QStringList names;
            QMap<QString, QStringList> groups;
            for (int i = half * kCount / 2; i < (half + 1) * kCount / 2; ++i) {
                const QString name = QStringLiteral("flood-%1").arg(i);
                names.append(name);
                groups.insert(name, QStringList{QStringLiteral("S")});
            }
            r.lanAddGroup(names, groups);
        }
    });
    EXPECT_EQ(dealer->lv1Names.size(), before + kCount);
    EXPECT_EQ(dealer->lv1Names.at(before), QStringLiteral("flood-0"));
    EXPECT_EQ(dealer->lv1Names.at(before + kCount - 1), QStringLiteral("flood-%1").arg(kCount - 1));
    for (DKTreeItemModel* model : {&dealer->treeModel, &dealer->permissionTreeModel, &dealer->macModel,
                                   &dealer->userModel, &dealer->operatorModel})
        EXPECT_EQ(model->rowCount(), before + kCount);
    EXPECT_EQ(added.count(), kCount);
}

TEST_F(HostilePeerTest, ClosesAndChunksAfterAFinishedFetch)
{
    constexpr int kSize = 32 << 20;
    constexpr int kChunk = 4096;
    const QByteArray bytes = pattern(kSize);
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    QTemporaryDir target;
    const QString loc = QDir(target.path()).filePath(QStringLiteral("fetched.bin"));
    const QString dst = QStringLiteral("/hostile/fetched.bin");

    Received tasks(dealer, &QDealCenter::sAddTsfTask);
    dealer->addTsfFileTask(QByteArray(), false, known.uuid, loc, dst);
    ASSERT_TRUE(spinUntil([&] { return tasks.calls.size() == 1; }, 10000));
    const int handle = int(tasks.calls.first().at(3).toUInt());

    // The fetch itself, whole and with its digest.
    ASSERT_EQ(peer()->runScript([&](ZVProtocolResolver& r) {
        r.lanMacTsfFileBeginResponse(handle, 0, kSize);
        for (int pos = 0; pos < kSize; pos += kChunk) {
            const bool last = pos + kChunk >= kSize;
            r.lanMacTsfFileContent(handle, kSize, pos, kChunk, last ? digest : QByteArray(), bytes.mid(pos, kChunk));
        }
        r.lanMacTsfFileClose(handle, kSize, digest);
    }), 1);
    ASSERT_TRUE(spinUntil([&] { return QFileInfo::exists(loc); }, 60000));
    struct stat first;
    ASSERT_EQ(::stat(QFile::encodeName(loc).constData(), &first), 0);

    Received ended(dealer, &QDealCenter::sEndTransfer);
    intake("1000 closes and 1000 chunks after a finished 32 MiB fetch", [&](ZVProtocolResolver& r) {
        const QByteArray tail = bytes.right(kChunk);
        for (int i = 0; i < 1000; ++i) {
            r.lanMacTsfFileClose(handle, kSize, digest);
            r.lanMacTsfFileContent(handle, kSize, kSize - kChunk, kChunk, digest, tail);
        }
        r.lanMacTsfFileEnd(handle, known.uuid, true);
    });
    ASSERT_TRUE(spinUntil([&] { return ended.calls.size() == 1; }, 10000));

    // One file, written once, with the right bytes.
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(loc).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, first.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, first.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, first.st_mtim.tv_nsec);
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{QStringLiteral("fetched.bin")});
    QFile file(loc);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == bytes);
}

TEST_F(HostilePeerTest, LoginAnswersNobodyAskedFor)
{
    intake("20 000 unsolicited login answers", [](ZVProtocolResolver& r) {
        for (int i = 0; i < 20000; ++i)
            r.lanLoginResult(true, 0x1fe, true);
    });
    // The answer to the client's own login, and no other.
    EXPECT_EQ(logins->calls.size(), 1);
}

TEST_F(HostilePeerTest, StatePushesForUnknownMachines)
{
    constexpr int kCount = 50000;
    const int before = dealer->macMap.size();
    QSignalSpy updates(dealer, &QDealCenter::sUpdateMacState);
    intake("50 000 state pushes for unknown machines", [](ZVProtocolResolver& r) {
        for (int i = 0; i < kCount; ++i)
            r.lanMacStateResponse(QStringLiteral("ghost-%1").arg(i), QStringLiteral("G"), quint8(i % 4),
                                  QStringLiteral("127.0.0.1"));
    });
    EXPECT_EQ(dealer->macMap.size(), before);
    EXPECT_EQ(dealer->macTableModel.macCount(), before);
    // Only the closing push of the known machine changed anything.
    EXPECT_EQ(updates.count(), 1);
}

} // namespace
