/*
 * Moves each frame from submit() through a pool job to decoded() or tooLarge(). submit() either
 * calls start() at once or parks the frame in m_waiting. The job only computes a Result; its
 * watcher brings that back to the thread this object lives on, where finished() counts it, starts
 * the parked frame and emits. The running flag, the parked frame and the counters therefore need
 * no lock. Only the gate is shared between threads, under g_gateMutex.
 */
#include "zvscreendecoder.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <QMutex>

#include <utility>

#include "dkremotepage.h"

namespace {

QMutex g_gateMutex;
std::shared_ptr<const std::function<void()>> g_gate;

// The gate is copied under the lock and called outside it, so a gate that blocks for long does not
// keep setDecodeGate() waiting. The copied pointer keeps the function alive if it is replaced
// meanwhile.
void passGate()
{
    std::shared_ptr<const std::function<void()>> gate;
    {
        QMutexLocker lock(&g_gateMutex);
        gate = g_gate;
    }
    if (gate && *gate)
        (*gate)();
}

} // namespace

void ZVScreenDecoder::setDecodeGate(std::function<void()> gate)
{
    auto shared = gate ? std::make_shared<const std::function<void()>>(std::move(gate)) : nullptr;
    QMutexLocker lock(&g_gateMutex);
    g_gate = std::move(shared);
}

ZVScreenDecoder::ZVScreenDecoder(QObject* parent)
    : QObject(parent)
{
}

// A decode still running finishes on its pool thread; its watcher goes with
// this object, so its picture reaches nobody.
ZVScreenDecoder::~ZVScreenDecoder() = default;

void ZVScreenDecoder::submit(const QString& uuid, const QByteArray& buffer, const QSize& fit, quint64 tag)
{
    ++m_counts.submitted;
    Frame frame{uuid, buffer, fit, tag};
    if (!m_running) {
        start(std::move(frame));
        return;
    }
    if (m_waiting)
        ++m_counts.dropped;
    m_waiting = std::make_unique<Frame>(std::move(frame));
}

void ZVScreenDecoder::dropWaiting()
{
    if (m_waiting)
        ++m_counts.dropped;
    m_waiting.reset();
}

bool ZVScreenDecoder::idle() const
{
    return !m_running && !m_waiting;
}

void ZVScreenDecoder::start(Frame frame)
{
    m_running = true;
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcher<Result>::finished, this, [this, watcher, frame] {
        watcher->deleteLater();
        finished(frame, watcher->result());
    });
    // The future is set after the connection above, so the end of even a very quick job is
    // reported.
    watcher->setFuture(QtConcurrent::run([buffer = frame.buffer, fit = frame.fit] {
        passGate();
        Result result;
        result.picture = remotescreen::decodeScreen(buffer, fit, &result.tooLarge);
        return result;
    }));
}

void ZVScreenDecoder::finished(const Frame& frame, const Result& result)
{
    m_running = false;
    const QImage& picture = result.picture;
    if (picture.isNull())
        ++m_counts.refused;
    else
        ++m_counts.decoded;
    // The next one starts before the picture is handed on: a receiver that
    // submits from decoded() finds the decoder busy, as it is.
    if (m_waiting) {
        std::unique_ptr<Frame> next = std::move(m_waiting);
        start(std::move(*next));
    }
    if (!picture.isNull())
        emit decoded(frame.uuid, picture, frame.tag);
    else if (result.tooLarge.isValid())
        emit tooLarge(frame.uuid, result.tooLarge, frame.tag);
}
