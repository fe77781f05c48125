/*
 * Thin wrappers over the IPv4 socket calls, where the caller owns each descriptor and closes it
 * with socketClose. A client goes from socketStream through socketResolve to socketConnect; a
 * server binds the resolved address, listens and accepts.
 */
#include "zv_platform_socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

namespace zvplatform {

int socketStream()
{
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

Status socketResolve(const char* host, uint16_t port, sockaddr_in* out)
{
    // Family and port are filled in before the host is looked at, so they are set even when the
    // result is Failed.
    std::memset(out, 0, sizeof *out);
    out->sin_family = AF_INET;
    out->sin_port = htons(port);
    if (!host)
        return Status::Failed;
    if (!*host) {
        out->sin_addr.s_addr = htonl(INADDR_ANY);
        return Status::Ok;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &res) != 0 || !res)
        return Status::Failed;
    // The first address of the list is taken; it has to be copied out before freeaddrinfo releases
    // the list.
    out->sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
    freeaddrinfo(res);
    return Status::Ok;
}

int socketConnect(int fd, const sockaddr_in& addr)
{
    return connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
}

int socketBind(int fd, const sockaddr_in& addr)
{
    const int on = 1;
    // Has to be set before bind to have an effect on it.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    return bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
}

int socketListen(int fd, int backlog)
{
    return listen(fd, backlog);
}

int socketAccept(int fd, sockaddr_in* peer)
{
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    int client;
    do
        client = accept4(fd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC);
    while (client < 0 && errno == EINTR);
    if (client >= 0 && peer) {
        // An address of another family is not passed on; the caller then sees zeros.
        if (addr.sin_family == AF_INET)
            *peer = addr;
        else
            std::memset(peer, 0, sizeof *peer);
    }
    return client;
}

long socketSend(int fd, const void* buf, size_t len)
{
    // A closed peer gives -1 with EPIPE. Fewer than len bytes may be taken, so the caller has to
    // check the count.
    return send(fd, buf, len, MSG_NOSIGNAL);
}

long socketRecv(int fd, void* buf, size_t len)
{
    return recv(fd, buf, len, 0);
}

Status socketSetTimeouts(int fd, uint32_t rdMs, uint32_t wrMs)
{
    // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval rd{static_cast<time_t>(rdMs / 1000), static_cast<suseconds_t>((rdMs % 1000) * 1000)};
    timeval wr{static_cast<time_t>(wrMs / 1000), static_cast<suseconds_t>((wrMs % 1000) * 1000)};
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &rd, sizeof rd) != 0
        || setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wr, sizeof wr) != 0)
        return Status::Failed;
    return Status::Ok;
}

Status socketSetNoDelay(int fd, bool on)
{
    const int v = on ? 1 : 0;
    return setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) == 0 ? Status::Ok : Status::Failed;
}

int socketShutdown(int fd)
{
    // Ends both directions but keeps the descriptor, which still needs socketClose.
    return shutdown(fd, SHUT_RDWR);
}

int socketClose(int fd)
{
    return close(fd);
}

} // namespace zvplatform
