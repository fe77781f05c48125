// File transfer tasks between a client and the machines' files held by the
// peer. The sequence, per connection:
//
// - 0x0507 adds a task: the reply gives it a handle (unique in the peer).
// - 0x0508 from the client starts the queued tasks in the order added:
//   * a fetch sends 0x050a, the file in chunks of 4096 bytes (0x050b, the
//     digest only in the last chunk; 0x050e progress after every 16th chunk
//     and the last), the close 0x050c with size and digest, 0x050f speed
//     and 0x050d end. The chunks stream: no more than about 1 MiB waits in
//     the socket, and more follows as it drains, so other pushes (machine
//     states) go out between them; fetches of one connection go one after
//     the other in the order they started. With pacing set, the peer's
//     ticks send a few chunks each instead, every one with its progress,
//     and a speed report a second apart;
//   * a send pushes 0x0509 with the digest of the file the machine holds
//     (16 zero bytes when it holds none) and waits for the client's chunks.
//     Each chunk must follow the last one exactly; a chunk out of place,
//     of more than 4096 bytes or of another file size fails the task. The
//     first chunk is answered with 0x050a, every 16th chunk and the last
//     with a 0x050b reply (handle, bytes received) and 0x050e; the last one
//     is checked against its digest before the file is stored, then 0x050f
//     and 0x050d follow.
//   The peer answers with its own 0x0508 while tasks are still open, so
//   the client asks again two seconds later. A send task that got no chunk
//   by then ends well when the machine held a file (the client found it
//   equal and sent nothing) and is asked again otherwise, five times at most;
//   one whose chunks stopped for two seconds ends failed.
// - 0x0510 pauses a task (an upload in progress starts over), 0x0511 puts a
//   paused task back in the queue and pushes 0x0508, 0x0512 ends a task
//   with result false.
#include "lanpeer_p.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kChunkSize = 4096;
constexpr int kMaxFileSize = 256 * 1024 * 1024; // as large as the client sends
// Progress (and an upload's acknowledgement) after this many chunks.
constexpr int kProgressEvery = 16;
// Unsent bytes a streaming fetch leaves in its socket before it waits.
constexpr qint64 kStreamWindow = 1024 * 1024;
constexpr int kMaxOpenTasks = 256;             // per connection
constexpr int kMaxAsks = 5;
// An upload without a chunk for this long has stopped (the client answers
// the peer's start requests two seconds apart).
constexpr qint64 kUploadStallMs = 2000;

