// Miscellaneous runtime: date-time numbers, number parsing, UTF-8 / UTF-16 /
// GBK conversions, the RGB565 bitmap header, QR drawing (decoded by an
// independent reader), thread priority and identifier texts.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zv_coding.h"
#include "zv_misc.h"

namespace {

using Units = std::vector<zv_u16_t>;

Units units_of(const zv_u16_t* u)
{
    Units out;
    while (*u)
        out.push_back(*u++);
    return out;
}

const zv_u8_t* B(const char* s)
{
    return (const zv_u8_t*)s;
}

// ---- Date-time numbers and numbers ----------------------------------------

TEST(MiscTest, VersionNumberOfABuildStamp)
{
    struct Case {
        const char* stamp;
        zv_u64_t want;
    } cases[] = {
        {"V1.0-Dec 12 2026 15:18:30", 20261212151830ull},
        {"V1.0-   Jan  2 2024 01:02:03", 20240102010203ull},
        {"Sep 30 2025 23:59:59", 20250930235959ull}, // no "-": from the start
        {"V2-Mar 1 2020", 20200301000000ull},
        {"V1.0-Foo 12 2026 15:18:30", 0},
        {"V1.0-anF 12 2026 15:18:30", 0}, // three letters across two names
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv_version_number(c.stamp), c.want) << c.stamp;
}

TEST(MiscTest, TimeNumbersAreLocal)
{
    struct tm tm = {};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 12;
    tm.tm_hour = 15;
    tm.tm_min = 18;
    tm.tm_sec = 30;
    tm.tm_isdst = -1;
    time_t t = mktime(&tm);
    EXPECT_EQ(zv_time_number(t), 20261212151830ull);

    time_t midnight = zv_time_from_date("Dec 12 2026");
    EXPECT_EQ(zv_time_number(midnight), 20261212000000ull);
    EXPECT_EQ(zv_time_number(zv_time_from_date("Feb  3 2025")), 20250203000000ull);
    EXPECT_EQ(zv_time_from_date("Xyz 12 2026"), (time_t)-1);
    EXPECT_EQ(zv_time_from_date("Dec"), (time_t)-1);
}

TEST(MiscTest, NumberParsing)
{
    EXPECT_EQ(zv_xatoi(B("1aFg"), 4), 0x1AFull);
    EXPECT_EQ(zv_xatoi(B("ffff"), 2), 0xFFull);
    EXPECT_EQ(zv_xatoi(B("xyz"), 3), 0ull);
    EXPECT_EQ(zv_oatoi(B("178"), 3), 15ull);
    EXPECT_EQ(zv_oatoi(B("777"), 2), 63ull);
    EXPECT_EQ(zv_datoi(B("-12x"), 4), -12);
    EXPECT_EQ(zv_datoi(B("-12"), 2), -1); // negated although the length ended the digits
    EXPECT_EQ(zv_datoi(B("123"), 0), 0);
    EXPECT_EQ(zv_datoi(B("-"), 1), 0);
    EXPECT_EQ(zv_datoi(B("9223372036854775807"), 19), INT64_MAX);

    struct Case {
        const char* text;
        zv_s64_t want;
    } cases[] = {
        {"0x1F", 31}, {"0X1f", 31}, {"017", 15}, {"0", 0}, {"-42", -42},
        {"42", 42},   {"08", 0},    {"0x", 0},   {"", 0}, {"12ab", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv_atoi2(c.text), c.want) << c.text;
}

// ---- UTF-8 and UTF-16 ---------------------------------------------------------

TEST(MiscTest, UnicodeFromUtf8)
{
    struct Case {
        const char* utf8;
        zv_u32_t size;
        zv_u32_t ret;
        Units want;
    } cases[] = {
        {"ab", 4, 4, {'a'}},                                      // room for one unit and the terminator
        {"ab", 6, 6, {'a', 'b'}},
        {"ab", 100, 6, {'a', 'b'}},
        {"\x80" "abc", 100, 2, {}},                               // invalid lead byte: terminator only
        {"\xF0\x9F\x98\x80", 100, 4, {0xF600}},                   // U+1F600 keeps its low 16 bits
        {"a\xE4\xB8\xAD", 100, 6, {0x61, 0x4E2D}},
        {"\xC3\xA9", 100, 4, {0xE9}},
        {"\xC0\xAF", 100, 4, {0x2F}},                             // overlong form accepted
        {"a\xE4\x41" "b", 100, 4, {'a'}},                         // bad continuation ends it
        {"a\xE4\xB8", 100, 4, {'a'}},                             // cut short by the terminator
        {"\xF8\x88\x80\x80\x81", 100, 4, {0x0001}},               // five bytes: U+200001, low 16 bits
    };
    for (const Case& c : cases) {
        zv_u16_t uni[64];
        std::fill(std::begin(uni), std::end(uni), 0xAAAA);
        EXPECT_EQ(zv_unicode_from_utf8(uni, c.utf8, c.size), c.ret) << c.utf8;
        EXPECT_EQ(units_of(uni), c.want) << c.utf8;
    }
    zv_u16_t uni[4];
    EXPECT_EQ(zv_unicode_from_utf8(uni, "a", 3), 0u);
    EXPECT_EQ(zv_unicode_from_utf8(nullptr, "a", 8), 0u);
    EXPECT_EQ(zv_unicode_from_utf8(uni, nullptr, 8), 0u);

    // 2 per 1-3 byte sequence, 3 per 4-byte sequence, 4 per 5/6-byte one.
    EXPECT_EQ(zv_unicode_from_utf8_size("a\xE4\xB8\xAD\xF0\x9F\x98\x80"), 2u + 2 + 2 + 3);
    EXPECT_EQ(zv_unicode_from_utf8_size("\xFC\x80\x80\x80\x80\x80"), 2u + 4);
    EXPECT_EQ(zv_unicode_from_utf8_size(""), 2u);
    EXPECT_EQ(zv_unicode_from_utf8_size("a\x80" "bcd"), 4u); // stops at the invalid byte
    EXPECT_EQ(zv_unicode_from_utf8_size("a\xE4"), 4u);       // never reads past the terminator
}

TEST(MiscTest, UnicodeToUtf8)
{
    const zv_u16_t text[] = {0x4E2D, 'a', 0x00E9, 0};
    struct Case {
        zv_u32_t size;
        zv_s32_t ret;
        const char* want;
    } cases[] = {
        {100, 7, "\xE4\xB8\xAD" "a\xC3\xA9"},
        {7, 7, "\xE4\xB8\xAD" "a\xC3\xA9"},
        {6, 5, "\xE4\xB8\xAD" "a"}, // the last unit needs more room than is left
        {4, 4, "\xE4\xB8\xAD"},
        {3, 1, ""},
        {1, 1, ""},
    };
    for (const Case& c : cases) {
        char out[32];
        memset(out, 'x', sizeof(out));
        EXPECT_EQ(zv_unicode_to_utf8(out, text, c.size), c.ret) << c.size;
        EXPECT_STREQ(out, c.want) << c.size;
    }
    EXPECT_EQ(zv_unicode_to_utf8_size(text), 7);
    const zv_u16_t surrogate[] = {0xD83D, 0};
    char out[8];
    EXPECT_EQ(zv_unicode_to_utf8(out, surrogate, sizeof(out)), 4);
    EXPECT_STREQ(out, "\xED\xA0\xBD");
    EXPECT_EQ(zv_unicode_to_utf8(nullptr, surrogate, 8), 0);
}

// ---- GBK ---------------------------------------------------------------------

TEST(MiscTest, GbkAndUnicode)
{
    const zv_u16_t zhong[] = {0x4E2D, 0};
    char gbk[8];
    EXPECT_EQ(zv_unicode_to_gbk(gbk, zhong, sizeof(gbk)), 3u);
    EXPECT_STREQ(gbk, "\xD6\xD0");
    EXPECT_EQ(zv_encode_from_unicode(gbk, zhong, sizeof(gbk)), 3u);

    zv_u16_t uni[8];
    EXPECT_EQ(zv_unicode_from_gbk(uni, "\xD6\xD0", sizeof(uni)), 4u);
    EXPECT_EQ(units_of(uni), (Units{0x4E2D}));
    EXPECT_EQ(zv_encode_to_unicode(uni, "a\xD6\xD0" "b", sizeof(uni)), 8u);
    EXPECT_EQ(units_of(uni), (Units{'a', 0x4E2D, 'b'}));

    struct FromCase {
        const char* gbk;
        zv_u32_t size;
        zv_u32_t ret;
        Units want;
    } from[] = {
        {"a\xD6", 16, 4, {'a'}},             // a lead byte at the very end is not converted
        {"\xFF\xFF" "b", 16, 6, {0, 'b'}},   // unmapped code: unit 0, the rest goes on
        {"\x80\x41", 16, 4, {0}},            // 0x80 leads a two-byte code here
        {"ab", 4, 4, {'a'}},                 // room for one unit and the terminator
        {"ab", 2, 2, {}},
        {"\xA8\xA6", 16, 4, {0x00E9}},
    };
    for (const FromCase& c : from) {
        zv_u16_t out[8];
        std::fill(std::begin(out), std::end(out), 0xAAAA);
        EXPECT_EQ(zv_unicode_from_gbk(out, c.gbk, c.size), c.ret);
        // Read as many units as were counted, the terminator aside.
        EXPECT_EQ(Units(out, out + (c.ret - 2) / 2), c.want);
        EXPECT_EQ(out[(c.ret - 2) / 2], 0);
    }
    EXPECT_EQ(zv_unicode_from_gbk(uni, "a", 1), 0u);
    EXPECT_EQ(zv_unicode_from_gbk_size("a\xD6\xD0"), 6u);
    EXPECT_EQ(zv_unicode_from_gbk_size("a\xD6"), 4u);

    const zv_u16_t mixed[] = {'a', 0x4E2D, 0x0E01, 'b', 0}; // U+0E01 is not in the code page
    char out[16];
    EXPECT_EQ(zv_unicode_to_gbk(out, mixed, sizeof(out)), 6u);
    EXPECT_EQ(std::string(out, 5), std::string("a\xD6\xD0\0b", 5));
    EXPECT_EQ(zv_unicode_to_gbk(out, mixed, 3), 2u); // the two-byte code and terminator need 3 more
    EXPECT_STREQ(out, "a");
    EXPECT_EQ(zv_unicode_to_gbk_size(mixed), 1u + 2 + 1 + 1 + 1);
    EXPECT_EQ(zv_unicode_to_gbk(out, mixed, 1), 0u);
    EXPECT_DEATH(zv_unicode_to_gbk_size(nullptr), "");
    EXPECT_DEATH(zv_unicode_from_gbk_size(nullptr), "");
}

TEST(MiscTest, Utf8AndGbkWholeTexts)
{
    char gbk[32];
    EXPECT_EQ(zv_utf8_to_gbk(gbk, "\xE4\xB8\xAD\xE6\x96\x87" "abc", sizeof(gbk)), 8u); // 中文abc
    EXPECT_STREQ(gbk, "\xD6\xD0\xCE\xC4" "abc");
    char utf8[32];
    EXPECT_EQ(zv_gbk_to_utf8(utf8, gbk, sizeof(utf8)), 10);
    EXPECT_STREQ(utf8, "\xE4\xB8\xAD\xE6\x96\x87" "abc");
    EXPECT_EQ(zv_encode_to_utf8(utf8, "\xD6\xD0", sizeof(utf8)), 4);
    EXPECT_EQ(zv_encode_from_utf8(gbk, "\xE4\xB8\xAD", sizeof(gbk)), 3u);
    EXPECT_EQ(zv_utf8_to_gbk(gbk, "", sizeof(gbk)), 1u);
    EXPECT_STREQ(gbk, "");

    // Never a shorter or altered name: each of these gives "" and 0.
    std::string longest(ZV_TEXT_CONVERT_MAX, 'n');
    std::vector<char> big(1024);
    EXPECT_EQ(zv_utf8_to_gbk(big.data(), longest.c_str(), (zv_u32_t)big.size()), (zv_u32_t)longest.size() + 1);
    EXPECT_EQ(zv_gbk_to_utf8(big.data(), longest.c_str(), (zv_u32_t)big.size()), (zv_s32_t)longest.size() + 1);
    struct Refused {
        const char* what;
        std::string text;
        zv_u32_t max;
    } refused[] = {
        {"too long", longest + "n", 1024},
        {"not in the code page", "a\xE0\xB8\x81" "b", 1024},
        {"invalid UTF-8", "a\x80" "b", 1024},
        {"no room", "\xE4\xB8\xAD\xE6\x96\x87", 4},
    };
    for (const Refused& r : refused) {
        std::vector<char> out(r.max, 'x');
        EXPECT_EQ(zv_utf8_to_gbk(out.data(), r.text.c_str(), r.max), 0u) << r.what;
        EXPECT_EQ(out[0], '\0') << r.what;
    }
    struct RefusedGbk {
        const char* what;
        std::string text;
        zv_u32_t max;
    } refused_gbk[] = {
        {"too long", longest + "n", 1024},
        {"unmapped code", "a\xFF\xFF" "b", 1024},
        {"lead byte at the end", "ab\xD6", 1024},
        {"no room", "\xD6\xD0\xCE\xC4", 6},
    };
    for (const RefusedGbk& r : refused_gbk) {
        std::vector<char> out(r.max, 'x');
        EXPECT_EQ(zv_gbk_to_utf8(out.data(), r.text.c_str(), r.max), 0) << r.what;
        EXPECT_EQ(out[0], '\0') << r.what;
    }

    char copy[4];
    EXPECT_EQ(zv_encode_to_gbk(copy, "abc", sizeof(copy)), 4u);
    EXPECT_STREQ(copy, "abc");
    EXPECT_EQ(zv_encode_from_gbk(copy, "abcd", sizeof(copy)), 0u);
    EXPECT_STREQ(copy, "");
}

// ---- Pictures ----------------------------------------------------------------

TEST(MiscTest, Rgb565BitmapHeader)
{
    // Width 3, height 2: rows of 8 bytes, 16 bytes of pixels, 86 in all.
    const zv_u8_t want[70] = {
        'B', 'M', 86, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0, 0,                 // file header
        40, 0, 0, 0, 3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 16, 0,   // size, W, -H, planes, bpp
        3, 0, 0, 0, 16, 0, 0, 0,                                        // bit fields, image size
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                 // resolutions, colours
        0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0, 0, 0, 0, // masks
    };
    zv_u8_t buf[80];
    memset(buf, 0xEE, sizeof(buf));
    EXPECT_EQ(zv_bitmap_rgb565_header(buf, 3, 2, 0xFFFFFFFFu), 70u);
    EXPECT_EQ(std::vector<zv_u8_t>(buf, buf + 70), std::vector<zv_u8_t>(want, want + 70));
    EXPECT_EQ(buf[70], 0xEE);

    zv_u8_t small[70];
    memset(small, 0xEE, sizeof(small));
    EXPECT_EQ(zv_bitmap_rgb565_header(small, 3, 2, 69), 0u);
    EXPECT_EQ(small[0], 0xEE);

    // Even widths need no padding: 4 x 1 gives rows of 8 bytes as well.
    EXPECT_EQ(zv_bitmap_rgb565_header(buf, 4, 1, 70), 70u);
    EXPECT_EQ(buf[2], 78);
    EXPECT_EQ(buf[34], 8);
}

// Finds a program on PATH; empty when there is none.
std::string find_program(const char* name)
{
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

// Runs a program with an argument vector (no shell) and returns what it
// wrote on standard output; *status receives its exit status.
std::string run(const std::vector<std::string>& args, int* status)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof(buf))) > 0)
        out.append(buf, (size_t)n);
    close(fds[0]);
    *status = -1;
    if (pid > 0)
        waitpid(pid, status, 0);
    return out;
}

class MiscQrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zvqr-XXXXXX";
        ASSERT_NE(mkdtemp(&tmpl[0]), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Writes an RGB565 frame buffer of light and dark pixels as a grey PGM.
    std::string write_pgm(const std::vector<zv_u16_t>& fb, int w, int h)
    {
        std::string path = dir_ + "/qr.pgm";
        std::ofstream f(path, std::ios::binary);
        f << "P5\n" << w << " " << h << "\n255\n";
        for (zv_u16_t px : fb)
            f.put(px == 0xFFFF ? (char)255 : (char)0);
        return path;
    }

    std::string dir_;
};

TEST_F(MiscQrTest, DrawnCodeDecodesToTheText)
{
    std::string zbarimg = find_program("zbarimg");
    if (zbarimg.empty())
        GTEST_SKIP() << "zbarimg is not installed";

    const std::string texts[] = {"ZV-QR 0123456789", "http://192.168.1.20:6001/mac?id=5f3a-77&name=A1",
                                 std::string(120, 'Q')};
    for (const std::string& text : texts) {
        const int n = 4, quiet = 4;
        // First learn the side, then draw inside a white margin (the quiet
        // zone is the caller's).
        std::vector<zv_u16_t> probe(200 * 200);
        int side = zv_qrcode_display((zv_u8_t*)text.data(), (zv_u32_t)text.size(), 1, probe.data(), 0, 0, 200);
        ASSERT_GT(side, 0);
        int w = (side + 2 * quiet) * n;
        std::vector<zv_u16_t> fb((size_t)w * w, 0xFFFF);
        EXPECT_EQ(zv_qrcode_display((zv_u8_t*)text.data(), (zv_u32_t)text.size(), n, fb.data(), quiet * n,
                                    quiet * n, (zv_s16_t)w),
                  side);
        for (zv_u16_t px : fb)
            ASSERT_TRUE(px == 0 || px == 0xFFFF);
        std::string file = write_pgm(fb, w, w);
        int status = 0;
        std::string out = run({zbarimg, "--raw", "-q", file}, &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        EXPECT_EQ(out, text);
    }
}

TEST_F(MiscQrTest, ModulesAreSquaresFromTheGivenCorner)
{
    const char* text = "hello";
    const int n = 3, x = 5, y = 2, w = 80;
    std::vector<zv_u16_t> fb((size_t)w * 80, 0x1234);
    // Five bytes fit version 1 at level H: 21 modules.
    ASSERT_EQ(zv_qrcode_display((zv_u8_t*)text, 5, n, fb.data(), x, y, w), 21);
    auto px = [&](int col, int row) { return fb[(size_t)row * w + col]; };
    // The top-left finder: a dark ring of 7 modules, light inside, dark core.
    auto module = [&](int c, int r) { return px(x + c * n + 1, y + r * n + 1); };
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(module(i, 0), 0x0000);
        EXPECT_EQ(module(0, i), 0x0000);
        EXPECT_EQ(module(6, i), 0x0000);
    }
    EXPECT_EQ(module(1, 1), 0xFFFF);
    EXPECT_EQ(module(3, 3), 0x0000);
    EXPECT_EQ(module(7, 7), 0xFFFF); // the separator
    // Each module is a full n x n square.
    for (int dy = 0; dy < n; dy++)
        for (int dx = 0; dx < n; dx++)
            EXPECT_EQ(px(x + 1 * n + dx, y + 1 * n + dy), 0xFFFF);
    // Nothing outside the 63 x 63 square is touched.
    EXPECT_EQ(px(x - 1, y), 0x1234);
    EXPECT_EQ(px(x + 21 * n, y), 0x1234);
    EXPECT_EQ(px(x, y - 1), 0x1234);
    EXPECT_EQ(px(x, y + 21 * n), 0x1234);
}

