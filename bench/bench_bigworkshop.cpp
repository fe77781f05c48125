// Every page of the client against the big workshop (500 machines, a month
// of logs, 5000 files in a folder, 300 orders): the time from the login
// click to the full machine tree, and for each page the time its button
// click takes, the time until the GUI thread settles, and the longest gap
// of a 5 ms GUI timer meanwhile (the figure that says whether the window
// stayed responsive). Memory (VmRSS, VmHWM) after each step.
//
// Not a Google Benchmark: one pass, one table. With ZV_BENCH_SLOW_EVENTS set,
// every event delivery on the GUI thread over 50 ms is printed with its
// receiver class, which names the culprit of a stall.
#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

#include "dkmodalseam.h"
#include "zv_bench_gui.h"
#include "dktreeitemmodel.h"
#include "lanpeer.h"
#include "lanpeerseed.h"
#include "mainwindow.h"
#include "qdealcenter.h"
#include "shellapp.h"
#include "userlogindlg.h"
#include "zvcustomtreeview.h"
#include "zvlotshowmodule.h"
#include "zvquerypage.h"
#include "zvdatetimeedit.h"
#include "zv_crc.h"

namespace {

// Gives current and peak resident memory as "VmRSS / VmHWM", taken from the process's status file.
// The 6 skipped characters are the label with its colon, and simplified() strips the padding,
// leaving text such as "1234 kB". If the file cannot be read, both figures stay empty.
QString memory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    QString rss, hwm;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            rss = QString::fromLatin1(line.mid(6).simplified());
        if (line.startsWith("VmHWM:"))
            hwm = QString::fromLatin1(line.mid(6).simplified());
    }
    return rss + QStringLiteral(" / ") + hwm;
}

// The fullest item views on screen, to see that a page really filled.
QString shownRows()
{
    // rowCount() without a parent counts top-level rows only, so a tree shows up with the number
    // of its root rows, not of all its entries.
    QList<QPair<int, QString>> views;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QAbstractItemView* view : top->findChildren<QAbstractItemView*>()) {
            if (view->isVisible() && view->model() && view->model()->rowCount() > 0)
                views.append({view->model()->rowCount(), view->objectName()});
        }
    }
    // Largest first, because only the first three views are printed.
    std::sort(views.begin(), views.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList parts;
    for (int i = 0; i < views.size() && i < 3; ++i)
        parts << QStringLiteral("%1:%2").arg(views.at(i).second).arg(views.at(i).first);
    return parts.join(QLatin1Char(' '));
}

// Walks the tree depth first and returns the entry with the zero-based number `wanted`, or an
// invalid index. `seen` is shared by all levels of the recursion, so the numbering runs on across
// groups. The model must really be a DKTreeItemModel, as the cast is unchecked.
QModelIndex findEntry(QAbstractItemModel* model, int* seen, int wanted, const QModelIndex& parent = QModelIndex())
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const DKTreeItem* item = static_cast<DKTreeItemModel*>(model)->itemFromIndex(index);
        if (item->type == DKTreeItem::Entry) {
            // Compares first and counts afterwards: with wanted = 0 the first entry is returned
            // and seen ends at 1.
            if ((*seen)++ == wanted)
                return index;
        } else if (model->rowCount(index)) {
            const QModelIndex found = findEntry(model, seen, wanted, index);
            if (found.isValid())
                return found;
        }
    }
    return QModelIndex();
}

int countEntries(QAbstractItemModel* model)
{
    int seen = 0;
    // The count starts at 0 and never equals -1, so the search visits the whole tree and leaves
    // the total in seen.
    findEntry(model, &seen, -1);
    return seen;
}

