#!/usr/bin/env bash
# Installs what is missing, builds Tavix and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVIX_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$build" "$@"
export QT_QPA_PLATFORM=offscreen
run_tests=(ctest --test-dir "$build" --output-on-failure -j "$(nproc)")
# TAVIX_TEST_SKIP_LABEL leaves out the tests of one label (see tests/CMakeLists.txt).
if [ -n "${TAVIX_TEST_SKIP_LABEL:-}" ]; then run_tests+=(-LE "$TAVIX_TEST_SKIP_LABEL"); fi

# The tests run in a private network namespace with only loopback up, so no test can
# reach another address even by mistake: anything else fails at once as unreachable.
namespace=()
if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
  namespace=(unshare --net)
elif unshare --net --map-root-user true 2>/dev/null; then
  namespace=(unshare --net --map-root-user)
fi
if [ ${#namespace[@]} -gt 0 ] && command -v ip >/dev/null; then
  exec "${namespace[@]}" sh -c 'ip link set lo up && exec "$@"' loopback-only "${run_tests[@]}"
fi
echo "test.sh: no private network namespace available here; the tests run in the machine's network"
exec "${run_tests[@]}"
