// Sample fonts made from a real font file through FreeType, in the layout of
// the HMI fonts (see hmi_font_gen.h), so that sample pages show readable
// text. Glyphs of codes 0x20 to last_code that the font has are drawn in
// one-bit pixels: narrow ones (Latin, digits) centred in the left half of
// the cell, which the renderer takes as half width, the others centred in
// the whole cell. A code the font lacks keeps the synthetic glyph, if any.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>

#include "hmi_font_gen.h"

namespace hmigen {

class RealFont {
public:
    explicit RealFont(const std::string& path)
    {
        if (FT_Init_FreeType(&_lib) != 0)
            return;
        if (FT_New_Face(_lib, path.c_str(), 0, &_face) != 0)
            _face = nullptr;
    }
    ~RealFont()
    {
        if (_face)
            FT_Done_Face(_face);
        if (_lib)
            FT_Done_FreeType(_lib);
    }
    RealFont(const RealFont&) = delete;
    RealFont& operator=(const RealFont&) = delete;
    bool ok() const { return _face && FT_IS_SCALABLE(_face); }

    // The font of size s; false when the face cannot be set to that size.
    bool render(int s, uint32_t last_code, Font& f)
    {
        f = make_font(s, last_code);
        int baseline = 0;
        if (!fit(s, &baseline))
            return false;
        const int half = s / 2;
        for (uint32_t code = 0x21; code <= last_code && code <= 0xFFFF; ++code) {
            const FT_UInt index = FT_Get_Char_Index(_face, code);
            if (!index || FT_Load_Glyph(_face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
                continue;
            const FT_GlyphSlot g = _face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.width == 0 || bm.rows == 0)
                continue;
            const int width = (int)bm.width;
            // Alphabetic scripts before the East Asian blocks are half width,
            // wide letters (W, M) squeezed into the half cell; Cyrillic keeps
            // its own width (the renderer spaces it by its margins), and
            // everything else is centred in the whole cell.
            const bool cyrillic = code >= 0x0400 && code <= 0x052F;
            const bool narrow = code < 0x1100 && !cyrillic;
            const int limit = narrow ? half : s;
            const int shown = std::min(width, limit);
            // Every half-width glyph advances by the same half cell, so its
            // ink is centred there, as in a fixed-pitch font: an "i" sits in
            // the middle of its cell instead of leaving a gap after it.
            int left = narrow ? (limit - shown) / 2 : (s - (int)(g->advance.x >> 6)) / 2 + (int)g->bitmap_left;
            left = std::max(0, std::min(left, limit - shown));
            const int top = baseline - (int)g->bitmap_top;
            std::fill(f.data.begin() + (long)(code * f.glyph_bytes()),
                      f.data.begin() + (long)((code + 1) * f.glyph_bytes()), 0);
            for (int r = 0; r < (int)bm.rows; ++r) {
                const int row = top + r;
                if (row < 0 || row >= s)
                    continue;
                const unsigned char* line = bm.buffer + (long)r * bm.pitch;
                // Squeezed, a column takes the ink of every column it covers.
                for (int c = 0; c < width; ++c)
                    if (line[c / 8] & (0x80 >> (c % 8)))
                        f.set((uint16_t)code, row, left + c * shown / width);
            }
        }
        return true;
    }

private:
    // The largest pixel size at which tall letters, descenders and Chinese
    // glyphs all fit the s rows, and the baseline that centres them there.
    bool fit(int s, int* baseline)
    {
        static const uint32_t tall[] = {'H', 'd', 0x4E2D, 0x0416}, deep[] = {'g', 'y', 0x4E2D};
        for (int px = s; px > s / 2; --px) {
            if (FT_Set_Pixel_Sizes(_face, 0, (FT_UInt)px) != 0)
                return false;
            int above = 0, below = 0;
            for (uint32_t c : tall)
                if (FT_UInt i = FT_Get_Char_Index(_face, c); i && FT_Load_Glyph(_face, i, FT_LOAD_TARGET_MONO) == 0)
                    above = std::max(above, (int)(_face->glyph->metrics.horiBearingY >> 6));
            for (uint32_t c : deep)
                if (FT_UInt i = FT_Get_Char_Index(_face, c); i && FT_Load_Glyph(_face, i, FT_LOAD_TARGET_MONO) == 0)
                    below = std::max(below, (int)((_face->glyph->metrics.height - _face->glyph->metrics.horiBearingY) >> 6));
            if (above + below <= s) {
                *baseline = above + (s - above - below) / 2;
                return true;
            }
        }
        return false;
    }

    FT_Library _lib = nullptr;
    FT_Face _face = nullptr;
};

} // namespace hmigen
