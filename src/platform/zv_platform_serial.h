// Serial ports through termios: opening by path or by a COM name, raw line
// settings, purging, and reads and writes bounded in time that a wake-up
// descriptor can end early (so closing the port on one thread ends a
// transfer blocked on another).
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>

#include "zv_platform.h"

namespace zvplatform {

enum class SerialParity { None, Even, Odd, Mark, Space };
enum class SerialStopBits { One, OneAndHalf, Two };
enum class SerialFlow { None, DtrDsr, RtsCts, XonXoff };

struct SerialSettings {
    uint32_t baudrate = 115200;
    int dataBits = 8; // 5 to 8
    SerialParity parity = SerialParity::None;
    SerialStopBits stopBits = SerialStopBits::One;
    SerialFlow flow = SerialFlow::None;
};

// Longest target name accepted.
constexpr size_t kSerialNameMax = 256;

// The device path of `target`: a name that starts with "/" as it stands;
// "COMn" from the environment variable ZV_SERIAL_COMn when set, else
// /dev/ttyS(n-1). Failed for other names and for names over kSerialNameMax
// characters (never cut).
Status serialDevicePath(const char* target, char* path, size_t max);
// Read-write, no controlling terminal, non-blocking, close-on-exec and
// exclusive (TIOCEXCL and a lock on the device); -1 with errno on failure,
// EWOULDBLOCK when the port is already open.
int serialOpen(const char* path);
// Turns `t` into raw mode with the settings' character size, parity,
// parity checking (INPCK), stop bits and flow control; the rate is left
// alone. False for what serialConfigure reports unsupported or a bad size.
bool serialFillTermios(termios* t, const SerialSettings& settings);
// Raw mode with parity checking (INPCK). Unsupported for 1.5 stop bits and
// DTR/DSR flow control; rates without a Bxxx constant use the kernel's
// arbitrary-rate call.
Status serialConfigure(int fd, const SerialSettings& settings);
// Reads the rate back (the arbitrary-rate form when there is one); 0 on
// failure.
uint32_t serialRate(int fd);
// Drops what is queued in both directions.
Status serialPurge(int fd);
int serialClose(int fd);

// A wake-up descriptor (an eventfd): a signal makes every transfer waiting
// on it return.
int wakeCreate();
void wakeSignal(int wake);
void wakeClose(int wake);

// Reads until `len` bytes are in, `timeoutMs` has passed (0: what has
// arrived), `wake` is signalled or the line hangs up. The count read, or -1
// on an error, a wake-up or a hang-up before any byte.
long serialRead(int fd, int wake, void* buf, size_t len, uint32_t timeoutMs);
// Writes until all `len` bytes are out or the time or a wake-up ends it. The
// count written, or -1 on an error or a wake-up before any byte.
long serialWrite(int fd, int wake, const void* buf, size_t len, uint32_t timeoutMs);

} // namespace zvplatform
