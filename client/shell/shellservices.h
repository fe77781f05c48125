// The shell's few uses of the widget kit and the Utils service in one
// place: start-up of the services, message boxes, the busy indicator and
// the progress dialog. GUI thread only.
#ifndef SHELLSERVICES_H
#define SHELLSERVICES_H

#include <QString>

class QWidget;

namespace shell {

// The compiled-in images.
void initResources();
// Utils and the busy indicator, made on the GUI thread before anything
// else can ask for them; the dispatcher's dialogs go to this Utils.
void startServices();

// A message box with one button; waits for it. Plain text.
void messageBox(const QString& title, const QString& text, const QString& button);
// An information box without parent with one OK button; waits for it.
void information(const QString& title, const QString& text);

// Runs the busy indicator modally with text, centred on parent: 1 when it
// was stopped, 0 when the user closed it, -1 when it was already running.
int runBusy(const QString& text, QWidget* parent);
void stopBusy();
// Ends the progress dialog, if it runs.
void endProBar();

} // namespace shell

#endif
