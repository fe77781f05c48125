// A program started as a desktop starts it: the requests to end (SIGTERM,
// SIGHUP, SIGINT) at their default action, whatever the test program itself
// was started with (a terminal's nohup, a runner that ignores SIGINT).
#pragma once

#include <QProcess>

#include <csignal>

namespace zvtest {

class DesktopStartedProcess : public QProcess
{
protected:
    void setupChildProcess() override
    {
        for (int sig : {SIGTERM, SIGHUP, SIGINT})
            ::signal(sig, SIG_DFL);
    }
};

} // namespace zvtest
