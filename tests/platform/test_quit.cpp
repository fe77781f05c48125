// Quit requests: each signal arrives on the pipe instead of ending the
// process, only the first counts for the exit code, a SIGHUP after the
// SIGTERM (as at logout) is taken in, Ctrl+C after a request ends the
// process, and a request the starter ignored stays ignored. Every case runs
// in a forked child, since handlers are process-wide; the child never
// blocks.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "zv_platform_quit.h"

namespace {

// Runs `body` in a child and returns its wait status. The child reports
// through its exit code: 0 when every check held, else the failed check's
// number.
template <typename Body>
int inChild(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    if (pid < 0) {
        // Without a child there is nothing to wait for, and a wait on any
        // child would give a status that reads as passed.
        ADD_FAILURE() << "fork: errno " << errno;
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

TEST(QuitRequests, EachSignalIsARequestAndTheFirstOneGivesTheExitCode)
{
    struct Case {
        int first;
        int then; // 0: none
    };
    const Case cases[] = {{SIGTERM, 0}, {SIGHUP, 0}, {SIGINT, 0}, {SIGTERM, SIGHUP}, {SIGHUP, SIGTERM},
        {SIGINT, SIGTERM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " then " << c.then);
        const int status = inChild([&] {
            if (zvplatform::catchQuitRequests() < 0)
                return 1;
            if (zvplatform::takeQuitRequest() != 0 || zvplatform::quitExitCode(7) != 7)
                return 2;
            ::raise(c.first);
            if (zvplatform::takeQuitRequest() != c.first)
                return 3;
            if (c.then != 0)
                ::raise(c.then);
            // Only the first request is on the pipe and in the exit code.
            if (zvplatform::takeQuitRequest() != 0)
                return 4;
            return zvplatform::quitExitCode(0) == 128 + c.first ? 0 : 5;
        });
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

TEST(QuitRequests, CtrlCAfterARequestEndsTheProcessAtOnce)
{
    for (int first : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(first);
        const int status = inChild([first] {
            zvplatform::catchQuitRequests();
            ::raise(first);
            ::raise(SIGINT);
            return 1;
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGINT);
    }
}

TEST(QuitRequests, ARequestTheStarterIgnoredStaysIgnored)
{
    const int status = inChild([] {
        // As nohup starts a program.
        ::signal(SIGHUP, SIG_IGN);
        zvplatform::catchQuitRequests();
        ::raise(SIGHUP);
        if (zvplatform::takeQuitRequest() != 0 || zvplatform::quitExitCode(0) != 0)
            return 1;
        ::raise(SIGTERM);
        return zvplatform::takeQuitRequest() == SIGTERM ? 0 : 2;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
