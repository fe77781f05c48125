#include <algorithm>
#include <cstring>
#include <fstream>

#include "gnapp_rle.h"
#include "hmi_test_util.h"

namespace {

std::vector<uint8_t> bytes(const gnapp_rle* r)
{
    const auto* p = reinterpret_cast<const uint8_t*>(r);
    return std::vector<uint8_t>(p, p + r->len);
}

// Resource form: u16 w, u16 h, nodes, closing 0.
std::vector<uint8_t> resource(uint16_t w, uint16_t h, const std::vector<std::pair<uint8_t, uint16_t>>& nodes)
{
    std::vector<uint8_t> v = {(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)(h >> 8)};
    for (auto& n : nodes) {
        v.push_back(n.first);
        v.push_back((uint8_t)n.second);
        v.push_back((uint8_t)(n.second >> 8));
    }
    v.push_back(0);
    return v;
}

} // namespace

TEST(Rle, EncoderByteVectors)
{
    const uint16_t A = 0x001F, B = 0xF800;
    uint16_t fb[2 * 2] = {A, A, A, B};
    rtgui_rect r = {0, 0, 2, 2};
    gnapp_rle* e = gnapp_rle_create(fb, 2, &r);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(bytes(e), (std::vector<uint8_t>{0x0f, 0x00, 0x00, 0x80, 0x02, 0x00, 0x02, 0x00, 0x03, 0x1f, 0x00,
                                             0x01, 0x00, 0xf8, 0x00}));
    EXPECT_EQ(e->rb_reversed, 1u);
    gnapp_rle_destroy(e);
    // A window that ends before it starts encodes nothing.
    rtgui_rect backwards = {2, 0, 1, 2};
    EXPECT_EQ(gnapp_rle_create(fb, 2, &backwards), nullptr);

    // 600 equal pixels: 255, 255, 90.
    std::vector<uint16_t> flat(600, 0x1234);
    rtgui_rect r2 = {0, 0, 600, 1};
    e = gnapp_rle_create(flat.data(), 600, &r2);
    ASSERT_NE(e, nullptr);
    auto v = bytes(e);
    ASSERT_EQ(v.size(), 8u + 9u + 1u);
    EXPECT_EQ(v[8], 255);
    EXPECT_EQ(v[11], 255);
    EXPECT_EQ(v[14], 90);
    EXPECT_EQ(v.back(), 0);
    gnapp_rle_destroy(e);

    // Worst case: every pixel differs from its predecessor -> 3wh + 9 bytes.
    // The rectangle is a window of a wider buffer; the rest of each row is
    // not counted.
    std::vector<uint16_t> noisy(10 * 4);
    for (size_t i = 0; i < noisy.size(); ++i)
        noisy[i] = (uint16_t)i;
    rtgui_rect r3 = {2, 1, 9, 4};
    e = gnapp_rle_create(noisy.data(), 10, &r3);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->len, 3u * 7 * 3 + 9);
    EXPECT_EQ(e->w, 7);
    EXPECT_EQ(e->h, 3);
    // Decoding it back gives the window.
    std::vector<uint16_t> out(7 * 3, 0);
    rtgui_rect all = {0, 0, 7, 3};
    EXPECT_TRUE(__gnapp_rle_display2(e, reinterpret_cast<uint8_t*>(e) + 8, e->len - 8, &all, 0, 0, out.data(), 7, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(out[x + 7 * y], noisy[(x + 2) + 10 * (y + 1)]);
    gnapp_rle_destroy(e);
}

TEST(Rle, WindowDecodeAndColourSwap)
{
    // A 4 x 3 image with pixels numbered 0..11 (one node each).
    gnapp_rle_header hd;
    hd.len = 8 + 36 + 1;
    hd.rb_reversed = 1;
    hd.w = 4;
    hd.h = 3;
    std::vector<uint8_t> nodes;
    for (int i = 0; i < 12; ++i) {
        nodes.push_back(1);
        nodes.push_back((uint8_t)(100 + i));
        nodes.push_back(0);
    }
    nodes.push_back(0);
    std::vector<uint16_t> fb(8 * 6, 0);
    rtgui_rect win = {1, 1, 3, 2};
    EXPECT_TRUE(__gnapp_rle_display2(&hd, nodes.data(), nodes.size(), &win, 5, 4, fb.data(), 8, 6));
    for (int i = 0; i < (int)fb.size(); ++i) {
        uint16_t want = i == 5 + 8 * 4 ? 105 : i == 6 + 8 * 4 ? 106 : 0;
        EXPECT_EQ(fb[i], want) << i;
    }
    // Placed partly outside the buffer: the inside cell is drawn, nothing else.
    std::fill(fb.begin(), fb.end(), 0);
    EXPECT_TRUE(__gnapp_rle_display2(&hd, nodes.data(), nodes.size(), &win, 7, 5, fb.data(), 8, 6));
    EXPECT_EQ(fb[7 + 8 * 5], 105);
    EXPECT_EQ(std::count(fb.begin(), fb.end(), 0), 47);
    // A window beyond the image draws only the image's part.
    std::fill(fb.begin(), fb.end(), 0);
    rtgui_rect wide = {2, 2, 40, 40};
    EXPECT_TRUE(__gnapp_rle_display2(&hd, nodes.data(), nodes.size(), &wide, 0, 0, fb.data(), 8, 6));
    EXPECT_EQ(fb[0], 110);
    EXPECT_EQ(fb[1], 111);
    EXPECT_EQ(std::count(fb.begin(), fb.end(), 0), 46);
    // A negative window start is refused with a trace.
    rtgui_rect neg = {-1, 0, 2, 2};
    std::string out = captured([&] {
        EXPECT_FALSE(__gnapp_rle_display2(&hd, nodes.data(), nodes.size(), &neg, 0, 0, fb.data(), 8, 6));
    });
    EXPECT_NE(out.find("RLE don't support begin < 0!!!!"), std::string::npos);
    // Truncated nodes: the walk stops at the end of the input.
    std::fill(fb.begin(), fb.end(), 0);
    rtgui_rect all = {0, 0, 4, 3};
    EXPECT_FALSE(__gnapp_rle_display2(&hd, nodes.data(), 7, &all, 0, 0, fb.data(), 8, 6));
    EXPECT_EQ(fb[0], 100);
    EXPECT_EQ(fb[1], 101);
    EXPECT_EQ(fb[2], 0);
    // Nodes that end on a node boundary without the closing 0: every whole
    // node is drawn.
    std::fill(fb.begin(), fb.end(), 0);
    EXPECT_FALSE(__gnapp_rle_display2(&hd, nodes.data(), 6, &all, 0, 0, fb.data(), 8, 6));
    EXPECT_EQ(fb[0], 100);
    EXPECT_EQ(fb[1], 101);
    EXPECT_EQ(fb[2], 0);

    // Stored 0xF800 with rb_reversed 0 is drawn as 0x001F.
    hd.rb_reversed = 0;
    uint8_t red[] = {12, 0x00, 0xF8, 0};
    std::fill(fb.begin(), fb.end(), 0);
    EXPECT_TRUE(__gnapp_rle_display2(&hd, red, sizeof red, &all, 0, 0, fb.data(), 8, 6));
    EXPECT_EQ(fb[0], 0x001F);
    EXPECT_EQ(fb[3 + 8 * 2], 0x001F);
    EXPECT_EQ(fb[4], 0);
}

struct RleFiles : LcdTest {
    std::string dir;
    void SetUp() override
    {
        LcdTest::SetUp();
        char tmpl[] = "/tmp/hmi_rle_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(system(("mkdir -p " + dir + "/Image").c_str()), 0);
    }
    void TearDown() override
    {
        gnapp_image_unload();
        (void)system(("rm -rf " + dir).c_str());
        LcdTest::TearDown();
    }
    void write(const std::string& name, const std::vector<uint8_t>& v)
    {
        std::ofstream(dir + "/" + name, std::ios::binary).write((const char*)v.data(), (std::streamsize)v.size());
    }
};

TEST_F(RleFiles, ResourceTableAndBitmaps)
{
    // Stored with red and blue exchanged: 0x001F on file is red on screen.
    write("Image/00.rle", resource(2, 2, {{3, 0x001F}, {1, 0x07E0}}));
    write("Image/01.rle", resource(1, 1, {{1, 0x0001}}));
    write("Image/03.rle", resource(1, 1, {{1, 0x0001}})); // after a gap: not loaded
    EXPECT_EQ(gnapp_image_load(dir.c_str()), 2);
    EXPECT_EQ(gnapp_image[2].buf, nullptr);
    EXPECT_EQ(gnapp_image[3].buf, nullptr);

    rtgui_rect win = {0, 0, 2, 2};
    gnapp_draw_bitmap(3, 4, &win, 0);
    EXPECT_EQ(at(3, 4), 0xF800);
    EXPECT_EQ(at(4, 5), 0x07E0);
    std::string out = captured([&] { gnapp_draw_bitmap(0, 0, &win, 2); });
    EXPECT_NE(out.find("not find the image"), std::string::npos);
    EXPECT_NE(out.find("not find the image(id = 2)"), std::string::npos);
    out = captured([&] { gnapp_draw_bitmap(0, 0, &win, 100); });
    EXPECT_NE(out.find("not find the image(id = 100)"), std::string::npos);

    // gnapp_lcd_draw_bmp ignores files of 70 bytes or less.
    std::vector<uint8_t> small = resource(23, 1, {{1, 0x001F}});
    small.resize(70, 0);
    write("small.rle", small);
    resize(16, 12);
    gnapp_lcd_draw_bmp(0, 0, (dir + "/small.rle").c_str());
    EXPECT_TRUE(lit(0xF800).empty());
    std::vector<uint8_t> big = resource(4, 3, {});
    big.pop_back();
    for (int i = 0; i < 23; ++i) {
        big.push_back(1);
        big.push_back(0x1F);
        big.push_back(0);
    }
    big.push_back(0);
    write("big.rle", big);
    gnapp_lcd_draw_bmp(1, 1, (dir + "/big.rle").c_str());
    EXPECT_EQ(lit(0xF800), rect(1, 1, 5, 4));
    out = captured([&] { gnapp_lcd_draw_bmp(0, 0, (dir + "/none.rle").c_str()); });
    EXPECT_NE(out.find("gnapp_lcd_draw_bmp: alloc fail"), std::string::npos);

    // A full table: 00 to 99 all load, the last one too.
    for (int i = 0; i < GNAPP_IMAGE_MAX; ++i) {
        char name[32];
        snprintf(name, sizeof name, "Image/%02d.rle", i);
        write(name, resource(1, 1, {{1, (uint16_t)i}}));
    }
    EXPECT_EQ(gnapp_image_load(dir.c_str()), GNAPP_IMAGE_MAX);
    ASSERT_NE(gnapp_image[GNAPP_IMAGE_MAX - 1].buf, nullptr);
    EXPECT_EQ(gnapp_image[GNAPP_IMAGE_MAX - 1].len, 8);
}

TEST_F(RleFiles, RowIndexDrawsTheSameWindows)
{
    // 37 x 70 pixels in runs of 1 to 5 that cross row ends.
    std::vector<std::pair<uint8_t, uint16_t>> nodes;
    for (int left = 37 * 70, k = 0; left > 0; ++k) {
        int n = std::min(left, 1 + k % 5);
        nodes.push_back({(uint8_t)n, (uint16_t)(k * 977 + 1)});
        left -= n;
    }
    write("Image/00.rle", resource(37, 70, nodes));
    ASSERT_EQ(gnapp_image_load(dir.c_str()), 1);
    resize(40, 40);
    const rtgui_rect windows[] = {{0, 0, 37, 70}, {3, 9, 31, 39}, {0, 8, 5, 9}, {36, 69, 37, 70},
                                  {10, 63, 40, 90}, {5, 17, 6, 60}, {0, 16, 37, 24}};
    for (const rtgui_rect& w : windows) {
        resize(40, 40);
        gnapp_draw_bitmap_from_image(1, 2, &w, &gnapp_image[0]);
        std::vector<uint16_t> plain(gnapp_lcd_get_guibuf(), gnapp_lcd_get_guibuf() + 40 * 40);
        resize(40, 40);
        gnapp_draw_bitmap(1, 2, &w, 0);
        std::vector<uint16_t> indexed(gnapp_lcd_get_guibuf(), gnapp_lcd_get_guibuf() + 40 * 40);
        EXPECT_EQ(indexed, plain) << w.x1 << "," << w.y1 << " " << w.x2 << "," << w.y2;
        EXPECT_NE(std::count(plain.begin(), plain.end(), 0), 40 * 40);
    }
}
