// The generated sample set end to end: every page of the demo entered and
// drawn, the status stream applied, the damaged copy and the hostile scripts.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Global.h"
#include "Screen.h"
#include "Widget.h"
#include "fs.h"
#include "gnapp_lcd.h"
#include "gnapp_rle.h"
#include "hmi_api.h"
#include "hmi_samples.h"
#include "hmi_test_util.h"

namespace {

const std::string kSamples = HMI_SAMPLES_DIR;

std::vector<uint8_t> slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

struct Samples : ::testing::Test {
    void TearDown() override
    {
        FreeScript();
        DeinitResource();
    }
    static std::string s(const std::string& name) { return kSamples + "/" + name; }
};

// A scratch folder holding copies of some sample files.
struct Scratch {
    std::string dir;
    Scratch()
    {
        char tmpl[] = "/tmp/hmi_samples_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Scratch() { (void)system(("rm -rf " + dir).c_str()); }
    std::string copy(const std::string& from, const std::string& to) const
    {
        std::vector<uint8_t> b = slurp(kSamples + "/" + from);
        std::ofstream(dir + "/" + to, std::ios::binary).write((const char*)b.data(), (std::streamsize)b.size());
        return dir + "/" + to;
    }
};

} // namespace

TEST_F(Samples, EveryDemoPageIsEnteredAndDrawn)
{
    ASSERT_TRUE(LoadScript(s("demo(CHS).srp").c_str()));
    ASSERT_TRUE(InitResource(kSamples.c_str(), 480, 272));
    EXPECT_EQ(g_nPageCountMax, 8 + hmigen::kDemoPages);
    EXPECT_EQ(g_nSysSrpPage, 8);
    EXPECT_EQ(gnapp_image[7].buf != nullptr, true);
    EXPECT_EQ(gnapp_image[8].buf, nullptr);
    auto* fb = static_cast<uint16_t*>(GetFrameBuffer());
    std::vector<uint8_t> status = slurp(s("demo_status.sts"));
    for (int page = 1; page <= g_nPageCountMax; ++page) {
        std::fill(fb, fb + 480 * 272, 0x0841);
        ASSERT_TRUE(EnterPage((unsigned short)page)) << page;
        EXPECT_EQ(GetRealCurrentPage(), page);
        EXPECT_TRUE(SetWidgetsStatus(status.data(), (long)status.size())) << page;
        RefreshPage();
        // Every page covers the whole screen with its main window.
        EXPECT_EQ(std::count(fb, fb + 480 * 272, 0x0841), 0) << page;
    }
    // The owner-drawn page: the pressed button is sunken, the progress is at 65 %.
    ASSERT_TRUE(EnterPage(9));
    ASSERT_TRUE(SetWidgetsStatus(status.data(), (long)status.size()));
    RefreshPage();
    EXPECT_EQ(static_cast<CProgressBar*>(GetWidget(WT_PROGRESSBAR, 1))->nCurPercentage, 65);
    EXPECT_EQ(fb[231 + 480 * 49], rtgui_color_to_565(0x202020)); // dark left-up edge of button 3
    EXPECT_EQ(fb[11 + 480 * 49], rtgui_color_to_565(0xE0E0E0));  // light left-up edge of button 1
    EXPECT_EQ(g_bClickBut, 1);
    // The page's status round trip: what one renderer writes, the other takes.
    std::vector<uint8_t> out(8192);
    long n = GetWidgetsStatus(out.data(), (long)out.size());
    EXPECT_GT(n, 0);
    EXPECT_TRUE(SetWidgetsStatus(out.data(), n));
    // The combo box now holds its selected item's text in place of its ids.
    const SHORT* item = static_cast<CComboBox*>(GetWidget(WT_COMBOBOX, 1))->nItemText;
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(item)), u"Mode C");
    // A missing page number falls back to page 8.
    FreePage();
    g_pParam[1] = 0;
    std::string trace = captured([] { CreatePage(); });
    EXPECT_EQ(g_pParam[1], 8);
    EXPECT_NE(GetWidget(WT_LABEL, 1), nullptr); // page 8's message
    EXPECT_NE(trace.find("CreatePage: no page"), std::string::npos);
    FreePage();
}

