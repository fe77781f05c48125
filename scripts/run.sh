#!/usr/bin/env bash
# Installs what is missing, builds, starts the LAN test peer on 127.0.0.1 and
# then DKManager against it. The peer's port: ZV_LAN_PORT when set, else 6001
# when nothing listens there, else a free one. The peer's commands (state,
# close, logout, quit) stay typeable in this terminal; the peer stops when
# the program ends or the script is interrupted.
set -euo pipefail
case ${1:-} in
  -h|--help)
    cat <<'EOF'
usage: scripts/run.sh

The demo: installs the Debian packages that are missing (scripts/setup.sh,
with sudo), builds the tree build/ (scripts/build.sh), starts the LAN test
peer build/tools/lanpeer/lanpeer on 127.0.0.1 and then build/client/DKManager
against it. Log in to 127.0.0.1 as admin / Adm1n-peer.

The peer's port is ZV_LAN_PORT when set, else 6001 when free, else any free
port. Peer commands typed here: state <uuid> <0-3>, live <ms>, close [id],
logout <code> [id], quit. The peer stops when the program ends.
EOF
    exit 0 ;;
  "") ;;
  *) echo "run.sh: unknown argument '$1' (see scripts/run.sh --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build

peer_bin=build/tools/lanpeer/lanpeer
app_bin=build/client/DKManager

port=${ZV_LAN_PORT:-}
if [ -z "$port" ]; then
  if (exec 5<>/dev/tcp/127.0.0.1/6001) 2>/dev/null; then
    port=0 # 6001 is taken: let the peer pick one
  else
    port=6001
  fi
fi

work=$(mktemp -d)
fifo="$work/peer.out"
mkfifo "$fifo"
peer=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$peer" ] && kill "$peer" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Without a trace listener the runtime would say so in red at each start;
# the demo needs none. A value the user set stays.
export ZV_TRACE_SINK=${ZV_TRACE_SINK-off}

# The peer reads its commands from this terminal.
exec 4<&0
"$peer_bin" --port "$port" --dates-to-today <&4 >"$fifo" &
peer=$!
exec 3<"$fifo"
# The runtime's start-up trace lines (a missing trace sink, say) may come
# before the peer's own line; the port is read from that line alone.
listening=""
while read -r line <&3; do
  echo "$line"
  case $line in
    "lanpeer listening on "*) listening=$line; break ;;
  esac
done
if [ -z "$listening" ]; then
  echo "the LAN test peer did not start" >&2
  exit 1
fi
port=${listening##*:}
cat <&3 &

echo "Log in to 127.0.0.1 as admin / Adm1n-peer. Peer commands: state <uuid> <0-3>, close [id], logout <code> [id], quit"
if [ ! -x "$app_bin" ]; then
  echo "DKManager is not built; the peer runs alone (quit to stop)."
  wait "$peer"
  exit 0
fi
ZV_LAN_PORT=$port "$app_bin" &
app=$!
# Ends with whichever stops first: the program, or the peer (quit).
wait -n "$app" "$peer" || true
