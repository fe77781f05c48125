#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh [BUILD_DIR] [extra cmake options...]
# The default tree is a release build that keeps assertions, without debug
# information (it costs a fifth of the build and nothing here reads it) and
# without benchmarks: scripts/bench.sh builds those in a tree of their own.
# Extra options also reach a tree configured before, so that they are never
# dropped silently; the tree keeps them for later runs.
set -euo pipefail
# The first argument names the tree; an option there would become a folder
# called "-D...".
case ${1:-} in
  -h|--help)
    cat <<'EOF'
usage: scripts/build.sh [BUILD_DIR] [cmake options...]

Configures (the first time) and builds one build tree, build/ by default:
a release build that keeps assertions, without debug information and
without benchmarks (scripts/bench.sh builds those in build-bench/). Cmake
options given (e.g. -DZV_SANITIZE=address,undefined) also reach a tree
configured before, which keeps them. ZV_JOBS sets the parallel compile jobs
(default: every processor). Each stage prints its wall and processor time.
EOF
    exit 0 ;;
  -*) echo "build.sh: the first argument is the build folder, not '$1'; usage: scripts/build.sh [BUILD_DIR] [cmake options...]" >&2
      exit 2 ;;
esac
cd "$(dirname "$0")/.."
source scripts/timing.sh
dir=${1:-build}
shift || true
# ZV_JOBS: parallel compile jobs (default: every processor).
jobs=${ZV_JOBS:-$(nproc)}
if [ ! -f "$dir/build.ninja" ]; then
  timed "$dir: configure" quietly cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2" -DCMAKE_CXX_FLAGS_RELEASE="-O2" "$@"
elif [ $# -gt 0 ]; then
  timed "$dir: configure" quietly cmake -S . -B "$dir" "$@"
fi
timed "$dir: build" cmake --build "$dir" -j "$jobs"
