// Screenshots of the log query page for a person to look at, reached as a
// user reaches it: the LAN test peer with its seed, the program's main
// window, the administrator's login, the work area's log button, then the
// six machines of the seeded log days over those three days. Runs on a real
// display (Xvfb at 1920x1080):
//   logs_shots <output folder>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <cstdio>

#include "mainwindow.h"
#include "qdealcenter.h"
#include "shell_testing.h"
#include "shellapp.h"
#include "zv_crc.h"
#include "zvdatetimeedit.h"
#include "zvlogpage.h"
#include "zvlogservices.h"
#include "zvlotshowmodule.h"
#include "zvqueryabnormalpage.h"
#include "zvqueryalarmpage.h"
#include "zvquerypage.h"
#include "zvqueryprocesspage.h"
#include "zvqueryruntimepage.h"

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

bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 15000);
}

template <typename W>
W* child(QWidget* parent, const char* name)
{
    W* w = parent->findChild<W*>(QString::fromLatin1(name));
    if (!w)
        std::fprintf(stderr, "logs_shots: no %s\n", name);
    return w;
}

void click(QWidget* parent, const char* name)
{
    if (auto* box = child<QAbstractButton>(parent, name))
        box->click();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: logs_shots <output folder>\n");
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
            std::fprintf(stderr, "logs_shots: no login\n");
            return 1;
        }
        PickSix services;
        for (const mac_info& m : seed.machines)
            if (QStringList{"A-02", "A-03", "A-04", "C-02", "C-03", "C-04"}.contains(m.macName))
                services.machines << m.uuid;

        click(&window, "toolBtn_macsLogs");
        settle();
        ZVLogPage* logPage = window.workArea()->findChild<ZVLogPage*>();
        ZVQueryPage* query = logPage ? logPage->queryPage() : nullptr;
        if (!query)
            return 1;
        query->beginEdit()->setDate(QDate(2024, 5, 13));
        query->endEdit()->setDate(QDate(2024, 5, 15));
        query->queryMultiMacs();
        ZVQueryProcessPage* process = query->processTab();
        if (!waitFor([&] { return process->model()->rowCount() > 0; })) {
            std::fprintf(stderr, "logs_shots: no process rows\n");
            code = 1;
        }
        settle();
        const auto shot = [&](const char* name) {
            settle();
            window.grab().save(QDir(out).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
            std::printf("%s\n", name);
        };
        QTabWidget* tabs = query->tabWidget();

        // Process: totals (mode 0) with all three keys, by date (mode 1)
        // with the durations, then the detail rows (mode 2) with standby.
        tabs->setCurrentIndex(0);
        for (const char* key : {"checkBox_file", "checkBox_mac", "checkBox_operator"})
            if (auto* b = child<QCheckBox>(process, key); b && !b->isChecked())
                b->click();
        for (const char* opt : {"checkBox_date", "checkBox_startTime", "checkBox_showProcessTime", "checkBox_showStop",
                                "checkBox_standby"})
            if (auto* b = child<QCheckBox>(process, opt); b && b->isChecked())
                b->click();
        shot("process_mode0_totals");
        click(process, "checkBox_date");
        click(process, "checkBox_showProcessTime");
        click(process, "checkBox_showStop");
        shot("process_mode1_bydate");
        click(process, "checkBox_startTime");
        click(process, "checkBox_standby");
        shot("process_mode2_detail");

        // Run time merged per date and machine.
        tabs->setCurrentIndex(1);
        ZVQueryRuntimePage* runtime = query->runtimeTab();
        if (auto* b = child<QCheckBox>(runtime, "checkBox_merge"); b && !b->isChecked())
            b->click();
        click(runtime, "checkBox_processTime");
        shot("runtime_merged");

        // Abnormal stops merged by date, machine and reason.
        tabs->setCurrentIndex(2);
        ZVQueryAbnormalPage* abnormal = query->abnormalTab();
        for (const char* key : {"checkBox_date", "checkBox_mac"})
            if (auto* b = child<QCheckBox>(abnormal, key); b && !b->isChecked())
                b->click();
        if (auto* b = child<QCheckBox>(abnormal, "checkBox_merge"); b && !b->isChecked())
            b->click();
        shot("abnormal_merged");

        // Alarms in detail with the solve time, then filtered by machine.
        tabs->setCurrentIndex(3);
        ZVQueryAlarmPage* alarm = query->alarmTab();
        for (const char* key : {"checkBox_date", "checkBox_mac"})
            if (auto* b = child<QCheckBox>(alarm, key); b && !b->isChecked())
                b->click();
        if (auto* b = child<QCheckBox>(alarm, "checkBox_merge"); b && b->isChecked())
            b->click();
        if (auto* b = child<QCheckBox>(alarm, "checkBox_solveTime"); b && !b->isChecked())
            b->click();
        shot("alarm_detail");
        // The filter on the machine column (key 2).
        if (auto* type = child<QComboBox>(alarm, "comboBox_filterType"))
            type->setCurrentIndex(type->findData(2));
        if (auto* filter = child<QLineEdit>(alarm, "lineEdit_filter")) {
            filter->setText(QStringLiteral("C-03"));
            click(alarm, "btnFilterQuery");
        }
        shot("alarm_filtered");

        peertest::logout(QDealCenter::instance(), peer.peer());
    }
    shell::shutdown();
    zvapi_fini();
    return code;
}
