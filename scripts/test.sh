#!/usr/bin/env bash
# Installs what is missing, builds Tavix with its tests and runs every test, whatever the build
# folder was configured with before (scripts/run.sh configures it without tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVIX_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
start=$SECONDS
"$root/scripts/build.sh" "$build" -DTAVIX_BUILD_TESTS=ON "$@"
echo "test.sh: built in $((SECONDS - start)) s"

export QT_QPA_PLATFORM=offscreen
# Most tests wait on the simulator or on a compressed clock, and every test passes with the
# machine three times oversubscribed, so they run two per core. No test measures speed (the
# benchmarks do), so none needs a core of its own.
jobs=${TAVIX_TEST_JOBS:-$((2 * $(nproc)))}
run_tests=(ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs")
# TAVIX_TEST_LABEL runs only the tests of one label; TAVIX_TEST_SKIP_LABEL leaves out the tests
# of one label (see tests/CMakeLists.txt).
if [ -n "${TAVIX_TEST_LABEL:-}" ]; then run_tests+=(-L "$TAVIX_TEST_LABEL"); fi
if [ -n "${TAVIX_TEST_SKIP_LABEL:-}" ]; then run_tests+=(-LE "$TAVIX_TEST_SKIP_LABEL"); fi

# The tests run in a private network namespace with only loopback up where this user may make one
# (scripts/loopback_namespace.sh); otherwise in the machine's network, as this user.
# shellcheck source=loopback_namespace.sh
. "$root/scripts/loopback_namespace.sh"
if [ ${#loopback_only[@]} -gt 0 ]; then
  run_tests=("${loopback_only[@]}" "${run_tests[@]}")
else
  echo "test.sh: no private network namespace available here; the tests run in the machine's network"
fi
start=$SECONDS
status=0
"${run_tests[@]}" || status=$?
if [ "$status" -eq 125 ] && [ ${#loopback_only[@]} -gt 0 ]; then
  echo "test.sh: the loopback-only namespace could not be set up (above); no test ran"
fi
echo "test.sh: tests ran in $((SECONDS - start)) s"
exit "$status"
