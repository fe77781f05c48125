// Test main of the machine views: a widget application on the offscreen
// platform, a private home for the settings a login saves, and the runtime.
#include <QApplication>

#include "peer_fixture.h"
#include "qdealcenter.h"
#include "zv_test_main.h"
#include "zvdbsqlite.h"

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    peertest::privateHome();
    QApplication app(argc, argv);
    zvTestStartRuntime(argc, argv);
    const int code = RUN_ALL_TESTS();
    // The dispatcher and the settings store stop while the application
    // object still exists.
    QDealCenter::instance()->shutdown();
    ZVDBSqlite::instance()->shutdown();
    zvapi_fini();
    return code;
}
