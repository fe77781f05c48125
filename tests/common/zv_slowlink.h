// A TCP relay on 127.0.0.1 that stands for a slow or poor network between a
// client and a server: every connection accepted on its port is joined to a
// new connection to the server's port, and the bytes in each direction are
// delayed, paced, cut into small writes or held back on the way.
//
// It runs one thread of its own (poll over non-blocking sockets) and needs
// nothing but POSIX, so a test, a benchmark or a small program can use it.
// The knobs may be changed while it runs; they apply to bytes not yet
// forwarded. Nothing here sleeps: the thread waits in poll until the next
// byte is due or a socket or a knob needs it.
#ifndef ZV_SLOWLINK_H
#define ZV_SLOWLINK_H

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

class ZvSlowLink
{
public:
    // Client to server, and server to client.
    enum Direction { Up = 0, Down = 1 };

    struct Shape {
        // Added to every byte's journey, one way.
        int latencyMs = 0;
        // Bytes a second; 0: as fast as the sockets take them.
        int64_t bytesPerSecond = 0;
        // Largest write: 0 passes what was read as it came, 1 writes byte
        // by byte, more writes pieces of random size from 1 to this.
        int maxSegment = 0;
        // After this many bytes of the connection in this direction have
        // gone, the rest waits stallMs (once per connection); -1: never.
        int64_t stallAfterBytes = -1;
        int stallMs = 0;
    };

    using Clock = std::chrono::steady_clock;

    ZvSlowLink() = default;
    ~ZvSlowLink() { stop(); }
    ZvSlowLink(const ZvSlowLink&) = delete;
    ZvSlowLink& operator=(const ZvSlowLink&) = delete;

    // Listens on 127.0.0.1 (on listenPort, or on a free port when 0) and
    // relays to serverPort there. The sizes of random pieces follow `seed`.
    // False when the port could not be set up.
    bool start(uint16_t serverPort, uint16_t listenPort = 0, uint32_t seed = 1)
    {
        stop();
        m_serverPort = serverPort;
        m_random.seed(seed);
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_listen < 0)
            return false;
        const int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        smallReceiveBuffer(m_listen); // the accepted sockets take it over
        sockaddr_in addr = loopback(listenPort);
        socklen_t len = sizeof addr;
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(m_listen, 8) != 0
            || getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            closeFd(m_listen);
            return false;
        }
        m_port = ntohs(addr.sin_port);
        m_stopping = false;
        m_thread = std::thread([this] { run(); });
        return true;
    }

    // Closes every relayed connection and the port.
    void stop()
    {
        if (m_thread.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_stopping = true;
            }
            wake();
            m_thread.join();
        }
        closeFd(m_listen);
        closeFd(m_wake[0]);
        closeFd(m_wake[1]);
        m_port = 0;
    }

    uint16_t port() const { return m_port; }

    void setShape(Direction dir, const Shape& shape)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shape[dir] = shape;
        }
        wake();
    }
    void setShape(const Shape& both)
    {
        setShape(Up, both);
        setShape(Down, both);
    }
    Shape shape(Direction dir) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_shape[dir];
    }

    // Holds every byte of one direction until released (a stall of open
    // length); bytes read meanwhile wait in the relay.
    void hold(Direction dir, bool held)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_held[dir] = held;
        }
        wake();
    }

    // Counts, for the whole life of the relay.
    struct Counts {
        int64_t accepted = 0;  // connections taken from clients
        int64_t bytes[2] = {}; // bytes forwarded per direction
        int64_t writes[2] = {}; // writes that forwarded them
        int64_t stalls[2] = {}; // stalls started by stallAfterBytes
        int64_t waiting[2] = {}; // bytes read but not yet forwarded, now
        int open = 0;           // relayed connections still open
    };
    Counts counts() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_counts;
    }
    // Waits until pred(counts()) holds or the time runs out.
    bool waitFor(const std::function<bool(const Counts&)>& pred, int timeoutMs) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pred(m_counts); });
    }

