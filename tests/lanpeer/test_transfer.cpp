// File transfers: uploads arrive whole and are checked, downloads come in
// 4096-byte chunks with the digest on the last, the start-request loop,
// pause, resume and cancel, and the faults the test controls put in.
#include <QCryptographicHash>

#include "lanpeer_fixture.h"
#include "lanpeer_replies.h"

namespace {

constexpr int kChunk = 4096;

QByteArray md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

// Bytes that are not the same in every chunk.
QByteArray pattern(int size)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 7 + i / 251) & 0xff);
    return out;
}

class TransferTest : public PeerTest
{
protected:
    void SetUp() override
    {
        PeerTest::SetUp();
        client = loggedInClient(adminAccount());
        client->calls.clear();
    }

    // Adds a task and returns its handle from the reply.
    int addTask(bool send, const QString& uuid, const QString& locPath, const QString& dstPath)
    {
        const QList<ClientCall> replies = repliesTo(*client, [&](ZVProtocolResolver& r) {
            r.lanMacTsfFileAddTask(send, uuid, locPath, dstPath, false, {});
        });
        if (replies.size() != 1 || replies.first().name != QLatin1String("setLanMacTsfFileAddTaskUiCB")) {
            ADD_FAILURE() << "no task reply";
            return -1;
        }
        return replies.first().args.at(3).toInt();
    }

    QList<ClientCall> start()
    {
        return repliesTo(*client, [](ZVProtocolResolver& r) { r.lanMacTsfFileTaskStart(); });
    }

    // The chunks a client sends for a file, digest on the last only.
    QList<ClientCall> sendChunks(int handle, const QByteArray& data, const QByteArray& digest)
    {
        return repliesTo(*client, [&](ZVProtocolResolver& r) {
            for (int pos = 0; pos < data.size(); pos += kChunk) {
                const int len = qMin(kChunk, data.size() - pos);
                r.lanMacTsfFileContent(handle, data.size(), pos, len, pos + len == data.size() ? digest : QByteArray(),
                    data.mid(pos, len));
            }
        });
    }

    QByteArray machineFile(const QString& uuid, const QString& path) const
    {
        return peer->data().machineFiles.value(uuid).value(path);
    }

    std::unique_ptr<TestClient> client;
};

} // namespace

// A 10 000-byte upload: asked for with no digest (the machine has no such
// file), begun on the first chunk, acknowledged (with progress) every 16
// chunks and at the last, stored when the digest of the last chunk matches.
TEST_F(TransferTest, UploadArrivesWholeWithMatchingDigest)
{
    const QString uuid = uuidOf(seed, "A-02");
    const QString dst = QStringLiteral("/Work/U1.xsd");
    const QString loc = QStringLiteral("/home/op/花样/U1.slw");
    const QByteArray data = pattern(10000);

    const QList<ClientCall> added = repliesTo(*client, [&](ZVProtocolResolver& r) {
        r.lanMacTsfFileAddTask(true, uuid, loc, dst, false, {});
    });
    ASSERT_EQ(added.size(), 1);
    const int h = added.first().args.at(3).toInt();
    EXPECT_EQ(added.first(), clientCall("setLanMacTsfFileAddTaskUiCB", true, uuid, QStringLiteral("A-02"), h,
                                 QStringLiteral("U1.slw"), loc, dst));

    EXPECT_EQ(start(), (QList<ClientCall>{clientCall("setLanMacTsfFileTaskBeginCB", h, noDigest()),
                           clientCall("setLanMacTsfFileTaskStartCB")}));
    EXPECT_EQ(sendChunks(h, data, md5(data)),
        (QList<ClientCall>{clientCall("setLanMacTsfFileBeginResultCB", h, 0, 10000),
            clientCall("setLanMacTsfFileContentResultCB", h, 10000), clientCall("setLanMacTsfFilePercentCB", h, 10000, 10000),
            clientCall("setLanMacTsfFileSpeedCB", h, 10000, 0), clientCall("setLanMacTsfFileEndCB", h, uuid, true)}));
    EXPECT_EQ(machineFile(uuid, dst), data);

    // 40 chunks: acknowledged after the 16th, the 32nd and the last.
    const QByteArray large = pattern(40 * kChunk - 7);
    const int h2 = addTask(true, uuid, loc, QStringLiteral("/Work/U2.xsd"));
    start();
    QList<ClientCall> acks;
    for (const ClientCall& c : sendChunks(h2, large, md5(large)))
        if (c.name == QLatin1String("setLanMacTsfFileContentResultCB"))
            acks.append(c);
    EXPECT_EQ(acks, (QList<ClientCall>{clientCall("setLanMacTsfFileContentResultCB", h2, 16 * kChunk),
                        clientCall("setLanMacTsfFileContentResultCB", h2, 32 * kChunk),
                        clientCall("setLanMacTsfFileContentResultCB", h2, large.size())}));
    EXPECT_EQ(machineFile(uuid, QStringLiteral("/Work/U2.xsd")), large);
    // The task is over: a further start request has nothing to do.
    EXPECT_TRUE(start().isEmpty());
}

