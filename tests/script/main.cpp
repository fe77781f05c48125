// Shared main of the script host tests: a core application (the State is a
// QObject), the runtime started once, aborting fatal assertions.
#include <QCoreApplication>

#include "zv_test_main.h"

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    QCoreApplication app(argc, argv);
    zvTestStartRuntime(argc, argv);
    return RUN_ALL_TESTS();
}
