// Test main of the resolver: the runtime is started once, and a failed fatal
// assertion aborts (instead of holding the thread) so that a test sees it.
#include <QCoreApplication>

#include "zv_test_main.h"

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    QCoreApplication app(argc, argv);
    zvTestStartRuntime(argc, argv);
    return RUN_ALL_TESTS();
}
