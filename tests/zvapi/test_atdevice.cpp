// AT device and AT socket: response matching against a simulated modem on a
// pty, command mode against data transfers on another thread, the connect
// hook, and transfers over an inner device that fails.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "pty_pair.h"
#include "trace_capture.h"
#include "zv_atdevice.h"
#include "zv_serialport.h"
#include "zv_socket.h"

namespace {

// The texts this test modem speaks: escape "+++" answered by OK, "ATO\r"
// answered by CONNECT.
zv_bool_t modem_commands(zv_atdevice* self, zv_atdevice_action action)
{
    const char* text = nullptr;
    switch (action) {
    case ZV_ATDEVICE_ENTER_ATTENTION: text = "+++"; break;
    case ZV_ATDEVICE_ENTER_ATTENTION_RESULT: text = "OK;ERROR"; break;
    case ZV_ATDEVICE_LEAVE_ATTENTION: text = "ATO\r"; break;
    case ZV_ATDEVICE_LEAVE_ATTENTION_RESULT: text = "CONNECT;NO CARRIER"; break;
    case ZV_ATDEVICE_ACTION_RESULT: text = "OK;ERROR"; break;
    default: return ZV_FALSE;
    }
    strcpy(self->cmd, text);
    return ZV_TRUE;
}

std::atomic<int> g_connects{0};
zv_bool_t count_connect(zv_atsocket*)
{
    g_connects++;
    return ZV_TRUE;
}

// An AT socket whose inner serial port is the slave of `pty` (as COM2 of
// the port table); inner time-outs shortened so silent waits stay short.
zv_atsocket* open_modem(PtyPair& pty)
{
    setenv("ZV_SERIAL_COM2", pty.path.c_str(), 1);
    auto* at = static_cast<zv_atsocket*>(zv_type_new(&zv__atsocket, 0));
    if (!at)
        return nullptr;
    at->at.set_command = modem_commands;
    at->connect = count_connect;
    if (!zv_device_open(&at->at.device, ZV_SF_TCP)) {
        zv_type_delete(at);
        return nullptr;
    }
    zv_timeout to{};
    to.rd_timeout = 20;
    to.wr_timeout = 200;
    zv_device_control(at->at.dev, ZV_DCT_SET_TIMEOUT, &to);
    return at;
}

// The far end as a modem: answers "+++" with OK and "ATO\r" with CONNECT,
// and logs every byte it receives.
struct Modem {
    PtyPair& pty;
    std::atomic<bool> stop{false};
    std::mutex mtx;
    std::string log;
    std::thread th;
    explicit Modem(PtyPair& p) : pty(p)
    {
        th = std::thread([this] {
            std::string seen;
            while (!stop) {
                std::string in = pty.receive(1, 20);
                if (in.empty())
                    continue;
                seen += in;
                {
                    std::lock_guard<std::mutex> lock(mtx);
                    log += in;
                }
                for (const auto& [cmd, answer] : {std::pair<std::string, std::string>{"+++", "OK\r\n"},
                                                  std::pair<std::string, std::string>{"ATO\r", "CONNECT\r\n"}}) {
                    if (seen.size() >= cmd.size() && seen.compare(seen.size() - cmd.size(), cmd.size(), cmd) == 0) {
                        pty.send(answer);
                        seen.clear();
                    }
                }
            }
        });
    }
    ~Modem()
    {
        stop = true;
        th.join();
    }
    std::string received()
    {
        std::lock_guard<std::mutex> lock(mtx);
        return log;
    }
};

// One modem, opened once (each close of its port pauses a second): the
// response table, command mode against a data write on another thread, and
// the connect hook.
TEST(AtDevice, ModemOverPty)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    zv_atsocket* sock = open_modem(pty);
    ASSERT_NE(sock, nullptr);
    zv_atdevice* at = &sock->at;
    char name[8];
    EXPECT_STREQ(zv_device_target(at->dev), zv_serialport_info_name(1, name, sizeof name));

