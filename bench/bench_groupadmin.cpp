// The group management window at workshop scale: 1000 machines in 50
// level-2 groups, 200 client accounts and 2000 operators, logged in against
// the LAN test peer, every case measured against the same texts in a plain
// QTableWidget.
//
//   LoadAll/<tab>   one press of a tab's load-all button: every member of
//                   the kind listed and the first turn's cell widgets; the
//                   later turns that finish the rows in view are reported
//                   as counters
//   StateReports    1000 machine state reports reaching the machines tab
//                   while it lists every machine (a second's worth at one
//                   report per machine)
//
// Each number is GUI-thread time of one step; the budget is 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "dkgroupmanagementdlg.h"
#include "dkmodalseam.h"
#include "lanpeer.h"
#include "zv_bench_dispatcher.h"

namespace {

constexpr int kMachines = 1000;
constexpr int kAccounts = 200;
constexpr int kOperators = 2000;

class SilentSeam : public DKModalSeam
{
public:
    int messageBox(const QString&, const QString&, const QStringList&, QWidget*, QMessageBox::Icon) override
    {
        return 0;
    }
};

LanPeerSeed workshop()
{
    LanPeerSeed base;
    QString error;
    LanPeerSeed::load(LanPeerSeed::defaultPath(), &base, &error);
    LanPeerSeed seed = LanPeerSeed::scaled(base, kMachines);
    QStringList lv2Groups; // "lv1/lv2" of the scaled groups
    for (const QString& lv1 : seed.lv1Names) {
        if (lv1.startsWith(QStringLiteral("规模")))
            for (const QString& lv2 : seed.groups.value(lv1))
                lv2Groups << lv1 + QLatin1Char('/') + lv2;
    }
    for (int i = seed.users.size(); i < kAccounts; ++i) {
        user_info u;
        u.account = QStringLiteral("user%1").arg(i, 4, 10, QLatin1Char('0'));
        u.name = QStringLiteral("用户%1").arg(i);
        u.password = QStringLiteral("pw-%1").arg(i);
        u.permissionValue = 0x3C | ((i % 2) << 8);
        const QStringList group = lv2Groups.at(i % lv2Groups.size()).split(QLatin1Char('/'));
        u.lv1Name = group.at(0);
        u.lv2Name = group.at(1);
        seed.users << u;
    }
    for (int i = seed.operators.size(); i < kOperators; ++i) {
        const QStringList group = lv2Groups.at(i % lv2Groups.size()).split(QLatin1Char('/'));
        seed.operators << operator_user{QStringLiteral("op%1").arg(i, 5, 10, QLatin1Char('0')),
                                        QStringLiteral("操作员%1").arg(i), QStringLiteral("pw%1").arg(i), group.at(0),
                                        group.at(1), false, i % 5 == 0};
    }
    return seed;
}

// One logged-in session for the whole run.
struct Session {
    LanPeerThread peerThread{workshop()};
    SilentSeam seam;
    bool ready = false;