// Runs the event loop for `settleMs` after `action` and prints one row.
void measure(const char* step, int settleMs, const std::function<void()>& action)
{
    // Started ahead of the action, so that the time in which the action itself holds up the GUI
    // thread lies within the watched span.
    zvbench::TickWatch ticks;
    ticks.start();
    QElapsedTimer clock;
    clock.start();
    action();
    const double actionMs = clock.nsecsElapsed() / 1e6;
    QTest::qWait(settleMs);
    // The settled figure is never below the action time: an action of 120 ms with the last stall
    // ending at 900 ms gives 900, and with no later stall it gives 120. Memory and rows are read
    // here, after the wait, so they describe the settled page.
    std::printf("%-22s action %8.1f ms  settled %8.1f ms  longest gap %8.1f ms  rss/hwm %s  rows %s\n", step,
                actionMs, std::max(actionMs, ticks.lastStallEndMs), ticks.longestMs, qPrintable(memory()),
                qPrintable(shownRows()));
    // Shows each row at once even when the output goes to a pipe or file, where it would otherwise
    // stay buffered.
    std::fflush(stdout);
}

} // namespace

// Times the event deliveries of the GUI thread. Deliveries nest, since a handler may send further
// events, so one stall can print several lines, the innermost first.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        // Only the GUI thread's events: the in-process peer has its own.
        if (!m_watch || receiver->thread() != thread())
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        // Class, name and type are copied before the delivery because the receiver may be deleted
        // by it; neither pointer is used afterwards.
        const QByteArray cls = receiver->metaObject()->className();
        const QByteArray name = receiver->objectName().toLatin1();
        const int type = event->type();
        const bool result = QApplication::notify(receiver, event);
        const qint64 ms = clock.elapsed();
        if (ms > 50)
            std::fprintf(stderr, "  slow event: %lld ms, %s %s, type %d\n", static_cast<long long>(ms),
                         cls.constData(), name.constData(), type);
        return result;
    }
    // The variable only has to exist; its value is not looked at.
    bool m_watch = qEnvironmentVariableIsSet("ZV_BENCH_SLOW_EVENTS");
};

