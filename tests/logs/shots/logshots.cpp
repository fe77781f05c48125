/*
 * Brings up the program against a test peer on a free port, logs in, opens the log page and hands
 * it to the caller's function. run checks the arguments and starts and stops the process-wide
 * pieces; walk owns everything that lives for one session, so its window and peer are gone before
 * run shuts those pieces down. Session carries the window, page and naming to the body, whose
 * result becomes the exit code. Steps whose effects arrive through the event loop are followed by
 * settle.
 */
#include "logshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScreen>

#include <cstdio>

#include "mainwindow.h"
#include "qdealcenter.h"
#include "shell_testing.h"
#include "shellapp.h"
#include "zv_crc.h"
#include "zvlogpage.h"
#include "zvlogservices.h"
#include "zvlotshowmodule.h"

namespace logshots {

namespace {

// The machine picker answers with the given machines; everything else is
// the program's own road.
struct PickMachines : ZVLogServices {
    PickMachines() { install(this); }
    ~PickMachines() override { install(nullptr); }
    bool pickMachines(QStringList* uuids) override
    {
        *uuids = machines;
        return true;
    }
    QStringList machines;
};

// The work area's number of a language file name ("en"), or -1.
int languageNumber(const QString& file)
{
    // Tries the numbers 0 to 5, matching the six names in run's usage text; a further language
    // needs both extended.
    for (int lang = 0; lang <= 5; ++lang)
        if (ZVloTShowModule::languageFile(lang) == file)
            return lang;
    return -1;
}

int walk(const char* tool, const QString& out, const QString& lang,
         const std::function<int(Session&)>& body)
{
    const LanPeerSeed seed = peertest::loadSeed();
    peertest::PeerOnFreePort peer(seed);
    if (!peer.start()) {
        std::fprintf(stderr, "%s: the test peer did not start\n", tool);
        return 1;
    }
    shelltest::RecordingSeam seam;
    MainWindow window;
    window.show();
    settle();
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    if (!shelltest::loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"))) {
        std::fprintf(stderr, "%s: no login\n", tool);
        return 1;
    }
    if (!lang.isEmpty()) {
        // As the language menu does it, after the login.
        window.workArea()->switchLanguage(languageNumber(lang));
        settle();
    }
    // Installed only after the login; the destructor uninstalls it on return. Seed machines are
    // chosen by name but handed over by uuid, which is what pickMachines returns.
    PickMachines services;
    for (const mac_info& m : seed.machines)
        if (QStringList{"A-02", "A-03", "A-04", "C-02", "C-03", "C-04"}.contains(m.macName))
            services.machines << m.uuid;

    if (auto* logs = window.findChild<QAbstractButton*>(QStringLiteral("toolBtn_macsLogs")))
        logs->click();
    settle();
    ZVLogPage* logPage = window.workArea()->findChild<ZVLogPage*>();
    // Stays 1 unless the body runs, so a missing page fails the run yet still reaches the logout
    // below.
    int code = 1;
    if (logPage) {
        Session session{tool, out, lang.isEmpty() ? QString() : QLatin1Char('_') + lang, &window, logPage};
        code = body(session);
    } else {
        std::fprintf(stderr, "%s: no log page\n", tool);
    }
    peertest::logout(QDealCenter::instance(), peer.peer());
    return code;
}

} // namespace

void settle()
{
    // At most 30 rounds of about 20 ms. A round returns early once nothing is pending, so this is
    // no fixed delay; waiting for query results needs a condition, such as QTest::qWaitFor.
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Session::shot(const QString& name) const
{
    settle();
    window->grab().save(QDir(out).filePath(name + suffix + QStringLiteral(".png")));
    std::printf("%s\n", qPrintable(name + suffix));
}

void Session::complain(const char* what) const
{
    std::fprintf(stderr, "%s: %s\n", tool, what);
}

int run(int argc, char** argv, const char* tool, const std::function<int(Session&)>& body)
{
    const QString lang = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    // An empty language argument counts as none given. An unknown name is refused here, before any
    // window exists, so walk can use languageNumber's result unchecked.
    if (argc < 2 || argc > 3 || (!lang.isEmpty() && languageNumber(lang) < 0)) {
        std::fprintf(stderr, "usage: %s <output folder> [chs|cht|en|jps|kor|vtn]\n", tool);
        return 2;
    }
    peertest::privateHome();
    // Must precede the QApplication, since Qt reads some attributes while constructing it.
    shell::setApplicationAttributes();
    QApplication app(argc, argv);
    shell::configureApplication();
    zvapi_init(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    const int code = walk(tool, out, lang, body);
    shell::shutdown();
    zvapi_fini();
    return code;
}

} // namespace logshots
