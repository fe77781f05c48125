// CRC engine and the presets made by the library start.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "zv_crc.h"

namespace {

const zv_u8_t kCheck[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

zv_u32_t whole(zv_crc* crc, const zv_u8_t* data, zv_u32_t len)
{
    return zv_crc_result(crc, zv_crc_calc(crc, data, len));
}

struct Preset {
    const char* name;
    zv_crc** crc;
    zv_u32_t check;
    zv_u32_t empty;
};

const Preset kPresets[] = {
    {"CRC-12/DECT", &zv_crc12_dect, 0xF5B, 0x000},
    {"CRC-16/MODBUS", &zv_crc16_modbus, 0x4B37, 0xFFFF},
    {"CRC-16/ARC", &zv_crc16_ibm, 0xBB3D, 0x0000},
    {"CRC-32", &zv_crc32_adccp, 0xCBF43926, 0x00000000},
};

TEST(CrcTest, PresetCheckValues)
{
    for (const Preset& p : kPresets) {
        SCOPED_TRACE(p.name);
        ASSERT_NE(*p.crc, nullptr);
        EXPECT_EQ(whole(*p.crc, kCheck, sizeof(kCheck)), p.check);
        EXPECT_EQ(whole(*p.crc, nullptr, 0), p.empty);
    }
}

TEST(CrcTest, PiecewiseEqualsWhole)
{
    for (const Preset& p : kPresets) {
        SCOPED_TRACE(p.name);
        zv_crc* crc = *p.crc;
        for (zv_u32_t split = 0; split <= sizeof(kCheck); split++) {
            zv_ptr_t v = zv_crc_calc(crc, kCheck, split);
            v = zv_crc_update(crc, kCheck + split, sizeof(kCheck) - split, v);
            EXPECT_EQ(zv_crc_result(crc, v), p.check) << "split at " << split;

            // Continuing from a finished result needs the register value back.
            zv_u32_t head = whole(crc, kCheck, split);
            v = zv_crc_update(crc, kCheck + split, sizeof(kCheck) - split, zv_crc_value_from_result(crc, head));
            EXPECT_EQ(zv_crc_result(crc, v), p.check) << "resumed at " << split;
        }
    }
}

TEST(CrcTest, Crc16InlineMatchesModbus)
{
    EXPECT_EQ(zv_crc16(kCheck, sizeof(kCheck)), 0x4B37);
}

// Published check values of a few more models run through the same engine:
// 8-bit, 16-bit normal and the 25..32-bit normal path with a shifted width.
struct Model {
    const char* name;
    zv_u32_t poly, init, xorout;
    zv_u8_t bits;
    zv_bool_t reflected;
    zv_u32_t check;
};

const Model kModels[] = {
    {"CRC-8/SMBUS", 0x07, 0, 0, 8, ZV_FALSE, 0xF4},
    {"CRC-8/MAXIM", 0x31, 0, 0, 8, ZV_TRUE, 0xA1},
    {"CRC-16/XMODEM", 0x1021, 0, 0, 16, ZV_FALSE, 0x31C3},
    {"CRC-16/KERMIT", 0x1021, 0, 0, 16, ZV_TRUE, 0x2189},
    {"CRC-32/BZIP2", 0x04C11DB7, 0xFFFFFFFF, 0xFFFFFFFF, 32, ZV_FALSE, 0xFC891918},
    {"CRC-32C", 0x1EDC6F41, 0xFFFFFFFF, 0xFFFFFFFF, 32, ZV_TRUE, 0xE3069283},
    {"CRC-4/G-704", 0x3, 0, 0, 4, ZV_TRUE, 0x7},
    {"CRC-5/USB", 0x05, 0x1F, 0x1F, 5, ZV_TRUE, 0x19},
};

TEST(CrcTest, OtherModels)
{
    for (const Model& m : kModels) {
        SCOPED_TRACE(m.name);
        zv_crc* crc = zv_crc_new(m.poly, m.init, m.xorout, m.bits, m.reflected);
        ASSERT_NE(crc, nullptr);
        EXPECT_EQ(whole(crc, kCheck, sizeof(kCheck)), m.check);
        zv_type_delete(crc);
    }
}

TEST(CrcTest, DefaultsAreModbus)
{
    zv_crc* crc = (zv_crc*)zv_type_new(&zv__crc, 0);
    ASSERT_NE(crc, nullptr);
    EXPECT_EQ(crc->poly, 0x8005u);
    EXPECT_EQ(crc->bits, 16u);
    EXPECT_EQ(crc->bytes, 2u);
    EXPECT_EQ(crc->tbl->size, 512u);
    EXPECT_EQ(whole(crc, kCheck, sizeof(kCheck)), 0x4B37u);
    zv_type_delete(crc);
}

TEST(CrcTest, WidthFields)
{
    struct {
        zv_u8_t bits;
        zv_u32_t bytes, rem_bits;
    } const cases[] = {{1, 1, 7}, {8, 1, 0}, {12, 2, 4}, {16, 2, 0}, {20, 3, 4}, {25, 4, 7}, {32, 4, 0}};
    zv_crc* crc = zv_crc_new(0x8005, 0, 0, 16, ZV_TRUE);
    ASSERT_NE(crc, nullptr);
    for (const auto& c : cases) {
        zv_crc_set_bits(crc, c.bits);
        EXPECT_EQ(crc->bits, c.bits);
        EXPECT_EQ(crc->bytes, c.bytes) << int(c.bits);
        EXPECT_EQ(crc->rem_bits, c.rem_bits) << int(c.bits);
    }
    zv_type_delete(crc);
}

TEST(CrcTest, SetBitsWithoutTableUpdateKeepsOldTable)
{
    zv_crc* crc = zv_crc_new(0x8005, 0xFFFF, 0, 16, ZV_TRUE);
    ASSERT_NE(crc, nullptr);
    zv_crc_table* before = crc->tbl;
    zv_crc_set_bits(crc, 16); // unchanged width: nothing to do
    zv_crc_set_reversed(crc, ZV_TRUE);
    EXPECT_EQ(crc->tbl, before);
    EXPECT_EQ(whole(crc, kCheck, sizeof(kCheck)), 0x4B37u);

    // Switching to CRC-16/XMODEM's settings only takes effect with a new table.
    crc->poly = 0x1021;
    crc->start_res = 0;
    zv_crc_set_reversed(crc, ZV_FALSE);
    EXPECT_EQ(crc->tbl, before);
    ASSERT_TRUE(zv_crc_table_update(crc));
    EXPECT_EQ(whole(crc, kCheck, sizeof(kCheck)), 0x31C3u);
    zv_type_delete(crc);
}

// A width set on an existing object without a new table reads the table it
// already has, by that table's own entry size: the register goes on as
// before the change (and nothing is read past the end of a narrower table,
// which the sanitizer build sees).
TEST(CrcTest, WidthChangedWithoutTableUpdateKeepsTheOldRegister)
{
    for (const Model& m : kModels) {
        const zv_u8_t new_bits = m.bits == 32 ? 16 : 32;
        SCOPED_TRACE(std::string(m.name) + " set to " + std::to_string(new_bits) + " bits");
        zv_crc* crc = zv_crc_new(m.poly, m.init, m.xorout, m.bits, m.reflected);
        ASSERT_NE(crc, nullptr);
        zv_ptr_t before = zv_crc_calc(crc, kCheck, sizeof(kCheck));
        zv_crc_table* table = crc->tbl;
        zv_crc_set_bits(crc, new_bits);
        EXPECT_EQ(crc->tbl, table);
        EXPECT_EQ(zv_crc_calc(crc, kCheck, sizeof(kCheck)), before);
        zv_u8_t copy[sizeof(kCheck)];
        EXPECT_EQ(zv_crc_update_copy(crc, copy, kCheck, sizeof(kCheck), ZV_P(crc->start_res)), before);
        zv_type_delete(crc);
    }
}

// 17..24-bit registers have no table entries, nor have widths above 32 (whose
// byte count wraps round to a supported one): an update hands its start value
// back.
TEST(CrcTest, UnsupportedWidthReturnsStartValue)
{
    struct Case {
        zv_u32_t poly;
        zv_u8_t bits;
        zv_bool_t reflected;
        zv_u32_t bytes;
    } const cases[] = {
        {0x5D6DCB, 24, ZV_FALSE, 3},
        {0x8005, 72, ZV_FALSE, 1},
        {0x8005, 80, ZV_TRUE, 2},
        {0x04C11DB7, 96, ZV_TRUE, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bits));
        zv_crc* crc = zv_crc_new(c.poly, 0xFEDCBA, 0, c.bits, c.reflected);
        ASSERT_NE(crc, nullptr);
        EXPECT_EQ(crc->bytes, c.bytes);
        EXPECT_EQ(zv_crc_update(crc, kCheck, sizeof(kCheck), ZV_P(0x123456)), ZV_P(0x123456));
        EXPECT_EQ(zv_crc_calc(crc, kCheck, sizeof(kCheck)), ZV_P(0xFEDCBA));
        zv_type_delete(crc);
    }
}

TEST(CrcTest, FiniFreesPresetsAndInitRestoresThem)
{
    zvapi_fini();
    for (const Preset& p : kPresets)
        EXPECT_EQ(*p.crc, nullptr) << p.name;
    zvapi_fini(); // a second stop has nothing left to free
    zvapi_init(0, nullptr);
    for (const Preset& p : kPresets) {
        ASSERT_NE(*p.crc, nullptr) << p.name;
        EXPECT_EQ(whole(*p.crc, kCheck, sizeof(kCheck)), p.check) << p.name;
    }
    // Starting again without a stop keeps the presets (nothing leaks); its
    // own stop leaves the one start the test began with.
    zv_crc* modbus = zv_crc16_modbus;
    zvapi_init(0, nullptr);
    EXPECT_EQ(zv_crc16_modbus, modbus);
    zvapi_fini();
    EXPECT_EQ(zv_crc16_modbus, modbus);
}

// A plug-in that starts and stops the library inside a program that started
// it first: the program's presets outlive the plug-in's stop, and only the
// stop matching the first start frees them.
TEST(CrcTest, NestedStartAndStopKeepThePresetsOfTheOuterStart)
{
    zvapi_init(0, nullptr); // the test main's start is the outer one
    zvapi_fini();
    for (const Preset& p : kPresets) {
        ASSERT_NE(*p.crc, nullptr) << p.name;
        EXPECT_EQ(whole(*p.crc, kCheck, sizeof(kCheck)), p.check) << p.name;
    }
    zvapi_fini();
    for (const Preset& p : kPresets)
        EXPECT_EQ(*p.crc, nullptr) << p.name;
    zvapi_init(0, nullptr); // back to the test main's one start
    ASSERT_NE(zv_crc16_modbus, nullptr);
}

// The sliced form (carry-less where the processor has it) and the fused copy
// give the byte table's register for every length 0..4096, from random start
// registers, over random bytes at every alignment; the 16-bit reflected
// models use them, the others keep the byte table alone.
TEST(CrcTest, FastFormsMatchTheByteTable)
{
    std::mt19937 rng(20261214);
    std::vector<zv_u8_t> data(4096 + 16), copy(4096 + 16);
    for (zv_u8_t& b : data)
        b = (zv_u8_t)rng();

    zv_crc* xmodem = zv_crc_new(0x1021, 0, 0, 16, ZV_FALSE);
    zv_crc* kermit = zv_crc_new(0x1021, 0, 0, 16, ZV_TRUE);
    zv_crc* dnp = zv_crc_new(0x3D65, 0, 0xFFFF, 16, ZV_TRUE);
    struct Model {
        const char* name;
        zv_crc* crc;
        zv_u32_t slices;
    } const models[] = {
        {"CRC-12/DECT", zv_crc12_dect, 1},  {"CRC-16/MODBUS", zv_crc16_modbus, ZV_CRC_SLICES},
        {"CRC-16/ARC", zv_crc16_ibm, ZV_CRC_SLICES}, {"CRC-32", zv_crc32_adccp, 1},
        {"CRC-16/XMODEM", xmodem, 1},       {"CRC-16/KERMIT", kermit, ZV_CRC_SLICES},
        {"CRC-16/DNP", dnp, ZV_CRC_SLICES},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.name);
        ASSERT_NE(m.crc, nullptr);
        EXPECT_EQ(m.crc->tbl->slices, m.slices);
#if defined(__x86_64__)
        EXPECT_EQ(m.crc->tbl->carryless, m.slices > 1 && __builtin_cpu_supports("pclmul") ? 1u : 0u);
#endif
        const zv_u32_t mask = m.crc->bits == 32 ? 0xFFFFFFFFu : (1u << (8 * m.crc->bytes)) - 1;
        // Where the carry-less form is in use, the sliced tables are what a
        // processor without it runs: they are checked here with it turned off.
        const zv_u32_t carryless = m.crc->tbl->carryless;
        // Put back even when an assertion ends the case early: the presets
        // are the process's, and later tests must run the form it chose.
        struct Restore {
            zv_u32_t& slot;
            const zv_u32_t value;
            ~Restore() { slot = value; }
        } restore{m.crc->tbl->carryless, carryless};
        std::vector<zv_u32_t> forms{carryless};
        if (carryless)
            forms.push_back(0);
        for (const zv_u32_t form : forms) {
            SCOPED_TRACE(form ? "carry-less" : "tables");
            m.crc->tbl->carryless = form;
            for (zv_u32_t len = 0; len <= 4096; len++) {
                const zv_u8_t* in = data.data() + len % 16;
                zv_ptr_t start = ZV_P(len ? (zv_u32_t)rng() & mask : m.crc->start_res);
                zv_ptr_t want = zv_crc_update_bytewise(m.crc, in, len, start);
                ASSERT_EQ(zv_crc_update(m.crc, in, len, start), want) << "length " << len;
                zv_u8_t* out = copy.data() + (len * 7) % 16;
                ASSERT_EQ(zv_crc_update_copy(m.crc, out, in, len, start), want) << "length " << len;
                ASSERT_EQ(memcmp(out, in, len), 0) << "length " << len;
            }
        }
    }
    for (zv_crc* c : {xmodem, kermit, dnp})
        zv_type_delete(c);
}

