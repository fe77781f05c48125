#include <sys/stat.h>

#include <fstream>
#include <string>

#include "gnapp_font.h"
#include "hmi_font_gen.h"
#include "hmi_test_util.h"

namespace {

struct FontTest : LcdTest {
    hmigen::Font f16 = hmigen::make_font(16, 0x0416), f24 = hmigen::make_font(24, 0x0416),
                 f32 = hmigen::make_font(32, 0x0416);
    void SetUp() override
    {
        LcdTest::SetUp();
        resize(64, 48);
        gnapp_font_set_data(16, f16.data.data(), (int32_t)f16.data.size());
        gnapp_font_set_data(24, f24.data.data(), (int32_t)f24.data.size());
        gnapp_font_set_data(32, f32.data.data(), (int32_t)f32.data.size());
    }
    void TearDown() override
    {
        for (int s : {16, 24, 32})
            gnapp_font_set_data(s, nullptr, 0);
        LcdTest::TearDown();
    }
    static std::vector<uint16_t> u(const char* s)
    {
        std::vector<uint16_t> v;
        while (*s)
            v.push_back((uint8_t)*s++);
        v.push_back(0);
        return v;
    }
};

} // namespace

TEST_F(FontTest, WidthClasses)
{
    // 16 pixels: ink up to column 8 is half width, column 9 makes it full.
    struct Case {
        int size, col, want;
    } cases[] = {{16, 8, 1}, {16, 9, 2}, {24, 11, 1}, {24, 12, 2}, {24, 23, 2}, {32, 15, 1}, {32, 16, 2}, {32, 31, 2}};
    for (const Case& c : cases) {
        hmigen::Font g(c.size, 0);
        g.set(0, c.size / 2, c.col);
        EXPECT_EQ(gnapp_font_get_char_prop(g.data.data(), c.size), c.want) << c.size << " col " << c.col;
    }
    EXPECT_EQ(gnapp_font_get_char_prop(nullptr, 16), 2);
    EXPECT_EQ(gnapp_font_get_char_prop(f16.data.data(), 20), 0);
}

TEST_F(FontTest, MetricsOfLinesAndCyrillic)
{
    gnapp_font font = {f16.data.data(), 16, 16, (int32_t)f16.data.size()};
    rtgui_rect m;
    auto ab = u("A/nB");
    gnapp_font_get_metrics(&font, ab.data(), &m);
    EXPECT_EQ(m.x1, 0);
    EXPECT_EQ(m.x2, 8);
    EXPECT_EQ(m.y2, 32);
    auto ab2 = u("AB/nC");
    gnapp_font_get_metrics(&font, ab2.data(), &m);
    EXPECT_EQ(m.x2, 16);
    EXPECT_EQ(m.y2, 32);

    // The Cyrillic glyph has 2 empty columns each side: it advances by 12.
    const uint16_t zh[] = {0x0416, 0x0416, 0};
    gnapp_font_get_metrics(&font, zh, &m);
    EXPECT_EQ(m.x2, 24);
    const uint8_t* g = gnapp_font_get_uni_ptr(&font, 0x0416);
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(gnapp_font_get_char_prop2(g, 16), 1.5f);

    // Drawn 1 pixel further left (0.72 x 2, cut to 1).
    gnapp_lcd_draw_text(0, 0, 64, 48, 0xFFFF, 0, RTGUI_ALIGN_LEFT, zh);
    Pixels p = lit();
    ASSERT_FALSE(p.empty());
    int minx = 99;
    for (auto& q : p)
        minx = std::min(minx, q.first);
    EXPECT_EQ(minx, 1);
    EXPECT_TRUE(p.count({12 + 1, 2})); // the second glyph starts at x 12
}

// The widest line ends exactly at the edge of the text's box: the lines
// after it are drawn all the same.
TEST_F(FontTest, LinesAfterTheWidestAreDrawn)
{
    auto text = u("AB/nC");
    gnapp_lcd_draw_text(0, 0, 64, 48, 0xFFFF, 0, RTGUI_ALIGN_LEFT, text.data());
    Pixels first, second;
    for (auto& q : lit())
        (q.second < 16 ? first : second).insert(q);
    EXPECT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.begin()->first, 1); // 'C' starts the line again at the left
}

// A box one row taller than a glyph (here a two-line text cut to 17 rows)
// draws the glyph's 16 rows and nothing of the lookup buffer below them,
// which still holds the rows of a larger glyph looked up before.
TEST_F(FontTest, AGlyphDrawsNoRowBelowItself)
{
    auto a = u("A");
    gnapp_lcd_draw_text(0, 0, 64, 48, 0xFFFF, 2, RTGUI_ALIGN_LEFT, a.data());
    resize(64, 48);
    auto two = u("A/nA");
    gnapp_lcd_draw_text(0, 0, 64, 17, 0xFFFF, 0, RTGUI_ALIGN_LEFT, two.data());
    Pixels p = lit();
    ASSERT_FALSE(p.empty());
    for (auto& q : p)
        EXPECT_LT(q.second, 16) << q.first << "," << q.second;
}

