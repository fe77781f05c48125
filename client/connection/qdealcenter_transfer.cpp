// File transfer tasks. The page asks the server to add a task; the server
// numbers it and echoes it back; the client then either sends the local file
// in chunks when the server begins the task (read from disk as the socket
// takes them: a few MiB of frames wait in the write queue at most), or
// writes the chunks of a
// machine's file at their positions into a temporary file beside the local
// path, which is renamed over it once the file is whole and its digest
// matches. A fetch holds no more than one chunk in memory; its digest grows
// with the in-order prefix of the file as the chunks arrive. A fetch ends
// once (written, or refused by its close): what the server sends for it
// afterwards costs nothing.
//
// The table (tsfHandles, tsfTasks) and the requests not yet echoed
// (tsfRequests) are guarded by tsfMutex. Result methods are queued to the
// dispatcher's thread by the network client; the page calls the request
// slots directly. No signal is emitted while tsfMutex is held, and two
// locks only are taken under it: the dispatcher's client lock (doSendFile)
// and a send source's own lock (a look at its block, or its release).
// Neither holder ever waits for tsfMutex. A new
// send task's file is opened and digested with tsfMutex released, and a
// fetch's file is written, read back and renamed with it released too (on
// a copy of the task, see runOnFetch): a disk that stalls for seconds then
// holds the dispatcher's thread alone, never a page waiting for the table.
#include "qdealcenter.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QReadLocker>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "zv_platform_filemode.h"
#include "zvuvclient.h"

// The temporary file of one fetch: "<local path>.XXXXXX", readable and
// writable, removed when dropped uncommitted. Writes and reads say where
// they go, so chunks in any order land at their own positions.
// The local file of one send, opened when the task is made to take its size
// and digest, and again when its chunks are read. Chunks are cut from a
// block read ahead, so a chunk costs no read of its own. Between the two the
// task holds neither descriptor nor block: a send to hundreds of machines
// queues hundreds of tasks, far more than a process may have files open.
namespace {

// Called before each read or write of a transfer's local file (a seam: a
// test makes the disk as slow as it likes).
std::atomic<void (*)()> g_diskWait{nullptr};

void waitForDisk()
{
    if (void (*wait)() = g_diskWait.load())
        wait();
}

} // namespace

void QDealCenter::setTransferDiskWait(void (*wait)())
{
    g_diskWait = wait;
}

class TsfSendSource
{
public:
    explicit TsfSendSource(const QString& path)
        : file(path)
    {
    }

    // Regular files only: opening a pipe would wait for a writer, and a
    // device's digest would never end, with the dispatcher's thread held.
    bool open()
    {
        return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const { return file.size(); }
    bool digest(QByteArray* md5)
    {
        QCryptographicHash hash(QCryptographicHash::Md5);
        if (!file.seek(0) || !hash.addData(&file))
            return false;
        *md5 = hash.result();
        return true;
    }

    // Closes the file and drops the block read ahead; the next chunk opens
    // the file again.
    void release()
    {
        QMutexLocker lock(&mutex);
        file.close();
        block = QByteArray();
        blockPos = 0;
    }

    // Whether the block read ahead holds the chunk of `length` bytes at pos.
    bool holds(qint64 pos, int length)
    {
        QMutexLocker lock(&mutex);
        return pos >= blockPos && pos + length <= blockPos + block.size();
    }

    // Reads the block that begins with the chunk at pos; false when the
    // file no longer holds its `length` bytes (cut short meanwhile) or no
    // longer opens. The sender calls it with the task table free: a slow
    // disk holds the sender alone.
    bool fill(qint64 pos, int length)
    {
        QMutexLocker lock(&mutex);
        waitForDisk();
        if (!file.isOpen() && !open())
            return false;
        block.resize(int(kBlock));
        if (!file.seek(pos)) {
            block.clear();
            return false;
        }
        const qint64 n = file.read(block.data(), kBlock);
        if (n < length) {
            block.clear();
            return false;
        }
        block.resize(int(n));
        blockPos = pos;
        return true;
    }

    // The chunk of `length` bytes at pos, valid until the next call; null
    // when the block read ahead does not hold it.
    const char* chunkAt(qint64 pos, int length)
    {
        QMutexLocker lock(&mutex);
        if (pos < blockPos || pos + length > blockPos + block.size())
            return nullptr;
        return block.constData() + (pos - blockPos);
    }

private:
    static constexpr qint64 kBlock = 256 * 1024;
    // The sender reads on its own; a pause or a cancel closes the file from
    // the dispatcher's thread.
    QMutex mutex;
    QFile file;
    QByteArray block;
    qint64 blockPos = 0;
};

// A temporary file written through to the disk: a buffered write reports
// success for bytes that only a later write (or the close) finds no room
// for, so a full disk would be seen chunks late, with bytes counted as
// held that never reached it.
class UnbufferedTemporaryFile : public QTemporaryFile
{
public:
    using QTemporaryFile::QTemporaryFile;
    bool openUnbuffered() { return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};

class TsfFetchFile
{
public:
    explicit TsfFetchFile(const QString& target)
        : temp(templateBeside(target))
    {
    }

