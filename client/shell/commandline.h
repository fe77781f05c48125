// What DKManager's command line asks, answered before anything touches a
// window system: --help and --version work on a machine without a display,
// and a start without a usable display ends with one line saying so
// instead of the platform plugin's abort.
#ifndef COMMANDLINE_H
#define COMMANDLINE_H

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace shell {

// The program's version, the suite's release number.
QString programVersion();

// Parses the arguments (argv as given). Returns -1 when the program should
// go on starting; otherwise the exit code, after printing the usage or the
// version on stdout (0) or a refused argument on stderr (2).
int handleCommandLine(int argc, char** argv);

// Empty when the window system the program is about to use can be reached;
// otherwise one line for stderr that says which display is missing. Only
// the X11 platform is judged here: Qt's choice when neither -platform,
// QT_QPA_PLATFORM nor a Wayland session (XDG_SESSION_TYPE) names another.
// Other platforms are left to Qt. `env` is the process environment.
QString missingDisplay(const QStringList& args, const QProcessEnvironment& env);

} // namespace shell

#endif