    struct Row {
        const char* name;
        std::string answer;
        const char* expected;
        int timeout;
        zv_s32_t want;
        const char* trace;
    } rows[] = {
        {"ERROR with CR LF", "ERROR\r\n", "OK;ERROR", 500, 1, nullptr},
        {"OK", "OK\r\n", "OK;ERROR", 500, 0, nullptr},
        {"echo line first", "AT\r\r\nOK\r\n", "OK;ERROR", 500, 0, nullptr},
        {"lines ended by CR alone", "AT\rOK\r", "OK;ERROR", 500, 0, nullptr},
        {"prefix of an alternative", "ER\r\nOKAY\r\n", "OK;ERROR", 150, 0, nullptr},
        {"CONNECT third", "\r\nCONNECT\r\n", "OK;ERROR;CONNECT", 500, 2, nullptr},
        {"silence", "", "OK;ERROR", 100, -1, nullptr},
        // A NUL (a line break condition, noise at power-up) is no answer at
        // all, neither alone nor ending a prefix of one.
        {"NUL byte", std::string(1, '\0'), "OK;ERROR", 150, -1, nullptr},
        {"prefix cut by a NUL", std::string("ERR\0OR\r\n", 8), "OK;ERROR", 150, -1, nullptr},
        {"NUL, then the answer", std::string("\0\r\nERROR\r\n", 10), "OK;ERROR", 500, 1, nullptr},
        {"line of 255 characters", std::string(255, 'A'), "OK", 3000, -1, "length err"},
        {"expected text too long", "OK\r\n", nullptr, 500, -1, "length err"},
    };
    const std::string tooLong(254, 'E');
    // Whatever an earlier answer left on the line: read until 20 ms of quiet.
    auto drain = [&] {
        char junk[256];
        while (zv_atdevice_read_cmd(at, junk, 255) > 0) {
        }
    };
    for (const Row& r : rows) {
        drain();
        pty.send(r.answer);
        TraceCapture cap;
        EXPECT_EQ(zv_atdevice_wait_cmdr(at, r.expected ? r.expected : tooLong.c_str(), r.timeout), r.want) << r.name;
        if (r.trace) {
            EXPECT_TRUE(cap.has(r.trace)) << r.name;
        }
    }

