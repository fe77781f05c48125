// Our tiny bitmap alphabet for test fonts, drawn here (no real font is
// used): every glyph is a simple shape in the file layout of the HMI fonts
// (size s: s rows of s/8 bytes, leftmost pixel in the top bit, glyph of code
// c at c * s * s / 8).
#pragma once

#include <cstdint>
#include <vector>

namespace hmigen {

struct Font {
    int size;
    std::vector<uint8_t> data;

    explicit Font(int s, uint32_t last_code) : size(s), data((size_t)(last_code + 1) * s * s / 8, 0) {}
    size_t glyph_bytes() const { return (size_t)size * size / 8; }
    void set(uint16_t code, int row, int col)
    {
        data[code * glyph_bytes() + (size_t)row * (size / 8) + col / 8] |= (uint8_t)(0x80 >> (col % 8));
    }
    // Ink in columns c1 .. c2 - 1 of rows r1 .. r2 - 1.
    void block(uint16_t code, int r1, int r2, int c1, int c2)
    {
        for (int r = r1; r < r2; ++r)
            for (int c = c1; c < c2; ++c)
                set(code, r, c);
    }
};

// The sample alphabet: ASCII 0x21..0x7E half width (a frame with a
// code-dependent bar inside, so letters differ), a few CJK codes full width,
// and one Cyrillic glyph (0x0416) with 2 empty columns on each side.
inline Font make_font(int s, uint32_t last_code = 0x8BBE)
{
    Font f(s, last_code);
    int half = s / 2;
    for (uint16_t c = 0x21; c <= 0x7E && c <= last_code; ++c) {
        int top = s / 8, bottom = s - s / 8;
        f.block(c, top, top + 1, 1, half - 1);          // top bar
        f.block(c, bottom - 1, bottom, 1, half - 1);    // bottom bar
        f.block(c, top, bottom, 1, 2);                  // left stem
        int r = top + 1 + (c % (bottom - top - 2));
        f.block(c, r, r + 1, 2, half - 1);              // code-dependent bar
    }
    static const uint16_t cjk[] = {0x4E2D, 0x6587, 0x8BBE, 0x7F6E};
    for (uint16_t c : cjk) {
        if (c > last_code)
            continue;
        f.block(c, 1, s - 1, 1, 2);
        f.block(c, 1, s - 1, s - 2, s - 1);
        f.block(c, 1, 2, 1, s - 1);
        f.block(c, s - 2, s - 1, 1, s - 1);
        f.block(c, s / 2, s / 2 + 1, 1, s - 1);
    }
    if (0x0416 <= last_code)
        f.block(0x0416, 2, s - 2, 2, s - 2);
    return f;
}

} // namespace hmigen
