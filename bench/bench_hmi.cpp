// HMI renderer hot paths against same-run baselines:
// - a full redraw of the demo's 800 x 480 page, against memset + memcpy of
//   its 768 000 bytes (target: under 16 ms per frame; aim: 200 frames/s);
// - RLE decode of an 800 x 480 image, against memcpy of the decoded bytes
//   (target: within 5x);
// - a 28 x 30 window at the end of a large image, against a whole decode of
//   it: walked from the first node, and through the image table's row index;
// - CopyFrameBufferImage of a drawn page, against LZ4_compress_default and
//   memcpy of the same frame buffer.
// The sample set is written into a scratch folder by the tests' own builders.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Global.h"
#include "gnapp_lcd.h"
#include "gnapp_rle.h"
#include "hmi_api.h"
#include "hmi_font_gen.h"
#include "hmi_image_gen.h"
#include "hmi_samples.h"
#include "zv_bench_main.h"

namespace {

std::string g_dir;

void write_samples()
{
    const char* tmp = getenv("TMPDIR");
    g_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/zvbench-hmi-" + std::to_string(getpid());
    mkdir(g_dir.c_str(), 0755);
    mkdir((g_dir + "/Font").c_str(), 0755);
    mkdir((g_dir + "/Image").c_str(), 0755);
    mkdir((g_dir + "/large").c_str(), 0755);
    mkdir((g_dir + "/large/Image").c_str(), 0755);
    for (int s : {16, 24, 32})
        hmigen::save_bytes(g_dir + "/Font/UC" + std::to_string(s) + ".DZK", hmigen::make_font(s).data);
    std::vector<hmigen::Canvas> imgs = hmigen::sample_images();
    for (size_t i = 0; i < imgs.size(); ++i) {
        char name[32];
        snprintf(name, sizeof name, "/Image/%02zu.rle", i);
        hmigen::save_bytes(g_dir + name, imgs[i].rle());
    }
    hmigen::system_sample(false).save(g_dir + "/SysDefHmi(CHS).srp");
    hmigen::demo_sample().save(g_dir + "/demo(CHS).srp");
}

void remove_samples() { (void)system(("rm -rf '" + g_dir + "'").c_str()); }

// The demo loaded at 800 x 480 on its wide page, drawn once.
struct Screen {
    Screen()
    {
        if (!LoadScript((g_dir + "/demo(CHS).srp").c_str()) || !InitResource(g_dir.c_str(), 800, 480) ||
            !EnterPage(8 + hmigen::kDemoPages))
            abort();
        RefreshPage();
    }
    ~Screen()
    {
        FreeScript();
        DeinitResource();
    }
};

constexpr size_t kFrameBytes = 800 * 480 * 2;

void BM_WidePageRedraw(benchmark::State& state)
{
    Screen s;
    for (auto _ : state) {
        RefreshPage();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)state.iterations()); // items/s = frames/s
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kFrameBytes);
}
BENCHMARK(BM_WidePageRedraw)->Unit(benchmark::kMillisecond);

void BM_MemsetMemcpyFrame(benchmark::State& state)
{
    std::vector<uint8_t> a(kFrameBytes), b(kFrameBytes);
    for (auto _ : state) {
        memset(a.data(), 0x5A, kFrameBytes);
        memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)state.iterations());
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kFrameBytes);
}
BENCHMARK(BM_MemsetMemcpyFrame)->Unit(benchmark::kMillisecond);

// The 800 x 480 background as a stream image, encoded by the renderer.
std::vector<uint8_t> background_image()
{
    hmigen::Canvas c = hmigen::background(800, 480);
    rtgui_rect r = {0, 0, 800, 480};
    gnapp_rle* e = gnapp_rle_create(c.px.data(), 800, &r);
    std::vector<uint8_t> out((uint8_t*)e, (uint8_t*)e + e->len);
    gnapp_rle_destroy(e);
    return out;
}

void BM_RleDecode800x480(benchmark::State& state)
{
    std::vector<uint8_t> img = background_image();
    const auto* hd = reinterpret_cast<const gnapp_rle_header*>(img.data());
    std::vector<uint16_t> fb(800 * 480);
    rtgui_rect all = {0, 0, 800, 480};
    for (auto _ : state) {
        __gnapp_rle_display2(hd, img.data() + 8, img.size() - 8, &all, 0, 0, fb.data(), 800, 480);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kFrameBytes);
    state.counters["encoded_bytes"] = (double)img.size();
}
BENCHMARK(BM_RleDecode800x480)->Unit(benchmark::kMicrosecond);

