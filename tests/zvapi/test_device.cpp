// Device base over a scripted test engine: status bits, the generic control
// codes, locking and counts.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "trace_capture.h"
#include "zv_device.h"

namespace {

// What the test engine saw and how it answers.
struct EngineLog {
    int opens = 0;
    int closes = 0;
    // A value that the tests don't pass as a flag, so it can't be mistaken for one from a real
    // open.
    zv_s32_t last_open_flag = -100;
    bool open_ok = true;
    bool control_fails_own = false; // code 9: handled and failed
    // Both are atomic because the reader thread and the test thread share them. The gate is open
    // by default, so ordinary reads return at once.
    std::atomic<bool> read_gate{true};
    std::atomic<bool> in_read{false};
};

EngineLog* g_log = nullptr;

// ZV_FALSE alone means the code is not the engine's and the base may try it. Returning through
// zv_device_control_fail says that the code was handled and failed, so the base must leave it
// alone.
zv_bool_t test_control(zv_device* dev, zv_s32_t type, zv_ptr_t)
{
    if (type == 9) {
        if (g_log->control_fails_own)
            return zv_device_control_fail(dev);
        return ZV_TRUE;
    }
    return ZV_FALSE;
}

zv_bool_t test_open(zv_device*, zv_s32_t flag)
{
    // Counted before the answer is chosen, so a refused open is counted too.
    g_log->opens++;
    g_log->last_open_flag = flag;
    return g_log->open_ok ? ZV_TRUE : ZV_FALSE;
}

void test_close(zv_device*) { g_log->closes++; }

// Reports the full length without touching the buffer, so the counts in the tests depend on the
// lengths alone.
zv_s32_t test_write(zv_device*, zv_ptr_t, zv_ptr_t, zv_s32_t len) { return len; }

// Reads lock op_mtx themselves (as positioned file reads do), so the base's
// locking around them must be re-entrant.
zv_s32_t test_read(zv_device* dev, zv_ptr_t, zv_ptr_t, zv_s32_t len)
{
    // With ZV_DF_MUTEX_READ the base already holds this mutex on the same thread, so a plain mutex
    // would deadlock here.
    pthread_mutex_lock(&dev->op_mtx);
    // Set after the lock is taken, so a test that sees it knows op_mtx is held until the gate
    // opens.
    g_log->in_read = true;
    while (!g_log->read_gate.load())
        std::this_thread::yield();
    g_log->in_read = false;
    pthread_mutex_unlock(&dev->op_mtx);
    return len;
}

// The entries go by position, and write and read have the same signature, so swapping the two
// would still compile.
const zv_device_engine kTestEngine = {test_control, test_open, test_close, test_write, test_read};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log = &log_;
        dev_ = static_cast<zv_device*>(zv_type_new(&zv__device, zv__device_param_engine, ZV_P(&kTestEngine),
                                                   zv__device_param_target, ZV_P("dev0"), zv__device_param_flag,
                                                   ZV_P(64), 0));
        ASSERT_NE(dev_, nullptr);
    }
    void TearDown() override
    {
        // The device goes first, since deleting one that is still open may call test_close, which
        // writes to the log.
        zv_type_delete(dev_);
        g_log = nullptr;
    }
    EngineLog log_;
    zv_device* dev_ = nullptr;
};

TEST_F(DeviceTest, ConstructionNeedsAnEngine)
{
    TraceCapture cap;
    EXPECT_EQ(zv_type_new(&zv__device, zv__device_param_target, ZV_P("x"), 0), nullptr);
    EXPECT_TRUE(cap.has("need device engine parameter"));
}

TEST_F(DeviceTest, OpenTwiceFailsAndStaysOpen)
{
    ASSERT_TRUE(zv_device_open(dev_, -1));
    EXPECT_TRUE(zv_device_status_test(dev_, ZV_DS_INITIALIZED | ZV_DS_OPENED));
    TraceCapture cap;
    EXPECT_FALSE(zv_device_open(dev_, -1));
    EXPECT_TRUE(cap.has("device is opened"));
    EXPECT_TRUE(zv_device_is_opened(dev_));
    // The second open has to be stopped in the base, before it reaches the engine.
    EXPECT_EQ(log_.opens, 1);
}

TEST_F(DeviceTest, NegativeFlagUsesStoredOtherFlagReplacesIt)
{
    ASSERT_TRUE(zv_device_open(dev_, -1));
    // -1 stands for the flag given at construction, 64.
    EXPECT_EQ(log_.last_open_flag, 64);
    zv_device_close(dev_);
    ASSERT_TRUE(zv_device_open(dev_, 128));
    EXPECT_EQ(log_.last_open_flag, 128);
    zv_u32_t flag = 0;
    ASSERT_TRUE(zv_device_control(dev_, ZV_DCT_FLAG, &flag));
    EXPECT_EQ(flag, 128u);
}

