#!/usr/bin/env bash
# Builds the benchmarks in a tree of their own (build-bench, release, no
# debug information) and, when asked, runs them.
#   scripts/bench.sh              build every benchmark program
#   scripts/bench.sh --run [RE]   then run those whose name matches RE
#                                 (an extended regular expression; all by
#                                 default), one after the other
# Arguments after `--` go to every benchmark program, e.g.
#   scripts/bench.sh --run resolver -- --benchmark_filter=Decode
# The benchmarks run against 127.0.0.1 only, with HOME and the XDG folders
# in a scratch folder and the offscreen Qt platform.
set -euo pipefail
usage() {
  cat <<'EOF'
usage: scripts/bench.sh [--run [RE]] [-- BENCHMARK_ARGS...]

Installs the Debian packages that are missing (scripts/setup.sh), builds
every benchmark program in build-bench/ (release, no debug information)
and, with --run, runs those whose name matches RE (an extended regular
expression; all by default) one after the other. Arguments after -- go to
every benchmark program, e.g.
  scripts/bench.sh --run resolver -- --benchmark_filter=Decode
Benchmarks run against 127.0.0.1 only, with HOME and the XDG folders in a
scratch folder and the offscreen Qt platform; docs/performance.md keeps
their figures.
EOF
}
cd "$(dirname "$0")/.."
root=$(pwd)

run=0
pattern=.
bench_args=()
while [ $# -gt 0 ]; do
  case $1 in
    --run) run=1; shift
           if [ $# -gt 0 ] && [ "$1" != "--" ]; then pattern=$1; shift; fi ;;
    --) shift; bench_args=("$@"); break ;;
    -h|--help) usage; exit 0 ;;
    *) echo "bench: unknown argument $1 (see scripts/bench.sh --help)" >&2; exit 2 ;;
  esac
done

bash scripts/setup.sh
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=1
bash scripts/build.sh build-bench -DZV_BENCH=ON
[ "$run" -eq 1 ] || exit 0

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/run" && chmod 700 "$scratch/run"
bench_env=(HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
           XDG_CACHE_HOME="$scratch/home/.cache" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen
           ZV_TRACE_SINK=off)
status=0
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  name=$(basename "$b")
  [[ "$name" =~ $pattern ]] || continue
  echo "== $name"
  env "${bench_env[@]}" "$b" "${bench_args[@]}" || { echo "bench: $name failed"; status=1; }
done
exit $status
