#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan) and runs each for a bounded time, as many at
# once as there are cores: fuzz.sh [build-dir] [extra cmake arguments...]. TAVIX_FUZZ_SECONDS
# sets the time (20 s).
# New inputs go to the build folder; the seeds in fuzz/corpus/<target>/ stay as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
shift || true
seconds=${TAVIX_FUZZ_SECONDS:-20}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTAVIX_BUILD_TESTS=OFF -DTAVIX_BUILD_BENCH=OFF -DTAVIX_BUILD_FUZZ=ON \
  -DTAVIX_SANITIZE=address,undefined,fuzzer-no-link "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_targets

run_one() {
  local target=$1 root=$2 build=$3 seconds=$4
  local name work
  name=$(basename "$target")
  work="$build/corpus/$name"
  mkdir -p "$work"
  local corpora=("$work")
  [ -d "$root/fuzz/corpus/$name" ] && corpora+=("$root/fuzz/corpus/$name")
  if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 "${corpora[@]}" >"$build/$name.log" 2>&1; then
    echo "-- $name: no findings"
  else
    echo "-- $name: FAILED"
    tail -n 60 "$build/$name.log"
    return 1
  fi
}
export -f run_one
# Each target is one process on one core, so they run side by side.
find "$build/bin" -maxdepth 1 -name '*_fuzz' -type f -executable -print0 | sort -z |
  xargs -0 -I '{}' -P "$(nproc)" bash -c 'run_one "$@"' run_one '{}' "$root" "$build" "$seconds"
