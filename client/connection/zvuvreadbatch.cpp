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
    int next = 0;
};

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
    DKWorkQueue* queue = dealer->resultQueue();
    queue->run([pending, sliceMs = queue->sliceMs()] {
        const int count = int(pending->calls.size());
        // Each call's captures go as soon as it has run.
        const bool done = DKWorkQueue::runSlice(sliceMs, count, pending->next,
            [&](int i) { std::exchange(pending->calls[size_t(i)], nullptr)(); });
        if (done)
            pending->hold.reset();
        return done;
    });
}