    Session()
    {
        DKModalSeam::install(&seam);
        LanPeer* peer = peerThread.peer();
        peer->listen(0);
        qputenv("ZV_LAN_PORT", QByteArray::number(peer->port()));
        QDealCenter* c = QDealCenter::instance();
        QMetaObject::invokeMethod(c, "login", Q_ARG(QString, QStringLiteral("127.0.0.1")),
                                  Q_ARG(QString, QStringLiteral("admin")), Q_ARG(QString, QStringLiteral("Adm1n-peer")));
        ready = QTest::qWaitFor(
            [c] {
                return c->macMap.size() == kMachines && c->operatorMap.size() == kOperators
                       && c->userMap.size() == kAccounts - 1; // the login's own account is not listed
            },
            60000);
    }
};

std::unique_ptr<Session> g_session;

Session& session()
{
    if (!g_session)
        g_session.reset(new Session);
    return *g_session;
}

// The plain table: the same texts, one item per cell.
void fillPlain(QTableWidget& table, const QList<QStringList>& rows)
{
    table.clearContents();
    table.setRowCount(0);
    table.setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            table.setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
}

QList<QStringList> texts(int type)
{
    const QDealCenter* c = QDealCenter::instance();
    QList<QStringList> rows;
    if (type == 0)
        for (const user_record* u : c->userMap)
            rows << QStringList{u->name, u->account, u->password, QString(), QString(), QString(), QString(),
                                QString(), QString(), QString(), QString(), QString()};
    else if (type == 1)
        for (const mac_record* m : c->macMap)
            rows << QStringList{QString(), m->uuid, m->name, m->ip};
    else
        for (const operator_record* o : c->operatorMap)
            rows << QStringList{o->user, o->name, o->password, QString()};
    return rows;
}

void BM_LoadAll(benchmark::State& state)
{
    if (!session().ready) {
        state.SkipWithError("the workshop never arrived");
        return;
    }
    const int type = int(state.range(0));
    DKGroupManagementDlg dlg;
    dlg.setLoginRights(true, true);
    dlg.resize(1376, 900);
    dlg.show();
    QTableWidget* table = dlg.findChild<QTableWidget*>(
        QLatin1String(type == 0 ? "tableWidget_user" : type == 1 ? "tableWidget_mac" : "tableWidget_operator"));
    dlg.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(type);
    // The first turn is timed; the cell widgets of the rows in view that it
    // left for later turns are then made turn by turn, and the longest of
    // those turns and the number of turns are reported.
    double longestLaterTurn = 0;
    double laterTurnsMs = 0;
    int laterTurns = 0;
    // Made when the last row in view has its first widget (the state
    // picture of a machine, the password of an account or operator).
    const int widgetColumn = type == 1 ? 0 : 2;
    auto rowsInViewMade = [table, widgetColumn] {
        const int last = table->rowAt(table->viewport()->height() - 1);
        const int row = last < 0 ? table->rowCount() - 1 : last;
        return row < 0 || table->cellWidget(row, widgetColumn) != nullptr;
    };
    for (auto _ : state) {
        dlg.loadAllItem(type);
        table->viewport()->repaint();
        state.PauseTiming();
        for (int turn = 0; turn < 100 && !rowsInViewMade(); ++turn) {
            QElapsedTimer clock;
            clock.start();
            QCoreApplication::processEvents();
            const double ms = clock.nsecsElapsed() / 1e6;
            longestLaterTurn = qMax(longestLaterTurn, ms);
            laterTurnsMs += ms;
            ++laterTurns;
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = table->rowCount();
    state.counters["later_turns"] = benchmark::Counter(laterTurns, benchmark::Counter::kAvgIterations);
    state.counters["longest_later_turn_ms"] = longestLaterTurn;
    state.counters["mean_later_turn_ms"] = laterTurns > 0 ? laterTurnsMs / laterTurns : 0.0;
    dlg.hide();
}
BENCHMARK(BM_LoadAll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAllPlainTable(benchmark::State& state)
{
    if (!session().ready) {
        state.SkipWithError("the workshop never arrived");
        return;
    }
    const QList<QStringList> rows = texts(int(state.range(0)));
    QTableWidget table(0, rows.value(0).size());
    table.resize(1100, 600);
    table.show();
    for (auto _ : state) {
        fillPlain(table, rows);
        table.viewport()->repaint();
    }
    state.counters["rows"] = table.rowCount();
}
BENCHMARK(BM_LoadAllPlainTable)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StateReports(benchmark::State& state)
{
    if (!session().ready) {
        state.SkipWithError("the workshop never arrived");
        return;
    }
    DKGroupManagementDlg dlg;
    dlg.setLoginRights(true, true);
    dlg.resize(1376, 900);
    dlg.show();
    dlg.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
    dlg.loadAllItem(1);
    const QStringList uuids = QDealCenter::instance()->macMap.keys();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (const QString& uuid : uuids) {
            const mac_record* m = QDealCenter::instance()->macMap.value(uuid);
            dlg.updateMacState(uuid, (m->workState + round) % 4, m->name, m->ip);
        }
        QCoreApplication::processEvents();
    }
    state.counters["reports"] = uuids.size();
}
BENCHMARK(BM_StateReports)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StateReportsPlainTable(benchmark::State& state)
{
    if (!session().ready) {
        state.SkipWithError("the workshop never arrived");
        return;
    }
    const QList<QStringList> rows = texts(1);
    QTableWidget table(0, 4);
    table.resize(1100, 600);
    table.show();
    fillPlain(table, rows);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (const QStringList& row : rows) {
            // The same find-by-uuid and text update, without pictures.
            for (int r = 0; r < table.rowCount(); ++r) {
                if (table.item(r, 1)->text() == row.at(1)) {
                    table.item(r, 2)->setText(row.at(2));
                    table.item(r, 0)->setText(QString::number(round % 4));
                    break;
                }
            }
        }
        QCoreApplication::processEvents();
    }
    state.counters["reports"] = rows.size();
}
BENCHMARK(BM_StateReportsPlainTable)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    ZVDBSqlite::instance();
    QDealCenter::instance();
    const int rc = zvBenchRun(&argc, argv);
    // The session goes while the application does not: the dispatcher's
    // client first, then the peer.
    QDealCenter::instance()->shutdown();
    g_session.reset();
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), [] {}, Qt::BlockingQueuedConnection);
    return rc;
}
