#include "zvuvreadbatch.h"

#include <utility>

#include "dkworkqueue.h"
#include "qdealcenter.h"

namespace {

thread_local ZVUVReadBatch* t_open = nullptr;

// What one hand-over carries; shared by the copies the work queue makes of
// its job, so that the progress through the calls survives a slice's end.
struct Pending {
    std::vector<ZVUVReadBatch::Call> calls;
    std::shared_ptr<void> hold;
    quint64 session = 0;
    int next = 0;
    quint64 recordJobsBefore = 0; // the record queue's count when the calls began
    quint64 recordJobsSharing = 0; // record jobs of the calls that took a share
};

// The hand-over whose calls run on this thread now.
thread_local Pending* t_running = nullptr;

// After the calls: what they handed on to the records (state pushes, lists)
// is part of the read too, so the hold waits for it. Record jobs that took
// a share keep it themselves; behind any other, still to be applied, the
// hold waits in a job of its own. A reply read later is then emitted
// straight away only once the records show everything read before it.
void release(DKWorkQueue* records, Pending& pending)
{
    if (pending.hold && records->handedOver() - pending.recordJobsBefore != pending.recordJobsSharing
        && records->hasWork()) {
        records->run([hold = std::move(pending.hold)]() mutable {
            hold.reset();
            return true;
        });
    }
    pending.hold.reset();
}

} // namespace

ZVUVReadBatch::ZVUVReadBatch()
{
    if (!t_open) {
        t_open = this;
        m_owner = true;
    }
}

ZVUVReadBatch::~ZVUVReadBatch()
{
    handOver();
    if (m_owner)
        t_open = nullptr;
}

ZVUVReadBatch* ZVUVReadBatch::open()
{
    return t_open;
}

quint64 ZVUVReadBatch::runningSession()
{
    return t_running ? t_running->session : 0;
}

std::shared_ptr<void> ZVUVReadBatch::shareHold()
{
    if (!t_running || !t_running->hold)
        return nullptr;
    ++t_running->recordJobsSharing;
    return t_running->hold;
}

void ZVUVReadBatch::handOver()
{
    if (m_calls.empty()) {
        m_hold.reset();
        return;
    }
    QDealCenter* dealer = QDealCenter::instance();
    m_groupKind = nullptr;
    auto pending = std::make_shared<Pending>();
    pending->calls.swap(m_calls);
    pending->hold = std::move(m_hold);
    pending->session = m_session;
    DKWorkQueue* queue = dealer->resultQueue();
    DKWorkQueue* records = dealer->recordWork();
    queue->run([dealer, pending, records, sliceMs = queue->sliceMs()] {
        if (pending->next == 0)
            pending->recordJobsBefore = records->handedOver();
        // A logout or a dropped client: the rest of this read is nobody's.
        if (dealer->sessionEnded(pending->session)) {
            pending->calls.clear();
            release(records, *pending);
            return true;
        }
        const int count = int(pending->calls.size());
        Pending* const outer = std::exchange(t_running, pending.get());
        // Each call's captures go as soon as it has run.
        const bool done = DKWorkQueue::runSlice(sliceMs, count, pending->next,
            [&](int i) { std::exchange(pending->calls[size_t(i)], nullptr)(); });
        t_running = outer;
        if (done)
            release(records, *pending);
        return done;
    });
}
