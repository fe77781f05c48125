// The quit requests' handler and pipe. The state is the pipe and the first
// request's signal: process-wide, as the signal dispositions are.
#include "zv_platform_quit.h"

#include <cerrno>
#include <csignal>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace zvplatform {

namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_first = 0;

const int kRequests[] = {SIGTERM, SIGHUP, SIGINT};

void onRequest(int sig)
{
    if (g_first != 0) {
        // Already ending. A logout sends SIGHUP right after SIGTERM: taken
        // in. Ctrl+C now is the user insisting: the default action, once
        // the handler returns (the signal is blocked until then).
        if (sig == SIGINT) {
            ::signal(sig, SIG_DFL);
            ::raise(sig);
        }
        return;
    }
    g_first = sig;
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    // A full pipe already holds a request; nothing is lost.
    (void)!::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void install()
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    for (int sig : kRequests) {
        struct sigaction current {};
        // A request the starter chose to ignore (nohup, a background job of
        // a script) stays ignored.
        if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onRequest;
        sigemptyset(&action.sa_mask);
        for (int other : kRequests)
            sigaddset(&action.sa_mask, other);
        // Other threads' blocking calls go on; the event loop learns of the
        // request from the pipe.
        action.sa_flags = SA_RESTART;
        ::sigaction(sig, &action, nullptr);
    }
}

} // namespace

int catchQuitRequests()
{
    static std::once_flag once;
    std::call_once(once, install);
    return g_pipe[0];
}

int takeQuitRequest()
{
    if (g_pipe[0] < 0)
        return 0;
    unsigned char byte = 0;
    ssize_t n;
    do
        n = ::read(g_pipe[0], &byte, 1);
    while (n < 0 && errno == EINTR);
    return n == 1 ? byte : 0;
}

int quitExitCode(int code)
{
    return g_first != 0 ? 128 + g_first : code;
}

} // namespace zvplatform
