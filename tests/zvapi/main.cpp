// Shared main of the runtime tests: the library is started once, and a failed
// fatal assertion aborts (instead of holding the thread) so death tests see it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "zv_crc.h"

// The trace prints the assertion on standard output; death tests match on
// standard error, so the expression is repeated there before aborting.
static void abort_on_assert(zv_const_str_t ex, zv_const_str_t file, zv_s32_t line)
{
    std::fprintf(stderr, "(%s) assertion failed at function:%s, line number:%d\n", ex, file, line);
    std::fflush(stderr);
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
