/* What the contacter's connection side and its send queue share; not part
 * of the interface. */
#ifndef ZV_CONTACTER_P_H
#define ZV_CONTACTER_P_H

#include <time.h>

#include "zv_base.h"

/* The monotonic clock `ms` from now: a deadline for the contacter's timed
 * waits, whose condition variables run on that clock. */
static inline struct timespec zv_contacter_deadline(zv_u32_t ms)
{
    struct timespec ts;

    clock_gettime(CLOCK_MONOTONIC, &ts);
    ts.tv_sec += ms / 1000;
    ts.tv_nsec += (long)(ms % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec++;
        ts.tv_nsec -= 1000000000L;
    }
    return ts;
}

#endif
