#!/usr/bin/env bash
# Installs what is missing, builds Tavix and starts it: run.sh [DEVICE-ADDRESS [PORT]]
#
# The start itself is scripts/start.sh (see there): with no device address a device simulator is
# started on 127.0.0.1 and the login window opens filled in with it; the simulator is stopped when
# Tavix exits, and a signal to this script ends both, Tavix through its own close.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVIX_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$build" -DTAVIX_BUILD_TESTS=OFF -DTAVIX_BUILD_BENCH=OFF
# The same process goes on as the start script, so a signal sent to this one reaches it.
exec "$root/scripts/start.sh" "$build/bin" "$@"
