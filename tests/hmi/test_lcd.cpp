#include <algorithm>
#include <chrono>

#include "Screen.h"
#include "hmi_test_util.h"

TEST_F(LcdTest, LineAndRectBoundsFollowEachPrimitive)
{
    gnapp_lcd_draw_hline(10, 5, 0, 0xFFFF); // ends exchanged, right end left out
    EXPECT_EQ(lit(), rect(5, 0, 10, 1));

    resize(16, 12);
    gnapp_lcd_draw_vline(3, 9, 4, 0xFFFF);
    EXPECT_EQ(lit(), rect(3, 4, 4, 9));

    resize(16, 12);
    gnapp_lcd_draw_line(0, 0, 3, 1, 0xFFFF); // start pixel not drawn, end pixel drawn
    EXPECT_EQ(lit(), (Pixels{{1, 0}, {2, 1}, {3, 1}}));

    resize(16, 12);
    gnapp_lcd_draw_line(1, 0, 2, 5, 0xFFFF); // steep
    EXPECT_EQ(lit().size(), 5u);
    EXPECT_TRUE(lit().count({2, 5}));
    EXPECT_FALSE(lit().count({1, 0}));

    resize(16, 12);
    gnapp_lcd_fill_rect(0, 0, 2, 2, 0xFFFF); // rows 0..2 inclusive, columns 0..1
    EXPECT_EQ(lit(), rect(0, 0, 2, 3));

    resize(16, 12);
    gnapp_lcd_draw_rect(1, 1, 5, 4, 0xFFFF);
    Pixels outline = rect(1, 1, 5, 4);
    outline.erase({2, 2});
    outline.erase({3, 2});
    EXPECT_EQ(lit(), outline);
}

