#!/usr/bin/env bash
# A signal to the start script ends Tavix through its own close (exit status 0), then the
# simulator: sent to the script alone, as `kill` does, or to its process group, as a terminal's
# Ctrl-C or hang-up does. One that comes right after Tavix or the simulator is started, before the
# script knows its id, is not lost either. start_signal_test.sh START-SCRIPT PROGRAM-FOLDER WORK-FOLDER
set -euo pipefail
start=$1
bin=$(cd "$2" && pwd)
mkdir -p "$3"
work=$(cd "$3" && pwd)

# Generous ceilings for a sanitized build on a busy machine; each wait ends on its event.
ready_ticks=1800   # 180 s for Tavix to start and take the close signals
end_ticks=1200     # 120 s for the close

failures=0
fail() {
  echo "FAIL ($case_name): $*" >&2
  failures=$((failures + 1))
}

# The program folder of one case: the programs linked in, so Tavix finds its pictures beside it
# and writes its settings into the case's folder, not the build's.
program_folder() {
  local folder=$1 name
  rm -rf "$folder"
  mkdir -p "$folder"
  for name in tavix devsim; do
    ln "$bin/$name" "$folder/$name" 2>/dev/null || cp "$bin/$name" "$folder/$name"
  done
  for name in BMP CtrlFile.ini alarm.wav; do
    if [ -e "$bin/$name" ]; then ln -s "$bin/$name" "$folder/$name"; fi
  done
}

# The pid of process $1's child named $2, if there is one (read from /proc: no procps needed).
child_of() {
  local parent=$1 name=$2 stat line ppid
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    [[ $line == *"($name) "* ]] || continue
    read -r _ ppid _ <<<"${line##*) }"
    if [ "$ppid" = "$parent" ]; then
      stat=${stat%/stat}
      echo "${stat#/proc/}"
      return
    fi
  done
}

# The pid of the start script's child named $2, once it runs; empty after the ceiling.
child_named() {
  local parent=$1 name=$2 pid=
  for _ in $(seq "$ready_ticks"); do
    pid=$(child_of "$parent" "$name")
    [ -n "$pid" ] && break
    kill -0 "$parent" 2>/dev/null || break
    sleep 0.1
  done
  echo "$pid"
}

# Whether process $1 catches signal number $2 (its handler is installed).
catches() {
  local mask
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( (16#$mask >> ($2 - 1)) & 1 ))
}

# Each case: the signal, its number, and where it goes.
cases=("TERM 15 script" "HUP 1 script" "INT 2 group" "HUP 1 group")
for entry in "${cases[@]}"; do
  read -r signal number target <<<"$entry"
  case_name="$signal to the $target"
  folder=$work/$signal-$target
  program_folder "$folder"
  # A session of its own, so its process group is the script's alone, as under a terminal.
  # Bash starts a background command with SIGINT ignored, and a script cannot trap a signal it
  # was started ignoring; the script run from a terminal takes it as the default.
  HOME=$folder QT_QPA_PLATFORM=offscreen env --default-signal=INT setsid "$start" "$folder" >"$folder/start.log" 2>&1 &
  script=$!
  client=$(child_named "$script" tavix)
  sim=$(child_of "$script" devsim)
  if [ -z "$client" ] || [ -z "$sim" ]; then
    fail "Tavix or the simulator did not start: $(cat "$folder/start.log")"
    kill "$script" 2>/dev/null || true
    wait "$script" 2>/dev/null || true
    continue
  fi
  for _ in $(seq "$ready_ticks"); do
    catches "$client" "$number" && break
    kill -0 "$client" 2>/dev/null || break
    sleep 0.1
  done
  catches "$client" "$number" || fail "Tavix never took the close signals"

  if [ "$target" = group ]; then kill -"$signal" -- "-$script"; else kill -"$signal" "$script"; fi
  for _ in $(seq "$end_ticks"); do
    kill -0 "$script" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$script" 2>/dev/null; then
    fail "the script still runs $((end_ticks / 10)) s after the signal"
    kill -KILL "$client" "$sim" "$script" 2>/dev/null || true
  fi
  status=0
  wait "$script" || status=$?
  [ "$status" -eq 0 ] || fail "the script exited with $status (Tavix's close ends with 0): $(cat "$folder/start.log")"
  kill -0 "$client" 2>/dev/null && fail "Tavix still runs" && kill -KILL "$client"
  kill -0 "$sim" 2>/dev/null && fail "the simulator still runs" && kill -KILL "$sim"
done
# The pids of the programs started from folder $1 that still run.
running_from() {
  local cmdline pid arg0
  for cmdline in /proc/[0-9]*/cmdline; do
    { IFS= read -r -d '' arg0 <"$cmdline"; } 2>/dev/null || continue
    pid=${cmdline#/proc/}
    if [[ $arg0 == "$1"/* ]]; then echo "${pid%/cmdline}"; fi
  done
  # Succeeds whatever the last process was: under `set -e` a failing assignment would end the test.
  return 0
}

# A signal right after a program is started, before the script knows its id: a copy of the script
# sends it to itself there. Each case: the program, the status the script ends with.
gaps=("tavix 0" "devsim 143")
for entry in "${gaps[@]}"; do
  read -r program want <<<"$entry"
  case_name="TERM before the id of $program is known"
  folder=$work/gap-$program
  program_folder "$folder"
  gapped=$folder/start.sh
  awk -v program="$program" '
    { print }
    index($0, "setsid \"$bin/" program "\"") { starting = 1 }
    starting && /&$/ { print "kill -TERM $$"; starting = 0; inserted = 1 }
    END { exit !inserted }' "$start" >"$gapped" || { fail "no start of $program in the script"; continue; }
  HOME=$folder QT_QPA_PLATFORM=offscreen env --default-signal=INT setsid bash "$gapped" "$folder" \
    >"$folder/start.log" 2>&1 &
  script=$!
  for _ in $(seq "$ready_ticks"); do
    kill -0 "$script" 2>/dev/null || break
    sleep 0.1
  done
  status=0
  if kill -0 "$script" 2>/dev/null; then
    fail "the script still runs $((ready_ticks / 10)) s after the signal"
    kill -KILL "$script" 2>/dev/null || true
  fi
  wait "$script" || status=$?
  [ "$status" -eq "$want" ] || fail "the script exited with $status, not $want: $(cat "$folder/start.log")"
  # What the script started ends with it (the simulator once Tavix has).
  for _ in $(seq "$end_ticks"); do
    [ -z "$(running_from "$folder")" ] && break
    sleep 0.1
  done
  left=$(running_from "$folder")
  if [ -n "$left" ]; then
    fail "left running: $(for pid in $left; do tr '\0' ' ' <"/proc/$pid/cmdline"; echo; done)"
    kill -KILL $left 2>/dev/null || true
  fi
done
[ "$failures" -eq 0 ] && echo "every signal ended Tavix and the simulator"
exit $((failures > 0))
