// Sets the process's file mode creation mask for one scope, as a user's
// shell would have set it before starting the program.
#pragma once

#include <sys/stat.h>

namespace zvtest {

class FileMask
{
public:
    explicit FileMask(mode_t mask)
        : m_old(::umask(mask))
    {
    }
    ~FileMask() { ::umask(m_old); }
    FileMask(const FileMask&) = delete;
    FileMask& operator=(const FileMask&) = delete;

private:
    mode_t m_old;
};

// The permission bits of the file at path; -1 when it cannot be looked at.
inline int permissionBits(const char* path)
{
    struct stat st;
    return ::stat(path, &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace zvtest
