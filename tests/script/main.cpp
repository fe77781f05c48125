// Shared main of the script host tests: a widget application on the
// offscreen platform (the zv library builds widgets and shows dialogs), the
// runtime started once, aborting fatal assertions.
#include <QApplication>

#include "zv_test_main.h"

#if defined(__SANITIZE_ADDRESS__)
// Qt 5's offscreen platform never releases the screen it announces, and
// fontconfig keeps its caches; those few objects are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:libfontconfig.so\n";
}
#endif

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    QApplication app(argc, argv);
    zvTestStartRuntime(argc, argv);
    return RUN_ALL_TESTS();
}
