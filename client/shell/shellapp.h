// The steps of the program's main around its main window, shared by main,
// the tests and the start-up benchmark, so that they all start and end the
// program the same way.
#ifndef SHELLAPP_H
#define SHELLAPP_H

class QWidget;

namespace shell {

// Before the application object: the font aliases beside the program
// (fonts/zvfonts.conf maps the families the forms name to Debian's fonts),
// high-DPI scaling, pass-through rounding.
void setApplicationAttributes();
// Points fontconfig at fonts/zvfonts.conf beside the program when it is
// there and FONTCONFIG_FILE is not set already.
void useFontAliases();
// After it: hiding or closing windows never ends the program by itself
// (only the two windows' close does); the program's name and icon.
void configureApplication();
// A request to end from the desktop (logout, shutdown, the terminal
// closing, Ctrl+C) closes `window` as the user's close does, so the program
// ends through its orderly quit. main returns quitExitCode(code) then.
void closeOnQuitRequests(QWidget* window);
// After the event loop: the network client is dropped, the background
// threads (dispatcher, settings store, connection pool, thread pool) finish
// what is queued, a login's settings save included, and stop.
void shutdown();
// Whether any of those threads still runs.
bool backgroundThreadsRunning();

// When the display's connection breaks (the X server ends, a remote session
// drops), the platform plugin ends the program with exit() from inside the
// event loop, and exit() destroys static objects that the program's other
// threads still use. Armed by this call until disarmed with null, `stop`
// then runs on the event loop's thread before any of them is destroyed, to
// stop those threads as the orderly quit does (shutdown() for the client).
void stopOnDisplayLoss(void (*stop)());

} // namespace shell

#endif
