#!/usr/bin/env bash
# A signal to the start script ends Tavix through its own close (exit status 0), then the
# simulator: sent to the script alone, as `kill` does, or to its process group, as a terminal's
# Ctrl-C or hang-up does. One that comes right after Tavix or the simulator is started, before the
# script knows its id, is not lost either, and one at any moment before Tavix runs leaves no
# temporary file behind. start_signal_test.sh START-SCRIPT PROGRAM-FOLDER WORK-FOLDER TIME-OUT-S
set -euo pipefail
start=$1
bin=$(cd "$2" && pwd)
mkdir -p "$3"
# The run works in a folder of its own under WORK-FOLDER, so another run at the same time (the test
# of a second copy of the suite in the same build folder) or a script still running from a run CTest
# ended puts nothing in this run's TMPDIR and does not change its Setting.ini. A run that passes
# removes its folder; one that fails keeps it and names it.
work=$(mktemp -d "$(cd "$3" && pwd)/run.XXXXXX")
timeout_s=$4

# Every wait ends on its event, under a ceiling generous for a sanitized build on a busy machine
# (whose CTest time-out is longer), and never after the test's own deadline, which is well inside
# CTest's time-out: a case that does not end fails by its own line.
ready_s=$((timeout_s / 4))  # for Tavix to start and take the close signals
end_s=$((timeout_s / 6))    # for the close
now_ms() {
  local micro=${EPOCHREALTIME//[!0-9]/}
  echo $((10#$micro / 1000))
}
deadline_ms=$(($(now_ms) + timeout_s * 800))

failures=0
fail() {
  echo "FAIL ($case_name): $*" >&2
  failures=$((failures + 1))
}

# Runs the command "$2..." every `look_s` until it succeeds, for at most $1 seconds and never past
# the test's deadline; fails when the time ran out.
look_s=0.1
within() {
  local end=$(($(now_ms) + $1 * 1000))
  shift
  ((end < deadline_ms)) || end=$deadline_ms
  until "$@"; do
    (($(now_ms) < end)) || return 1
    sleep "$look_s"
  done
}

# Whether the test's deadline has come: the cases still to run are then reported, not run.
out_of_time() {
  (($(now_ms) < deadline_ms)) && return 1
  fail "not run: the test's own time ($((timeout_s * 4 / 5)) s of CTest's $timeout_s s) ran out"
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

# Sets `found` to the pid of process $1's child named $2; fails while there is none.
child_of() {
  local parent=$1 name=$2 stat line ppid
  found=
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    [[ $line == *"($name) "* ]] || continue
    read -r _ ppid _ <<<"${line##*) }"
    if [ "$ppid" = "$parent" ]; then
      stat=${stat%/stat}
      found=${stat#/proc/}
      return 0
    fi
  done
  return 1
}

# Whether process $1 catches signal number $2 (its handler is installed).
catches() {
  local mask
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((16#$mask >> ($2 - 1)) & 1))
}

# Whether Tavix, the start script's child, runs and takes signal number $2, or the script ($1) has
# ended; sets `client` once Tavix is found.
ready_or_gone() {
  kill -0 "$1" 2>/dev/null || return 0
  [ -n "$client" ] || { child_of "$1" tavix && client=$found; } || return 1
  catches "$client" "$2" || ! kill -0 "$client" 2>/dev/null
}

gone() { ! kill -0 "$1" 2>/dev/null; }

# Waits for the script $1 to end within $2 seconds (killing it and what it started in folder $3
# when it does not) and sets `status` to its exit status.
end_of_script() {
  if ! within "$2" gone "$1"; then
    fail "the script did not end within $2 s of the signal, or by the test's own deadline"
    kill -KILL "$1" 2>/dev/null || true
  fi
  status=0
  wait "$1" || status=$?
}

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
nothing_runs_from() { [ -z "$(running_from "$1")" ]; }

# What the script started from folder $1 ends with it within $2 seconds (the simulator once Tavix
# has); what is left is reported and killed.
check_nothing_left_running() {
  within "$2" nothing_runs_from "$1" && return
  local left
  left=$(running_from "$1")
  # One that ends while this reads it is named as ended.
  fail "left running: $(for pid in $left; do
    { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null || printf '%s (ended since)' "$pid"
    echo
  done)"
  kill -KILL $left 2>/dev/null || true
}

# Each case: the signal, its number, and where it goes.
cases=("TERM 15 script" "HUP 1 script" "INT 2 group" "HUP 1 group")
for entry in "${cases[@]}"; do
  read -r signal number target <<<"$entry"
  case_name="$signal to the $target"
  out_of_time && continue
  folder=$work/$signal-$target
  program_folder "$folder"
  # A session of its own, so its process group is the script's alone, as under a terminal.
  # Bash starts a background command with SIGINT ignored, and a script cannot trap a signal it
  # was started ignoring; the script run from a terminal takes it as the default.
  HOME=$folder QT_QPA_PLATFORM=offscreen env --default-signal=INT setsid "$start" "$folder" >"$folder/start.log" 2>&1 &
  script=$!
  client=
  within "$ready_s" ready_or_gone "$script" "$number" || true
  sim=
  if child_of "$script" devsim; then sim=$found; fi
  if [ -z "$client" ] || [ -z "$sim" ] || ! catches "$client" "$number"; then
    fail "Tavix or the simulator did not start, or Tavix did not take the close signals within $ready_s s:" \
      "$(cat "$folder/start.log")"
    kill -KILL ${client:+"$client"} ${sim:+"$sim"} "$script" 2>/dev/null || true
    wait "$script" 2>/dev/null || true
    continue
  fi

  if [ "$target" = group ]; then kill -"$signal" -- "-$script"; else kill -"$signal" "$script"; fi
  end_of_script "$script" "$end_s"
  [ "$status" -eq 0 ] || fail "the script exited with $status (Tavix's close ends with 0): $(cat "$folder/start.log")"
  kill -0 "$client" 2>/dev/null && fail "Tavix still runs" && kill -KILL "$client"
  kill -0 "$sim" 2>/dev/null && fail "the simulator still runs" && kill -KILL "$sim"
done

# A signal right after a program is started, before the script knows its id: a copy of the script
# sends it to itself there. Each case: the program, the status the script ends with. Tavix's case
# runs three times: the script hands the signal on at once, while the process started may still be
# the script's own copy, showing the script's handlers until it drops them (a busy machine holds it
# there long enough, about every other run on two busy cores), and a signal then kills Tavix.
gaps=("tavix 0" "tavix 0" "tavix 0" "devsim 143")
for entry in "${gaps[@]}"; do
  read -r program want <<<"$entry"
  case_name="TERM before the id of $program is known"
  out_of_time && continue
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
  # The script hands the signal on once Tavix takes it, and Tavix closes.
  end_of_script "$script" $((ready_s + end_s))
  [ "$status" -eq "$want" ] || fail "the script exited with $status, not $want: $(cat "$folder/start.log")"
  check_nothing_left_running "$folder" "$end_s"
done

# Stand-ins in folder $1 for Tavix, which takes the close signals, notes in file $TAVIX_RAN that it
# ran and waits for one, and for the simulator, which says where it listens and waits to be stopped.
# They start at once, so a case can run the script many times in little time.
write_stand_ins() {
  cat >"$1/tavix" <<'EOF'
#!/usr/bin/env bash
trap 'exit 0' HUP INT TERM
: >"$TAVIX_RAN"
while :; do sleep 0.05; done
EOF
  cat >"$1/devsim" <<'EOF'
#!/usr/bin/env bash
while [ $# -gt 0 ] && [ "$1" != --listen ]; do shift; done
echo "listening $2"
exec sleep 600
EOF
  chmod +x "$1/tavix" "$1/devsim"
}

# A signal that comes while the process started for Tavix is still the script's own copy (forked,
# not yet Tavix): the copy keeps the script's command line and shows the script's handlers while it
# is about to drop them, and a signal handed to it then is lost or ends it. The script waits until
# Tavix runs and takes the signal. Here the copy, showing a TERM handler, signals the script and is
# held before it starts Tavix until the script waits for it to become Tavix (a `sleep` of the
# script's), at most 20 s.
case_name="TERM while the started process is still the script's copy"
if ! out_of_time; then
  copy=$work/copy
  rm -rf "$copy"
  program_folder "$copy/bin"
  mkdir -p "$copy/path"
  # setsid as a file without "#!": bash runs it in the process it forked to start it, which keeps the
  # script's command line as the copy does; it shows a TERM handler (ending it with 143) until it
  # starts the real setsid.
  cat >"$copy/path/setsid" <<STANDIN
case \$1 in
  */tavix)
    trap 'exit 143' TERM
    kill -TERM "\$PPID"
    for _ in \$(seq 400); do
      for stat in /proc/[0-9]*/stat; do
        { read -r line <"\$stat"; } 2>/dev/null || continue
        [[ \$line == *"(sleep) "* ]] || continue
        read -r _ ppid _ <<<"\${line##*) }"
        [ "\$ppid" = "\$PPID" ] || continue
        [ "\$({ tr '\\0' ' ' <"\${stat%/stat}/cmdline"; } 2>/dev/null)" = "sleep 0.05 " ] && break 2
      done
      sleep 0.05
    done
    trap - TERM ;;
esac
exec "$(command -v setsid)" "\$@"
STANDIN
  chmod +x "$copy/path/setsid"
  HOME=$copy QT_QPA_PLATFORM=offscreen PATH=$copy/path:$PATH TMPDIR=$copy \
    env --default-signal=INT "$(command -v setsid)" bash "$start" "$copy/bin" >"$copy/start.log" 2>&1 &
  script=$!
  end_of_script "$script" $((ready_s + end_s))
  [ "$status" -eq 0 ] || fail "the script exited with $status, not 0 (Tavix's close): $(cat "$copy/start.log")"
  check_nothing_left_running "$copy/bin" "$end_s"
fi

# A signal to the script's process group at every moment from its first command until Tavix runs:
# before the K-th command that any of its shells runs (a debug trap counts them). One sent in a
# subshell ends that subshell too; one sent before the command that starts a subshell lets the
# subshell run and is taken after it, as a signal to the script alone is at any moment of the
# subshell. Whenever it comes, the script leaves no temporary file in TMPDIR or beside Setting.ini,
# which is a link to a file kept elsewhere: the link stays, and the file holds the login fields with
# every other byte and its permissions kept. The stand-ins run in place of Tavix and the simulator.
# A run of the test signals every third moment, the first one drawn afresh each time: runs together
# reach every moment, and one run fits its time on a busy two-core machine.
case_name="signal at every moment"
moments=$work/moments
rm -rf "$moments"
mkdir -p "$moments/bin" "$moments/tmp" "$moments/kept"
write_stand_ins "$moments/bin"
ln -s ../kept/Setting.ini "$moments/bin/Setting.ini"
: >"$moments/kept/Setting.ini"
chmod 640 "$moments/kept/Setting.ini"
kept_before=$'; kept\r\n[Other]\r\nServer Name=elsewhere\r\n[Lumora]\r\nLANGUAGE=1033\r\nServer Name=old\r\n'
# The debug trap is set in the script's shell and in each of its subshells, which count their
# commands together in a file, and sends the signal once to the process group; it is not passed on
# to the stand-ins.
cat >"$moments/at_moment.sh" <<'EOF'
unset BASH_ENV
set -T
trap 'read -r moment_count <"$MOMENT_COUNT" || moment_count=0; echo $((++moment_count)) >|"$MOMENT_COUNT"
if ((moment_count == MOMENT)) && [ ! -e "$MOMENT_SENT" ]; then
  : >|"$MOMENT_SENT"
  kill -TERM 0
fi' DEBUG
EOF
# mktemp as a shell with the debug trap, so moments come inside it too, between its choice of a name
# and the printing of it. The first name drawn in each folder gets a link planted under it (to an
# empty folder), which the script must neither follow nor remove, whatever moment the signal comes.
# It is planted before the debug trap is set, while no other shell of the script runs a command,
# so no signal cuts the planting short.
# The folders it names are written in as quoted words, whatever their paths hold.
mkdir -p "$moments/path" "$moments/decoy"
{
  echo '#!/usr/bin/env bash'
  printf 'real_mktemp=%q moments=%q\n' "$(command -v mktemp)" "$moments"
  cat <<'EOF'
name=$("$real_mktemp" "$@") || exit
record=${name%/*}
record=$moments/planted/${record//\//_}
if [ "$1" = -u ] && [ ! -e "$record" ]; then
  ln -s "$moments/decoy" "$name"
  echo "$name" >"$record"
fi
. "$moments/at_moment.sh"
echo "$name"
EOF
} >"$moments/path/mktemp"
chmod +x "$moments/path/mktemp"
# The names in folder $1, hidden ones too, but the names "$2...", in one line (read without a
# program of its own: the many runs below take less time so, under a tracer too).
listed() {
  local names=("$1"/* "$1"/.[!.]*) name line= known
  shift
  for name in "${names[@]}"; do
    [ -e "$name" ] || [ -L "$name" ] || continue
    for known; do [ "${name##*/}" != "$known" ] || continue 2; done
    line+="${line:+ }${name##*/}"
  done
  echo "$line"
}
# Whether the script ($1) has sent itself the signal, or has ended (or started Tavix: `ran_too`).
signalled_or_gone() { [ -e "$moments/sent" ] || gone "$1" || { [ -n "${ran_too:-}" ] && [ -e "$moments/ran" ]; }; }
# Setting.ini as the script leaves it: as it was, or with the login fields set.
settings_kept_or_set() {
  local text want_head
  IFS= read -r -d '' text <"$moments/kept/Setting.ini" || true
  [ "$1" = 0 ] || [[ $text != "$kept_before" ]] || return 0
  want_head=${kept_before/Server Name=old/Server Name=127.0.0.1}
  [[ $text =~ ^"$want_head"ServerPort=[0-9]+$'\r\n'Username=admin$'\r\n'$ ]]
}
look_s=0.02
taken=
stride=3
first_moment=$((1 + RANDOM % stride))
for moment in $(seq "$first_moment" "$stride" 400); do
  out_of_time && break
  printf '%s' "$kept_before" >"$moments/kept/Setting.ini"
  rm -f "$moments/sent" "$moments/ran"
  rm -rf "$moments/planted"
  mkdir "$moments/planted"
  echo 0 >"$moments/count"
  BASH_ENV=$moments/at_moment.sh MOMENT=$moment MOMENT_COUNT=$moments/count MOMENT_SENT=$moments/sent \
    TAVIX_SIM_PASSWORD=secret TAVIX_RAN=$moments/ran TMPDIR=$moments/tmp PATH=$moments/path:$PATH \
    env --default-signal=INT setsid bash "$start" "$moments/bin" >"$moments/start.log" 2>&1 &
  script=$!
  at="TERM before command $moment"
  # A script that ran fewer commands before it waits for Tavix sends none: the test then sends it.
  ran_too=1 within "$end_s" signalled_or_gone "$script" || true
  if [ ! -e "$moments/sent" ] && ! within 2 signalled_or_gone "$script"; then
    at="TERM once Tavix ran"
    kill -TERM -- "-$script"
  fi
  end_of_script "$script" "$end_s"
  case $status in
    0) taken=1 ;;  # it came once Tavix ran, which took it
    143) ;;
    *) fail "$at: the script exited with $status: $(cat "$moments/start.log")" ;;
  esac
  planted=()
  for record in "$moments/planted"/*; do
    [ -e "$record" ] || continue
    read -r name <"$record"
    planted+=("${name##*/}")
    [ -L "$name" ] || fail "$at: the link planted as $name was removed"
  done
  [ -z "$(listed "$moments/decoy")" ] || fail "$at: written through a planted link: $(listed "$moments/decoy")"
  [ -z "$(listed "$moments/tmp" "${planted[@]}")" ] || fail "$at: left in TMPDIR: $(listed "$moments/tmp" "${planted[@]}")"
  [ -z "$(listed "$moments/kept" Setting.ini "${planted[@]}")" ] ||
    fail "$at: left beside Setting.ini: $(listed "$moments/kept" Setting.ini "${planted[@]}")"
  [ -z "$(listed "$moments/bin" Setting.ini devsim tavix)" ] ||
    fail "$at: left in the program folder: $(listed "$moments/bin" Setting.ini devsim tavix)"
  rm -rf "$moments/tmp"/* "$moments/tmp"/.[!.]* "$moments/kept"/.[!.]*
  if [ ! -L "$moments/bin/Setting.ini" ]; then
    fail "$at: Setting.ini is no longer a link"
    ln -sf ../kept/Setting.ini "$moments/bin/Setting.ini"
  fi
  rm -rf "$moments/bin"/.[!.]*
  settings_kept_or_set "$status" || fail "$at: the linked file holds $(cat -v "$moments/kept/Setting.ini")"
  mode=$(stat -c %a "$moments/kept/Setting.ini")
  [ "$mode" = 640 ] || { fail "$at: the linked file's permissions became $mode"; chmod 640 "$moments/kept/Setting.ini"; }
  # Once Tavix has taken a signal, later moments are its close's, which the cases above check.
  [ -z "$taken" ] || break
done
[ -n "$taken" ] || (($(now_ms) >= deadline_ms)) || fail "no signal came once Tavix ran"
check_nothing_left_running "$moments/bin" "$end_s"

if [ "$failures" -gt 0 ]; then
  echo "what the run made is kept in $work" >&2
  exit 1
fi
rm -rf "$work"
echo "every signal ended Tavix and the simulator, and left no temporary file" \
  "(the moments signalled: every $stride from command $first_moment)"