QByteArray digestOf(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QString fileNameOf(const QString& path)
{
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

LanPeerTask* findTask(LanPeerSession& s, int handle, const QString* uuid = nullptr)
{
    for (LanPeerTask& t : s.tasks)
        if (t.handle == handle && t.state != LanPeerTask::Done && (!uuid || t.uuid == *uuid))
            return &t;
    return nullptr;
}

void dropEnded(LanPeerSession& s)
{
    s.tasks.erase(std::remove_if(s.tasks.begin(), s.tasks.end(),
                      [](const LanPeerTask& t) { return t.state == LanPeerTask::Done; }),
        s.tasks.end());
}

void finish(LanPeerSession& s, LanPeerTask& t, bool result)
{
    t.state = LanPeerTask::Done;
    t.upload.reset();
    s.resolver().lanMacTsfFileEnd(t.handle, t.uuid, result);
}

const QByteArray* machineFile(LanPeerSession& s, const LanPeerTask& t)
{
    const auto files = s.peer->data.machineFiles.constFind(t.uuid);
    if (files == s.peer->data.machineFiles.cend())
        return nullptr;
    const auto file = files->constFind(t.dstPath);
    return file == files->cend() ? nullptr : &file.value();
}

// A machine takes a pattern sent in a PC format (a .slw or .xdg file into
// /Work/) into its own work format: it lists it, and gives it back, as
// /Work/<name>.xsd. The peer keeps the bytes as they came.
QString storedPath(const QString& dstPath)
{
    const QLatin1String work("/Work/");
    for (const QLatin1String pcSuffix : {QLatin1String(".slw"), QLatin1String(".xdg")})
        if (dstPath.startsWith(work) && dstPath.endsWith(pcSuffix)
            && dstPath.size() > work.size() + pcSuffix.size())
            return dstPath.left(dstPath.size() - pcSuffix.size()) + QLatin1String(".xsd");
    return dstPath;
}

void onAddTask(LanPeerSession& s, bool taskType, const QString& uuid, const QString& locPath, const QString& dstPath,
    bool isExchangeFile, const QStringList& exchangeduuids)
{
    LanPeerPrivate* p = s.peer;
    if (s.tasks.size() >= kMaxOpenTasks)
        return;
    const mac_info* m = p->machine(uuid);
    LanPeerTask t;
    t.handle = p->nextTaskHandle++;
    t.send = taskType;
    t.uuid = uuid;
    t.dstPath = dstPath;
    t.valid = m && m->state != 0 && LanPeerSeed::validMachinePath(dstPath);
    if (isExchangeFile && !taskType)
        for (const QString& other : exchangeduuids)
            if (other != uuid && p->machine(other) && !t.exchangeTo.contains(other))
                t.exchangeTo.append(other);
    s.tasks.append(t);

    QString echoed = locPath;
    if (std::exchange(p->replaceLocalPath, false))
        echoed = std::exchange(p->localPath, QString());
    s.resolver().lanMacTsfFileAddTaskUi(taskType, uuid, m ? m->macName : QString(), t.handle,
        fileNameOf(taskType ? locPath : dstPath), echoed, dstPath);
}

// The room of an upload is filled once, front to back. In large pages it
// costs a few dozen page faults, taken as the chunks are copied in, instead
// of one per 4 KiB page, which on some virtual machines cost more than the
// copy itself. The room is not made resident ahead by a helper thread:
// populating a hundred MiB holds the process's memory map for hundreds of
// milliseconds (compacting memory for the large pages under load), and
// every thread of the process that faults or maps memory meanwhile, a
// client's in the same process among them, waits; measured, it held state
// pushes at an upload's start back by up to a second and moved the upload
// no faster.
void prepareStore(char* data, int size)
{
#if defined(MADV_HUGEPAGE) && defined(__linux__)
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(data) + uintptr_t(size)) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

// Uploads of at least this size are hashed on a thread of their own, woken
// each time this many more bytes are in.
constexpr int kHashAside = 1024 * 1024;
constexpr int kHashStep = 256 * 1024;

} // namespace

LanPeerUpload::LanPeerUpload(int fileSize)
{
    m_bytes.reserve(fileSize);
    prepareStore(m_bytes.data(), fileSize);
    // Appends stay within the reserved room, so the hashing thread may read
    // what it has been told of while the next bytes go in behind it.
    if (fileSize >= kHashAside)
        m_thread = std::make_unique<std::thread>([this, base = m_bytes.constData()] { hashLoop(base); });
}

LanPeerUpload::~LanPeerUpload()
{
    if (!m_thread)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread->join();
}

void LanPeerUpload::append(const char* data, int length)
{
    m_bytes.append(data, length);
    if (!m_thread) {
        m_hash.addData(data, length);
        return;
    }
    const int size = m_bytes.size();
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (size - m_published >= kHashStep) {
            m_published = size;
            wake = true;
        }
    }
    if (wake)
        m_wake.notify_one();
}

QByteArray LanPeerUpload::digest()
{
    if (m_thread) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_published = m_bytes.size();
            m_wake.notify_one();
            m_caught.wait(lock, [this] { return m_hashed == m_published; });
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread->join();
        m_thread.reset();
    }
    return m_hash.result();
}

void LanPeerUpload::hashLoop(const char* base)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_hashed < m_published; });
        if (m_stop)
            return;
        const int from = m_hashed, to = m_published;
        lock.unlock();
        m_hash.addData(base + from, to - from);
        lock.lock();
        m_hashed = to;
        if (m_hashed == m_published)
            m_caught.notify_one();
    }
}

