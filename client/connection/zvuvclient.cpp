// ZVUVClient's connection: the loop thread, connect, read, the write queue
// and the close. The request wrappers are in zvuvclient_requests.cpp, the
// result callbacks in zvuvclient_callbacks.cpp.
#include "zvuvclient.h"

#include <QMetaObject>

#include <uv.h>

#include <sys/socket.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "zvprotocolresolver.h"
#include "zvuvreadbatch.h"

namespace {

// Frame buffer of the client's resolver.
constexpr int kResolverBufferSize = 10240;
// Read buffer, reused by every read and parsed in place: the resolver
// copies what it keeps.
constexpr size_t kReadBufferSize = 64 * 1024;

// Reading stops while more than this many received bytes wait for the
// dispatcher (their results not yet applied) and starts again once they
// have fallen to half: a dispatcher slower than the wire then holds the
// sender back through TCP instead of letting the client's memory grow.
constexpr qint64 kResumeReadingAt = ZVUVClient::kMaxAwaitingDispatcher / 2;

// Frames queued for the loop thread are gathered into blocks of this size:
// one write per block rather than per frame (a file goes out as thousands
// of small frames), each frame's own buffer is freed at once by the thread
// that made it, and written blocks are used again. On some virtual machines
// the first touch of a fresh page costs tens of microseconds, more than a
// frame's whole journey, and frames freed on another thread let the
// allocator hand such pages out over and over.
constexpr int kOutBlockSize = 64 * 1024;
// Frames up to this size (requests) may be written straight from the thread
// that made them (see sendData). Larger ones (a file's chunks) always go
// through the queue: gathered into blocks they cost the loop thread one
// write per block rather than the sender one system call per frame, and
// they count in the bytes in flight that hold a sender to its window,
// which bytes the kernel took straight from the sender do not.
constexpr int kDirectWriteMax = 1024;
// Written blocks kept for the next frames: a send keeps up to 4 MiB of
// frames queued (see QDealCenter), refilled when half has gone.
constexpr size_t kSpareBlocks = 64;

// One allocation per packet: the write request and its only descriptor.
struct WriteBlock {
    uv_write_t req;
    uv_buf_t buf;
    bool reusable;
};

// A frame on its own (capacity 0), or a block of kOutBlockSize bytes
// gathering frames (capacity is its size).
struct Packet {
    char* data;
    int length;
    int capacity;
};

// The client whose login request the current thread is building: its frames
// go to the front of that client's queue. Set only on a loop thread.
thread_local ZVUVClientPrivate* t_loginOf = nullptr;

void freePackets(std::vector<Packet>& packets)
{
    for (Packet& p : packets)
        std::free(p.data);
    packets.clear();
}

} // namespace

class ZVUVClientPrivate
{
public:
    explicit ZVUVClientPrivate(ZVUVClient* owner)
        : q(owner)
    {
    }

    // ---- dispatcher thread
    bool startLoopThread();
    void stopLoopThread();
    void stopQueue();

    // ---- loop thread
    static void loopThreadEntry(void* arg);
    void runLoop();
    void startConnect();
    void closeTcp();
    void finish();
    void writePacket(const Packet& p);
    void reportFailure();

    void holdBackReading();
    void resumeReading();

    static void onWake(uv_async_t* handle);
    // Writes what the queue holds; true when the close has been asked for.
    bool writeQueued();
    static void onConnect(uv_connect_t* req, int status);
    static void onAlloc(uv_handle_t* handle, size_t suggested, uv_buf_t* buf);
    static void onRead(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf);
    static void onWrite(uv_write_t* req, int status);
    static void onTcpClose(uv_handle_t* handle);

    ZVUVClient* q;

    // Owned by the client's thread; read by the loop thread only while it
    // runs (the thread is started after they are set and joined before they
    // change).
    QString serverIp;
    QString user;
    QString password;
    int port = ZVUVClient::kDefaultPort;
    bool loopReady = false;
    bool threadStarted = false;
    uv_thread_t loopThread;

