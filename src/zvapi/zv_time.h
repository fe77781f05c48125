/* Clocks in milliseconds, sleeping, absolute deadlines for timed waits and
 * a tick test for polling loops. Every function is re-entrant. */
#ifndef ZV_TIME_H
#define ZV_TIME_H

#include <time.h>

#include "zv_base.h"

ZV_BEGIN_DECLS

/* Sleeps `ms` milliseconds (the whole u32 range, resumed after signals). */
ZVAPI_EXPORT void zv_time_sleep(zv_u32_t ms);
/* Milliseconds of the monotonic clock. */
ZVAPI_EXPORT zv_u64_t zv_time_monotonic(void);
ZVAPI_EXPORT zv_u64_t zv_time_monotonic_elapse(zv_u64_t since);
/* Milliseconds since 1970-01-01 UTC. */
ZVAPI_EXPORT zv_u64_t zv_time_realtime(void);
/* The real-time clock now plus `ms` (may be negative): a deadline for
 * pthread_cond_timedwait and friends. */
ZVAPI_EXPORT struct timespec zv_time_realtime_shift(zv_s32_t ms);
/* Processor-clock milliseconds since `clk` (a clock() value). */
ZVAPI_EXPORT clock_t zv_time_clock_elapse(clock_t clk);
/* True once every `ms` milliseconds in a loop that ticks every `res`
 * milliseconds (tick count `tc`); every tick when `ms` < `res`. */
ZVAPI_EXPORT zv_bool_t zv_time_touch(zv_u32_t ms, zv_u32_t res, zv_u32_t tc);

static inline void zv_sleep_start(zv_u32_t ms) { zv_time_sleep(ms); }
static inline clock_t zv_time_clock(void) { return clock(); }
static inline zv_bool_t zv_sleep_touch(zv_u32_t ms, zv_u32_t tc, zv_u32_t tt) { return zv_time_touch(ms, tt, tc); }
static inline clock_t zv_time_over(clock_t clk) { return zv_time_clock_elapse(clk); }
/* The whole seconds are added apart: `ms` beyond the signed range must not
 * become a deadline in the past. */
static inline void zv_abstime(struct timespec* out, zv_u32_t ms)
{
    *out = zv_time_realtime_shift((zv_s32_t)(ms % 1000u));
    out->tv_sec += (time_t)(ms / 1000u);
}

ZV_END_DECLS

#endif
