#!/bin/sh
# headless.sh CONSOLE DATA_DIR: the console on a machine without a display
# (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM): --help and --version
# answer, the version naming the Lua that Debian's lua5.4 is; a script that
# opens a window or a dialog ends with one line on standard error and
# status 1, after what it printed before. Exit 77 (skipped) without lua5.4.
set -u
console=$1 data=$2
command -v lua5.4 >/dev/null || { echo "lua5.4 is not installed (scripts/setup.sh installs it)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
# run NAME ARG...: the console without a display and, as under cron or ssh,
# without a runtime folder; out, err and rc in $work.
run() {
  name=$1
  shift
  (cd "$data" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR \
    "$console" "$@" >"$work/$name.out" 2>"$work/$name.err")
  echo $? >"$work/$name.rc"
}
expect() { # NAME WHAT EXPECTED ACTUAL
  if [ "$3" != "$4" ]; then
    printf -- '-- %s: %s differs\n   expected: %s\n   got:      %s\n' "$1" "$2" "$3" "$4"
    status=1
  fi
}
run help --help
expect help rc 0 "$(cat "$work/help.rc")"
expect help "first line" "usage: zvs_console [FILE [ARG...]]" "$(head -n 1 "$work/help.out")"
expect help stderr "" "$(cat "$work/help.err")"

run version --version
lua_release=$(lua5.4 -v | cut -d' ' -f1,2)
expect version rc 0 "$(cat "$work/version.rc")"
expect version stdout "zvs_console ${ZV_SUITE_VERSION:-?} ($lua_release)" "$(cat "$work/version.out")"
expect version stderr "" "$(cat "$work/version.err")"

for what in widget:QLabel dialog:"a file dialog"; do
  name=${what%%:*}
  run "$name" "$name.lua"
  expect "$name" rc 1 "$(cat "$work/$name.rc")"
  expect "$name" stdout "before" "$(cat "$work/$name.out")"
  expect "$name" stderr "$console: the script opens ${what#*:}, which needs a display; none is set (DISPLAY)" \
    "$(cat "$work/$name.err")"
done
[ $status -eq 0 ] && echo "-- headless: help, version, widget and dialog as expected"
exit $status
