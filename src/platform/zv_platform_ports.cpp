// Port and process lookups from /proc. A port is matched exactly against the
// local address column of /proc/net/tcp and tcp6 (a text search for ":6001"
// would also find 60010, and remote ports). The socket inode then leads to
// the process through the "socket:[inode]" links under <root>/<pid>/fd.
#include "zv_platform_ports.h"

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace zvplatform {

namespace {

constexpr int kListenState = 0x0A;

struct SocketEntry {
    unsigned long inode = 0;
    int state = 0;
};

// Reads "<root>/net/<file>": one line per socket, the local address as
// "HEXADDR:HEXPORT" in the second column, the state in the fourth and the
// inode in the tenth. Lines that do not parse are skipped.
void readSockets(const std::string& path, int port, std::vector<SocketEntry>* out, bool* any)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line))
        return;  // missing file, or only the head line
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
        unsigned long inode = 0;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
            continue;
        const std::string::size_type colon = local.rfind(':');
        if (colon == std::string::npos || colon + 1 >= local.size())
            continue;
        char* end = nullptr;
        const unsigned long localPort = std::strtoul(local.c_str() + colon + 1, &end, 16);
        if (*end != '\0' || localPort != static_cast<unsigned long>(port))
            continue;
        if (any)
            *any = true;
        if (out)
            out->push_back(SocketEntry{inode, static_cast<int>(std::strtol(state.c_str(), nullptr, 16))});
    }
}

bool validPort(int port)
{
    return port > 0 && port <= 65535;
}

std::string readLink(const std::string& path)
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (n < 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

bool allDigits(const char* name)
{
    if (!*name)
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

// Whether one of pid's descriptors is the socket with this inode. A folder
// that cannot be read (another user's process) counts as no.
bool holdsSocket(const std::string& fdFolder, const std::string& wanted)
{
    DIR* dir = opendir(fdFolder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        if (!allDigits(entry->d_name))
            continue;
        if (readLink(fdFolder + "/" + entry->d_name) == wanted) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

PortProcess ownerOfInode(unsigned long inode, const std::string& root)
{
    PortProcess result;
    DIR* dir = opendir(root.c_str());
    if (!dir)
        return result;
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    while (dirent* entry = readdir(dir)) {
        if (!allDigits(entry->d_name))
            continue;
        const std::string pidFolder = root + "/" + entry->d_name;
        if (!holdsSocket(pidFolder + "/fd", wanted))
            continue;
        result.pid = std::atoi(entry->d_name);
        result.exePath = readLink(pidFolder + "/exe");
        result.status = Status::Ok;
        break;
    }
    closedir(dir);
    return result;
}

} // namespace

PortProcess findPortProcess(int port, const std::string& procRoot)
{
    PortProcess none;
    if (!validPort(port))
        return none;
    std::vector<SocketEntry> sockets;
    readSockets(procRoot + "/net/tcp", port, &sockets, nullptr);
    readSockets(procRoot + "/net/tcp6", port, &sockets, nullptr);
    // Listening sockets first: the server behind a port, not a client that
    // happens to hold a connection to it.
    for (int pass = 0; pass < 2; ++pass) {
        for (const SocketEntry& socket : sockets) {
            if (socket.inode == 0 || (pass == 0) != (socket.state == kListenState))
                continue;
            PortProcess owner = ownerOfInode(socket.inode, procRoot);
            if (owner.status == Status::Ok)
                return owner;
        }
    }
    return none;
}

bool isPortUsed(int port, const std::string& procRoot)
{
    if (!validPort(port))
        return false;
    bool any = false;
    readSockets(procRoot + "/net/tcp", port, nullptr, &any);
    if (!any)
        readSockets(procRoot + "/net/tcp6", port, nullptr, &any);
    return any;
}

Status killProcess(int pid, const std::string& exePath, const std::string& procRoot)
{
    if (pid <= 0 || exePath.empty())
        return Status::Failed;
    // Hold the process by a pidfd first, so the pid cannot be handed to
    // another process between the check of its program and the signal.
    const long pidfd = syscall(SYS_pidfd_open, pid, 0);
    if (pidfd < 0)
        return Status::Failed;
    Status status = Status::Failed;
    if (readLink(procRoot + "/" + std::to_string(pid) + "/exe") == exePath
        && syscall(SYS_pidfd_send_signal, static_cast<int>(pidfd), SIGKILL, nullptr, 0) == 0)
        status = Status::Ok;
    close(static_cast<int>(pidfd));
    return status;
}

Status killPortProcess(int port, const std::string& procRoot)
{
    const PortProcess owner = findPortProcess(port, procRoot);
    if (owner.status != Status::Ok)
        return Status::Failed;
    return killProcess(owner.pid, owner.exePath, procRoot);
}

std::string processCommandLine(int pid, const std::string& procRoot)
{
    if (pid <= 0)
        return std::string();
    std::ifstream in(procRoot + "/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    return text;
}

} // namespace zvplatform
