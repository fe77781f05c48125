// File device and file utilities, in a scratch folder under HOME.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "trace_capture.h"
#include "zv_file.h"

namespace {

// Counts the entries of /proc/self/fd, which include "." and ".." and the descriptor opendir
// itself holds, so the result is above the real number by a fixed amount. Only the difference
// between two calls means anything.
int open_fd_count()
{
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (d && readdir(d))
        n++;
    if (d)
        closedir(d);
    return n;
}

// Byte i is (i * 131 + seed) mod 256, so seed 7 starts 7, 138, 13. Since 131 is odd, 256
// neighbouring bytes are all different, and two seeds that differ modulo 256 give data that
// differs at every position. Zero bytes occur too, so results are compared by length and not as C
// strings.
std::string bytes_of(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = (char)((i * 131 + seed) & 0xFF);
    return s;
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unset HOME and an empty one both fall back to /tmp. mkdtemp then replaces the X
        // characters inside the string itself, which is why it gets a writable pointer and root_
        // is taken only afterwards.
        const char* home = getenv("HOME");
        std::string tmpl = std::string(home && *home ? home : "/tmp") + "/zvfile-XXXXXX";
        ASSERT_NE(mkdtemp(&tmpl[0]), nullptr);
        root_ = tmpl;
        // The mode checks below rely on this mask: a file created with 0666 ends up as 0644. The
        // mask belongs to the whole process, so the old one is kept for TearDown.
        old_umask_ = umask(022);
    }
    // Devices are deleted before the folder they point into is removed. The error_code form of
    // remove_all reports trouble through ec instead of throwing out of the teardown.
    void TearDown() override
    {
        umask(old_umask_);
        for (zv_file* f : files_)
            zv_type_delete(f);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string at(const std::string& rel) const { return root_ + "/" + rel; }
    // The unnamed stream is destroyed at the end of the statement, so the bytes are flushed and
    // the file closed before put returns. An existing file is emptied first and keeps its mode.
    void put(const std::string& rel, const std::string& bytes) const
    {
        std::ofstream(at(rel), std::ios::binary) << bytes;
    }
    // A file that cannot be opened also yields an empty string, so comparing with "" does not by
    // itself prove that the file exists.
    std::string get(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The fixture owns what this returns: TearDown deletes it, so a test may close the device but
    // must not delete it.
    zv_file* device(const std::string& rel, zv_u32_t flag)
    {
        zv_file* f = zv_file_new(at(rel).c_str(), flag);
        files_.push_back(f);
        return f;
    }
    // Returns the permission bits without the file type, or 0 when stat fails, so a missing file
    // cannot match the nonzero modes expected here.
    static unsigned mode_of(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    std::string root_;
    mode_t old_umask_ = 0;
    std::vector<zv_file*> files_;
};

// A socket pair of packets: every read returns at most one 10-byte write.
TEST(FileUtil, XreadStopsAfterItsAttempts)
{
    int sv[2];
    // SOCK_SEQPACKET keeps the write boundaries, which makes the number of reads predictable. A
    // stream socket could hand over several chunks in one read.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sv), 0);
    for (int i = 0; i < 8; i++) {
        char chunk[10];
        for (int j = 0; j < 10; j++)
            chunk[j] = (char)(i * 10 + j);
        ASSERT_EQ(write(sv[1], chunk, 10), 10);
    }
    char buf[72] = {};
    // 72 bytes are asked for and 80 are waiting, but three attempts bring three packets of 10, so
    // the call ends with 30.
    EXPECT_EQ(zv_xread(sv[0], buf, 72, 3), 30u);
    for (int i = 0; i < 30; i++)
        ASSERT_EQ(buf[i], (char)i);
    // Here the length is the limit that ends the call: packets 3, 4 and 5 fill the 30 bytes after
    // three of the five attempts. The first byte is 30 because nothing was lost between the two
    // calls.
    EXPECT_EQ(zv_xread(sv[0], buf, 30, 5), 30u);
    EXPECT_EQ(buf[0], 30);
    close(sv[0]);
    close(sv[1]);
}

TEST(FileUtil, PathCatenate)
{
    // max counts the terminator while len does not. With max 5, "abc" and "def" leave room for
    // four characters and give "abc/"; with max 4 even the separator is dropped, and with max 1
    // only the terminator fits.
    struct Row {
        const char* dir;
        const char* name;
        int max;
        const char* out;
        unsigned len;
    } rows[] = {
        {"a/", "/b", 64, "a/b", 3},
        {"a", "b", 64, "a/b", 3},
        {"abc", "def", 4, "abc", 3},
        {"res", "/Font/UC16.DZK", 64, "res/Font/UC16.DZK", 17},
        {"res/", "a.rle", 64, "res/a.rle", 9},
        {"res\\", "\\a.rle", 64, "res\\a.rle", 9},
        {"abc", "def", 5, "abc/", 4},
        {"abc", "def", 1, "", 0},
    };
    for (const Row& r : rows) {
        char buf[64];
        // The filler makes sure that a terminator found by the comparison was written by the call
        // and was not already in the buffer.
        memset(buf, 'X', sizeof buf);
        EXPECT_EQ(zv_file_path_catenate(r.dir, r.name, buf, r.max), r.len) << r.dir << " + " << r.name;
        EXPECT_STREQ(buf, r.out) << r.dir << " + " << r.name;
    }
}

TEST(FileUtil, NamesAndSuffixes)
{
    char name[64];
    EXPECT_EQ(zv_file_name("D:\\dir\\a.txt", name, sizeof name), 5u);
    EXPECT_STREQ(name, "a.txt");
    EXPECT_EQ(zv_file_suffix("D:\\dir\\a.txt", name, sizeof name), 3u);
    EXPECT_STREQ(name, "txt");
    EXPECT_EQ(zv_file_name_no_suffix("D:\\dir\\a.txt", name, sizeof name), 1u);
    EXPECT_STREQ(name, "a");
    // A size of 8 leaves seven characters and the terminator, so "archive.tar.gz" is cut to
    // "archive" and the returned length is that of the cut name.
    EXPECT_EQ(zv_file_name("/x/y/archive.tar.gz", name, 8), 7u);
    EXPECT_STREQ(name, "archive");
    EXPECT_EQ(zv_file_suffix("plain", name, sizeof name), 0u);
    EXPECT_EQ(zv_file_name(nullptr, name, sizeof name), 0u);
    // Unlike the calls above, this one counts the terminator in its result: "readme.md" has nine
    // characters and gives 10, "readme" has six and gives 7. A last argument of 0 leaves the
    // suffix out.
    EXPECT_EQ(zv_file_name_to_utf8("dir/readme.md", name, 16, 8), 10);
    EXPECT_STREQ(name, "readme.md");
    EXPECT_EQ(zv_file_name_to_utf8("dir/readme.md", name, 16, 0), 7);
    EXPECT_STREQ(name, "readme");

    char buf[16];
    EXPECT_STREQ(zv_format_path(buf, "a\\b\\c", sizeof buf), "a/b/c");
    EXPECT_STREQ(zv_format_path(buf, "abcdef", 4), "abc");
    // A separator at the end of the folder is not doubled, and one is added when it is missing, as
    // the next line shows. Backslashes from both parts come out as slashes.
    EXPECT_STREQ(zv_full_path(buf, "d\\", "x\\y", sizeof buf), "d/x/y");
    EXPECT_STREQ(zv_full_path(buf, "d", "x", sizeof buf), "d/x");
}

TEST_F(FileTest, ScanDeliversEveryEntryAndStopsOnFalse)
{
    ASSERT_EQ(mkdir(at("d").c_str(), 0755), 0);
    put("d/f.bin", "x");
    struct Seen {
        std::vector<std::pair<std::string, int>> entries;
        bool answer = true;
    } seen;
    // The lambda captures nothing, so it can serve as a plain function pointer, and its state
    // travels through arg. The cast from the event to the scan structure holds only while the
    // event is that structure's first member.
    auto cb = [](zv_event* e) -> zv_bool_t {
        auto* s = reinterpret_cast<zv_event_file_scan*>(e);
        auto* out = static_cast<Seen*>(s->arg);
        EXPECT_EQ(s->event.type, ZV_ET_FILE_SCAN);
        out->entries.emplace_back(s->name, s->type);
        return out->answer ? ZV_TRUE : ZV_FALSE;
    };
    EXPECT_TRUE(zv_file_scan(at("d").c_str(), cb, &seen, nullptr));
    // Directory order is unspecified, so the entries are sorted before they are compared by index.
    std::sort(seen.entries.begin(), seen.entries.end());
    ASSERT_EQ(seen.entries.size(), 3u);
    EXPECT_EQ(seen.entries[0], std::make_pair(std::string("."), (int)ZV_FT_DIR));
    EXPECT_EQ(seen.entries[1], std::make_pair(std::string(".."), (int)ZV_FT_DIR));
    EXPECT_EQ(seen.entries[2], std::make_pair(std::string("f.bin"), (int)ZV_FT_REG));

    // This assignment also puts answer back to true, so the refusal has to be set after it. Which
    // entry comes first is unknown, hence only the count is checked.
    seen = {};
    seen.answer = false;
    EXPECT_FALSE(zv_file_scan(at("d").c_str(), cb, &seen, nullptr));
    EXPECT_EQ(seen.entries.size(), 1u);
    EXPECT_FALSE(zv_file_scan(at("missing").c_str(), cb, &seen, nullptr));
}

TEST_F(FileTest, ChecksumsOfKnownContents)
{
    put("empty", "");
    put("digits", "123456789");
    // The start values differ from the results expected for an empty file, so a call that returns
    // true without storing anything is caught.
    zv_u32_t crc32 = 1;
    zv_u16_t crc16 = 1;
    EXPECT_TRUE(zv_filcrc32(at("empty").c_str(), &crc32));
    EXPECT_EQ(crc32, 0u);
    EXPECT_TRUE(zv_filcrc16(at("empty").c_str(), &crc16));
    EXPECT_EQ(crc16, 0xFFFF);
    EXPECT_TRUE(zv_filcrc32(at("digits").c_str(), &crc32));
    // This is the standard CRC-32 check value for the text "123456789", so it pins the exact
    // variant and not just agreement between the library's own functions.
    EXPECT_EQ(crc32, 0xCBF43926u);
    EXPECT_TRUE(zv_filcrc16(at("digits").c_str(), &crc16));
    EXPECT_EQ(crc16, 0x4B37);
    zv_u8_t md5[16];
    EXPECT_TRUE(zv_filmd5(at("digits").c_str(), md5));
    const zv_u8_t want[16] = {0x25, 0xf9, 0xe7, 0x94, 0x32, 0x3b, 0x45, 0x38,
                              0x85, 0xf5, 0x18, 0x1f, 0x1b, 0x62, 0x4d, 0x0b};
    EXPECT_EQ(memcmp(md5, want, 16), 0);

    // A file beyond one chunk gives the same CRC through every path.
    const std::string big = bytes_of(10000, 7);
    put("big", big);
    zv_u32_t a = 0, b = 0, c = 0;
    EXPECT_TRUE(zv_filcrc32(at("big").c_str(), &a));
    EXPECT_TRUE(zv_file_calc(&b, at("big").c_str(), __zv_file_calc_crc32));
    zv_file* f = device("big", ZV_FF_RDONLY);
    ASSERT_TRUE(zv_device_open(&f->device, -1));
    EXPECT_TRUE(zv_device_control(&f->device, ZV_FCT_CRC32, &c));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(zv_file_seek(f, 0, SEEK_CUR), 0); // the position is given back
    zv_u8_t sum[16];
    EXPECT_FALSE(zv_device_control(&f->device, ZV_FCT_MAX, sum)); // past the file's own codes: not a checksum

    // Descriptor forms: length 0 is the initial value, a bounded length
    // reads only that much.
    int fd = open(at("digits").c_str(), O_RDONLY);
    EXPECT_TRUE(__zv_file_calc_crc16(&crc16, fd, 0));
    EXPECT_EQ(crc16, 0xFFFF);
    EXPECT_TRUE(__zv_file_calc_crc32(&crc32, fd, 0));
    EXPECT_EQ(crc32, 0u);
    // The two calls with length 0 consumed nothing, so the descriptor is still at the start and
    // these four bytes are "1234", the content of the comparison file below.
    EXPECT_TRUE(__zv_file_calc_crc32(&crc32, fd, 4));
    zv_u32_t want4 = 0;
    put("four", "1234");
    zv_filcrc32(at("four").c_str(), &want4);
    EXPECT_EQ(crc32, want4);
    close(fd);
    EXPECT_FALSE(zv_filcrc32(at("missing").c_str(), &crc32));
}

// The chunk loop reads up to the size the file had when it began; a file
// that ends sooner (here: read from past its start, as after a truncation)
// ends the read with false, and no empty chunk is ever handed out.
TEST_F(FileTest, ChunkedReadOfAFileEndingEarlyFails)
{
    put("nine", bytes_of(9000, 5));
    int fd = open(at("nine").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The file size is 9000 but only 4000 bytes follow this position, so the loop runs out of data
    // before it reaches the size it expects.
    ASSERT_EQ(lseek(fd, 5000, SEEK_SET), 5000);
    struct Seen {
        zv_u64_t bytes = 0;
        int empty = 0;
    } seen;
    auto chunk = [](zv_filread_data* dat, void* arg) -> zv_bool_t {
        Seen* s = (Seen*)arg;
        if (dat->len < 1)
            return ++s->empty < 3 ? ZV_TRUE : ZV_FALSE; // ends the read even if the loop would not
        s->bytes += (zv_u64_t)dat->len;
        return ZV_TRUE;
    };
    // The callback has already received 4000 bytes when the result turns out false, so a caller
    // must not treat delivered chunks as a complete file.
    EXPECT_FALSE(zv_ffilread(fd, nullptr, chunk, &seen));
    EXPECT_EQ(seen.bytes, 4000u);
    EXPECT_EQ(seen.empty, 0);
    close(fd);
}

TEST_F(FileTest, LoadSaveAndCopyKeepBytesAndMode)
{
    const std::string data = bytes_of(9000, 3);
    // Umask 022 takes nothing away from 0640, so the mode on disk can be compared with the
    // requested one directly.
    ASSERT_TRUE(zv_save(at("a").c_str(), data.data(), (zv_u32_t)data.size(), 0640));
    EXPECT_EQ(mode_of(at("a")), 0640u);
    zv_u64_t len = 0;
    // The buffer belongs to the caller and is released with free.
    zv_u8_t* buf = zv_load(at("a").c_str(), &len);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(std::string((char*)buf, len), data);
    free(buf);
    ASSERT_TRUE(zv_copy(at("a").c_str(), at("b").c_str()));
    EXPECT_EQ(get(at("b")), data);
    EXPECT_EQ(mode_of(at("b")), 0640u);
    EXPECT_EQ(zv_load(at("missing").c_str(), nullptr), nullptr);
    // A full disk: every write fails, and so do the save and the copy.
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_FALSE(zv_save("/dev/full", data.data(), (zv_u32_t)data.size(), 0640));
        EXPECT_FALSE(zv_copy(at("a").c_str(), "/dev/full"));
    }
}

TEST_F(FileTest, BlockCopyRewritesOnlyWhatDiffers)
{
    const std::string src = bytes_of(5000, 1);
    put("src", src);
    put("same", src);
    // A fixed time in the past serves as a marker: any write to the file would move its
    // modification time to the present.
    struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimes(at("same").c_str(), old), 0);
    ASSERT_TRUE(zv_file_copy(at("src").c_str(), at("same").c_str()));
    struct stat st;
    ASSERT_EQ(stat(at("same").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000000); // nothing was written

    // The first 5000 bytes already match, so what is left to do is cut off the 3000 behind them.
    put("longer", src + bytes_of(3000, 9));
    ASSERT_TRUE(zv_file_copy(at("src").c_str(), at("longer").c_str()));
    EXPECT_EQ(get(at("longer")), src);

    // Shorter targets whose last block is partly there, down to one byte:
    // the block is written again from its start.
    for (size_t keep : {(size_t)4000, (size_t)(7 * 512 + 1)}) {
        SCOPED_TRACE(keep);
        std::string changed = src.substr(0, keep);
        changed[keep - 1] ^= 1;
        put("shorter", changed);
        ASSERT_TRUE(zv_file_copy(at("src").c_str(), at("shorter").c_str()));
        EXPECT_EQ(get(at("shorter")), src);
    }

    ASSERT_TRUE(zv_file_copy(at("src").c_str(), at("new").c_str()));
    EXPECT_EQ(get(at("new")), src);
    EXPECT_EQ(mode_of(at("new")), 0644u);

    // A source that cannot be read fails the copy.
    int dir_fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_FALSE(zv_file_copy2(dir_fd, at("fromdir").c_str()));
    close(dir_fd);
}

TEST_F(FileTest, OpenFlagsAndModes)
{
    {
        TraceCapture cap;
        zv_file* f = device("missing", ZV_FF_RDONLY);
        EXPECT_FALSE(zv_device_open(&f->device, -1));
        // 2 is ENOENT: without ZV_FF_CREAT a missing file is not made.
        EXPECT_TRUE(cap.has("open path(" + at("missing") + ") error(2)"));
    }
    zv_file* f = device("created", ZV_FF_RDWR | ZV_FF_CREAT);
    ASSERT_TRUE(zv_device_open(&f->device, -1));
    EXPECT_EQ(mode_of(at("created")), 0644u); // 0666 under umask 022
    // Close-on-exec keeps the descriptor from passing to programs started by this process.
    EXPECT_EQ(fcntl(f->fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    EXPECT_EQ(zv_device_write(&f->device, nullptr, (void*)"hello", 5), 5);
    zv_device_close(&f->device);
    EXPECT_EQ(f->fd, -1);

    zv_file* excl = device("created", ZV_FF_RDWR | ZV_FF_CREAT | ZV_FF_EXCL);
    EXPECT_FALSE(zv_device_open(&excl->device, -1));

    zv_file* app = device("created", ZV_FF_WRONLY | ZV_FF_APPEND);
    ASSERT_TRUE(zv_device_open(&app->device, -1));
    EXPECT_EQ(zv_device_write(&app->device, nullptr, (void*)"!", 1), 1);
    zv_device_close(&app->device);
    EXPECT_EQ(get(at("created")), "hello!");

    zv_file* ro = device("created", ZV_FF_RDONLY);
    ASSERT_TRUE(zv_device_open(&ro->device, -1));
    EXPECT_EQ(zv_device_write(&ro->device, nullptr, (void*)"x", 1), -1);
    char buf[8] = {};
    zv_s64_t pos = 2;
    // Position 2 of "hello!" leaves four bytes, fewer than the eight asked for. The zeroed buffer
    // supplies the terminator for the string comparison.
    EXPECT_EQ(zv_device_read(&ro->device, &pos, buf, 8), 4);
    EXPECT_STREQ(buf, "llo!");
    zv_u32_t mode = 0;
    EXPECT_TRUE(zv_device_control(&ro->device, ZV_FCT_MODE, &mode));
    // The control reports the mode the device holds for creating files, before the umask; the file
    // on disk has 0644.
    EXPECT_EQ(mode, 0666u);

    zv_file* trunc = device("created", ZV_FF_RDWR | ZV_FF_TRUNC);
    ASSERT_TRUE(zv_device_open(&trunc->device, -1));
    EXPECT_EQ(get(at("created")), "");
}

// A device that empties its file on open keeps the bytes written since
// through a move and a resize, and stays at its position.
TEST_F(FileTest, TruncDeviceKeepsItsBytesThroughMoveAndResize)
{
    put("t", "old contents");
    // The truncate flag is the point of this setup: if a move or resize opened the file again with
    // the same flags, the 300 bytes written below would be gone.
    zv_file* f = device("t", ZV_FF_RDWR | ZV_FF_CREAT | ZV_FF_TRUNC);
    ASSERT_TRUE(zv_device_open(&f->device, -1));
    const std::string data = bytes_of(300, 5);
    ASSERT_EQ(zv_device_write(&f->device, nullptr, (void*)data.data(), 300), 300);
    ASSERT_EQ(zv_file_seek(f, 120, SEEK_SET), 120);

    // The path string is a temporary that ends with this statement, while the next line expects
    // the target to read correctly afterwards.
    ASSERT_TRUE(zv_device_control(&f->device, ZV_FCT_MOVE, ZV_P(at("moved").c_str())));
    EXPECT_STREQ(zv_device_target(&f->device), at("moved").c_str());
    EXPECT_FALSE(zv_file_existed(at("t").c_str()));
    EXPECT_EQ(get(at("moved")), data);
    EXPECT_EQ(zv_file_seek(f, 0, SEEK_CUR), 120);

    // Growing from 300 to 1000 adds 700 zero bytes and leaves position 120 alone. Shrinking to 100
    // puts 120 past the end, and the position becomes 0.
    ASSERT_TRUE(zv_device_control(&f->device, ZV_FCT_RESIZE, ZV_P(1000)));
    EXPECT_EQ(get(at("moved")), data + std::string(700, '\0'));
    EXPECT_EQ(zv_file_seek(f, 0, SEEK_CUR), 120);
    ASSERT_TRUE(zv_device_control(&f->device, ZV_FCT_RESIZE, ZV_P(100)));
    EXPECT_EQ(get(at("moved")), data.substr(0, 100));
    EXPECT_EQ(zv_file_seek(f, 0, SEEK_CUR), 0); // not kept past the new end
    EXPECT_TRUE(zv_device_is_opened(&f->device));

    zv_u64_t size = 0;
    EXPECT_TRUE(zv_device_control(&f->device, ZV_FCT_SIZE, &size));
    EXPECT_EQ(size, 100u);
    EXPECT_FALSE(zv_device_control(&f->device, ZV_FCT_SIZE, nullptr));

    // A move onto a folder that does not exist fails and keeps the file open
    // where it was.
    EXPECT_FALSE(zv_device_control(&f->device, ZV_FCT_MOVE, ZV_P(at("no/such").c_str())));
    EXPECT_TRUE(zv_device_is_opened(&f->device));
    EXPECT_STREQ(zv_device_target(&f->device), at("moved").c_str());

    ASSERT_TRUE(zv_device_control(&f->device, ZV_FCT_DELETE, nullptr));
    EXPECT_FALSE(zv_device_is_opened(&f->device));
    EXPECT_FALSE(zv_file_existed(at("moved").c_str()));
}

// Controls of a file that is not open work on its path; the mode set for
// new files is the one a created file gets.
TEST_F(FileTest, ControlsOfAClosedFileWorkOnItsPath)
{
    const std::string data = bytes_of(3000, 4);
    put("c", data);
    zv_file* f = device("c", ZV_FF_RDWR);
    zv_u64_t size = 0;
    EXPECT_TRUE(zv_device_control(&f->device, ZV_FCT_SIZE, &size));
    EXPECT_EQ(size, 3000u);
    // The two variables start with different values, so they can be equal at the end only if at
    // least one call stored a result.
    zv_u32_t crc = 0, want = 1;
    EXPECT_TRUE(zv_device_control(&f->device, ZV_FCT_CRC32, &crc));
    ASSERT_TRUE(zv_filcrc32(at("c").c_str(), &want));
    EXPECT_EQ(crc, want);
    EXPECT_TRUE(zv_device_control(&f->device, ZV_FCT_RESIZE, ZV_P(1000)));
    EXPECT_EQ(get(at("c")), data.substr(0, 1000));
    EXPECT_FALSE(zv_device_control(&f->device, ZV_FCT_MOVE, nullptr));
    EXPECT_TRUE(zv_device_control(&f->device, ZV_FCT_MOVE, ZV_P(at("d").c_str())));
    EXPECT_STREQ(zv_device_target(&f->device), at("d").c_str());
    EXPECT_EQ(get(at("d")), data.substr(0, 1000));
    EXPECT_FALSE(zv_file_existed(at("c").c_str()));
    EXPECT_FALSE(zv_device_is_opened(&f->device));

    zv_file* made = device("made", ZV_FF_RDWR | ZV_FF_CREAT);
    // The mode is passed by value in the pointer argument and has to be set before the open, since
    // that is when the file is created.
    EXPECT_TRUE(zv_device_control(&made->device, ZV_FCT_SET_MODE, ZV_P(0600)));
    ASSERT_TRUE(zv_device_open(&made->device, -1));
    EXPECT_EQ(mode_of(at("made")), 0600u);
}

// A transfer at a position that cannot be sought fails and moves nothing.
TEST_F(FileTest, TransferAtABadPositionFails)
{
    put("p", "0123456789");
    zv_file* f = device("p", ZV_FF_RDWR);
    ASSERT_TRUE(zv_device_open(&f->device, -1));
    char buf[4] = {};
    // The good read ends at position 10, the end of the file. If a failed seek were ignored, the
    // write would append "xxxx" there and the last check would notice.
    zv_s64_t good = 6, bad = -1;
    EXPECT_EQ(zv_device_read(&f->device, &good, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    TraceCapture cap;
    EXPECT_EQ(zv_device_read(&f->device, &bad, buf, 4), -1);
    EXPECT_EQ(zv_device_write(&f->device, &bad, (void*)"xxxx", 4), -1);
    EXPECT_TRUE(cap.has("seek(-1) err"));
    EXPECT_EQ(get(at("p")), "0123456789");
}

TEST_F(FileTest, CopyOfOpenFileStartsAtItsPosition)
{
    const std::string data = bytes_of(1500, 11);
    put("src", data);
    put("dst", bytes_of(4000, 2)); // longer stale destination
    zv_file* f = device("src", ZV_FF_RDONLY);
    ASSERT_TRUE(zv_device_open(&f->device, -1));
    ASSERT_EQ(zv_file_seek(f, 100, SEEK_SET), 100);
    // The copy takes 1500 - 100 = 1400 bytes, and the 4000 old bytes of the destination must not
    // show behind them. The source position is unchanged afterwards. Once the device is closed
    // there is no position, so the second copy starts at 0.
    ASSERT_TRUE(zv_device_control(&f->device, ZV_FCT_COPY, ZV_P(at("dst").c_str())));
    EXPECT_EQ(get(at("dst")), data.substr(100));
    EXPECT_EQ(zv_file_seek(f, 0, SEEK_CUR), 100);
    zv_device_close(&f->device);
    ASSERT_TRUE(zv_device_control(&f->device, ZV_FCT_COPY, ZV_P(at("dst2").c_str())));
    EXPECT_EQ(get(at("dst2")), data);
    EXPECT_FALSE(zv_device_control(&f->device, ZV_FCT_COPY, nullptr));
}

TEST_F(FileTest, SparseFileBeyondFourGiB)
{
    const zv_u64_t five = 5ull << 30;
    // Cut to 32 bits this offset would be 1, so a narrowing anywhere on the way would land near
    // the start of the file and show in the final position.
    const zv_s64_t where = (4ll << 30) + 1;
    zv_file* f = device("sparse", ZV_FF_RDWR | ZV_FF_CREAT | ZV_DF_MUTEX);
    ASSERT_TRUE(zv_device_open(&f->device, -1));
    ASSERT_TRUE(zv_device_control(&f->device, ZV_FCT_RESIZE, ZV_P(five)));
    zv_u64_t size = 0;
    ASSERT_TRUE(zv_device_control(&f->device, ZV_FCT_SIZE, &size));
    EXPECT_EQ(size, five);
    zv_s64_t pos = where;
    EXPECT_EQ(zv_device_write(&f->device, &pos, (void*)"far", 3), 3);
    char buf[4] = {};
    // The position is passed by pointer, so it is set again before the read instead of relying on
    // its value after the write.
    pos = where;
    EXPECT_EQ(zv_device_read(&f->device, &pos, buf, 3), 3);
    EXPECT_STREQ(buf, "far");
    EXPECT_EQ(zv_file_seek(f, 0, SEEK_CUR), where + 3);
    EXPECT_EQ(zv_file_size(at("sparse").c_str()), (zv_s64_t)five);
}

TEST_F(FileTest, ScanControlSendsEventsToTheDeviceHandler)
{
    ASSERT_EQ(mkdir(at("d").c_str(), 0755), 0);
    put("d/one", "1");
    // A lambda without captures can still reach a static variable. It outlives the test body, so
    // it is set to zero for repeated runs in one process.
    static int calls;
    calls = 0;
    auto handler = [](zv_event* e) -> zv_bool_t {
        if (e->type == ZV_ET_FILE_SCAN)
            calls++;
        return ZV_TRUE;
    };
    // The parameters are pairs of key and value ended by 0. The plus sign turns the lambda into
    // the function pointer that ZV_P can pass on.
    zv_file* f = static_cast<zv_file*>(zv_type_new(&zv__file, zv__object_param_handler, ZV_P(+handler),
                                                   zv__device_param_target, ZV_P(at("d").c_str()), 0));
    files_.push_back(f);
    EXPECT_TRUE(zv_device_control(&f->device, ZV_FCT_SCAN, nullptr));
    EXPECT_EQ(calls, 3);
}

TEST_F(FileTest, FailuresLeakNoDescriptor)
{
    put("present", "abc");
    const int before = open_fd_count();
    zv_file* f = device("missing", ZV_FF_RDONLY);
    EXPECT_FALSE(zv_device_open(&f->device, -1));
    EXPECT_FALSE(zv_file_copy(at("missing").c_str(), at("x").c_str()));
    EXPECT_FALSE(zv_file_copy(at("present").c_str(), at("no/such/x").c_str()));
    EXPECT_FALSE(zv_copy(at("present").c_str(), at("no/such/x").c_str()));
    EXPECT_FALSE(zv_save(at("no/such/x").c_str(), "a", 1, 0644));
    zv_u32_t crc;
    EXPECT_FALSE(zv_file_calc(&crc, at("missing").c_str(), __zv_file_calc_crc32));
    zv_file* g = device("present", ZV_FF_RDWR);
    ASSERT_TRUE(zv_device_open(&g->device, -1));
    EXPECT_FALSE(zv_device_control(&g->device, ZV_FCT_MOVE, ZV_P(at("no/such").c_str())));
    // The open device holds one descriptor even after the failed move, so it must be closed before
    // counting; deletion in TearDown would come too late.
    zv_device_close(&g->device);
    EXPECT_EQ(open_fd_count(), before);
}

// A FIFO where a file was expected, with nobody writing to it, reads as an
// empty file: whole-file work returns at once instead of waiting in the open
// for a writer that may never come.
TEST_F(FileTest, FifoWithoutWriterDoesNotHoldWholeFileWork)
{
    const std::string fifo = at("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Row {
        const char* name;
        std::function<bool()> run;
    } rows[] = {
        {"zv_load",
         [&] {
             // The start value 99 shows that the length is really stored. An empty file must still
             // give a non-null buffer, because null means failure.
             zv_u64_t len = 99;
             zv_u8_t* b = zv_load(fifo.c_str(), &len);
             free(b);
             return b && len == 0;
         }},
        {"zv_filcrc32", [&] { zv_u32_t crc = 1; return zv_filcrc32(fifo.c_str(), &crc) && crc == 0; }},
        {"zv_file_calc", [&] { zv_u16_t crc = 0; return zv_file_calc(&crc, fifo.c_str(), __zv_file_calc_crc16) && crc == 0xFFFF; }},
        {"zv_copy", [&] { return zv_copy(fifo.c_str(), at("copy1").c_str()) && get(at("copy1")).empty(); }},
        {"zv_file_copy", [&] { return zv_file_copy(fifo.c_str(), at("copy2").c_str()) && get(at("copy2")).empty(); }},
    };
    for (const Row& r : rows) {
        // Each call runs on its own thread, since a thread blocked in open cannot be cancelled and
        // would hang the whole test program.
        auto done = std::async(std::launch::async, r.run);
        const bool ended = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        EXPECT_TRUE(ended) << r.name;
        if (!ended) { // let the open through: a writer that leaves at once
            // Opening the write end releases a reader waiting in open, and closing it gives that
            // reader end of file. Without this, get below would wait forever.
            const int w = open(fifo.c_str(), O_WRONLY);
            if (w >= 0)
                close(w);
        }
        EXPECT_TRUE(done.get()) << r.name;
    }
}

} // namespace
