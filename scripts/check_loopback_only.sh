#!/usr/bin/env bash
# Runs tests under strace and fails, naming the test, when any of them addresses something other
# than loopback: a connect, send or bind to an IPv4 address outside 127.0.0.0/8 or an IPv6 one
# other than ::1, anything to port 53, or a host name looked up through the system resolver
# (which may ask a name server; tests answer their names from their own resolver). Binds to every
# address (0.0.0.0, ::) are listed as notes (inside the namespace they reach only loopback), and
# connects to the name service cache daemon are counted (it is asked for users too). The tests'
# own verdicts are printed but do not decide: a tracer slows every system call, and a few tests
# that count them fail under one.
#   check_loopback_only.sh [ctest arguments...]   e.g. -R 'ReLogin\.' -j4
# The build folder is TAVIX_BUILD_DIR (default build/), configured with the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVIX_BUILD_DIR:-$root/build}
command -v strace >/dev/null || { echo "check_loopback_only.sh: strace is not installed" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "check_loopback_only.sh: no tests in $build" >&2; exit 2; }

trace=$(mktemp "${TMPDIR:-/tmp}/tavix-loopback-trace.XXXXXX")
report=$(mktemp "${TMPDIR:-/tmp}/tavix-loopback-report.XXXXXX")
trap 'rm -f "$trace" "$report"' EXIT

export QT_QPA_PLATFORM=offscreen
# Without a namespace of its own a test that addresses another address would reach it: the check
# then still names it, but it refuses to run rather than send anything off the machine. The
# namespace is the test command's (scripts/loopback_namespace.sh).
# shellcheck source=loopback_namespace.sh
. "$root/scripts/loopback_namespace.sh"
if [ ${#loopback_only[@]} -eq 0 ]; then
  echo "check_loopback_only.sh: no private network namespace available here" >&2
  exit 2
fi
start=$SECONDS
tests_status=0
"${loopback_only[@]}" \
  strace -f -qq -s 256 -e trace=connect,sendto,sendmsg,bind,openat,execve,clone,clone3,fork,vfork -o "$trace" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error "$@" || tests_status=$?
echo "check_loopback_only.sh: tests ran under strace in $((SECONDS - start)) s (ctest status $tests_status)"
# A namespace that could not be set up ran nothing: no verdict can come of an empty trace.
if [ "$tests_status" -eq 125 ]; then
  echo "check_loopback_only.sh: the loopback-only namespace could not be set up (above); no test ran" >&2
  exit 2
fi

# Each call is told with the test whose process (or a child or thread of it) made it: a test's
# process is the one started with its --gtest_filter, or any command ctest itself started.
verdict=0
awk '
  function label_of(pid) {
    while (pid != "" && !(pid in label)) pid = parent[pid]
    return pid == "" ? "(no test)" : label[pid]
  }
  # Whether pid is the built program (or a thread of it), which a test started.
  function in_program(pid) {
    while (pid != "" && !(pid in program) && !(pid in label)) pid = parent[pid]
    return pid in program
  }
  function child_of(line) {
    if (line !~ /= [0-9]+$/) return ""
    sub(/.*= /, "", line)
    return line
  }
  {
    pid = $1
    if (root == "" && $2 ~ /^execve\(/) root = pid
  }
  $2 ~ /^(clone3?|v?fork)\(/ || ($2 == "<..." && $3 ~ /^(clone3?|v?fork)$/) {
    child = child_of($0)
    if (child != "" && child > 0) parent[child] = pid
    next
  }
  $2 ~ /^execve\(/ {
    if ($0 !~ /\) = 0$/ && $0 !~ /<unfinished/) next
    if ($0 ~ /^[0-9]+ execve\("[^"]*\/tavix"/) program[pid] = 1
    if (match($0, /"--gtest_filter=[^"]*"/)) {
      label[pid] = substr($0, RSTART + 16, RLENGTH - 17)
      tests_started++
    } else if (parent[pid] == root && match($0, /\[[^]]*\]/)) {
      label[pid] = substr($0, RSTART, RLENGTH > 160 ? 160 : RLENGTH)
      tests_started++
    }
    next
  }
  # The resolver reads its configuration for every name it looks up (not for a number), whether the
  # hosts file then answers or a name server does. The built program looks up the name of the
  # computer where only loopback is up (for its own address): the test command names it localhost.
  $2 ~ /^openat\(/ {
    if ($0 !~ /"\/etc\/resolv\.conf"/) next
    if (in_program(pid)) own_name[label_of(pid)]++
    else bad[label_of(pid) ": a name looked up through the system resolver"]++
    next
  }
  $2 ~ /^(connect|sendto|sendmsg|bind)\(/ {
    call = $2
    sub(/\(.*/, "", call)
    port = ""
    if (match($0, /sin6?_port=htons\([0-9]+\)/)) {
      port = substr($0, RSTART, RLENGTH)
      sub(/.*htons\(/, "", port)
      sub(/\)/, "", port)
    }
    address = ""
    if (match($0, /sin_addr=inet_addr\("[^"]*"\)/)) address = substr($0, RSTART + 20, RLENGTH - 22)
    else if (match($0, /inet_pton\(AF_INET6, "[^"]*"/)) address = substr($0, RSTART + 21, RLENGTH - 22)
    what = call " " address (port == "" ? "" : " port " port)
    if ($0 ~ /sun_path="[^"]*nscd/) {
      # Asked for users as for host names (a host name shows by the resolver reading its configuration, above).
      cache_daemon++
    } else if (port == "53") {
      bad[label_of(pid) ": " what " (a name server)"]++
    } else if (address == "0.0.0.0" || address == "::") {
      if (call == "bind") note[label_of(pid) ": " call " " address]++
      else bad[label_of(pid) ": " what]++
    } else if (address != "" && address !~ /^127\./ && address != "::1" && address !~ /^::ffff:127\./) {
      bad[label_of(pid) ": " what]++
    }
  }
  END {
    for (n in note) print "note: bind to every address: " n " (" note[n] "x)"
    for (n in own_name) print "note: the program looked up the name of the computer: " n " (" own_name[n] "x)"
    if (cache_daemon) print "note: " cache_daemon " connects to the name service cache daemon (users, host names)"
    if (!tests_started) {
      print "NO TEST RAN: the trace holds no test started by ctest"
      exit 3
    }
    found = 0
    for (b in bad) { print "NOT LOOPBACK: " b " (" bad[b] "x)"; found = 1 }
    exit found
  }
' "$trace" >"$report" || verdict=$?
sort "$report"
if [ "$verdict" -eq 3 ]; then
  echo "check_loopback_only.sh: no test ran under the tracer, so nothing was checked" >&2
  exit 2
fi
if [ "$verdict" -ne 0 ]; then
  echo "check_loopback_only.sh: tests addressed something other than loopback (above)"
  exit 1
fi
echo "check_loopback_only.sh: every test addressed loopback only"