TEST_F(DeviceTest, FailedOpenChangesNothing)
{
    log_.open_ok = false;
    EXPECT_FALSE(zv_device_open(dev_, 256));
    EXPECT_FALSE(zv_device_is_opened(dev_));
    // The new flag may be stored only after the engine has accepted it, so 256 leaves no trace and
    // a later open with -1 would still use 64.
    EXPECT_EQ(dev_->flag, 64u);
}

TEST_F(DeviceTest, TransfersOnClosedDeviceFailWithoutCounting)
{
    char buf[8] = {};
    EXPECT_EQ(zv_device_write(dev_, nullptr, buf, 8), -1);
    EXPECT_EQ(zv_device_read(dev_, nullptr, buf, 8), -1);
    // The -1 of a failed transfer must not be added to the count; in an unsigned counter it would
    // show as a huge number.
    EXPECT_EQ(zv_device_write_count(dev_), 0u);
    ASSERT_TRUE(zv_device_open(dev_, -1));
    EXPECT_EQ(zv_device_write(dev_, nullptr, buf, 8), 8);
    // A length other than the write's 8, so mixing up the two counters would show below.
    EXPECT_EQ(zv_device_read(dev_, nullptr, buf, 5), 5);
    EXPECT_EQ(zv_device_write_count(dev_), 8u);
    EXPECT_EQ(zv_device_read_count(dev_), 5u);
    EXPECT_TRUE(zv_device_status_test(dev_, ZV_DS_WRITTEN));
    EXPECT_TRUE(zv_device_status_test(dev_, ZV_DS_READ));
    zv_device_close(dev_);
    EXPECT_FALSE(zv_device_status_test(dev_, ZV_DS_OPENED | ZV_DS_WRITTEN | ZV_DS_READ | ZV_DS_CONTROLLED));
    EXPECT_TRUE(zv_device_status_test(dev_, ZV_DS_INITIALIZED));
    TraceCapture cap;
    zv_device_close(dev_);
    EXPECT_TRUE(cap.has("device is closed"));
    // The second close is reported by the base and doesn't reach the engine.
    EXPECT_EQ(log_.closes, 1);
}

TEST_F(DeviceTest, SetFlagReopensOpenDeviceAndStoresOnClosedOne)
{
    // A negative flag on a closed device is accepted but changes nothing, so the stored 64 stays.
    EXPECT_TRUE(zv_device_control(dev_, ZV_DCT_SET_FLAG, ZV_P(-1)));
    EXPECT_EQ(dev_->flag, 64u);
    EXPECT_TRUE(zv_device_control(dev_, ZV_DCT_SET_FLAG, ZV_P(0))); // a serial line's 8N1: a flag like any other
    EXPECT_EQ(dev_->flag, 0u);
    EXPECT_TRUE(zv_device_control(dev_, ZV_DCT_SET_FLAG, ZV_P(96)));
    EXPECT_EQ(dev_->flag, 96u);
    EXPECT_EQ(log_.opens, 0);

    ASSERT_TRUE(zv_device_open(dev_, -1));
    // On an open device the same -1 means close and open again with the stored flag. The earlier
    // open plus this one make two opens, with 96 passed both times.
    EXPECT_TRUE(zv_device_control(dev_, ZV_DCT_SET_FLAG, ZV_P(-1)));
    EXPECT_EQ(log_.closes, 1);
    EXPECT_EQ(log_.opens, 2);
    EXPECT_EQ(log_.last_open_flag, 96);
    EXPECT_TRUE(zv_device_is_opened(dev_));
}

