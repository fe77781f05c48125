// DKManager: the LAN client program.
#include <QApplication>

#include "mainwindow.h"
#include "shellapp.h"
#include "zv_crc.h"
#include "zv_platform_quit.h"

int main(int argc, char** argv)
{
    shell::setApplicationAttributes();
    QApplication app(argc, argv);
    shell::configureApplication();
    zvapi_init(argc, argv);
    int code = 0;
    {
        MainWindow window;
        shell::closeOnQuitRequests(&window);
        shell::stopOnDisplayLoss(shell::shutdown);
        code = app.exec();
        shell::stopOnDisplayLoss(nullptr);
        shell::shutdown();
    }
    zvapi_fini();
    return zvplatform::quitExitCode(code);
}