namespace {

void settleDigest(LanPeerTask& t);

// Feeds the chunk at pos to the fetch's digest when it is the next one
// (a repeated chunk is hashed once); the digest is settled with the last.
void hashOutgoing(LanPeerTask& t, int pos, int length)
{
    if (pos != t.hashedTo || !t.outgoingHash)
        return;
    t.outgoingHash->addData(t.outgoing.constData() + pos, length);
    t.hashedTo = pos + length;
    if (t.hashedTo < t.outgoing.size())
        return;
    settleDigest(t);
}

void settleDigest(LanPeerTask& t)
{
    t.outgoingDigest = t.outgoingHash->result();
    t.outgoingHash.reset();
    if (t.corruptDigest)
        t.outgoingDigest[0] = char(~t.outgoingDigest.at(0));
}

bool progressDue(int chunkIndex, bool last)
{
    return last || (chunkIndex + 1) % kProgressEvery == 0;
}

// Starts sending a machine file to the client, with the faults the tests
// asked for; pumpDownloads sends it.
void sendFile(LanPeerSession& s, LanPeerTask& t)
{
    LanPeerPrivate* p = s.peer;
    const QByteArray* file = machineFile(s, t);
    if (!file) {
        finish(s, t, false);
        return;
    }
    t.outgoing = *file;
    // Hashed as the chunks go out: a large file starts at once, and the
    // peer's pushes are not held up while it is read through.
    t.outgoingHash = std::make_shared<QCryptographicHash>(QCryptographicHash::Md5);
    t.outgoingDigest.clear();
    t.hashedTo = 0;
    t.corruptDigest = std::exchange(p->corruptDigest, false);
    if (t.outgoing.isEmpty())
        settleDigest(t);
    t.duplicateChunk = std::exchange(p->duplicateChunk, -1);
    t.cutAfterChunks = std::exchange(p->cutAfterChunks, -1);
    t.sentPos = 0;
    t.chunkIndex = 0;
    // Paced: the ticks of paceTick() send the chunks.
    t.paced = p->paceChunks > 0;
    t.speedMark = 0;
    t.speedTicks = 0;
    t.state = LanPeerTask::Streaming;
    s.resolver().lanMacTsfFileBeginResponse(t.handle, 0, t.outgoing.size());
}

// Sends chunks of one streaming fetch until the socket holds a window of
// unsent bytes (false: wait for it to drain) or the fetch has ended.
bool streamSome(LanPeerSession& s, LanPeerTask& t)
{
    ZVProtocolResolver& r = s.resolver();
    const int size = t.outgoing.size();
    while (t.sentPos < size) {
        if (s.socket->bytesToWrite() >= kStreamWindow)
            return false;
        if (t.chunkIndex == t.cutAfterChunks) {
            t.outgoing.clear();
            finish(s, t, false);
            return true;
        }
        const int pos = t.sentPos;
        const int length = qMin(kChunkSize, size - pos);
        const bool last = pos + length == size;
        hashOutgoing(t, pos, length);
        // The resolver copies the bytes into the frame: no copy of its own.
        const QByteArray chunk = QByteArray::fromRawData(t.outgoing.constData() + pos, length);
        for (int copy = t.chunkIndex == t.duplicateChunk ? 2 : 1; copy > 0; --copy)
            r.lanMacTsfFileContent(t.handle, size, pos, length, last ? t.outgoingDigest : QByteArray(), chunk);
        if (progressDue(t.chunkIndex, last))
            r.lanMacTsfFilePercent(t.handle, pos + length, size);
        t.sentPos = pos + length;
        ++t.chunkIndex;
    }
    r.lanMacTsfFileClose(t.handle, size, t.outgoingDigest);
    r.lanMacTsfFileSpeed(t.handle, size, 0);
    for (const QString& other : t.exchangeTo)
        lanpeer::storeMachineFile(s.peer->data, other, t.dstPath, t.outgoing);
    t.outgoing.clear();
    finish(s, t, true);
    return true;
}

} // namespace

