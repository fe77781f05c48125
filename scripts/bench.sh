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
    *) echo "bench: unknown argument $1 (see the head of scripts/bench.sh)" >&2; exit 2 ;;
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
