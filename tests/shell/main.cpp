// Test main of the shell: a widget application on the offscreen platform (or
// the display the run names), a private home for the settings file, the
// runtime started once, and the program's own application set-up.
#include <QApplication>

#include "peer_fixture.h"
#include "shellapp.h"
#include "zv_test_main.h"

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    peertest::privateHome();
    shell::setApplicationAttributes();
    QApplication app(argc, argv);
    shell::configureApplication();
    zvTestStartRuntime(argc, argv);
    const int code = RUN_ALL_TESTS();
    // As the program does on its way out: the dispatcher, the settings store
    // and the pool stop while the application object still exists. A session
    // the last test left open would otherwise report its lost peer from the
    // dispatcher's thread into a half-destroyed process.
    shell::shutdown();
    zvapi_fini();
    return code;
}
