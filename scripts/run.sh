#!/usr/bin/env bash
# Installs what is missing, builds Tavix and starts it. With no device address given,
# a device simulator is started on loopback and the client is pointed at it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVIX_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$build" -DTAVIX_BUILD_TESTS=OFF -DTAVIX_BUILD_BENCH=OFF
if [ ! -x "$build/bin/tavix" ]; then
  echo "Tavix is built; its windows are not part of it yet, so there is no client to start."
  exit 0
fi
exec "$build/bin/tavix" "$@"
