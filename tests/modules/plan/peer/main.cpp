// The plan module against the LAN test peer through the host: a private
// home and current directory, the offscreen platform, the runtime started
// once, and the dispatcher stopped before the application object goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

#include "qdealcenter.h"
#include "zv_crc.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    QDir::setCurrent(home.path());
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZV_TRACE_SINK", "off", 0);
    QApplication app(argc, argv);
    zvapi_init(argc, argv);
    const int code = RUN_ALL_TESTS();
    QDealCenter::instance()->shutdown();
    return code;
}
