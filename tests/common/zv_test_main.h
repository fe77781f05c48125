// Start-up shared by the test mains. A main calls zvTestSetUp() first, then
// makes its own application object (if any), then zvTestStartRuntime().
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "zv_crc.h"
#include "zv_trace.h"

// Fatal runtime assertions hold the thread by design; in tests they abort so
// that a death test (or the run) sees them. The trace prints the assertion on
// standard output and death tests match on standard error, so the expression
// is repeated there first.
inline void zvTestAbortOnAssert(zv_const_str_t ex, zv_const_str_t file, zv_s32_t line)
{
    std::fprintf(stderr, "(%s) assertion failed at function:%s, line number:%d\n", ex, file, line);
    std::fflush(stderr);
    std::abort();
}

// Before the application object: GoogleTest's own flags, thread-safe death
// tests, and the environment defaults. CTest sets these variables too, but
// test discovery splits its environment list, and a run by hand has none:
// trace records stay in this process and no display is needed unless the run
// asks otherwise.
inline void zvTestSetUp(int* argc, char** argv)
{
    ::testing::InitGoogleTest(argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    setenv("ZV_TRACE_SINK", "off", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

// After the application object: the aborting assertion hook, then the
// runtime, started once for the whole run.
inline void zvTestStartRuntime(int argc, char** argv)
{
    zv_assert_set_hook(zvTestAbortOnAssert);
    zvapi_init(argc, argv);
}