private:
    // At most this many bytes of one direction wait in the relay; past it the
    // relay stops reading, so a paced link holds its sender back through TCP
    // as a slow network would.
    static constexpr size_t kMaxWaiting = 64 * 1024;

    struct Piece {
        Clock::time_point due;
        std::vector<char> bytes;
        size_t done = 0;
    };

    struct Way {
        int from = -1;
        int to = -1;
        std::deque<Piece> pieces;
        size_t waiting = 0;
        int64_t sent = 0;
        Clock::time_point nextSend{}; // pacing of the bandwidth cap
        Clock::time_point stallEnd{};
        bool stalled = false;  // the connection's one stall has begun
        bool blocked = false;   // the receiving side's socket is full
        bool readEnded = false; // the sending side has finished
        bool shutDown = false;  // and the rest has been passed on
    };

    struct Link {
        int client = -1;
        int server = -1;
        bool connecting = true;
        Way way[2];
    };

    static sockaddr_in loopback(uint16_t port)
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        return addr;
    }

    static void closeFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    // The relay's own sockets take no more than a slow link holds in
    // flight. Left to the system, a receive buffer grows to tens of MiB on
    // loopback (however far the machine lets it), and a sender's whole file
    // would wait there ahead of every later message, which no slow network
    // does. Set before the connection is made, so the window follows it.
    static void smallReceiveBuffer(int fd)
    {
        const int bytes = int(kMaxWaiting);
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }

    static void noDelay(int fd)
    {
        // Each write leaves as its own segment: small pieces stay small.
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }

    void wake()
    {
        if (m_wake[1] >= 0) {
            const char c = 0;
            (void)!::write(m_wake[1], &c, 1);
        }
    }

    void changed()
    {
        m_changed.notify_all();
    }

    void accept()
    {
        for (;;) {
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            auto link = std::make_unique<Link>();
            link->client = fd;
            link->server = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (link->server >= 0)
                smallReceiveBuffer(link->server);
            const sockaddr_in addr = loopback(m_serverPort);
            if (link->server < 0
                || (connect(link->server, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0
                    && errno != EINPROGRESS)) {
                closeFd(link->server);
                closeFd(link->client);
                continue;
            }
            noDelay(link->client);
            noDelay(link->server);
            link->way[Up].from = link->client;
            link->way[Up].to = link->server;
            link->way[Down].from = link->server;
            link->way[Down].to = link->client;
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_counts.accepted;
            ++m_counts.open;
            m_links.push_back(std::move(link));
            changed();
        }
    }

    // Reads what the sending side has; false when the link must end.
    bool readInto(Way& w, int dir, const Shape& shape, Clock::time_point now)
    {
        char buffer[16 * 1024];
        while (w.waiting < kMaxWaiting) {
            const size_t room = std::min(sizeof buffer, kMaxWaiting - w.waiting);
            const ssize_t n = ::read(w.from, buffer, room);
            if (n > 0) {
                Piece p;
                p.due = now + std::chrono::milliseconds(shape.latencyMs);
                p.bytes.assign(buffer, buffer + n);
                w.pieces.push_back(std::move(p));
                w.waiting += size_t(n);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_counts.waiting[dir] += n;
                // A held or delayed link forwards nothing that would wake
                // a waiter for these counts later.
                changed();
                continue;
            }
            if (n == 0) {
                w.readEnded = true;
                return true;
            }
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
        return true;
    }

    // Forwards what is due; false when the link must end. *next gets the
    // time the next byte is due when that is what holds it.
    bool writeFrom(Way& w, int dir, const Shape& shape, bool held, Clock::time_point now, Clock::time_point* next)
    {
        while (!w.pieces.empty()) {
            if (held)
                return true;
            if (w.stalled && now < w.stallEnd) {
                *next = std::min(*next, w.stallEnd);
                return true;
            }
            if (!w.stalled && shape.stallAfterBytes >= 0 && w.sent >= shape.stallAfterBytes) {
                w.stalled = true;
                w.stallEnd = now + std::chrono::milliseconds(shape.stallMs);
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_counts.stalls[dir];
                changed();
                continue;
            }
            Piece& p = w.pieces.front();
            if (p.due > now) {
                *next = std::min(*next, p.due);
                return true;
            }
            if (shape.bytesPerSecond > 0 && w.nextSend > now) {
                *next = std::min(*next, w.nextSend);
                return true;
            }
            size_t len = p.bytes.size() - p.done;
            if (shape.maxSegment == 1)
                len = 1;
            else if (shape.maxSegment > 1)
                len = std::min(len, size_t(std::uniform_int_distribution<int>(1, shape.maxSegment)(m_random)));
            // The stall begins at its byte exactly, inside a piece if need be.
            if (!w.stalled && shape.stallAfterBytes > w.sent)
                len = std::min(len, size_t(shape.stallAfterBytes - w.sent));
            // A paced write is kept to what 20 ms of the cap carry, so the
            // bytes flow evenly instead of in bursts a second long.
            if (shape.bytesPerSecond > 0)
                len = std::min(len, size_t(std::max<int64_t>(1, shape.bytesPerSecond / 50)));
            const ssize_t n = ::send(w.to, p.bytes.data() + p.done, len, MSG_NOSIGNAL);
            if (n < 0) {
                // A full socket: the write waits for room (POLLOUT).
                w.blocked = errno == EAGAIN || errno == EWOULDBLOCK;
                if (errno == EINTR)
                    *next = now;
                return w.blocked || errno == EINTR;
            }
            w.blocked = false;
            p.done += size_t(n);
            w.sent += n;
            w.waiting -= size_t(n);
            if (shape.bytesPerSecond > 0) {
                const auto cost = std::chrono::microseconds(n * 1000000 / shape.bytesPerSecond);
                w.nextSend = std::max(w.nextSend, now) + cost;
            }
            if (p.done == p.bytes.size())
                w.pieces.pop_front();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_counts.bytes[dir] += n;
                ++m_counts.writes[dir];
                m_counts.waiting[dir] -= n;
                changed();
            }
            // Pieces smaller than what was read go out one per pass, so the
            // receiving side has a chance to read each on its own.
            if (shape.maxSegment > 0) {
                *next = now;
                return true;
            }
        }
        if (w.readEnded && !w.shutDown) {
            ::shutdown(w.to, SHUT_WR);
            w.shutDown = true;
        }
        return true;
    }

    void dropLink(size_t i)
    {
        Link& link = *m_links[i];
        closeFd(link.client);
        closeFd(link.server);
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int dir = 0; dir < 2; ++dir)
            m_counts.waiting[dir] -= int64_t(link.way[dir].waiting);
        --m_counts.open;
        m_links.erase(m_links.begin() + long(i));
        changed();
    }

    void run()
    {
        for (;;) {
            Shape shape[2];
            bool held[2];
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stopping)
                    break;
                shape[0] = m_shape[0];
                shape[1] = m_shape[1];
                held[0] = m_held[0];
                held[1] = m_held[1];
            }
            const Clock::time_point now = Clock::now();
            Clock::time_point next = Clock::time_point::max();
            for (size_t i = 0; i < m_links.size();) {
                Link& link = *m_links[i];
                bool ok = true;
                if (!link.connecting) {
                    for (int dir = 0; dir < 2 && ok; ++dir)
                        ok = writeFrom(link.way[dir], dir, shape[dir], held[dir], now, &next);
                }
                // Both sides finished and everything passed on.
                if (ok && link.way[Up].shutDown && link.way[Down].shutDown)
                    ok = false;
                if (ok)
                    ++i;
                else
                    dropLink(i);
            }

            std::vector<pollfd> fds;
            fds.push_back({m_wake[0], POLLIN, 0});
            fds.push_back({m_listen, POLLIN, 0});
            for (const auto& link : m_links) {
                if (link->connecting) {
                    fds.push_back({link->server, POLLOUT, 0});
                    fds.push_back({-1, 0, 0});
                    continue;
                }
                // Slot dir is the socket that way[dir] reads from and the
                // other way writes to.
                for (int dir = 0; dir < 2; ++dir) {
                    const Way& w = link->way[dir];
                    const Way& back = link->way[1 - dir];
                    short events = 0;
                    if (!w.readEnded && w.waiting < kMaxWaiting)
                        events |= POLLIN;
                    if (back.blocked)
                        events |= POLLOUT;
                    // A socket with nothing to wait for is left out: one the
                    // other side has closed would wake poll over and over.
                    fds.push_back({events ? w.from : -1, events, 0});
                }
            }
            int timeout = -1;
            if (next != Clock::time_point::max()) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
                timeout = int(std::max<int64_t>(0, std::min<int64_t>(ms + (next > now ? 1 : 0), 60000)));
            }
            if (poll(fds.data(), nfds_t(fds.size()), timeout) < 0 && errno != EINTR)
                break;
            if (fds[0].revents) {
                char drain[64];
                while (::read(m_wake[0], drain, sizeof drain) > 0) {
                }
            }
            if (fds[1].revents & POLLIN)
                accept();
            const Clock::time_point readAt = Clock::now();
            size_t slot = 2;
            for (size_t i = 0; i < m_links.size() && slot < fds.size();) {
                Link& link = *m_links[i];
                bool ok = true;
                if (link.connecting) {
                    if (fds[slot].revents) {
                        int error = 0;
                        socklen_t len = sizeof error;
                        getsockopt(link.server, SOL_SOCKET, SO_ERROR, &error, &len);
                        ok = error == 0;
                        link.connecting = false;
                    }
                } else {
                    for (int dir = 0; dir < 2 && ok; ++dir) {
                        const short ev = fds[slot + size_t(dir)].revents;
                        if (ev & (POLLIN | POLLHUP | POLLERR))
                            ok = readInto(link.way[dir], dir, shape[dir], readAt);
                    }
                }
                slot += 2;
                if (ok)
                    ++i;
                else
                    dropLink(i);
            }
        }
        while (!m_links.empty())
            dropLink(m_links.size() - 1);
    }

    uint16_t m_serverPort = 0;
    uint16_t m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mt19937 m_random;
    // Touched only by the relay's thread.
    std::vector<std::unique_ptr<Link>> m_links;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    Shape m_shape[2];
    bool m_held[2] = {false, false};
    Counts m_counts;
};

#endif