// Sizes stop at the largest 16-bit coordinate instead of wrapping negative.
TEST_F(FontTest, MetricsOfHugeTextsStopAt32767)
{
    gnapp_font font = {f16.data.data(), 16, 16, (int32_t)f16.data.size()};
    struct Case {
        const char* piece;
        int count, x2, y2;
    } cases[] = {{"A", 4096, 32767, 16}, {"A", 4200, 32767, 16}, {"/n", 2100, 0, 32767}};
    for (const Case& c : cases) {
        std::string s;
        for (int i = 0; i < c.count; ++i)
            s += c.piece;
        auto t = u(s.c_str());
        rtgui_rect m;
        gnapp_font_get_metrics(&font, t.data(), &m);
        EXPECT_EQ(m.x2, c.x2) << c.piece;
        EXPECT_EQ(m.y2, c.y2) << c.piece;
    }
}

TEST_F(FontTest, AlignmentAndCutting)
{
    auto a = u("A");
    // Right and bottom alignment in a 32 x 32 box at (10, 10).
    gnapp_lcd_draw_text(10, 10, 42, 42, 0xFFFF, 0, RTGUI_ALIGN_RIGHT | RTGUI_ALIGN_BOTTOM, a.data());
    Pixels p = lit();
    ASSERT_FALSE(p.empty());
    int minx = 99, miny = 99;
    for (auto& q : p) {
        minx = std::min(minx, q.first);
        miny = std::min(miny, q.second);
    }
    EXPECT_EQ(minx, 10 + 24 + 1); // the glyph's stem is in column 1
    EXPECT_EQ(miny, 10 + 16 + 2);

    // A right-aligned text wider than its box starts at the box's left edge
    // and is cut at its right edge.
    resize(64, 48);
    auto wide = u("AAAAAA");
    gnapp_lcd_draw_text(5, 0, 25, 16, 0xFFFF, 0, RTGUI_ALIGN_RIGHT, wide.data());
    p = lit();
    ASSERT_FALSE(p.empty());
    minx = 99;
    int maxx = -1;
    for (auto& q : p) {
        minx = std::min(minx, q.first);
        maxx = std::max(maxx, q.first);
    }
    EXPECT_EQ(minx, 6);
    EXPECT_LT(maxx, 25);
    EXPECT_GE(maxx, 21);

    // Centre in both directions, 24-pixel font.
    resize(64, 48);
    gnapp_lcd_draw_text(0, 0, 64, 48, 0xFFFF, 1, RTGUI_ALIGN_CENTER, a.data());
    p = lit();
    minx = 99;
    for (auto& q : p)
        minx = std::min(minx, q.first);
    EXPECT_EQ(minx, (64 - 12) / 2 + 1);

    // A size code other than 0..2 draws nothing.
    resize(64, 48);
    gnapp_lcd_draw_text(0, 0, 64, 48, 0xFFFF, 3, 0, a.data());
    EXPECT_TRUE(lit().empty());
}

// Widget boxes may lie beyond 16-bit coordinates (a status stream carries
// them up to 65535): a box far off the screen shows nothing, and a box that
// only ends far away shows its text as the same box ending on the screen.
TEST_F(FontTest, BoxesBeyondSixteenBits)
{
    auto ab = u("AB");
    struct Box {
        int x1, y1, x2, y2;
    };
    struct Case {
        Box box;
        int align;
        bool drawn;
        Box same; // where the text looks the same when drawn
    } cases[] = {
        {{65540, 0, 65600, 16}, RTGUI_ALIGN_LEFT, false, {}},
        {{65540, 0, 65600, 16}, RTGUI_ALIGN_CENTER, false, {}},
        {{0, 65540, 40, 65600}, RTGUI_ALIGN_LEFT, false, {}},
        {{0, 0, 40000, 16}, RTGUI_ALIGN_LEFT, true, {0, 0, 40, 16}},
        {{0, -40000, 40, 16}, RTGUI_ALIGN_BOTTOM, true, {0, 0, 40, 16}},
        {{-40000, 0, 40, 16}, RTGUI_ALIGN_RIGHT, true, {0, 0, 40, 16}},
        {{-30000, 0, 30040, 16}, RTGUI_ALIGN_CENTER, true, {0, 0, 40, 16}},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> want(W * H, 0);
        if (c.drawn) {
            gnapp_lcd_draw_text(c.same.x1, c.same.y1, c.same.x2, c.same.y2, 0xFFFF, 0, c.align, ab.data());
            std::copy(gnapp_lcd_get_guibuf(), gnapp_lcd_get_guibuf() + W * H, want.begin());
            ASSERT_FALSE(lit().empty());
            resize(W, H);
        }
        gnapp_lcd_draw_text(c.box.x1, c.box.y1, c.box.x2, c.box.y2, 0xFFFF, 0, c.align, ab.data());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), gnapp_lcd_get_guibuf()))
            << c.box.x1 << "," << c.box.y1 << "," << c.box.x2 << "," << c.box.y2 << " align " << c.align;
        resize(W, H);
    }
}

