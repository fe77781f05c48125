// Test main of the resolver: the runtime is started once, and a failed fatal
// assertion aborts (instead of holding the thread) so that a test sees it.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>

#include "zv_crc.h"
#include "zv_trace.h"

static void abortOnAssert(zv_const_str_t, zv_const_str_t, zv_s32_t)
{
    std::abort();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // Trace records stay in this process unless a run asks otherwise.
    setenv("ZV_TRACE_SINK", "off", 0);
    QCoreApplication app(argc, argv);
    zv_assert_set_hook(abortOnAssert);
    zvapi_init(argc, argv);
    return RUN_ALL_TESTS();
}
