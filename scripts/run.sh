#!/usr/bin/env bash
# Installs what is missing, builds, and starts the LAN test peer on
# 127.0.0.1 (port ZV_LAN_PORT, default 6001). Once the client program exists
# this also starts DKManager against that peer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
port=${ZV_LAN_PORT:-6001}
export ZV_LAN_PORT=$port

if [ -x build/client/DKManager ]; then
  build/tools/lanpeer/lanpeer --port "$port" &
  peer=$!
  trap 'kill $peer 2>/dev/null' EXIT
  build/client/DKManager
else
  echo "DKManager is not built yet; starting the LAN test peer alone."
  echo "Seeded administrator: see tools/lanpeer/seed.json. Commands: state <uuid> <0-3>, close [id], quit"
  exec build/tools/lanpeer/lanpeer --port "$port"
fi