TEST_F(LcdTest, DottedLineAlternatesDashesAndGaps)
{
    struct Case {
        int x0, y0, x1, y1, dot;
        Pixels want;
    } cases[] = {
        {0, 0, 7, 0, 2, {{0, 0}, {1, 0}, {4, 0}, {5, 0}}},
        {0, 0, 0, 7, 2, {{0, 0}, {0, 1}, {0, 4}, {0, 5}}},
        // diagonal: walked from the far end back
        {0, 0, 3, 3, 1, {{3, 3}, {1, 1}}},
        {4, 4, 4, 4, 3, {{4, 4}}},
    };
    for (const Case& c : cases) {
        resize(16, 12);
        gnapp_lcd_draw_dotted_line(c.x0, c.y0, c.x1, c.y1, 0x00FFFFFF, c.dot);
        EXPECT_EQ(lit(), c.want) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
    // The colour is a COLOR (red in the low byte).
    resize(16, 12);
    gnapp_lcd_draw_dotted_line(0, 0, 0, 0, 0x000000FF, 1);
    EXPECT_EQ(at(0, 0), 0xF800);
}

TEST_F(LcdTest, RoundRectRangeAndCircles)
{
    resize(16, 16);
    std::string out = captured([] { gnapp_lcd_draw_round_rect(0, 0, 10, 10, 6, 0xFFFF); });
    EXPECT_NE(out.find("gnapp_lcd_draw_round_rect: Range error"), std::string::npos) << out;
    EXPECT_TRUE(lit().empty());
    out = captured([] { gnapp_lcd_fill_round_rect(0, 0, 10, 10, 6, 0xFFFF); });
    EXPECT_NE(out.find("gnapp_lcd_fill_round_rect: Range error"), std::string::npos);
    EXPECT_TRUE(lit().empty());

    // The radius fits neither side's half: a wide box is limited by its height.
    // A negative radius draws nothing either.
    for (int r : {6, -1}) {
        out = captured([r] {
            gnapp_lcd_draw_round_rect(0, 0, 20, 10, r, 0xFFFF);
            gnapp_lcd_fill_round_rect(0, 0, 20, 10, r, 0xFFFF);
        });
        EXPECT_TRUE(lit().empty()) << "radius " << r;
        EXPECT_EQ(out.find("Range error") != std::string::npos, r > 0) << out;
    }

    out = captured([] { gnapp_lcd_draw_round_rect(0, 0, 10, 10, 5, 0xFFFF); });
    EXPECT_EQ(out.find("Range error"), std::string::npos);
    Pixels p = lit();
    EXPECT_FALSE(p.empty());
    EXPECT_TRUE(p.count({5, 0}) && p.count({0, 5})); // the straight parts' ends meet the arcs
    EXPECT_FALSE(p.count({0, 0}) || p.count({1, 1})); // corners are rounded
    for (auto& q : p)
        EXPECT_TRUE(q.first >= 0 && q.first <= 10 && q.second >= 0 && q.second <= 10);

    resize(16, 16);
    gnapp_lcd_draw_round_rect(1, 1, 9, 9, 0, 0xFFFF); // r = 0 is a plain outline
    Pixels o = rect(1, 1, 9, 9);
    for (auto& q : rect(2, 2, 8, 8))
        o.erase(q);
    EXPECT_EQ(lit(), o);

    resize(16, 16);
    gnapp_lcd_fill_circle(5, 5, -1, 0xFFFF);
    EXPECT_TRUE(lit().empty());
    gnapp_lcd_fill_circle(5, 5, 0, 0xFFFF);
    EXPECT_EQ(lit(), (Pixels{{5, 5}}));
    resize(16, 16);
    gnapp_lcd_fill_circle(5, 5, 2, 0xFFFF);
    // midpoint fill with right ends left out: rows 3..7
    EXPECT_EQ(lit(), (Pixels{{4, 3}, {5, 3}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {3, 5}, {4, 5}, {5, 5}, {6, 5},
                             {3, 6}, {4, 6}, {5, 6}, {6, 6}, {4, 7}, {5, 7}}));

    // A full arc and a quarter arc stay on the circle and inside their quadrant.
    resize(16, 16);
    gnapp_lcd_draw_arc(8, 8, 4, 0, 90, 0xFFFF);
    Pixels a = lit();
    EXPECT_GE(a.size(), 5u);
    for (auto& q : a) {
        int dx = q.first - 8, dy = q.second - 8, d2 = dx * dx + dy * dy;
        EXPECT_TRUE(d2 >= 9 && d2 <= 25) << q.first << "," << q.second; // on the circle of radius 4
    }
    for (auto& q : a)
        EXPECT_TRUE(q.first >= 8 && q.second >= 8) << q.first << "," << q.second;

    // An arc across 0 degrees (330 to 30) keeps to the right half, above and
    // below the centre; one whose start lies past its end in the same octant
    // (44 to 10) is the circle less that gap.
    resize(16, 16);
    gnapp_lcd_draw_arc(8, 8, 4, 330, 30, 0xFFFF);
    Pixels across = lit();
    bool above = false, below = false;
    for (auto& q : across) {
        EXPECT_GE(q.first, 8) << q.first << "," << q.second;
        above |= q.second < 8;
        below |= q.second > 8;
    }
    EXPECT_TRUE(above && below);
    resize(16, 16);
    gnapp_lcd_draw_arc(8, 8, 4, 0, 359, 0xFFFF);
    const size_t circle = lit().size();
    resize(16, 16);
    gnapp_lcd_draw_arc(8, 8, 4, 44, 10, 0xFFFF);
    EXPECT_GT(lit().size(), circle * 3 / 4);
    EXPECT_LE(lit().size(), circle);
}

TEST_F(LcdTest, EveryPrimitiveIsClippedToTheTarget)
{
    // Partly outside: what lies inside is drawn with the usual bounds.
    gnapp_lcd_fill_rect(-3, -3, 4, 2, 0xFFFF);
    EXPECT_EQ(lit(), rect(0, 0, 4, 3));
    resize(16, 12);
    gnapp_lcd_draw_hline(12, 40, 11, 0xFFFF);
    EXPECT_EQ(lit(), rect(12, 11, 16, 12));

    // Fully outside, and far away: nothing at all, nothing written elsewhere.
    resize(16, 12);
    gnapp_lcd_draw_pixel(65535, 0, 0xFFFF);
    gnapp_lcd_draw_hline(65535, 65540, 1, 0xFFFF);
    gnapp_lcd_draw_vline(65535, 0, 5, 0xFFFF);
    gnapp_lcd_draw_line(65535, 0, 65535 + 5, 3, 0xFFFF);
    gnapp_lcd_fill_circle(65535, 5, 4, 0xFFFF);
    gnapp_lcd_draw_arc(-100, -100, 20, 0, 359, 0xFFFF);
    gnapp_lcd_draw_dotted_line(20, 20, 40, 30, 0xFFFFFF, 1);
    gnapp_lcd_fill_round_rect(100, 100, 140, 140, 4, 0xFFFF);
    gnapp_lcd_draw_cross(-50, 6, 0);
    // One past the right or bottom edge is outside too, not the next row's start.
    gnapp_lcd_draw_pixel(16, 0, 0xFFFF);
    gnapp_lcd_draw_pixel(15, 12, 0xFFFF);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(gnapp_lcd_get_pixel_ptr(65535, 0), nullptr);
    EXPECT_EQ(gnapp_lcd_get_pixel_ptr(16, 11), nullptr);

    // A circle on the corner keeps its inside quarter.
    gnapp_lcd_fill_circle(0, 0, 3, 0xFFFF);
    EXPECT_TRUE(lit().count({0, 0}) && lit().count({2, 0}));

    // A virtual target smaller than the frame buffer clips to its own size.
    resize(16, 12);
    uint16_t v[4 * 3] = {};
    gnapp_lcd_virtual_begin(v, 4, 3);
    gnapp_lcd_fill_rect(0, 0, 10, 10, 0x1234);
    gnapp_lcd_virtual_end();
    for (uint16_t px : v)
        EXPECT_EQ(px, 0x1234);
    EXPECT_TRUE(lit(0x1234).empty());

    // Lines ending one past the edge: a row of guard cells after the target
    // shows any write beyond it.
    uint16_t g[4 * 3 + 4] = {};
    gnapp_lcd_virtual_begin(g, 4, 3);
    gnapp_lcd_draw_hline(0, 5, 0, 0x0F0F);
    gnapp_lcd_draw_hline(0, 4, 3, 0x0F0F);
    gnapp_lcd_draw_vline(3, 0, 4, 0x0F0F);
    gnapp_lcd_draw_pixel(4, 1, 0x0F0F);
    gnapp_lcd_virtual_end();
    const uint16_t want[4 * 3 + 4] = {0x0F0F, 0x0F0F, 0x0F0F, 0x0F0F, 0, 0, 0, 0x0F0F, 0, 0, 0, 0x0F0F};
    for (int i = 0; i < 4 * 3 + 4; ++i)
        EXPECT_EQ(g[i], want[i]) << "cell " << i;
}

TEST_F(LcdTest, NoDrawingWithoutAFrameBuffer)
{
    gnapp_lcd_fb_free();
    gnapp_lcd_draw_hline(0, 5, 0, 0xFFFF);
    gnapp_lcd_fill_rect(0, 0, 5, 5, 0xFFFF);
    gnapp_lcd_draw_line(0, 0, 5, 3, 0xFFFF);
    EXPECT_EQ(gnapp_lcd_get_guibuf(), nullptr);
    EXPECT_FALSE(gnapp_lcd_fb_alloc(0, 10));
    EXPECT_FALSE(gnapp_lcd_fb_alloc(10, 32768));
    EXPECT_FALSE(gnapp_lcd_fb_alloc(32768, 10));
    ASSERT_TRUE(gnapp_lcd_fb_alloc(16, 12));
}

TEST_F(LcdTest, RegionCopiesNeedHostBuffers)
{
    EXPECT_EQ(gnapp_lcd_get_framebuffer(3), nullptr);
    EXPECT_EQ(gnapp_lcd_get_framebuffer(-1), nullptr);
    // No screen yet: flush, backup, restore and swap do nothing.
    gnapp_lcd_fill_rect(0, 0, 16, 11, 0x00AA);
    gnapp_lcd_flush_region(0, 0, 0, 0);
    gnapp_lcd_restore_region(0, 0, 0, 4, 4);
    gnapp_lcd_screen_swap();
    gnapp_lcd_display_notice("x");
    EXPECT_EQ(lit(0x00AA).size(), 16u * 12u);

    std::vector<uint16_t> screen(16 * 12, 0), region(16 * 12, 0x0BB0);
    gnapp_lcd_set_screen(screen.data());
    gnapp_lcd_set_framebuffer(GNAPP_LCD_BUF_0, region.data());
    // Indexes outside the three buffers are ignored.
    gnapp_lcd_set_framebuffer(GNAPP_LCD_BUF_MAX, screen.data());
    gnapp_lcd_set_framebuffer(-1, screen.data());
    EXPECT_EQ(gnapp_lcd_get_framebuffer(GNAPP_LCD_BUF_0), region.data());
    EXPECT_EQ(gnapp_lcd_get_framebuffer(GNAPP_LCD_BUF_1), nullptr);
    EXPECT_EQ(gnapp_lcd_get_framebuffer(GNAPP_LCD_BUF_UPLOAD), nullptr);
    gnapp_lcd_flush_region(2, 3, 100, 100); // limited to the buffer
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(screen[x + 16 * y], (x >= 2 && y >= 3) ? 0x00AA : 0) << x << "," << y;
    gnapp_lcd_screen_lock(true);
    gnapp_lcd_fill_rect(0, 0, 16, 11, 0x0001);
    gnapp_lcd_flush_region(0, 0, 0, 0);
    gnapp_lcd_flush_screen(0, 0, 16, 12);
    gnapp_lcd_copy_region(screen.data(), region.data(), 0, 0, 16, 12);
    EXPECT_EQ(screen[0], 0);
    EXPECT_EQ(screen[15 + 16 * 11], 0x00AA);
    gnapp_lcd_screen_lock(false);
    gnapp_lcd_flush_region(0, 0, 0, 0); // empty rectangle: the whole screen
    EXPECT_EQ(screen[0], 0x0001);
    gnapp_lcd_restore_region(GNAPP_LCD_BUF_0, 4, 4, 1, 1); // corners put in order
    EXPECT_EQ(at(1, 1), 0x0BB0);
    EXPECT_EQ(at(3, 3), 0x0BB0);
    EXPECT_EQ(at(4, 4), 0x0001);
    EXPECT_EQ(screen[3 + 16 * 3], 0x0BB0);
    gnapp_lcd_screen_swap();
    gnapp_lcd_set_screen(nullptr);
    gnapp_lcd_set_framebuffer(GNAPP_LCD_BUF_0, nullptr);
}

TEST_F(LcdTest, CursorSavesAndRestoresItsBlock)
{
    resize(40, 40);
    gnapp_lcd_fill_rect(0, 0, 40, 39, 0x0101);
    gnapp_lcd_cursor_moveto(20, 20);
    gnapp_lcd_cursor_enable(true);
    EXPECT_EQ(at(12, 20), 0xFFFF);
    EXPECT_EQ(at(28, 20), 0xFFFF);
    EXPECT_EQ(at(20, 12), 0xFFFF);
    EXPECT_EQ(lit().size(), 33u);
    gnapp_lcd_cursor_load_region();
    EXPECT_TRUE(lit().empty());
    gnapp_lcd_cursor_moveto(2, 2); // near the edge: clipped, not outside
    gnapp_lcd_cursor_enable(false);
    EXPECT_TRUE(lit().empty());
    gnapp_lcd_cursor_moveto(100, 100);
}

// The console draws only once the time is set; each case gets a screen of
// the frame buffer's size. Without fonts each character is its filled cell.
struct Console : LcdTest {
    std::vector<uint16_t> screen;
    void SetUp() override
    {
        LcdTest::SetUp();
        g_bTimeInit = true;
        g_nTimeYear = 2026;
    }
    void TearDown() override
    {
        gnapp_lcd_set_screen(nullptr);
        g_bTimeInit = false;
        g_nTimeYear = 0;
        LcdTest::TearDown();
    }
    void fresh(int w, int h)
    {
        resize(w, h);
        screen.assign((size_t)w * h, 0);
        gnapp_lcd_set_screen(screen.data());
    }
    // Screen pixels other than filled cells in the top-left lit_w x lit_h.
    int wrong(int lit_w, int lit_h) const
    {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                n += screen[x + W * y] != ((x < lit_w && y < lit_h) ? 0x0001 : 0);
        return n;
    }
};

// The console keeps a buffer of the frame buffer's size: after the frame
// buffer is made again at another size, the console starts afresh at that
// size (top left) instead of writing through the old, smaller buffer.
TEST_F(Console, FollowsAResizedFrameBuffer)
{
    fresh(32, 32);
    gnapp_lcd_output("ab\n");
    EXPECT_EQ(screen[0], 0x0001);

    // Only the height changes, then only the width.
    const struct {
        int w, h;
        const char* text;
        int lit_w;
    } sizes[] = {{32, 48, "ab\n", 16}, {64, 48, "abcd\n", 32}};
    for (const auto& c : sizes) {
        fresh(c.w, c.h);
        gnapp_lcd_output(c.text);
        EXPECT_EQ(wrong(c.lit_w, 16), 0) << c.w << " x " << c.h;
    }
}

// A frame buffer lower than one console line (16 rows) takes console text
// without moving memory by a negative amount: no line is ever complete, so
// the screen shows nothing, and a taller buffer afterwards works as usual.
TEST_F(Console, OnAFrameBufferLowerThanALine)
{
    fresh(32, 8);
    gnapp_lcd_output("ab\ncd\n\tef");
    EXPECT_EQ(wrong(0, 0), 0);
    fresh(32, 32);
    gnapp_lcd_output("ab\n");
    EXPECT_EQ(screen[0], 0x0001);
    // A second line fills the 32 rows: the first scrolls out, the second moves up.
    std::fill(screen.begin(), screen.end(), 0);
    gnapp_lcd_output("c\n");
    EXPECT_EQ(wrong(8, 16), 0);
}

TEST(LcdText, ScriptClassOfAText)
{
    const struct {
        uint16_t text[3];
        int type;
    } cases[] = {{{'a', 0x0985, 0}, 1}, {{0x1790, 0}, 2}, {{'a', 'b', 0}, 0},
                 // the ends of both ranges, and just outside them
                 {{0x0980, 0}, 1}, {{0x09FF, 0}, 1}, {{0x097F, 0x0A00, 0}, 0},
                 {{0x1780, 0}, 2}, {{0x19FF, 0}, 2}, {{0x177F, 0x1A00, 0}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(gnapp_lcd_text_type(c.text), c.type) << std::hex << c.text[0];
}

TEST_F(LcdTest, GreyBlendOfAHugeBoxTouchesOnlyTheTargetAndReturnsAtOnce)
{
    // A box read from a status stream may be far larger than the screen.
    gnapp_lcd_fill_rect(0, 0, W, H, 0x1234);
    SetBmpColor(0, 0, W - 1, H - 1, 2);
    const std::vector<uint16_t> expected(gnapp_lcd_get_guibuf(), gnapp_lcd_get_guibuf() + W * H);

    gnapp_lcd_fill_rect(0, 0, W, H, 0x1234);
    const auto start = std::chrono::steady_clock::now();
    SetBmpColor(-2000000000, -2000000000, 2000000000, 2000000000, 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(std::vector<uint16_t>(gnapp_lcd_get_guibuf(), gnapp_lcd_get_guibuf() + W * H), expected);
}