    bool open()
    {
        waitForDisk();
        return noted(temp.openUnbuffered() && !temp.fileName().isEmpty());
    }

    bool writeAt(qint64 pos, const char* data, qint64 length)
    {
        waitForDisk();
        return noted((temp.pos() == pos || temp.seek(pos)) && temp.write(data, length) == length);
    }

    bool readAt(qint64 pos, char* data, qint64 length)
    {
        waitForDisk();
        return noted((temp.pos() == pos || temp.seek(pos)) && temp.read(data, length) == length);
    }

    // Why the last failed step failed, as a TsfFailCause: a full disk, or a
    // folder or file that cannot be written.
    int failCause() const { return m_errno == ENOSPC || m_errno == EDQUOT ? TsfCauseDiskFull : TsfCauseUnwritable; }

    // Puts the file under the name target, replacing what is there in one
    // step: a reader sees the old file or the whole new one. A file that
    // replaces another keeps the other's permissions; a new one gets those
    // the user's mask gives a new file instead of the temporary file's
    // owner-only mode. A file system without modes (a FAT stick) refuses
    // the change: the file is whole all the same, and stays owner-only
    // where modes exist but the change failed.
    bool commit(const QString& target)
    {
        waitForDisk();
        if (!noted(temp.flush()))
            return false;
        // Only a regular file that is replaced passes its mode on. A link
        // planted under the name is replaced too, never followed: its
        // target's mode (a file elsewhere, perhaps readable by all) says
        // nothing about the fetched file.
        struct stat existing;
        if (::lstat(QFile::encodeName(target).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
            (void)::fchmod(temp.handle(), existing.st_mode & 0777);
        else
            (void)::fchmod(temp.handle(), mode_t(zvplatform::createdFileMode()));
        const QString name = temp.fileName();
        temp.close();
        if (!noted(std::rename(QFile::encodeName(name).constData(), QFile::encodeName(target).constData()) == 0))
            return false;
        temp.setAutoRemove(false);
        return true;
    }

private:
    // "<local path>.XXXXXX", with the name cut short where needed to stay
    // within the 255 bytes a file name may have: a long name the file system
    // takes must not fail for want of room for its temporary file.
    static QString templateBeside(const QString& target)
    {
        constexpr int kNameMax = 255;
        const QString suffix = QStringLiteral(".XXXXXX");
        const int slash = target.lastIndexOf(QLatin1Char('/'));
        QString name = target.mid(slash + 1);
        while (name.size() > 1 && QFile::encodeName(name + suffix).size() > kNameMax) {
            name.chop(1);
            if (name.size() > 1 && name.at(name.size() - 1).isHighSurrogate())
                name.chop(1);
        }
        return target.left(slash + 1) + name + suffix;
    }

    // Keeps errno of a step that failed, before anything else can change it.
    bool noted(bool ok)
    {
        if (!ok)
            m_errno = errno;
        return ok;
    }

    UnbufferedTemporaryFile temp;
    int m_errno = 0;
};

namespace {

constexpr int kChunkSize = 4096;
// The server answers a task start by asking for the next one; the client
// waits this long before it does.
constexpr int kStartDelayMs = 2000;
// Frames of sends in the client's write queue at most. The sender goes on
// when the queue has drained to half of it; enough to keep the socket busy
// while the dispatcher's thread comes round again.
constexpr qint64 kSendWindow = qint64(4) << 20;
// What one turn of the dispatcher's thread sends at most, in bytes and in
// time, before it lets the thread's other work in (the results of reads,
// state pushes among them, wait for it). A whole window at once took tens
// of milliseconds on a loaded machine.
constexpr int kSendTurnChunks = (1 << 20) / kChunkSize;
constexpr int kSendTurnMs = 8;
// Bytes read back from a fetch's temporary file at a time, for the digest.
constexpr int kReadBackBlock = 256 * 1024;

// Adds [start, end) to the merged ranges.
void addRange(QMap<int, int>& ranges, int start, int end)
{
    if (start >= end)
        return;
    auto it = ranges.upperBound(start);
    if (it != ranges.begin()) {
        auto prev = std::prev(it);
        if (prev.value() >= start) {
            start = prev.key();
            end = std::max(end, prev.value());
            ranges.erase(prev);
        }
    }
    it = ranges.lowerBound(start);
    while (it != ranges.end() && it.key() <= end) {
        end = std::max(end, it.value());
        it = ranges.erase(it);
    }
    ranges.insert(start, end);
}

bool coversWhole(const QMap<int, int>& ranges, int size)
{
    if (size == 0)
        return true;
    return ranges.size() == 1 && ranges.firstKey() == 0 && ranges.first() >= size;
}

bool fetchWhole(const tsf_task* task)
{
    return task->sizeKnown && coversWhole(task->received, task->fileSize);
}

// Ends a fetch whose file cannot be made, written or read back (`file`
// says why): its temporary file goes, and nothing more is taken for it.
void failUnwritable(tsf_task* task, const TsfFetchFile* file)
{
    task->fetchEnd = tsf_task::FetchUnwritable;
    task->failCause = file ? file->failCause() : TsfCauseUnwritable;
    task->file.reset();
    task->digest.reset();
}

// The bytes of a fetch that have arrived and were written, each counted
// once: what the user holds of it, whatever position the server's next
// report names (it starts over after a resume).
int heldBytes(const tsf_task* task)
{
    qint64 held = 0;
    for (auto it = task->received.cbegin(); it != task->received.cend(); ++it)
        held += it.value() - it.key();
    return int(std::min<qint64>(held, task->fileSize));
}

// The fetch's temporary file, made on first use; null (the task ended) when
// it cannot be made.
TsfFetchFile* fetchFile(tsf_task* task)
{
    if (!task->file) {
        auto file = std::make_shared<TsfFetchFile>(task->locPath);
        if (!file->open()) {
            failUnwritable(task, file.get());
            return nullptr;
        }
        task->file = std::move(file);
    }
    return task->file.get();
}

// Feeds `hash` with the bytes [from, to) of the fetch: those inside the
// chunk at chunkPos from the chunk, the others read back from the file.
bool hashRange(tsf_task* task, QCryptographicHash& hash, int from, int to, const char* chunk = nullptr,
               int chunkPos = 0, int chunkLength = 0)
{
    std::vector<char> block;
    while (from < to) {
        if (chunk && from >= chunkPos && from < chunkPos + chunkLength) {
            const int n = std::min(to, chunkPos + chunkLength) - from;
            hash.addData(chunk + (from - chunkPos), n);
            from += n;
            continue;
        }
        int n = std::min(to - from, kReadBackBlock);
        if (chunk && from < chunkPos)
            n = std::min(n, chunkPos - from);
        block.resize(size_t(n));
        if (!task->file || !task->file->readAt(from, block.data(), n))
            return false;
        hash.addData(block.data(), n);
        from += n;
    }
    return true;
}

// Feeds the digest with the received bytes that follow on from those it has
// seen; chunks in order thus cost their own bytes only, and bytes that came
// early are read back once when the prefix reaches them.
bool feedDigest(tsf_task* task, const char* chunk, int chunkPos, int chunkLength)
{
    if (task->digestStale || task->received.isEmpty() || task->received.firstKey() != 0)
        return true;
    const int end = task->received.first();
    if (end <= task->digestedTo)
        return true;
    if (!task->digest)
        task->digest = std::make_shared<QCryptographicHash>(QCryptographicHash::Md5);
    if (!hashRange(task, *task->digest, task->digestedTo, end, chunk, chunkPos, chunkLength))
        return false;
    task->digestedTo = end;
    return true;
}

// Decides a whole fetch by the digest `expected`: written on a match. A
// mismatch ends the task (refused) only when `final` (the close message);
// the digest in the last chunk may still be followed by the right one. The
// digest of the content is taken once, when the file becomes whole.
void concludeFetch(tsf_task* task, const QByteArray& expected, bool final)
{
    if (task->fetchEnd != tsf_task::FetchOpen || !fetchWhole(task))
        return;
    if (task->md5.isEmpty()) {
        const bool fed = !task->digestStale && task->digest && task->digestedTo == task->fileSize;
        if (fed) {
            task->md5 = task->digest->result();
        } else {
            QCryptographicHash hash(QCryptographicHash::Md5);
            if (!hashRange(task, hash, 0, task->fileSize)) {
                failUnwritable(task, task->file.get());
                return;
            }
            task->md5 = hash.result();
        }
        task->digest.reset();
    }
    if (task->md5 != expected) {
        if (final) {
            task->fetchEnd = tsf_task::FetchRefused;
            task->failCause = TsfCauseDigest;
            task->file.reset();
        }
        return;
    }
    // An empty file has had no chunk to make its temporary file.
    TsfFetchFile* file = fetchFile(task);
    if (!file)
        return;
    if (file->commit(task->locPath)) {
        task->fetchEnd = tsf_task::FetchWritten;
        task->file.reset();
    } else {
        failUnwritable(task, file);
    }
}

// Settles a fetch task's size; false when size conflicts with the size
// already settled or is out of bounds. Nothing is allocated for it: the
// chunks go to disk.
bool settleFetchSize(tsf_task* task, int size)
{
    if (task->sizeKnown) {
        // The machine's file is not the one whose bytes are here already.
        if (size != task->fileSize)
            task->failCause = TsfCauseChanged;
        return size == task->fileSize;
    }
    if (size < 0 || size > kTsfMaxFileSize)
        return false;
    task->fileSize = size;
    task->received.clear();
    task->lastChunkMd5.clear();
    task->digest.reset();
    task->digestedTo = 0;
    task->digestStale = false;
    task->sizeKnown = true;
    return true;
}

// Writes one chunk of a fetch whose size is settled and which takes
// bytes, [pos, pos + contentSize) of content, and decides the fetch when the
// file has become whole.
void writeFetchChunk(tsf_task* task, int pos, int contentSize, const QByteArray& md5, const QByteArray& content)
{
    const bool ends = pos + contentSize == task->fileSize;
    if (fetchWhole(task)) {
        // A whole file's bytes are settled (its digest is taken); a late
        // last chunk may still bring the digest that matches them.
        if (ends)
            concludeFetch(task, md5, false);
        return;
    }
    // Each chunk lands at its own position: a repeated or late chunk
    // overwrites the same bytes instead of shifting the rest. Bytes the
    // digest has already seen must not change under it.
    TsfFetchFile* file = fetchFile(task);
    if (!file)
        return;
    const int fedOverlap = std::min(task->digestedTo, pos + contentSize) - pos;
    if (fedOverlap > 0 && !task->digestStale) {
        QByteArray onDisk(fedOverlap, Qt::Uninitialized);
        if (!file->readAt(pos, onDisk.data(), fedOverlap)) {
            failUnwritable(task, file);
            return;
        }
        if (std::memcmp(onDisk.constData(), content.constData(), size_t(fedOverlap)) != 0)
            task->digestStale = true;
    }
    if (!file->writeAt(pos, content.constData(), contentSize)) {
        failUnwritable(task, file);
        return;
    }
    addRange(task->received, pos, pos + contentSize);
    if (!feedDigest(task, content.constData(), pos, contentSize)) {
        failUnwritable(task, task->file.get());
        return;
    }
    // Only the chunk that ends the file carries the digest; chunks may
    // arrive in any order, so it is kept until the file is whole.
    if (ends)
        task->lastChunkMd5 = md5;
    concludeFetch(task, task->lastChunkMd5, false);
}

// Exchanges what the fetch code changes in a task: its size, what has
// arrived, its digests, its file and how it ended.
void swapFetchState(tsf_task& a, tsf_task& b)
{
    std::swap(a.fileSize, b.fileSize);
    std::swap(a.sizeKnown, b.sizeKnown);
    std::swap(a.received, b.received);
    std::swap(a.lastChunkMd5, b.lastChunkMd5);
    std::swap(a.fetchEnd, b.fetchEnd);
    std::swap(a.failCause, b.failCause);
    std::swap(a.md5, b.md5);
    std::swap(a.digest, b.digest);
    std::swap(a.digestedTo, b.digestedTo);
    std::swap(a.digestStale, b.digestStale);
    std::swap(a.file, b.file);
}

} // namespace

// ---- requests

void QDealCenter::addTsfFileTask(const QByteArray& addr, bool tsfType, const QString& uuid, const QString& locPath,
                                 const QString& dstPath)
{
    addTsfFileTask(addr, tsfType, uuid, locPath, dstPath, false, QStringList());
}

void QDealCenter::addTsfFileTask(const QByteArray& addr, bool tsfType, const QString& uuid, const QString& locPath,
                                 const QString& dstPath, bool isExchangeFile)
{
    addTsfFileTask(addr, tsfType, uuid, locPath, dstPath, isExchangeFile, QStringList());
}

void QDealCenter::addTsfFileTask(const QByteArray&, bool tsfType, const QString& uuid, const QString& locPath,
                                 const QString& dstPath, bool isExchangeFile, const QStringList& exchangeduuids)
{
    if (!hasClient())
        return;
    {
        // Remembered before the request leaves, so that the echo cannot
        // overtake it.
        QMutexLocker lock(&tsfMutex);
        tsfRequests.append(tsf_request{tsfType, uuid, locPath, dstPath, ++tsfRequestSerial});
    }
    forward(&ZVUVClient::lanAddTsfFileTask, tsfType, uuid, locPath, dstPath, isExchangeFile, exchangeduuids);
}

void QDealCenter::startTsfList()
{
    // A timer of the dispatcher's thread, not a nested event loop: nothing
    // waits, and the network keeps being read meanwhile.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { startTsfList(); }, Qt::QueuedConnection);
        return;
    }
    // The start belongs to the session that asked for it: after a logout or
    // a new login it would reach a session whose tasks the client may not
    // know yet, and the server would begin (and end) them unseen.
    QTimer::singleShot(kStartDelayMs, this, [this, session = sessionSerial] {
        if (session == sessionSerial)
            forward(&ZVUVClient::lanMacTsfFileTaskStart);
    });
}

void QDealCenter::taskPause(const QString&, const QString& uuid, int clientHandle)
{
    {
        QMutexLocker lock(&tsfMutex);
        if (tsf_task* task = tsfTasks.value(uint(clientHandle)))
            task->state = TsfPaused;
    }
    releaseStoppedSource(uint(clientHandle));
    forward(&ZVUVClient::lanMacTsfFilePause, uuid, clientHandle);
}

void QDealCenter::taskResume(const QString&, const QString& uuid, int clientHandle)
{
    {
        QMutexLocker lock(&tsfMutex);
        tsf_task* task = tsfTasks.value(uint(clientHandle));
        if (!task || task->state != TsfPaused)
            return;
        // Back to idle, so that the server's next begin lets it finish.
        task->state = TsfIdle;
    }
    forward(&ZVUVClient::lanMacTsfFileResume, uuid, clientHandle);
}

void QDealCenter::taskCancel(const QString&, const QString& uuid, int clientHandle)
{
    {
        QMutexLocker lock(&tsfMutex);
        if (tsf_task* task = tsfTasks.value(uint(clientHandle)))
            task->state = TsfCancelled;
    }
    releaseStoppedSource(uint(clientHandle));
    forward(&ZVUVClient::lanMacTsfFileCancel, uuid, clientHandle);
}

void QDealCenter::releaseStoppedSource(uint handle)
{
    // The sender may be reading the file right now, on the dispatcher's
    // thread: the file is closed there, after that read.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, handle] { releaseStoppedSource(handle); }, Qt::QueuedConnection);
        return;
    }
    std::shared_ptr<TsfSendSource> source;
    {
        QMutexLocker lock(&tsfMutex);
        tsf_task* task = tsfTasks.value(handle);
        if (!task || task->state == TsfSending)
            return;
        source = task->source;
    }
    if (source)
        source->release();
}

// ---- results

void QDealCenter::addTsfTask(bool taskType, const QString& uuid, const QString& macName, int taskHandle,
                             const QString& taskName, const QString& locPath, const QString& dstPath)
{
    const uint handle = uint(taskHandle);
    tsf_request request;
    {
        QMutexLocker lock(&tsfMutex);
        if (tsfTasks.contains(handle))
            return;
        // Only the echo of a transfer this client asked for becomes a task;
        // the local path opened or written is the one the client gave. The
        // request stays pending until its task is in the table.
        auto it = std::find_if(tsfRequests.cbegin(), tsfRequests.cend(), [&](const tsf_request& r) {
            return r.isSend == taskType && r.uuid == uuid && r.locPath == locPath && r.dstPath == dstPath;
        });
        if (it == tsfRequests.cend())
            return;
        request = *it;
    }

    // The file is opened and digested without tsfMutex: the page takes it
    // (pause, more files, logout) and must not wait while a large file is
    // read. A file that does not open (or is too big to send) gives an
    // empty task, which ends as soon as the server begins it. The digest is
    // of the file as it is now; should it change before it has gone out,
    // the machine refuses what arrives.
    std::shared_ptr<TsfSendSource> source;
    QByteArray md5;
    qint64 size = 0;
    bool tooLarge = false;
    if (request.isSend) {
        auto opened = std::make_shared<TsfSendSource>(request.locPath);
        if (opened->open() && opened->size() <= kTsfMaxFileSize && opened->digest(&md5)) {
            size = opened->size();
            opened->release();
            source = std::move(opened);
        } else if (opened->size() > kTsfMaxFileSize) {
            // It grew past the bound after the page let it through.
            tooLarge = true;
        }
    }

    {
        QMutexLocker lock(&tsfMutex);
        // Meanwhile a logout may have dropped the request, or another echo
        // of the handle may have made its task: then this one is not wanted.
        if (tsfTasks.contains(handle))
            return;
        auto it = std::find_if(tsfRequests.begin(), tsfRequests.end(),
                               [&](const tsf_request& r) { return r.serial == request.serial; });
        if (it == tsfRequests.end())
            return;
        tsfRequests.erase(it);

        auto* task = new tsf_task;
        task->isSend = request.isSend;
        task->state = TsfIdle;
        task->handle = handle;
        task->uuid = request.uuid;
        task->locPath = request.locPath;
        task->dstPath = request.dstPath;
        if (source) {
            task->fileSize = int(size);
            task->md5 = md5;
            task->source = std::move(source);
        } else if (request.isSend) {
            task->failCause = tooLarge ? TsfCauseTooLarge : TsfCauseLocalFile;
        }
        tsfHandles.append(handle);
        tsfTasks.insert(handle, task);
    }
    emit sAddTsfTask(taskType, uuid, macName, handle, taskName, locPath, dstPath);
}

void QDealCenter::doSendFile(int handle, const QByteArray& md5)
{
    QMutexLocker lock(&tsfMutex);
    tsf_task* task = tsfTasks.value(uint(handle));
    if (!task || !task->isSend || task->state != TsfIdle)
        return;
    // One local file is sent by one task at a time; this one waits for the
    // server's next begin.
    for (uint other : qAsConst(tsfHandles)) {
        const tsf_task* t = tsfTasks.value(other);
        if (t && t != task && t->state == TsfSending && t->locPath == task->locPath)
            return;
    }
    task->state = TsfSending;
    // A begin always means the whole file: a resumed task starts over.
    task->pos = 0;
    if (md5 == task->md5) {
        task->state = TsfDone;
        return;
    }
    SendTurn turn;
    if (!sendChunks(task, turn, lock))
        return;
    lock.unlock();
    queueSendTurn();
}

bool QDealCenter::sendChunks(tsf_task* task, SendTurn& turn, QMutexLocker& lock)
{
    // Every chunk goes to the client from this one thread, so they leave in
    // file order.
    for (; task->pos < task->fileSize; ++turn.chunks) {
        // The clock is read every 64 chunks.
        if (turn.chunks >= kSendTurnChunks || ((turn.chunks & 63) == 63 && turn.clock.elapsed() >= kSendTurnMs))
            return true;
        {
            QReadLocker lock(&clientLock);
            if (uvClient && !uvClient->claimWriteRoom(kSendWindow))
                return false;
        }
        const int len = std::min(task->fileSize - task->pos, kChunkSize);
        bool readable = task->source != nullptr;
        if (readable && !task->source->holds(task->pos, len)) {
            // The next block is read with the table free; what the page did
            // to it meanwhile (a pause, a logout) is looked at afterwards.
            const std::shared_ptr<TsfSendSource> source = task->source;
            const uint handle = task->handle;
            const int pos = task->pos;
            const quint64 generation = tsfGeneration;
            lock.unlock();
            readable = source->fill(pos, len);
            lock.relock();
            if (generation != tsfGeneration || tsfTasks.value(handle) != task || task->state != TsfSending
                || task->pos != pos || task->source != source) {
                // The next turn looks at the table afresh.
                return true;
            }
        }
        const char* chunk = readable ? task->source->chunkAt(task->pos, len) : nullptr;
        if (!chunk) {
            // The file was cut short since the task was made: the machine
            // could not get it whole, so the task ends here.
            task->state = TsfCancelled;
            task->failCause = TsfCauseLocalFile;
            task->source.reset();
            forward(&ZVUVClient::lanMacTsfFileCancel, task->uuid, int(task->handle));
            return false;
        }
        const bool last = task->pos + len == task->fileSize;
        // The resolver copies the bytes into the frame.
        forward(&ZVUVClient::sendFileContent, int(task->handle), task->fileSize, task->pos, len,
                last ? task->md5 : QByteArray(), QByteArray::fromRawData(chunk, len));
        task->pos += len;
    }
    task->state = TsfDone;
    if (task->source)
        task->source->release();
    return false;
}

void QDealCenter::continueSends()
{
    QMutexLocker lock(&tsfMutex);
    SendTurn turn;
    // In the order the tasks were added; a paused or cancelled one stays
    // where it is. A copy: the table may change while a block is read.
    const QList<uint> handles = tsfHandles;
    for (uint handle : handles) {
        tsf_task* task = tsfTasks.value(handle);
        if (task && task->isSend && task->state == TsfSending) {
            const bool turnSpent = sendChunks(task, turn, lock);
            task = tsfTasks.value(handle);
            if (!turnSpent && (!task || task->state != TsfSending))
                continue;
            if (turnSpent) {
                lock.unlock();
                queueSendTurn();
            }
            return;
        }
    }
}

void QDealCenter::queueSendTurn()
{
    {
        QMutexLocker lock(&tsfMutex);
        if (std::exchange(sendTurnQueued, true))
            return;
    }
    QMetaObject::invokeMethod(this, [this] {
        {
            QMutexLocker lock(&tsfMutex);
            sendTurnQueued = false;
        }
        continueSends();
    }, Qt::QueuedConnection);
}

void QDealCenter::lanMacTsfFileBeginResult(int taskHandle, int curTsfLength, int fileSize)
{
    uint size = 0;
    uint start = uint(curTsfLength);
    {
        QMutexLocker fetchLock(&tsfFetchMutex);
        QMutexLocker lock(&tsfMutex);
        tsf_task* task = tsfTasks.value(uint(taskHandle));
        if (!task || task->endTold)
            return;
        if (!task->isSend) {
            settleFetchSize(task, fileSize);
            // A resumed fetch begins again at 0 on the server's side; here
            // it goes on with the bytes already written.
            start = uint(heldBytes(task));
        }
        size = uint(task->fileSize);
    }
    emit sBeginTransfer(uint(taskHandle), start, size);
}

void QDealCenter::lanMacTsfFilePercent(int taskHandle, int filePos, int fileSize)
{
    int pos = filePos;
    int size = fileSize;
    {
        // Taken after the chunks before this report: they were handled on
        // this thread ahead of it.
        QMutexLocker fetchLock(&tsfFetchMutex);
        QMutexLocker lock(&tsfMutex);
        const tsf_task* task = tsfTasks.value(uint(taskHandle));
        if (task && task->endTold)
            return;
        if (task && !task->isSend && task->sizeKnown) {
            pos = heldBytes(task);
            size = task->fileSize;
        }
    }
    emit sUpdatePercentToShowM(uint(taskHandle), pos, uint(size));
}

void QDealCenter::lanMacTsfFileContent(int taskHandle, int fileSize, int pos, int contentSize,
                                       const QByteArray& md5, const QByteArray& content)
{
    runOnFetch(uint(taskHandle), [&](tsf_task* task) {
        return settleFetchSize(task, fileSize) && pos >= 0 && contentSize >= 0 && contentSize <= content.size()
            && qint64(pos) + contentSize <= task->fileSize;
    }, [&](tsf_task* work) { writeFetchChunk(work, pos, contentSize, md5, content); });
}

void QDealCenter::lanMacTsfFileClose(int taskHandle, int fileSize, const QByteArray& md5)
{
    runOnFetch(uint(taskHandle), [&](tsf_task* task) { return task->sizeKnown && fileSize == task->fileSize; },
        [&](tsf_task* work) { concludeFetch(work, md5, true); });
}

void QDealCenter::runOnFetch(uint handle, const std::function<bool(tsf_task*)>& admit,
                             const std::function<void(tsf_task*)>& work)
{
    QMutexLocker fetchLock(&tsfFetchMutex);
    tsf_task copy;
    quint64 generation = 0;
    {
        QMutexLocker lock(&tsfMutex);
        tsf_task* task = tsfTasks.value(handle);
        // An ended fetch takes nothing more, in constant time.
        if (!task || task->isSend || task->fetchEnd != tsf_task::FetchOpen || !admit(task))
            return;
        copy = *task;
        generation = tsfGeneration;
    }
    work(&copy);
    QString uuid;
    {
        QMutexLocker lock(&tsfMutex);
        tsf_task* task = tsfTasks.value(handle);
        // A logout meanwhile took the task: the copy's temporary file goes
        // with the copy, once the lock is released.
        if (!task || task->isSend || generation != tsfGeneration)
            return;
        // Swapped, not assigned: what the task held before (a file the work
        // has finished with) goes with the copy, outside the lock.
        swapFetchState(*task, copy);
        // A file that cannot be written will not be written by the chunks
        // still to come: the task ends now, with its cause and the bytes
        // it wrote, rather than when the server has sent them all.
        if (task->fetchEnd != tsf_task::FetchUnwritable || task->endTold)
            return;
        task->endTold = true;
        task->state = TsfCancelled;
        uuid = task->uuid;
        noteFailure(handle, task->failCause, heldBytes(task));
    }
    forward(&ZVUVClient::lanMacTsfFileCancel, uuid, int(handle));
    emit sEndTransfer(handle, uuid, false);
}

void QDealCenter::noteFailure(uint handle, int cause, int held)
{
    constexpr int kKeptFailures = 512;
    if (tsfFailures.size() >= kKeptFailures)
        tsfFailures.removeFirst();
    tsfFailures.append(qMakePair(handle, qMakePair(cause, held)));
}

void QDealCenter::lanMacTsfFileEndResult(int taskHandle, const QString& uuid, bool result)
{
    // Deleted after the lock: an unfinished fetch's temporary file is
    // removed with its task.
    std::unique_ptr<tsf_task> ended;
    int cause = TsfCauseNone;
    int held = -1;
    {
        QMutexLocker lock(&tsfMutex);
        const uint handle = uint(taskHandle);
        tsf_task* task = tsfTasks.value(handle);
        // The server may count a fetch done that this client refused (wrong
        // digest) or could not write: the user learns what is on disk.
        if (task && !task->isSend && task->fetchEnd != tsf_task::FetchWritten)
            result = false;
        // Ended here already: only the server's record of it goes.
        if (task && task->endTold) {
            tsfHandles.removeAll(handle);
            tsfTasks.remove(handle);
            ended.reset(task);
            lock.unlock();
            return;
        }
        // A paused task stays: the user may still resume it.
        if (task && task->state != TsfPaused) {
            tsfHandles.removeAll(handle);
            tsfTasks.remove(handle);
            ended.reset(task);
            cause = task->failCause;
            if (!task->isSend) {
                held = heldBytes(task);
                if (cause == TsfCauseNone && task->sizeKnown && held > 0 && held < task->fileSize)
                    cause = TsfCauseInterrupted;
            }
        }
    }
    if (ended && !result) {
        QMutexLocker lock(&tsfMutex);
        noteFailure(uint(taskHandle), cause, held);
    }
    ended.reset();
    emit sEndTransfer(uint(taskHandle), uuid, result);
}

// ---- table

QList<uint> QDealCenter::tsfTaskHandles() const
{
    QMutexLocker lock(&tsfMutex);
    return tsfHandles;
}

bool QDealCenter::tsfTask(uint handle, tsf_task& out) const
{
    QMutexLocker lock(&tsfMutex);
    const tsf_task* task = tsfTasks.value(handle);
    if (!task)
        return false;
    out = *task;
    // The files and the running digest stay with the task.
    out.file.reset();
    out.digest.reset();
    out.source.reset();
    return true;
}

bool QDealCenter::takeTsfFailure(uint handle, int* cause, int* heldBytes)
{
    QMutexLocker lock(&tsfMutex);
    // The newest of the handle's: the server may reuse a handle.
    for (int i = tsfFailures.size() - 1; i >= 0; --i) {
        if (tsfFailures.at(i).first != handle)
            continue;
        *cause = tsfFailures.at(i).second.first;
        *heldBytes = tsfFailures.at(i).second.second;
        tsfFailures.removeAt(i);
        return true;
    }
    return false;
}

int QDealCenter::pendingTsfRequestCount() const
{
    QMutexLocker lock(&tsfMutex);
    return tsfRequests.size();
}

void QDealCenter::tsfClear()
{
    QMap<uint, tsf_task*> tasks;
    {
        QMutexLocker lock(&tsfMutex);
        tasks.swap(tsfTasks);
        tsfHandles.clear();
        tsfRequests.clear();
        tsfFailures.clear();
        // A fetch being written now is not stored back.
        ++tsfGeneration;
    }
    // Their temporary files are removed without the lock held.
    qDeleteAll(tasks);
}
