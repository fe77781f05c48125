#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "fs.h"
#include "zv_file.h"

TEST(HmiFs, PathTables)
{
    char buf[64];
    struct {
        const char *dir, *fn, *want;
    } full[] = {{"dir1/", "/a", "dir1/a"}, {"dir1", "a", "dir1/a"}, {"dir1\\", "a", "dir1\\a"}, {"d", "\\a", "d\\a"}};
    for (auto& c : full)
        EXPECT_STREQ(fs_path_full(buf, c.dir, c.fn), c.want);

    struct {
        const char* path;
        int len, pos;
        bool found;
        const char *parent, *name;
    } nodes[] = {{"a/b/", 3, 1, true, "a", "b"},
                 {"abc", 3, -1, false, "abc", "abc"},
                 {"x\\y\\z", 5, 3, true, "x\\y", "z"},
                 {"/", 0, -1, false, "", ""}};
    for (auto& c : nodes) {
        int len = -9, pos = -9;
        EXPECT_EQ(fs_path_last_node(c.path, &len, &pos), c.found) << c.path;
        EXPECT_EQ(len, c.len) << c.path;
        EXPECT_EQ(pos, c.pos) << c.path;
        memset(buf, 'Z', sizeof buf);
        EXPECT_STREQ(fs_path_parent(buf, c.path), c.parent);
        memset(buf, 'Z', sizeof buf);
        EXPECT_STREQ(fs_path_name(buf, c.path), c.name);
    }

    struct {
        const char *a, *b;
        bool same;
    } same[] = {{"a/b", "a/b/", true}, {"a/b", "a/c", false}, {"a/b/", "a/b", true}, {"a/b", "a/b", true},
                {"a", "b", false},     {nullptr, "a", false}, {"a/b", "a/b//", false}};
    for (auto& c : same)
        EXPECT_EQ(fs_path_is_same(c.a, c.b), c.same) << (c.a ? c.a : "null") << " " << c.b;

    EXPECT_STREQ(fs_path2name(buf, "D:/x/./y", 64), "D;$x$y$");
    EXPECT_STREQ(fs_path2name(buf, "a/b/", 64), "a$b$");
    // Never more than max bytes, the terminator included.
    char small[8];
    memset(small, 'Z', sizeof small);
    fs_path2name(small, "abcdefghijklmnop", 6);
    EXPECT_EQ(strlen(small), 5u);
    EXPECT_STREQ(small, "mnop$");
    EXPECT_EQ(small[6], 'Z');
    // With room for the terminator alone, nothing else is written.
    memset(small, 'Z', sizeof small);
    EXPECT_STREQ(fs_path2name(small, "ab", 1), "");
    EXPECT_EQ(small[1], 'Z');

    // Joined under the root, or null (want) for what would leave it or not fit.
    struct {
        const char *path, *root;
        int max;
        const char* want;
    } logic[] = {{"/a/b", "/root", 32, "/root/a/b"},
                 {"c", "/root/", 32, "/root/c"},
                 {"/a/../../etc", "/root", 32, nullptr},
                 {"..", "/root", 32, nullptr},
                 {"a\\..\\x", "/root", 32, nullptr},
                 // Names that only begin with dots stay inside.
                 {"/a/..b", "/root", 32, "/root/a/..b"},
                 {"...", "/root", 32, "/root/..."},
                 // Exactly the room it needs, terminator included, and one less.
                 {"/a/b", "/root", 10, "/root/a/b"},
                 {"/a/b", "/root", 9, nullptr},
                 {"/abcdefgh", "/root", 8, nullptr},
                 // No root is no folder to stay in.
                 {"/etc/passwd", "", 32, nullptr}};
    for (auto& c : logic) {
        char out[32];
        const char* got = fs_logic2path(out, c.max, c.path, "data", c.root);
        if (c.want)
            EXPECT_STREQ(got, c.want) << c.path << " in " << c.max;
        else
            EXPECT_EQ(got, nullptr) << c.path << " under '" << c.root << "' in " << c.max;
    }
}