TEST(MiscTest, QrDrawingStaysInsideItsRows)
{
    // Rows narrower than the code and a negative corner: the parts that fall
    // outside the rows are not drawn.
    const int w = 10, rows = 21;
    std::vector<zv_u16_t> fb((size_t)w * rows + 16, 0x1234);
    EXPECT_EQ(zv_qrcode_display((zv_u8_t*)"hello", 5, 1, fb.data(), -3, 0, w), 21);
    for (size_t i = (size_t)w * rows; i < fb.size(); i++)
        EXPECT_EQ(fb[i], 0x1234);
    EXPECT_EQ(fb[0], 0x0000);      // module (3, 0) of the finder
    EXPECT_EQ(fb[1 * w + 0], 0xFFFF); // module (3, 1): inside the finder's ring

    std::vector<zv_u16_t> none(4, 0x1234);
    EXPECT_EQ(zv_qrcode_display((zv_u8_t*)"x", 0, 1, none.data(), 0, 0, 2), 0);
    std::string huge(4000, 'z'); // beyond the largest version at level H
    EXPECT_EQ(zv_qrcode_display((zv_u8_t*)huge.data(), (zv_u32_t)huge.size(), 1, none.data(), 0, 0, 2), 0);
    EXPECT_EQ(none[0], 0x1234);
}

