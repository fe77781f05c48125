#include "zv_platform_filemode.h"

#include <cstdio>
#include <cstring>

namespace zvplatform {

namespace {

// The mask from the process's status file ("Umask:\t0022"); -1 when the
// line is missing.
int readUmask()
{
    FILE* f = std::fopen("/proc/self/status", "re");
    if (!f)
        return -1;
    char line[256];
    int mask = -1;
    while (std::fgets(line, sizeof line, f)) {
        unsigned value = 0;
        if (std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &value) == 1) {
            mask = int(value & 0777);
            break;
        }
    }
    std::fclose(f);
    return mask;
}

} // namespace

unsigned createdFileMode(unsigned requested)
{
    const int mask = readUmask();
    return requested & 0777 & ~unsigned(mask < 0 ? 0077 : mask);
}

} // namespace zvplatform