TEST_F(DeviceTest, GenericControlCodes)
{
    zv_timeout to{};
    // Two different values, so swapped read and write fields would not pass.
    to.rd_timeout = 300;
    to.wr_timeout = 700;
    EXPECT_TRUE(zv_device_control(dev_, ZV_DCT_SET_TIMEOUT, &to));
    zv_timeout back{};
    EXPECT_TRUE(zv_device_control(dev_, ZV_DCT_TIMEOUT, &back));
    EXPECT_EQ(back.rd_timeout, 300u);
    EXPECT_EQ(back.wr_timeout, 700u);

    // Unlike the flag, a target can't be left out: null is refused.
    EXPECT_FALSE(zv_device_control(dev_, ZV_DCT_SET_TARGET, nullptr));
    EXPECT_TRUE(zv_device_control(dev_, ZV_DCT_SET_TARGET, ZV_P("COM9")));
    char* target = nullptr;
    EXPECT_TRUE(zv_device_control(dev_, ZV_DCT_TARGET, &target));
    ASSERT_NE(target, nullptr);
    EXPECT_STREQ(target, "COM9");
    EXPECT_NE(target, zv_device_target(dev_)); // a copy the caller frees
    free(target);
    EXPECT_TRUE(zv_device_status_test(dev_, ZV_DS_CONTROLLED));
    EXPECT_FALSE(zv_device_status_test(dev_, ZV_DS_CONTROLLING));

    // Codes that take or hand back a value need it.
    for (zv_s32_t code : {(zv_s32_t)ZV_DCT_TARGET, (zv_s32_t)ZV_DCT_FLAG, (zv_s32_t)ZV_DCT_SET_TIMEOUT,
                          (zv_s32_t)ZV_DCT_TIMEOUT})
        EXPECT_FALSE(zv_device_control(dev_, code, nullptr)) << code;
}

TEST_F(DeviceTest, UnsupportedCodesReportNotSupport)
{
    // The test engine declines these four codes, so the answer comes from the base. A fresh
    // capture for each one ties the message to its own code.
    for (zv_s32_t code : {(zv_s32_t)ZV_DCT_NONE, (zv_s32_t)ZV_DCT_SET_BLOCK, 10, 99}) {
        TraceCapture cap;
        EXPECT_FALSE(zv_device_control(dev_, code, nullptr)) << code;
        EXPECT_TRUE(cap.has("Not support")) << code;
    }
}

TEST_F(DeviceTest, EngineFailureOfItsOwnCodeSkipsTheBase)
{
    EXPECT_TRUE(zv_device_control(dev_, 9, nullptr));
    log_.control_fails_own = true;
    TraceCapture cap;
    // The call fails as an unsupported code would, so the missing "Not support" message is what
    // shows that the base did not try it.
    EXPECT_FALSE(zv_device_control(dev_, 9, nullptr));
    EXPECT_FALSE(cap.has("Not support"));
}

TEST_F(DeviceTest, DefaultHandlerStopsOnTimeoutsAndErrors)
{
    TraceCapture cap(ZV_TRACE_LEVEL_DEBUG);
    EXPECT_FALSE(zv_event_timeout_send(zv_device_event_handler, dev_, ZV_ETT_READ));
    EXPECT_FALSE(zv_event_timeout_send(zv_device_event_handler, dev_, ZV_ETT_WRITE));
    // EPIPE is 32 on Linux, which is where the number and text expected below come from.
    EXPECT_FALSE(zv_event_exit_send(zv_device_event_handler, dev_, EPIPE));
    EXPECT_TRUE(cap.has("read timeout"));
    EXPECT_TRUE(cap.has("write timeout"));
    EXPECT_TRUE(cap.has("errno=32, Broken pipe"));
}

// A read that holds op_mtx on one thread and writes on another: with read
// locking only, writes go on; the read's own re-entry into op_mtx under the
// base's lock does not deadlock; neither transfer loses the other's bit.
TEST_F(DeviceTest, ReadAndWriteOnTwoThreadsKeepTheirStatusBits)
{
    ASSERT_TRUE(zv_device_open(dev_, ZV_DF_MUTEX_READ));
    // Closed before the thread starts, or the read could finish before the test gets to look at
    // it.
    log_.read_gate = false;
    char rbuf[4];
    std::thread reader([&] { EXPECT_EQ(zv_device_read(dev_, nullptr, rbuf, 4), 4); });
    while (!log_.in_read.load())
        std::this_thread::yield();
    EXPECT_TRUE(zv_device_status_test(dev_, ZV_DS_READING));
    char wbuf[16] = {};
    // The reader holds op_mtx and waits for this thread to open the gate. If writes took the same
    // lock, neither thread could go on and the test would hang.
    for (int i = 0; i < 1000; i++)
        ASSERT_EQ(zv_device_write(dev_, nullptr, wbuf, 16), 16);
    EXPECT_TRUE(zv_device_status_test(dev_, ZV_DS_READING));
    log_.read_gate = true;
    // The status bits and counts are checked after the join, when no transfer is running any more.
    reader.join();
    EXPECT_FALSE(zv_device_status_test(dev_, ZV_DS_READING | ZV_DS_WRITING));
    EXPECT_TRUE(zv_device_status_test(dev_, ZV_DS_READ | ZV_DS_WRITTEN));
    // 1000 writes of 16 bytes, with nothing lost while the read was in progress.
    EXPECT_EQ(zv_device_write_count(dev_), 16000u);
}

} // namespace
