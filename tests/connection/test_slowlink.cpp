// The dispatcher and its network client over a slow or poor link: the LAN
// test peer in this process, reached through a relay that delays, paces,
// cuts into small writes or holds back the bytes on the way. What the
// client makes of the server's answers must not depend on how the bytes
// travelled; a paced transfer ends whole, its progress never ahead of the
// bytes that crossed; a stalled link only delays, and nothing fails.
#include <gtest/gtest.h>

#include <QAssociativeIterable>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMutex>
#include <QSequentialIterable>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "dealcenter_testing.h"
#include "dktreeitem.h"
#include "dktreeitemmodel.h"
#include "lanpeer.h"
#include "lanpeervalue.h"
#include "peer_fixture.h"
#include "qdealcenter.h"
#include "zv_loopback.h"
#include "zv_slowlink.h"

namespace {

using dealtest::waitUntil;
using Shape = ZvSlowLink::Shape;

// The records that the dispatcher's signals carry, field by field.
QVariant recordValue(const QVariant& v)
{
    using Convert = std::function<QVariant(const QVariant&)>;
    static const QHash<int, Convert> records = [] {
        QHash<int, Convert> table;
        const auto add = [&](auto* type) {
            using T = std::remove_pointer_t<decltype(type)>;
            table.insert(qMetaTypeId<T>(), [](const QVariant& r) { return lanPeerValue(r.value<T>()); });
        };
        add(static_cast<work_log*>(nullptr));
        add(static_cast<zv_abnormal_info*>(nullptr));
        add(static_cast<zv_log_alarm_info*>(nullptr));
        add(static_cast<zv_log_process_detail*>(nullptr));
        add(static_cast<zv_log_runtime_info*>(nullptr));
        add(static_cast<zv_log_process*>(nullptr));
        add(static_cast<oee_date_data*>(nullptr));
        add(static_cast<oee_shut_item*>(nullptr));
        add(static_cast<mac_info*>(nullptr));
        add(static_cast<user_info*>(nullptr));
        add(static_cast<operator_user*>(nullptr));
        return table;
    }();
    const auto it = records.constFind(v.userType());
    return it == records.cend() ? QVariant() : (*it)(v);
}

// A value as comparable text: containers item by item, byte arrays by their
// digest, records field by field (an unknown one by its type alone).
QString describe(const QVariant& v)
{
    const QVariant record = recordValue(v);
    if (record.isValid())
        return describe(record);
    const int type = v.userType();
    if (type == QMetaType::QByteArray) {
        const QByteArray bytes = v.toByteArray();
        return QStringLiteral("bytes(%1,%2)")
            .arg(bytes.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    }
    if (type == QMetaType::QString)
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    if (v.canConvert<QVariantMap>() && type != QMetaType::QStringList && type != QMetaType::QVariantList) {
        QStringList items;
        const QAssociativeIterable map = v.value<QAssociativeIterable>();
        for (auto it = map.begin(); it != map.end(); ++it)
            items << describe(it.key()) + QLatin1Char(':') + describe(it.value());
        return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    if (v.canConvert<QVariantList>()) {
        QStringList items;
        for (const QVariant& item : v.value<QSequentialIterable>())
            items << describe(item);
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (v.canConvert<QString>())
        return v.toString();
    return QString::fromLatin1(v.typeName());
}

// Every signal of the dispatcher, as "name(arguments)", received queued in
// this thread as a page gets it. The connections are made by index to a
// method this class answers in qt_metacall, so one object records signals
// of any signature.
class SignalTape : public QObject
{
public:
    explicit SignalTape(QObject* sender)
        : m_meta(sender->metaObject())
    {
        for (int i = QObject::staticMetaObject.methodCount(); i < m_meta->methodCount(); ++i) {
            if (m_meta->method(i).methodType() != QMetaMethod::Signal)
                continue;
            QMetaObject::connect(sender, i, this, QObject::staticMetaObject.methodCount() + m_signals.size(),
                Qt::QueuedConnection);
            m_signals.append(m_meta->method(i));
        }
    }

    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        id = QObject::qt_metacall(call, id, args);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod)
            return id;
        if (id < m_signals.size()) {
            const QMetaMethod& signal = m_signals.at(id);
            QStringList values;
            for (int i = 0; i < signal.parameterCount(); ++i)
                values << describe(QVariant(signal.parameterType(i), args[i + 1]));
            entries.append(QString::fromLatin1(signal.name()) + QLatin1Char('(') + values.join(QLatin1Char(','))
                + QLatin1Char(')'));
        }
        return -1;
    }

    int count(const char* name) const
    {
        const QString head = QString::fromLatin1(name) + QLatin1Char('(');
        return int(std::count_if(entries.cbegin(), entries.cend(), [&](const QString& e) { return e.startsWith(head); }));
    }

    QStringList entries;

private:
    const QMetaObject* m_meta;
    QList<QMetaMethod> m_signals;
};

// Every node of one of the dispatcher's trees, depth first, with what a
// view shows of it.
void dumpTree(const DKTreeItem* item, const QString& path, QStringList* out)
{
    for (int row = 0; row < item->childCount(); ++row) {
        const DKTreeItem* c = item->childAt(row);
        const QString here = path + QLatin1Char('/') + QString::number(row);
        out->append(QStringLiteral("%1 %2 %3 \"%4\" %5/%6 %7 %8 %9 %10")
                        .arg(here)
                        .arg(c->type)
                        .arg(c->entryKind)
                        .arg(c->name)
                        .arg(c->onlineCount)
                        .arg(c->totalCount)
                        .arg(c->unique, c->ipAddr)
                        .arg(c->workState)
                        .arg(c->isAdmin));
        dumpTree(c, here, out);
    }
}

void dumpTree(const DKTreeItemModel& model, const QString& name, QStringList* out)
{
    if (const DKTreeItem* root = model.itemFromIndex(QModelIndex()))
        dumpTree(root, name, out);
}

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + seed + i / 997) & 0xff);
    return bytes;
}

