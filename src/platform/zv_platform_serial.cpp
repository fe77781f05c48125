/*
 * Turns a port name into a device path, opens and sets up the terminal, and moves bytes against a
 * deadline. The descriptor is non-blocking, so serialRead and serialWrite try the system call
 * first and turn to waitReady when nothing moves; there poll watches the line and the wake-up
 * descriptor together. Both return a partial count in place of an error once some bytes have
 * moved. serialConfigure sets the line through termios and leaves rates missing from kRates to the
 * kernel's arbitrary-rate call. The functions share no state; the caller holds the descriptors.
 */
#include "zv_platform_serial.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace zvplatform {

// Defined in zv_platform_serial_rate.cpp and declared by hand here; keep the parameters in step
// with it, or the link fails.
bool serialSetArbitraryRate(int fd, uint32_t rate);
uint32_t serialArbitraryRate(int fd);

namespace {

struct RateRow {
    uint32_t rate;
    speed_t code;
};

// A rate without a row is not refused: 250000 is not found, so serialConfigure passes it to
// serialSetArbitraryRate.
const RateRow kRates[] = {
    {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200}, {300, B300}, {600, B600},
    {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800}, {9600, B9600}, {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800},
    {500000, B500000}, {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

bool rateCode(uint32_t rate, speed_t* code)
{
    for (const RateRow& r : kRates) {
        if (r.rate == rate) {
            *code = r.code;
            return true;
        }
    }
    return false;
}

// Monotonic time, so setting the wall clock neither shortens nor stretches a deadline.
uint64_t nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// Waits for `events` on fd or a wake-up until the deadline. 1: ready,
// 2: the line hung up or failed, 0: time is up, -1: woken or failed.
int waitReady(int fd, int wake, short events, uint64_t deadline)
{
    for (;;) {
        const uint64_t now = nowMs();
        // poll takes an int, so a long wait is cut into slices of at most 60000 ms: 90000 ms left
        // gives 60000, then 30000. Past the deadline the wait is 0, which still looks at the
        // descriptors once.
        const int wait = now >= deadline ? 0 : static_cast<int>(deadline - now > 60000 ? 60000 : deadline - now);
        pollfd fds[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
        const int n = poll(fds, wake >= 0 ? 2 : 1, wait);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // Tested first, so a wake-up wins over data that is ready. The event count is not read, so
        // the descriptor stays readable for other transfers that share it.
        if (wake >= 0 && (fds[1].revents & POLLIN))
            return -1;
        // Comes before the hang-up test so that bytes which arrived before the line dropped are
        // still read.
        if (fds[0].revents & events)
            return 1;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return 2;
        if (n == 0 && nowMs() >= deadline)
            return 0;
    }
}

} // namespace

Status serialDevicePath(const char* target, char* path, size_t max)
{
    if (!target || !*target || strlen(target) > kSerialNameMax || max == 0)
        return Status::Failed;
    if (target[0] == '/') {
        if (strlen(target) >= max)
            return Status::Failed;
        strcpy(path, target);
        return Status::Ok;
    }
    if (strncasecmp(target, "COM", 3) != 0 || !target[3])
        return Status::Failed;
    char* end = nullptr;
    errno = 0;
    const long n = strtol(target + 3, &end, 10);
    if (errno || *end || n < 1 || n > 255)
        return Status::Failed;
    char var[32];
    snprintf(var, sizeof var, "ZV_SERIAL_COM%ld", n);
    const char* mapped = getenv(var);
    // COM3 takes ZV_SERIAL_COM3 if that is set and not empty, else /dev/ttyS2, since ttyS counts
    // from 0.
    const int len = mapped && *mapped ? snprintf(path, max, "%s", mapped) : snprintf(path, max, "/dev/ttyS%ld", n - 1);
    // snprintf returns the length it needed, so a path that did not fit is refused and not used
    // cut short.
    return (len > 0 && static_cast<size_t>(len) < max) ? Status::Ok : Status::Failed;
}

int serialOpen(const char* path)
{
    const int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The terminal's exclusive mode does not stop a privileged process, so
    // a lock on the device keeps a port from being opened twice by anyone.
    if (ioctl(fd, TIOCEXCL) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, by which the caller tells a busy port from other failures.
        const int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

bool serialFillTermios(termios* t, const SerialSettings& s)
{
    if (s.stopBits == SerialStopBits::OneAndHalf || s.flow == SerialFlow::DtrDsr || s.dataBits < 5 || s.dataBits > 8)
        return false;
    cfmakeraw(t);
    // cfmakeraw leaves some flags of the port's earlier use, such as IXOFF and CRTSCTS, so they
    // are cleared before the wanted ones are set.
    t->c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t->c_iflag |= INPCK;
    t->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // The range check above keeps the index within 0 to 3: 7 data bits pick kSizes[2], CS7. CLOCAL
    // makes the line ignore the modem status lines.
    t->c_cflag |= kSizes[s.dataBits - 5] | CREAD | CLOCAL;
    switch (s.parity) {
    case SerialParity::None: break;
    case SerialParity::Even: t->c_cflag |= PARENB; break;
    case SerialParity::Odd: t->c_cflag |= PARENB | PARODD; break;
    // CMSPAR makes the parity bit constant: 1 together with PARODD, 0 without it.
    case SerialParity::Mark: t->c_cflag |= PARENB | PARODD | CMSPAR; break;
    case SerialParity::Space: t->c_cflag |= PARENB | CMSPAR; break;
    }
    if (s.stopBits == SerialStopBits::Two)
        t->c_cflag |= CSTOPB;
    if (s.flow == SerialFlow::RtsCts)
        t->c_cflag |= CRTSCTS;
    else if (s.flow == SerialFlow::XonXoff)
        t->c_iflag |= IXON | IXOFF;
    // With both at 0 a read returns at once, even with nothing; the waiting is left to waitReady,
    // where the deadline and the wake-up apply.
    t->c_cc[VMIN] = 0;
    t->c_cc[VTIME] = 0;
    return true;
}

Status serialConfigure(int fd, const SerialSettings& s)
{
    if (s.stopBits == SerialStopBits::OneAndHalf || s.flow == SerialFlow::DtrDsr)
        return Status::Unsupported;
    termios t;
    if (tcgetattr(fd, &t) != 0 || !serialFillTermios(&t, s))
        return Status::Failed;
    const uint32_t rate = s.baudrate ? s.baudrate : 115200;
    speed_t code;
    const bool standard = rateCode(rate, &code);
    if (standard) {
        cfsetispeed(&t, code);
        cfsetospeed(&t, code);
    }
    if (tcsetattr(fd, TCSANOW, &t) != 0)
        return Status::Failed;
    // Has to follow tcsetattr: it reads the current settings back and changes just the rate, so
    // the raw mode set above is kept.
    if (!standard && !serialSetArbitraryRate(fd, rate))
        return Status::Failed;
    return Status::Ok;
}

uint32_t serialRate(int fd)
{
    return serialArbitraryRate(fd);
}

Status serialPurge(int fd)
{
    return tcflush(fd, TCIOFLUSH) == 0 ? Status::Ok : Status::Failed;
}

int serialClose(int fd)
{
    return close(fd);
}

int wakeCreate()
{
    return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

void wakeSignal(int wake)
{
    // The count stays above zero until it is read, so a signal sent before a transfer starts to
    // wait is not lost.
    const uint64_t one = 1;
    if (wake >= 0) {
        ssize_t n;
        do
            n = write(wake, &one, sizeof one);
        while (n < 0 && errno == EINTR);
    }
}

void wakeClose(int wake)
{
    if (wake >= 0)
        close(wake);
}

long serialRead(int fd, int wake, void* buf, size_t len, uint32_t timeoutMs)
{
    const uint64_t deadline = nowMs() + timeoutMs;
    size_t done = 0;
    bool polledReady = false;
    // The first read comes before the first wait, so queued bytes are returned even with a
    // time-out of 0 or a wake-up pending.
    while (done < len) {
        const ssize_t n = read(fd, static_cast<char*>(buf) + done, len - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            polledReady = false;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return done ? static_cast<long>(done) : -1;
        // A raw line reads 0 bytes when it is merely empty; right after poll
        // said it was readable it means the line has hung up, and poll would
        // keep saying so.
        if (n == 0 && polledReady)
            return done ? static_cast<long>(done) : -1;
        const int ready = waitReady(fd, wake, POLLIN, deadline);
        polledReady = ready == 1;
        if (ready < 0 || ready == 2)
            return done ? static_cast<long>(done) : -1;
        // Time running out is no error: the result is the count so far, 0 when nothing came.
        if (ready == 0)
            break;
    }
    return static_cast<long>(done);
}

long serialWrite(int fd, int wake, const void* buf, size_t len, uint32_t timeoutMs)
{
    const uint64_t deadline = nowMs() + timeoutMs;
    size_t done = 0;
    // The kernel may take part of the buffer: if 60 of 100 bytes go, the next write starts at
    // offset 60 with 40 left.
    while (done < len) {
        const ssize_t n = write(fd, static_cast<const char*>(buf) + done, len - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return done ? static_cast<long>(done) : -1;
        const int ready = waitReady(fd, wake, POLLOUT, deadline);
        if (ready < 0 || ready == 2)
            return done ? static_cast<long>(done) : -1;
        if (ready == 0)
            break;
    }
    return static_cast<long>(done);
}

} // namespace zvplatform
