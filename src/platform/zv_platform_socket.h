// Stream sockets as the runtime's socket device uses them: IPv4 TCP only,
// every descriptor close-on-exec, sends that never raise SIGPIPE. Calls
// return what the system call returns (-1 with errno set on failure).
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "zv_platform.h"

namespace zvplatform {

// A new IPv4 stream socket, or -1.
int socketStream();
// The address of `host` (a name or a dotted address; empty: any address) at
// `port`. Failed when the name does not resolve.
Status socketResolve(const char* host, uint16_t port, sockaddr_in* out);
int socketConnect(int fd, const sockaddr_in& addr);
// Binds with SO_REUSEADDR, so a server can come back on its port at once.
int socketBind(int fd, const sockaddr_in& addr);
int socketListen(int fd, int backlog);
// The accepted connection (close-on-exec) or -1; `peer` may be null.
int socketAccept(int fd, sockaddr_in* peer);
long socketSend(int fd, const void* buf, size_t len);
long socketRecv(int fd, void* buf, size_t len);
// Receive and send time-outs in milliseconds (0: none); they bound connect
// too.
Status socketSetTimeouts(int fd, uint32_t rdMs, uint32_t wrMs);
Status socketSetNoDelay(int fd, bool on);
int socketShutdown(int fd);
int socketClose(int fd);

} // namespace zvplatform