void lanpeer::pumpDownloads(LanPeerSession& s)
{
    bool ended = false;
    for (LanPeerTask& t : s.tasks) {
        if (t.state != LanPeerTask::Streaming || t.paced)
            continue;
        if (!streamSome(s, t))
            break;
        ended = true;
    }
    if (ended)
        dropEnded(s);
}

namespace {

void askForContent(LanPeerSession& s, LanPeerTask& t)
{
    const QByteArray* held = machineFile(s, t);
    t.state = LanPeerTask::Waiting;
    t.destinationHeld = held != nullptr;
    t.sinceChunk.start();
    ++t.asks;
    s.resolver().lanMacTsfFileTaskBegin(t.handle, held ? digestOf(*held) : QByteArray());
}

void onTaskStart(LanPeerSession& s)
{
    // First the tasks that were running since the last start request.
    for (LanPeerTask& t : s.tasks) {
        // The client stopped half-way. Timed, not counted in start
        // requests: each pause and resume starts one more round of them,
        // and a busy client may well pause between two of its chunks for
        // longer than the rounds are apart.
        if (t.state == LanPeerTask::Receiving && t.sinceChunk.hasExpired(kUploadStallMs))
            finish(s, t, false);
        else if (t.state == LanPeerTask::Waiting && t.destinationHeld)
            finish(s, t, true);
        else if (t.state == LanPeerTask::Waiting && t.asks >= kMaxAsks)
            finish(s, t, false);
        else if (t.state == LanPeerTask::Waiting)
            askForContent(s, t);
    }
    for (LanPeerTask& t : s.tasks) {
        if (t.state != LanPeerTask::Queued)
            continue;
        if (s.peer->failTasks > 0) {
            --s.peer->failTasks;
            finish(s, t, false);
            continue;
        }
        if (!t.valid)
            finish(s, t, false);
        else if (t.send)
            askForContent(s, t);
        else
            sendFile(s, t);
    }
    lanpeer::pumpDownloads(s);
    dropEnded(s);
    const bool open = std::any_of(s.tasks.cbegin(), s.tasks.cend(), [](const LanPeerTask& t) {
        return t.state == LanPeerTask::Waiting || t.state == LanPeerTask::Receiving;
    });
    if (open)
        s.resolver().lanMacTsfFileTaskStart();
}

void onContent(LanPeerSession& s, int taskHandle, int fileSize, int pos, int contentSize, const QByteArray& md5,
    const QByteArray& content)
{
    LanPeerTask* t = findTask(s, taskHandle);
    // Content nobody asked for (unknown task, a fetch, paused) is dropped.
    if (!t || !t->send || (t->state != LanPeerTask::Waiting && t->state != LanPeerTask::Receiving))
        return;
    const bool first = t->state == LanPeerTask::Waiting;
    const bool fits = fileSize > 0 && fileSize <= kMaxFileSize && contentSize > 0 && contentSize <= kChunkSize
        && contentSize == content.size() && pos == (t->upload ? t->upload->size() : 0)
        && qint64(pos) + contentSize <= fileSize
        && (first || fileSize == t->fileSize);
    if (!fits) {
        finish(s, *t, false);
        dropEnded(s);
        return;
    }
    ZVProtocolResolver& r = s.resolver();
    if (first) {
        t->state = LanPeerTask::Receiving;
        t->fileSize = fileSize;
        // Hashed as it comes, so the last chunk does not wait for a pass
        // over the whole file.
        t->upload = std::make_shared<LanPeerUpload>(fileSize);
        r.lanMacTsfFileBeginResponse(taskHandle, 0, fileSize);
    }
    t->upload->append(content.constData(), contentSize);
    t->sinceChunk.start();
    const int done = t->upload->size();
    if (progressDue((done - 1) / kChunkSize, done == fileSize)) {
        r.lanMacTsfFileContentResponse(taskHandle, done);
        r.lanMacTsfFilePercent(taskHandle, done, fileSize);
    }
    if (done < fileSize)
        return;
    const bool good = t->upload->digest() == md5
        && lanpeer::storeMachineFile(s.peer->data, t->uuid, storedPath(t->dstPath), t->upload->bytes());
    r.lanMacTsfFileSpeed(taskHandle, fileSize, 0);
    finish(s, *t, good);
    dropEnded(s);
}

void onPause(LanPeerSession& s, const QString& uuid, int taskHandle)
{
    if (LanPeerTask* t = findTask(s, taskHandle, &uuid)) {
        t->state = LanPeerTask::Paused;
        t->upload.reset();
        t->outgoing.clear();
        // A paced transfer stops where it is and says so; resume starts it
        // over.
        if (s.peer->paceChunks > 0)
            s.resolver().lanMacTsfFileEnd(t->handle, t->uuid, false);
    }
}

void onResume(LanPeerSession& s, const QString& uuid, int taskHandle)
{
    LanPeerTask* t = findTask(s, taskHandle, &uuid);
    if (!t || t->state != LanPeerTask::Paused)
        return;
    t->state = LanPeerTask::Queued;
    t->asks = 0;
    s.resolver().lanMacTsfFileTaskStart();
}

void onCancel(LanPeerSession& s, const QString& uuid, int taskHandle)
{
    if (LanPeerTask* t = findTask(s, taskHandle, &uuid)) {
        finish(s, *t, false);
        dropEnded(s);
    }
}

const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanMacTsfFileAddTaskCB, 0x0507, 0, &onAddTask),
    LANPEER_ROUTE(setLanMacTsfFileTaskStartCB, 0x0508, 0, &onTaskStart),
    LANPEER_ROUTE(setLanMacTsfFileContentCB, 0x050b, 0, &onContent),
    LANPEER_ROUTE(setLanMacTsfFilePauseCB, 0x0510, 0, &onPause),
    LANPEER_ROUTE(setLanMacTsfFileResumeCB, 0x0511, 0, &onResume),
    LANPEER_ROUTE(setLanMacTsfFileCancelCB, 0x0512, 0, &onCancel),
};

} // namespace