    // An unsolicited line, then the answer a byte at a time with gaps longer
    // than the port's read time-out: empty reads neither end the wait nor
    // break the line.
    drain();
    {
        std::thread trickle([&] {
            for (char c : std::string("RING\r\nOK\r\n")) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                pty.send(std::string(1, c));
            }
        });
        EXPECT_EQ(zv_atdevice_wait_cmdr(at, "OK;ERROR", 3000), 0);
        trickle.join();
    }

    // A copy of what was read never goes past ret_max.
    drain();
    pty.send("NO DIALTONE\r\n");
    zv_u8_t ret[8];
    memset(ret, 0xEE, sizeof ret);
    zv_s32_t ret_max = 4;
    EXPECT_EQ(zv_atdevice_read_cmd2(at, ret, &ret_max, "OK", 500), -1);
    EXPECT_EQ(ret_max, 4);
    EXPECT_EQ(std::string((char*)ret, 4), "NO D");
    EXPECT_EQ(ret[4], 0xEE);

    // Command mode: the modem answers its escape; a data write on another
    // thread waits until data mode is back.
    EXPECT_TRUE(zv_device_control(&at->device, ZV_SCT_CONNECT, ZV_P("10.0.0.1")));
    EXPECT_TRUE(zv_atdevice_status_test(at, ZV_ATS_CONNECTED));
    drain();
    {
        Modem modem(pty);
        ASSERT_TRUE(zv_atdevice_enter_attention(at));
        EXPECT_FALSE(zv_atdevice_status_test(at, ZV_ATS_PENETRATED));
        std::atomic<zv_s32_t> written{-100};
        std::thread writer([&] { written = zv_device_write(&at->device, nullptr, (void*)"DATA", 4); });
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // give a wrong write its chance
        EXPECT_EQ(written.load(), -100);
        EXPECT_EQ(modem.received(), "+++"); // held back
        const bool left = zv_atdevice_leave_attention(at);
        writer.join();
        ASSERT_TRUE(left);
        EXPECT_EQ(written.load(), 4);
        EXPECT_TRUE(zv_atdevice_status_test(at, ZV_ATS_PENETRATED));
        for (int i = 0; i < 100 && modem.received().size() < 11; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(modem.received(), "+++ATO\rDATA");
    }

    // Data read in data mode.
    drain();
    pty.send("xyz");
    char buf[4] = {};
    EXPECT_EQ(zv_device_read(&at->device, nullptr, buf, 3), 3);
    EXPECT_STREQ(buf, "xyz");

    // The connect hook runs only when the target or port changed.
    const int before = g_connects.load();
    EXPECT_TRUE(zv_device_control(&at->device, ZV_SCT_CONNECT, ZV_P("10.0.0.1")));
    EXPECT_EQ(g_connects.load(), before);
    EXPECT_TRUE(zv_device_control(&at->device, ZV_SCT_SET_PORT, ZV_P(6001)));
    EXPECT_TRUE(zv_device_control(&at->device, ZV_SCT_CONNECT, ZV_P("10.0.0.1")));
    EXPECT_EQ(g_connects.load(), before + 1);
    zv_u16_t port = 0;
    EXPECT_TRUE(zv_device_control(&at->device, ZV_SCT_PORT, &port));
    EXPECT_EQ(port, 6001);

    // A close ends a data read blocked on another thread (no time-out of its
    // own: no limit on attempts) with what had arrived.
    drain();
    {
        const zv_u32_t before = zv_device_read_count(at->dev);
        std::atomic<zv_s32_t> got{-100};
        char wide[8];
        std::thread reader([&] { got = zv_device_read(&at->device, nullptr, wide, 8); });
        pty.send("abc");
        for (int i = 0; i < 200 && zv_device_read_count(at->dev) - before < 3; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        zv_device_close(&at->device);
        reader.join();
        EXPECT_EQ(got.load(), 3);
        EXPECT_EQ(std::string(wide, 3), "abc");
    }

    zv_type_delete(sock);
    unsetenv("ZV_SERIAL_COM2");
}

// A scripted inner device: writes fail or succeed, reads give nothing.
struct Inner {
    bool write_ok = false;
    int writes = 0;
};
Inner* g_inner = nullptr;
zv_bool_t inner_control(zv_device*, zv_s32_t, zv_ptr_t) { return ZV_FALSE; }
zv_bool_t inner_open(zv_device*, zv_s32_t) { return ZV_TRUE; }
void inner_close(zv_device*) {}
zv_s32_t inner_write(zv_device*, zv_ptr_t, zv_ptr_t, zv_s32_t len)
{
    g_inner->writes++;
    return g_inner->write_ok ? len : -1;
}
zv_s32_t inner_read(zv_device*, zv_ptr_t, zv_ptr_t, zv_s32_t) { return 0; }
const zv_device_engine kInner = {inner_control, inner_open, inner_close, inner_write, inner_read};

zv_atsocket* socket_over_inner()
{
    auto* at = static_cast<zv_atsocket*>(zv_type_new(&zv__atsocket, 0));
    at->at.dev = static_cast<zv_device*>(zv_type_new(&zv__device, zv__device_param_engine, ZV_P(&kInner), 0));
    at->connect = count_connect;
    return at;
}

TEST(AtDevice, WithoutHookEnteringWritesNothingAndSucceeds)
{
    Inner inner;
    g_inner = &inner;
    inner.write_ok = true;
    zv_atsocket* at = socket_over_inner();
    ASSERT_TRUE(zv_device_open(&at->at.device, ZV_SF_TCP));
    at->at.set_command = nullptr;
    ASSERT_TRUE(zv_atdevice_enter_attention(&at->at));
    EXPECT_STREQ(at->at.cmd, "");
    EXPECT_TRUE(zv_atdevice_leave_attention(&at->at));
    EXPECT_EQ(inner.writes, 0);
    EXPECT_TRUE(zv_atdevice_status_test(&at->at, ZV_ATS_PENETRATED));
    zv_type_delete(at);
}

TEST(AtDevice, DeadInnerDeviceEndsAnUnlimitedWrite)
{
    Inner inner;
    g_inner = &inner;
    zv_atsocket* at = socket_over_inner();
    ASSERT_TRUE(zv_device_open(&at->at.device, ZV_SF_TCP));
    ASSERT_TRUE(zv_device_control(&at->at.device, ZV_SCT_CONNECT, ZV_P("host")));
    // Own time-outs 0: no limit on attempts.
    EXPECT_EQ(zv_device_write(&at->at.device, nullptr, (void*)"abc", 3), 0);
    EXPECT_EQ(inner.writes, 1);
    // A read that gets nothing in its attempts (own time-out 1000 ms over the
    // inner 500 ms: two) asks the handler, whose default says stop.
    zv_timeout to{};
    to.rd_timeout = 500;
    to.wr_timeout = 500;
    ASSERT_TRUE(zv_device_control(at->at.dev, ZV_DCT_SET_TIMEOUT, &to));
    to.rd_timeout = 1000;
    ASSERT_TRUE(zv_device_control(&at->at.device, ZV_DCT_SET_TIMEOUT, &to));
    char buf[4];
    for (zv_s32_t len : {3, 1}) // a single byte is no exception
        EXPECT_EQ(zv_device_read(&at->at.device, nullptr, buf, len), -1) << len;
    zv_type_delete(at);
}

// The modem takes the escape unconfirmed and never confirms the return to
// data mode (the scripted inner device reads nothing), so leaving command mode
// fails and the modem stays out of data mode with nobody commanding it. A
// transfer or a close must not then sit out the wait meant for a thread that
// holds command mode (over 22 s): nothing can bring data mode back.
zv_bool_t unconfirmed_leave(zv_atdevice* self, zv_atdevice_action action)
{
    return action == ZV_ATDEVICE_ENTER_ATTENTION_RESULT ? ZV_FALSE : modem_commands(self, action);
}

TEST(AtDevice, FailedLeaveDoesNotHoldTransfersOrClose)
{
    Inner inner;
    g_inner = &inner;
    inner.write_ok = true;
    for (bool closing : {false, true}) {
        zv_atsocket* at = socket_over_inner();
        at->at.set_command = unconfirmed_leave;
        ASSERT_TRUE(zv_device_open(&at->at.device, ZV_SF_TCP));
        ASSERT_TRUE(zv_device_control(&at->at.device, ZV_SCT_CONNECT, ZV_P("host")));
        ASSERT_TRUE(zv_atdevice_enter_attention(&at->at));
        EXPECT_FALSE(zv_atdevice_leave_attention(&at->at)); // no CONNECT within 1 s
        EXPECT_FALSE(zv_atdevice_status_test(&at->at, ZV_ATS_PENETRATED));
        const auto t0 = std::chrono::steady_clock::now();
        if (closing) {
            zv_device_close(&at->at.device);
        } else {
            EXPECT_EQ(zv_device_write(&at->at.device, nullptr, (void*)"abc", 3), 0);
        }
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(took, 2000) << (closing ? "close" : "write");
        EXPECT_FALSE(zv_atdevice_status_test(&at->at, ZV_ATS_CONNECTED));
        zv_type_delete(at);
    }
    g_inner = nullptr;
}

TEST(AtDevice, AtSocketKinds)
{
    Inner inner;
    g_inner = &inner;
    zv_atsocket* at = socket_over_inner();
    for (zv_s32_t kind : {(zv_s32_t)ZV_SF_ACCEPT, (zv_s32_t)ZV_SF_DOMAIN}) {
        TraceCapture cap;
        EXPECT_FALSE(zv_device_open(&at->at.device, kind));
        EXPECT_TRUE(cap.has("Not support"));
    }
    ASSERT_TRUE(zv_device_open(&at->at.device, ZV_SF_UDP));
    EXPECT_EQ(at->protocol, ZV_ATSOCKET_UDP);
    zv_device_close(&at->at.device);
    ASSERT_TRUE(zv_device_open(&at->at.device, ZV_SF_TCP));
    EXPECT_EQ(at->protocol, ZV_ATSOCKET_TCP);
    // Without a connect hook a connect fails and leaves it disconnected.
    at->connect = nullptr;
    EXPECT_FALSE(zv_device_control(&at->at.device, ZV_SCT_CONNECT, ZV_P("elsewhere")));
    EXPECT_FALSE(zv_atdevice_status_test(&at->at, ZV_ATS_CONNECTED));
    zv_type_delete(at);
}

// A connect that failed, or a link that a close dropped, is set up again on
// the next connect to the same target; only a live link is left alone.
std::atomic<bool> g_connect_ok{true};
zv_bool_t scripted_connect(zv_atsocket*)
{
    g_connects++;
    return g_connect_ok ? ZV_TRUE : ZV_FALSE;
}

TEST(AtDevice, ConnectToSameTargetRetriesUntilConnected)
{
    Inner inner;
    g_inner = &inner;
    inner.write_ok = true;
    zv_atsocket* at = socket_over_inner();
    at->connect = scripted_connect;
    ASSERT_TRUE(zv_device_open(&at->at.device, ZV_SF_TCP));
    struct Step {
        const char* name;
        bool reopen_first;
        bool hook_ok;
        bool want_result;
        int want_hook_runs;
        bool want_connected;
    } steps[] = {
        {"first connect fails", false, false, false, 1, false},
        {"retry, same target", false, true, true, 1, true},
        {"again while connected", false, true, true, 0, true},
        {"same target after close and open", true, true, true, 1, true},
    };
    for (const Step& s : steps) {
        if (s.reopen_first) {
            zv_device_close(&at->at.device);
            ASSERT_TRUE(zv_device_open(&at->at.device, ZV_SF_TCP));
        }
        g_connect_ok = s.hook_ok;
        const int before = g_connects.load();
        EXPECT_EQ(zv_device_control(&at->at.device, ZV_SCT_CONNECT, ZV_P("10.0.0.2")), s.want_result ? ZV_TRUE : ZV_FALSE)
            << s.name;
        EXPECT_EQ(g_connects.load() - before, s.want_hook_runs) << s.name;
        EXPECT_EQ(zv_atdevice_status_test(&at->at, ZV_ATS_CONNECTED) != 0, s.want_connected) << s.name;
        // Data flows exactly when the device says it is connected.
        EXPECT_EQ(zv_device_write(&at->at.device, nullptr, (void*)"abc", 3), s.want_connected ? 3 : 0) << s.name;
    }
    g_connect_ok = true;
    zv_type_delete(at);
}

} // namespace