TEST_F(FontTest, MissingGlyphsAndFonts)
{
    // 0xFFFF lies beyond the file: the black placeholder box, full width.
    gnapp_lcd_fill_rect(0, 0, 64, 47, 0x1111);
    const uint16_t ff[] = {0xFFFF, 'A', 0};
    gnapp_lcd_draw_text(0, 0, 64, 48, 0xFFFF, 0, 0, ff);
    Pixels box = rect(1, 1, 14, 14);
    for (auto& q : rect(2, 2, 13, 13))
        box.erase(q);
    EXPECT_EQ(lit(0x0000), box);
    EXPECT_TRUE(lit().count({16 + 1, 2})); // 'A' follows after 16 pixels

    // Random glyph bytes at every size and alignment stay in the buffer.
    hmigen::Font junk(32, 0x80);
    for (size_t i = 0; i < junk.data.size(); ++i)
        junk.data[i] = (uint8_t)(i * 37 + 11);
    gnapp_font_set_data(32, junk.data.data(), (int32_t)junk.data.size());
    const uint16_t t[] = {0x41, 0x2F, 0x6E, 0x7F, 0x0400, 0x42, 0};
    for (int align = 0; align < 16; ++align)
        gnapp_lcd_draw_text(-20 + align, 30, 90, 70, 0x2222, 2, align, t);

    // A negative length finds no glyph instead of reading past the data.
    gnapp_font bad = {f16.data.data(), 16, 16, -5};
    EXPECT_EQ(gnapp_font_get_uni_ptr(&bad, 'A'), nullptr);

    // No fonts: traced, nothing drawn.
    for (int s : {16, 24, 32})
        gnapp_font_set_data(s, nullptr, 0);
    resize(64, 48);
    std::string out = captured([&] { gnapp_lcd_draw_text(0, 0, 64, 48, 0xFFFF, 0, 0, ff); });
    EXPECT_NE(out.find("gnapp_lcd_draw_text: not find fonts!"), std::string::npos);
    EXPECT_TRUE(lit().empty());
}

// A resource folder with only some of the three sizes loads none of them
// (what was read is given back) and text is not drawn.
TEST_F(FontTest, APartialFontSetLoadsNothing)
{
    char tmpl[] = "/tmp/hmi_font_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    ASSERT_EQ(mkdir((dir + "/Font").c_str(), 0755), 0);
    for (int size : {16, 24}) {
        hmigen::Font f = hmigen::make_font(size, 0x7E);
        std::ofstream(dir + "/Font/UC" + std::to_string(size) + ".DZK", std::ios::binary)
            .write((const char*)f.data.data(), (std::streamsize)f.data.size());
    }
    EXPECT_FALSE(gnapp_font_load(dir.c_str()));
    auto a = u("A");
    const std::string out = captured([&] { gnapp_lcd_draw_text(0, 0, 64, 48, 0xFFFF, 0, 0, a.data()); });
    EXPECT_NE(out.find("not find fonts!"), std::string::npos) << out;
    EXPECT_TRUE(lit().empty());
    (void)system(("rm -rf " + dir).c_str());
}

// Table font: u16 count, the codes, then a 200-byte glyph per code. Each
// buffer is exactly as long as the length given, so a read past it shows
// under the address sanitizer.
TEST(FontTable, LookupStaysInsideTheData)
{
    std::vector<uint8_t> full = {2, 0, 0x41, 0, 0x42, 0};
    for (int g = 0; g < 2; ++g)
        full.insert(full.end(), 200, (uint8_t)(g + 1));
    struct Case {
        size_t len;
        uint16_t code;
        long at; // offset of the glyph, -1 for none
    } cases[] = {
        {406, 0x42, 206}, {406, 0x41, 6}, {406, 0x43, -1},
        {405, 0x42, -1},  // the last glyph is cut
        {206, 0x41, 6},   // only the first glyph is there
        {5, 0x42, -1},    // the code list is cut
        {1, 0x41, -1},    // not even the count
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data(full.begin(), full.begin() + (long)c.len);
        const uint8_t* got = __gnapp_font_get_uni_ptr(data.data(), (int32_t)c.len, c.code);
        if (c.at < 0)
            EXPECT_EQ(got, nullptr) << c.len << " " << c.code;
        else
            EXPECT_EQ(got, data.data() + c.at) << c.len << " " << c.code;
    }
    EXPECT_EQ(__gnapp_font_get_uni_ptr(nullptr, 406, 0x41), nullptr);
}
