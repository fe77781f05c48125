// The file and remote pages' hot paths, each against a plain baseline timed
// in the same run (the counter "x_baseline" is the ratio):
//   remote screen: one pushed 800 x 480 frame (BMP, PNG, JPEG) decoded (on
//   the pool, waited for) and shown, label painted, against a memcpy of the
//   same RGB565 pixels into a QImage and the same paint; budget 30
//   frames/s, none over 50 ms;
//   remote screen, large: 4096 x 4096 PNG frames pushed 20 times a second
//   for 5 s at a shown page: frames decoded and dropped, and the longest
//   turn of the GUI thread (the lateness of a 5 ms timer) against the same
//   timer in an empty event loop, timed in the same run, and what decoding
//   one such frame whole on the GUI thread would hold it for;
//   transfer queue: 1000 queued fetches (adds, begins, progress of 200 rows
//   at 1000 reports a second, ends), the slowest single report handled on
//   the GUI thread against the 50 ms budget; 全部暂停 and 全部删除 over
//   1000 rows (the removal's longest turn of the event loop against the
//   same budget).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "dkfiledockpage.h"
#include "dkfiledockpageform.h"
#include "dkremotepage.h"
#include "qdealcenter.h"
#include "zv_bench_main.h"
#include "zvscreendecoder.h"
#include "zvdatabasepool.h"
#include "zvdbsqlite.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

QImage sourceFrame(int step)
{
    QImage image(800, 480, QImage::Format_RGB16);
    QPainter p(&image);
    QLinearGradient g(0, 0, 800, 480);
    g.setColorAt(0, QColor(30, 40, 60));
    g.setColorAt(1, QColor(60, 90, 120));
    p.fillRect(image.rect(), g);
    p.fillRect(QRect((step * 24) % 800, 0, 40, 480), QColor(255, 160, 0));
    p.setPen(Qt::white);
    p.drawText(QRect(20, 20, 400, 40), QStringLiteral("Frame %1 花样 A01").arg(step));
    return image;
}

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, format == QByteArray("JPEG") ? 85 : -1);
    return bytes;
}

const QString kMac = QStringLiteral("bench-mac");

struct Watched {
    Watched()
    {
        page.resize(800, 540);
        page.form()->label->setFixedSize(800, 480);
        page.setRemoteMacs({{kMac, 1}});
        page.setCurrentMac(kMac);
        page.setModeResult(kMac, true, 1, 800, 480);
    }
    void paint() { page.form()->label->render(&target); }
    DKRemotePage page;
    QImage target{800, 480, QImage::Format_RGB32};
};

void BM_FrameMemcpyAndPaint(benchmark::State& state)
{
    Watched w;
    const QImage source = sourceFrame(1);
    QImage frame(800, 480, QImage::Format_RGB16);
    for (auto _ : state) {
        std::memcpy(frame.bits(), source.constBits(), size_t(source.sizeInBytes()));
        w.page.form()->label->setPixmap(QPixmap::fromImage(frame));
        w.paint();
    }
}
BENCHMARK(BM_FrameMemcpyAndPaint)->Unit(benchmark::kMillisecond);

void frameBench(benchmark::State& state, const char* format)
{
    Watched w;
    QList<QByteArray> frames;
    for (int i = 0; i < 8; ++i)
        frames << encode(sourceFrame(i), format);
    const QImage source = sourceFrame(1);
    QImage plain(800, 480, QImage::Format_RGB16);
    int i = 0;
    double worst = 0;
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.page.syncScreen(kMac, frames.at(i++ % frames.size()));
        while (!w.page.decoder()->idle())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        w.paint();
        const double ms = msSince(t0);
        worst = std::max(worst, ms);
        total += ms;
        ++n;
    }
    const auto b0 = Clock::now();
    for (int k = 0; k < 20; ++k) {
        std::memcpy(plain.bits(), source.constBits(), size_t(source.sizeInBytes()));
        w.page.form()->label->setPixmap(QPixmap::fromImage(plain));
        w.paint();
    }
    const double baseline = msSince(b0) / 20;
    state.counters["frames_per_s"] = n ? 1000.0 * n / total : 0;
    state.counters["worst_ms"] = worst;
    state.counters["bytes"] = frames.first().size();
    state.counters["baseline_ms"] = baseline;
    state.counters["x_baseline"] = baseline > 0 && n ? (total / n) / baseline : 0;
}

void BM_FrameDecodeBmp(benchmark::State& state)
{
    frameBench(state, "BMP");
}
void BM_FrameDecodePng(benchmark::State& state)
{
    frameBench(state, "PNG");
}
void BM_FrameDecodeJpeg(benchmark::State& state)
{
    frameBench(state, "JPEG");
}
BENCHMARK(BM_FrameDecodeBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDecodeJpeg)->Unit(benchmark::kMillisecond);

// A 4096 x 4096 PNG of two palette colours (upper half dark, lower half
// the given colour), as a machine with a large screen would push it.
QByteArray largeFrame(QRgb colour)
{
    QImage image(4096, 4096, QImage::Format_Indexed8);
    image.setColorTable({qRgb(48, 52, 64), colour});
    for (int y = 0; y < image.height(); ++y)
        std::memset(image.scanLine(y), y < image.height() / 2 ? 0 : 1, size_t(image.width()));
    return encode(image, "PNG");
}

// The longest a 5 ms timer fired late while the event loop ran for ms
// milliseconds, pushing a frame every pushMs (0: none).
double longestTurn(int ms, int pushMs, const std::function<void()>& push)
{
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(5);
    auto last = Clock::now();
    double worst = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(now - last).count() - 5);
        last = now;
    });
    QTimer pusher;
    pusher.setInterval(pushMs);
    QObject::connect(&pusher, &QTimer::timeout, push);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    last = Clock::now();
    tick.start();
    if (pushMs > 0)
        pusher.start();
    loop.exec();
    return worst;
}

