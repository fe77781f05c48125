// The X display going away under a running client: the platform plugin ends
// the program with exit(1) from inside the event loop. The connection
// thread decoding the peer's pushes, the dispatcher and the settings store
// must be stopped before exit() destroys what they use, and an unfinished
// fetch's temporary file must go, as when the window is closed.
//
// Each case runs its own Xvfb (skipped without one) and a peer child that
// pushes live data and machine states every 20 ms, then kills the display.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "desktop_started_process.h"
#include "dkfiledockpage.h"
#include "dkfiledockpageform.h"
#include "lanpeerseed.h"
#include "mainwindow.h"
#include "shell_testing.h"
#include "shellapp.h"
#include "zvlotshowmodule.h"

using namespace shelltest;

namespace {

constexpr char kChildFolder[] = "ZV_DISPLAY_LOSS_FOLDER";
constexpr char kFetching[] = "fetching";


// An Xvfb of its own on a display number it picks itself.
class OwnDisplay
{
public:
    OwnDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        server.setProgram(xvfb);
        server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1280x800x24")});
        server.setProcessChannelMode(QProcess::SeparateChannels);
        server.start();
        if (server.waitForStarted(5000) && waitUntil([&] { return server.canReadLine(); }, 10000))
            name = QStringLiteral(":") + QString::fromLatin1(server.readLine()).trimmed();
    }
    ~OwnDisplay() { goAway(); }

    // The server ends where it stands, as a killed one or a dropped remote
    // session does.
    void goAway()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        server.kill();
        server.waitForFinished(5000);
    }

    QString name;

private:
    QProcess server;
};

// The default seed with a file of 1 MiB on A-01, fetched at 40 KiB/s: the
// fetch is still running when the display goes.
QString writeSeedWithBigFile(const QTemporaryDir& dir)
{
    QFile in(LanPeerSeed::defaultPath());
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QJsonObject seed = QJsonDocument::fromJson(in.readAll()).object();
    QJsonArray files = seed.value(QStringLiteral("machineFiles")).toArray();
    QString a01;
    for (const QJsonValue& f : qAsConst(files))
        if (f.toObject().value(QStringLiteral("path")).toString() == QStringLiteral("/Work/A01.xsd"))
            a01 = f.toObject().value(QStringLiteral("uuid")).toString();
    files.append(QJsonObject{{QStringLiteral("uuid"), a01},
                             {QStringLiteral("path"), QStringLiteral("/Work/BIG.xsd")},
                             {QStringLiteral("text"), QStringLiteral("BIG")},
                             {QStringLiteral("size"), 1 << 20}});
    seed.insert(QStringLiteral("machineFiles"), files);
    QFile out(dir.filePath(QStringLiteral("seed.json")));
    if (a01.isEmpty() || !out.open(QIODevice::WriteOnly)
        || out.write(QJsonDocument(seed).toJson()) <= 0)
        return QString();
    return out.fileName();
}

struct PeerChild {
    QTemporaryDir dir;
    QProcess process;
    QByteArray seen;
    QString port;

    bool start()
    {
        const QString seed = writeSeedWithBigFile(dir);
        if (seed.isEmpty())
            return false;
        port = startPeerChild(process, {QStringLiteral("--seed"), seed, QStringLiteral("--live"), QStringLiteral("20"),
                                        QStringLiteral("--state-interval"), QStringLiteral("20"),
                                        QStringLiteral("--transfer-pace"), QStringLiteral("1")})
                   .section(QLatin1Char(':'), -1);
        return port.toInt() > 0;
    }
    int count(const char* text)
    {
        seen += process.readAll();
        return seen.count(text);
    }
    ~PeerChild()
    {
        process.closeWriteChannel();
        process.kill();
        process.waitForFinished(5000);
    }
};

QProcessEnvironment onDisplay(const QString& display, const QString& port)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("ZV_LAN_PORT"), port);
    env.insert(QStringLiteral("ZV_TRACE_SINK"), QStringLiteral("off"));
    return env;
}

// Ended by the plugin's exit(1), not by a signal or a sanitizer's report.
void expectEndedByThePlugin(QProcess& app)
{
    const bool ended = app.waitForFinished(10000);
    if (!ended)
        app.kill();
    ASSERT_TRUE(ended);
    const QByteArray errors = app.readAllStandardError();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(app.exitCode(), 1) << errors.toStdString();
    EXPECT_FALSE(errors.contains("Sanitizer") || errors.contains("runtime error")) << errors.toStdString();
}

} // namespace