// A pattern sent in a PC format is kept as the machine's work file of that
// name, which the machine lists and gives back; other files keep their path.
TEST_F(TransferTest, PatternsSentInAPcFormatBecomeWorkFiles)
{
    const QString uuid = uuidOf(seed, "A-02");
    const struct {
        const char* sentTo;
        const char* storedAs;
    } cases[] = {
        {"/Work/E01.slw", "/Work/E01.xsd"},
        {"/Work/E02.xdg", "/Work/E02.xsd"},
        {"/Work/E03.xsd", "/Work/E03.xsd"},
        {"/Work/.slw", "/Work/.slw"},
        {"/ConfigParam/p.slw", "/ConfigParam/p.slw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentTo);
        const QByteArray data = pattern(5000);
        const int h = addTask(true, uuid, QStringLiteral("/tmp/pattern"), QLatin1String(c.sentTo));
        start();
        const QList<ClientCall> replies = sendChunks(h, data, md5(data));
        ASSERT_FALSE(replies.isEmpty());
        EXPECT_EQ(replies.last(), clientCall("setLanMacTsfFileEndCB", h, uuid, true));
        EXPECT_EQ(machineFile(uuid, QLatin1String(c.storedAs)), data);
        if (qstrcmp(c.sentTo, c.storedAs) != 0) {
            EXPECT_FALSE(peer->data().machineFiles.value(uuid).contains(QLatin1String(c.sentTo)));
        }
    }
}

// Uploads that go wrong end with result false and store nothing: the peer
// checks every chunk's place and size against what came before.
TEST_F(TransferTest, UploadsThatDoNotFitFail)
{
    struct Chunk {
        int fileSize;
        int pos;
        int size;
        bool lastDigest;
    };
    struct Case {
        const char* what;
        QList<Chunk> chunks;
        int answeredBeforeFailure; // acknowledgements before the end (only the last chunk's here)
    };
    const Case cases[] = {
        {"wrong digest", {{5000, 0, 4096, false}, {5000, 4096, 904, false}}, 1},
        {"a chunk twice", {{5000, 0, 4096, false}, {5000, 0, 4096, false}}, 0},
        {"a gap", {{9000, 0, 4096, false}, {9000, 8192, 808, true}}, 0},
        {"chunk above 4096 bytes", {{9000, 0, 5000, false}}, 0},
        {"file size changes", {{9000, 0, 4096, false}, {9001, 4096, 4096, false}}, 0},
        {"file too large to hold", {{257 * 1024 * 1024, 0, 4096, false}}, 0},
    };
    const QString uuid = uuidOf(seed, "A-02");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dst = QStringLiteral("/Work/%1.xsd").arg(&c - cases);
        const int h = addTask(true, uuid, QStringLiteral("/tmp/x.slw"), dst);
        start();
        const QByteArray data = pattern(c.chunks.first().fileSize > 100000 ? 8192 : c.chunks.first().fileSize);
        const QList<ClientCall> replies = repliesTo(*client, [&](ZVProtocolResolver& r) {
            for (const Chunk& k : c.chunks) {
                const QByteArray part = pattern(k.pos + k.size).mid(k.pos);
                r.lanMacTsfFileContent(h, k.fileSize, k.pos, k.size, k.lastDigest ? md5(data) : QByteArray(), part);
            }
        });
        ASSERT_FALSE(replies.isEmpty());
        EXPECT_EQ(replies.last(), clientCall("setLanMacTsfFileEndCB", h, uuid, false));
        int acknowledged = 0;
        for (const ClientCall& call : replies)
            acknowledged += call.name == QLatin1String("setLanMacTsfFileContentResultCB") ? 1 : 0;
        EXPECT_EQ(acknowledged, c.answeredBeforeFailure);
        EXPECT_FALSE(peer->data().machineFiles.value(uuid).contains(dst));
    }
}

