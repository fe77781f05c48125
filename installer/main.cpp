// ZVPackageUi: installs the LAN server or client from the folder it is
// started in.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include "mainwindow.h"
#include "zvextractcompresstool.h"
#include "zv_platform_quit.h"
#include "zvtopanimation.h"
#include "zvuninstall.h"

int main(int argc, char* argv[])
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(zvinstaller);
    // The copy an install leaves in "<folder>/uninstall/" removes it again.
    if (zvinstall::isUninstallRequest(QCoreApplication::arguments()))
        return zvinstall::runUninstall(QCoreApplication::applicationDirPath());
    auto* splash = new ZVTopAnimation;
    splash->setGeometry(ZVTopAnimation::placement(QGuiApplication::primaryScreen()->geometry()));
    splash->show();
    // A logout, shutdown or Ctrl+C: a running copy stops and cleans up
    // before the program ends, instead of leaving its staging folder and a
    // half moved installation behind. Before the main window (the package
    // is still being packed) the program just quits; the packing finishes
    // first.
    const int quitRequests = zvplatform::catchQuitRequests();
    if (quitRequests >= 0) {
        auto* notifier = new QSocketNotifier(quitRequests, QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            if (zvplatform::takeQuitRequest() == 0)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<MainWindow*>(w)) {
                    window->closeWithoutAsking();
                    return;
                }
            QCoreApplication::quit();
        });
    }
    const int code = app.exec();
    ZVExtractCompressTool::instance()->discardTemporaryPackage();
    return zvplatform::quitExitCode(code);
}
