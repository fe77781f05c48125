#!/bin/sh
# Runs a test program with the accessibility bus a screen reader's session
# has: the launcher on the session bus the caller made (dbus-run-session),
# stopped by its pid when the program ends. A program that hangs is stopped
# here, before ctest's own timeout would kill the whole tree at once and
# leave the display's lock file and the launcher's sockets behind.
launcher=/usr/libexec/at-spi-bus-launcher
limit=${ZV_A11Y_LIMIT:-240}
[ -x "$launcher" ] || { echo "no $launcher"; exec timeout -k 10 "$limit" "$@"; }
"$launcher" --launch-immediately &
pid=$!
timeout -k 10 "$limit" "$@"
code=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit "$code"