// A 10 000-byte download: 4096, 4096 and 1808 bytes, the digest only in the
// last chunk, progress after the last (and every 16th), then the close with
// size and digest, speed and end.
TEST_F(TransferTest, DownloadComesInChunksWithDigestOnTheLast)
{
    const QString uuid = uuidOf(seed, "A-01");
    const QString src = QStringLiteral("/Work/A01.xsd");
    const QByteArray file = seed.machineFiles.value(uuid).value(src);
    ASSERT_EQ(file.size(), 10000);
    const int h = addTask(false, uuid, QStringLiteral("/home/op/A01.slw"), src);

    const QByteArray digest = md5(file);
    EXPECT_EQ(start(),
        (QList<ClientCall>{clientCall("setLanMacTsfFileBeginResultCB", h, 0, 10000),
            clientCall("setLanMacTsfFileContentCB", h, 10000, 0, 4096, noDigest(), file.mid(0, 4096)),
            clientCall("setLanMacTsfFileContentCB", h, 10000, 4096, 4096, noDigest(), file.mid(4096, 4096)),
            clientCall("setLanMacTsfFileContentCB", h, 10000, 8192, 1808, digest, file.mid(8192)),
            clientCall("setLanMacTsfFilePercentCB", h, 10000, 10000), clientCall("setLanMacTsfFileCloseCB", h, 10000, digest),
            clientCall("setLanMacTsfFileSpeedCB", h, 10000, 0), clientCall("setLanMacTsfFileEndCB", h, uuid, true)}));
}

// What the machine already holds: a download of a missing file fails; an
// upload onto an equal file, for which the client sends nothing, ends well
// at the next start request. Uploaded files can be fetched back.
TEST_F(TransferTest, MachineCopyDecidesTheOutcome)
{
    const QString uuid = uuidOf(seed, "A-01");
    const int missing = addTask(false, uuid, QStringLiteral("/tmp/x"), QStringLiteral("/Work/none.xsd"));
    EXPECT_EQ(start(), QList<ClientCall>{clientCall("setLanMacTsfFileEndCB", missing, uuid, false)});

    const QString held = QStringLiteral("/Work/A02.xsd");
    const QByteArray heldContent = seed.machineFiles.value(uuid).value(held);
    const int same = addTask(true, uuid, QStringLiteral("/tmp/A02.slw"), held);
    EXPECT_EQ(start(), (QList<ClientCall>{clientCall("setLanMacTsfFileTaskBeginCB", same, md5(heldContent)),
                           clientCall("setLanMacTsfFileTaskStartCB")}));
    EXPECT_EQ(start(), QList<ClientCall>{clientCall("setLanMacTsfFileEndCB", same, uuid, true)});

    const QByteArray data = pattern(300);
    const int up = addTask(true, uuid, QStringLiteral("/tmp/B.slw"), QStringLiteral("/Work/B.xsd"));
    start();
    EXPECT_EQ(sendChunks(up, data, md5(data)).last(), clientCall("setLanMacTsfFileEndCB", up, uuid, true));
    const int down = addTask(false, uuid, QStringLiteral("/tmp/B2.slw"), QStringLiteral("/Work/B.xsd"));
    const QList<ClientCall> back = start();
    ASSERT_GE(back.size(), 2);
    EXPECT_EQ(back.at(1), clientCall("setLanMacTsfFileContentCB", down, 300, 0, 300, md5(data), data));
}

