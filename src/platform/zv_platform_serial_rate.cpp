// The kernel's arbitrary-rate interface (termios2 with BOTHER). It lives in
// its own file because <asm/termbits.h> and <termios.h> cannot meet in one
// translation unit.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

namespace zvplatform {

bool serialSetArbitraryRate(int fd, uint32_t rate)
{
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    t.c_cflag &= ~CBAUD;
    t.c_cflag |= BOTHER;
    t.c_cflag &= ~(CBAUD << IBSHIFT);
    t.c_cflag |= BOTHER << IBSHIFT;
    t.c_ispeed = rate;
    t.c_ospeed = rate;
    return ioctl(fd, TCSETS2, &t) == 0;
}

uint32_t serialArbitraryRate(int fd)
{
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return 0;
    return t.c_ospeed;
}

} // namespace zvplatform
