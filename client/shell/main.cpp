// DKManager: the LAN client program.
#include <QApplication>

#include "mainwindow.h"
#include "shellapp.h"
#include "zv_crc.h"

int main(int argc, char** argv)
{
    shell::setApplicationAttributes();
    QApplication app(argc, argv);
    shell::configureApplication();
    zvapi_init(argc, argv);
    int code = 0;
    {
        MainWindow window;
        code = app.exec();
        shell::shutdown();
    }
    zvapi_fini();
    return code;
}