TEST(DisplayLoss, TheBuiltProgramEndsWithoutACrashWhileThePeerPushes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "needs Xvfb";
    PeerChild peer;
    ASSERT_TRUE(peer.start());
    const StoredLoginForgotten forgotten;
    storeLogin(QStringLiteral("admin"), QStringLiteral("Adm1n-peer"), true, true);
    // The connection thread is decoding a push at the moment of the exit in
    // most runs, not in all: three rounds.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        OwnDisplay display;
        ASSERT_FALSE(display.name.isEmpty());
        zvtest::DesktopStartedProcess app;
        app.setProcessEnvironment(onDisplay(display.name, peer.port));
        app.setProgram(QStringLiteral(ZV_DKMANAGER_PATH));
        app.start();
        ASSERT_TRUE(app.waitForStarted(5000));
        const int logins = peer.count("logged in as admin");
        ASSERT_TRUE(waitUntil([&] { return peer.count("logged in as admin") > logins; }, 10000))
            << peer.seen.toStdString();
        // The machine list's requests answered: pushes are flowing.
        const int requests = peer.count(" request ");
        waitUntil([&] { return peer.count(" request ") >= requests + 5; }, 2000);
        display.goAway();
        expectEndedByThePlugin(app);
    }
}

// Run by the next test as a program of its own, on that test's display:
// logged in, a fetch under way, then the event loop until the display goes.
// Disabled: not a test of its own.
TEST(DisplayLoss, DISABLED_ChildFetchesUntilItsDisplayGoesAway)
{
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by DisplayLoss.AFetchLeavesNoTemporaryFileWhenTheDisplayGoesAway";
    FolderSeam seam;
    seam.folder = folder;
    MainWindow window;
    window.resize(1200, 700);
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    const QString a01 = peertest::loadSeed().uuidOfMachineNamed(QStringLiteral("A-01"));
    ASSERT_TRUE(selectMachineFile(window, a01, QStringLiteral("A-01"), QStringLiteral("BIG")));
    DKFileDockPage* files = window.workArea()->filePage();
    // As main arms it before its event loop.
    shell::stopOnDisplayLoss(shell::shutdown);
    QTest::mouseClick(files->form()->btn_FileUpload, Qt::LeftButton);
    std::printf("%s\n", kFetching);
    std::fflush(stdout);
    QTest::qWait(20000);
    shell::stopOnDisplayLoss(nullptr);
    ADD_FAILURE() << "the display did not go away";
}

TEST(DisplayLoss, AFetchLeavesNoTemporaryFileWhenTheDisplayGoesAway)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "needs Xvfb";
    PeerChild peer;
    ASSERT_TRUE(peer.start());
    OwnDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    QTemporaryDir folder;
    QProcessEnvironment env = onDisplay(display.name, peer.port);
    env.insert(QString::fromLatin1(kChildFolder), folder.path());
    zvtest::DesktopStartedProcess child;
    child.setProcessEnvironment(env);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=DisplayLoss.DISABLED_ChildFetchesUntilItsDisplayGoesAway")});
    child.start();
    ASSERT_TRUE(child.waitForStarted(5000));
    QByteArray out;
    const auto temporaries = [&] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); };
    // The child's start, login and file list take their own bounded waits,
    // many seconds on a loaded machine; the fetch is judged from its click.
    const bool clicked = waitUntil([&] {
        out += child.readAllStandardOutput();
        return out.contains(kFetching) || child.state() == QProcess::NotRunning;
    }, 60000) && out.contains(kFetching);
    // The fetch's temporary file has taken its first chunks.
    const bool fetching = clicked && waitUntil([&] {
        const QStringList names = temporaries();
        return names.size() == 1 && QFileInfo(folder.filePath(names.first())).size() > 0;
    }, 15000);
    if (!fetching) {
        child.kill();
        child.waitForFinished(5000);
        FAIL() << (clicked ? "no temporary file with data: " : "no fetch started: ")
               << temporaries().join(QLatin1Char(' ')).toStdString() << "\n"
               << out.toStdString() << child.readAllStandardError().toStdString();
    }
    display.goAway();
    expectEndedByThePlugin(child);
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(QLatin1Char(' ')).toStdString();
}
