// A TCP listener on 127.0.0.1 at a port the system picks, for tests and
// benchmarks that play a peer by hand.
#ifndef ZV_LOOPBACK_H
#define ZV_LOOPBACK_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// The listening socket (backlog 1), or -1 when it could not be set up; *port
// receives the chosen port (0 on failure). The caller closes the socket.
inline int zvListenLoopback(uint16_t* port)
{
    *port = 0;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 1) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

#endif
