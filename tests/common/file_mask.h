// Sets the process's file mode creation mask for one scope, as a user's
// shell would have set it before starting the program.
#pragma once

#include <sys/stat.h>

#include <vector>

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

// A file a program writes under a mask: new, or replacing an older file.
struct MaskedFileCase
{
    const char* name;
    mode_t mask;
    int oldMode; // -1: no file there before
    int expected;
};

// A new file gets what the mask gives a new file (an account that keeps
// its files to itself gets 0600); a replaced one keeps the older file's mode.
inline const std::vector<MaskedFileCase>& maskedFileCases()
{
    static const std::vector<MaskedFileCase> cases = {
        {"new, mask 022", 022, -1, 0644},
        {"new, mask 002", 002, -1, 0664},
        {"new, mask 077", 077, -1, 0600},
        {"replacing a 0640 file, mask 002", 002, 0640, 0640},
    };
    return cases;
}

} // namespace zvtest
