// Writes the HMI sample set into a folder:
//   SysDefHmi(CHS).srp, SysDefHmi(EN).srp   system scripts (8 pages; 8 is the fallback)
//   demo(CHS).srp, demo(CHS).sbk            the demo script with every widget type, and its backup
//   demo_damaged(CHS).srp                   the demo with one byte changed (no backup of its own)
//   hostile_*(CHS).srp                      scripts whose records break their own counts
//   demo_status.sts                         a status stream: a pressed button and a progress value
//   Font/UC16.DZK, UC24, UC32               drawn from FONT_FILE when given (and
//                                           FreeType is built in), else our tiny
//                                           bitmap alphabet; Font/SOURCE.txt says which
//   Image/00.rle .. 07.rle                  button faces, icons, backgrounds, strips
//   corrupt/*.rle                           damaged resource images
//   seeds/<reader>/                         small inputs for the fuzz targets
// Everything else is drawn or written here.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hmi_font_gen.h"
#ifdef HMI_HAVE_FREETYPE
#include "hmi_font_real.h"
#endif
#include "hmi_image_gen.h"
#include "hmi_samples.h"
#include "hmi_script_gen.h"

using namespace hmigen;

namespace {

std::string out;

void mk(const std::string& d) { mkdir((out + "/" + d).c_str(), 0755); }
void put(const std::string& name, const std::vector<uint8_t>& b) { save_bytes(out + "/" + name, b); }
void save_text(const std::string& path, const std::string& text)
{
    save_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// ---- images ------------------------------------------------------------------

void write_images()
{
    mk("Image");
    const std::vector<Canvas> imgs = sample_images();
    for (size_t i = 0; i < imgs.size(); ++i) {
        char name[32];
        snprintf(name, sizeof name, "Image/%02zu.rle", i);
        put(name, imgs[i].rle());
    }
    mk("corrupt");
    std::vector<uint8_t> good = button_face(false).rle();
    put("corrupt/truncated.rle", std::vector<uint8_t>(good.begin(), good.begin() + (long)good.size() / 2));
    std::vector<uint8_t> nozero = good;
    nozero.pop_back();
    put("corrupt/nozero.rle", nozero);
    put("corrupt/huge.rle", {0xff, 0xff, 0xff, 0xff, 0xff, 0x1f, 0x00, 0x00});
    put("corrupt/zerocount.rle", {0x10, 0x00, 0x10, 0x00, 0x05, 0x1f, 0x00, 0x00, 0x1f, 0x00, 0x09, 0xe0, 0x07});
    put("corrupt/tiny.rle", {0x01, 0x00, 0x01});
}

// ---- fonts ------------------------------------------------------------------------

// The whole UCS-2 range when a real font draws the glyphs, as a machine's
// font files hold; the synthetic alphabet stops at its last code.
void write_fonts(const char* font_file)
{
    mk("Font");
    std::string source = "synthetic";
#ifdef HMI_HAVE_FREETYPE
    if (font_file) {
        RealFont real(font_file);
        std::vector<Font> fonts;
        for (int s : {16, 24, 32}) {
            Font f(s, 0);
            if (!real.ok() || !real.render(s, 0xFFFF, f))
                break;
            fonts.push_back(std::move(f));
        }
        if (fonts.size() == 3) {
            for (const Font& f : fonts)
                put("Font/UC" + std::to_string(f.size) + ".DZK", f.data);
            save_text(out + "/Font/SOURCE.txt", std::string(font_file) + "\n");
            return;
        }
        fprintf(stderr, "hmi_samplegen: cannot draw glyphs from %s; the sample fonts are synthetic\n", font_file);
    }
#else
    if (font_file)
        fprintf(stderr, "hmi_samplegen: built without FreeType; the sample fonts are synthetic\n");
#endif
    for (int s : {16, 24, 32}) {
        Font f = make_font(s);
        put("Font/UC" + std::to_string(s) + ".DZK", f.data);
    }
    save_text(out + "/Font/SOURCE.txt", source + "\n");
}

// ---- scripts ----------------------------------------------------------------------

void write_scripts()
{
    system_sample(false).save(out + "/SysDefHmi(CHS).srp");
    system_sample(true).save(out + "/SysDefHmi(EN).srp");
    Script demo = demo_sample();
    demo.save(out + "/demo(CHS).srp");
    demo.save(out + "/demo(CHS).sbk");
    std::vector<uint8_t> damaged = demo.bytes();
    damaged[damaged.size() / 3] ^= 0x20;
    put("demo_damaged(CHS).srp", damaged);
    for (const auto& h : hostile_samples()) {
        std::vector<uint8_t> b = h.script.bytes();
        if (h.cut)
            b.resize(b.size() - h.cut); // a partial last record (the XOR byte no longer closes it)
        if (h.cut) {
            uint8_t x = 0;
            for (size_t i = 0; i + 1 < b.size(); ++i)
                x ^= b[i];
            b.back() = x;
        }
        put("hostile_" + h.name + "(CHS).srp", b);
    }
    put("demo_status.sts", demo_status());
}

// ---- fuzz seeds ---------------------------------------------------------------------
// Every seed starts with the selector byte of the combined HMI fuzz target.

void seed(const std::string& name, uint8_t reader, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> b = {reader};
    b.insert(b.end(), body.begin(), body.end());
    put("seeds/" + name, b);
}

void write_seeds()
{
    mk("seeds");
    // Scripts: the records before scrambling (the harness scrambles them).
    auto plain = [](const Script& s) {
        std::vector<uint8_t> v(s.recs.size() * 16);
        memcpy(v.data(), s.recs.data(), v.size());
        return v;
    };
    seed("script_small", 0, plain(small_page_sample()));
    seed("script_hostile", 0, plain(hostile_samples()[1].script));
    // Status streams: the sample stream.
    seed("status_sample", 1, demo_status());
    // Image streams: one record {x, y, image} of a small canvas.
    Canvas c(6, 4, rgb(255, 0, 0));
    c.fill(2, 1, 5, 3, rgb(0, 0, 255));
    std::vector<uint8_t> res = c.rle();
    std::vector<uint8_t> img = {0, 0, 0, 0}; // the stream image's length and flag, filled below
    img.insert(img.end(), res.begin(), res.end());
    uint32_t len = (uint32_t)img.size();
    img[0] = (uint8_t)len, img[1] = (uint8_t)(len >> 8), img[2] = 0, img[3] = 0x80;
    std::vector<uint8_t> rec = {3, 0, 2, 0};
    rec.insert(rec.end(), img.begin(), img.end());
    seed("image_stream", 2, rec);
    std::vector<uint8_t> win = {0, 0, 0, 0, 6, 0, 4, 0, 2, 0, 1, 0}; // window (0, 0)-(6, 4) at (2, 1)
    win.insert(win.end(), res.begin(), res.end());
    seed("image_resource", 3, win);
    // Fonts: a selector for size and alignment, a text, then glyph bytes.
    std::vector<uint8_t> font = {0, 9, 4, 'A', 0, '/', 0, 'n', 0, 0x16, 0x04};
    Font f = make_font(16, 0x50);
    font.insert(font.end(), f.data.begin() + 0x41 * 32, f.data.begin() + 0x44 * 32);
    seed("font_16", 4, font);
    // Paths.
    static const char path[] = "D:/x/./y\\z/\0dir1/\0res/m/A(KOR)(EN).srp";
    seed("paths", 5, std::vector<uint8_t>(path, path + sizeof path - 1));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: hmi_samplegen OUT_DIR [FONT_FILE]\n");
        return 2;
    }
    out = argv[1];
    mkdir(out.c_str(), 0755);
    write_fonts(argc == 3 ? argv[2] : nullptr);
    write_images();
    write_scripts();
    write_seeds();
    return 0;
}
