// What a session leaves running modally when it ends: a page's edit dialog,
// a file chooser, a question, a context menu. Each runs its own nested event
// loop, so the end of a session (which arrives as an event inside the
// innermost of them) cannot wait for the user to close them; left alone
// they would stay over the login dialog with the old account's data, and
// what the user did in them could be sent under the next account.
// GUI thread only.
#ifndef SESSIONMODALS_H
#define SESSIONMODALS_H

class QWidget;

namespace sessionmodals {

// Closes every open pop-up and rejects every visible modal dialog, except
// `keep` and the windows it owns. Each exec() returns (a rejected result, a
// null action) once the event that ended the session has been handled.
// Returns how many were closed.
int closeAll(const QWidget* keep);

} // namespace sessionmodals

#endif