    // Touched only on the loop thread while it runs.
    uv_loop_t loop;
    uv_async_t wake;
    uv_tcp_t tcp;
    uv_connect_t connectReq;
    bool tcpOpen = false;
    bool failureReported = false;
    size_t loginFrames = 0; // frames of the login request queued so far
    // Set when this connection's login request is sent and cleared by the
    // first answer: a login answer counts only while it is set.
    bool loginPending = false;
    // Price answers of each kind awaited on this connection: an answer
    // counts only while one of its kind is awaited. Raised on the thread
    // that sends, taken on the loop thread.
    std::atomic<int> priceAnswersPending[ZVUVClient::PriceAnswerKinds] = {};
    std::vector<char> readBuffer;
    int writesPending = 0; // written packets whose callback has not come

    std::atomic<ZVProtocolResolver*> resolver{nullptr};
    std::atomic<bool> connected{false};
    std::atomic<quint64> session{0};

    // Received bytes whose results wait for the dispatcher. Each read's
    // batch of results holds its bytes until the dispatcher has run or
    // dropped them; the hold may outlive this client, so the count lives
    // apart from it.
    struct ReadFlow {
        std::atomic<qint64> awaiting{0};
        std::atomic<qint64> peak{0};
        std::atomic<bool> held{false}; // reading stopped for the dispatcher
        std::mutex mutex;
        ZVUVClientPrivate* owner = nullptr; // null once the client goes
    };
    struct ReadHold {
        std::shared_ptr<ReadFlow> flow;
        qint64 bytes;
        ~ReadHold();
    };
    std::shared_ptr<ReadFlow> flow = std::make_shared<ReadFlow>();
    bool readingStopped = false; // loop thread: uv_read_stop is in force

    // Bytes taken by sendData and not yet written or dropped. A sender
    // turned away by claimWriteRoom waits for them to fall to roomAt.
    std::atomic<qint64> inFlight{0};
    std::atomic<qint64> roomAt{0};
    std::atomic<bool> roomWanted{false};
    void release(qint64 bytes)
    {
        const qint64 left = inFlight.fetch_sub(bytes) - bytes;
        if (left <= roomAt.load() && roomWanted.exchange(false))
            emit q->sWriteRoom();
    }

    // Shared between the loop thread and every thread that sends or closes.
    std::mutex mutex;
    bool accepting = false;      // an attempt is under way: packets are queued
    // The connected socket, for a request written straight from the thread
    // that made it; -1 from before the close on. Set and cleared by the loop
    // thread under the lock, used by senders under the lock only, so the
    // descriptor cannot be closed (and reused) under a write.
    int directFd = -1;
    bool wakeOpen = false;       // the wake handle is open: the loop thread can be woken
    bool closeRequested = false; // close() was asked for: the end is no failure
    std::vector<Packet> outbox;
    std::vector<char*> spareBlocks; // written blocks for the next frames

    // Under the lock: the frame joins the queue's last block when it fits
    // (its buffer is freed), else it starts a new block.
    void queueFrame(char* data, int length);
    // A written packet's buffer: a block is kept for reuse, a frame freed.
    void recycle(char* data, bool reusable);
};

void ZVUVClientPrivate::queueFrame(char* data, int length)
{
    if (length <= kOutBlockSize) {
        Packet* tail = outbox.empty() ? nullptr : &outbox.back();
        if (!tail || tail->capacity - tail->length < length) {
            char* block = nullptr;
            if (!spareBlocks.empty()) {
                block = spareBlocks.back();
                spareBlocks.pop_back();
            } else {
                block = static_cast<char*>(std::malloc(kOutBlockSize));
            }
            tail = nullptr;
            if (block) {
                outbox.push_back(Packet{block, 0, kOutBlockSize});
                tail = &outbox.back();
            }
        }
        if (tail) {
            std::memcpy(tail->data + tail->length, data, size_t(length));
            tail->length += length;
            std::free(data);
            return;
        }
    }
    outbox.push_back(Packet{data, length, 0});
}

