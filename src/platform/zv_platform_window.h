// Top-level windows of the desktop: whether a window has its own entry in
// the taskbar. On X11 that is the window manager's _NET_WM_STATE_SKIP_TASKBAR
// state; the X connection library is loaded when first needed, so nothing
// here needs a display to build or to start.
#pragma once

#include "zv_platform.h"

namespace zvplatform {

// Gives the X11 window `window` its own taskbar entry (shown true) or takes
// it away. Unsupported without an X display or library; Failed for a window
// id the display does not know.
Status setTaskbarEntry(unsigned long window, bool shown);

// Whether the X connection `connection` (an xcb_connection_t of the
// program's own, such as the GUI's) has broken: the display went away or
// dropped it. False for null or without the library.
bool displayConnectionBroken(void* connection);

} // namespace zvplatform
