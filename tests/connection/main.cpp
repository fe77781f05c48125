// Test main of the connection layer: a widget application on the offscreen
// platform (the dispatcher's views and dialogs belong to a GUI thread), the runtime
// started once, and a failed fatal assertion aborts so that a test sees it.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "zv_crc.h"
#include "zv_trace.h"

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

static void abortOnAssert(zv_const_str_t, zv_const_str_t, zv_s32_t)
{
    std::abort();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // Trace records stay in this process unless a run asks otherwise; no
    // display is needed.
    setenv("ZV_TRACE_SINK", "off", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zv_assert_set_hook(abortOnAssert);
    zvapi_init(argc, argv);
    return RUN_ALL_TESTS();
}
