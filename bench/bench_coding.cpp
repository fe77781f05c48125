// Fast length-keyed scramble, the coding of every LAN command, against a
// plain memcpy of the same bytes. Length 5 is a command with an empty
// payload: there building the tables outweighs the bytes.
#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

#include "zv_coding.h"
#include "zv_crc.h"

static std::vector<zv_u8_t> pattern(size_t n)
{
    std::vector<zv_u8_t> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = (zv_u8_t)(i * 7 + 3);
    return v;
}

static void BM_Memcpy(benchmark::State& state)
{
    const size_t n = (size_t)state.range(0);
    std::vector<zv_u8_t> src = pattern(n), dst(n);
    for (auto _ : state) {
        memcpy(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)n);
}
BENCHMARK(BM_Memcpy)->Arg(5)->Arg(4096)->Arg(65536);

static void BM_EncryptFast(benchmark::State& state)
{
    const zv_u32_t n = (zv_u32_t)state.range(0);
    std::vector<zv_u8_t> src = pattern(n), dst(n);
    for (auto _ : state) {
        zv_coding_encrypt_fast(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)n);
}
BENCHMARK(BM_EncryptFast)->Arg(5)->Arg(4096)->Arg(65536);

static void BM_DecryptFast(benchmark::State& state)
{
    const zv_u32_t n = (zv_u32_t)state.range(0);
    std::vector<zv_u8_t> src = pattern(n), dst(n);
    for (auto _ : state) {
        zv_coding_decrypt_fast(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)n);
}
BENCHMARK(BM_DecryptFast)->Arg(5)->Arg(4096)->Arg(65536);

int main(int argc, char** argv)
{
    zvapi_init(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zvapi_fini();
    return 0;
}
