#!/bin/sh
# like_lua.sh CONSOLE DATA_DIR CASE [ARG...]: runs DATA_DIR/CASE.lua under
# Debian's lua5.4 and under CONSOLE (zvs_console), both from DATA_DIR and
# both by their bare names, and compares standard output, standard error
# (with each program's name at the start of a line made the same) and the
# exit status. Exit 77 (skipped) without lua5.4.
set -u
console=$1 data=$2 name=$3
shift 3
command -v lua5.4 >/dev/null || { echo "lua5.4 is not installed (scripts/setup.sh installs it)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# Qt warns on stderr without a runtime folder; that is not the console's output.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
ln -s "$console" "$work/bin/zvs_console"
cd "$data" || exit 1
lua5.4 "$name.lua" "$@" >"$work/lua.out" 2>"$work/lua.err"
echo "exit=$?" >>"$work/lua.out"
PATH="$work/bin:$PATH" zvs_console "$name.lua" "$@" >"$work/zvs.out" 2>"$work/zvs.err"
echo "exit=$?" >>"$work/zvs.out"
sed 's/^lua5\.4: /PROGRAM: /' "$work/lua.err" >"$work/lua.err2"
sed 's/^zvs_console: /PROGRAM: /' "$work/zvs.err" >"$work/zvs.err2"
status=0
for part in out err2; do
  if ! cmp -s "$work/lua.$part" "$work/zvs.$part"; then
    echo "-- $name: lua5.4 and zvs_console differ on std${part%2}:"
    diff "$work/lua.$part" "$work/zvs.$part"
    status=1
  fi
done
[ $status -eq 0 ] && { echo "-- $name: as lua5.4"; cat "$work/zvs.out" "$work/zvs.err"; }
exit $status
