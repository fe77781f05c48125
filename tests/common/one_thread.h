// Waits until this process runs on one thread, before a fork whose child
// goes on with more than exec(). A child forked while another thread holds
// a lock (glib's slice allocator while a finished Qt thread tears down its
// event loop, say) inherits that lock held and waits on it forever.
#pragma once

#include <dirent.h>
#include <time.h>

namespace zvtest {

inline int threadsOfThisProcess()
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(tasks);
    return count;
}

// True once this is the only thread; false when others still run after
// timeoutMs (or the count cannot be read).
inline bool waitForOneThread(int timeoutMs)
{
    for (int waited = 0;; waited += 5) {
        const int threads = threadsOfThisProcess();
        if (threads == 1)
            return true;
        if (threads < 0 || waited >= timeoutMs)
            return false;
        const timespec step{0, 5 * 1000 * 1000};
        ::nanosleep(&step, nullptr);
    }
}

} // namespace zvtest
