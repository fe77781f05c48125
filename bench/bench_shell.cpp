// The program's start and its biggest fill.
//
// Start-up: process start to the first show of the login dialog, median of
// ten child processes that each run main's path (first run: no settings),
// against ten children of a bare Qt program that shows an empty dialog.
//
// Fill: the login click to 1000 machines (50 level-2 groups) painted in the
// tree, with a 5 ms GUI timer running throughout; its longest wait is the
// figure that says whether the GUI stayed responsive. Baseline: the same
// timer on an otherwise empty event loop for the same time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dkmodalseam.h"
#include "zv_bench_gui.h"
#include "dktreeitemmodel.h"
#include "lanpeer.h"
#include "lanpeerseed.h"
#include "mainwindow.h"
#include "qdealcenter.h"
#include "shellapp.h"
#include "zv_bench_main.h"
#include "zvcustomtreeview.h"
#include "zvlotshowmodule.h"

namespace {

char* g_self = nullptr;

// ---- children

class ShowWatch : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            std::printf("shown\n");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

int childProgram(int argc, char** argv)
{
    shell::setApplicationAttributes();
    QApplication app(argc, argv);
    shell::configureApplication();
    zvapi_init(argc, argv);
    ShowWatch watch;
    int code = 0;
    {
        MainWindow window;
        window.loginDialog()->installEventFilter(&watch);
        code = app.exec();
        shell::shutdown();
    }
    zvapi_fini();
    return code;
}

int childBare(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShowWatch watch;
    QDialog dialog;
    dialog.installEventFilter(&watch);
    dialog.show();
    return app.exec();
}

double runChild(const char* mode, const QString& home)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZV_TRACE_SINK"), QStringLiteral("off"));
    child.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    child.start(QString::fromLocal8Bit(g_self), {QString::fromLatin1(mode)});
    if (!child.waitForStarted(10000))
        return -1;
    QByteArray out;
    while (!out.contains("shown") && child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(10000);
    return out.contains("shown") ? ms : -1;
}

double medianStartup(const char* mode)
{
    std::vector<double> times;
    for (int i = 0; i < 10; ++i) {
        QTemporaryDir home; // a first run every time
        times.push_back(runChild(mode, home.path()));
    }
    std::sort(times.begin(), times.end());
    return (times[4] + times[5]) / 2;
}

void BM_StartupToLoginDialog(benchmark::State& state)
{
    for (auto _ : state) {
        state.counters["program_ms"] = medianStartup("--child-program");
        state.counters["bare_qt_ms"] = medianStartup("--child-bare");
    }
}
BENCHMARK(BM_StartupToLoginDialog)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- fill

int countMachines(QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    int n = 0;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const DKTreeItem* item = static_cast<DKTreeItemModel*>(model)->itemFromIndex(index);
        n += item->type == DKTreeItem::Entry ? 1 : model->rowCount(index) ? countMachines(model, index) : 0;
    }
    return n;
}

void BM_LoginTo1000MachinesPainted(benchmark::State& state)
{
    LanPeerSeed base;
    QString error;
    LanPeerSeed::load(LanPeerSeed::defaultPath(), &base, &error);
    LanPeerThread peerThread(LanPeerSeed::scaled(base, 1000));
    LanPeer* peer = peerThread.peer();
    peer->listen(0);
    qputenv("ZV_LAN_PORT", QByteArray::number(peer->port()));
    zvbench::SilentSeam seam;
    DKModalSeam::install(&seam);

    MainWindow window;
    if (!QTest::qWaitFor([&] { return window.loginDialog()->isVisible(); }, 10000)) {
        state.SkipWithError("the login dialog never showed");
        return;
    }
    window.loginDialog()->ipEdit()->setText(QStringLiteral("127.0.0.1"));
    window.loginDialog()->userEdit()->setText(QStringLiteral("admin"));
    window.loginDialog()->passwordEdit()->setText(QStringLiteral("Adm1n-peer"));
    QTreeView* view = window.workArea()->machineTree()->treeView();

    // One login: the time to 1000 machines in the tree and the longest wait
    // of the 5 ms timer meanwhile; -1 when the tree never filled.
    auto fill = [&](double* fillMs, double* gapMs) {
        zvbench::TickWatch ticks;
        ticks.start();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(window.loginDialog()->loginButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return view->model() && countMachines(view->model()) == 1000; }, 60000))
            return false;
        // Painted: one more round of the loop after the last rows.
        view->viewport()->repaint();
        QCoreApplication::processEvents();
        *fillMs = clock.nsecsElapsed() / 1e6;
        *gapMs = ticks.longestMs;
        return true;
    };
    for (auto _ : state) {
        double coldMs = 0, coldGap = 0, warmMs = 0, warmGap = 0;
        if (!fill(&coldMs, &coldGap)) {
            state.SkipWithError("the tree never held 1000 machines");
            break;
        }
        // The same again after a logout: windows, fonts and icons are warm.
        QTest::mouseClick(window.workArea()->button(QStringLiteral("toolBtnLogOut")), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return window.loginDialog()->isVisible() && !QDealCenter::instance()->hasClient(); },
                             10000)) {
            state.SkipWithError("no logout");
            break;
        }
        QTest::qWait(200);
        if (!fill(&warmMs, &warmGap)) {
            state.SkipWithError("the tree never held 1000 machines again");
            break;
        }
        zvbench::TickWatch idle;
        idle.start();
        QTest::qWait(int(coldMs) + 1);
        state.counters["cold_fill_ms"] = coldMs;
        state.counters["cold_longest_tick_gap_ms"] = coldGap;
        state.counters["warm_fill_ms"] = warmMs;
        state.counters["warm_longest_tick_gap_ms"] = warmGap;
        state.counters["idle_longest_tick_gap_ms"] = idle.longestMs;
    }
    DKModalSeam::install(nullptr);
    QTest::mouseClick(window.workArea()->button(QStringLiteral("toolBtnLogOut")), Qt::LeftButton);
    shell::shutdown();
}
BENCHMARK(BM_LoginTo1000MachinesPainted)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// With ZV_BENCH_SLOW_EVENTS set, every event delivery on the GUI thread
// that takes longer than 20 ms is printed (receiver class, event type).
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!m_watch)
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const char* cls = receiver->metaObject()->className();
        const int type = event->type();
        const bool result = QApplication::notify(receiver, event);
        const qint64 ms = clock.elapsed();
        if (ms > 20)
            std::fprintf(stderr, "slow event: %lld ms, %s, type %d\n", static_cast<long long>(ms), cls, type);
        return result;
    }
    bool m_watch = qEnvironmentVariableIsSet("ZV_BENCH_SLOW_EVENTS");
};

int main(int argc, char** argv)
{
    g_self = argv[0];
    if (argc > 1 && std::strcmp(argv[1], "--child-program") == 0)
        return childProgram(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child-bare") == 0)
        return childBare(argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    shell::setApplicationAttributes();
    TimingApplication app(argc, argv);
    shell::configureApplication();
    zvBenchStartRuntime(argc, argv);
    return zvBenchRun(&argc, argv);
}
