#!/usr/bin/env bash
# A data-race run: builds the suites that use more than one thread with
# -fsanitize=thread in build-tsan and runs them one after another.
#   scripts/tsan.sh [SUITE...]     e.g. scripts/tsan.sh connection_tests
# Each suite's reports go to build-tsan/tsan-logs/SUITE.PID; a line per suite
# sums up its tests and reports. Not part of scripts/test.sh: the run takes
# minutes and what it reports needs reading (see scripts/tsan/tsan.supp).
#
# Everything is instrumented, GUI code included, but Qt is not: the preload
# built from scripts/tsan/ tells the sanitizer about the hand-overs inside Qt
# that our code relies on (locks, queued calls, pool tasks).
set -euo pipefail
case ${1:-} in
  -h|--help)
    cat <<'EOF'
usage: scripts/tsan.sh [SUITE...]

A data-race run: configures build-tsan/ with -fsanitize=thread (the first
time), builds the named test programs there (by default the suites that use
more than one thread: connection_tests, hostile_tests, shell_tests, ...) and
runs them one after another with a private HOME and the offscreen platform.
Reports go to build-tsan/tsan-logs/SUITE.PID; one line per suite sums up
its tests and reports. Not part of scripts/test.sh: it takes minutes, and
what it reports needs reading (suppressions: scripts/tsan/tsan.supp).
EOF
    exit 0 ;;
  -*) echo "tsan.sh: unknown option '$1' (see scripts/tsan.sh --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
root=$(pwd)
dir=build-tsan

suites=("$@")
if [ ${#suites[@]} -eq 0 ]; then
  suites=(connection_tests hostile_tests lanpeer_tests files_tests oee_tests oee_module_tests
          oee_module_peer_tests plan_module_tests plan_module_peer_tests shell_tests)
fi

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=1
if [ ! -f "$dir/build.ninja" ]; then
  flags="-fsanitize=thread -fno-omit-frame-pointer"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -g" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread -DZV_BENCH=OFF >/dev/null
fi
# Test discovery runs each suite once at link time: no reports then.
TSAN_OPTIONS=report_bugs=0 cmake --build "$dir" -j "$(nproc)" --target "${suites[@]}"

shim="$dir/tsan/libqtsync.so"
mkdir -p "$dir/tsan"
cc -O1 -fPIC -c scripts/tsan/qtsync.c -o "$dir/tsan/qtsync.o"
c++ -O1 -fPIC -std=c++17 $(pkg-config --cflags Qt5Core) -c scripts/tsan/qtsync_pool.cpp -o "$dir/tsan/qtsync_pool.o"
c++ -shared -o "$shim" "$dir/tsan/qtsync.o" "$dir/tsan/qtsync_pool.o" $(pkg-config --libs Qt5Core) -ldl
runtime=$(c++ -print-file-name=libtsan.so)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/run" && chmod 700 "$scratch/run"
logs="$root/$dir/tsan-logs"
rm -rf "$logs" && mkdir -p "$logs"

for suite in "${suites[@]}"; do
  bin=$(find "$dir/tests" -type f -name "$suite" -perm -u+x | head -n 1)
  [ -n "$bin" ] || { echo "$suite: not built"; continue; }
  start=$(date +%s)
  rc=0
  # die_after_fork=0: some tests fork a child that opens the settings store,
  # which starts a thread of its own; the sanitizer would end such a child.
  (cd "$(dirname "$bin")" && env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
      XDG_DATA_HOME="$scratch/home/.local/share" XDG_CACHE_HOME="$scratch/home/.cache" \
      XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen ZV_TRACE_SINK=off \
      LD_PRELOAD="$runtime $root/$shim" \
      TSAN_OPTIONS="halt_on_error=0 history_size=4 die_after_fork=0 suppressions=$root/scripts/tsan/tsan.supp log_path=$logs/$suite" \
      "./$suite" >"$logs/$suite.out" 2>&1) || rc=$?
  reports=$(cat "$logs/$suite".[0-9]* 2>/dev/null | grep -c '^WARNING: ThreadSanitizer' || true)
  result=$(grep -E '^\[  (PASSED|FAILED)  \] [0-9]+ tests?' "$logs/$suite.out" | tr '\n' ' ' || true)
  echo "$suite: ${result:-exit $rc} $reports reports, $(($(date +%s) - start)) s"
done
