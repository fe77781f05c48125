// Linux side of the process services: /proc for discovery, kill(2) for
// ending, fork/exec for detached starts. Runs on whatever thread calls it
// (the installer uses pool threads); nothing here keeps state.
#include "zv_platform_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zvplatform {

namespace {

bool insideFolder(const std::string& path, std::string folder)
{
    if (folder.empty())
        return false;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder == "/")
        return path.size() > 1 && path[0] == '/';
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
        && path[folder.size()] == '/';
}

bool ownedByUs(int pid)
{
    struct stat st;
    const std::string dir = "/proc/" + std::to_string(pid);
    return ::stat(dir.c_str(), &st) == 0 && st.st_uid == ::getuid();
}

// Waits until the process is gone or the deadline passes. A zombie counts as
// gone: it runs no code any more and its executable link is empty.
bool waitGone(int pid, const std::string& exe, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (processExecutable(pid) != exe)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The folders as given and as the kernel names them: /proc reports an
// executable with every symbolic link resolved, so a folder reached through
// a link (a linked home, say) would never match a program running in it.
std::vector<std::string> withResolvedFolders(const std::vector<std::string>& folders)
{
    std::vector<std::string> out = folders;
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        if (char* real = ::realpath(folder.c_str(), nullptr)) {
            out.emplace_back(real);
            std::free(real);
        }
    }
    return out;
}

} // namespace

std::string processExecutable(int pid)
{
    if (pid <= 0)
        return {};
    char buf[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string exe(buf, static_cast<size_t>(n));
    static const std::string deleted = " (deleted)";
    if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
        exe.resize(exe.size() - deleted.size());
    return exe;
}

std::vector<ProcessInfo> processesInside(const std::vector<std::string>& folders)
{
    std::vector<ProcessInfo> found;
    const std::vector<std::string> resolved = withResolvedFolders(folders);
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    const int self = static_cast<int>(::getpid());
    while (dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (!end || *end != '\0' || pid <= 0 || pid > INT_MAX || pid == self)
            continue;
        if (!ownedByUs(static_cast<int>(pid)))
            continue;
        const std::string exe = processExecutable(static_cast<int>(pid));
        if (exe.empty())
            continue;
        for (const std::string& folder : resolved) {
            if (insideFolder(exe, folder)) {
                found.push_back({static_cast<int>(pid), exe});
                break;
            }
        }
    }
    ::closedir(proc);
    std::sort(found.begin(), found.end(), [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
    return found;
}

Status endProcess(int pid, const std::string& exe, int graceMs)
{
    if (pid <= 0 || exe.empty())
        return Status::Failed;
    if (processExecutable(pid) != exe)
        return Status::Ok; // gone already, or the pid now belongs to another program
    // Another account's program is not ours to end; errno says nothing here,
    // so only a pid gone between the two looks counts as done.
    if (!ownedByUs(pid))
        return processExecutable(pid) != exe ? Status::Ok : Status::Failed;
    if (::kill(pid, SIGTERM) != 0)
        return errno == ESRCH ? Status::Ok : Status::Failed;
    if (waitGone(pid, exe, graceMs))
        return Status::Ok;
    if (processExecutable(pid) != exe)
        return Status::Ok;
    if (::kill(pid, SIGKILL) != 0)
        return errno == ESRCH ? Status::Ok : Status::Failed;
    return waitGone(pid, exe, 1000) ? Status::Ok : Status::Failed;
}

Status startDetached(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workdir, std::string* error, const std::vector<std::string>& setEnv)
{
    std::vector<std::string> store;
    store.reserve(args.size() + 1);
    store.push_back(program);
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    // The environment is made before the fork: only async-signal-safe calls
    // may run between fork and exec.
    std::vector<std::string> envStore = setEnv;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        const size_t nameLength = eq ? size_t(eq - *e) + 1 : std::strlen(*e);
        bool replaced = false;
        for (const std::string& s : setEnv)
            replaced = replaced || s.compare(0, nameLength, *e, nameLength) == 0;
        if (!replaced)
            envStore.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& s : envStore)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful
    // exec closes it (close-on-exec) and the parent reads nothing.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        if (error)
            *error = std::strerror(errno);
        return Status::Failed;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        if (error)
            *error = std::strerror(err);
        return Status::Failed;
    }
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::close(fds[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 127 : 0);
        int err = 0;
        if (!workdir.empty() && ::chdir(workdir.c_str()) != 0) {
            err = errno;
        } else {
            ::execve(program.c_str(), argv.data(), envp.data());
            err = errno;
        }
        ssize_t ignored = ::write(fds[1], &err, sizeof err);
        (void)ignored;
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = ::read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    if (n == static_cast<ssize_t>(sizeof err)) {
        if (error)
            *error = std::strerror(err);
        return Status::Failed;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error)
            *error = "could not start a process";
        return Status::Failed;
    }
    return Status::Ok;
}

bool libraryAvailable(const std::string& soname)
{
    void* handle = ::dlopen(soname.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

bool isExecutableFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace zvplatform
