// The Utils service. GUI thread, except checkPortOpen (any thread). Its
// dialogs go through the modal seam; its process helpers through zvplatform.
#include "utils.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QNetworkProxy>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>

#include "dkmodalseam.h"
#include "dkprogressbar.h"
#include "dkuibridge.h"
#include "zv_platform.h"
#include "zv_platform_ports.h"
#include "zv_platform_desktop.h"
#include "zv_platform_unsupported.h"
#include "zv_trace.h"

namespace {

// Written once, under the mutex, and read without it, so every call of instance() after the first
// creation costs one atomic load.
QAtomicPointer<Utils> g_instance;
QMutex g_instanceMutex;

constexpr int kProbeTimeoutMs = 1000;
constexpr int kCommandTimeoutMs = 30000;

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// Checks the pointer, takes the lock and checks again. The mutex is not recursive, so nothing the
// constructor runs may call instance(): it would wait for itself.
Utils* Utils::instance()
{
    Utils* utils = g_instance.loadAcquire();
    if (utils)
        return utils;
    QMutexLocker lock(&g_instanceMutex);
    // Another thread may have made the object between the first load and the lock; without this
    // second look there would be two.
    utils = g_instance.loadAcquire();
    if (!utils) {
        // The service owns a dialog: it must belong to the GUI thread.
        ZV_ASSERT(onGuiThread());
        utils = new Utils;
        // Stored only after the constructor has returned, with release order, so a thread that
        // sees the pointer also sees a finished object.
        g_instance.storeRelease(utils);
    }
    return utils;
}

// The progress bar has no parent widget, so no other object deletes it; the destructor does.
Utils::Utils()
    : dataPath(DKUiBridge::programDataPath())
    , m_proBar(new DKProgressBar(nullptr))
{
    DKUiBridge::setUtilsObject(this);
}

Utils::~Utils()
{
    delete m_proBar;
}

// True only for the first button, index 0; any other result counts as no. An empty btn2 leaves a
// box with one button.
bool Utils::messageBoxAndResult(QString title, QString content, QString btn1, QString btn2)
{
    QStringList buttons{btn1};
    if (!btn2.isEmpty())
        buttons.append(btn2);
    return DKModalSeam::current()->messageBox(title, content, buttons) == 0;
}

// A path where nothing exists is agreed to without a question.
bool Utils::confirmReplace(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    // The file page asks the same question: one set of texts to translate.
    static const char* const page = "DKFileDockPage";
    return messageBoxAndResult(
        QCoreApplication::translate(page, "提示"),
        QCoreApplication::translate(page, "以下文件已存在，是否覆盖?\n%1").arg(QDir::toNativeSeparators(path)),
        QCoreApplication::translate(page, "确定"), QCoreApplication::translate(page, "取消"));
}

void Utils::endProBar()
{
    if (m_proBar)
        m_proBar->stop();
}

void Utils::setCancelVisible(bool visible)
{
    if (m_proBar)
        m_proBar->setCancelVisible(visible);
}

void Utils::startProBar(QString title, QString content, QWidget* parent)
{
    if (m_proBar)
        m_proBar->start(title, content, parent);
}

int Utils::proBarExec()
{
    return m_proBar ? m_proBar->execRun() : 0;
}

void Utils::setProBarText(const QString& title, const QString& content)
{
    if (m_proBar)
        m_proBar->setTexts(title, content);
}

void Utils::centerProBar()
{
    if (m_proBar)
        m_proBar->moveToScreenCenter();
}

// Blocks the caller for up to kProbeTimeoutMs. The socket is local and waited on directly, so the
// calling thread needs no event loop.
bool Utils::checkPortOpen(const QString& ip, int port)
{
    // The range is checked before the cast to 16 bits, which would wrap: 65616 would become 80 and
    // probe the wrong port.
    if (ip.isEmpty() || port <= 0 || port > 65535)
        return false;
    QTcpSocket socket;
    // Direct, as the client connects (see ZVPortProbe::start).
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(ip, static_cast<quint16>(port));
    const bool open = socket.waitForConnected(kProbeTimeoutMs);
    socket.abort();
    return open;
}

void Utils::killPortProcess(int port)
{
    zvplatform::killPortProcess(port);
}

bool Utils::isPortUsed(int port)
{
    return zvplatform::isPortUsed(port);
}

void Utils::showPortProcess(int port)
{
    const zvplatform::PortProcess found = zvplatform::findPortProcess(port);
    if (found.status != zvplatform::Status::Ok)
        return;
    // The two strings go in through one arg() call, which fills %3 and %4 together. With separate
    // calls, a path that contains "%4" would have the command line put into it.
    const QString text = tr("端口 %1\n进程 %2\n路径 %3\n命令行 %4")
                             .arg(port)
                             .arg(found.pid)
                             .arg(QString::fromStdString(found.exePath),
                                  QString::fromStdString(zvplatform::processCommandLine(found.pid)));
    messageBoxAndResult(tr("提示"), text, tr("确定"));
}

void Utils::runCmd(const QString& command, bool newConsole)
{
    if (newConsole) {
        zvplatform::newConsole();
        return;
    }
    // Splits at spaces and keeps double-quoted parts whole: "a b" c gives the program a b and one
    // argument. No shell is involved, so pipes and redirections are passed on as plain arguments.
    QStringList args = QProcess::splitCommand(command);
    // takeFirst() needs a non-empty list, and a blank command gives an empty one.
    if (args.isEmpty())
        return;
    const QString program = args.takeFirst();
    QProcess process;
    process.start(program, args, QIODevice::ReadWrite);
    if (!process.waitForStarted())
        return;
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        process.kill();
        // kill() only asks for the end; this waits for it, so that the QProcess is not destroyed
        // while its child still runs.
        process.waitForFinished();
    }
}

bool Utils::addFirewallRule(const QString& exePath, const QString& folderName)
{
    Q_UNUSED(folderName);
    // Every status other than Ok is reported as a plain false, so the caller cannot tell the
    // reasons apart.
    return zvplatform::addFirewallRule(exePath.toStdString()) == zvplatform::Status::Ok;
}

void Utils::setFirewallState(bool on)
{
    Q_UNUSED(on);
    zvplatform::setFirewallState();
}

QString Utils::toTraditionalChinese(const QString& text)
{
    zvplatform::toTraditionalChinese();
    return text;
}
