// The HMI renderer's readers under arbitrary input, folded into one target:
// byte 0 chooses the reader, the rest is its input.
//   0  script records: the harness scrambles them and appends the XOR byte,
//      loads them beside a fixed system script, then enters and draws every
//      page and writes and reads back its status stream;
//   1  a widget status stream applied to the demo's pages, then drawn;
//   2  an image stream (DrawImages) and the same bytes as a stream image for
//      CreateImageBmp;
//   3  a resource image drawn through a window and at a place from its first
//      12 bytes;
//   4  font bytes (used for all three sizes) drawn with a text in a box, size
//      and alignment from the first bytes;
//   5  paths: the fs_path_* functions and the system script's lookup.
// Nothing may read past the input, write outside the frame buffer or leak.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Global.h"
#include "Screen.h"
#include "Script.h"
#include "ScriptKey.h"
#include "Widget.h"
#include "fs.h"
#include "gnapp_font.h"
#include "gnapp_lcd.h"
#include "gnapp_rle.h"
#include "hmi_api.h"
#include "hmi_font_gen.h"
#include "hmi_samples.h"
#include "zv_crc.h"
#include "zv_trace.h"

namespace {

std::string g_dir;

void write_file(const std::string& path, const std::vector<uint8_t>& b)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (!b.empty())
        fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

// A small screen: pages are clipped to it, so every drawing path runs at a
// fraction of the pixel work.
bool load(const std::string& script, unsigned short w = 120, unsigned short h = 68)
{
    if (!LoadScript(script.c_str()))
        return false;
    return InitResource(g_dir.c_str(), w, h);
}

void unload()
{
    FreeScript();
    DeinitResource();
}

void every_page()
{
    std::vector<unsigned char> buf(1 << 15);
    for (int page = 1; page <= g_nPageCountMax && page <= 64; ++page) {
        if (!EnterPage((unsigned short)page))
            continue;
        RefreshPage();
        long n = GetWidgetsStatus(buf.data(), (long)buf.size());
        SetWidgetsStatus(buf.data(), n);
        RefreshPage();
    }
}

void fuzz_script(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> b(data, data + size);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] ^= g_byEncrypt[i % 168];
    uint8_t x = 0;
    for (uint8_t c : b)
        x ^= c;
    b.push_back(x);
    write_file(g_dir + "/f(CHS).srp", b);
    if (load(g_dir + "/f(CHS).srp"))
        every_page();
    unload();
}

void fuzz_status(const uint8_t* data, size_t size)
{
    if (!load(g_dir + "/demo(CHS).srp"))
        abort();
    std::vector<unsigned char> s(data, data + size); // exactly the input, so reads past it show
    for (int page = 9; page <= 8 + hmigen::kDemoPages; ++page) {
        EnterPage((unsigned short)page);
        SetWidgetsStatus(s.data(), (long)s.size());
        RefreshPage();
    }
    unload();
}

void fuzz_images(const uint8_t* data, size_t size)
{
    if (!load(g_dir + "/demo(CHS).srp", 64, 48))
        abort();
    std::vector<unsigned char> s(data, data + size);
    DrawImages(s.data(), (long)s.size());
    long len = (long)s.size();
    if (void* bmp = CreateImageBmp(s.data(), &len))
        DestroyImageBmp(static_cast<unsigned char*>(bmp));
    unload();
}

int16_t i16(const uint8_t* p) { return (int16_t)(p[0] | (p[1] << 8)); }

void fuzz_resource(const uint8_t* data, size_t size)
{
    if (size < 12)
        return;
    if (!gnapp_lcd_fb_alloc(64, 48))
        abort();
    rtgui_rect r = {i16(data), i16(data + 2), i16(data + 4), i16(data + 6)};
    int x = i16(data + 8), y = i16(data + 10);
    std::vector<uint8_t> img(data + 12, data + size);
    gnapp_rle_image ri = {reinterpret_cast<uint16_t*>(img.data()), (int32_t)img.size()};
    gnapp_draw_bitmap_from_image(x, y, &r, &ri);
    gnapp_lcd_fb_free();
}

