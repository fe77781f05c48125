// Length-keyed scramble and LZ4 blocks.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "zv_coding.h"
#include "zv_crc.h"
#include "zv_crypto.h"

namespace {

typedef zv_bool_t (*scramble_fn)(zv_u8_t* dst, const zv_u8_t* src, zv_u32_t size);

struct Strength {
    const char* name;
    scramble_fn encrypt;
    scramble_fn decrypt;
};

const Strength kStrengths[] = {
    {"fast", zv_coding_encrypt_fast, zv_coding_decrypt_fast},
    {"normal", zv_coding_encrypt, zv_coding_decrypt},
    {"hard", zv_coding_encrypt_hard, zv_coding_decrypt_hard},
};

std::vector<zv_u8_t> pattern(size_t n)
{
    std::vector<zv_u8_t> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = (zv_u8_t)(i * 7 + i / 256 + 3);
    return v;
}

std::string hex(const zv_u8_t* p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

std::string hex(const std::vector<zv_u8_t>& v) { return hex(v.data(), v.size()); }

void le32(zv_u8_t out[4], zv_u32_t v)
{
    for (int i = 0; i < 4; i++)
        out[i] = (zv_u8_t)(v >> (8 * i));
}

} // namespace

TEST(CodingTest, EveryStrengthRoundTripsInPlaceAndNot)
{
    const zv_u32_t lengths[] = {1, 4, 255, 256, 65536};

    for (const Strength& s : kStrengths) {
        for (zv_u32_t len : lengths) {
            SCOPED_TRACE(std::string(s.name) + " length " + std::to_string(len));
            const std::vector<zv_u8_t> plain = pattern(len);

            std::vector<zv_u8_t> coded(len), back(len);
            ASSERT_TRUE(s.encrypt(coded.data(), plain.data(), len));
            if (len >= 255) {
                EXPECT_NE(coded, plain);
            }
            ASSERT_TRUE(s.decrypt(back.data(), coded.data(), len));
            EXPECT_EQ(back, plain);

            std::vector<zv_u8_t> buf = plain;
            ASSERT_TRUE(s.encrypt(buf.data(), buf.data(), len));
            EXPECT_EQ(buf, coded);
            ASSERT_TRUE(s.decrypt(buf.data(), buf.data(), len));
            EXPECT_EQ(buf, plain);
        }
    }
}

TEST(CodingTest, DecryptingWithAnotherLengthDoesNotRestoreTheInput)
{
    for (const Strength& s : kStrengths) {
        SCOPED_TRACE(s.name);
        const std::vector<zv_u8_t> plain = pattern(256);
        std::vector<zv_u8_t> coded(256);
        ASSERT_TRUE(s.encrypt(coded.data(), plain.data(), 256));

        // The first 255 bytes, unscrambled as a 255-byte message.
        std::vector<zv_u8_t> back(255);
        ASSERT_TRUE(s.decrypt(back.data(), coded.data(), 255));
        EXPECT_NE(back, std::vector<zv_u8_t>(plain.begin(), plain.begin() + 255));
    }
}

// Each strength is the keyed scramble with a key made from the length alone.
TEST(CodingTest, KeysDeriveFromTheLittleEndianLength)
{
    zv_u8_t le[4];
    le32(le, 5);
    EXPECT_EQ(zv_crc16(le, 4), 0xE800);

    // Lengths seen before come back after others: each still gets its own key.
    // Those around eight bytes end inside or just after the first step of
    // the fast scramble's loop.
    const zv_u32_t lengths[] = {1, 5, 256, 65536, 5, 4110, 1, 4110, 7, 8, 9, 17};
    for (zv_u32_t len : lengths) {
        SCOPED_TRACE(len);
        const std::vector<zv_u8_t> plain = pattern(len);
        std::vector<zv_u8_t> got(len), want(len);

        le32(le, len);
        zv_u16_t crc = zv_crc16(le, 4);
        const zv_u8_t fast[2] = {(zv_u8_t)crc, (zv_u8_t)(crc >> 8)};
        ASSERT_TRUE(zv_coding_encrypt_fast(got.data(), plain.data(), len));
        ASSERT_TRUE(__zv_coding_encrypt(want.data(), plain.data(), len, fast, 2));
        EXPECT_EQ(got, want);
        ASSERT_TRUE(zv_coding_decrypt_fast(got.data(), plain.data(), len));
        ASSERT_TRUE(__zv_coding_decrypt(want.data(), plain.data(), len, fast, 2));
        EXPECT_EQ(got, want);

        zv_u8_t normal[16];
        zv_crypto_md5(le, 4, normal);
        ASSERT_TRUE(zv_coding_encrypt(got.data(), plain.data(), len));
        ASSERT_TRUE(__zv_coding_encrypt(want.data(), plain.data(), len, normal, 16));
        EXPECT_EQ(got, want);

        zv_u8_t hard[32];
        alignas(16) zv_u8_t ctx[512];
        le32(le, len * ~len);
        zv_crypto_alg_sha3256.hash.init(ctx);
        zv_crypto_alg_sha3256.hash.update(ctx, le, 4);
        zv_crypto_alg_sha3256.hash.final(ctx, hard);
        ASSERT_TRUE(zv_coding_encrypt_hard(got.data(), plain.data(), len));
        ASSERT_TRUE(__zv_coding_encrypt(want.data(), plain.data(), len, hard, 32));
        EXPECT_EQ(got, want);
    }
}

// The LAN peer applies the same substitutions: these bytes must never change.
TEST(CodingTest, ScrambledBytesArePinned)
{
    struct Case {
        zv_u32_t len;
        scramble_fn encrypt;
        const char* coded;
    };
    const Case cases[] = {
        {5, zv_coding_encrypt_fast, "da7b50a57a"},
        {5, zv_coding_encrypt, "78062acd64"},
        {5, zv_coding_encrypt_hard, "b88ccf069f"},
        {16, zv_coding_encrypt_fast, "2d18c9b2634e3ff013c47526d8faab5d"},
        {16, zv_coding_encrypt, "95e3ea2add81a493ca49f22e55bd838e"},
        {16, zv_coding_encrypt_hard, "ff7afe04bab453f622ead6705ef70148"},
    };
    for (const Case& c : cases) {
        std::vector<zv_u8_t> buf(c.len);
        for (zv_u32_t i = 0; i < c.len; i++)
            buf[i] = (zv_u8_t)i;
        ASSERT_TRUE(c.encrypt(buf.data(), buf.data(), c.len));
        EXPECT_EQ(hex(buf), c.coded) << "length " << c.len;
    }
}

TEST(CodingTest, EverySubstitutionIsABijectionAndMapInvertsIt)
{
    zv_u8_t keys[256];
    for (int k = 0; k < 256; k++)
        keys[k] = (zv_u8_t)k;

    zv_u8_t** unmap = (zv_u8_t**)zv_coding_create_unmap(keys, 256);
    ASSERT_NE(unmap, nullptr);
    zv_u8_t** map = (zv_u8_t**)zv_coding_create_map(unmap, 256);
    ASSERT_NE(map, nullptr);

    int identities = 0;
    for (int k = 0; k < 256; k++) {
        bool seen[256] = {};
        bool identity = true;
        for (int x = 0; x < 256; x++) {
            zv_u8_t y = unmap[k][x];
            EXPECT_FALSE(seen[y]) << "key " << k << " yields " << int(y) << " twice";
            seen[y] = true;
            EXPECT_EQ(map[k][y], x) << "key " << k;
            identity = identity && y == x;
        }
        identities += identity;
    }
    EXPECT_EQ(identities, 0);
    free(map);
    free(unmap);
}

TEST(CodingTest, MapRunsTheLastTableFirstAndUnmapTheFirst)
{
    // Two tables laid out as a table set: t0 adds 1, t1 doubles.
    const zv_u32_t cnt = 2;
    zv_u8_t** tbls = (zv_u8_t**)malloc(cnt * (sizeof(zv_u8_t*) + 256));
    ASSERT_NE(tbls, nullptr);
    tbls[0] = (zv_u8_t*)(tbls + cnt);
    tbls[1] = tbls[0] + 256;
    for (int x = 0; x < 256; x++) {
        tbls[0][x] = (zv_u8_t)(x + 1);
        tbls[1][x] = (zv_u8_t)(2 * x);
    }
    const zv_u8_t in[3] = {3, 10, 200};
    zv_u8_t out[3];

    zv_coding_map(out, in, 3, tbls, cnt);
    EXPECT_EQ(hex(out, 3), hex(std::vector<zv_u8_t>{7, 21, 145}));
    zv_coding_unmap(out, in, 3, tbls, cnt);
    EXPECT_EQ(hex(out, 3), hex(std::vector<zv_u8_t>{8, 22, 146}));

    // Longer inputs take the same chain (folded into one table first).
    std::vector<zv_u8_t> many(1000), mapped(1000), unmapped(1000);
    for (size_t i = 0; i < many.size(); i++)
        many[i] = (zv_u8_t)(i * 13);
    zv_coding_map(mapped.data(), many.data(), 1000, tbls, cnt);
    zv_coding_unmap(unmapped.data(), many.data(), 1000, tbls, cnt);
    for (size_t i = 0; i < many.size(); i++) {
        ASSERT_EQ(mapped[i], (zv_u8_t)(2 * many[i] + 1)) << i;
        ASSERT_EQ(unmapped[i], (zv_u8_t)(2 * (many[i] + 1))) << i;
    }

    // Doubling is not a bijection: an inverse takes the first position that
    // holds a value, and values never produced map to 0.
    zv_u8_t** inv = (zv_u8_t**)zv_coding_create_map(tbls, cnt);
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv[1][6], 3);
    EXPECT_EQ(inv[1][7], 0);
    EXPECT_EQ(inv[0][0], 255);
    free(inv);
    free(tbls);
}

