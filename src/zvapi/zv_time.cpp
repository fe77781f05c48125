/* Time base of the runtime. These functions are used by the trace itself,
 * so only zv_time_touch prints anything. */
#include "zv_time.h"

#include <errno.h>

#include "zv_trace.h"

#define ZV_NSEC_PER_SEC 1000000000L

void zv_time_sleep(zv_u32_t ms)
{
    struct timespec req, rem;

    /* Split before scaling: ms * 1000 would wrap a 32-bit value. */
    req.tv_sec = (time_t)(ms / 1000u);
    req.tv_nsec = (long)(ms % 1000u) * 1000000L;
    while (nanosleep(&req, &rem) != 0 && errno == EINTR)
        req = rem;
}

static zv_u64_t time_ms(clockid_t id)
{
    struct timespec ts;

    clock_gettime(id, &ts);
    return (zv_u64_t)ts.tv_sec * 1000u + (zv_u64_t)ts.tv_nsec / 1000000u;
}

zv_u64_t zv_time_monotonic(void)
{
    return time_ms(CLOCK_MONOTONIC);
}

zv_u64_t zv_time_monotonic_elapse(zv_u64_t since)
{
    return zv_time_monotonic() - since;
}

zv_u64_t zv_time_realtime(void)
{
    return time_ms(CLOCK_REALTIME);
}

struct timespec zv_time_realtime_shift(zv_s32_t ms)
{
    struct timespec ts;

    clock_gettime(CLOCK_REALTIME, &ts);
    ts.tv_sec += ms / 1000;
    ts.tv_nsec += (long)(ms % 1000) * 1000000L;
    if (ts.tv_nsec >= ZV_NSEC_PER_SEC) {
        ts.tv_sec += 1;
        ts.tv_nsec -= ZV_NSEC_PER_SEC;
    } else if (ts.tv_nsec < 0) {
        ts.tv_sec -= 1;
        ts.tv_nsec += ZV_NSEC_PER_SEC;
    }
    return ts;
}

clock_t zv_time_clock_elapse(clock_t clk)
{
    /* clock() ticks CLOCKS_PER_SEC times a second, not 1000. */
    zv_s64_t ticks = (zv_s64_t)(clock() - clk);

    return (clock_t)(ticks * 1000 / (zv_s64_t)CLOCKS_PER_SEC);
}

zv_bool_t zv_time_touch(zv_u32_t ms, zv_u32_t res, zv_u32_t tc)
{
    zv_u32_t every;

    if (res == 0) {
        ZV_TRACE(ZV_TRACE_LEVEL_WARNING, "time resolution invalid");
        return ZV_FALSE;
    }
    every = ms / res;
    if (every == 0)
        return ZV_TRUE;
    return tc % every == 0 ? ZV_TRUE : ZV_FALSE;
}
