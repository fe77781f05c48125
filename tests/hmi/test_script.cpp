#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "Global.h"
#include "fs.h"
#include "Screen.h"
#include "Widget.h"
#include "gnapp_lcd.h"
#include "gnapp_rle.h"
#include "hmi_api.h"
#include "hmi_font_gen.h"
#include "hmi_script_gen.h"
#include "hmi_fixture.h"
#include "hmi_test_util.h"

using hmigen::Script;


TEST_F(Hmi, LanguageTagsFindTheSystemScript)
{
    write_pair("A(EN).srp", user_script(), "EN");
    EXPECT_TRUE(LoadScript(p("A(EN).srp").c_str()));
    FreeScript();
    // "(EN)" is tried before "(KOR)".
    write_pair("B(KOR)(EN).srp", user_script(), "EN");
    EXPECT_TRUE(LoadScript(p("B(KOR)(EN).srp").c_str()));
    FreeScript();
    // No tag: CHS; a missing system script loads nothing.
    user_script().save(p("C(JPS).srp"));
    EXPECT_FALSE(LoadScript(p("C(JPS).srp").c_str()));
    // A bare name finds its system script beside it (the working folder).
    write_pair("D.srp", user_script());
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_TRUE(LoadScript("D.srp"));
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(Hmi, ParseTextsVariablesAndPages)
{
    write_pair("demo(CHS).srp", user_script());
    ASSERT_TRUE(LoadScript(p("demo(CHS).srp").c_str()));
    ASSERT_TRUE(init());
    EXPECT_EQ(g_nPageCountMax, 10);
    EXPECT_EQ(g_nSysSrpText, 10);
    EXPECT_EQ(g_pVar[1], 131071);
    EXPECT_EQ(g_iMachineType, 65538);
    char ver[12];
    memset(ver, 'Z', sizeof ver);
    EXPECT_EQ(GetScriptVersion(ver, 4), 12);
    EXPECT_EQ(ver[0], 1);
    EXPECT_EQ(ver[2], 2);
    EXPECT_EQ(ver[4], 'Z'); // no more than the caller's 4 bytes
    // User text 1 is exactly 6 characters; text 2 starts after an inserted 0.
    const WCHAR* t1 = GetTextAddr(1);
    const WCHAR* t2 = GetTextAddr(2);
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(GetStrLen(t1), 6);
    EXPECT_EQ(t2, t1 + 7);
    EXPECT_EQ(t2[0], 'x');
    // User text 3 lands in slot 13, the last one; text 4 has none.
    EXPECT_EQ(GetTextAddr(3), g_pText + g_pTextAddr[12]);
    EXPECT_EQ(g_lTextSlots, 13);
    EXPECT_EQ(GetTextAddr(4), nullptr);
    // A second parse of the same script is refused.
    EXPECT_FALSE(InitResource(dir.c_str(), 480, 272));

    std::string out = captured([] { EXPECT_FALSE(EnterPage(0)); EXPECT_FALSE(EnterPage(11)); });
    EXPECT_NE(out.find("EnterPage: Range error"), std::string::npos);
    EXPECT_TRUE(EnterPage(10)); // the last page (empty)
    EXPECT_TRUE(EnterPage(9));
    EXPECT_EQ(GetRealCurrentPage(), 9);
    auto* lbl = static_cast<CLabel*>(GetWidget(WT_LABEL, 1));
    ASSERT_NE(lbl, nullptr);
    EXPECT_EQ(lbl->szText[0], 'H'); // text id 3 "Hello"
    auto* cb = static_cast<CComboBox*>(GetWidget(WT_COMBOBOX, 1));
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->nItemCount, 2);
    EXPECT_EQ(GetWidgetStyle(GetWidget(WT_WINDOW, 1)), 2);
    EXPECT_EQ(GetWidgetTextVisible(lbl), 1);
}

// Loading a script again replaces the data the parsed pages point into: a
// load that fails on the user script (its system script replaced already)
// and one that succeeds both leave no page to enter until the new scripts
// are parsed; the sanitizer build sees any read of the old data.
TEST_F(Hmi, LoadingAgainDropsThePagesOfTheOldScripts)
{
    write_pair("u.srp", user_script());
    struct Case {
        const char* again;
        bool loads;
    } cases[] = {{"missing.srp", false}, {"u.srp", true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadScript(p("u.srp").c_str()));
        ASSERT_TRUE(init());
        ASSERT_TRUE(EnterPage(9));
        EXPECT_EQ(LoadScript(p(c.again).c_str()), c.loads) << c.again;
        captured([&] {
            EXPECT_FALSE(EnterPage(9)) << c.again;
            EXPECT_FALSE(EnterPage(1)) << c.again;
        });
        RefreshPage();
        EXPECT_EQ(GetRealCurrentPage(), 0);
        if (c.loads) { // parsed again, the pages come back
            ASSERT_TRUE(init());
            EXPECT_TRUE(EnterPage(9));
            EXPECT_NE(GetWidget(WT_LABEL, 1), nullptr);
        }
        FreeScript();
        DeinitResource();
    }
}

