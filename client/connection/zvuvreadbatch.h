// ZVUVReadBatch: the results parsed from one socket read of the network
// client, handed to the dispatcher's thread together.
//
// A read of 64 KiB holds a few dozen file chunks or hundreds of state
// pushes. Handed over one by one, each costs a lock, an allocation and a
// queue entry on both threads; as one batch they cost one. The loop thread
// opens a batch around its parse of a read; the result callbacks add their
// calls to the batch open on their thread, or hand over alone when none is
// open (a resolver fed outside a read). The dispatcher runs the calls in
// the order they were parsed, a slice at a time.
//
// `hold` goes with the calls and is released once every call has run or
// has been dropped (a cleared result queue), and the record work that the
// calls handed on has been applied or dropped: the reader counts what
// waits for the dispatcher and the records through it.
#ifndef ZVUVREADBATCH_H
#define ZVUVREADBATCH_H

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class ZVUVReadBatch
{
public:
    using Call = std::function<void()>;

    // Opens the batch of the calling thread; a batch already open there
    // stays the open one (this one then stays empty).
    ZVUVReadBatch();
    // Hands over what was added (see handOver) and closes the batch.
    ~ZVUVReadBatch();
    ZVUVReadBatch(const ZVUVReadBatch&) = delete;
    ZVUVReadBatch& operator=(const ZVUVReadBatch&) = delete;

    // Travels with the calls of this batch; dropped at once when there are
    // none.
    void setHold(std::shared_ptr<void> hold) { m_hold = std::move(hold); }
    // The login session whose connection read the calls (0: none). Once the
    // dispatcher has ended that session, the calls are dropped unrun.
    void setSession(quint64 session) { m_session = session; }
    // Hands the calls added so far to the dispatcher as one job.
    void handOver();

    // The batch open on the calling thread, or null.
    static ZVUVReadBatch* open();
    // For a call of a handed-over batch, on the dispatcher's thread, about
    // to hand one job to the record queue: a share of the batch's hold for
    // that job to keep until it is done (null outside such a call). The
    // batch's own hold then need not wait behind that job.
    static std::shared_ptr<void> shareHold();
    // For a call of a handed-over batch, on the dispatcher's thread: the
    // batch's session (0 outside such a call).
    static quint64 runningSession();
    bool isEmpty() const { return m_calls.empty(); }
    void add(Call call)
    {
        m_calls.push_back(std::move(call));
        m_groupKind = nullptr;
    }
    // A run of messages of one kind may travel as one call (hundreds of
    // state pushes in one read become one model update): the call's group
    // (kept alive by the call) is found again here while no other call has
    // been added since. `kind` is any address that names the kind.
    void addGroup(const void* kind, void* group, Call call)
    {
        add(std::move(call));
        m_groupKind = kind;
        m_group = group;
    }
    void* lastGroup(const void* kind) const { return kind && m_groupKind == kind ? m_group : nullptr; }

private:
    std::vector<Call> m_calls;
    std::shared_ptr<void> m_hold;
    quint64 m_session = 0;
    const void* m_groupKind = nullptr;
    void* m_group = nullptr;
    bool m_owner = false;
};

#endif
