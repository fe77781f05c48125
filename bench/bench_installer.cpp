// Installer hot paths against same-run baselines:
//   install 10 000 files of 4 KiB     vs writing the same bytes with QFile
//   install 200 MB in four files      vs writing the same bytes with QFile
//   packing the installer folder      vs zlib deflate of the same bytes in one buffer
// "Install" is the extraction into a staging folder (names checked, CRCs
// verified) plus the move into place. Each install also reports the longest
// stall of a GUI-thread event loop that receives the per-entry progress.
// ZV_BENCH_INSTALL_MB changes the size of the large set (default 200).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>

#include <atomic>
#include <cstdlib>
#include <zlib.h>

#include "zvarchive.h"
#include "zvinstallsteps.h"

namespace {

struct DataSet {
    QString folder;  // the files as they lie in an installer folder
    QString package; // packed with the installer's own packer
    QList<QPair<QString, QByteArray>> files;
    qint64 bytes = 0;
};

// Half random, half repeated text: roughly what a program folder compresses like.
QByteArray content(int size, quint32 seed)
{
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    const QByteArray text("machine state run-time alarm abnormal stop needle thread bobbin template ");
    for (int i = 0; i < size; ++i)
        b[i] = (i / 512) % 2 ? char(rng.generate()) : text.at(i % text.size());
    return b;
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

DataSet makeSet(const QString& name, int count, int size)
{
    DataSet s;
    s.folder = scratch().path() + "/" + name;
    s.package = scratch().path() + "/" + name + ".zip";
    for (int i = 0; i < count; ++i) {
        const QString rel = QStringLiteral("d%1/f%2.bin").arg(i / 500).arg(i);
        s.files.append({rel, content(size, quint32(i + 1))});
        s.bytes += size;
    }
    for (const auto& f : s.files) {
        QDir().mkpath(QFileInfo(s.folder + "/" + f.first).absolutePath());
        QFile out(s.folder + "/" + f.first);
        out.open(QIODevice::WriteOnly);
        out.write(f.second);
    }
    zvarchive::packFolder(s.package, s.folder, QString(), nullptr);
    return s;
}

DataSet& smallSet()
{
    static DataSet s = makeSet("small", 10000, 4096);
    return s;
}

DataSet& largeSet()
{
    static DataSet s = [] {
        const int mb = qEnvironmentVariableIsSet("ZV_BENCH_INSTALL_MB") ? qEnvironmentVariableIntValue("ZV_BENCH_INSTALL_MB") : 200;
        return makeSet("large", 4, mb * 1024 * 1024 / 4);
    }();
    return s;
}

// One install with progress queued to this (GUI) thread while its event
// loop runs; returns the longest gap between two timer ticks in ms.
double installOnce(const DataSet& s, const QString& target)
{
    QObject receiver;
    std::atomic<int> seen{0};
    QStringList parents;
    QString error;
    const QString staging = zvinstall::makeStagingFolder(target, &parents, &error);
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, worst = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = qMax(worst, now - last);
        last = now;
    });
    tick.start();
    // Progress reaches the GUI thread the way the option page sends it: one
    // queued call at a time carrying the latest count.
    std::atomic<bool> posted{false};
    auto future = QtConcurrent::run([&] {
        const auto r = zvarchive::extractPackage(s.package, staging, nullptr, [&](int done) {
            if (posted.exchange(true))
                return;
            QMetaObject::invokeMethod(&receiver, [&, done] {
                posted = false;
                seen = done;
            }, Qt::QueuedConnection);
        });
        const QString moved = r.ok ? zvinstall::moveIntoPlace(staging, target) : r.error;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        return moved;
    });
    loop.exec();
    future.waitForFinished();
    QCoreApplication::processEvents();
    if (!future.result().isEmpty())
        qFatal("install failed: %s", qPrintable(future.result()));
    return worst / 1e6;
}

void writeWithQFile(const DataSet& s, const QString& target)
{
    for (const auto& f : s.files) {
        const QString path = target + "/" + f.first;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(f.second);
    }
}

void BM_Install(benchmark::State& state, DataSet& (*set)())
{
    const DataSet& s = set();
    const QString target = scratch().path() + "/installed";
    double worst = 0;
    for (auto _ : state) {
        worst = qMax(worst, installOnce(s, target));
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * s.bytes);
    state.counters["gui_stall_ms"] = worst;
}

void BM_QFileBaseline(benchmark::State& state, DataSet& (*set)())
{
    const DataSet& s = set();
    const QString target = scratch().path() + "/baseline";
    for (auto _ : state) {
        writeWithQFile(s, target);
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * s.bytes);
}

void BM_Pack(benchmark::State& state)
{
    const DataSet& s = smallSet();
    const QString zip = scratch().path() + "/repack.zip";
    for (auto _ : state)
        zvarchive::packFolder(zip, s.folder, QString(), nullptr);
    state.SetBytesProcessed(state.iterations() * s.bytes);
}

void BM_ZlibDeflateBaseline(benchmark::State& state)
{
    const DataSet& s = smallSet();
    QByteArray all;
    for (const auto& f : s.files)
        all += f.second;
    std::vector<Bytef> out(compressBound(uLong(all.size())));
    for (auto _ : state) {
        uLongf n = out.size();
        compress2(out.data(), &n, reinterpret_cast<const Bytef*>(all.constData()), uLong(all.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * all.size());
}

BENCHMARK_CAPTURE(BM_Install, files10000x4KiB, smallSet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_QFileBaseline, files10000x4KiB, smallSet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Install, large4files, largeSet)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_QFileBaseline, large4files, largeSet)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZlibDeflateBaseline)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
