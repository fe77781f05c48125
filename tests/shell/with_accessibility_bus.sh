#!/bin/sh
# Runs a test program with the accessibility bus a screen reader's session
# has: the launcher on the session bus the caller made (dbus-run-session),
# stopped by its pid when the program ends.
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "no $launcher"; exec "$@"; }
"$launcher" --launch-immediately &
pid=$!
"$@"
code=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit "$code"
