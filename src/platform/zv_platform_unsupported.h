// What the Windows build did through the shell, elevation or the Windows
// locale that this system does not offer: firewall rules, elevated runs, new
// console windows, the simplified-to-traditional Chinese mapping. Each call
// writes and runs nothing, leaves one trace line, and reports Unsupported.
#pragma once

#include "zv_platform.h"

namespace zvplatform {

// Where the trace lines of the platform layer go (one line, no newline).
// The default writes to standard error; nullptr restores it.
using TraceSink = void (*)(const char* line);
void setTraceSink(TraceSink sink);

// Leaves "<what> is not supported on this system" as one trace line and
// returns Unsupported. (addFirewallRule lives with the desktop helpers.)
Status reportUnsupported(const char* what);

Status setFirewallState();
Status queryFirewallRule();
Status runElevated();
Status newConsole();
Status toTraditionalChinese();

} // namespace zvplatform
