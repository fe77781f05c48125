// ZVPackageUi: installs the LAN server or client from the folder it is
// started in.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "zvtopanimation.h"

int main(int argc, char* argv[])
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(zvinstaller);
    auto* splash = new ZVTopAnimation;
    splash->setGeometry(ZVTopAnimation::placement(QGuiApplication::primaryScreen()->geometry().size()));
    splash->show();
    return app.exec();
}