void fuzz_font(const uint8_t* data, size_t size)
{
    if (size < 4)
        return;
    int size_code = data[0] % 4, align = data[1], n = data[2] % 32;
    size_t text_bytes = (size_t)n * 2;
    if (3 + text_bytes > size)
        return;
    std::vector<uint16_t> text((size_t)n + 1, 0);
    for (int i = 0; i < n; ++i)
        text[(size_t)i] = (uint16_t)(data[3 + 2 * i] | (data[4 + 2 * i] << 8));
    std::vector<uint8_t> glyphs(data + 3 + text_bytes, data + size);
    if (!gnapp_lcd_fb_alloc(64, 48))
        abort();
    for (int s : {16, 24, 32})
        gnapp_font_set_data(s, glyphs.empty() ? nullptr : glyphs.data(), (int32_t)glyphs.size());
    int x1 = (int8_t)data[1], y1 = (int8_t)data[2];
    gnapp_lcd_draw_text(x1, y1, x1 + 70, y1 + 40, 0xFFFF, size_code, align, text.data());
    gnapp_lcd_draw_text(-10, -10, 100, 100, 0xFFFF, size_code % 3, RTGUI_ALIGN_CENTER, text.data());
    for (int s : {16, 24, 32})
        gnapp_font_set_data(s, nullptr, 0);
    gnapp_lcd_fb_free();
}

void fuzz_paths(const uint8_t* data, size_t size)
{
    // Up to three strings separated by NUL bytes.
    std::vector<std::string> p;
    std::string cur;
    for (size_t i = 0; i < size && p.size() < 3; ++i) {
        if (data[i] == 0) {
            p.push_back(cur);
            cur.clear();
        } else {
            cur += (char)data[i];
        }
    }
    if (p.size() < 3)
        p.push_back(cur);
    while (p.size() < 3)
        p.push_back("");
    const std::string &a = p[0], &b = p[1];
    std::vector<char> out(a.size() + b.size() + 8, 0);
    fs_path_full(out.data(), a.c_str(), b.c_str());
    int length = 0, position = 0;
    fs_path_last_node(a.c_str(), &length, &position);
    std::vector<char> part(a.size() + 1, 0);
    fs_path_parent(part.data(), a.c_str());
    std::fill(part.begin(), part.end(), 0);
    fs_path_name(part.data(), a.c_str());
    fs_path_is_same(a.c_str(), b.c_str());
    for (int max : {1, 2, 5, 64}) {
        std::vector<char> name((size_t)max, 0);
        fs_path2name(name.data(), a.c_str(), max);
    }
    std::vector<char> logic(32, 0);
    fs_logic2path(logic.data(), (int)logic.size(), a.c_str(), "", b.c_str());
    // The system script's lookup only reads, so any path is harmless here.
    LoadSysScript(p[2].c_str());
    FreeScript();
}

void cleanup()
{
    for (const char* f : {"/Font/UC16.DZK", "/Font/UC24.DZK", "/Font/UC32.DZK", "/SysDefHmi(CHS).srp",
                          "/demo(CHS).srp", "/f(CHS).srp"})
        unlink((g_dir + f).c_str());
    rmdir((g_dir + "/Font").c_str());
    rmdir(g_dir.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ZV_TRACE_SINK", "off", 1);
    zvapi_init(0, nullptr);
    zv_trace_set_level(zv_trace_default(), ZV_TRACE_LEVEL_CRIT);
    if (!freopen("/dev/null", "w", stdout)) // the loader's "Check error" lines
        abort();
    char tmpl[] = "/tmp/fuzz_hmi_XXXXXX";
    if (!mkdtemp(tmpl))
        abort();
    g_dir = tmpl;
    atexit(cleanup);
    mkdir((g_dir + "/Font").c_str(), 0755);
    for (int s : {16, 24, 32})
        write_file(g_dir + "/Font/UC" + std::to_string(s) + ".DZK", hmigen::make_font(s, 0x7E).data);
    hmigen::system_sample(false).save(g_dir + "/SysDefHmi(CHS).srp");
    hmigen::demo_sample().save(g_dir + "/demo(CHS).srp");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    switch (data[0] % 6) {
    case 0: fuzz_script(data + 1, size - 1); break;
    case 1: fuzz_status(data + 1, size - 1); break;
    case 2: fuzz_images(data + 1, size - 1); break;
    case 3: fuzz_resource(data + 1, size - 1); break;
    case 4: fuzz_font(data + 1, size - 1); break;
    default: fuzz_paths(data + 1, size - 1); break;
    }
    return 0;
}
