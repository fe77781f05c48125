// Processes behind local TCP ports, from /proc: which process owns a port,
// whether a port is in use, killing that process, reading a command line.
// The /proc root is a parameter so that tests can use a fixture tree.
#pragma once

#include <string>

#include "zv_platform.h"

namespace zvplatform {

struct PortProcess {
    Status status = Status::Failed;  // Ok when a process was found
    int pid = 0;
    std::string exePath;  // what <root>/<pid>/exe names
};

// The process owning a TCP socket (IPv4 or IPv6) whose local port is
// exactly `port`; a listening socket wins over other states. Failed when no
// socket has that port or no readable process holds it.
PortProcess findPortProcess(int port, const std::string& procRoot = "/proc");

// Whether any TCP socket (IPv4 or IPv6, any user's) has `port` as its local
// port, answered from <root>/net/tcp and tcp6.
bool isPortUsed(int port, const std::string& procRoot = "/proc");

// SIGKILL to pid, only while <root>/<pid>/exe still names exePath. Failed
// when it names something else, the process is gone or the signal fails.
Status killProcess(int pid, const std::string& exePath, const std::string& procRoot = "/proc");

// findPortProcess, then killProcess with what it found.
Status killPortProcess(int port, const std::string& procRoot = "/proc");

// The command line of pid with its arguments separated by blanks; empty
// when it cannot be read.
std::string processCommandLine(int pid, const std::string& procRoot = "/proc");

} // namespace zvplatform
