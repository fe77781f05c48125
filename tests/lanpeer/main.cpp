// Test main of the LAN peer: the runtime is started once, a failed fatal
// assertion aborts instead of holding the thread, and a QCoreApplication
// gives the tests an event loop for the peer and the test clients.
#include <QCoreApplication>

#include "zv_test_main.h"

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    QCoreApplication app(argc, argv);
    zvTestStartRuntime(argc, argv);
    return RUN_ALL_TESTS();
}