TEST(HmiFs, FilesAndCounting)
{
    char tmpl[] = "/tmp/hmi_fs_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    std::string f = dir + "/f.bin";
    mode_t old = umask(022);
    EXPECT_EQ(fs_file_save(f.c_str(), 0, "hello", 5), 5);
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(fs_stat_size(f.c_str()), 5);
    EXPECT_EQ(fs_stat_size((dir + "/none").c_str()), -1);
    char buf[8] = {};
    EXPECT_EQ(fs_file_load(f.c_str(), 1, buf, 8), 4);
    EXPECT_STREQ(buf, "ello");
    EXPECT_EQ(fs_file_load((dir + "/none").c_str(), 0, buf, 8), -1);
    EXPECT_EQ(fs_file_load(f.c_str(), 0, buf, -1), -1);
    // A shorter save replaces the whole file; a save without bytes is
    // refused before the file is touched.
    EXPECT_EQ(fs_file_save(f.c_str(), 0, "hi", 2), 2);
    EXPECT_EQ(fs_stat_size(f.c_str()), 2);
    EXPECT_EQ(fs_file_save(f.c_str(), 0, nullptr, 5), -1);
    EXPECT_EQ(fs_stat_size(f.c_str()), 2);
    EXPECT_EQ(fs_file_save(f.c_str(), 0, "hello", 5), 5);
    int32_t len = 77;
    void* p = fs_file_alloc((dir + "/none").c_str(), &len);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(len, 77);
    std::ofstream(dir + "/empty").close();
    p = fs_file_alloc((dir + "/empty").c_str(), &len);
    EXPECT_EQ(len, 0);
    fs_file_free(p);
    EXPECT_TRUE(fs_file_revert(f.c_str()));
    EXPECT_EQ(fs_statfs_freesize("/"), 104857600LL);

    // Counting: 2 files and 1 directory at the top; recursively 3 files and
    // 2 directories (a link to a directory is counted, not entered).
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    std::ofstream(dir + "/sub/g").close();
    ASSERT_EQ(symlink(dir.c_str(), (dir + "/sub/loop").c_str()), 0);
    int counts[2] = {0, 0};
    EXPECT_TRUE(zv_file_scan(dir.c_str(), fs_get_count_scan_handler, counts, nullptr));
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 1);
    int total[2] = {0, 0};
    EXPECT_TRUE(zv_file_scan(dir.c_str(), fs_get_total_count_scan_handler, total, nullptr));
    EXPECT_EQ(total[0], 3);
    EXPECT_EQ(total[1], 2);
    (void)system(("rm -rf " + dir).c_str());
}

// A pipe among the resources (a font, an image, a script) is refused at
// once instead of holding the renderer until something writes to it; a
// device is no file to read whole either.
TEST(HmiFs, PipesAndDevicesAreNotWaitedOn)
{
    char tmpl[] = "/tmp/hmi_fs_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string fifo = std::string(tmpl) + "/UC16.DZK";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::function<bool()> call; // true when the call refused as expected
    };
    const Case cases[] = {
        {"alloc pipe",
         [&] {
             int32_t len = 77;
             void* p = fs_file_alloc(fifo.c_str(), &len);
             fs_file_free(p);
             return p == nullptr && len == 77;
         }},
        {"load pipe",
         [&] {
             char buf[8];
             return fs_file_load(fifo.c_str(), 0, buf, 8) <= 0;
         }},
        {"alloc device",
         [] {
             int32_t len = 77;
             void* p = fs_file_alloc("/dev/zero", &len);
             fs_file_free(p);
             return p == nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto running = std::async(std::launch::async, c.call);
        if (running.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            // Lets a reader stuck on the pipe go, so the test ends.
            const int w = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (w >= 0)
                close(w);
            ADD_FAILURE() << "still waits after 5 s";
        }
        EXPECT_TRUE(running.get());
    }
    unlink(fifo.c_str());
    rmdir(tmpl);
}