void ZVUVClientPrivate::recycle(char* data, bool reusable)
{
    if (reusable) {
        std::lock_guard<std::mutex> lock(mutex);
        if (spareBlocks.size() < kSpareBlocks) {
            spareBlocks.push_back(data);
            return;
        }
    }
    std::free(data);
}

ZVUVClientPrivate::ReadHold::~ReadHold()
{
    const qint64 left = flow->awaiting.fetch_sub(bytes) - bytes;
    if (left > kResumeReadingAt || !flow->held.load())
        return;
    std::lock_guard<std::mutex> ownerLock(flow->mutex);
    if (ZVUVClientPrivate* d = flow->owner) {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->wakeOpen)
            uv_async_send(&d->wake); // onWake starts reading again
    }
}

// ------------------------------------------------------------ client thread

bool ZVUVClientPrivate::startLoopThread()
{
    failureReported = false;
    if (!loopReady)
        return false;
    {
        // Requests issued from here on wait for the connection, then follow
        // its login request.
        std::lock_guard<std::mutex> lock(mutex);
        closeRequested = false;
        accepting = true;
    }
    if (uv_thread_create(&loopThread, &ZVUVClientPrivate::loopThreadEntry, this) != 0) {
        stopQueue();
        return false;
    }
    threadStarted = true;
    return true;
}

void ZVUVClientPrivate::stopLoopThread()
{
    if (!threadStarted)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        closeRequested = true;
        if (wakeOpen)
            uv_async_send(&wake);
    }
    // The loop thread never waits for this thread, so the join ends as soon
    // as the loop has closed its handles. Joining from the loop thread itself
    // (a callback deleting the client) would never end: that is a misuse.
    uv_thread_t self = uv_thread_self();
    if (!uv_thread_equal(&self, &loopThread))
        uv_thread_join(&loopThread);
    threadStarted = false;
}

// -------------------------------------------------------------- loop thread

void ZVUVClientPrivate::loopThreadEntry(void* arg)
{
    static_cast<ZVUVClientPrivate*>(arg)->runLoop();
}

void ZVUVClientPrivate::runLoop()
{
    if (uv_async_init(&loop, &wake, &ZVUVClientPrivate::onWake) != 0) {
        reportFailure();
        stopQueue();
        return;
    }
    wake.data = this;
    bool stop;
    {
        std::lock_guard<std::mutex> lock(mutex);
        wakeOpen = true;
        stop = closeRequested;
    }
    if (stop)
        finish();
    else
        startConnect();
    uv_run(&loop, UV_RUN_DEFAULT);
}

void ZVUVClientPrivate::startConnect()
{
    // A text that is not a dotted IPv4 address, or the unspecified address,
    // is a failed attempt: nothing is connected.
    const QByteArray ip = serverIp.toLatin1();
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    int rc = ip.contains('\0') ? UV_EINVAL : uv_ip4_addr(ip.constData(), port, &addr);
    if (rc == 0 && addr.sin_addr.s_addr == htonl(INADDR_ANY))
        rc = UV_EADDRNOTAVAIL;
    if (rc == 0)
        rc = uv_tcp_init(&loop, &tcp);
    if (rc != 0) {
        reportFailure();
        finish();
        return;
    }
    tcp.data = this;
    tcpOpen = true;
    readingStopped = false;
    flow->held.store(false);
    rc = uv_tcp_connect(&connectReq, &tcp, reinterpret_cast<const sockaddr*>(&addr), &ZVUVClientPrivate::onConnect);
    if (rc != 0)
        closeTcp(); // the close callback reports the failure
}

