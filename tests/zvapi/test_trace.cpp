// Trace: line format, levels, filter, output ring, call stack, assertions,
// marks and the loopback sink.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "trace_capture.h"
#include "zv_loopback.h"
#include "zv_trace.h"

namespace {

std::string thread_tag()
{
    char buf[32];
    snprintf(buf, sizeof(buf), "[%lX]", (unsigned long)pthread_self());
    return buf;
}

// A trace object of its own, so that settings and ring are the test's.
class TraceTest : public testing::Test {
protected:
    void SetUp() override
    {
        tra_ = (zv_trace*)zv_type_new(&zv__trace, 0);
        ASSERT_NE(tra_, nullptr);
    }
    void TearDown() override { zv_type_delete(tra_); }

    void flags(bool color, bool time, bool thread, bool symbol)
    {
        tra_->trace_has_color = color;
        tra_->trace_has_time = time;
        tra_->trace_has_thread = thread;
        tra_->trace_has_symbol = symbol;
    }
    std::string format(zv_trace_level level, const char* text, zv_u32_t max = 4096, bool* kept = nullptr)
    {
        std::vector<char> buf(max ? max : 1, '#');
        zv_bool_t ok = zv_trace_format(tra_, buf.data(), max, level, text);
        if (kept)
            *kept = ok;
        return max ? std::string(buf.data()) : std::string();
    }
    std::string ring() const { return std::string(tra_->record, tra_->record_pos); }

    zv_trace* tra_ = nullptr;
};

TEST_F(TraceTest, ConstructionDefaults)
{
    EXPECT_EQ(tra_->trace_level, 5u);
    EXPECT_EQ(tra_->trace_level_default, 6u);
    EXPECT_EQ(tra_->trace_has_thread, 1u);
    EXPECT_EQ(tra_->trace_has_time, 1u);
    EXPECT_EQ(tra_->trace_has_symbol, 0u);
    EXPECT_EQ(tra_->trace_has_color, 1u);
    EXPECT_EQ(tra_->record_pos, 0);
    EXPECT_EQ(tra_->filter, nullptr);
    EXPECT_STREQ(tra_->last_free_caller, "");

    zv_trace* marked = (zv_trace*)zv_type_new(&zv__trace, zv__trace_param_mark_array_max, ZV_P(12), 0);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->mark_array_max, 12);
    zv_type_delete(marked);

    EXPECT_TRUE(ZV_IS_GADGET(zv_trace_default()));
    EXPECT_EQ(zv_trace_default(), zv_trace_default());
}

TEST_F(TraceTest, ColourHeadsAndSymbols)
{
    const char* const heads[] = {"\x1b[37;41;1m", "\x1b[37;43;1m", "\x1b[37;46;1m", "\x1b[31;22m",
                                 "\x1b[33;22m",   "\x1b[36;22m",   "\x1b[;1m",      "\x1b[;22m"};
    const char* const symbols[] = {"!!!!!", "!!!!", "!!!", "!!", "!", ".", "", ""};
    flags(true, false, false, true);
    for (int level = 0; level < 8; level++) {
        EXPECT_EQ(format((zv_trace_level)level, "text"),
                  std::string(heads[level]) + "text" + symbols[level] + "\x1b[0m\r\n")
            << level;
    }
}

TEST_F(TraceTest, LineLayout)
{
    const std::string tid = thread_tag();
    struct Case {
        bool color, thread, symbol;
        std::string expected;
    } const cases[] = {
        {false, false, false, "zv_type_new: Not enough memory\r\n"},
        {false, true, false, tid + "zv_type_new: Not enough memory\r\n"},
        {false, false, true, "zv_type_new: Not enough memory!!\r\n"},
        {true, true, false, "\x1b[31;22m" + tid + "zv_type_new: Not enough memory\x1b[0m\r\n"},
        {true, true, true, "\x1b[31;22m" + tid + "zv_type_new: Not enough memory!!\x1b[0m\r\n"},
    };
    for (const Case& c : cases) {
        flags(c.color, false, c.thread, c.symbol);
        EXPECT_EQ(format(ZV_TRACE_LEVEL_ERR, "zv_type_new: Not enough memory"), c.expected);
    }
}

