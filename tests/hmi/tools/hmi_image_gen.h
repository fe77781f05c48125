// Our image writer for the HMI's run-length-encoded resource files: a plain
// RGB565 canvas with a few drawing helpers, written as u16 w, u16 h, nodes
// {count, colour} with red and blue exchanged, and the closing 0. It is
// written apart from the renderer's encoder, so each checks the other.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace hmigen {

inline uint16_t rgb(int r, int g, int b)
{
    return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

struct Canvas {
    int w, h;
    std::vector<uint16_t> px;
    Canvas(int w_, int h_, uint16_t fill = 0) : w(w_), h(h_), px((size_t)w_ * h_, fill) {}
    void fill(int x1, int y1, int x2, int y2, uint16_t c) // x2, y2 exclusive
    {
        for (int y = y1 < 0 ? 0 : y1; y < y2 && y < h; ++y)
            for (int x = x1 < 0 ? 0 : x1; x < x2 && x < w; ++x)
                px[(size_t)y * w + x] = c;
    }
    void frame(int x1, int y1, int x2, int y2, int t, uint16_t c)
    {
        fill(x1, y1, x2, y1 + t, c);
        fill(x1, y2 - t, x2, y2, c);
        fill(x1, y1, x1 + t, y2, c);
        fill(x2 - t, y1, x2, y2, c);
    }
    // Vertical blend from one colour to another over rows y1 .. y2 - 1.
    void gradient(int x1, int y1, int x2, int y2, int r1, int g1, int b1, int r2, int g2, int b2)
    {
        for (int y = y1; y < y2; ++y) {
            int k = y2 - y1 > 1 ? (y - y1) * 255 / (y2 - y1 - 1) : 0;
            fill(x1, y, x2, y + 1,
                 rgb(r1 + (r2 - r1) * k / 255, g1 + (g2 - g1) * k / 255, b1 + (b2 - b1) * k / 255));
        }
    }
    void disc(int cx, int cy, int r, uint16_t c)
    {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    fill(x, y, x + 1, y + 1, c);
    }

    // The resource file form.
    std::vector<uint8_t> rle() const
    {
        std::vector<uint8_t> out = {(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)(h >> 8)};
        auto node = [&](uint16_t c, size_t n) {
            uint16_t s = (uint16_t)((c & 0x07E0) | (c >> 11) | ((c & 0x1F) << 11)); // stored red/blue exchanged
            while (n > 0) {
                uint8_t k = (uint8_t)(n > 255 ? 255 : n);
                out.push_back(k);
                out.push_back((uint8_t)s);
                out.push_back((uint8_t)(s >> 8));
                n -= k;
            }
        };
        size_t i = 0;
        while (i < px.size()) {
            size_t j = i;
            while (j < px.size() && px[j] == px[i])
                ++j;
            node(px[i], j - i);
            i = j;
        }
        out.push_back(0);
        return out;
    }
};

inline void save_bytes(const std::string& path, const std::vector<uint8_t>& b)
{
    std::ofstream(path, std::ios::binary).write((const char*)b.data(), (std::streamsize)b.size());
}

// ---- the sample images (resource files 00 to 07) ----------------------------

inline Canvas button_face(bool down)
{
    Canvas c(120, 48);
    if (down)
        c.gradient(0, 0, 120, 48, 20, 60, 120, 60, 120, 200);
    else
        c.gradient(0, 0, 120, 48, 90, 160, 240, 30, 80, 160);
    c.frame(0, 0, 120, 48, 2, rgb(10, 30, 70));
    c.fill(6, 4, 114, 6, rgb(200, 230, 255));
    return c;
}

inline Canvas edit_face()
{
    Canvas c(200, 40, rgb(250, 250, 240));
    c.frame(0, 0, 200, 40, 2, rgb(90, 90, 90));
    c.fill(2, 2, 198, 4, rgb(180, 180, 180));
    c.fill(160, 2, 198, 38, rgb(200, 210, 230)); // the combo box's arrow area
    return c;
}

inline Canvas pattern()
{
    Canvas c(240, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 240; ++x)
            c.px[(size_t)y * 240 + x] = ((x / 12 + y / 12) % 2) ? rgb(40, 110, 70) : rgb(60, 150, 90);
    c.frame(0, 0, 240, 60, 1, rgb(20, 60, 40));
    return c;
}

// The icon sheet: the four icons sit where the button code takes them from.
inline Canvas icons()
{
    Canvas c(480, 140, rgb(230, 230, 230));
    c.fill(341, 106, 366, 136, rgb(230, 230, 230));
    c.disc(353, 120, 11, rgb(220, 40, 40));    // 2: stop
    c.fill(380, 111, 398, 134, rgb(40, 160, 60)); // 1: go
    c.fill(384, 115, 394, 130, rgb(255, 255, 255));
    c.frame(410, 109, 436, 135, 3, rgb(40, 80, 200)); // 3: frame
    for (int i = 0; i < 24; ++i)                      // 4: a slanted bar
        c.fill(444 + i, 108 + i, 448 + i, 112 + i, rgb(240, 160, 0));
    for (int x = 0; x < 300; x += 20) // marks elsewhere on the sheet
        c.fill(x, 10, x + 10, 20, rgb(120, 120, 120));
    return c;
}

inline Canvas background(int w, int h)
{
    Canvas c(w, h);
    c.gradient(0, 0, w, h, 24, 40, 64, 60, 90, 130);
    for (int x = 0; x < w; x += 40)
        c.fill(x, 0, x + 1, h, rgb(70, 100, 140));
    for (int y = 0; y < h; y += 40)
        c.fill(0, y, w, y + 1, rgb(70, 100, 140));
    return c;
}

inline Canvas strip()
{
    Canvas c(300, 40);
    c.gradient(0, 0, 300, 40, 200, 200, 200, 120, 120, 120);
    c.frame(0, 0, 300, 40, 1, rgb(60, 60, 60));
    return c;
}

// 00, 01 button faces up and down; 02 edit and combo face; 03 a pattern for
// labels and pictures; 04 the icon sheet; 05 and 06 backgrounds of 480 x 272
// and 800 x 480; 07 a strip for scroll and progress bars.
inline std::vector<Canvas> sample_images()
{
    return {button_face(false), button_face(true), edit_face(), pattern(), icons(),
            background(480, 272), background(800, 480), strip()};
}

} // namespace hmigen
