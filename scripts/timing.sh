# Sourced by the build and test scripts: times one stage of the run.
#   timed LABEL COMMAND [ARGS...]
# Prints "time: LABEL: <wall> s wall, <user> s user, <system> s system" on
# standard output once COMMAND ends; user and system time include every
# process the command waited for (compilers, linkers, tests). The command's
# own output goes where it would have gone, and its status is returned.
timed() {
  local TIMEFORMAT="time: $1: %R s wall, %U s user, %S s system"
  shift
  { time "$@" 2>&4; } 4>&2 2>&1
}

# Runs a command with its standard output discarded (for timed commands
# whose chatter nobody reads).
quietly() {
  "$@" >/dev/null
}