void lanpeer::paceTick(LanPeerPrivate& peer)
{
    for (auto& entry : peer.sessions) {
        LanPeerSession& s = *entry.second;
        bool ended = false;
        for (LanPeerTask& t : s.tasks) {
            if (t.state != LanPeerTask::Streaming || !t.paced)
                continue;
            ZVProtocolResolver& r = s.resolver();
            const int size = t.outgoing.size();
            for (int n = 0; n < peer.paceChunks && t.sentPos < size; ++n) {
                const int length = qMin(kChunkSize, size - t.sentPos);
                hashOutgoing(t, t.sentPos, length);
                const QByteArray md5 = t.sentPos + length == size ? t.outgoingDigest : QByteArray();
                r.lanMacTsfFileContent(t.handle, size, t.sentPos, length, md5, t.outgoing.mid(t.sentPos, length));
                t.sentPos += length;
                r.lanMacTsfFilePercent(t.handle, t.sentPos, size);
            }
            // Speed reports a second apart, as bytes then and now: the
            // client takes their difference as bytes per second.
            if (++t.speedTicks * qMax(1, peer.paceTimer->interval()) >= 1000) {
                r.lanMacTsfFileSpeed(t.handle, t.sentPos, t.speedMark);
                t.speedMark = t.sentPos;
                t.speedTicks = 0;
            }
            if (t.sentPos < size)
                continue;
            r.lanMacTsfFileClose(t.handle, size, t.outgoingDigest);
            for (const QString& other : t.exchangeTo)
                lanpeer::storeMachineFile(peer.data, other, t.dstPath, t.outgoing);
            t.outgoing.clear();
            finish(s, t, true);
            ended = true;
        }
        if (ended)
            dropEnded(s);
    }
}

lanpeer::RouteTable lanpeer::transferRoutes()
{
    return tableOf(kRoutes);
}
