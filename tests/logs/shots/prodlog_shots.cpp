// Screenshots of the production log page for a person to look at, reached
// as a user reaches it: the LAN test peer with its seed, the program's main
// window, the administrator's login, the work area's log button, the
// switch to the older page (旧版本切换), then a query of all seven tabs for
// the six machines of the seeded log days over those three days. Runs on a
// real display (Xvfb at 1920x1080):
//   prodlog_shots <output folder>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cstdio>

#include "dklogtable.h"
#include "mainwindow.h"
#include "qdealcenter.h"
#include "shell_testing.h"
#include "shellapp.h"
#include "zv_crc.h"
#include "zvlogpage.h"
#include "zvlogservices.h"
#include "zvlotshowmodule.h"

namespace {

// The machine picker answers with the six machines; everything else is the
// program's own road.
struct PickSix : ZVLogServices {
    PickSix() { install(this); }
    ~PickSix() override { install(nullptr); }
    bool pickMachines(QStringList* uuids) override
    {
        *uuids = machines;
        return true;
    }
    QStringList machines;
};

void settle()
{
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: prodlog_shots <output folder>\n");
        return 2;
    }
    peertest::privateHome();
    shell::setApplicationAttributes();
    QApplication app(argc, argv);
    shell::configureApplication();
    zvapi_init(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    int code = 0;
    {
        const LanPeerSeed seed = peertest::loadSeed();
        peertest::PeerOnFreePort peer(seed);
        if (!peer.start())
            return 1;
        shelltest::RecordingSeam seam;
        MainWindow window;
        window.show();
        settle();
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        if (!shelltest::loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"))) {
            std::fprintf(stderr, "prodlog_shots: no login\n");
            return 1;
        }
        PickSix services;
        for (const mac_info& m : seed.machines)
            if (QStringList{"A-02", "A-03", "A-04", "C-02", "C-03", "C-04"}.contains(m.macName))
                services.machines << m.uuid;

        if (auto* logs = window.findChild<QAbstractButton*>(QStringLiteral("toolBtn_macsLogs")))
            logs->click();
        settle();
        ZVLogPage* logPage = window.workArea()->findChild<ZVLogPage*>();
        if (!logPage)
            return 1;
        if (auto* older = logPage->findChild<QPushButton*>(QStringLiteral("btn_oldVersion")))
            older->click();
        settle();
        DKLogTable* page = logPage->oldPage();
        page->findChild<QDateEdit*>(QStringLiteral("dateEdit_beginDate"))->setDate(QDate(2024, 5, 13));
        page->findChild<QDateEdit*>(QStringLiteral("dateEdit_endDate"))->setDate(QDate(2024, 5, 15));
        for (int i = 0; i < 7; ++i)
            if (QCheckBox* box = page->tabCheckBox(i))
                box->setChecked(true);
        page->findChild<QPushButton*>(QStringLiteral("btn_queryMulti"))->click();
        if (!QTest::qWaitFor([&] { return page->tableOf(1)->rowCount() > 0 && !page->fillPending(); }, 15000)) {
            std::fprintf(stderr, "prodlog_shots: no rows\n");
            code = 1;
        }
        settle();
        const auto shot = [&](const QString& name) {
            settle();
            window.grab().save(QDir(out).filePath(name + QStringLiteral(".png")));
            std::printf("%s\n", qPrintable(name));
        };
        auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        const char* const names[] = {"summary", "process", "runtime", "faults", "alarms", "stops", "production_stops"};
        for (int i = 0; i < 7; ++i) {
            tabs->setCurrentIndex(i);
            shot(QStringLiteral("prodlog_%1_%2").arg(i).arg(QLatin1String(names[i])));
        }
        tabs->setCurrentIndex(0);
        auto* basis = page->findChild<QComboBox*>(QStringLiteral("comboBoxStatistic"));
        basis->setCurrentIndex(1);
        shot(QStringLiteral("prodlog_0_summary_machine_first"));
        basis->setCurrentIndex(2);
        shot(QStringLiteral("prodlog_0_summary_operator_first"));

        peertest::logout(QDealCenter::instance(), peer.peer());
    }
    shell::shutdown();
    zvapi_fini();
    return code;
}
