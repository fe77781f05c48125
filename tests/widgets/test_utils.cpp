// The Utils service: its boxes and progress runs through the seam, its
// place behind the connection layer's bridge, and the calls this system
// does not offer.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <thread>

#include "dkprogressbar.h"
#include "dkuibridge.h"
#include "lanpeer.h"
#include "peer_fixture.h"
#include "qdealcenter.h"
#include "utils.h"
#include "widget_testing.h"
#include "zv_platform_unsupported.h"

using widgettest::AnsweringSeam;

namespace {

// Spins (without processing this thread's events) until flag is set or
// 2 s pass.
bool setWithin2s(const std::atomic<bool>& flag)
{
    QElapsedTimer clock;
    clock.start();
    while (!flag.load() && clock.elapsed() < 2000)
        std::this_thread::yield();
    return flag.load();
}

} // namespace

TEST(UtilsTest, MessageBoxButtonsAndAnswer)
{
    AnsweringSeam seam;
    struct Case {
        QString btn2;
        int answer;
        QStringList buttons;
        bool result;
    } const cases[] = {
        {QString(), 0, {"确定"}, true},
        {QString(), -1, {"确定"}, false},
        {QStringLiteral("取消"), 0, {"确定", "取消"}, true},
        {QStringLiteral("取消"), 1, {"确定", "取消"}, false},
        {QStringLiteral("取消"), -1, {"确定", "取消"}, false},
    };
    for (const Case& c : cases) {
        seam.boxAnswer = c.answer;
        EXPECT_EQ(Utils::instance()->messageBoxAndResult(QStringLiteral("提示"), QStringLiteral("内容"),
                                                         QStringLiteral("确定"), c.btn2),
                  c.result);
        ASSERT_FALSE(seam.boxes().isEmpty());
        EXPECT_EQ(seam.boxes().last().buttons, c.buttons);
        EXPECT_EQ(seam.boxes().last().title, QStringLiteral("提示"));
    }
}

// The real box behind the default seam: plain text, the buttons in order
// in the action role, no icon; closing it otherwise answers false.
TEST(UtilsTest, DefaultSeamShowsARealBox)
{
    struct Case {
        int click;  // index of the button to click, -1 to close with Escape
        bool result;
    } const cases[] = {{0, true}, {1, false}, {-1, false}};
    for (const Case& c : cases) {
        QStringList seen;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            // Wide enough for its title beside a title bar's buttons,
            // though the text and buttons would need less.
            EXPECT_GE(box->width(), DKModalSeam::messageBoxTitleRoom(box->windowTitle(), box->font()));
            for (QAbstractButton* b : box->buttons()) {
                seen.append(b->text());
                EXPECT_EQ(box->buttonRole(b), QMessageBox::ActionRole);
            }
            if (c.click >= 0)
                box->buttons().at(c.click)->click();
            else
                box->reject();
        });
        EXPECT_EQ(Utils::instance()->messageBoxAndResult(QStringLiteral("提示"), QStringLiteral("<b>名</b>"),
                                                         QStringLiteral("是"), QStringLiteral("否")),
                  c.result);
        EXPECT_EQ(seen.size(), 2);
        EXPECT_TRUE(seen.contains(QStringLiteral("是")) && seen.contains(QStringLiteral("否")));
    }
}

// By name from another thread: startProBar returns at once there; the GUI
// thread runs the dialog until endProBar arrives, which ends it with 1.
TEST(UtilsTest, ProgressRunByNameFromAnotherThread)
{
    Utils* utils = Utils::instance();
    DKProgressBar* bar = utils->progressBar();
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        QMetaObject::invokeMethod(utils, "startProBar", Qt::AutoConnection, Q_ARG(QString, QStringLiteral("查询")),
                                  Q_ARG(QString, QStringLiteral("请稍候")));
        returned = true;
    });
    EXPECT_TRUE(setWithin2s(returned));
    caller.join();

    bool shownDuringRun = false;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!bar->isVisible())
            return;
        shownDuringRun = bar->isAnimating();
        watcher.stop();
        std::thread ender([utils] { QMetaObject::invokeMethod(utils, "endProBar", Qt::AutoConnection); });
        ender.join();
    });
    watcher.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownDuringRun && !bar->isVisible(); }, 5000));
    EXPECT_EQ(bar->result(), 1);
    EXPECT_FALSE(bar->isAnimating());
}