void ZVUVClientPrivate::closeTcp()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        directFd = -1;
    }
    if (tcpOpen && !uv_is_closing(reinterpret_cast<uv_handle_t*>(&tcp)))
        uv_close(reinterpret_cast<uv_handle_t*>(&tcp), &ZVUVClientPrivate::onTcpClose);
}

// No more packets are taken, nor is the loop woken; what waits is dropped.
void ZVUVClientPrivate::stopQueue()
{
    std::vector<Packet> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex);
        accepting = false;
        wakeOpen = false;
        dropped.swap(outbox);
    }
    qint64 bytes = 0;
    for (const Packet& p : dropped)
        bytes += p.length;
    freePackets(dropped);
    release(bytes);
}

// The connection is over: stop taking packets and close the wake handle, so
// that uv_run returns and the thread ends.
void ZVUVClientPrivate::finish()
{
    stopQueue();
    if (!uv_is_closing(reinterpret_cast<uv_handle_t*>(&wake)))
        uv_close(reinterpret_cast<uv_handle_t*>(&wake), nullptr);
}

void ZVUVClientPrivate::reportFailure()
{
    bool asked;
    {
        std::lock_guard<std::mutex> lock(mutex);
        asked = closeRequested;
    }
    if (asked || failureReported)
        return;
    failureReported = true;
    emit q->sConnectFailed();
}

void ZVUVClientPrivate::writePacket(const Packet& p)
{
    auto* block = static_cast<WriteBlock*>(std::malloc(sizeof(WriteBlock)));
    if (!block) {
        std::free(p.data);
        release(p.length);
        closeTcp();
        return;
    }
    block->buf = uv_buf_init(p.data, unsigned(p.length));
    block->req.data = p.data;
    block->reusable = p.capacity == kOutBlockSize;
    ++writesPending;
    if (uv_write(&block->req, reinterpret_cast<uv_stream_t*>(&tcp), &block->buf, 1, &ZVUVClientPrivate::onWrite) != 0) {
        --writesPending;
        // No write callback will come for this one.
        std::free(p.data);
        std::free(block);
        release(p.length);
        closeTcp();
    }
}

// After a read: stop reading while too much waits for the dispatcher.
void ZVUVClientPrivate::holdBackReading()
{
    if (flow->awaiting.load() <= ZVUVClient::kMaxAwaitingDispatcher)
        return;
    flow->held.store(true);
    // The dispatcher may have caught up between the look and the flag, and
    // then no hold's release sees the flag: look again.
    if (flow->awaiting.load() <= kResumeReadingAt) {
        flow->held.store(false);
        return;
    }
    uv_read_stop(reinterpret_cast<uv_stream_t*>(&tcp));
    readingStopped = true;
}

void ZVUVClientPrivate::resumeReading()
{
    if (!readingStopped || flow->awaiting.load() > kResumeReadingAt)
        return;
    flow->held.store(false);
    readingStopped = false;
    if (!connected.load() || uv_is_closing(reinterpret_cast<uv_handle_t*>(&tcp)))
        return;
    if (uv_read_start(reinterpret_cast<uv_stream_t*>(&tcp), &ZVUVClientPrivate::onAlloc, &ZVUVClientPrivate::onRead)
        != 0)
        closeTcp();
}

void ZVUVClientPrivate::onWake(uv_async_t* handle)
{
    auto* d = static_cast<ZVUVClientPrivate*>(handle->data);
    d->resumeReading();
    if (d->writeQueued()) {
        if (d->tcpOpen)
            d->closeTcp(); // cancels a pending connect too; onTcpClose finishes
        else
            d->finish();
    }
}

