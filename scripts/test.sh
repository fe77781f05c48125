#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build with
# assertions, then a sanitizer build (address + undefined) of the non-GUI
# libraries' tests (and of the connection layer and test peer that ride on
# them), then a short bounded run of every fuzz target.
set -euo pipefail
case ${1:-} in
  -h|--help)
    cat <<'EOF'
usage: scripts/test.sh

Runs every test, as CI does (.ci/run): installs the Debian packages that are
missing (scripts/setup.sh, with sudo), builds build/ and runs every suite
through ctest, builds build-asan/ with the address and undefined sanitizers
and runs the non-GUI suites there, then builds build-fuzz/ with clang and
runs each fuzz target for a bounded time (ZV_FUZZ_SECONDS, default 26).
After each test run it lists every skipped case with its reason; a skip
for want of something setup.sh installs fails the run.
Tests run with a private HOME and XDG folders and QT_QPA_PLATFORM=offscreen.
To run one suite after a build: ctest --test-dir build -L <label>
EOF
    exit 0 ;;
  "") ;;
  *) echo "test.sh: unknown argument '$1' (see scripts/test.sh --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/timing.sh

timed "setup" bash scripts/setup.sh

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths relative to the checkout, so a fresh clone elsewhere reuses the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=1
# ZV_JOBS: parallel jobs for the builds and the tests (default: every
# processor). Each stage prints its wall and processor time ("time: ...").
export ZV_JOBS=${ZV_JOBS:-$(nproc)}
jobs=$ZV_JOBS

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Tests never touch the user's real folders; the runtime's trace sink stays off.
test_env=(HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
          XDG_CACHE_HOME="$scratch/home/.cache" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen ZV_TRACE_SINK=off)
mkdir -p "$scratch/home" "$scratch/run" && chmod 700 "$scratch/run"
# A decimal-comma and a Turkish locale for the tests that check number and
# letter handling under the user's locale; they skip where one cannot be made.
mkdir -p "$scratch/locale"
for loc in de_DE tr_TR; do
  localedef -i "$loc" -f UTF-8 "$scratch/locale/$loc.UTF-8" >/dev/null 2>&1 || echo "test: no $loc.UTF-8 locale; its tests skip"
done
# Only the test suites get them: the C library leaks a little of LOCPATH on
# every locale it makes, which the fuzzers' leak check would count.
suite_env=("${test_env[@]}" LOCPATH="$scratch/locale")

echo "== release build"
bash scripts/build.sh build
# The benchmarks are run by scripts/bench.sh; here they are only built, so
# that they cannot rot. They stay out of the release tree's default target.
bench_programs=$(ninja -C build -t targets all | sed -n 's|^\(bench/bench_[a-z0-9_]*\): .*|\1|p')
timed "benchmarks (built, not run)" ninja --quiet -C build -j "$jobs" $bench_programs
# Runs one tree's suites (the command after NAME and TREE), then names every
# skipped case with its reason from the reports its shards wrote: a passed
# shard does not show its skips. A skip for want of something setup.sh
# installs fails the run, as a failed case does; either way the summary
# comes first.
counts="$scratch/counts"
run_suites() {
  local name=$1 tree=$2 status=0
  shift 2
  rm -rf "$tree/test-reports"
  timed "$name" "$@" || status=$?
  python3 scripts/skipped_cases.py "$name" "$tree/test-reports" | tee -a "$counts" || status=1
  return "$status"
}

echo "== tests"
# A CTest test runs a shard of a program's cases; the limit covers a shard.
run_suites "tests" build env "${suite_env[@]}" ctest --test-dir build --output-on-failure -j "$jobs" --timeout 1200

echo "== sanitizer build (address, undefined)"
# The sanitizers watch the non-GUI code: the runtime, the resolver, the
# platform layer, the script host, and the connection layer and test peer
# that ride on them. GUI suites stay in the release run, and so do the
# hostile-peer timing tests, which judge the client's speed.
asan_labels='^(zvapi|resolver|platform|script|connection|lanpeer|hmi)$'
# -O1: the sanitizers find the same faults there, and the tree compiles in
# two thirds of the time it takes at -O2, which matters most on two cores.
bash scripts/build.sh build-asan -DZV_SANITIZE=address,undefined -DCMAKE_C_FLAGS_RELEASE=-O1 -DCMAKE_CXX_FLAGS_RELEASE=-O1
run_suites "sanitizer tests" build-asan env "${suite_env[@]}" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 2400 -L "$asan_labels" -LE '^hostile$'

if compgen -G "tests/fuzz/*.cpp" >/dev/null; then
  echo "== fuzz targets (bounded)"
  # The README's route: ZV_FUZZ alone instruments the libraries and leaves
  # out everything but them and the fuzz targets.
  CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DZV_FUZZ=ON
  # Each target runs for ZV_FUZZ_SECONDS (default 26) of its own, ten
  # targets in all; with ZV_JOBS processors, up to that many run side by
  # side (each keeps its whole time), so two cores take half the wall time.
  fuzz_one() {
    local f=$1 name corpus work
    name=$(basename "$f")
    corpus="$root/tests/fuzz/corpus/${name#fuzz_}"
    work="$scratch/fuzz-$name"
    mkdir -p "$work"
    [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
    echo "-- $name"
    env "${test_env[@]}" "$f" -max_total_time="${ZV_FUZZ_SECONDS:-26}" -print_final_stats=0 "$work" 2>"$scratch/$name.log" \
      || { tail -n 60 "$scratch/$name.log"; echo "fuzz target $name failed"; return 1; }
  }
  fuzz_all() {
    local f lane failed=0 targets=() pids=()
    for f in build-fuzz/tests/fuzz/fuzz_*; do
      if [ -x "$f" ]; then targets+=("$f"); fi
    done
    # Lane i runs targets i, i+jobs, i+2*jobs... one after another.
    for ((lane = 0; lane < jobs && lane < ${#targets[@]}; lane++)); do
      (
        for ((i = lane; i < ${#targets[@]}; i += jobs)); do
          fuzz_one "${targets[i]}" || exit 1
        done
      ) &
      pids+=($!)
    done
    for f in "${pids[@]}"; do
      wait "$f" || failed=1
    done
    return $failed
  }
  timed "fuzz runs" fuzz_all
fi
# The whole run's processor time: this shell, then everything it waited for.
times
# The closing count, over both test runs (cases, not shards).
awk -F'[:,] *' '/: [0-9]+ passed, [0-9]+ failed, [0-9]+ skipped$/ {
    p += $2; f += $3; s += $4 }
  END { printf "== all tests passed: %d passed, %d failed, %d skipped\n", p, f, s }' "$counts"
