// Test main of the LAN peer: the runtime is started once, a failed fatal
// assertion aborts instead of holding the thread, and a QCoreApplication
// gives the tests an event loop for the peer and the test clients.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include "zv_crc.h"
#include "zv_trace.h"

static void abortOnAssert(zv_const_str_t ex, zv_const_str_t file, zv_s32_t line)
{
    std::fprintf(stderr, "(%s) assertion failed at function:%s, line number:%d\n", ex, file, line);
    std::fflush(stderr);
    std::abort();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // CTest sets these too, but the test discovery splits its environment
    // list, so the defaults are also made here.
    setenv("ZV_TRACE_SINK", "off", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    zv_assert_set_hook(abortOnAssert);
    zvapi_init(argc, argv);
    return RUN_ALL_TESTS();
}