// ---- Threads and identifiers --------------------------------------------------

TEST(MiscTest, ThreadPriorityAttributes)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    int policy = -1;
    struct sched_param param;
    EXPECT_TRUE(zv_thread_attr_sethighpriority(&attr, ZV_TRUE));
    pthread_attr_getschedpolicy(&attr, &policy);
    pthread_attr_getschedparam(&attr, &param);
    EXPECT_EQ(policy, SCHED_RR);
    EXPECT_EQ(param.sched_priority, (sched_get_priority_max(SCHED_RR) + sched_get_priority_min(SCHED_RR)) / 2);
    EXPECT_TRUE(zv_thread_attr_sethighpriority(&attr, ZV_FALSE));
    pthread_attr_getschedpolicy(&attr, &policy);
    pthread_attr_getschedparam(&attr, &param);
    EXPECT_EQ(policy, SCHED_OTHER);
    EXPECT_EQ(param.sched_priority, 0);
    pthread_attr_destroy(&attr);

    // The default policy is always allowed; round-robin needs a privilege
    // the test may not have, so only its effect is checked when granted.
    EXPECT_TRUE(zv_thread_sethighpriority(pthread_self(), ZV_FALSE));
    if (zv_thread_sethighpriority(pthread_self(), ZV_TRUE)) {
        pthread_getschedparam(pthread_self(), &policy, &param);
        EXPECT_EQ(policy, SCHED_RR);
        EXPECT_TRUE(zv_thread_sethighpriority(pthread_self(), ZV_FALSE));
    }
    pthread_getschedparam(pthread_self(), &policy, &param);
    EXPECT_EQ(policy, SCHED_OTHER);
}

