// The fixture of the HMI tests that run whole scripts: a scratch resource
// folder with our test fonts, a system script and a user script with a page
// of every kind of widget.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "hmi_api.h"
#include "hmi_font_gen.h"
#include "hmi_script_gen.h"

using hmigen::Script;

struct Hmi : ::testing::Test {
    std::string dir;
    void SetUp() override
    {
        char tmpl[] = "/tmp/hmi_srp_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        mkdir((dir + "/Font").c_str(), 0755);
        for (int s : {16, 24, 32}) {
            auto f = hmigen::make_font(s, 0x7E);
            std::ofstream(dir + "/Font/UC" + std::to_string(s) + ".DZK", std::ios::binary)
                .write((const char*)f.data.data(), (std::streamsize)f.data.size());
        }
    }
    void TearDown() override
    {
        FreeScript();
        DeinitResource();
        (void)system(("rm -rf " + dir).c_str());
    }
    std::string p(const std::string& name) const { return dir + "/" + name; }
    // The system script (8 pages, 10 texts) in `lang` and a user script.
    void write_pair(const std::string& user, const Script& u, const char* lang = "CHS")
    {
        std::vector<std::u16string> t;
        for (int i = 1; i <= 10; ++i)
            t.push_back(u"sys" + std::u16string(1, (char16_t)('0' + i % 10)));
        hmigen::system_script(8, t).save(p(std::string("SysDefHmi(") + lang + ").srp"));
        u.save(p(user));
    }
    static Script user_script()
    {
        Script u;
        u.rec(0x1001, 0, 1, 2).rec(0x1002, 0, 1, 2, 3, 4, 5, 6);
        u.rec(0x1101, 0, 3).rec(0x1102, 2, (int16_t)0xFFFF, 1);
        u.texts({u"abcdef", u"xyz", u"Hello"});
        u.rec(0x2101, 0, 0).rec(0x2201, 0, 2);
        // page 9: window, label, linked edit, combo box, progress bar
        u.rec(0x2202, 9, 0, 0);
        u.rec(0x3101, 1, 1, 1, 1, 9, 0, 0).rec(0x3103, 1, 0, 0, 0, 0, 480, 272);
        u.colours(0x3104, 1, 0x404040, 0x808080, 0xFFFFFF);
        u.rec(0x3501, 1, 1, 1, 1, 0).rec(0x3502, 1, 1, 0, 3, 0).rec(0x3504, 1, 0, 0, 10, 50, 150, 80);
        u.colours(0x3505, 1, 0x00FF00, 0, 0xFFFFFF);
        u.rec(0x3401, 1, 1, 1, 1, 0, 0, 0).rec(0x3402, 1, 9, 0, 0, 2, 0x7FFF, 0);
        u.rec(0x3404, 1, 0, 1, 10, 100, 110, 130).colours(0x3405, 1, 0xFFFFFF, 0x00FFFF, 0);
        u.rec(0x3406, 1, 300, 0, 0, 0, 0);
        u.rec(0x3601, 1, 1, 1, 1, 0).rec(0x3603, 1, 0, 0, 200, 50, 320, 80);
        u.rec(0x3606, 1, 2, 3).rec(0x3605, 1, 0, 0, 0, 2);
        u.rec(0x3801, 1, 1, 1, 1, 1).rec(0x3803, 1, 0, 0, 200, 150, 400, 180);
        u.colours(0x3804, 1, 0x202020, 0xFFFFFF, 0x0000FF);
        u.rec(0x2202, 9, 1);
        u.rec(0x2202, 10, 0, 0).rec(0x2202, 10, 1);
        u.rec(0x2101, 0, 1);
        u.tail = {1, 2, 3, 4};
        return u;
    }
    bool init() { return InitResource(dir.c_str(), 480, 272); }
    // Ends page 9 and the script `u`, loads it as `name` and enters page 9;
    // gives what that traced ("" when loading failed, which fails the test).
    std::string enter_page_9(Script& u, const std::string& name)
    {
        u.rec(0x2202, 9, 1).rec(0x2101, 0, 1);
        u.tail = {1, 2, 3, 4};
        write_pair(name, u);
        EXPECT_TRUE(LoadScript(p(name).c_str()));
        EXPECT_TRUE(init());
        fflush(stdout);
        ::testing::internal::CaptureStdout();
        EnterPage(9);
        fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
};

