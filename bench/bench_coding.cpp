// Fast length-keyed scramble, the coding of every LAN command, against a
// plain memcpy of the same bytes. Length 5 is a command with an empty
// payload: there building the tables outweighs the bytes.
#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

#include "zv_coding.h"
#include "zv_bench_main.h"
#include "zv_crc.h"

static std::vector<zv_u8_t> pattern(size_t n)
{
    std::vector<zv_u8_t> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = (zv_u8_t)(i * 7 + 3);
    return v;
}

// One pass over n bytes per iteration, so that the memcpy floor and the two
// codings are measured alike.
template <typename Pass>
static void passOverBytes(benchmark::State& state, Pass pass)
{
    const zv_u32_t n = (zv_u32_t)state.range(0);
    std::vector<zv_u8_t> src = pattern(n), dst(n);
    for (auto _ : state) {
        pass(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)n);
}

static void BM_Memcpy(benchmark::State& state)
{
    passOverBytes(state, [](zv_u8_t* dst, const zv_u8_t* src, zv_u32_t n) { memcpy(dst, src, n); });
}
BENCHMARK(BM_Memcpy)->Arg(5)->Arg(4096)->Arg(65536);

static void BM_EncryptFast(benchmark::State& state)
{
    passOverBytes(state, zv_coding_encrypt_fast);
}
BENCHMARK(BM_EncryptFast)->Arg(5)->Arg(4096)->Arg(65536);

static void BM_DecryptFast(benchmark::State& state)
{
    passOverBytes(state, zv_coding_decrypt_fast);
}
BENCHMARK(BM_DecryptFast)->Arg(5)->Arg(4096)->Arg(65536);

int main(int argc, char** argv)
{
    zvBenchStartRuntime(argc, argv);
    const int rc = zvBenchRun(&argc, argv);
    zvapi_fini();
    return rc;
}
