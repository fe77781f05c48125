// Start-up shared by the benchmark programs: the runtime started once with
// its trace kept in this process, and Google Benchmark's own run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "zv_crc.h"

// Trace records stay in this process unless a run asks otherwise: a sink
// connection would be measured with everything else.
inline void zvBenchStartRuntime(int argc, char** argv)
{
    setenv("ZV_TRACE_SINK", "off", 0);
    zvapi_init(argc, argv);
}

// Runs the benchmarks the command line selects; 1 for an argument it does
// not know.
inline int zvBenchRun(int* argc, char** argv)
{
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