std::string base58(const std::vector<zv_u8_t>& in)
{
    static const char alphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    std::vector<int> digits; // little-endian base 58
    size_t zeros = 0;
    while (zeros < in.size() && in[zeros] == 0)
        zeros++;
    for (size_t i = zeros; i < in.size(); i++) {
        int carry = in[i];
        for (int& d : digits) {
            carry += d * 256;
            d = carry % 58;
            carry /= 58;
        }
        while (carry) {
            digits.push_back(carry % 58);
            carry /= 58;
        }
    }
    std::string out(zeros, '1');
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        out += alphabet[*it];
    return out;
}

TEST(MiscTest, GeneratedIdentifierText)
{
    const zv_u8_t id[12] = {'G', 'N', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<zv_u8_t> rest(id + 2, id + 12);
    ASSERT_TRUE(zv_coding_encrypt_hard(rest.data(), rest.data(), (zv_u32_t)rest.size()));
    std::string want = "GN" + base58(rest);

    char out[64];
    EXPECT_EQ(zv_generate_uuid(id, 12, out, sizeof(out)), (int)want.size() + 1);
    EXPECT_EQ(std::string(out), want);
    // Too little room for the text: nothing half written.
    EXPECT_EQ(zv_generate_uuid(id, 12, out, 8), 0);
    EXPECT_EQ(out[0], '\0');

    EXPECT_EQ(zv_generate_uuid(id, 2, out, sizeof(out)), 3);
    EXPECT_STREQ(out, "GN");
    std::vector<zv_u8_t> too_long(35, 7);
    EXPECT_EQ(zv_generate_uuid(too_long.data(), 35, out, sizeof(out)), 0);
    EXPECT_EQ(zv_generate_uuid(id, 1, out, sizeof(out)), 0);
}

} // namespace
