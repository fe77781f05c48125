// The login as a user sees it: from the click on 登录 to the first paint of
// the work area, with the real busy indicator running modally in between,
// at 20 and at 1000 machines, on the offscreen platform and on an X server
// (Xvfb, started for the run where there is no display). Each case runs in
// a child process of its own, since a process has one platform.
//
// Figures per case: the longest GUI turn from the click to the first
// painted work area, the painting turn included (the longest gap of a 5 ms
// timer, which only a turn that keeps the thread can stretch), the time to
// that paint, and on X the round trips to the server meanwhile (calls that
// wait for a reply); then the same to the filled machine tree. Baseline, in
// the same child: the same timer for 100 ms (about the time to a filled
// work area) on the event loop with the login dialog shown and nothing to
// do. Nothing sleeps between looks (see zvbench::spinUntil).
// ZV_BENCH_PLANT_MS=80 plants an 80 ms turn at the work area's first paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>

#include "lanpeer.h"
#include "lanpeerseed.h"
#include "mainwindow.h"
#include "qdealcenter.h"
#include "shellapp.h"
#include "zv_bench_gui.h"
#include "zv_bench_main.h"
#include "zvcustomtreeview.h"
#include "zvlotshowmodule.h"

// ---- X round trips: every reply the client waits for passes here. The
// program exports its symbols, so the platform plugin's calls reach this
// definition first.
namespace {
std::atomic<long> g_roundTrips{0};
std::atomic<bool> g_counting{false};
// With ZV_BENCH_TRIPS set, where each counted round trip came from.
const bool g_traceTrips = qEnvironmentVariableIsSet("ZV_BENCH_TRIPS");
void noteTrip()
{
    if (!g_counting)
        return;
    ++g_roundTrips;
    if (g_traceTrips) {
        void* frames[24];
        const int n = backtrace(frames, 24);
        std::fprintf(stderr, "---- round trip %ld\n", long(g_roundTrips));
        backtrace_symbols_fd(frames, n, 2);
    }
}
}

extern "C" {
struct xcb_connection_t;
struct xcb_generic_error_t;
typedef struct {
    unsigned int sequence;
} xcb_void_cookie_t;

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e)
{
    using Fn = void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "xcb_wait_for_reply"));
    noteTrip();
    return real(c, request, e);
}

void* xcb_wait_for_reply64(xcb_connection_t* c, unsigned long long request, xcb_generic_error_t** e)
{
    using Fn = void* (*)(xcb_connection_t*, unsigned long long, xcb_generic_error_t**);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "xcb_wait_for_reply64"));
    noteTrip();
    return real(c, request, e);
}

xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie)
{
    using Fn = xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "xcb_request_check"));
    noteTrip();
    return real(c, cookie);
}
}

namespace {

char* g_self = nullptr;

int countMachines(QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    int n = 0;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        n += model->rowCount(index) ? countMachines(model, index) : (parent.isValid() && parent.parent().isValid());
    }
    return n;
}

// With ZV_BENCH_PLANT_MS=N the work area's first paint keeps the GUI
// thread N ms longer, a known turn to check the figures against: "to
// paint" and "to filled" must be at least N.
class PlantedTurn : public QObject
{
public:
    explicit PlantedTurn(QWidget* target)
        : m_ms(qEnvironmentVariableIntValue("ZV_BENCH_PLANT_MS"))
    {
        if (m_ms > 0)
            target->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && m_ms > 0) {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < m_ms) {
            }
            m_ms = 0;
            o->removeEventFilter(this);
        }
        return false;
    }

private:
    int m_ms;
};

