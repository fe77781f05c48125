// Serial port device over a pty pair. Every close of a port pauses one
// second, so the device-level cases share one open port per test.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "pty_pair.h"
#include "trace_capture.h"
#include "zv_platform_serial.h"
#include "zv_serialport.h"

namespace {

using Clock = std::chrono::steady_clock;

long ms_since(Clock::time_point t)
{
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// The termios each line setting makes. A pty keeps only part of it (the
// kernel forces CS8 and no parity on a pseudo-terminal), so the full table
// runs over the settings' termios; the pty read-back checks what it keeps.
TEST(SerialLine, FlagsReadBackThroughTermios)
{
    using namespace zvplatform;
    struct Row {
        SerialSettings s;
        tcflag_t csize;
        tcflag_t cflag_set;   // bits that must be set
        tcflag_t cflag_clear; // bits that must be clear
        tcflag_t iflag_set;
    } rows[] = {
        {{115200, 8, SerialParity::None, SerialStopBits::One, SerialFlow::None}, CS8, CREAD | CLOCAL,
         PARENB | CSTOPB | CRTSCTS, INPCK},
        {{9600, 7, SerialParity::Even, SerialStopBits::Two, SerialFlow::None}, CS7, PARENB | CSTOPB, PARODD | CMSPAR,
         INPCK},
        {{9600, 6, SerialParity::Odd, SerialStopBits::One, SerialFlow::RtsCts}, CS6, PARENB | PARODD | CRTSCTS,
         CMSPAR | CSTOPB, INPCK},
        {{9600, 5, SerialParity::Mark, SerialStopBits::One, SerialFlow::XonXoff}, CS5, PARENB | PARODD | CMSPAR, CSTOPB,
         INPCK | IXON | IXOFF},
        {{9600, 8, SerialParity::Space, SerialStopBits::One, SerialFlow::None}, CS8, PARENB | CMSPAR, PARODD, INPCK},
    };
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    for (const Row& r : rows) {
        termios t;
        ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
        t.c_lflag |= ICANON | ECHO;
        ASSERT_TRUE(serialFillTermios(&t, r.s));
        EXPECT_EQ(t.c_cflag & CSIZE, r.csize) << r.s.dataBits;
        EXPECT_EQ(t.c_cflag & r.cflag_set, r.cflag_set) << r.s.dataBits;
        EXPECT_EQ(t.c_cflag & r.cflag_clear, 0u) << r.s.dataBits;
        EXPECT_EQ(t.c_iflag & r.iflag_set, r.iflag_set) << r.s.dataBits;
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(t.c_cc[VMIN], 0);

        ASSERT_EQ(serialConfigure(pty.slave, r.s), Status::Ok);
        termios back;
        ASSERT_EQ(tcgetattr(pty.slave, &back), 0);
        EXPECT_EQ(back.c_cflag & (CSTOPB | CRTSCTS), t.c_cflag & (CSTOPB | CRTSCTS)) << r.s.dataBits;
        EXPECT_EQ(back.c_iflag & (INPCK | IXON | IXOFF), t.c_iflag & (INPCK | IXON | IXOFF)) << r.s.dataBits;
        EXPECT_EQ(serialRate(pty.slave), r.s.baudrate);
    }
    termios t;
    SerialSettings nine;
    nine.dataBits = 9;
    EXPECT_FALSE(serialFillTermios(&t, nine));
    SerialSettings odd;
    odd.baudrate = 625000;
    ASSERT_EQ(serialConfigure(pty.slave, odd), Status::Ok);
    EXPECT_EQ(serialRate(pty.slave), 625000u);
    odd.stopBits = SerialStopBits::OneAndHalf;
    EXPECT_EQ(serialConfigure(pty.slave, odd), Status::Unsupported);
    odd.stopBits = SerialStopBits::One;
    odd.flow = SerialFlow::DtrDsr;
    EXPECT_EQ(serialConfigure(pty.slave, odd), Status::Unsupported);
}

TEST(SerialLine, PortNames)
{
    using namespace zvplatform;
    char path[300];
    unsetenv("ZV_SERIAL_COM7");
    ASSERT_EQ(serialDevicePath("COM7", path, sizeof path), Status::Ok);
    EXPECT_STREQ(path, "/dev/ttyS6");
    setenv("ZV_SERIAL_COM7", "/dev/pts/99", 1);
    ASSERT_EQ(serialDevicePath("COM7", path, sizeof path), Status::Ok);
    EXPECT_STREQ(path, "/dev/pts/99");
    unsetenv("ZV_SERIAL_COM7");
    ASSERT_EQ(serialDevicePath("/dev/ttyUSB0", path, sizeof path), Status::Ok);
    EXPECT_STREQ(path, "/dev/ttyUSB0");
    for (const char* bad : {"", "COM", "COM0", "COMx", "ttyS0", "COM1a"})
        EXPECT_EQ(serialDevicePath(bad, path, sizeof path), Status::Failed) << bad;
    const std::string longName = "/dev/" + std::string(252, 'a'); // 257 characters
    EXPECT_EQ(serialDevicePath(longName.c_str(), path, sizeof path), Status::Failed);
    char small[12]; // room for 11 characters and the end
    EXPECT_EQ(serialDevicePath("/dev/ttyS11", small, sizeof small), Status::Ok);
    EXPECT_EQ(serialDevicePath("/dev/ttyS100", small, sizeof small), Status::Failed);

    char name[8];
    EXPECT_STREQ(zv_serialport_info_name(1, name, sizeof name), "COM2");
    EXPECT_STREQ(zv_serialport_info_name(2, name, sizeof name), "COM1");
    EXPECT_EQ(zv_serialport_info(0).baudrate, 625000u);
    zv_serialport_info_t saved = zv_serialport_info(2);
    zv_serialport_info_t changed = saved;
    changed.number = 12;
    zv_serialport_info_reset(2, &changed);
    EXPECT_STREQ(zv_serialport_info_name(2, name, 4), "COM");
    zv_serialport_info_reset(2, &saved);
}

// Opens that fail never get as far as a close, so they cost no pause.
TEST(SerialPort, OpenFailures)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // Paths that are no terminal: a regular file, a folder, a FIFO, a
    // character device.
    const std::string home = getenv("HOME") ? getenv("HOME") : "/tmp";
    const std::string regular = home + "/zv-not-a-port", fifo = home + "/zv-fifo-port";
    std::ofstream(regular) << "x";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Row {
        const char* target;
        zv_u32_t flag;
        const char* trace;
    } rows[] = {
        {nullptr, 0, "please set serialport name"},
        {"COMx", 0, "open serialport fail"},
        {"/dev/zv-no-such-port", 0, "open serialport fail"},
        {regular.c_str(), 0, "open serialport fail"},
        {home.c_str(), 0, "open serialport fail"},
        {fifo.c_str(), 0, "open serialport fail"},
        {"/dev/null", 0, "open serialport fail"},
        {pty.path.c_str(), ZV_SPF_STOPBITS1_5, "Not support"},
        {pty.path.c_str(), ZV_SPF_FLOWCONTROL_DTR_DSR, "Not support"},
    };
    for (const Row& r : rows) {
        zv_serialport* sp = zv_serialport_new(r.target, r.flag);
        ASSERT_NE(sp, nullptr);
        TraceCapture cap;
        EXPECT_FALSE(zv_device_open(&sp->device, -1)) << r.trace;
        EXPECT_TRUE(cap.has(r.trace)) << r.trace << " / " << cap.text();
        EXPECT_EQ(sp->fd, -1);
        zv_type_delete(sp);
    }
    unlink(fifo.c_str());
    unlink(regular.c_str());
}

// A port is never shared: while one device has it open a second open fails,
// even for a user whom the terminal's own exclusive mode lets through (root),
// and it opens again once the first has let go.
TEST(SerialPort, BusyPortRefusesASecondOpen)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    zv_serialport* first = zv_serialport_new(pty.path.c_str(), 0);
    zv_serialport* second = zv_serialport_new(pty.path.c_str(), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(zv_device_open(&first->device, -1));
    {
        TraceCapture cap;
        EXPECT_FALSE(zv_device_open(&second->device, -1));
        EXPECT_TRUE(cap.has("open serialport fail")) << cap.text();
        EXPECT_EQ(second->fd, -1);
    }
    zv_device_close(&first->device);
    EXPECT_TRUE(zv_device_open(&second->device, -1));
    zv_type_delete(second);
    zv_type_delete(first);
}

// One port, opened as "COM2" through the environment, 7E2 at a rate set
// while closed; reads and writes against the far end; finally a read blocked
// on a second thread ends when the port closes.
TEST(SerialPort, OpenTransferAndCloseUnderBlockedRead)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    setenv("ZV_SERIAL_COM2", pty.path.c_str(), 1);
    zv_serialport* sp = zv_serialport_new("COM2", ZV_SPF_DATABITS7 | ZV_SPF_PARITY_EVEN | ZV_SPF_STOPBITS2);
    ASSERT_NE(sp, nullptr);
    zv_device* dev = &sp->device;
    EXPECT_TRUE(zv_device_control(dev, ZV_SPCT_SET_STATE, ZV_P(9600)));
    zv_timeout to{};
    to.rd_timeout = 150;
    to.wr_timeout = 100;
    EXPECT_TRUE(zv_device_control(dev, ZV_DCT_SET_TIMEOUT, &to));
    ASSERT_TRUE(zv_device_open(dev, -1));