// The sample fonts are drawn from a real font (when the build found one), so
// a button's word reads as letters: the white pixels of "Start" on page 9
// fall into glyphs of several different shapes that share no frame. Boxes
// with a bar inside, the synthetic alphabet, all share their outline.
TEST_F(Samples, ASampleWordIsDrawnInLettersNotBoxes)
{
    const std::vector<uint8_t> source = slurp(s("Font/SOURCE.txt"));
    if (std::string(source.begin(), source.end()) == "synthetic\n")
        GTEST_SKIP() << "the build found no font to draw the samples' glyphs from";
    ASSERT_TRUE(LoadScript(s("demo(CHS).srp").c_str()));
    ASSERT_TRUE(InitResource(kSamples.c_str(), 480, 272));
    ASSERT_TRUE(EnterPage(9));
    RefreshPage();
    const auto* fb = static_cast<const uint16_t*>(GetFrameBuffer());
    const auto* button = static_cast<const CButton*>(GetWidget(WT_BUTTON, 1));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(std::u16string(reinterpret_cast<const char16_t*>(button->szText)), u"Start");
    // Inside the button's edges, the text colour is the only white.
    const RECT box = button->rcShow;
    const uint16_t ink = rtgui_color_to_565(0xFFFFFF);
    auto inked = [&](int x, int y) { return fb[x + 480 * y] == ink; };
    int top = box.lBottom, bottom = box.lTop;
    std::vector<bool> column(480, false);
    for (int y = box.lTop + 3; y < box.lBottom - 3; ++y)
        for (int x = box.lLeft + 3; x < box.lRight - 3; ++x)
            if (inked(x, y)) {
                column[x] = true;
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
    // Glyphs: runs of inked columns, each cut to the text's rows.
    std::vector<std::vector<std::string>> glyphs;
    for (int x = box.lLeft; x < box.lRight;) {
        if (!column[x]) {
            ++x;
            continue;
        }
        std::vector<std::string> rows(bottom - top);
        for (; x < box.lRight && column[x]; ++x)
            for (int y = top; y < bottom; ++y)
                rows[y - top] += inked(x, y) ? '#' : '.';
        glyphs.push_back(rows);
    }
    std::string picture;
    for (int y = top; y < bottom; ++y, picture += '\n')
        for (int x = box.lLeft; x < box.lRight; ++x)
            picture += inked(x, y) ? '#' : '.';
    // S, t, a, r, t: at least four runs (r and t may touch), three or more shapes.
    EXPECT_GE(glyphs.size(), 4u) << picture;
    std::vector<std::vector<std::string>> shapes = glyphs;
    std::sort(shapes.begin(), shapes.end());
    EXPECT_GE(std::unique(shapes.begin(), shapes.end()) - shapes.begin(), 3) << picture;
    // Laid over each other at their top-left corners, the glyphs have (almost)
    // no ink in common; boxes would share their whole outline.
    int common = 0;
    for (int y = 0; y < bottom - top; ++y)
        for (size_t x = 0;; ++x) {
            bool all = true, inside = true;
            for (const auto& g : glyphs) {
                inside = inside && x < g[y].size();
                all = all && inside && g[y][x] == '#';
            }
            if (!inside)
                break;
            common += all;
        }
    EXPECT_LE(common, 2) << picture;
    FreePage();
}

TEST_F(Samples, TheWidePageAt800x480)
{
    ASSERT_TRUE(LoadScript(s("demo(CHS).srp").c_str()));
    ASSERT_TRUE(InitResource(kSamples.c_str(), 800, 480));
    ASSERT_TRUE(EnterPage(11));
    auto* fb = static_cast<uint16_t*>(GetFrameBuffer());
    std::fill(fb, fb + 800 * 480, 0x0841);
    RefreshPage();
    EXPECT_EQ(std::count(fb, fb + 800 * 480, 0x0841), 0);
    std::vector<uint8_t> bmp(70 + 800 * 480 * 2);
    EXPECT_EQ(CopyFrameBufferBMP(bmp.data(), (int)bmp.size()), (int)bmp.size());
    // The whole screen as an image record, drawn back unchanged.
    std::vector<uint16_t> before(fb, fb + 800 * 480);
    std::vector<uint8_t> img(12 + 3 * 800 * 480 + 1);
    long len = CopyFrameBufferImage(img.data(), (long)img.size());
    ASSERT_GT(len, 12);
    std::fill(fb, fb + 800 * 480, 0);
    DrawImages(img.data(), len);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), fb));
}