TEST(CodingDeathTest, EmptyOrMissingDataIsAProgrammingError)
{
    zv_u8_t buf[4] = {};
    zv_u8_t* out = nullptr;
    EXPECT_DEATH(zv_coding_encrypt_fast(buf, buf, 0), "");
    EXPECT_DEATH(zv_coding_decrypt_hard(nullptr, buf, 4), "");
    EXPECT_DEATH(zv_coding_compress(&out, buf, 0), "");
    EXPECT_DEATH(zv_coding_decompress(nullptr, buf, 4), "");
}

TEST(CodingTest, CompressedBlockStartsWithTheSize)
{
    const zv_u8_t plain[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    zv_u8_t* block = nullptr;
    zv_s32_t n = zv_coding_compress(&block, plain, sizeof(plain));
    ASSERT_GT(n, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(hex(block, 4), "0a000000");

    zv_u8_t* back = nullptr;
    ASSERT_EQ(zv_coding_decompress(&back, block, (zv_u32_t)n), 10);
    EXPECT_EQ(memcmp(back, plain, 10), 0);
    free(back);
    free(block);
}

// In place, the caller's malloc buffer is freed and replaced (a sanitizer
// build reports a leak or a double free if it is not).
TEST(CodingTest, InPlaceUseReplacesTheCallersBuffer)
{
    const std::vector<zv_u8_t> plain = pattern(1000);
    zv_u8_t* buf = (zv_u8_t*)malloc(plain.size());
    ASSERT_NE(buf, nullptr);
    memcpy(buf, plain.data(), plain.size());

    zv_s32_t n = zv_coding_compress(&buf, buf, (zv_u32_t)plain.size());
    ASSERT_GT(n, 4);
    EXPECT_EQ(hex(buf, 4), "e8030000");
    ASSERT_EQ(zv_coding_decompress(&buf, buf, (zv_u32_t)n), 1000);
    EXPECT_EQ(memcmp(buf, plain.data(), plain.size()), 0);
    free(buf);
}

TEST(CodingTest, GivenOutputBufferIsFilledAndKept)
{
    const std::vector<zv_u8_t> plain(65536, 0x41);
    std::vector<zv_u8_t> block(65536 + 65536 / 255 + 16 + 4);
    zv_u8_t* out = block.data();
    zv_s32_t n = zv_coding_compress(&out, plain.data(), (zv_u32_t)plain.size());
    ASSERT_GT(n, 4);
    EXPECT_LT(n, 1000);
    EXPECT_EQ(out, block.data());

    std::vector<zv_u8_t> back(plain.size());
    zv_u8_t* dst = back.data();
    ASSERT_EQ(zv_coding_decompress(&dst, block.data(), (zv_u32_t)n), 65536);
    EXPECT_EQ(dst, back.data());
    EXPECT_EQ(back, plain);
}

// Near the densest ratio LZ4 can reach, the header check must still pass.
TEST(CodingTest, HighlyCompressibleDataRoundTrips)
{
    const std::vector<zv_u8_t> plain(1 << 22, 0);
    zv_u8_t* block = nullptr;
    zv_s32_t n = zv_coding_compress(&block, plain.data(), (zv_u32_t)plain.size());
    ASSERT_GT(n, 4);
    zv_u8_t* back = nullptr;
    ASSERT_EQ(zv_coding_decompress(&back, block, (zv_u32_t)n), 1 << 22);
    EXPECT_EQ(memcmp(back, plain.data(), plain.size()), 0);
    free(back);
    free(block);
}

TEST(CodingTest, DecompressRefusesBrokenBlocks)
{
    const zv_u8_t plain[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    zv_u8_t* good = nullptr;
    zv_s32_t n = zv_coding_compress(&good, plain, sizeof(plain));
    ASSERT_GT(n, 4);
    const std::vector<zv_u8_t> block(good, good + n);
    free(good);

    struct Case {
        const char* what;
        std::vector<zv_u8_t> bytes;
    };
    std::vector<Case> cases = {
        {"header only", {0x0a, 0, 0, 0}},
        {"shorter than the header", {0x0a, 0}},
        {"size of zero", block},
        {"size beyond any LZ4 ratio", block},
        {"size smaller than the body holds", block},
        {"truncated body", std::vector<zv_u8_t>(block.begin(), block.end() - 2)},
    };
    le32(cases[2].bytes.data(), 0);
    le32(cases[3].bytes.data(), 0xFFFFFFF0u);
    le32(cases[4].bytes.data(), 9);

    for (Case& c : cases) {
        zv_u8_t* out = nullptr;
        EXPECT_EQ(zv_coding_decompress(&out, c.bytes.data(), (zv_u32_t)c.bytes.size()), 0) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
}