// A client that never sends the content of a file the machine lacks is asked
// again at every start request, five times, then the task fails.
TEST_F(TransferTest, UnansweredUploadIsAskedAgainThenFails)
{
    const QString uuid = uuidOf(seed, "A-01");
    const int h = addTask(true, uuid, QStringLiteral("/tmp/x.slw"), QStringLiteral("/Work/new.xsd"));
    const QList<ClientCall> asked{clientCall("setLanMacTsfFileTaskBeginCB", h, noDigest()), clientCall("setLanMacTsfFileTaskStartCB")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(start(), asked) << i;
    EXPECT_EQ(start(), QList<ClientCall>{clientCall("setLanMacTsfFileEndCB", h, uuid, false)});
}

// Pause drops what an upload received and ignores further chunks; resume
// queues the task again and pushes a start request; cancel ends a task with
// false. Requests naming another machine than the task's change nothing.
TEST_F(TransferTest, PauseResumeAndCancel)
{
    const QString uuid = uuidOf(seed, "A-01");
    const QString other = uuidOf(seed, "A-02");
    const QByteArray data = pattern(6000);
    const int h = addTask(true, uuid, QStringLiteral("/tmp/p.slw"), QStringLiteral("/Work/P.xsd"));
    start();
    repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanMacTsfFileContent(h, 6000, 0, 4096, QByteArray(), data.left(4096)); });

    EXPECT_TRUE(repliesTo(*client, [&](ZVProtocolResolver& r) {
        r.lanMacTsfFilePause(uuid, h);
        r.lanMacTsfFileContent(h, 6000, 4096, 1904, md5(data), data.mid(4096));
        r.lanMacTsfFileResume(other, h);
    }).isEmpty());
    EXPECT_EQ(repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanMacTsfFileResume(uuid, h); }),
        QList<ClientCall>{clientCall("setLanMacTsfFileTaskStartCB")});
    EXPECT_EQ(start().first(), clientCall("setLanMacTsfFileTaskBeginCB", h, noDigest()));
    EXPECT_EQ(sendChunks(h, data, md5(data)).last(), clientCall("setLanMacTsfFileEndCB", h, uuid, true));
    EXPECT_EQ(machineFile(uuid, QStringLiteral("/Work/P.xsd")), data);

    const int queued = addTask(false, uuid, QStringLiteral("/tmp/q"), QStringLiteral("/Work/A02.xsd"));
    EXPECT_TRUE(repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanMacTsfFileCancel(other, queued); }).isEmpty());
    EXPECT_EQ(repliesTo(*client, [&](ZVProtocolResolver& r) { r.lanMacTsfFileCancel(uuid, queued); }),
        QList<ClientCall>{clientCall("setLanMacTsfFileEndCB", queued, uuid, false)});
    EXPECT_TRUE(start().isEmpty());
}

