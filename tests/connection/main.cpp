// Test main of the connection layer: a widget application on the offscreen
// platform (the dispatcher's views and dialogs belong to a GUI thread), the runtime
// started once, and a failed fatal assertion aborts so that a test sees it.
#include <QApplication>

#include "qdealcenter.h"
#include "zv_test_main.h"

#if defined(__SANITIZE_ADDRESS__)
// Qt 5's offscreen platform never releases the screen it announces; those
// few objects are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:QObject::QObject\n";
}
#endif

int main(int argc, char** argv)
{
    zvTestSetUp(&argc, argv);
    QApplication app(argc, argv);
    zvTestStartRuntime(argc, argv);
    const int code = RUN_ALL_TESTS();
    // The dispatcher's thread stops while the application object exists: a
    // session left open must not report its lost peer into a process that is
    // being torn down.
    QDealCenter::instance()->shutdown();
    return code;
}