int main(int argc, char** argv)
{
    // The final 0 keeps a platform that the caller has already set. Like HOME below, it has to be
    // in place before the application object is created.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    shell::setApplicationAttributes();
    TimingApplication app(argc, argv);
    shell::configureApplication();
    zvapi_init(argc, argv);
    // Only the first argument is examined, so --small and --live-only cannot be combined.
    const bool small = argc > 1 && qstrcmp(argv[1], "--small") == 0;
    // --live-only: login, then only the live pushes (for a profiler).
    const bool liveOnly = argc > 1 && qstrcmp(argv[1], "--live-only") == 0;

    LanPeerSeed base;
    QString error;
    LanPeerSeed::load(LanPeerSeed::defaultPath(), &base, &error);
    const LanPeerSeed seed = small ? base : LanPeerSeed::bigWorkshop(base);
    std::printf("seed: %d machines, %d runs, %d production, %d operators, %d orders\n", int(seed.machines.size()),
                int(seed.runs.size()), int(seed.production.size()), int(seed.operators.size()),
                int(seed.orders.size()));
    {
        // The enclosing block destroys the window first and the peer thread last, all before
        // zvapi_fini() runs.
        LanPeerThread peerThread(seed);
        LanPeer* peer = peerThread.peer();
        // The peer runs in its own thread. The blocking call returns only after listen() has, so
        // that the port read on the next line is the one in use.
        QMetaObject::invokeMethod(peer, [peer] { peer->listen(0); }, Qt::BlockingQueuedConnection);
        qputenv("ZV_LAN_PORT", QByteArray::number(peer->port()));
        zvbench::SilentSeam seam;
        DKModalSeam::install(&seam);

        MainWindow window;
        if (!QTest::qWaitFor([&] { return window.loginDialog()->isVisible(); }, 10000))
            std::printf("no login dialog\n");
        window.loginDialog()->ipEdit()->setText(QStringLiteral("127.0.0.1"));
        window.loginDialog()->userEdit()->setText(QStringLiteral("admin"));
        window.loginDialog()->passwordEdit()->setText(QStringLiteral("Adm1n-peer"));
        ZVloTShowModule* area = window.workArea();
        QTreeView* view = area->machineTree()->treeView();
        const int machines = int(seed.machines.size());
        std::printf("before login: rss/hwm %s\n", qPrintable(memory()));
        // The action itself waits for the tree to hold as many entries as the seed has machines,
        // so here the action column is the time from login to full tree, capped at 60 seconds.
        measure("login to full tree", 3000, [&] {
            QTest::mouseClick(window.loginDialog()->loginButton(), Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return view->model() && countEntries(view->model()) == machines; }, 60000))
                std::printf("tree never full\n");
        });
        // Setting the current index does not emit clicked(), which Qt sends for mouse clicks, so
        // the signal is emitted by hand for the slots connected to it.
        const auto select = [&](int n) {
            int seen = 0;
            const QModelIndex index = findEntry(view->model(), &seen, n);
            view->setCurrentIndex(index);
            emit view->clicked(index);
        };
        measure("select first machine", 3000, [&] { select(0); });
        // One row of the page table: the printed label, the object name of the button to click,
        // and whether to pick a machine again once the page is open.
        struct Page {
            const char* step;
            const char* button;
            bool reselect;
        };
        const Page pages[] = {
            {"logs page", "toolBtn_macsLogs", true},
            {"files page", "toolBtn_fileManager", true},
            {"remote page", "toolBtn_remotePage", false},
            {"machine data page", "toolBtn_MacPage", true},
            {"statistics panel", "toolBtn_panelPage", false},
            {"group management", "toolBtn_groupManagement", false},
            {"OEE", "toolBtn_oee", false},
            {"workshop plans", "toolBtn_plan", false},
            {"permissions", "toolBtn_permission", false},
        };
        for (const Page& page : pages) {
            if (liveOnly)
                break;
            QToolButton* button = area->button(QString::fromLatin1(page.button));
            if (!button) {
                std::printf("%-28s no button\n", page.step);
                continue;
            }
            // A modal dialog closes itself after a while.
            QTimer closer;
            // A dialog run with its own event loop would keep the click below from returning. The
            // timer still fires inside that loop and closes one dialog per tick, so such a page
            // can show up to about 4000 ms of action time.
            QObject::connect(&closer, &QTimer::timeout, [] {
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
            });
            closer.start(4000);
            measure(page.step, 5000, [&] {
                QTest::mouseClick(button, Qt::LeftButton);
                if (page.reselect) {
                    // Machine 0 is normally current already, so going to machine 1 first makes the
                    // return to 0 a real change of selection. The next page then starts from the
                    // same machine.
                    select(1);
                    select(0);
                }
            });
        }
        // Back to the log page: every machine's month at once.
        QTest::mouseClick(area->button(QStringLiteral("toolBtn_macsLogs")), Qt::LeftButton);
        ZVQueryPage* query = area->findChild<ZVQueryPage*>();
        auto* begin = query ? query->findChild<ZVDateTimeEdit*>(QStringLiteral("dateTimeEdit_beginDate")) : nullptr;
        // begin is set only when query was found, so this test also covers the use of query in the
        // lambda below.
        if (begin && !liveOnly) {
            begin->setDate(QDate::currentDate().addDays(-30));
            QStringList uuids;
            for (const mac_info& m : seed.machines)
                uuids << m.uuid;
            measure("logs: month, all", 8000, [&] { query->queryLogs(uuids); });
        }
        // Live pushes from every working machine, each page in turn.
        QMetaObject::invokeMethod(peer, [peer] { peer->setLiveInterval(1000); peer->setStateInterval(20); },
                                  Qt::BlockingQueuedConnection);
        // The action is empty: the row shows what the pushes alone cost the GUI thread during
        // these 5 seconds.
        measure("live: logs page", 5000, [] {});
        for (const Page& page : pages) {
            if (qstrcmp(page.button, "toolBtn_groupManagement") == 0)
                continue;
            // Clicked outside measure(), so the switch itself does not count as action time; work
            // it leaves queued still falls into the measured span.
            QTest::mouseClick(area->button(QString::fromLatin1(page.button)), Qt::LeftButton);
            // The joined label is a temporary that lives until the whole call ends, so its pointer
            // stays valid throughout measure().
            measure((QByteArray("live: ") + page.step).constData(), 5000, [] {});
        }
        QMetaObject::invokeMethod(peer, [peer] { peer->setLiveInterval(0); peer->setStateInterval(0); },
                                  Qt::BlockingQueuedConnection);
        // seam is local to this block, so it is taken out of use before it is destroyed.
        DKModalSeam::install(nullptr);
        shell::shutdown();
    }
    zvapi_fini();
    return 0;
}