bool ZVUVClientPrivate::writeQueued()
{
    std::vector<Packet> packets;
    bool stop;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = closeRequested;
        // While the connect is pending the packets wait: they go out after
        // the login request.
        if (stop || connected.load() || !tcpOpen) {
            // While earlier writes are still going out, the block being
            // filled could not leave sooner: it stays to take more frames
            // and goes when they are done (onWrite). Full blocks mean fewer
            // writes and fewer blocks in use.
            const bool holdTail = !stop && writesPending > 0 && !outbox.empty() && outbox.back().capacity > 0;
            if (holdTail) {
                packets.assign(outbox.begin(), outbox.end() - 1);
                outbox.erase(outbox.begin(), outbox.end() - 1);
            } else {
                packets.swap(outbox);
            }
        }
    }
    for (const Packet& p : packets) {
        // Packets that meet no open connection (it has ended, or it never
        // stood) are dropped: nothing is written after the close.
        if (connected.load() && !uv_is_closing(reinterpret_cast<uv_handle_t*>(&tcp))) {
            writePacket(p);
        } else {
            std::free(p.data);
            release(p.length);
        }
    }
    return stop;
}

void ZVUVClientPrivate::onConnect(uv_connect_t* req, int status)
{
    auto* d = static_cast<ZVUVClientPrivate*>(req->handle->data);
    if (!d)
        return;
    if (status < 0) {
        d->closeTcp(); // already closing when the connect was cancelled
        return;
    }
    // Every write is a whole frame: a request goes out now, not after the
    // server acknowledges the one before, which a server that has just been
    // answering does only after tens of milliseconds. Without the option
    // the connection still works, only slower.
    uv_tcp_nodelay(&d->tcp, 1);
    if (uv_read_start(reinterpret_cast<uv_stream_t*>(&d->tcp), &ZVUVClientPrivate::onAlloc, &ZVUVClientPrivate::onRead)
        != 0) {
        d->closeTcp();
        return;
    }
    ZVProtocolResolver* resolver = d->resolver.load();
    if (!resolver) {
        resolver = new ZVProtocolResolver(kResolverBufferSize, nullptr);
        // The resolver must not belong to this thread, which has no Qt event
        // loop and ends with the connection; the client releases it.
        resolver->moveToThread(d->q->thread());
        resolver->setReceiveData(d->q);
        resolver->setParsePackResult(&ZVUVClient::parsePackResultCB);
        ZVUVClient::registerResultCallbacks(resolver);
        d->resolver.store(resolver);
    }
    // The login request goes out first, ahead of any request issued while
    // the connection was being made; from here on packets are written.
    d->loginFrames = 0;
    d->q->expectLoginAnswer();
    t_loginOf = d;
    resolver->lanLogin(d->user, d->password);
    t_loginOf = nullptr;
    d->connected.store(true);
    uv_os_fd_t fd;
    if (uv_fileno(reinterpret_cast<uv_handle_t*>(&d->tcp), &fd) == 0) {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->directFd = fd;
    }
    uv_async_send(&d->wake);
}

void ZVUVClientPrivate::onAlloc(uv_handle_t* handle, size_t, uv_buf_t* buf)
{
    auto* d = static_cast<ZVUVClientPrivate*>(handle->data);
    if (d->readBuffer.empty())
        d->readBuffer.resize(kReadBufferSize);
    *buf = uv_buf_init(d->readBuffer.data(), unsigned(d->readBuffer.size()));
}

void ZVUVClientPrivate::onRead(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf)
{
    auto* d = static_cast<ZVUVClientPrivate*>(stream->data);
    if (nread > 0) {
        if (ZVProtocolResolver* resolver = d->resolver.load()) {
            // Every result of this read goes to the dispatcher in one piece,
            // holding the read's bytes in the count until it has been run. A
            // read whose results were all emitted here (a reply on a quiet
            // connection) leaves nothing waiting and costs no hold.
            {
                ZVUVReadBatch batch;
                batch.setSession(d->session.load());
                resolver->parseReceive(buf->base, int(nread)); // the read buffer is ours until the next read
                if (!batch.isEmpty()) {
                    const qint64 now = d->flow->awaiting.fetch_add(nread) + nread;
                    if (now > d->flow->peak.load())
                        d->flow->peak.store(now);
                    batch.setHold(std::shared_ptr<ReadHold>(new ReadHold{d->flow, qint64(nread)}));
                }
            }
            d->holdBackReading();
        }
    } else if (nread < 0) {
        d->closeTcp(); // read error or end of stream
    }
}

