// Test main of the OEE pages and models: a widget application on the
// offscreen platform, a private home, the runtime started once; the
// dispatcher stops before the application goes.
#include <QApplication>

#include "peer_fixture.h"
#include "qdealcenter.h"
#include "zv_test_main.h"

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    peertest::privateHome();
    QApplication app(argc, argv);
    zvTestStartRuntime(argc, argv);
    const int code = RUN_ALL_TESTS();
    QDealCenter::instance()->shutdown();
    zvapi_fini();
    return code;
}
