// The requests to end that a desktop sends a program: SIGTERM at logout or
// shutdown, SIGHUP when the terminal it was started from closes, SIGINT for
// Ctrl+C. Left to their default action they end the process where it
// stands, leaving temporary files and unsaved settings behind; caught here,
// each becomes a byte on a pipe, which the program's event loop reads to
// end the way closing its window does.
//
// The handler only writes to the pipe (async-signal-safe). Only the first
// request counts; the SIGHUP that follows SIGTERM at logout is taken in.
// Ctrl+C after a request ends the process at once, the default way: an
// orderly quit that hangs must not leave the user at the terminal with
// SIGKILL as the only way out.
#pragma once

namespace zvplatform {

// Installs the handlers for SIGTERM, SIGHUP and SIGINT and returns the read
// end of their pipe (non-blocking, close-on-exec), readable once a request
// came; -1 when the pipe cannot be made (the defaults then stay). A later
// call returns the same descriptor. Owned by the process; never closed.
int catchQuitRequests();

// The signal of a request waiting on the pipe, taken from it; 0 when none.
int takeQuitRequest();

// The exit code of a program that was asked to end by a request: 128 plus
// the first request's signal number, as a shell reports a program ended by
// that signal; `code` as it is when no request came.
int quitExitCode(int code);

} // namespace zvplatform