TEST(UtilsTest, ProBarExecEndsWithOneOrZero)
{
    Utils* utils = Utils::instance();
    utils->setProBarText(QStringLiteral("t"), QStringLiteral("c"));
    QTimer::singleShot(0, utils, [utils] { utils->endProBar(); });
    EXPECT_EQ(utils->proBarExec(), 1);
    utils->setCancelVisible(true);
    QTimer::singleShot(0, utils, [utils] {
        utils->progressBar()->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    EXPECT_EQ(utils->proBarExec(), 0);
    // endProBar without a run changes nothing visible.
    utils->endProBar();
    EXPECT_FALSE(utils->progressBar()->isVisible());
}

TEST(UtilsTest, DataPathIsTheBridgesOne)
{
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
                             + QCoreApplication::applicationName();
    EXPECT_EQ(Utils::instance()->dataPath, expected);
    EXPECT_EQ(DKUiBridge::programDataPath(), expected);
}

TEST(UtilsTest, PortProbeWithoutAddressIsFalse)
{
    EXPECT_FALSE(Utils::checkPortOpen(QString(), 6001));
}

namespace {

std::mutex g_traceMutex;
QStringList g_trace;

void captureTrace(const char* line)
{
    std::lock_guard<std::mutex> lock(g_traceMutex);
    g_trace.append(QString::fromUtf8(line));
}

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

// Firewall rules, a new console and the Chinese mapping are not offered:
// each writes and runs nothing and leaves one trace line.
TEST(UtilsTest, UnsupportedCallsWriteAndRunNothing)
{
    ASSERT_TRUE(peertest::privateHome());
    Utils* utils = Utils::instance();
    const QString home = QDir::homePath();
    const QStringList before = filesUnder(home);
    g_trace.clear();
    zvplatform::setTraceSink(captureTrace);
    EXPECT_FALSE(utils->addFirewallRule(QStringLiteral("/opt/dk/DKManager"), QStringLiteral("DKManager")));
    utils->setFirewallState(true);
    EXPECT_EQ(utils->toTraditionalChinese(QStringLiteral("设备")), QStringLiteral("设备"));
    const QString marker = QDir(home).filePath(QStringLiteral("ran"));
    utils->runCmd(QStringLiteral("touch ") + marker, true);
    zvplatform::setTraceSink(nullptr);
    EXPECT_EQ(filesUnder(home), before);
    EXPECT_EQ(g_trace,
              (QStringList{"zvplatform: addFirewallRule is not supported on this system",
                           "zvplatform: setFirewallState is not supported on this system",
                           "zvplatform: toTraditionalChinese is not supported on this system",
                           "zvplatform: newConsole is not supported on this system"}));
}

TEST(UtilsTest, RunCmdRunsAnArgumentVectorWithoutAShell)
{
    ASSERT_TRUE(peertest::privateHome());
    const QString folder = QDir::home().filePath(QStringLiteral("runcmd"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("a;b"));
    Utils::instance()->runCmd(QStringLiteral("touch \"%1\"").arg(target), false);
    // One file named "a;b": the semicolon reached touch, no shell split it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"a;b"});
    QElapsedTimer clock;
    clock.start();
    Utils::instance()->runCmd(QStringLiteral("/no/such/program --flag"), false);
    EXPECT_LT(clock.elapsed(), 5000);
}

// The process behind a port, shown through the seam; its use read from
// /proc/net.
TEST(UtilsTest, PortProcessOfThisTest)
{
    AnsweringSeam seam;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    Utils* utils = Utils::instance();
    EXPECT_TRUE(utils->isPortUsed(server.serverPort()));
    utils->showPortProcess(server.serverPort());
    ASSERT_EQ(seam.boxes().size(), 1);
    const QString text = seam.boxes().first().text;
    EXPECT_TRUE(text.contains(QString::number(QCoreApplication::applicationPid()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())) << text.toStdString();
    const quint16 port = server.serverPort();
    server.close();
    utils->showPortProcess(port);
    EXPECT_EQ(seam.boxes().size(), 1);  // nobody owns it now: no box
}

// A refused machine deletion: the failure box reaches the seam only after
// the dispatcher's result method has returned, not in a modal loop inside it.
TEST(UtilsLanPeerTest, RefusedDeleteShowsTheFailureAfterTheResult)
{
    ASSERT_TRUE(peertest::privateHome());
    AnsweringSeam seam;
    Utils::instance();
    peertest::PeerOnFreePort peerOnPort;
    ASSERT_TRUE(peerOnPort.start());
    QDealCenter& c = *QDealCenter::instance();
    c.contentClear();
    peertest::login(&c, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.macMap.isEmpty(); }, 10000));

    bool insideResult = false;
    bool resultSeen = false;
    const QMetaObject::Connection watch = QObject::connect(
        &c, &QDealCenter::sDeleteMacResult, qApp,
        [&](bool ok, const QStringList&) {
            EXPECT_FALSE(ok);
            resultSeen = true;
            insideResult = true;
            // Runs once the result method has returned (queued behind it).
            QMetaObject::invokeMethod(qApp, [&] { insideResult = false; }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    bool boxInsideResult = true;
    seam.onBox = [&](const AnsweringSeam::Box& box) {
        if (box.text == QStringLiteral("删除设备失败。"))
            boxInsideResult = insideResult;
    };
    c.removeMac(QString(), QStringList{QStringLiteral("no-such-machine")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const AnsweringSeam::Box& b : seam.boxes())
                if (b.text == QStringLiteral("删除设备失败。"))
                    return true;
            return false;
        },
        10000));
    QObject::disconnect(watch);
    EXPECT_TRUE(resultSeen);
    EXPECT_FALSE(boxInsideResult);
    const AnsweringSeam::Box box = seam.boxes().last();
    EXPECT_EQ(box.title, QStringLiteral("提示"));
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("确定")});
    EXPECT_TRUE(box.onGuiThread);
    EXPECT_TRUE(peertest::logout(&c, peerOnPort.peer()));
}

TEST(UtilsDeathTest, FirstInstanceOffTheGuiThreadFailsAnAssertion)
{
    EXPECT_DEATH(
        {
            std::thread worker([] { Utils::instance(); });
            worker.join();
        },
        "assertion failed");
}
