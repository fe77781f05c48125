// Lowers the soft limit of open files for a scope, so that a test can see
// what a process at its limit does.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>

namespace zvtest {

// Lowers the soft limit of open files so that `room` more can be opened, for
// its lifetime.
class DescriptorRoom
{
public:
    explicit DescriptorRoom(int room)
    {
        if (::getrlimit(RLIMIT_NOFILE, &m_old) != 0)
            return;
        // A new descriptor takes the lowest free number below the limit, so
        // the limit goes on the free number after the first `room` ones.
        int fd = 0;
        for (int free = 0; rlim_t(fd) < m_old.rlim_cur; ++fd)
            if (::fcntl(fd, F_GETFD) == -1 && free++ == room)
                break;
        rlimit lower = m_old;
        lower.rlim_cur = rlim_t(fd);
        m_set = ::setrlimit(RLIMIT_NOFILE, &lower) == 0;
    }
    ~DescriptorRoom()
    {
        if (m_set)
            ::setrlimit(RLIMIT_NOFILE, &m_old);
    }
    bool set() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};

} // namespace zvtest