    // 7 data bits and even parity are in the termios the port was given
    // (the line table above); a pty keeps the stop bits and the rate.
    termios t;
    ASSERT_EQ(tcgetattr(sp->fd, &t), 0);
    EXPECT_EQ(t.c_cflag & CSTOPB, (tcflag_t)CSTOPB);
    EXPECT_EQ(t.c_iflag & INPCK, (tcflag_t)INPCK);
    EXPECT_EQ(cfgetospeed(&t), (speed_t)B9600);
    EXPECT_EQ(sp->baudrate, 9600u);
    EXPECT_EQ(fcntl(sp->fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    {
        TraceCapture cap;
        EXPECT_FALSE(zv_device_control(dev, ZV_SPCT_STATE, nullptr));
        EXPECT_TRUE(cap.has("Not support"));
    }
    EXPECT_TRUE(zv_device_control(dev, ZV_SPCT_SET_STATE, ZV_P(19200)));
    ASSERT_EQ(tcgetattr(sp->fd, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), (speed_t)B19200);
    EXPECT_EQ(t.c_cflag & CSTOPB, (tcflag_t)CSTOPB); // the flag stays
    EXPECT_EQ(dev->flag, (zv_u32_t)(ZV_SPF_DATABITS7 | ZV_SPF_PARITY_EVEN | ZV_SPF_STOPBITS2));

    // Writes reach the far end.
    EXPECT_EQ(zv_device_write(dev, nullptr, (void*)"ATZ\r", 4), 4);
    EXPECT_EQ(pty.receive(4), "ATZ\r");

    struct Row {
        const char* name;
        std::string far_end; // what the far end has sent before the read
        zv_u32_t rd_timeout;
        zv_s32_t want;
        long min_ms, max_ms;
    } rows[] = {
        {"all ten", "0123456789", 150, 10, 0, 140},
        {"4 of 10 then silence", "abcd", 150, 4, 140, 1000},
        {"silence", "", 150, 0, 140, 1000},
        {"no wait returns what has arrived", "xyz", 0, 3, 0, 100},
        {"flood: only what was asked", std::string(1000, 'F'), 150, 10, 0, 140},
    };
    for (const Row& r : rows) {
        tcflush(sp->fd, TCIFLUSH);
        to.rd_timeout = r.rd_timeout;
        ASSERT_TRUE(zv_device_control(dev, ZV_DCT_SET_TIMEOUT, &to));
        pty.send(r.far_end);
        if (!r.far_end.empty()) {
            pollfd p{sp->fd, POLLIN, 0}; // the bytes are on the line
            poll(&p, 1, 1000);
        }
        char buf[11] = {};
        const auto t0 = Clock::now();
        EXPECT_EQ(zv_device_read(dev, nullptr, buf, 10), r.want) << r.name;
        const long took = ms_since(t0);
        EXPECT_GE(took, r.min_ms) << r.name;
        EXPECT_LE(took, r.max_ms) << r.name;
        if (r.want > 0) {
            EXPECT_EQ(std::string(buf, r.want), r.far_end.substr(0, r.want)) << r.name;
        }
    }

    tcflush(sp->fd, TCIFLUSH);
    to.rd_timeout = 60000;
    ASSERT_TRUE(zv_device_control(dev, ZV_DCT_SET_TIMEOUT, &to));
    std::atomic<zv_s32_t> result{1000};
    std::thread reader([&] {
        char buf[8];
        result = zv_device_read(dev, nullptr, buf, 8);
    });
    while (!zv_device_status_test(dev, ZV_DS_READING))
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto t0 = Clock::now();
    zv_device_close(dev);
    reader.join();
    EXPECT_EQ(result.load(), -1);
    EXPECT_GE(ms_since(t0), 950); // the close's pause
    EXPECT_EQ(sp->fd, -1);
    {
        TraceCapture cap;
        char c;
        EXPECT_EQ(zv_serialport_read(sp, nullptr, &c, 1), -1);
        EXPECT_TRUE(cap.has("Error comm handle"));
    }
    zv_type_delete(sp);
    unsetenv("ZV_SERIAL_COM2");
}

// The far end hanging up (a cable pulled, the other program gone) ends
// transfers at once, however long their time-outs: the line must not be
// polled in a loop until the port is closed. (The kernel drops what was
// still unread when the line hangs up, so there is nothing left to get.)
TEST(SerialPort, FarEndHangingUpEndsTransfersAtOnce)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    zv_serialport* sp = zv_serialport_new(pty.path.c_str(), 0);
    ASSERT_NE(sp, nullptr);
    zv_device* dev = &sp->device;
    zv_timeout to{};
    to.rd_timeout = 5000;
    to.wr_timeout = 5000;
    ASSERT_TRUE(zv_device_control(dev, ZV_DCT_SET_TIMEOUT, &to));
    ASSERT_TRUE(zv_device_open(dev, -1));
    close(pty.master);
    pty.master = -1;

    struct Row {
        const char* name;
        bool write;
    } rows[] = {
        {"read", false},
        {"read again", false},
        {"write", true},
    };
    for (const Row& r : rows) {
        char buf[8] = "abcdefg";
        const auto t0 = Clock::now();
        auto transfer = std::async(std::launch::async, [&] {
            return r.write ? zv_device_write(dev, nullptr, buf, 8) : zv_device_read(dev, nullptr, buf, 8);
        });
        if (transfer.wait_for(std::chrono::milliseconds(2000)) != std::future_status::ready) {
            zv_device_close(dev); // ends the transfer, so the test itself ends
            transfer.get();
            zv_type_delete(sp);
            FAIL() << r.name << ": did not end after the far end hung up";
        }
        EXPECT_EQ(transfer.get(), -1) << r.name;
        EXPECT_LT(ms_since(t0), 1000) << r.name;
    }
    zv_type_delete(sp);
}

} // namespace