void BM_RemoteLargeFrames(benchmark::State& state)
{
    QList<QByteArray> frames;
    for (QRgb colour : {qRgb(200, 40, 40), qRgb(40, 200, 40), qRgb(40, 40, 200), qRgb(200, 200, 40)})
        frames << largeFrame(colour);
    double busy = 0;
    double empty = 0;
    ZVScreenDecoder::Counts counts;
    int pushed = 0;
    double onThread = 0;
    for (auto _ : state) {
        empty = longestTurn(2000, 0, [] {});
        DKRemotePage page;
        page.resize(974, 584);
        page.setRemoteMacs({{kMac, 1}});
        page.setCurrentMac(kMac);
        page.setModeResult(kMac, true, 1, 4096, 4096);
        page.show();
        busy = longestTurn(5000, 50, [&] { page.syncScreen(kMac, frames.at(pushed++ % frames.size())); });
        while (!page.decoder()->idle())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        counts = page.decoder()->counts();
        // What one such frame held the GUI thread for when it was decoded
        // there, whole.
        const auto d0 = Clock::now();
        benchmark::DoNotOptimize(remotescreen::decodeScreen(frames.first()));
        onThread = msSince(d0);
    }
    state.counters["frames_pushed"] = pushed;
    state.counters["frames_decoded"] = counts.decoded;
    state.counters["frames_dropped"] = counts.dropped;
    state.counters["frame_bytes"] = frames.first().size();
    state.counters["longest_turn_ms"] = busy;
    state.counters["baseline_turn_ms"] = empty;
    state.counters["x_baseline"] = empty > 0 ? busy / empty : 0;
    state.counters["whole_decode_ms"] = onThread;
}
BENCHMARK(BM_RemoteLargeFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// Runs fn and keeps the slowest call.
void timed(double* worst, const std::function<void()>& fn)
{
    const auto t0 = Clock::now();
    fn();
    *worst = std::max(*worst, msSince(t0));
}

void BM_Queue1000Files(benchmark::State& state)
{
    constexpr int kTasks = 1000;
    constexpr int kRunning = 200;
    constexpr int kReports = 1000; // one second of reports
    double worstAdd = 0, worstBegin = 0, worstProgress = 0, worstEnd = 0, pauseAll = 0, deleteAll = 0;
    double worstDeleteTurn = 0;
    int deleteTurns = 1;
    double baseline = 0;
    for (auto _ : state) {
        DKFileDockPage page;
        for (int h = 1; h <= kTasks; ++h)
            timed(&worstAdd, [&] {
                page.addTsfTask(false, kMac, QStringLiteral("A-01"), uint(h), QStringLiteral("F%1.xsd").arg(h),
                                QStringLiteral("/tmp/F%1.slw").arg(h), QStringLiteral("/Work/F%1.xsd").arg(h));
            });
        // The last rows are the ones the server works on: the slowest scan.
        const int first = kTasks - kRunning + 1;
        for (int h = first; h <= kTasks; ++h)
            timed(&worstBegin, [&] { page.beginTransfer(uint(h), 0, 1 << 20); });
        for (int r = 0; r < kReports; ++r) {
            const int h = first + r % kRunning;
            timed(&worstProgress, [&] { page.updatePercentToShowM(uint(h), (r + 1) * 1000, 1 << 20); });
        }
        for (int h = first; h < first + 100; ++h)
            timed(&worstEnd, [&] { page.endFileTransfer(uint(h), kMac, true); });
        const auto p0 = Clock::now();
        page.on_btn_pause_clicked();
        pauseAll = msSince(p0);
        // 全部删除 works over turns of the event loop: the click's own turn
        // and every later one are timed; deleteAll is the whole removal.
        page.form()->tabWidget->setCurrentIndex(0);
        const auto d0 = Clock::now();
        timed(&worstDeleteTurn, [&] { page.on_btn_cancel_clicked(); });
        while (page.form()->tableWidget_tsfing->rowCount() > 0) {
            timed(&worstDeleteTurn, [] { QCoreApplication::processEvents(); });
            ++deleteTurns;
        }
        deleteAll = msSince(d0);
        // Baseline: filling the same number of plain table cells.
        QTableWidget plain(kTasks, 5);
        const auto b0 = Clock::now();
        for (int r = 0; r < kTasks; ++r)
            for (int c = 0; c < 5; ++c)
                plain.setItem(r, c, new QTableWidgetItem(QString::number(r)));
        baseline = msSince(b0);
    }
    state.counters["worst_add_ms"] = worstAdd;
    state.counters["worst_begin_ms"] = worstBegin;
    state.counters["worst_progress_ms"] = worstProgress;
    state.counters["worst_end_ms"] = worstEnd;
    state.counters["pause_all_ms"] = pauseAll;
    state.counters["delete_all_ms"] = deleteAll;
    state.counters["delete_worst_turn_ms"] = worstDeleteTurn;
    state.counters["delete_turns"] = deleteTurns;
    state.counters["baseline_fill_ms"] = baseline;
}
BENCHMARK(BM_Queue1000Files)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    ZVDBSqlite::instance();
    const int rc = zvBenchRun(&argc, argv);
    QDealCenter::instance()->shutdown();
    ZVDBSqlite::instance()->shutdown();
    ZVDatabasePool::instance()->shutdown();
    zvapi_fini();
    return rc;
}
