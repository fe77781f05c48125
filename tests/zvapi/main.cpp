// Shared main of the runtime tests: the library is started once, and a failed
// fatal assertion aborts (instead of holding the thread) so death tests see it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "zv_trace.h"

extern "C" void zvapi_init(int argc, char** argv);

static void abort_on_assert(zv_const_str_t, zv_const_str_t, zv_s32_t)
{
    std::abort();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    zv_assert_set_hook(abort_on_assert);
    zvapi_init(argc, argv);
    return RUN_ALL_TESTS();
}
