// Runs a piece of a test in a forked child that can make no thread: the
// child becomes an unprivileged user (a root process is exempt from the
// limit) whose process limit is already reached, so pthread_create fails
// with EAGAIN there as it does in a process at the system's limit.
#pragma once

#include <errno.h>
#include <grp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "one_thread.h"

namespace zvtest {

// What a child run gave.
enum class ChildEnd {
    Passed,      // the body returned true
    Failed,      // the body returned false
    Threw,       // an exception left the body
    Died,        // the child ended by a signal (an abort, say)
    Unavailable, // no such child can be made here (not root, no limit)
};

inline ChildEnd runWithoutThreadRoom(const std::function<bool()>& body)
{
    if (::geteuid() != 0)
        return ChildEnd::Unavailable;
    // Best effort: a thread still ending may hold a lock the child needs.
    waitForOneThread(2000);
    const pid_t pid = ::fork();
    if (pid < 0)
        return ChildEnd::Unavailable;
    if (pid == 0) {
        const gid_t nogroup = 65534;
        const uid_t nobody = 65534;
        const rlimit none{0, 0};
        if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0
            || ::setrlimit(RLIMIT_NPROC, &none) != 0)
            ::_exit(3);
        pthread_t probe;
        if (::pthread_create(&probe, nullptr, [](void*) -> void* { return nullptr; }, nullptr) == 0) {
            ::pthread_join(probe, nullptr);
            ::_exit(3);
        }
        // The child never returns into the test runner: a forked copy of it
        // would run on without the parent's threads.
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return ChildEnd::Unavailable;
    }
    if (WIFSIGNALED(status))
        return ChildEnd::Died;
    switch (WEXITSTATUS(status)) {
    case 0:
        return ChildEnd::Passed;
    case 2:
        return ChildEnd::Threw;
    case 3:
        return ChildEnd::Unavailable;
    default:
        return ChildEnd::Failed;
    }
}

} // namespace zvtest
