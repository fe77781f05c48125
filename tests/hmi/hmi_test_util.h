// Helpers of the HMI tests: a frame buffer of a chosen size and a plain
// reference grid to compare it with.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gnapp_lcd.h"

using Pixels = std::set<std::pair<int, int>>;

struct LcdTest : ::testing::Test {
    int W = 16, H = 12;
    void SetUp() override { ASSERT_TRUE(gnapp_lcd_fb_alloc((uint16_t)W, (uint16_t)H)); }
    void TearDown() override { gnapp_lcd_fb_free(); }
    void resize(int w, int h)
    {
        W = w;
        H = h;
        ASSERT_TRUE(gnapp_lcd_fb_alloc((uint16_t)w, (uint16_t)h));
    }
    uint16_t at(int x, int y) const { return gnapp_lcd_get_guibuf()[x + W * y]; }
    // Every pixel of colour c, as a set to compare with a reference.
    Pixels lit(uint16_t c = 0xFFFF) const
    {
        Pixels s;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (at(x, y) == c)
                    s.insert({x, y});
        return s;
    }
    static Pixels rect(int x1, int y1, int x2, int y2) // x2, y2 exclusive
    {
        Pixels s;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                s.insert({x, y});
        return s;
    }
};

// Standard output of a call (the trace writes there).
template <class F>
std::string captured(F f)
{
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    f();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}