// One login in this process; prints its figures on one line.
int childLogin(int argc, char** argv, int machines)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    shell::setApplicationAttributes();
    QApplication app(argc, argv);
    shell::configureApplication();
    zvBenchStartRuntime(argc, argv);

    LanPeerSeed base;
    QString error;
    LanPeerSeed::load(LanPeerSeed::defaultPath(), &base, &error);
    LanPeerThread peerThread(machines == 20 ? base : LanPeerSeed::scaled(base, machines));
    peerThread.peer()->listen(0);
    qputenv("ZV_LAN_PORT", QByteArray::number(peerThread.peer()->port()));

    int code = 1;
    {
        MainWindow window;
        if (QTest::qWaitFor([&] { return window.loginDialog()->isVisible(); }, 10000)) {
            window.loginDialog()->ipEdit()->setText(QStringLiteral("127.0.0.1"));
            window.loginDialog()->userEdit()->setText(QStringLiteral("admin"));
            window.loginDialog()->passwordEdit()->setText(QStringLiteral("Adm1n-peer"));
            QTest::qWait(300); // the dialog shown and settled
            // The baseline: the same timer on the loop with nothing to do,
            // as long as a login takes to paint.
            const double idleMs = zvbench::idleLongestTurnMs(100);
            QTreeView* view = window.workArea()->machineTree()->treeView();
            long tripsAtPaint = -1;
            const PlantedTurn planted(window.workArea());
            // The click's own turn runs the busy indicator's loop; what
            // follows it is measured by the ticks inside that loop.
            const zvbench::TurnsToPaint turns = zvbench::measureTurnsToPaint(
                window.workArea(),
                [&] {
                    g_roundTrips = 0;
                    g_counting = true;
                    QTest::mouseClick(window.loginDialog()->loginButton(), Qt::LeftButton);
                },
                [&] { return view->model() && countMachines(view->model()) == machines; }, 60000,
                [&] {
                    tripsAtPaint = g_roundTrips;
                    g_counting = false;
                });
            if (turns.filledMs >= 0) {
                std::printf("result paint_ms=%.1f longest_turn_to_paint_ms=%.1f roundtrips_to_paint=%ld "
                            "filled_ms=%.1f longest_turn_to_filled_ms=%.1f idle_longest_turn_ms=%.1f\n",
                            turns.paintMs, turns.longestToPaintMs, tripsAtPaint, turns.filledMs,
                            turns.longestToFilledMs, idleMs);
                std::fflush(stdout);
                code = 0;
            }
            QTest::mouseClick(window.workArea()->button(QStringLiteral("toolBtnLogOut")), Qt::LeftButton);
        }
        shell::shutdown();
    }
    zvapi_fini();
    return code;
}

// Runs one case in a child and sets the benchmark's counters from it.
void runCase(benchmark::State& state, bool onX)
{
    const int machines = int(state.range(0));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZV_TRACE_SINK"), QStringLiteral("off"));
    QString program = QString::fromLocal8Bit(g_self);
    QStringList args{QStringLiteral("--child-login"), QString::number(machines)};
    if (onX) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!env.contains(QStringLiteral("DISPLAY"))) {
            const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
            if (xvfb.isEmpty()) {
                state.SkipWithError("no display and no xvfb-run");
                return;
            }
            args.prepend(program);
            args = QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1920x1080x24")}
                + args;
            program = xvfb;
        }
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    for (auto _ : state) {
        child.start(program, args);
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
            state.SkipWithError("the child did not finish");
            return;
        }
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        const int at = out.indexOf(QLatin1String("result "));
        if (at < 0) {
            state.SkipWithError("the child logged in to no work area");
            return;
        }
        const QStringList fields = out.mid(at + 7).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
        for (const QString& f : fields) {
            const QString name = f.section(QLatin1Char('='), 0, 0);
            if (!onX && name == QLatin1String("roundtrips_to_paint"))
                continue;
            state.counters[name.toStdString()] = f.section(QLatin1Char('='), 1).toDouble();
        }
    }
}

void BM_LoginToWorkAreaOffscreen(benchmark::State& state)
{
    runCase(state, false);
}
BENCHMARK(BM_LoginToWorkAreaOffscreen)->Arg(20)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoginToWorkAreaOnX(benchmark::State& state)
{
    runCase(state, true);
}
BENCHMARK(BM_LoginToWorkAreaOnX)->Arg(20)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    g_self = argv[0];
    if (argc > 2 && std::strcmp(argv[1], "--child-login") == 0)
        return childLogin(1, argv, std::atoi(argv[2]));
    QCoreApplication app(argc, argv);
    return zvBenchRun(&argc, argv);
}