void ZVUVClientPrivate::onWrite(uv_write_t* req, int)
{
    // A failed write shows up as a read error; here only the buffers go.
    auto* block = reinterpret_cast<WriteBlock*>(req);
    auto* d = static_cast<ZVUVClientPrivate*>(req->handle->data);
    const qint64 length = qint64(block->buf.len);
    d->recycle(static_cast<char*>(req->data), block->reusable);
    std::free(block);
    d->release(length);
    // The last write has gone: a block held back to gather frames goes now.
    if (--d->writesPending == 0)
        d->writeQueued();
}

void ZVUVClientPrivate::onTcpClose(uv_handle_t* handle)
{
    auto* d = static_cast<ZVUVClientPrivate*>(handle->data);
    d->connected.store(false);
    d->tcpOpen = false;
    d->reportFailure();
    d->finish();
}

// ------------------------------------------------------------------- public

int ZVUVClient::serverPort()
{
    const QByteArray text = qgetenv("ZV_LAN_PORT");
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 && value <= 65535 ? value : kDefaultPort;
}

ZVUVClient::ZVUVClient(QObject* parent)
    : QObject(parent)
    , d(new ZVUVClientPrivate(this))
{
    // libuv writes with write()/writev(): a server that has just gone away
    // must show up as a write error, not end the program with SIGPIPE.
    static std::once_flag ignorePipe;
    std::call_once(ignorePipe, [] { ::signal(SIGPIPE, SIG_IGN); });
    d->loopReady = uv_loop_init(&d->loop) == 0;
    d->flow->owner = d.get();
}

ZVUVClient::~ZVUVClient()
{
    d->stopLoopThread();
    {
        // Results still waiting for the dispatcher must not wake a loop
        // that is gone.
        std::lock_guard<std::mutex> lock(d->flow->mutex);
        d->flow->owner = nullptr;
    }
    if (d->loopReady) {
        // Every handle has been closed by the loop thread before it ended.
        uv_loop_close(&d->loop);
    }
    std::vector<Packet> left;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        left.swap(d->outbox);
        for (char* block : d->spareBlocks)
            std::free(block);
        d->spareBlocks.clear();
    }
    freePackets(left);
    if (ZVProtocolResolver* resolver = d->resolver.exchange(nullptr)) {
        resolver->clear();
        delete resolver;
    }
}

void ZVUVClient::setLoginInfo(const QString& serverIp, const QString& user, const QString& password)
{
    d->serverIp = serverIp;
    d->user = user;
    d->password = password;
}

void ZVUVClient::connectServer()
{
    // A previous attempt or connection of this client ends quietly first:
    // its loop thread is joined before anything of the new one is set up.
    d->stopLoopThread();
    d->port = serverPort();
    if (!d->startLoopThread()) {
        QMetaObject::invokeMethod(this, [this] { emit sConnectFailed(); }, Qt::QueuedConnection);
    }
}

void ZVUVClient::close()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->closeRequested = true;
    d->directFd = -1;
    if (d->wakeOpen)
        uv_async_send(&d->wake);
}

void ZVUVClient::setSession(quint64 session)
{
    d->session = session;
}

quint64 ZVUVClient::session() const
{
    return d->session.load();
}

bool ZVUVClient::isConnected() const
{
    return d->connected.load();
}

int ZVUVClient::port() const
{
    return d->port;
}

QString ZVUVClient::serverIp() const
{
    return d->serverIp;
}

QString ZVUVClient::user() const
{
    return d->user;
}

QString ZVUVClient::password() const
{
    return d->password;
}