// A large upload is hashed apart from the peer's thread: its digest still
// decides whether it is stored, and a pause halfway (hashing under way)
// drops it so that the resumed upload starts over.
TEST_F(TransferTest, LargeUploadIsCheckedAgainstItsDigest)
{
    const QString uuid = uuidOf(seed, "A-02");
    const QByteArray data = pattern(1024 * 1024 + 1000); // just above what is hashed apart
    QByteArray wrong = md5(data);
    wrong[3] = char(~wrong.at(3));
    struct Case {
        const char* what;
        QByteArray digest;
        bool stored;
    };
    const Case cases[] = {{"matching digest", md5(data), true}, {"other digest", wrong, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dst = QStringLiteral("/Work/big%1.xsd").arg(&c - cases);
        const int h = addTask(true, uuid, QStringLiteral("/tmp/big.slw"), dst);
        start();
        EXPECT_EQ(sendChunks(h, data, c.digest).last(), clientCall("setLanMacTsfFileEndCB", h, uuid, c.stored));
        EXPECT_EQ(machineFile(uuid, dst), c.stored ? data : QByteArray());
    }

    const QString dst = QStringLiteral("/Work/big-paused.xsd");
    const int h = addTask(true, uuid, QStringLiteral("/tmp/big.slw"), dst);
    start();
    const int half = 128 * kChunk;
    repliesTo(*client, [&](ZVProtocolResolver& r) {
        for (int pos = 0; pos < half; pos += kChunk)
            r.lanMacTsfFileContent(h, data.size(), pos, kChunk, QByteArray(), data.mid(pos, kChunk));
        r.lanMacTsfFilePause(uuid, h);
        r.lanMacTsfFileResume(uuid, h);
    });
    EXPECT_EQ(start().first(), clientCall("setLanMacTsfFileTaskBeginCB", h, noDigest()));
    EXPECT_EQ(sendChunks(h, data, md5(data)).last(), clientCall("setLanMacTsfFileEndCB", h, uuid, true));
    EXPECT_EQ(machineFile(uuid, dst), data);
}

// Tasks on a machine that is offline or unknown, or with a machine path
// that is not clean, are taken but fail when they start.
TEST_F(TransferTest, RefusedTasksFailAtStart)
{
    struct Case {
        const char* what;
        bool send;
        QString uuid;
        QString dst;
    };
    const Case cases[] = {
        {"offline machine", false, uuidOf(seed, "A-04"), QStringLiteral("/ConfigParam/main.zvp")},
        {"unknown machine", true, QStringLiteral("nope"), QStringLiteral("/Work/x.xsd")},
        {"relative path", true, uuidOf(seed, "A-01"), QStringLiteral("Work/x.xsd")},
        {"path climbing out", false, uuidOf(seed, "A-01"), QStringLiteral("/Work/../../etc/passwd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int h = addTask(c.send, c.uuid, QStringLiteral("/tmp/x"), c.dst);
        EXPECT_EQ(start(), QList<ClientCall>{clientCall("setLanMacTsfFileEndCB", h, c.uuid, false)});
    }
}

// The test controls: a wrong digest, a chunk sent twice, a download cut off,
// a local path the client did not ask for. Each holds once; the task after it is sound.
TEST_F(TransferTest, ControlsSpoilTheNextTransferOnly)
{
    const QString uuid = uuidOf(seed, "A-01");
    const QString src = QStringLiteral("/Work/A01.xsd");
    const QByteArray file = seed.machineFiles.value(uuid).value(src);
    const auto chunksOf = [](const QList<ClientCall>& calls) {
        QList<ClientCall> out;
        for (const ClientCall& c : calls)
            if (c.name == QLatin1String("setLanMacTsfFileContentCB") || c.name == QLatin1String("setLanMacTsfFileCloseCB"))
                out.append(c);
        return out;
    };

    peer->corruptNextDownloadDigest();
    addTask(false, uuid, QStringLiteral("/tmp/a"), src);
    const QList<ClientCall> spoiled = chunksOf(start());
    ASSERT_EQ(spoiled.size(), 4);
    const QByteArray wrong = spoiled.at(2).args.at(4).toByteArray();
    EXPECT_NE(wrong, md5(file));
    EXPECT_EQ(wrong.size(), 16);
    EXPECT_EQ(spoiled.at(3).args.at(2).toByteArray(), wrong);
    EXPECT_EQ(spoiled.at(2).args.at(5).toByteArray(), file.mid(8192));

    peer->duplicateNextDownloadChunk(1);
    const int twice = addTask(false, uuid, QStringLiteral("/tmp/b"), src);
    const QList<ClientCall> doubled = chunksOf(start());
    ASSERT_EQ(doubled.size(), 5);
    const ClientCall second = clientCall("setLanMacTsfFileContentCB", twice, 10000, 4096, 4096, noDigest(), file.mid(4096, 4096));
    EXPECT_EQ(doubled.at(1), second);
    EXPECT_EQ(doubled.at(2), second);
    EXPECT_EQ(doubled.at(3).args.at(4).toByteArray(), md5(file));

    // Cut off after the first chunk: no close, the end says false.
    peer->cutNextDownloadAfter(1);
    const int cut = addTask(false, uuid, QStringLiteral("/tmp/c"), src);
    const QList<ClientCall> cutCalls = start();
    EXPECT_EQ(chunksOf(cutCalls), QList<ClientCall>{clientCall("setLanMacTsfFileContentCB", cut, 10000, 0, 4096,
                                      noDigest(), file.mid(0, 4096))});
    EXPECT_EQ(cutCalls.last(), clientCall("setLanMacTsfFileEndCB", cut, uuid, false));

    peer->echoNextTaskLocalPath(QStringLiteral("/etc/cron.d/x"));
    const QList<ClientCall> echoed = repliesTo(*client, [&](ZVProtocolResolver& r) {
        r.lanMacTsfFileAddTask(false, uuid, QStringLiteral("/home/op/A01.slw"), src, false, {});
        r.lanMacTsfFileAddTask(false, uuid, QStringLiteral("/home/op/A01b.slw"), src, false, {});
    });
    ASSERT_EQ(echoed.size(), 2);
    EXPECT_EQ(echoed.at(0).args.at(5), QStringLiteral("/etc/cron.d/x"));
    EXPECT_EQ(echoed.at(1).args.at(5), QStringLiteral("/home/op/A01b.slw"));

    // Both tasks download soundly.
    const QList<ClientCall> sound = chunksOf(start());
    ASSERT_EQ(sound.size(), 8);
    EXPECT_EQ(sound.at(3).args.at(2).toByteArray(), md5(file));
    EXPECT_EQ(sound.at(7).args.at(2).toByteArray(), md5(file));
}

// The fetch half of an exchange hands the file to the other machines too.
TEST_F(TransferTest, ExchangeCopiesTheFetchedFile)
{
    const QString from = uuidOf(seed, "A-01");
    const QString to = uuidOf(seed, "A-02");
    const QString path = QStringLiteral("/Work/A02.xsd");
    repliesTo(*client, [&](ZVProtocolResolver& r) {
        r.lanMacTsfFileAddTask(false, from, QStringLiteral("/tmp/e"), path, true, {to, from, QStringLiteral("nope")});
    });
    EXPECT_EQ(start().last().args.last(), true);
    EXPECT_EQ(machineFile(to, path), seed.machineFiles.value(from).value(path));
}

// A large download streams: no more than a window waits in the peer's
// socket, so a state push made while it runs reaches the client before the
// file ends; the chunks still arrive whole and in order, and a second fetch
// of the same connection follows the first.
TEST_F(TransferTest, LargeDownloadStreamsAndLetsPushesThrough)
{
    const QString uuid = uuidOf(seed, "A-01");
    const QString src = QStringLiteral("/Work/large.xsd");
    const QByteArray file = pattern(4 * 1024 * 1024 + 100);
    seed.machineFiles[uuid].insert(src, file);
    ASSERT_TRUE(restartPeer());
    client = loggedInClient(adminAccount());
    client->calls.clear();

    const int first = addTask(false, uuid, QStringLiteral("/tmp/l1"), src);
    const int second = addTask(false, uuid, QStringLiteral("/tmp/l2"), src);
    client->resolver.lanMacTsfFileTaskStart();
    ASSERT_FALSE(client->waitForCall("setLanMacTsfFileContentCB").name.isEmpty());
    ASSERT_TRUE(peer->pushMachineState(uuid, 3));
    const int pushAt = client->calls.indexOf(client->waitForCall("setLanMacStateResultCB"));
    ASSERT_GE(pushAt, 0);
    const ClientCall firstEnd = client->waitForCall("setLanMacTsfFileEndCB", 0, 20000);
    EXPECT_EQ(firstEnd, clientCall("setLanMacTsfFileEndCB", first, uuid, true));
    const int firstEndAt = client->calls.indexOf(firstEnd);
    EXPECT_EQ(client->waitForCall("setLanMacTsfFileEndCB", firstEndAt + 1, 20000),
        clientCall("setLanMacTsfFileEndCB", second, uuid, true));

    QByteArray got;
    int percents = 0;
    int closeAt = -1;
    for (int i = 0; i < client->calls.size(); ++i) {
        const ClientCall& c = client->calls.at(i);
        if (c.args.isEmpty() || c.args.first().toInt() != first)
            continue;
        if (c.name == QLatin1String("setLanMacTsfFileContentCB")) {
            ASSERT_EQ(c.args.at(2).toInt(), got.size());
            got += c.args.at(5).toByteArray();
        } else if (c.name == QLatin1String("setLanMacTsfFilePercentCB")) {
            ++percents;
        } else if (c.name == QLatin1String("setLanMacTsfFileCloseCB")) {
            closeAt = i;
        }
    }
    EXPECT_EQ(got, file);
    EXPECT_EQ(percents, (1025 + 15) / 16);
    EXPECT_LT(pushAt, closeAt);
}