void BM_MemcpyDecoded800x480(benchmark::State& state)
{
    std::vector<uint16_t> a(800 * 480, 0x1234), b(800 * 480);
    for (auto _ : state) {
        memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kFrameBytes);
}
BENCHMARK(BM_MemcpyDecoded800x480)->Unit(benchmark::kMicrosecond);

// A large image of many short runs (the worst case for walking nodes): the
// 28 x 30 window sits at its end.
std::vector<uint8_t> large_image()
{
    hmigen::Canvas c(1600, 960);
    for (size_t i = 0; i < c.px.size(); ++i)
        c.px[i] = (uint16_t)((i / 3) * 2654435761u >> 16);
    rtgui_rect r = {0, 0, 1600, 960};
    gnapp_rle* e = gnapp_rle_create(c.px.data(), 1600, &r);
    std::vector<uint8_t> out((uint8_t*)e, (uint8_t*)e + e->len);
    gnapp_rle_destroy(e);
    return out;
}

void BM_RleWindow28x30(benchmark::State& state)
{
    static const std::vector<uint8_t> img = large_image();
    const auto* hd = reinterpret_cast<const gnapp_rle_header*>(img.data());
    std::vector<uint16_t> fb(64 * 64);
    rtgui_rect win = {1500, 900, 1528, 930};
    for (auto _ : state) {
        __gnapp_rle_display2(hd, img.data() + 8, img.size() - 8, &win, 0, 0, fb.data(), 64, 64);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * 28 * 30);
}
BENCHMARK(BM_RleWindow28x30)->Unit(benchmark::kMicrosecond);

// The same window through the image table, whose row index starts the walk
// near the window's first row.
void BM_RleWindow28x30Indexed(benchmark::State& state)
{
    static const std::vector<uint8_t> img = large_image();
    // The resource form: u16 w, u16 h, then the nodes with red and blue exchanged (all the same here).
    std::vector<uint8_t> res(img.begin() + 4, img.end());
    hmigen::save_bytes(g_dir + "/large/Image/00.rle", res);
    if (gnapp_image_load((g_dir + "/large").c_str()) != 1 || !gnapp_lcd_fb_alloc(64, 64))
        abort();
    rtgui_rect win = {1500, 900, 1528, 930};
    for (auto _ : state) {
        gnapp_draw_bitmap(0, 0, &win, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * 28 * 30);
    gnapp_image_unload();
    gnapp_lcd_fb_free();
}
BENCHMARK(BM_RleWindow28x30Indexed)->Unit(benchmark::kMicrosecond);

void BM_RleWholeLargeImage(benchmark::State& state)
{
    static const std::vector<uint8_t> img = large_image();
    const auto* hd = reinterpret_cast<const gnapp_rle_header*>(img.data());
    std::vector<uint16_t> fb(1600 * 960);
    rtgui_rect all = {0, 0, 1600, 960};
    for (auto _ : state) {
        __gnapp_rle_display2(hd, img.data() + 8, img.size() - 8, &all, 0, 0, fb.data(), 1600, 960);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * 1600 * 960);
}
BENCHMARK(BM_RleWholeLargeImage)->Unit(benchmark::kMicrosecond);

void BM_CopyFrameBufferImage(benchmark::State& state)
{
    Screen s;
    std::vector<unsigned char> out(12 + 3 * 800 * 480 + 1);
    long len = 0;
    for (auto _ : state) {
        len = CopyFrameBufferImage(out.data(), (long)out.size());
        benchmark::DoNotOptimize(len);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kFrameBytes);
    state.counters["image_bytes"] = (double)len;
}
BENCHMARK(BM_CopyFrameBufferImage)->Unit(benchmark::kMicrosecond);

void BM_Lz4FrameBuffer(benchmark::State& state)
{
    Screen s;
    const char* fb = static_cast<const char*>(GetFrameBuffer());
    std::vector<char> out((size_t)LZ4_compressBound((int)kFrameBytes));
    int len = 0;
    for (auto _ : state) {
        len = LZ4_compress_default(fb, out.data(), (int)kFrameBytes, (int)out.size());
        benchmark::DoNotOptimize(len);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kFrameBytes);
    state.counters["lz4_bytes"] = (double)len;
}
BENCHMARK(BM_Lz4FrameBuffer)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrameBuffer(benchmark::State& state)
{
    Screen s;
    std::vector<unsigned char> out(kFrameBytes);
    for (auto _ : state) {
        memcpy(out.data(), GetFrameBuffer(), kFrameBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kFrameBytes);
}
BENCHMARK(BM_MemcpyFrameBuffer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    zvBenchStartRuntime(argc, argv);
    write_samples();
    int rc = zvBenchRun(&argc, argv);
    remove_samples();
    return rc;
}
