// DKManager: the LAN client program.
#include <QApplication>

#include <cstdio>

#include "commandline.h"
#include "mainwindow.h"
#include "shellapp.h"
#include "zv_crc.h"
#include "zv_platform_quit.h"

int main(int argc, char** argv)
{
    // Help, version and a missing display are answered before Qt opens
    // the window system, which would abort the program without a display.
    if (const int code = shell::handleCommandLine(argc, argv); code >= 0)
        return code;
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString noDisplay = shell::missingDisplay(args, QProcessEnvironment::systemEnvironment());
    if (!noDisplay.isEmpty()) {
        fprintf(stderr, "%s\n", noDisplay.toLocal8Bit().constData());
        return 1;
    }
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
