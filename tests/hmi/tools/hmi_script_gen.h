// Our screen script builder: records, texts and pages, scrambled with the
// renderer's table and closed by the XOR byte. Used by the tests and the
// sample generator.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ScriptKey.h"

namespace hmigen {

struct Rec {
    int16_t cmd, id, d[6];
};

struct Script {
    std::vector<Rec> recs;
    std::vector<uint8_t> tail; // bytes after the end record, left as stored

    Script& rec(int cmd, int id = 0, int d0 = 0, int d1 = 0, int d2 = 0, int d3 = 0, int d4 = 0, int d5 = 0)
    {
        recs.push_back(Rec{(int16_t)cmd, (int16_t)id, {(int16_t)d0, (int16_t)d1, (int16_t)d2, (int16_t)d3,
                                                       (int16_t)d4, (int16_t)d5}});
        return *this;
    }
    // Text `id` as chunks of 6 characters (a 0 ends it unless it fills the
    // last chunk exactly).
    Script& text(int id, const std::u16string& s)
    {
        size_t i = 0;
        do {
            int16_t d[6] = {};
            for (int k = 0; k < 6 && i < s.size(); ++k)
                d[k] = (int16_t)s[i++];
            rec(0x1203, id, d[0], d[1], d[2], d[3], d[4], d[5]);
        } while (i < s.size());
        return *this;
    }
    static size_t total_chars(const std::vector<std::u16string>& texts)
    {
        size_t n = 0;
        for (auto& t : texts)
            n += t.size() + 1;
        return n;
    }
    Script& texts(const std::vector<std::u16string>& t)
    {
        size_t n = total_chars(t);
        rec(0x1201, 0, (int)(n & 0xFFFF), (int)(n >> 16));
        rec(0x1202, 0, (int)t.size());
        for (size_t i = 0; i < t.size(); ++i)
            text((int)i + 1, t[i]);
        return *this;
    }
    Script& rect(int cmd, int id, int a, int b, int l, int t, int r, int bo) { return rec(cmd, id, a, b, l, t, r, bo); }
    Script& colours(int cmd, int id, uint32_t fore, uint32_t back, uint32_t text)
    {
        return rec(cmd, id, (int)(fore & 0xFFFF), (int)(fore >> 16), (int)(back & 0xFFFF), (int)(back >> 16),
                   (int)(text & 0xFFFF), (int)(text >> 16));
    }

    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out(recs.size() * 16);
        memcpy(out.data(), recs.data(), out.size());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] ^= g_byEncrypt[i % 168];
        out.insert(out.end(), tail.begin(), tail.end());
        uint8_t x = 0;
        for (uint8_t b : out)
            x ^= b;
        out.push_back(x);
        return out;
    }
    void save(const std::string& path) const
    {
        auto b = bytes();
        std::ofstream(path, std::ios::binary).write((const char*)b.data(), (std::streamsize)b.size());
    }
};
static_assert(sizeof(Rec) == 16, "record");

// A system script with `pages` empty pages (each a window 1 of its number)
// and the given texts.
inline Script system_script(int pages, const std::vector<std::u16string>& texts)
{
    Script s;
    s.texts(texts);
    s.rec(0x2101, 0, 0);
    s.rec(0x2201, 0, pages);
    for (int p = 1; p <= pages; ++p) {
        s.rec(0x2202, p, 0, 0);
        s.rec(0x3101, 1, 1, 1, 1, 9, 0, 0);
        s.rec(0x3103, 1, 0, 0, 0, 0, 480, 272);
        s.colours(0x3104, 1, 0x303030, 0x606060, 0xFFFFFF);
        s.rec(0x2202, p, 1);
    }
    s.rec(0x2101, 0, 1);
    return s;
}

} // namespace hmigen
