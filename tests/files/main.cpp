// Test main of the file and remote pages: a widget application on the
// offscreen platform, a private home, the runtime started once; the
// dispatcher stops before the application object goes.
#include <QApplication>

#include "peer_fixture.h"
#include "qdealcenter.h"
#include "zvdatabasepool.h"
#include "zvdbsqlite.h"
#include "zv_test_main.h"

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    peertest::privateHome();
    QApplication app(argc, argv);
    zvTestStartRuntime(argc, argv);
    // The settings store is made here, as the program makes it at start,
    // before a page's first settings request reaches it from another thread.
    ZVDBSqlite::instance();
    const int code = RUN_ALL_TESTS();
    QDealCenter::instance()->shutdown();
    ZVDBSqlite::instance()->shutdown();
    ZVDatabasePool::instance()->shutdown();
    zvapi_fini();
    return code;
}
