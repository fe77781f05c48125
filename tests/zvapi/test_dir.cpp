// Directory creation with parents, listing through a callback, and the
// directory object. Everything happens inside a fresh temporary folder.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "trace_capture.h"
#include "zv_dir.h"
#include "zv_trace.h"

namespace {

class DirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zvdir-XXXXXX";
        ASSERT_NE(mkdtemp(&tmpl[0]), nullptr);
        root_ = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string at(const std::string& rel) const { return root_ + "/" + rel; }
    static bool is_dir(const std::string& p)
    {
        struct stat st;
        return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    static bool exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }
    void touch(const std::string& rel) const
    {
        int fd = open(at(rel).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }

    std::string root_;
};

TEST_F(DirTest, MkdirparCreatesEveryMissingLevel)
{
    // The absolute form creates x, then x/y under the given root.
    EXPECT_EQ(zv_mkdirpar(at("x/y").c_str(), 0), 0);
    EXPECT_TRUE(is_dir(at("x")));
    EXPECT_TRUE(is_dir(at("x/y")));

    EXPECT_EQ(zv_mkdirpar(at("a/b/c/").c_str(), 0755), 0); // trailing separator is harmless
    EXPECT_TRUE(is_dir(at("a/b/c")));
    EXPECT_EQ(zv_mkdirpar(at("a\\b2\\c2").c_str(), 0), 0); // either separator
    EXPECT_TRUE(is_dir(at("a/b2/c2")));
    EXPECT_EQ(zv_mkdirpar(at("d//e").c_str(), 0), 0);
    EXPECT_TRUE(is_dir(at("d/e")));
}

TEST_F(DirTest, MkdirparOnAnExistingTreeCreatesNothing)
{
    ASSERT_EQ(zv_mkdirpar(at("p/q").c_str(), 0), 0);
    struct stat before;
    ASSERT_EQ(stat(at("p/q").c_str(), &before), 0);
    EXPECT_EQ(zv_mkdirpar(at("p/q").c_str(), 0), 0);
    EXPECT_EQ(zv_mkdirpar(at("p").c_str(), 0), 0);
    struct stat after;
    ASSERT_EQ(stat(at("p/q").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(at("p/q")), {}), 0);
}

TEST_F(DirTest, MkdirparReportsFailures)
{
    touch("file");
    // A file where a directory should be: not reported as success.
    errno = 0;
    EXPECT_EQ(zv_mkdirpar(at("file").c_str(), 0), -1);
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(zv_mkdirpar(at("file/sub").c_str(), 0), -1);
    EXPECT_FALSE(exists(at("file/sub")));

    // Too long for the work buffer: refused whole, nothing made under a cut name.
    std::string deep = at("long/") + std::string(ZV_PATH_MAX, 'n');
    errno = 0;
    EXPECT_EQ(zv_mkdirpar(deep.c_str(), 0), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_FALSE(exists(at("long")));
}

struct Seen {
    std::map<std::string, zv_file_type_t> entries;
    std::vector<std::string> dirs;
    int calls = 0;
    int stop_after = -1; // answer false on this call number
};

zv_bool_t collect(zv_dirscan_data dat, void* arg)
{
    Seen* seen = (Seen*)arg;
    seen->calls++;
    seen->entries[dat.name] = dat.type;
    seen->dirs.emplace_back(dat.dir);
    return seen->calls == seen->stop_after ? ZV_FALSE : ZV_TRUE;
}

TEST_F(DirTest, DirscanListsEveryEntryWithItsKind)
{
    touch("f.txt");
    ASSERT_EQ(mkdir(at("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink(at("sub").c_str(), at("lnk").c_str()), 0);
    ASSERT_EQ(symlink(at("f.txt").c_str(), at("flnk").c_str()), 0);
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0644), 0);

    Seen seen;
    EXPECT_TRUE(zv_dirscan(root_.c_str(), collect, &seen));
    std::map<std::string, zv_file_type_t> want = {
        {".", ZV_FT_DIR},   {"..", ZV_FT_DIR},   {"f.txt", ZV_FT_REG}, {"sub", ZV_FT_DIR},
        {"lnk", ZV_FT_DIR}, {"flnk", ZV_FT_REG}, {"pipe", ZV_FT_REG},
    };
    EXPECT_EQ(seen.entries, want);
    EXPECT_EQ(seen.calls, 7);
    for (const std::string& d : seen.dirs)
        EXPECT_EQ(d, root_);

    Seen dev;
    dev.stop_after = 1000;
    EXPECT_TRUE(zv_dirscan("/dev", collect, &dev));
    ASSERT_TRUE(dev.entries.count("null"));
    EXPECT_EQ(dev.entries["null"], ZV_FT_CHR);
}

TEST_F(DirTest, DirscanStopsWhenTheCallbackSaysSo)
{
    touch("a");
    touch("b");
    Seen seen;
    seen.stop_after = 1;
    EXPECT_FALSE(zv_dirscan(root_.c_str(), collect, &seen));
    EXPECT_EQ(seen.calls, 1);

    // An empty folder still lists "." and "..".
    ASSERT_EQ(mkdir(at("empty").c_str(), 0755), 0);
    Seen empty;
    EXPECT_TRUE(zv_dirscan(at("empty").c_str(), collect, &empty));
    EXPECT_EQ(empty.calls, 2);
}

TEST_F(DirTest, DirscanOfAMissingDirectoryFails)
{
    TraceCapture cap;
    Seen seen;
    std::string missing = at("missing");
    EXPECT_FALSE(zv_dirscan(missing.c_str(), collect, &seen));
    EXPECT_EQ(seen.calls, 0);
    EXPECT_TRUE(cap.has("open directory(" + missing + ") error"));
}

// Outside the fixture: a death test's child runs the test again from the
// start and dies before TearDown, which would leave a scratch folder behind.
TEST(DirDeathTest, DirscanWithoutACallbackDies)
{
    EXPECT_DEATH(zv_dirscan(".", nullptr, nullptr), "");
}

TEST_F(DirTest, DirObjectIsANormalisedPathWithSettings)
{
    zv_dir* dir = zv_dir_new((root_ + "/x/../y").c_str());
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(std::string(zv_path_data(&dir->super)), root_ + "/y");
    EXPECT_STREQ(zv_path_name(&dir->super), "y");
    EXPECT_EQ(dir->filter, nullptr);
    EXPECT_EQ(dir->type_filter, 0u);
    EXPECT_EQ(dir->sort_flag, 0u);
    EXPECT_TRUE(zv_type_is_inheritor(zv_type_get(dir), &zv__path));
    // The filter belongs to the directory and goes with it.
    dir->filter = zv_string_new("*.txt");
    dir->type_filter = ZV_DIR_ITEM_TYPE_REG | ZV_DIR_ITEM_TYPE_DIR;
    dir->sort_flag = ZV_DIR_ITEM_SORT_NAME | ZV_DIR_ITEM_SORT_DIRS_FIRST;
    zv_type_delete(dir);
}

} // namespace
