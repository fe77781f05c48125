// Test main of the group trees: a widget application on the offscreen
// platform (xcb when a run asks for screenshots), the runtime started once,
// and the dispatcher stopped before the application object goes.
#include <QApplication>

#include "qdealcenter.h"
#include "zv_test_main.h"

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    QApplication app(argc, argv);
    zvTestStartRuntime(argc, argv);
    const int code = RUN_ALL_TESTS();
    QDealCenter::instance()->shutdown();
    return code;
}