TEST_F(Hmi, DamagedScriptsAndTheBackup)
{
    Script u = user_script();
    write_pair("m.srp", u);
    auto good = u.bytes();
    // One changed byte anywhere but the last fails the check.
    auto bad = good;
    bad[20] ^= 0x40;
    std::ofstream(p("m.srp"), std::ios::binary).write((const char*)bad.data(), (std::streamsize)bad.size());
    std::string out = captured([&] { EXPECT_FALSE(LoadScript(p("m.srp").c_str())); }); // no backup
    EXPECT_NE(out.find("Check error"), std::string::npos);
    // A damaged backup is refused and the script left alone.
    auto badbak = good;
    badbak[3] ^= 1;
    std::ofstream(p("m.sbk"), std::ios::binary).write((const char*)badbak.data(), (std::streamsize)badbak.size());
    captured([&] { EXPECT_FALSE(LoadScript(p("m.srp").c_str())); });
    EXPECT_EQ(fs_stat_size(p("m.srp").c_str()), (int)bad.size());
    // A good backup repairs the whole file.
    std::ofstream(p("m.sbk"), std::ios::binary).write((const char*)good.data(), (std::streamsize)good.size());
    captured([&] { EXPECT_TRUE(LoadScript(p("m.srp").c_str())); });
    std::ifstream in(p("m.srp"), std::ios::binary);
    std::vector<uint8_t> now((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(now, good);
    EXPECT_TRUE(init());
    EXPECT_TRUE(EnterPage(9));
}

// A system script whose text table is empty leaves the texts to the user
// script: its texts keep their own ids, and its pages show them.
TEST_F(Hmi, UserTextsStandAloneBesideAnEmptySystemTextTable)
{
    hmigen::system_script(8, {}).save(p("SysDefHmi(CHS).srp"));
    user_script().save(p("u.srp"));
    ASSERT_TRUE(LoadScript(p("u.srp").c_str()));
    std::string out = captured([&] { EXPECT_TRUE(init()); });
    EXPECT_EQ(out.find("InitResource"), std::string::npos) << out;
    EXPECT_EQ(g_nSysSrpText, 0);
    const WCHAR* t3 = GetTextAddr(3);
    ASSERT_NE(t3, nullptr);
    EXPECT_EQ(t3[0], 'H'); // "Hello"
    EXPECT_EQ(GetTextAddr(4), nullptr);
    ASSERT_TRUE(EnterPage(9));
    auto* lbl = static_cast<CLabel*>(GetWidget(WT_LABEL, 1));
    ASSERT_NE(lbl, nullptr);
    EXPECT_EQ(lbl->szText[0], 'H');
    // The user script still gets one text table only.
    FreeScript();
    DeinitResource();
    Script twice = user_script();
    twice.recs.insert(twice.recs.begin(), hmigen::Rec{0x1201, 0, {2}});
    twice.save(p("u.srp"));
    ASSERT_TRUE(LoadScript(p("u.srp").c_str()));
    captured([&] { EXPECT_FALSE(init()); });
}

// The message table: a record fills its entry; one past the count was
// refused above.
TEST_F(Hmi, UserMessagesFillTheTable)
{
    Script u = user_script();
    u.recs.insert(u.recs.begin(), {hmigen::Rec{0x1301, 0, {2}}, hmigen::Rec{0x1302, 2, {3, 7}}});
    write_pair("m.srp", u);
    ASSERT_TRUE(LoadScript(p("m.srp").c_str()));
    ASSERT_TRUE(init());
    ASSERT_EQ(g_nMsgMax, 2);
    EXPECT_EQ(g_pMessage[1].nMsgType, 3);
    EXPECT_EQ(g_pMessage[1].nTextID, 7);
    EXPECT_EQ(g_pMessage[0].nMsgType, 0);
}

// The backup is written to a temporary file and renamed over the script
// only when every byte landed: a file-size limit below the script's size
// (in a child, so the limit ends with it) leaves the damaged script as it
// was, rather than a cut one, while the load still uses the backup.
TEST_F(Hmi, ARepairThatCannotBeWrittenWholeLeavesTheScript)
{
    Script u = user_script();
    write_pair("m.srp", u);
    const auto good = u.bytes();
    ASSERT_GT(good.size(), 64u);
    auto bad = good;
    bad[20] ^= 0x40;
    std::ofstream(p("m.srp"), std::ios::binary).write((const char*)bad.data(), (std::streamsize)bad.size());
    std::ofstream(p("m.sbk"), std::ios::binary).write((const char*)good.data(), (std::streamsize)good.size());
    fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{64, 64};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0)
            _exit(3);
        _exit(LoadScript(p("m.srp").c_str()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0); // loaded from the backup
    std::ifstream in(p("m.srp"), std::ios::binary);
    std::vector<uint8_t> now((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(now, bad);
    // No temporary file is left beside it.
    EXPECT_NE(system(("ls " + dir + " | grep -q tmp").c_str()), 0);
}

TEST_F(Hmi, HostileScriptsAreRejected)
{
    std::vector<Script> hostile;
    {
        Script s = user_script();
        s.recs.pop_back(); // no end record
        hostile.push_back(s);
    }
    {
        Script s;
        s.texts({u"ab"}).rec(0x1203, 99, 'x').rec(0x2101, 0, 1); // text id beyond the count
        hostile.push_back(s);
    }
    {
        Script s;
        s.rec(0x1201, 0, 2).rec(0x1202, 0, 1).text(1, u"longer than two").rec(0x2101, 0, 1); // chunks overflow
        hostile.push_back(s);
    }
    {
        Script s;
        s.rec(0x1101, 0, 2).rec(0x1102, 5, 1, 1).rec(0x2101, 0, 1); // variable beyond the table
        hostile.push_back(s);
    }
    {
        Script s;
        s.rec(0x2101, 0, 0).rec(0x2201, 0, 1).rec(0x2202, 40, 0).rec(0x2101, 0, 1); // page beyond the index
        hostile.push_back(s);
    }
    // Each one past the end of its table (8 system pages and 1 user page
    // give 9 page slots).
    hostile.push_back(Script().rec(0x1101, 0, 2).rec(0x1102, 3, 1, 1).rec(0x2101, 0, 1));
    hostile.push_back(Script().rec(0x1301, 0, 2).rec(0x1302, 3, 1, 1).rec(0x2101, 0, 1));
    hostile.push_back(Script().rec(0x2101, 0, 0).rec(0x2201, 0, 1).rec(0x2202, 10, 0).rec(0x2101, 0, 1));
    // A negative variable count, and more text than the table takes.
    hostile.push_back(Script().rec(0x1101, 0, -1).rec(0x2101, 0, 1));
    hostile.push_back(Script().rec(0x1201, 0, 0, 0x80).rec(0x2101, 0, 1));
    for (size_t i = 0; i < hostile.size(); ++i) {
        write_pair("h.srp", hostile[i]);
        ASSERT_TRUE(LoadScript(p("h.srp").c_str())) << i;
        std::string out = captured([&] { EXPECT_FALSE(init()) << i; });
        EXPECT_NE(out.find("InitResource"), std::string::npos) << i;
        FreeScript();
        DeinitResource();
    }
    // System scripts: a page one past its own count, and one cut before
    // its end record, are refused; one ended by a zero record is whole.
    struct SysCase {
        Script sys;
        bool parses;
    };
    std::vector<SysCase> systems;
    systems.push_back({Script().texts({u"s1"}).rec(0x2101, 0, 0).rec(0x2201, 0, 2).rec(0x2202, 3, 0, 0)
                           .rec(0x2202, 3, 1).rec(0x2101, 0, 1),
                       false});
    systems.push_back({Script().texts({u"s1"}).rec(0x2101, 0, 0).rec(0x2201, 0, 2), false});
    systems.push_back({Script().texts({u"s1"}).rec(0x2101, 0, 0).rec(0x2201, 0, 2).rec(0), true});
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i].sys.save(p("SysDefHmi(CHS).srp"));
        Script().rec(0x2101, 0, 1).save(p("h.srp"));
        ASSERT_TRUE(LoadScript(p("h.srp").c_str())) << i;
        captured([&] { EXPECT_EQ(init(), systems[i].parses) << i; });
        FreeScript();
        DeinitResource();
    }

    // Bad records inside a page are ignored.
    Script s = user_script();
    s.recs.insert(s.recs.begin() + 12, hmigen::Rec{0x3505, 1, {1, 2, 3, 4, 5, 6}}); // before its create record
    write_pair("g.srp", s);
    ASSERT_TRUE(LoadScript(p("g.srp").c_str()));
    ASSERT_TRUE(init());
    EXPECT_TRUE(EnterPage(9));
    // Drawing before InitResource does nothing.
    DeinitResource();
    RefreshPage();
    EXPECT_EQ(GetFrameBuffer(), nullptr);
}

// The page count comes from the system script: one without its page-count
// record leaves no page to enter, even when the user script has pages.
TEST_F(Hmi, NoPageCountInTheSystemScriptNoPages)
{
    Script sys;
    sys.texts({u"s1", u"s2"}).rec(0x2101, 0, 0).rec(0x2101, 0, 1);
    sys.save(p("SysDefHmi(CHS).srp"));
    Script u;
    u.rec(0x2101, 0, 0).rec(0x2201, 0, 2);
    u.rec(0x2202, 1, 0, 0).rec(0x3101, 1, 1, 1, 1, 9, 0, 0).rec(0x2202, 1, 1);
    u.rec(0x2101, 0, 1);
    u.save(p("u.srp"));
    ASSERT_TRUE(LoadScript(p("u.srp").c_str()));
    ASSERT_TRUE(init());
    EXPECT_EQ(g_nPageCountMax, 0);
    std::string out = captured([] {
        EXPECT_FALSE(EnterPage(1));
        EXPECT_FALSE(EnterPage(2));
    });
    EXPECT_NE(out.find("EnterPage: Range error"), std::string::npos);
    EXPECT_EQ(GetWidget(WT_WINDOW, 1), nullptr);
}

TEST_F(Hmi, FrameBufferCopies)
{
    write_pair("demo.srp", user_script());
    ASSERT_TRUE(LoadScript(p("demo.srp").c_str()));
    ASSERT_TRUE(init());
    auto* fb = static_cast<uint16_t*>(GetFrameBuffer());
    std::fill(fb, fb + 480 * 272, 0x1234);
    std::vector<uint8_t> buf(70 + 481 * 4 * 272 + 16);
    EXPECT_EQ(CopyFrameBuffer(buf.data(), -1), 261120);
    EXPECT_EQ(CopyFrameBuffer(buf.data(), 261121), 261120);
    EXPECT_EQ(CopyFrameBuffer(buf.data(), 10), 10);
    EXPECT_EQ(CopyFrameBuffer(buf.data(), -5), 0);
    EXPECT_EQ(CopyFrameBufferBMP(buf.data(), 69), 0);
    EXPECT_EQ(CopyFrameBufferBMP(buf.data(), -1), 70 + 261120);
    EXPECT_EQ(CopyFrameBufferImage(buf.data(), (long)buf.size()), 1549);
    EXPECT_EQ(CopyFrameBufferImage(buf.data(), 3), 0);
    EXPECT_EQ(CopyFrameBufferImage(buf.data(), 100), 1549); // cut, but tells the size
    std::vector<uint8_t> small(100 + 16, 0xEE);
    EXPECT_EQ(CopyFrameBufferImage(small.data(), 100), 1549);
    EXPECT_EQ(std::count(small.begin() + 100, small.end(), 0xEE), 16); // nothing past the 100 bytes
    // The image stream draws back what was copied.
    std::fill(fb, fb + 480 * 272, 0);
    DrawImages(buf.data(), 100); // damaged: the record is longer than the stream
    EXPECT_EQ(fb[0], 0);
    long n = CopyFrameBufferImage(buf.data(), (long)buf.size());
    std::fill(fb, fb + 480 * 272, 0x1234);
    CopyFrameBufferImage(buf.data(), (long)buf.size());
    std::fill(fb, fb + 480 * 272, 0);
    DrawImages(buf.data(), n - 1); // one byte short of its record: damaged
    EXPECT_EQ(fb[479 + 480 * 271], 0);
    DrawImages(buf.data(), n);
    EXPECT_EQ(fb[479 + 480 * 271], 0x1234);

    FreeScript();
    DeinitResource();
    write_pair("demo.srp", user_script());
    ASSERT_TRUE(LoadScript(p("demo.srp").c_str()));
    ASSERT_TRUE(InitResource(dir.c_str(), 481, 3));
    EXPECT_EQ(CopyFrameBufferBMP(buf.data(), -1), 70 + 964 * 3);
    EXPECT_EQ(CopyFrameBufferBMP(buf.data(), 70 + 964 * 2 + 5), 70 + 964 * 2);
    EXPECT_EQ(CopyFrameBufferBMP(buf.data(), 70 + 964 * 2), 70 + 964 * 2); // two rows exactly
    EXPECT_FALSE(InitResource(dir.c_str(), 0, 10));
    // Sizes the frame buffer cannot take are refused before the parse, so a
    // later call with a good size may still parse the script.
    FreeScript();
    DeinitResource();
    ASSERT_TRUE(LoadScript(p("demo.srp").c_str()));
    for (unsigned w : {32768u, 480u}) {
        const unsigned h = w == 480 ? 32768 : 272;
        std::string out = captured([&] { EXPECT_FALSE(InitResource(dir.c_str(), (unsigned short)w, (unsigned short)h)); });
        EXPECT_NE(out.find("InitResource: Range error"), std::string::npos) << w << " x " << h;
        EXPECT_FALSE(g_bScriptParsed);
    }
    EXPECT_TRUE(init());
}

TEST_F(Hmi, OverLongPathsAreRefused)
{
    std::string longdir = dir + "/" + std::string(5000, 'd');
    std::string out = captured([&] { EXPECT_FALSE(LoadScript((longdir + "/demo(CHS).srp").c_str())); });
    EXPECT_NE(out.find("LoadSysScript: path too long"), std::string::npos);
    write_pair("demo.srp", user_script());
    ASSERT_TRUE(LoadScript(p("demo.srp").c_str()));
    out = captured([&] { EXPECT_FALSE(InitResource(longdir.c_str(), 480, 272)); });
    EXPECT_NE(out.find("InitResource: path too long"), std::string::npos);
    EXPECT_FALSE(g_bScriptParsed); // refused before the parse: a later call may still parse it
    EXPECT_TRUE(init());
}

TEST(HmiImage, CreateImageBmp)
{
    uint8_t img[] = {0x0f, 0x00, 0x00, 0x80, 0x02, 0x00, 0x02, 0x00, 0x03, 0x1f, 0x00, 0x01, 0x00, 0xf8, 0x00};
    // Stored A = 0x001F... here as in the encoder output: A A / A B.
    long len = sizeof img;
    auto* bmp = static_cast<uint8_t*>(CreateImageBmp(img, &len));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(len, 78);
    EXPECT_EQ(bmp[0], 'B');
    const uint8_t row0[] = {0x1f, 0x00, 0x1f, 0x00}, row1[] = {0x1f, 0x00, 0x00, 0xf8};
    EXPECT_EQ(memcmp(bmp + 70, row0, 4), 0);
    EXPECT_EQ(memcmp(bmp + 74, row1, 4), 0);
    DestroyImageBmp(bmp);
    // An odd width: each row padded to 4 bytes.
    uint8_t odd[] = {0x0c, 0x00, 0x00, 0x80, 0x01, 0x00, 0x02, 0x00, 0x02, 0x1f, 0x00, 0x00};
    len = sizeof odd;
    bmp = static_cast<uint8_t*>(CreateImageBmp(odd, &len));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(len, 78);
    const uint8_t rows[] = {0x1f, 0x00, 0x00, 0x00, 0x1f, 0x00, 0x00, 0x00};
    EXPECT_EQ(memcmp(bmp + 70, rows, 8), 0);
    DestroyImageBmp(bmp);
    long off = sizeof img + 1;
    EXPECT_EQ(CreateImageBmp(img, &off), nullptr);
    EXPECT_EQ(off, (long)sizeof img + 1);
    // More pixels than the nodes can cover: refused before allocation.
    uint8_t huge[] = {0x0c, 0x00, 0x00, 0x80, 0xff, 0xff, 0xff, 0x7f, 0x01, 0x00, 0x00, 0x00};
    long hl = sizeof huge;
    EXPECT_EQ(CreateImageBmp(huge, &hl), nullptr);
}

TEST_F(Hmi, StatusStream)
{
    write_pair("demo.srp", user_script());
    ASSERT_TRUE(LoadScript(p("demo.srp").c_str()));
    ASSERT_TRUE(init());
    ASSERT_TRUE(EnterPage(9));
    std::vector<uint8_t> buf(4096);
    // window (108) then the label (312) does not fit in 200
    EXPECT_EQ(GetWidgetsStatus(buf.data(), 200), 108);
    EXPECT_EQ(GetWidgetsStatus(buf.data(), 108), 108); // room for exactly one record
    long all = GetWidgetsStatus(buf.data(), (long)buf.size());
    EXPECT_EQ(all, 108 + 312 + 132 + 104 + 40);
    // The combo record: nCurSel 23, the selected item's text.
    const uint8_t* combo = buf.data() + 108 + 312 + 132;
    EXPECT_EQ(combo[44], 23);
    EXPECT_EQ(combo[48], 'x'); // item 0 is user text 2, "xyz"
    // A selection past the 24 items (a status stream can bring one) has no
    // text, whatever follows the item list.
    auto* cb = static_cast<CComboBox*>(GetWidget(WT_COMBOBOX, 1));
    const CComboBox saved = *cb;
    cb->nCurSel = 24;
    cb->nLinkParam = 1;
    GetWidgetsStatus(buf.data(), (long)buf.size());
    EXPECT_EQ(combo[48], 0);
    *cb = saved;
    // Clone compare: 0, one changed widget, 0.
    PWidgetItem clone = ClonePage();
    EXPECT_EQ(__GetWidgetsStatus((CHAR*)buf.data(), 4096, g_pWidgetList, clone), 0);
    static_cast<CLabel*>(GetWidget(WT_LABEL, 1))->lValue = 5;
    EXPECT_EQ(__GetWidgetsStatus((CHAR*)buf.data(), 4096, g_pWidgetList, clone), 312);
    EXPECT_EQ(__GetWidgetsStatus((CHAR*)buf.data(), 4096, g_pWidgetList, clone), 0);
    FreeWidgetList(clone);

    // Reader: x = -1 comes back as 65535; visibility without bit 8 leaves
    // bRefresh 0; a type-9 record stops the stream.
    std::vector<uint8_t> s(108 + 40 + 32, 0);
    s[0] = 1, s[2] = 1;
    s[4] = 0xff, s[5] = 0xff;
    s[20] = 0x02;
    s[108] = 8, s[110] = 1, s[108 + 20] = 0x02 | 0x00, s[108 + 21] = 0x01, s[108 + 38] = 150;
    s[148] = 9;
    EXPECT_FALSE(SetWidgetsStatus(s.data(), (long)s.size()));
    auto* win = static_cast<CWindow*>(GetWidget(WT_WINDOW, 1));
    EXPECT_EQ(win->rcShow.lLeft, 65535);
    EXPECT_EQ(win->bRefresh, 0);
    auto* pb = static_cast<CProgressBar*>(GetWidget(WT_PROGRESSBAR, 1));
    EXPECT_EQ(pb->bRefresh, 1);
    EXPECT_EQ(pb->nCurPercentage, 150);
    EXPECT_FALSE(SetWidgetsStatus(s.data(), 107)); // incomplete record
    const std::vector<uint8_t> one(1, 1);
    EXPECT_FALSE(SetWidgetsStatus(const_cast<uint8_t*>(one.data()), 1)); // not even a type
    // Drawing clamps the progress to 100.
    pb->bVisible = 1;
    RefreshPage();
    EXPECT_EQ(pb->nCurPercentage, 100);
    // The redraw bit of a hidden widget asks for nothing.
    std::vector<uint8_t> hidden(40, 0);
    hidden[0] = 8, hidden[2] = 1, hidden[21] = 0x01;
    EXPECT_TRUE(SetWidgetsStatus(hidden.data(), (long)hidden.size()));
    EXPECT_EQ(pb->bVisible, 0);
    EXPECT_EQ(pb->bRefresh, 0);
}

TEST_F(Hmi, DrawingCases)
{
    write_pair("demo.srp", user_script());
    ASSERT_TRUE(LoadScript(p("demo.srp").c_str()));
    ASSERT_TRUE(init());
    ASSERT_TRUE(EnterPage(9));
    auto* e = static_cast<CEdit*>(GetWidget(WT_EDIT, 1));
    ASSERT_NE(e, nullptr);
    // Linked to parameter 300 (holding 0) with 2 decimals.
    EXPECT_EQ(e->szText[0], '0');
    EXPECT_EQ(e->szText[1], '.');
    SetWidgetValue(e, -5);
    EXPECT_EQ(e->szText[0], '-');
    EXPECT_EQ(GetStrLen(e->szText), 5);
    auto* fb = static_cast<uint16_t*>(GetFrameBuffer());
    RefreshPage();
    // The tag "P44" right of the edit (page 9 is not page 8).
    auto tag_pixels = [&] {
        int n = 0;
        for (int y = 100; y < 130; ++y)
            for (int x = 111; x < 161; ++x)
                n += fb[x + 480 * y] == rtgui_color_to_565(0x82004B);
        return n;
    };
    EXPECT_GT(tag_pixels(), 0);
    // Edits with text type 2 show asterisks.
    WCHAR abc[] = {'a', 'b', 'c', 0};
    SetWidgetText(e, abc);
    e->nTextType = 2;
    RefreshPage();

    WCHAR buf[8];
    FormatNumStr(buf, 1234, 2, 8);
    EXPECT_EQ(buf[2], '.');
    FormatNumStr(buf, INT32_MIN, 12, 8); // the field is never overrun
    EXPECT_EQ(GetStrLen(buf), 7);
    // More decimals than a 32-bit power of ten holds still place the point
    // where the script says.
    struct Num {
        LONG value;
        int decimals;
        const char* text;
    } nums[] = {{5, 12, "0.000000000005"},         {INT32_MIN, 12, "-0.002147483648"},
                {INT32_MAX, 10, "0.2147483647"},   {-5, 2, "-0.05"},
                {120, 0, "120"},                   {7, 9, "0.000000007"}};
    auto shown = [](LONG value, int decimals, int max) {
        WCHAR field[128];
        FormatNumStr(field, value, decimals, max);
        std::string got;
        for (int i = 0; field[i]; ++i)
            got += (char)field[i];
        return got;
    };
    for (const Num& n : nums)
        EXPECT_EQ(shown(n.value, n.decimals, 128), n.text) << n.value << " with " << n.decimals;
    // More decimals than an edit's 32-character field holds: the field shows
    // the start of the true text, zeros only, not digits moved forward.
    const std::string zeros = "0." + std::string(29, '0');
    for (LONG value : {12345, 7, INT32_MAX})
        for (int decimals : {40, 32767})
            EXPECT_EQ(shown(value, decimals, 32), zeros) << value << " with " << decimals;
    EXPECT_EQ(shown(INT32_MIN, 40, 32), "-" + zeros.substr(0, 30));
    EXPECT_EQ(shown(12345, 30, 32), "0." + std::string(25, '0') + "1234");
    EXPECT_EQ(shown(12345, 33, 32), "0." + std::string(28, '0') + "1");
    const WCHAR v[] = {'1', '2', '.', '5', 0}, m[] = {'-', '3', 0};
    EXPECT_EQ(GetStrValue(v, 3), 12500);
    EXPECT_EQ(GetStrValue(m, 0), -3);
}

// Hiding a widget with the clear flag paints its place in the window colour
// in the frame buffer that callers copy, also when no screen buffer is there
// to flush to; without the flag its pixels stay until something covers them.
TEST_F(Hmi, HidingAWidgetClearsItsPlaceOnlyWithTheClearFlag)
{
    write_pair("demo.srp", user_script());
    ASSERT_TRUE(LoadScript(p("demo.srp").c_str()));
    ASSERT_TRUE(init());
    ASSERT_TRUE(EnterPage(9));
    RefreshPage();
    ASSERT_EQ(gnapp_lcd_get_screen(), nullptr);
    const uint16_t window = rtgui_color_to_565(g_crWindowForeColor);
    auto* fb = static_cast<uint16_t*>(GetFrameBuffer());
    struct Case {
        int type;
        int clear;
        bool cleared;
    } cases[] = {{WT_PROGRESSBAR, 1, true}, {WT_LABEL, 0, false}};
    for (const Case& c : cases) {
        auto* w = static_cast<CWidget*>(GetWidget((SHORT)c.type, 1));
        ASSERT_NE(w, nullptr);
        const RECT r = w->rcShow;
        auto others = [&] {
            int n = 0;
            for (int y = r.lTop; y < r.lBottom; ++y)
                for (int x = r.lLeft; x < r.lRight; ++x)
                    n += fb[x + 480 * y] != window;
            return n;
        };
        ASSERT_GT(others(), 0) << c.type;
        FUNC_PARAM f{};
        f.pIn[0] = c.type, f.pIn[1] = 1, f.pIn[2] = 0, f.pIn[3] = c.clear, f.pIn[4] = 0;
        ShowWidget(&f);
        EXPECT_EQ(w->bVisible, 0) << c.type;
        EXPECT_EQ(others() == 0, c.cleared) << c.type;
    }
}

// A widget linked to a variable or parameter that the screen does not have
// keeps its own text instead of showing 0 as if it were a reading, and the
// trace names the page, the widget and the missing link. Links that exist
// keep working beside them.
TEST_F(Hmi, LinksToMissingVariablesAndParametersAreIgnoredAndTraced)
{
    Script u;
    u.rec(0x1101, 0, 2).rec(0x1102, 1, 77, 0);
    u.texts({u"Hello"});
    u.rec(0x2101, 0, 0).rec(0x2201, 0, 1);
    u.rec(0x2202, 9, 0, 0);
    u.rec(0x3301, 1, 1, 1, 1, 0, 0, 0).rec(0x3302, 1, 0, 1, 1, 0).rec(0x3304, 1, 0, 0, 10, 10, 150, 40);
    u.rec(0x3306, 1, 0, 3, 0, 0);
    u.rec(0x3401, 1, 1, 1, 1, 0, 0, 0).rec(0x3404, 1, 0, 1, 10, 50, 150, 80).rec(0x3406, 1, 2305, 0, 0, 0, 0);
    u.rec(0x3501, 1, 1, 1, 1, 0).rec(0x3502, 1, 0, 1, 1, 0).rec(0x3504, 1, 0, 0, 10, 90, 150, 120);
    u.rec(0x3506, 1, 0, 5);
    u.rec(0x3501, 2, 1, 1, 1, 0).rec(0x3502, 2, 0, 1, 1, 0).rec(0x3504, 2, 0, 0, 10, 130, 150, 160);
    u.rec(0x3506, 2, 0, 1);
    u.rec(0x3501, 3, 1, 1, 1, 0).rec(0x3502, 3, 0, 1, 1, 0).rec(0x3504, 3, 0, 0, 10, 170, 150, 200);
    u.rec(0x3506, 3, 2304, 0);
    // A parameter link wins over a variable link beside it, even a missing one.
    u.rec(0x3501, 4, 1, 1, 1, 0).rec(0x3502, 4, 0, 1, 1, 0).rec(0x3504, 4, 0, 0, 10, 210, 150, 240);
    u.rec(0x3506, 4, 2304, 9);
    u.rec(0x3601, 1, 1, 1, 1, 0).rec(0x3603, 1, 0, 0, 200, 10, 300, 40).rec(0x3605, 1, -1, 7, 0, 0);
    std::string trace = enter_page_9(u, "links.srp");
    RefreshPage();
    auto text = [](const WCHAR* s) {
        std::string r;
        for (; *s; ++s)
            r += (char)*s;
        return r;
    };
    // Linked labels show the value that status records bring (0 here).
    struct Case {
        int type, id;
        const char* shown;
        int param, var;
        const char* traced; // "" when the link exists
    } cases[] = {
        {WT_BUTTON, 1, "Hello", 0, 0, "page 9: button 1 is linked to variable 3, but the screen has 2"},
        {WT_EDIT, 1, "", 0, 0, "page 9: edit 1 is linked to parameter 2305, but the screen has 2304"},
        {WT_LABEL, 1, "Hello", 0, 0, "page 9: label 1 is linked to variable 5, but the screen has 2"},
        {WT_LABEL, 2, "0", 0, 1, ""},
        {WT_LABEL, 3, "0", 2304, 0, ""},
        {WT_LABEL, 4, "0", 2304, 9, ""},
        {WT_COMBOBOX, 1, "", 0, 0, "page 9: combo box 1 is linked to variable 7, but the screen has 2"},
    };
    for (const Case& c : cases) {
        PVOID w = GetWidget((SHORT)c.type, (SHORT)c.id);
        ASSERT_NE(w, nullptr) << c.type;
        if (c.type != WT_COMBOBOX) {
            WCHAR buf[128];
            GetWidgetText(w, buf);
            EXPECT_EQ(text(buf), c.shown) << c.type << " " << c.id;
        }
        if (*c.traced) {
            EXPECT_NE(trace.find(c.traced), std::string::npos) << c.traced << "\n" << trace;
        }
        EXPECT_EQ(GetWidgetLinkParam(w), c.param) << c.type << " " << c.id;
        EXPECT_EQ(GetWidgetLinkVar(w), c.var) << c.type << " " << c.id;
    }
    EXPECT_EQ(trace.find("label 2"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("label 3"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("label 4"), std::string::npos) << trace;
}

// Screen mistakes that would only show as something missing from the screen
// are traced once per page entry, naming the page and the widget; the rest
// of the page is built and drawn as usual.
TEST_F(Hmi, PageMistakesAreTracedAndTheRestIsDrawn)
{
    Script u;
    u.texts({u"Hello"});
    u.rec(0x2101, 0, 0).rec(0x2201, 0, 1);
    u.rec(0x2202, 9, 0, 0);
    auto label = [&](int id, int font, int text, int l, int t, int r, int b, int visible = 1) {
        u.rec(0x3501, id, visible, 1, 1, 0).rec(0x3502, id, 0, font, text, 0).rec(0x3504, id, 0, 0, l, t, r, b);
        u.colours(0x3505, id, 0x00FF00, 0, 0xFFFFFF);
    };
    label(1, 1, 1, 10, 10, 150, 40);     // good
    label(2, 1, 40, 10, 50, 150, 80);    // text 40 does not exist
    label(3, 7, 1, 10, 90, 150, 120);    // no such font
    label(4, 1, 1, 300, 200, 200, 100);  // negative size
    label(5, 1, 1, 500, 10, 600, 40);    // right of the screen
    label(6, 1, 1, 400, 250, 600, 300);  // partly on the screen: fine
    label(7, 1, 1, 0, 0, 0, 0, 0);       // hidden and unplaced: fine
    label(1, 1, 1, 200, 10, 300, 40);    // second label 1
    u.rec(0x3401, 1, 1, 1, 1, 0, 0, 0).rec(0x3402, 1, 0, 2, 0, 0, 0, 0).rec(0x3404, 1, 99, 1, 10, 130, 150, 160);
    std::string trace = enter_page_9(u, "mistakes.srp");
    const char* expected[] = {
        "page 9: label 2 names text 40, which the screen does not have",
        "page 9: label 3 has font size code 7; only 0 (16 px), 1 (24 px) and 2 (32 px) exist",
        "page 9: label 4 has no size (-100 x -100)",
        "page 9: label 5 lies wholly outside the 480 x 272 screen",
        "page 9: label 1 is there twice; lookups and status records reach the first one only",
    };
    auto count = [&](const std::string& line) {
        int n = 0;
        for (size_t at = trace.find(line); at != std::string::npos; at = trace.find(line, at + 1))
            ++n;
        return n;
    };
    for (const char* line : expected)
        EXPECT_EQ(count(line), 1) << line << "\n" << trace;
    for (const char* quiet : {"label 6", "label 7", "edit 1", "label 1 names", "label 1 has", "label 1 lies"})
        EXPECT_EQ(trace.find(quiet), std::string::npos) << quiet << "\n" << trace;
    // The first label 1 is the one that lookups reach, and it is drawn.
    EXPECT_EQ(GetWidgetShowRect(GetWidget(WT_LABEL, 1)).lLeft, 10);
    auto* fb = static_cast<uint16_t*>(GetFrameBuffer());
    std::fill(fb, fb + 480 * 272, 0);
    RefreshPage();
    EXPECT_EQ(fb[20 + 480 * 20], rtgui_color_to_565(0x00FF00));
}