// Bytes a held link has read but not passed on show in the counts, and a
// wait for them ends as soon as they do: nothing else moves while the link
// is held.
TEST(SlowLink, WaitSeesBytesHeldBack)
{
    uint16_t serverPort = 0;
    const int server = zvListenLoopback(&serverPort);
    ASSERT_GE(server, 0);
    ZvSlowLink link;
    ASSERT_TRUE(link.start(serverPort));
    link.hold(ZvSlowLink::Up, true);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(link.port());
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const int accepted = ::accept(server, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    ASSERT_TRUE(link.waitFor([](const ZvSlowLink::Counts& c) { return c.open == 1; }, 5000));
    ASSERT_EQ(::send(client, "held", 4, MSG_NOSIGNAL), 4);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(link.waitFor([](const ZvSlowLink::Counts& c) { return c.waiting[ZvSlowLink::Up] == 4; }, 10000));
    // The wait ends with the read, not at its deadline.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(link.counts().bytes[ZvSlowLink::Up], 0);
    link.hold(ZvSlowLink::Up, false);
    char got[4] = {};
    EXPECT_EQ(::recv(accepted, got, sizeof got, MSG_WAITALL), 4);
    link.stop();
    ::close(client);
    ::close(accepted);
    ::close(server);
}

class SlowLinkTest : public ::testing::Test
{
protected:
    static LanPeerSeed seed()
    {
        LanPeerSeed s = peertest::loadSeed();
        // Frames of the remote screen small enough to cross a byte at a
        // time in a moment.
        s.screen.width = 48;
        s.screen.height = 32;
        for (const mac_info& m : s.machines) {
            if (m.state != 0) {
                s_machine = m.uuid;
                break;
            }
        }
        s.machineFiles[s_machine].insert(QStringLiteral("/Data/fetch.dst"), pattern(kTransferSize, 5));
        s.machineFiles[s_machine].insert(QStringLiteral("/Data/big.dst"), pattern(kBigSize, 6));
        return s;
    }

    void SetUp() override
    {
        dealer = QDealCenter::instance();
        dealer->contentClear();
        ASSERT_TRUE(peerOnPort.start());
        ASSERT_TRUE(link.start(peer()->port()));
        ASSERT_TRUE(local.isValid());
    }

    void TearDown() override
    {
        EXPECT_TRUE(peertest::logout(dealer, peer()));
        dealer->contentClear();
        settle();
    }

    LanPeer* peer() const { return peerOnPort.peer(); }

    // The next login goes through the relay, or straight to the peer.
    void useRelay(bool through)
    {
        qputenv("ZV_LAN_PORT", QByteArray::number(through ? link.port() : peer()->port()));
    }

    void settle()
    {
        for (int i = 0; i < 2; ++i)
            QMetaObject::invokeMethod(dealer, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
    }

    ::testing::AssertionResult loginAsAdmin()
    {
        peertest::login(dealer, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
        if (!waitUntil([&] {
                return peer()->loggedInConnections().size() == 1
                    && dealer->macTableModel.macCount() == data.machines.size();
            }))
            return ::testing::AssertionFailure() << "no login, or the machines did not arrive";
        return ::testing::AssertionSuccess();
    }

    // A session as a user has it: login with the pushes that follow, a
    // machine's day, a log query, the remote screen opened, a picture and
    // closed again. Everything the dispatcher signalled, sorted (signals of
    // two threads interleave as they like), then logout.
    QStringList session()
    {
        SignalTape tape(dealer);
        if (!loginAsAdmin()) {
            ADD_FAILURE() << "login";
            return {};
        }
        const QString today = day(0);
        QMetaObject::invokeMethod(dealer, "getMacData", Q_ARG(QString, QString()), Q_ARG(QString, s_machine),
            Q_ARG(QString, today));
        EXPECT_TRUE(waitUntil([&] { return tape.count("sGetMacPageAlarmByDateResult") == 1; }));
        const QString begin = day(-7);
        QMetaObject::invokeMethod(dealer, "queryLogs2", Q_ARG(QString, QString()), Q_ARG(QString, QStringLiteral("ts1")),
            Q_ARG(QString, begin), Q_ARG(QString, today), Q_ARG(QStringList, QStringList{s_machine}));
        EXPECT_TRUE(waitUntil([&] { return tape.count("sQueryLogsResult") == 1; }));
        QMetaObject::invokeMethod(dealer, "setMode", Q_ARG(QString, QString()), Q_ARG(QString, s_machine), Q_ARG(int, 1));
        EXPECT_TRUE(waitUntil([&] { return tape.count("sSetModeResult") == 1; }));
        EXPECT_EQ(peer()->pushRawScreen(s_machine, pattern(20000, 3)), 1);
        EXPECT_TRUE(waitUntil([&] { return tape.entries.contains(screenEntry(pattern(20000, 3))); }));
        QMetaObject::invokeMethod(dealer, "setMode", Q_ARG(QString, QString()), Q_ARG(QString, s_machine), Q_ARG(int, 0));
        EXPECT_TRUE(waitUntil([&] { return tape.count("sSetModeResult") == 2; }));
        settle();
        // What the pushes after login built: the trees and the machines.
        QStringList records;
        dumpTree(dealer->treeModel, QStringLiteral("tree"), &records);
        dumpTree(dealer->permissionTreeModel, QStringLiteral("permissions"), &records);
        dumpTree(dealer->userModel, QStringLiteral("users"), &records);
        dumpTree(dealer->operatorModel, QStringLiteral("operators"), &records);
        for (const mac_record* m : dealer->macMap)
            records << QStringLiteral("machine %1 \"%2\" %3 %4/%5 %6 %7 %8 %9")
                           .arg(m->uuid, m->name, m->ip, m->lv1Name, m->lv2Name)
                           .arg(m->workState)
                           .arg(m->dayTotal)
                           .arg(describe(QVariant::fromValue(m->planCounts)), m->userPower.keys().join(QLatin1Char(',')));
        EXPECT_TRUE(peertest::logout(dealer, peer()));
        dealer->contentClear();
        settle();
        QStringList entries = tape.entries;
        std::sort(entries.begin(), entries.end());
        return entries + records;
    }

    // A day counted from the test's start, as the client sends it. Sessions
    // that are compared ask for the same days even when one of them runs
    // past midnight.
    QString day(int offset) const
    {
        return QLocale::c().toString(m_started.addDays(offset), QStringLiteral("yyyy-MM-dd"));
    }

    static QString screenEntry(const QByteArray& picture)
    {
        return QStringLiteral("sSyncScreen(\"%1\",%2)").arg(s_machine, describe(picture));
    }

    static constexpr int kTransferSize = 160 * 1024;
    // Larger than the peer's socket may hold once the system has grown its
    // send buffer (4 MiB here): a frame sent as the fetch starts then still
    // comes before the fetch's end.
    static constexpr int kBigSize = 12 * 1000 * 1000;
    static QString s_machine;
    LanPeerSeed data = seed();
    peertest::PeerOnFreePort peerOnPort{data};
    ZvSlowLink link;
    QDealCenter* dealer = nullptr;
    QTemporaryDir local;
    const QDate m_started = QDate::currentDate();
};

QString SlowLinkTest::s_machine;

// Frames cut into single bytes or small random pieces, with or without
// latency, must be put together again everywhere: by the peer (the login
// request first) and by the client (the login answer, the pushes, the day's
// records, the logs, the screen).
TEST_F(SlowLinkTest, ResultsDoNotDependOnHowTheBytesTravel)
{
    useRelay(false);
    const QStringList direct = session();
    ASSERT_FALSE(direct.isEmpty());
    ASSERT_EQ(link.counts().accepted, 0);

    struct Case {
        const char* name;
        Shape shape;
        bool byteByByte;
    };
    const Case cases[] = {
        {"byte by byte", {0, 0, 1, -1, 0}, true},
        {"pieces of 1 to 7 bytes, 20 ms each way", {20, 0, 7, -1, 0}, false},
        {"200 ms each way", {200, 0, 0, -1, 0}, false},
    };
    useRelay(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.setShape(c.shape);
        const ZvSlowLink::Counts before = link.counts();
        EXPECT_EQ(session(), direct);
        const ZvSlowLink::Counts after = link.counts();
        EXPECT_EQ(after.accepted, before.accepted + 1);
        for (int dir : {ZvSlowLink::Up, ZvSlowLink::Down}) {
            const int64_t bytes = after.bytes[dir] - before.bytes[dir];
            const int64_t writes = after.writes[dir] - before.writes[dir];
            EXPECT_GT(bytes, 0);
            if (c.byteByByte) {
                EXPECT_EQ(writes, bytes) << dir;
            }
        }
    }
}

// One progress report as the page gets it, beside the bytes the link had
// carried in the transfer's direction since the transfer began.
struct Progress {
    uint handle;
    int pos;
    uint size;
    int64_t carried;
};

// A send and a fetch over a link of 100 kB/s each way: each takes as long
// as the link makes it, ends well and leaves the same bytes at the other
// end; every progress report stays behind what has crossed the link, grows
// and ends at the size; nothing fails on the way.
TEST_F(SlowLinkTest, PacedTransfersEndWholeWithHonestProgress)
{
    constexpr int64_t kRate = 100 * 1000;
    useRelay(true);
    link.setShape({0, kRate, 0, -1, 0});
    SignalTape tape(dealer);
    ASSERT_TRUE(loginAsAdmin());

    QList<Progress> progress;
    int64_t base = 0;
    int dir = ZvSlowLink::Up;
    QObject receiver;
    QObject::connect(dealer, &QDealCenter::sUpdatePercentToShowM, &receiver,
        [&](uint handle, int pos, uint size) { progress.append({handle, pos, size, link.counts().bytes[dir] - base}); },
        Qt::QueuedConnection);
    QList<QPair<uint, bool>> ended;
    QObject::connect(dealer, &QDealCenter::sEndTransfer, &receiver,
        [&](uint handle, const QString&, bool result) { ended.append({handle, result}); }, Qt::QueuedConnection);
    QList<uint> added;
    QObject::connect(dealer, &QDealCenter::sAddTsfTask, &receiver,
        [&](bool, const QString&, const QString&, uint handle, const QString&, const QString&, const QString&) {
            added.append(handle);
        },
        Qt::QueuedConnection);

    const QByteArray upBytes = pattern(kTransferSize, 9);
    const QString upPath = QDir(local.path()).filePath(QStringLiteral("up.dst"));
    {
        QFile f(upPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(upBytes), upBytes.size());
    }
    const QString downPath = QDir(local.path()).filePath(QStringLiteral("down.dst"));
    struct Case {
        bool send;
        QString locPath;
        QString dstPath;
    };
    const Case cases[] = {
        {true, upPath, QStringLiteral("/Data/up.dst")},
        {false, downPath, QStringLiteral("/Data/fetch.dst")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.send ? "send" : "fetch");
        progress.clear();
        dir = c.send ? ZvSlowLink::Up : ZvSlowLink::Down;
        base = link.counts().bytes[dir];
        const int before = added.size();
        dealer->addTsfFileTask(QByteArray(), c.send, s_machine, c.locPath, c.dstPath);
        ASSERT_TRUE(waitUntil([&] { return added.size() > before; }));
        const uint handle = added.last();
        QElapsedTimer clock;
        clock.start();
        dealer->startTsfList();
        ASSERT_TRUE(waitUntil(
            [&] { return std::any_of(ended.cbegin(), ended.cend(), [&](const auto& e) { return e.first == handle; }); },
            30000));
        EXPECT_GE(clock.elapsed(), kTransferSize * 1000 / kRate * 8 / 10);
        EXPECT_EQ(ended.last(), qMakePair(handle, true));
        if (c.send) {
            EXPECT_EQ(peer()->data().machineFiles.value(s_machine).value(c.dstPath), upBytes);
        } else {
            QFile f(downPath);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), data.machineFiles.value(s_machine).value(c.dstPath));
        }
        ASSERT_FALSE(progress.isEmpty());
        int last = 0;
        for (const Progress& p : progress) {
            EXPECT_EQ(p.handle, handle);
            EXPECT_EQ(p.size, uint(kTransferSize));
            EXPECT_GE(p.pos, last);
            EXPECT_LE(p.pos, p.carried);
            last = p.pos;
        }
        EXPECT_EQ(last, kTransferSize);
    }
    settle();
    EXPECT_EQ(tape.count("sConnectFailed"), 0);
    EXPECT_EQ(tape.count("sLogoutWithCode"), 0);
}

// A link that stops for a while in the middle of a message, toward the
// client (a picture) or toward the server (a request): nothing comes while
// it stands, nothing fails, and once it moves the message arrives whole
// and its answer is the right one.
TEST_F(SlowLinkTest, StallInTheMiddleOfAMessageOnlyDelaysIt)
{
    constexpr int kStallMs = 1000;
    useRelay(true);
    SignalTape tape(dealer);
    ASSERT_TRUE(loginAsAdmin());
    settle();
    const QString yesterday = day(-1);
    QMetaObject::invokeMethod(dealer, "setMode", Q_ARG(QString, QString()), Q_ARG(QString, s_machine), Q_ARG(int, 1));
    ASSERT_TRUE(waitUntil([&] { return tape.count("sSetModeResult") == 1; }));

    for (int dir : {ZvSlowLink::Down, ZvSlowLink::Up}) {
        SCOPED_TRACE(dir == ZvSlowLink::Down ? "toward the client" : "toward the server");
        // The one connection's bytes so far: the stall begins inside the
        // next message, past its frame's head.
        const ZvSlowLink::Counts before = link.counts();
        ASSERT_EQ(before.accepted, 1);
        Shape stall;
        stall.stallAfterBytes = before.bytes[dir] + (dir == ZvSlowLink::Down ? 300 : 20);
        stall.stallMs = kStallMs;
        link.setShape(ZvSlowLink::Direction(dir), stall);
        const QByteArray picture = pattern(20000, dir);
        tape.entries.clear();
        QElapsedTimer clock;
        clock.start();
        if (dir == ZvSlowLink::Down) {
            ASSERT_EQ(peer()->pushRawScreen(s_machine, picture), 1);
        } else {
            // A request of a machine's day long enough to be cut: a date
            // and a uuid, and the account the resolver adds.
            QMetaObject::invokeMethod(dealer, "getMacData", Q_ARG(QString, QString()), Q_ARG(QString, s_machine),
                Q_ARG(QString, yesterday));
        }
        ASSERT_TRUE(link.waitFor([&](const ZvSlowLink::Counts& c) { return c.stalls[dir] == before.stalls[dir] + 1; },
            5000));
        // Half-way through the stall nothing of the message has come. Only
        // while the link still stands does that say anything: on a loaded
        // machine the half may run past the stall's end. What crossed before
        // the stall (the screen's first pictures after the mode change) may
        // still be on its way to the dispatcher, so only the message itself
        // is looked for.
        waitUntil([] { return false; }, kStallMs / 2);
        if (link.counts().bytes[dir] == stall.stallAfterBytes) {
            const bool arrived = dir == ZvSlowLink::Down
                ? tape.entries.contains(screenEntry(picture))
                : std::any_of(tape.entries.cbegin(), tape.entries.cend(),
                      [](const QString& e) { return e.startsWith(QLatin1String("sGetMacPage")); });
            EXPECT_FALSE(arrived) << tape.entries.join(QLatin1Char('\n')).toStdString();
        }
        if (dir == ZvSlowLink::Down) {
            ASSERT_TRUE(waitUntil([&] { return tape.entries.contains(screenEntry(picture)); }, 10000));
        } else {
            ASSERT_TRUE(waitUntil([&] { return tape.count("sGetMacPageAlarmByDateResult") == 1; }, 10000));
            const QString head = QStringLiteral("sGetMacPageProcessByDateResult(\"%1\",\"%2\",").arg(s_machine, yesterday);
            EXPECT_EQ(std::count_if(tape.entries.cbegin(), tape.entries.cend(),
                          [&](const QString& e) { return e.startsWith(head); }),
                1);
        }
        EXPECT_GE(clock.elapsed(), kStallMs);
        link.setShape(ZvSlowLink::Direction(dir), Shape());
    }
    settle();
    EXPECT_EQ(tape.count("sConnectFailed"), 0);
    EXPECT_EQ(link.counts().open, 1);
}

// A client whose link cannot keep up with a watched screen: the peer drops
// frames for it instead of queueing them without end, so its memory stays
// bounded and, once the link moves again, the close of the screen is
// answered after a frame or two rather than behind every frame made
// meanwhile.
TEST_F(SlowLinkTest, WatchedScreenBehindAStalledLinkDropsFrames)
{
    constexpr qint64 kFrame = 400 * 240 * 2;
    useRelay(true);
    SignalTape tape(dealer);
    ASSERT_TRUE(loginAsAdmin());
    QMetaObject::invokeMethod(dealer, "setMode", Q_ARG(QString, QString()), Q_ARG(QString, s_machine), Q_ARG(int, 1));
    ASSERT_TRUE(waitUntil([&] { return tape.count("sSetModeResult") == 1; }));

    link.hold(ZvSlowLink::Down, true);
    peer()->setScreenFrames(20, 400, 240);
    // Frames of about 10 MB a second that nothing carries away: the
    // kernel's buffers fill, then the peer's own queue would grow.
    EXPECT_FALSE(waitUntil([&] { return peer()->queuedBytes() > 16 * kFrame; }, 3000))
        << peer()->queuedBytes() << " bytes queued";
    peer()->setScreenFrames(0);
    const int framesBefore = tape.count("sSyncScreen");
    QMetaObject::invokeMethod(dealer, "setMode", Q_ARG(QString, QString()), Q_ARG(QString, s_machine), Q_ARG(int, 0));
    link.hold(ZvSlowLink::Down, false);
    ASSERT_TRUE(waitUntil([&] { return tape.count("sSetModeResult") == 2; }, 30000));
    EXPECT_GT(tape.count("sSyncScreen"), framesBefore);
    EXPECT_EQ(peer()->queuedBytes(), 0);
}

// A watched screen goes on while a fetch from the same machine streams on
// the connection: its frames wait behind the fetch's bytes rather than stop
// for as long as the fetch runs. Where each frame came in the stream is read
// in the dispatcher's thread as the frame is signalled there, after the
// fetch's chunks that came before it, so the count does not depend on how
// the threads are scheduled. Held back for as long as the fetch streams, a
// frame could only come before its first byte or after its last.
TEST_F(SlowLinkTest, WatchedScreenMovesWhileAFetchStreams)
{
    constexpr int64_t kRate = 4000 * 1000;
    useRelay(true);
    link.setShape(ZvSlowLink::Down, {0, kRate, 0, -1, 0});
    SignalTape tape(dealer);
    ASSERT_TRUE(loginAsAdmin());
    QMetaObject::invokeMethod(dealer, "setMode", Q_ARG(QString, QString()), Q_ARG(QString, s_machine), Q_ARG(int, 1));
    ASSERT_TRUE(waitUntil([&] { return tape.count("sSetModeResult") == 1; }));
    peer()->setScreenFrames(40);
    ASSERT_TRUE(waitUntil([&] { return tape.count("sSyncScreen") >= 3; }));

    QObject receiver;
    // Shared with the dispatcher's thread, which may still signal a frame
    // as the test ends.
    struct Frames {
        std::atomic<uint> handle{0};
        QMutex mutex;
        QList<int> fetchedAt;
    };
    const auto frames = std::make_shared<Frames>();
    QDealCenter* const center = dealer;
    QObject::connect(dealer, &QDealCenter::sSyncScreen, &receiver,
        [frames, center](const QString&, const QByteArray&) {
            tsf_task task;
            const uint h = frames->handle;
            const int at = h && center->tsfTask(h, task) ? task.digestedTo : -1;
            QMutexLocker lock(&frames->mutex);
            frames->fetchedAt.append(at);
        },
        Qt::DirectConnection);
    bool ended = false;
    QObject::connect(dealer, &QDealCenter::sEndTransfer, &receiver,
        [&](uint, const QString&, bool result) { ended = result; }, Qt::QueuedConnection);
    QObject::connect(dealer, &QDealCenter::sAddTsfTask, &receiver,
        [&](bool, const QString&, const QString&, uint h, const QString&, const QString&, const QString&) {
            frames->handle = h;
        },
        Qt::QueuedConnection);
    dealer->addTsfFileTask(QByteArray(), false, s_machine, QDir(local.path()).filePath(QStringLiteral("big.dst")),
        QStringLiteral("/Data/big.dst"));
    ASSERT_TRUE(waitUntil([&] { return frames->handle != 0; }));
    dealer->startTsfList();
    ASSERT_TRUE(waitUntil([&] { return ended; }, 60000));
    peer()->setScreenFrames(0);
    settle();
    QMutexLocker lock(&frames->mutex);
    const auto during = std::count_if(frames->fetchedAt.cbegin(), frames->fetchedAt.cend(),
        [](int at) { return at > 0 && at < kBigSize; });
    QStringList positions;
    for (int at : frames->fetchedAt)
        positions << QString::number(at);
    EXPECT_GE(during, 1) << "fetched bytes at each frame: " << positions.join(QLatin1Char(' ')).toStdString();
}


// A send over a link slower than the disk hands the client no more than
// its write window ahead of what has left: the file is read as the socket
// takes it, not queued whole in memory, however large it is.
TEST_F(SlowLinkTest, SendKeepsOnlyItsWindowAheadOfTheLink)
{
    constexpr int kSize = 24 * 1024 * 1024;
    useRelay(true);
    link.setShape(ZvSlowLink::Up, {0, 200 * 1000, 0, -1, 0});
    ASSERT_TRUE(loginAsAdmin());
    const QString upPath = QDir(local.path()).filePath(QStringLiteral("window.dst"));
    {
        QFile f(upPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(pattern(kSize, 8)), kSize);
    }
    QObject receiver;
    uint handle = 0;
    QObject::connect(dealer, &QDealCenter::sAddTsfTask, &receiver,
        [&](bool, const QString&, const QString&, uint h, const QString&, const QString&, const QString&) {
            handle = h;
        },
        Qt::QueuedConnection);
    dealer->addTsfFileTask(QByteArray(), true, s_machine, upPath, QStringLiteral("/Data/window.dst"));
    ASSERT_TRUE(waitUntil([&] { return handle != 0; }));
    dealer->startTsfList();
    auto handedOver = [&] {
        tsf_task task;
        return dealer->tsfTask(handle, task) ? task.pos : -1;
    };
    ASSERT_TRUE(waitUntil([&] { return handedOver() > 0; }, 10000));
    // The client's window (4 MiB), one turn of the sender (1 MiB) and what
    // the kernel buffers on the way (4 MiB here at most) stay well under
    // this, while the link has carried a few hundred kilobytes.
    EXPECT_FALSE(waitUntil([&] { return handedOver() > 16 * 1024 * 1024; }, 2000)) << handedOver();
    // What waits goes at once, so that the logout is not held behind it.
    link.setShape(ZvSlowLink::Up, {});
}

} // namespace
