// What DKManager's command line asks, answered before anything touches a
// window system: --help and --version work on a machine without a display,
// and a start without a usable display ends with one line saying so
// instead of the platform plugin's abort.
#ifndef COMMANDLINE_H
#define COMMANDLINE_H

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
// the X11 platform is judged here (Qt's default on Linux); other platforms,
// chosen by -platform or QT_QPA_PLATFORM, are left to Qt. `display` and
// `platform` are DISPLAY's and QT_QPA_PLATFORM's values.
QString missingDisplay(const QStringList& args, const QString& platform, const QString& display);

} // namespace shell

#endif
