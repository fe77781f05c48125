// A pseudo-terminal pair standing in for a serial line: the device under
// test opens the slave by its path (or as a COM name mapped to it), and the
// test plays the far end on the master.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

struct PtyPair {
    int master = -1;
    int slave = -1; // kept open so the line never hangs up under the test
    std::string path;

    PtyPair()
    {
        char name[128];
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            path = name;
            termios t;
            tcgetattr(slave, &t);
            cfmakeraw(&t);
            tcsetattr(slave, TCSANOW, &t);
        }
    }
    ~PtyPair()
    {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master >= 0; }
    void send(const std::string& bytes) const
    {
        if (!bytes.empty())
            (void)!write(master, bytes.data(), bytes.size());
    }
    // What the device wrote, collected until `n` bytes or the deadline.
    std::string receive(size_t n, int timeout_ms = 2000) const
    {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (out.size() < n) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, (int)left) <= 0)
                continue;
            char buf[512];
            const ssize_t k = read(master, buf, sizeof buf);
            if (k <= 0)
                break;
            out.append(buf, (size_t)k);
        }
        return out;
    }
};
