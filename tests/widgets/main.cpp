// Test main of the widget kit and the Utils service: a widget application on
// the offscreen platform, the runtime started once, and a failed fatal
// assertion aborts so that a death test sees it.
#include <QApplication>

#include "zv_test_main.h"

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    QApplication app(argc, argv);
    zvTestStartRuntime(argc, argv);
    return RUN_ALL_TESTS();
}
