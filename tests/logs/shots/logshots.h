// What the log pages' screenshot programs share: the road a user takes to
// the log page (the LAN test peer with its seed, the program's main window,
// the administrator's login, the work area's log button), a machine picker
// answering with the six machines of the seeded log days, and saving a
// settled grab of the window. Runs on a real display (Xvfb at 1920x1080).
#ifndef LOGSHOTS_H
#define LOGSHOTS_H

#include <QString>

#include <functional>

class MainWindow;
class QWidget;
class ZVLogPage;

namespace logshots {

struct Session {
    const char* tool;
    QString out;
    QString suffix; // of every file name: "_" and the language, if one was asked for
    MainWindow* window;
    ZVLogPage* logPage;

    // Lets the window settle, then saves it as <out>/<name><suffix>.png.
    void shot(const QString& name) const;
    // Reports a missing step on stderr, prefixed with the tool's name.
    void complain(const char* what) const;
};

// Lets queued work and paints run for a while.
void settle();

// Checks the arguments (`<tool> <output folder> [language file name]`),
// switches the program to the language after the login, walks to the log page
// and hands it to body; logs out and shuts the program's pieces down
// afterwards. Returns body's exit code, or 1 (2 for bad arguments) when
// the log page cannot be reached.
int run(int argc, char** argv, const char* tool, const std::function<int(Session&)>& body);

} // namespace logshots

#endif