// Registers the sliced tables were not built for keep the byte form's
// meaning: one with bits above the width (only a caller's own value), and a
// model switched to normal form without a new table.
TEST(CrcTest, FastFormsLeaveOddRegistersToTheByteTable)
{
    std::vector<zv_u8_t> data(100), copy(100);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (zv_u8_t)(i * 37 + 5);
    zv_crc* crc = zv_crc_new(0x8005, 0xFFFF, 0, 16, ZV_TRUE);
    ASSERT_NE(crc, nullptr);
    zv_ptr_t wide = ZV_P(0x12345u);
    EXPECT_EQ(zv_crc_update(crc, data.data(), 100, wide), zv_crc_update_bytewise(crc, data.data(), 100, wide));
    EXPECT_EQ(zv_crc_update_copy(crc, copy.data(), data.data(), 100, wide),
              zv_crc_update_bytewise(crc, data.data(), 100, wide));
    zv_crc_set_reversed(crc, ZV_FALSE);
    EXPECT_EQ(zv_crc_update(crc, data.data(), 100, ZV_P(0xFFFF)),
              zv_crc_update_bytewise(crc, data.data(), 100, ZV_P(0xFFFF)));
    EXPECT_EQ(zv_crc_update_copy(crc, copy.data(), data.data(), 100, ZV_P(0xFFFF)),
              zv_crc_update_bytewise(crc, data.data(), 100, ZV_P(0xFFFF)));
    EXPECT_EQ(zv_crc_update_copy(crc, nullptr, nullptr, 0, ZV_P(7)), ZV_P(7));
    zv_type_delete(crc);
}

TEST(CrcDeathTest, UpdateWithoutObjectIsFatal)
{
    EXPECT_DEATH(zv_crc_update(nullptr, kCheck, 1, nullptr), "\\(crc && crc->tbl\\) assertion failed");
    EXPECT_DEATH(zv_crc_calc(nullptr, kCheck, 1), "\\(crc\\) assertion failed");
}

} // namespace
