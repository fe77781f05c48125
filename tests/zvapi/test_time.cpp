// Clocks: tick test, elapsed times, deadlines.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "zv_time.h"
#include "zv_trace.h"

namespace {

TEST(TimeTest, Touch)
{
    struct Case {
        zv_u32_t ms, res, tc;
        bool expected;
    } const cases[] = {
        {1000, 10, 200, true}, {1000, 10, 150, false}, {1000, 10, 0, true},  {1000, 10, 100, true},
        {1000, 10, 99, false}, {30, 10, 3, true},      {30, 10, 4, false},   {1000, 1000, 7, true},
        {5, 10, 1, true}, // ms below the resolution: every tick
        {5, 10, 2, true},      {0, 10, 3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv_time_touch(c.ms, c.res, c.tc), c.expected ? ZV_TRUE : ZV_FALSE)
            << c.ms << "/" << c.res << " tick " << c.tc;
    // The inline form takes the tick count before the resolution.
    EXPECT_TRUE(zv_sleep_touch(1000, 200, 10));
    EXPECT_FALSE(zv_sleep_touch(1000, 150, 10));
}

TEST(TimeTest, TouchWithoutResolution)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(zv_time_touch(1000, 0, 0));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("zv_time_touch: time resolution invalid"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[33;22m"), std::string::npos) << "printed at level 4";
}

TEST(TimeTest, MonotonicElapse)
{
    zv_u64_t earlier = zv_time_monotonic() - 250;
    zv_u64_t elapsed = zv_time_monotonic_elapse(earlier);
    EXPECT_GE(elapsed, 250u);
    EXPECT_LT(elapsed, 350u);

    zv_u64_t start = zv_time_monotonic();
    zv_time_sleep(20);
    EXPECT_GE(zv_time_monotonic_elapse(start), 20u);
}

TEST(TimeTest, RealtimeIsUnixMilliseconds)
{
    // Bounds read from the same clock: time() reads a coarse copy of it
    // that can lag a few milliseconds, which put `now` in the next second
    // whenever the call fell on a second's boundary.
    auto wallMs = [] {
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        return zv_u64_t(ts.tv_sec) * 1000 + zv_u64_t(ts.tv_nsec) / 1000000;
    };
    const zv_u64_t before = wallMs();
    const zv_u64_t now = zv_time_realtime();
    const zv_u64_t after = wallMs();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    // Unix milliseconds, not seconds or microseconds.
    EXPECT_NEAR(double(now / 1000), double(time(nullptr)), 2.0);
}

TEST(TimeTest, RealtimeShiftIsNormalised)
{
    for (zv_s32_t ms : {0, 1, 999, 1000, 1500, 86400000, -1, -999, -1500}) {
        SCOPED_TRACE(ms);
        zv_u64_t before = zv_time_realtime();
        struct timespec ts = zv_time_realtime_shift(ms);
        zv_u64_t after = zv_time_realtime();
        EXPECT_GE(ts.tv_nsec, 0);
        EXPECT_LT(ts.tv_nsec, 1000000000L);
        zv_s64_t at = (zv_s64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
        EXPECT_GE(at, (zv_s64_t)before + ms);
        EXPECT_LE(at, (zv_s64_t)after + ms);
    }
}

// A deadline takes the whole unsigned range of milliseconds: a long wait
// must not turn into a deadline in the past (a wait that ends at once).
TEST(TimeTest, AbsoluteDeadlineOverTheWholeUnsignedRange)
{
    for (zv_u32_t ms : {0u, 2000u, 2147483647u, 2147483648u, 3000000000u, 4294967295u}) {
        SCOPED_TRACE(ms);
        zv_u64_t before = zv_time_realtime();
        struct timespec abs;
        zv_abstime(&abs, ms);
        zv_u64_t after = zv_time_realtime();
        EXPECT_GE(abs.tv_nsec, 0);
        EXPECT_LT(abs.tv_nsec, 1000000000L);
        zv_u64_t at = (zv_u64_t)abs.tv_sec * 1000 + (zv_u64_t)abs.tv_nsec / 1000000;
        EXPECT_GE(at, before + ms);
        EXPECT_LE(at, after + ms);
    }
}

// The processor clock runs at CLOCKS_PER_SEC ticks a second.
TEST(TimeTest, ClockElapseIsMilliseconds)
{
    struct Case {
        clock_t ago;
        clock_t min_ms;
    } const cases[] = {{0, 0}, {CLOCKS_PER_SEC, 1000}, {CLOCKS_PER_SEC / 4, 250}, {CLOCKS_PER_SEC * 5000, 5000000}};
    for (const Case& c : cases) {
        clock_t ms = zv_time_over(zv_time_clock() - c.ago);
        EXPECT_GE(ms, c.min_ms) << c.ago;
        EXPECT_LT(ms, c.min_ms + 100) << c.ago;
    }
}

} // namespace