TEST_F(Samples, LanguagesDamageAndBackup)
{
    Scratch t;
    t.copy("SysDefHmi(EN).srp", "SysDefHmi(EN).srp");
    std::string en = t.copy("demo(CHS).srp", "demo(EN).srp");
    ASSERT_TRUE(LoadScript(en.c_str()));
    ASSERT_TRUE(InitResource(kSamples.c_str(), 480, 272));
    ASSERT_TRUE(EnterPage(8));
    // System text 8 of the EN script (system pages' own ids are shifted past
    // the system texts like every id unless a key page is up).
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(g_pText + g_pTextAddr[7])), u"No such page");
    FreeScript();
    DeinitResource();

    // The damaged copy: refused without a backup, repaired whole with one.
    t.copy("SysDefHmi(CHS).srp", "SysDefHmi(CHS).srp");
    std::string damaged = t.copy("demo_damaged(CHS).srp", "demo(CHS).srp");
    std::string out = captured([&] { EXPECT_FALSE(LoadScript(damaged.c_str())); });
    EXPECT_NE(out.find("Check error"), std::string::npos);
    t.copy("demo(CHS).sbk", "demo(CHS).sbk");
    captured([&] { EXPECT_TRUE(LoadScript(damaged.c_str())); });
    EXPECT_EQ(slurp(damaged), slurp(s("demo(CHS).srp")));
    EXPECT_TRUE(LoadScript(damaged.c_str()));
    ASSERT_TRUE(InitResource(kSamples.c_str(), 480, 272));
    EXPECT_TRUE(EnterPage(10));
}

TEST_F(Samples, HostileScriptsAreRefusedOrIgnored)
{
    for (const hmigen::Hostile& h : hmigen::hostile_samples()) {
        SCOPED_TRACE(h.name);
        std::string path = s("hostile_" + h.name + "(CHS).srp");
        ASSERT_TRUE(LoadScript(path.c_str()));
        bool ok = false;
        captured([&] { ok = InitResource(kSamples.c_str(), 480, 272); });
        if (h.name == "records" || h.name == "fulltext") {
            ASSERT_TRUE(ok);
            // Every page enters and draws; records beyond their tables are ignored.
            for (int page = 1; page <= g_nPageCountMax; ++page) {
                captured([&] { EXPECT_TRUE(EnterPage((unsigned short)page)); });
                captured([] { RefreshPage(); });
            }
            ASSERT_TRUE(EnterPage(9));
            if (h.name == "fulltext") {
                const WCHAR* t = static_cast<CWindow*>(GetWidget(WT_WINDOW, 1))->szText;
                EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(t)), u"abcdef");
                FreeScript();
                DeinitResource();
                continue;
            }
            auto* c = static_cast<CComboBox*>(GetWidget(WT_COMBOBOX, 1));
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->nItemCount, 24);
            std::vector<uint8_t> buf(8192);
            long n = GetWidgetsStatus(buf.data(), (long)buf.size());
            EXPECT_TRUE(SetWidgetsStatus(buf.data(), n));
        } else {
            EXPECT_FALSE(ok);
            captured([] { EXPECT_FALSE(EnterPage(1)); });
        }
        FreeScript();
        DeinitResource();
    }
}

TEST(SampleImages, CorruptImagesDrawOnlyWhatTheyHold)
{
    ASSERT_TRUE(gnapp_lcd_fb_alloc(64, 48));
    const char* names[] = {"truncated", "nozero", "huge", "zerocount", "tiny"};
    for (const char* name : names) {
        std::vector<uint8_t> b = slurp(kSamples + "/corrupt/" + name + ".rle");
        gnapp_rle_image img = {reinterpret_cast<uint16_t*>(b.data()), (int32_t)b.size()};
        const rtgui_rect windows[] = {{0, 0, 64, 48}, {5, 3, 9, 7}, {0, 0, 32767, 32767}, {100, 100, 120, 130}};
        for (const rtgui_rect& w : windows)
            captured([&] { gnapp_draw_bitmap_from_image(-3, -2, &w, &img); });
        // As a stream image with its length: refused or drawn within bounds.
        std::vector<uint8_t> stream = {0, 0, 0, 0x80};
        uint32_t len = (uint32_t)(b.size() + 4);
        stream[0] = (uint8_t)len, stream[1] = (uint8_t)(len >> 8);
        stream.insert(stream.end(), b.begin(), b.end());
        long l = (long)stream.size();
        void* bmp = CreateImageBmp(stream.data(), &l);
        if (bmp)
            DestroyImageBmp(static_cast<unsigned char*>(bmp));
        if (std::string(name) == "huge") {
            EXPECT_EQ(bmp, nullptr);
        }
    }
    gnapp_lcd_fb_free();
}