TEST_F(TraceTest, TimeIsSecondsWithThreeDecimals)
{
    flags(true, true, true, false);
    std::string line = format(ZV_TRACE_LEVEL_ERR, "x");
    std::regex shape("\x1b\\[31;22m\\[([0-9]+\\.[0-9]{3})\\]" + std::regex_replace(thread_tag(), std::regex("[\\[\\]]"),
                                                                                     "\\$&") +
                     "x\x1b\\[0m\r\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
    EXPECT_GE(std::stod(m[1]), 0.0);
}

TEST_F(TraceTest, LineIsCutToBuffer)
{
    flags(false, false, false, false);
    EXPECT_EQ(format(ZV_TRACE_LEVEL_ERR, "abcdefghij", 6), "abcde");
    EXPECT_EQ(format(ZV_TRACE_LEVEL_ERR, "abc", 5), "abc\r");
    EXPECT_EQ(format(ZV_TRACE_LEVEL_ERR, "abc", 1), "");

    // Text longer than the 4096-byte line buffer is cut, not refused.
    std::string big(5000, 'z');
    StdoutCapture out;
    EXPECT_EQ(zv_trace_print3(tra_, ZV_TRACE_LEVEL_ERR, "n", "%s", big.c_str()), 4095);
    EXPECT_EQ(out.text(), "n: " + std::string(4092, 'z'));
}

TEST_F(TraceTest, LevelTest)
{
    flags(false, false, false, false);
    struct Case {
        const char* what;
        int level; // -1: zv_trace_print, -2: zv_trace_print2, else print3 at that level
        const char* fmt;
        zv_trace_level current;
        std::string printed;
    } const cases[] = {
        {"print3 at 3", 3, "msg", ZV_TRACE_LEVEL_NOTICE, "f: msg\r\n"},
        {"print3 at 5", 5, "msg", ZV_TRACE_LEVEL_NOTICE, "f: msg\r\n"},
        {"print3 at 6", 6, "msg", ZV_TRACE_LEVEL_NOTICE, ""},
        {"print3 at 7, level 7", 7, "msg", ZV_TRACE_LEVEL_DEBUG, "f: msg\r\n"},
        {"print3 at 0, level 0", 0, "msg", ZV_TRACE_LEVEL_EMERG, "f: msg\r\n"},
        {"print3 at 1, level 0", 1, "msg", ZV_TRACE_LEVEL_EMERG, ""},
        {"print prefix <3>", -1, "<3>msg", ZV_TRACE_LEVEL_NOTICE, "msg\r\n"},
        {"print no prefix", -1, "msg", ZV_TRACE_LEVEL_NOTICE, ""},
        {"print no prefix, level 6", -1, "msg", ZV_TRACE_LEVEL_INFO, "msg\r\n"},
        {"print prefix <7>", -1, "<7>msg", ZV_TRACE_LEVEL_NOTICE, ""},
        {"print out-of-range <9>", -1, "<9>msg", ZV_TRACE_LEVEL_NOTICE, ""},
        {"print out-of-range <9>, level 6", -1, "<9>msg", ZV_TRACE_LEVEL_INFO, "msg\r\n"},
        {"print2 prefix <4>", -2, "<4>msg", ZV_TRACE_LEVEL_NOTICE, "f: msg\r\n"},
        {"print2 no prefix", -2, "msg", ZV_TRACE_LEVEL_NOTICE, ""},
        {"print short fmt", -1, "<", ZV_TRACE_LEVEL_INFO, "<\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zv_trace_set_level(tra_, c.current);
        zv_s32_t before = tra_->record_pos;
        StdoutCapture out;
        zv_s32_t n;
        if (c.level == -1)
            n = zv_trace_print(tra_, c.fmt);
        else if (c.level == -2)
            n = zv_trace_print2(tra_, "f", c.fmt);
        else
            n = zv_trace_print3(tra_, (zv_trace_level)c.level, "f", "%s", c.fmt);
        EXPECT_EQ(out.text(), c.printed);
        EXPECT_EQ(n, (zv_s32_t)c.printed.size());
        EXPECT_EQ(std::string(tra_->record + before, tra_->record_pos - before), c.printed);
    }
    zv_trace_set_level(tra_, (zv_trace_level)(8 + 3)); // only the low 3 bits count
    EXPECT_EQ(tra_->trace_level, 3u);
}

TEST_F(TraceTest, RingKeepsNewestOutput)
{
    StdoutCapture out;
    zv_trace_output(tra_, std::string(16000, 'a').c_str());
    EXPECT_EQ(tra_->record_pos, 16000);
    zv_trace_output(tra_, std::string(500, 'b').c_str());
    EXPECT_EQ(tra_->record_pos, 116);
    std::string r(tra_->record, ZV_TRACE_RECORD_SIZE);
    EXPECT_EQ(r.substr(0, 116), std::string(116, 'b'));
    EXPECT_EQ(r.substr(116, 15884), std::string(15884, 'a'));
    EXPECT_EQ(r.substr(16000), std::string(384, 'b'));

    // One text longer than the ring: as if written character by character.
    std::string big;
    for (int i = 0; i < 20000; i++)
        big += (char)('A' + i % 26);
    zv_trace_output(tra_, big.c_str());
    zv_s32_t pos = (116 + 20000) % ZV_TRACE_RECORD_SIZE;
    EXPECT_EQ(tra_->record_pos, pos);
    for (int k = 0; k < ZV_TRACE_RECORD_SIZE; k++) {
        int stream = 20000 - ZV_TRACE_RECORD_SIZE + k; // index into big
        ASSERT_EQ(tra_->record[(116 + stream) % ZV_TRACE_RECORD_SIZE], big[stream]) << k;
    }
    EXPECT_EQ(out.text().size(), 16000u + 500u + 20000u);
}

// Concurrent printers each write whole lines; the ring must hold whole lines.
TEST_F(TraceTest, RingSurvivesConcurrentOutput)
{
    StdoutCapture out;
    std::vector<std::thread> threads;
    for (char letter : {'p', 'q', 'r', 's'}) {
        threads.emplace_back([this, letter] {
            std::string line(31, letter);
            line += '\n';
            for (int i = 0; i < 2000; i++)
                zv_trace_output(tra_, line.c_str());
        });
    }
    for (auto& t : threads)
        t.join();
    out.text();
    EXPECT_EQ(tra_->record_pos, (4 * 2000 * 32) % ZV_TRACE_RECORD_SIZE);
    for (int off = 0; off < ZV_TRACE_RECORD_SIZE; off += 32) {
        std::string chunk(tra_->record + off, 32);
        ASSERT_EQ(chunk, std::string(31, chunk[0]) + "\n") << off;
    }
}

TEST_F(TraceTest, FilterSuppressesMatchingLines)
{
    flags(true, true, true, false);
    struct Case {
        const char* filter;
        const char* text;
        bool kept;
    } const cases[] = {
        {"*open fail*", "zv_trace_module_init: dev open fail", false},
        {"*open fail*", "zv_trace_module_init: dev connect fail", true},
        {"*open fail*", "open failure", false},
        {"*connect*|*open fail*", "zv_trace_module_init: dev open fail", false},
        {"*connect*|*open fail*", "zv_trace_module_init: dev connect fail", false},
        {"*connect*|*open fail*", "zv_trace_module_init: dev setting fail", true},
        {"*OPEN FAIL*", "dev open fail", true}, // case-sensitive
        {"open fail", "open fail", true},       // the line carries colour, time and thread
        {"*d?v*", "dev", false},
        {"", "dev open fail", true}, // empty filter: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + c.text);
        zv_trace_set_filter(tra_, (zv_str_t)c.filter);
        bool kept;
        format(ZV_TRACE_LEVEL_ERR, c.text, 4096, &kept);
        EXPECT_EQ(kept, c.kept);
        StdoutCapture out;
        zv_s32_t n = zv_trace_print3(tra_, ZV_TRACE_LEVEL_ERR, "f", "%s", c.text);
        EXPECT_EQ(n > 0, c.kept);
        EXPECT_EQ(out.text().empty(), !c.kept);
    }
    zv_trace_set_filter(tra_, nullptr);
    EXPECT_EQ(tra_->filter, nullptr);
    bool kept;
    format(ZV_TRACE_LEVEL_ERR, "dev open fail", 4096, &kept);
    EXPECT_TRUE(kept);
}

TEST_F(TraceTest, FilterKeepsItsOwnCopy)
{
    char text[] = "*secret*";
    zv_trace_set_filter(tra_, text);
    strcpy(text, "*other*");
    bool kept;
    format(ZV_TRACE_LEVEL_ERR, "a secret line", 4096, &kept);
    EXPECT_FALSE(kept);
    EXPECT_STREQ(tra_->filter, "*secret*");
}

TEST_F(TraceTest, HexDumps)
{
    zv_u8_t bytes[10];
    for (int i = 0; i < 10; i++)
        bytes[i] = (zv_u8_t)(0xF6 + i);
    zv_u32_t words[] = {0x1, 0xDEADBEEF};
    struct Case {
        const char* what;
        std::function<void()> run;
        std::string printed;
    } const cases[] = {
        {"hex", [&] { zv_trace_output_hex(tra_, bytes, 3); }, "F6 F7 F8\n"},
        {"hex empty", [&] { zv_trace_output_hex(tra_, bytes, 0); }, ""},
        {"hex4", [&] { zv_trace_output_hex4(tra_, words, 2); }, "00000001 DEADBEEF\n"},
        {"lhex 10 by 4", [&] { zv_trace_output_lhex(tra_, bytes, 10, 4); },
         "F6 F7 F8 F9\nFA FB FC FD\nFE FF\n"},
        {"lhex 8 by 4", [&] { zv_trace_output_lhex(tra_, bytes, 8, 4); }, "F6 F7 F8 F9\nFA FB FC FD\n"},
    };
    for (const Case& c : cases) {
        zv_s32_t before = tra_->record_pos;
        StdoutCapture out;
        c.run();
        EXPECT_EQ(out.text(), c.printed) << c.what;
        EXPECT_EQ(tra_->record_pos, before) << c.what; // dumps bypass the ring
    }
}

TEST_F(TraceTest, Marks)
{
    struct zv_trace_mark marks[4] = {};
    // A run 7, 8, 9 broken at entry 3: the array continues there.
    marks[0].number = 7;
    marks[1].number = 8;
    marks[2].number = 9;
    marks[3].number = 3;
    zv_trace_set_mark_array(tra_, marks, 4);
    EXPECT_EQ(tra_->mark_index, 3);
    EXPECT_EQ(tra_->mark_array_max, 4);

    zv_trace_mark(tra_, (zv_ptr_t) "abcd", ZV_P(0x1000));
    EXPECT_EQ(tra_->mark_index, 0); // wrapped
    EXPECT_EQ(marks[0].number, 4);
    EXPECT_EQ(memcmp(marks[0].thread_id, "abc", 3), 0);
    EXPECT_EQ(marks[0].run_ptr, ZV_P(0x1000));
    zv_trace_mark(tra_, (zv_ptr_t) "abcX", ZV_P(0x1000)); // same 3 bytes and pc: nothing
    EXPECT_EQ(tra_->mark_index, 0);
    zv_trace_mark(tra_, (zv_ptr_t) "xyz", ZV_P(0x2000));
    EXPECT_EQ(tra_->mark_index, 1);
    EXPECT_EQ(marks[1].number, 5);

    StdoutCapture out;
    zv_s32_t n = zv_trace_output_mark_array(tra_);
    std::string text = out.text();
    EXPECT_EQ(text, "-------- trace mark begin --------\n"
                    "max = 4, index = 1.\n"
                    "     4: abc - > 0x00001000\n"
                    " *   5: xyz - > 0x00002000\n"
                    "     9:  - > 0x00000000\n"
                    "     3:  - > 0x00000000\n"
                    "-------- trace mark end --------\n");
    EXPECT_EQ(n, (zv_s32_t)text.size());

    // A fully continuous array starts over at 0; a wrap 255 -> 0 ends a run.
    struct zv_trace_mark run[3] = {{1, {}, nullptr}, {2, {}, nullptr}, {3, {}, nullptr}};
    zv_trace_set_mark_array(tra_, run, 3);
    EXPECT_EQ(tra_->mark_index, 0);
    struct zv_trace_mark wrap[3] = {{254, {}, nullptr}, {255, {}, nullptr}, {0, {}, nullptr}};
    zv_trace_set_mark_array(tra_, wrap, 3);
    EXPECT_EQ(tra_->mark_index, 2);
    EXPECT_EQ(zv_enter_critical(), nullptr);
}

// Death tests send the trace's standard output to standard error so that the
// printed text can be matched.
#define TO_STDERR() dup2(2, 1)

// What an assertion prints of the failing thread's stack: its frames in
// order between the thread's header and the closing rule, nothing else.
std::string printed_stack(std::initializer_list<const char*> frames)
{
    std::string re = "-+thread\\(0x[0-9A-F]+\\)-+\r\n";
    int number = 1;
    for (const char* frame : frames)
        re += std::to_string(number++) + " - > " + frame + "\r\n";
    return re + "-+\r\n";
}

// On a thread of its own, enters "worker" and "worker_inner", then leaves
// both, or leaves a name never entered (and so dies with its stack printed).
void run_worker(zv_trace* tra, bool balanced)
{
    std::thread([tra, balanced] {
        zv_trace_enter(tra, "worker");
        zv_trace_enter(tra, "worker_inner");
        zv_trace_leave(tra, balanced ? "worker_inner" : "not_entered");
        zv_trace_leave(tra, "worker");
    }).join();
}

// Each thread has a stack of its own: a worker's frames never show in the
// stack of the thread that started it, nor that thread's in the worker's.
// The stack an assertion prints shows it.
TEST(TraceStackTest, StacksArePerThread)
{
    zv_trace* tra = zv_trace_default();
    // The worker's stack holds only its own frames.
    EXPECT_DEATH(
        {
            TO_STDERR();
            zv_trace_enter(tra, "outer");
            run_worker(tra, false);
        },
        "not_entered\\(!zv_strcmp.*" + printed_stack({"worker", "worker_inner"}));
    // Workers that ended, balanced or with frames still open, left nothing
    // on this thread's stack.
    EXPECT_DEATH(
        {
            TO_STDERR();
            zv_trace_enter(tra, "outer");
            run_worker(tra, true);
            std::thread([tra] { zv_trace_enter(tra, "left_open"); }).join();
            zv_trace_leave(tra, "not_entered");
        },
        "not_entered\\(!zv_strcmp.*" + printed_stack({"outer"}));
}

// A traced call made while a thread ends, after the trace has freed the
// thread's stack (in a later round of the thread's key destructors), starts
// a stack of its own rather than writing into the freed one.
TEST(TraceStackTest, TracedCallWhileTheThreadEnds)
{
    static pthread_key_t key;
    static std::atomic<int> tracedAtExit{0};
    ASSERT_EQ(pthread_key_create(&key,
                  [](void* value) {
                      // First round: come back in the next, once every key
                      // (the trace's too) has had its destructor run.
                      if (value == reinterpret_cast<void*>(1)) {
                          pthread_setspecific(key, reinterpret_cast<void*>(2));
                          return;
                      }
                      zv_trace_enter(nullptr, "at_exit");
                      zv_trace_leave(nullptr, "at_exit");
                      ++tracedAtExit;
                  }),
        0);
    std::thread([] {
        zv_trace_enter(nullptr, "worker");
        zv_trace_leave(nullptr, "worker");
        pthread_setspecific(key, reinterpret_cast<void*>(1));
    }).join();
    pthread_key_delete(key);
    EXPECT_EQ(tracedAtExit.load(), 1);
}

// A leave names its function by text: the same name from another address
// matches, a different name does not. A stack as deep as the name room
// allows unwinds in order, down to empty: the one frame entered after it is
// all that an assertion then prints.
void enter_and_leave_by_copies(zv_trace* tra)
{
    char copy[] = "outer";
    zv_trace_enter(tra, "outer");
    zv_trace_leave(tra, copy);

    static const char* const names[] = {"a", "b", "c"};
    const int depth = 2046 / 2;
    for (int i = 0; i < depth; i++)
        zv_trace_enter(tra, names[i % 3]);
    for (int i = depth - 1; i >= 0; i--) {
        char name[2] = {names[i % 3][0], '\0'};
        zv_trace_leave(tra, i % 2 ? name : names[i % 3]);
    }
}

TEST(TraceStackTest, LeaveMatchesByNameAndDeepStacksUnwind)
{
    zv_trace* tra = zv_trace_default();
    EXPECT_DEATH(
        {
            TO_STDERR();
            enter_and_leave_by_copies(tra);
            zv_trace_enter(tra, "last");
            zv_trace_leave(tra, "las");
        },
        "las\\(!zv_strcmp.*" + printed_stack({"last"}));
}

TEST(TraceDeathTest, MismatchedLeavePrintsNameAndStack)
{
    EXPECT_DEATH(
        {
            TO_STDERR();
            zv_trace_enter(zv_trace_default(), "outer");
            zv_trace_enter(zv_trace_default(), "inner");
            zv_trace_leave(zv_trace_default(), "outer");
        },
        "outer\\(!zv_strcmp\\(&calls->buf\\[pos\\], func\\)\\) assertion failed at function:.*"
        "last free caller - > -+thread\\(0x[0-9A-F]+\\)-+\r\n1 - > outer\r\n2 - > inner\r\n-+\r\n");
}

TEST(TraceDeathTest, LeaveOnEmptyStack)
{
    EXPECT_DEATH(
        {
            TO_STDERR();
            std::thread([] { zv_trace_leave(zv_trace_default(), "nobody"); }).join();
        },
        "nobody\\(calls && calls->pos\\) assertion failed");
}

TEST(TraceDeathTest, FullStack)
{
    EXPECT_DEATH(
        {
            for (int i = 0; i < 300; i++)
                zv_trace_enter(zv_trace_default(), "123456789");
        },
        "\\(calls->pos <= sizeof\\(calls->buf\\)\\) assertion failed");
}

// Empty names take one byte each: the number of entries is bounded too.
TEST(TraceDeathTest, FullStackOfEmptyNames)
{
    EXPECT_DEATH(
        {
            for (int i = 0; i < 2100; i++)
                zv_trace_enter(zv_trace_default(), "");
        },
        "\\(calls->pos <= sizeof\\(calls->buf\\)\\) assertion failed");
}

TEST(TraceDeathTest, AssertionText)
{
    EXPECT_DEATH(
        {
            TO_STDERR();
            zv_assert_bomb("x > 1", "file.c", 7);
        },
        "\\(x > 1\\) assertion failed at function:file.c, line number:7 \nlast free caller - > -");
}

// ---- sink --------------------------------------------------------------------

class Listener {
public:
    Listener()
    {
        uint16_t port = 0;
        fd_ = zvListenLoopback(&port);
        port_ = port;
    }
    ~Listener()
    {
        if (peer_ >= 0)
            close(peer_);
        if (fd_ >= 0)
            close(fd_);
    }
    int port() const { return port_; }
    void accept_peer()
    {
        peer_ = accept(fd_, nullptr, nullptr);
        timeval tv{5, 0};
        setsockopt(peer_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    }
    std::vector<zv_u8_t> read(size_t n)
    {
        std::vector<zv_u8_t> out(n);
        size_t got = 0;
        while (got < n) {
            ssize_t r = recv(peer_, out.data() + got, n - got, 0);
            if (r <= 0)
                break;
            got += (size_t)r;
        }
        out.resize(got);
        return out;
    }
    void stop_listening()
    {
        close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    int peer_ = -1;
    int port_ = 0;
};

std::vector<zv_u8_t> sink_record(zv_u8_t kind, const std::string& name)
{
    zv_u32_t tid = (zv_u32_t)(uintptr_t)pthread_self();
    std::vector<zv_u8_t> rec = {0xAA, kind, (zv_u8_t)(8 + name.size() + 1), (zv_u8_t)tid, (zv_u8_t)(tid >> 8),
                                (zv_u8_t)(tid >> 16), (zv_u8_t)(tid >> 24), 0, 0, 0, 0};
    // Byte by byte: a range insert here draws a false bounds warning from GCC 12.
    for (const char c : name)
        rec.push_back(zv_u8_t(c));
    rec.push_back(0);
    return rec;
}

class TraceSinkTest : public testing::Test {
protected:
    void TearDown() override { zv_trace_sink_close(); }
};

TEST_F(TraceSinkTest, EnterAndLeaveRecords)
{
    Listener listener;
    ASSERT_TRUE(zv_trace_sink_open("127.0.0.1", listener.port()));
    listener.accept_peer();

    struct Case {
        std::string name;
        std::string sent; // the name as it travels
        size_t size;
    } const cases[] = {
        {"f", "f", 13},
        {"zv_list_push_back_node", "zv_list_push_back_node", 34},
        {std::string(240, 'n'), std::string(240, 'n'), 252},
        {std::string(246, 'm'), std::string(246, 'm'), 258},
        // The length is one byte: longer names are cut so it cannot wrap.
        {std::string(300, 'k'), std::string(246, 'k'), 258},
    };
    zv_trace* tra = zv_trace_default();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        zv_trace_enter(tra, c.name.c_str());
        zv_trace_leave(tra, c.name.c_str());
        std::vector<zv_u8_t> enter = sink_record(0x55, c.sent);
        std::vector<zv_u8_t> leave = sink_record(0x56, c.sent);
        ASSERT_EQ(enter.size(), c.size);
        EXPECT_EQ(listener.read(c.size), enter);
        EXPECT_EQ(listener.read(c.size), leave);
    }
}

TEST_F(TraceSinkTest, ListenerThatNeverReadsDoesNotBlock)
{
    Listener listener;
    ASSERT_TRUE(zv_trace_sink_open("127.0.0.1", listener.port()));
    listener.accept_peer();
    zv_trace* tra = zv_trace_default();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200000; i++) {
        zv_trace_enter(tra, "a_traced_function_name");
        zv_trace_leave(tra, "a_traced_function_name");
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(10));

    // Whatever got through is whole records (dropped ones leave no torn bytes).
    std::vector<zv_u8_t> enter = sink_record(0x55, "a_traced_function_name");
    std::vector<zv_u8_t> first = listener.read(enter.size());
    EXPECT_EQ(first, enter);
}

TEST_F(TraceSinkTest, NoListener)
{
    int port;
    {
        Listener gone;
        port = gone.port();
    } // closed: nothing listens there now
    StdoutCapture out;
    EXPECT_FALSE(zv_trace_sink_open("127.0.0.1", port));
    EXPECT_NE(out.text().find("zv_trace_module_init: dev connect fail"), std::string::npos);
    // Tracing goes on without a sink.
    zv_trace_enter(zv_trace_default(), "after");
    zv_trace_leave(zv_trace_default(), "after");
}

} // namespace
