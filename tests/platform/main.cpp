// Test main of the platform layer: a core application (the live tests use
// Qt's sockets and processes), the runtime started once.
#include <QCoreApplication>

#include "zv_test_main.h"

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    QCoreApplication app(argc, argv);
    zvTestStartRuntime(argc, argv);
    return RUN_ALL_TESTS();
}