void ZVUVClient::sendData(char* data, int length)
{
    if (!data)
        return;
    if (length <= 0) {
        std::free(data);
        return;
    }
    std::unique_lock<std::mutex> lock(d->mutex);
    if (!d->accepting) {
        lock.unlock();
        std::free(data);
        return;
    }
    // A request, with nothing queued and nothing being written: the frame
    // goes straight to the socket from this thread, without waking the loop
    // thread (a request and its reply then cost one hand-over less).
    // Whatever the socket does not take now is queued as usual.
    if (length <= kDirectWriteMax && d->directFd >= 0 && d->outbox.empty() && d->inFlight.load() == 0
        && t_loginOf != d.get()) {
        const ssize_t n = ::send(d->directFd, data, size_t(length), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n == ssize_t(length)) {
            lock.unlock();
            std::free(data);
            return;
        }
        if (n > 0) {
            std::memmove(data, data + n, size_t(length - n));
            length -= int(n);
        }
    }
    d->inFlight.fetch_add(length);
    const bool wasEmpty = d->outbox.empty();
    if (t_loginOf == d.get())
        d->outbox.insert(d->outbox.begin() + std::ptrdiff_t(d->loginFrames++), Packet{data, length, 0});
    else
        d->queueFrame(data, length);
    // Woken once for any number of packets; the loop takes the whole queue.
    // A queue that already held packets has its wake-up coming, or is kept
    // back while writes are under way and taken when the last one is done:
    // a frame joining it needs no wake-up (a system call each) of its own.
    if (d->wakeOpen && wasEmpty)
        uv_async_send(&d->wake);
}

qint64 ZVUVClient::bytesInFlight() const
{
    return d->inFlight.load();
}

qint64 ZVUVClient::bytesAwaitingDispatcher() const
{
    return d->flow->awaiting.load();
}

qint64 ZVUVClient::peakAwaitingDispatcher() const
{
    return d->flow->peak.load();
}

bool ZVUVClient::claimWriteRoom(qint64 limit)
{
    if (d->inFlight.load() < limit)
        return true;
    d->roomAt.store(limit / 2);
    d->roomWanted.store(true);
    // The writes may all have completed between the look and the wish, and
    // then nobody would call back: look again.
    if (d->inFlight.load() <= limit / 2 && d->roomWanted.exchange(false))
        return true;
    return false;
}

void ZVUVClient::parsePackResultCB(void* data, char* packet, int length)
{
    if (!data) {
        std::free(packet);
        return;
    }
    static_cast<ZVUVClient*>(data)->sendData(packet, length);
}

void ZVUVClient::expectLoginAnswer()
{
    d->loginPending = true;
}

bool ZVUVClient::takeLoginAnswer()
{
    // Both run on the thread that feeds the resolver (the loop thread).
    const bool pending = d->loginPending;
    d->loginPending = false;
    return pending;
}

void ZVUVClient::lanAddFilePrices(const QMap<QString, double>& mapFilePrice)
{
    ZVProtocolResolver* resolver = liveResolver();
    if (!resolver)
        return;
    // A large import goes out as several requests, each answered on its own.
    expectPriceAnswers(ImportPriceAnswer, ZVProtocolResolver::priceMessagesFor(mapFilePrice.size()));
    resolver->lanAddFilePrices(mapFilePrice);
}

void ZVUVClient::expectPriceAnswers(PriceAnswer kind, int answers)
{
    // Counted before the request goes out: its answer may be read before
    // the builder returns.
    d->priceAnswersPending[kind].fetch_add(answers);
}

bool ZVUVClient::takePriceAnswer(PriceAnswer kind)
{
    std::atomic<int>& waiting = d->priceAnswersPending[kind];
    int pending = waiting.load();
    while (pending > 0 && !waiting.compare_exchange_weak(pending, pending - 1)) {
    }
    return pending > 0;
}

ZVProtocolResolver* ZVUVClient::liveResolver() const
{
    return d->resolver.load();
}
