#!/usr/bin/env bash
# Starts the built Tavix from its program folder: start.sh PROGRAM-FOLDER [DEVICE-ADDRESS [PORT]]
# (PORT 1 to 9999, as the login window takes it)
#
# With no device address a device simulator (a K41R recorder) is started on 127.0.0.1 with
# a free port below 10000 and a password made for this run; the login window opens filled in with its
# address, port and user name, and the simulator is stopped when Tavix exits. With a
# device address the login window opens filled in with that address (and port).
#
# A SIGTERM, SIGINT or SIGHUP to this script is handed to Tavix, which closes as the user's close
# would; once it has exited the simulator is stopped and the script exits with Tavix's status.

# A signal kept before there is a Tavix to hand it to ends the script (the exit trap stops the
# simulator, once started, and removes the temporary files), with the status the signal's default
# would give.
end_if_signalled() {
  case $pending in
    HUP) exit 129 ;;
    INT) exit 130 ;;
    TERM) exit 143 ;;
  esac
}

# From the first line: a signal is never lost. It is handed to Tavix once Tavix runs; one that comes
# while a program is being started, before its id is known, is kept until it is; one that comes
# before then ends the script (see end_if_signalled).
client=
caught=
pending=
launching=
pass_on() {
  caught=$1
  if [ -n "$client" ]; then
    hand_on "$1"
  else
    pending=$1
    [ -n "$launching" ] || end_if_signalled
  fi
}
trap 'pass_on TERM' TERM
trap 'pass_on INT' INT
trap 'pass_on HUP' HUP

# The simulator once started, and the temporary folders that exist: one in TMPDIR for the
# simulator's output, and one beside Setting.ini for its next image until that replaces the file.
# The exit trap stops and removes them; a signal then, when the script ends anyway, would only cut
# that short. `drawn` is a folder's name from its draw until the script knows whether mkdir made it:
# the trap removes it only as an empty folder (rmdir removes no link and no file), so whatever moment
# a signal comes, nothing is left and nothing planted under the name goes.
sim=
out_folder=
settings_folder=
drawn=
stop_sim() {
  if [ -n "$sim" ]; then
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
  fi
  sim=
}
remove_temporary() {
  rm -rf -- ${out_folder:+"$out_folder"} ${settings_folder:+"$settings_folder"}
  [ -z "$drawn" ] || rmdir -- "$drawn" 2>/dev/null || true
}
# The simulator is stopped first, so it makes no file in its folder once that is removed.
trap 'trap "" HUP INT TERM; stop_sim; remove_temporary' EXIT
set -euo pipefail
bin=$(cd "$1" && pwd)
shift

# Makes a new folder of the script's own (mode 700), its name drawn from mktemp's arguments $3...,
# and names it in variable $1, which the exit trap removes with what it holds; $2 names, for a
# failure's message, what the script cannot write without it. mkdir makes nothing where any file has
# the name, a link too, so nothing planted there is opened through; and no one else can put a file
# in the folder, so what the script makes in it is its own. A name taken is drawn again.
make_folder() {
  local -n folder=$1
  local purpose=$2
  shift 2
  for _ in 1 2 3 4 5 6 7 8; do
    drawn=$(mktemp -u "$@")
    if mkdir -m 700 -- "$drawn" 2>/dev/null; then
      folder=$drawn
      drawn=
      return
    fi
    [ -e "$drawn" ] || [ -L "$drawn" ] || break
  done
  echo "Cannot write $purpose: no new file can be made in ${drawn%/*}/" >&2
  drawn=
  exit 1
}

# Whether text $1 holds a control character (a line break among them), in any locale.
has_control_character() {
  local LC_ALL=C
  [[ $1 == *[[:cntrl:]]* ]]
}

# Whether text $1 is a port the login window takes as it stands: it holds its port to 1-9999 in plain
# digits, so another (99999) would log in to another port (9999) than the one asked for.
is_login_port() {
  local LC_ALL=C
  [[ $1 =~ ^[1-9][0-9]{0,3}$ ]]
}

# Sets KEY=VALUE pairs in the [Lumora] section of Setting.ini that the program reads, keeping every
# byte it does not change: every other line, each line's own line end, and a last line without one.
# New keys take the line end of the file's first line. A Setting.ini that is a symbolic link is
# written where its links lead, and keeps the permissions it has. One that is not a regular file,
# or that the user may not write, stays as it is: the script stops, naming it.
set_login_fields() {
  local file reason next unended= pair
  # A value is written as it stands, so one with a line break or another control character would
  # add or split lines: it is refused before anything is made or written, as a port the login
  # window would not take is.
  for pair; do
    if has_control_character "${pair#*=}"; then
      echo "Cannot write Setting.ini: the value of ${pair%%=*}, $(printf '%q' "${pair#*=}"), holds a line break" \
        "or another control character" >&2
      exit 1
    fi
  done
  for pair; do
    if [ "${pair%%=*}" = ServerPort ] && ! is_login_port "${pair#*=}"; then
      echo "Cannot write Setting.ini: the port $(printf '%q' "${pair#*=}") is not one the login window takes" \
        "(1 to 9999)" >&2
      exit 1
    fi
  done
  if ! file=$(readlink -f -- "$bin/Setting.ini"); then
    echo "Setting.ini is a loop of links or lies in a folder that is missing" >&2
    exit 1
  fi
  # Only a regular file is read and replaced: a pipe would hold the script at its opening, and a
  # folder or a device would be written over.
  if [ -e "$file" ] && [ ! -f "$file" ]; then
    echo "Cannot write $file: it is not a regular file" >&2
    exit 1
  fi
  # Opening it to append writes nothing, makes a missing one, and is refused as a write would be.
  if ! reason=$({ : >>"$file"; } 2>&1); then
    echo "Cannot write $file: ${reason##*: }" >&2
    exit 1
  fi
  make_folder settings_folder "$file" "${file%/*}/.Setting.ini.XXXXXX"
  next=$settings_folder/Setting.ini
  [ ! -s "$file" ] || [ "$(tail -c 1 -- "$file" | wc -l)" -eq 1 ] || unended=1
  # The values reach awk through its environment, which it reads as they stand (awk -v would read
  # backslash escapes in them). A write failure (a full disk, a file-size limit) is told with its
  # reason against Setting.ini: the limit's signal is ignored, so the write fails with its reason.
  if ! reason=$({ trap '' XFSZ; START_PAIRS=$(printf '%s\n' "$@") START_UNENDED=$unended exec awk '
    BEGIN {
      pairs = ENVIRON["START_PAIRS"]; unended = ENVIRON["START_UNENDED"]
      n = split(pairs, list, "\n")
      for (i = 1; i <= n; i++) if (list[i] != "") {
        eq = index(list[i], "="); k = substr(list[i], 1, eq - 1)
        keys[++count] = k; value[tolower(k)] = substr(list[i], eq + 1)
      }
      eol = ""
    }
    # A line is ended as the next one is put, and the last one at the end: a last line read
    # without a line end stays so, unless lines are put after it, which end it as new lines end.
    function put(text) {
      if (written++) printf "%s", (bare ? bareEnd : "\n")
      printf "%s", text
      bare = 0
    }
    function flush(   i) {
      for (i = 1; i <= count; i++) if (!(tolower(keys[i]) in done)) put(keys[i] "=" value[tolower(keys[i])] eol)
    }
    # Lines are read as the program reads them: a header is a line whose first letter is "[", its
    # name what lies before the first "]"; names have no blanks around them. The program reads the
    # first section of a name and the first key of a name in it, so only those change.
    function trim(text) { gsub(/^[ \t]+|[ \t]+$/, "", text); return text }
    {
      line = $0; sub(/\r+$/, "", line); ending = substr($0, length(line) + 1)
      if (NR == 1 && ending != "") eol = "\r"
      body = trim(line)
      if (substr(body, 1, 1) == "[") {
        if (inside) { flush(); placed = 1 }
        name = substr(body, 2)
        if (index(name, "]")) name = substr(name, 1, index(name, "]") - 1)
        inside = !placed && tolower(trim(name)) == "lumora"
        put($0); next
      }
      if (inside && index(body, "=")) {
        k = trim(substr(body, 1, index(body, "=") - 1))
        if ((tolower(k) in value) && !(tolower(k) in done)) {
          put(k "=" value[tolower(k)] ending); done[tolower(k)] = 1; next
        }
      }
      put($0)
    }
    END {
      bare = unended; bareEnd = (ending == "" ? eol : "") "\n"
      if (inside) { flush(); placed = 1 }
      if (!placed) { put("[Lumora]" eol); flush() }
      if (!bare) printf "\n"
    }' "$file" >"$next"; } 2>&1); then
    # awk names the reason last, in parentheses: "write failure (No space left on device)".
    reason=${reason%%$'\n'*}
    [[ $reason != *"("*")" ]] || { reason=${reason##*(}; reason=${reason%)}; }
    echo "Cannot write $file: $reason" >&2
    exit 1
  fi
  chmod --reference="$file" -- "$next"
  mv -- "$next" "$file"
  rmdir -- "$settings_folder"
  settings_folder=
}

if [ $# -ge 1 ]; then
  fields=("Server Name=$1")
  [ $# -ge 2 ] && fields+=("ServerPort=$2")
  set_login_fields "${fields[@]}"
  end_if_signalled
  exec "$bin/tavix"
fi

user=admin
password=${TAVIX_SIM_PASSWORD:-$(tr -dc 'a-z0-9' </dev/urandom | head -c 8 || true)}
make_folder out_folder "the simulator's output"
out=$out_folder/devsim.out

# Tavix and the simulator run in sessions of their own, so a Ctrl-C or a hang-up of the terminal
# reaches only this script, which hands each one to Tavix; the simulator stays until Tavix is gone.
# A signal before Tavix runs ends the script, once the simulator it may have started is known (and
# so stopped with it).

# Whether Tavix takes signal $1 yet: one that comes before its handler would kill it.
takes() {
  local mask number
  # Until it has started a program, the process is the script's own copy, which shows the script's
  # handlers while it is about to drop them: its command line is still the script's.
  ! cmp -s "/proc/$client/cmdline" "/proc/$$/cmdline" || return 1
  number=$(kill -l "$1")
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$client/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( (16#$mask >> (number - 1)) & 1 ))
}

# Hands signal $1 to Tavix as soon as it takes it (it takes the close signals from its first line).
hand_on() {
  local tick
  if [ -r "/proc/$client/status" ]; then
    for tick in $(seq 600); do
      takes "$1" && break
      kill -0 "$client" 2>/dev/null || return 0
      sleep 0.05
    done
  fi
  kill -"$1" "$client" 2>/dev/null || true
}

# The login window takes web ports up to 9999, so the simulator gets a free one below
# 10000 rather than one of the system's high ports.
line=
first=$((2000 + RANDOM % 7000))
for attempt in $(seq 0 49); do
  : >"$out"
  try=$(( (first - 2000 + attempt * 131) % 7000 + 2000 ))
  # The device search is answered on the same port number over UDP; answers go to the next one.
  launching=1
  setsid "$bin/devsim" --listen "127.0.0.1:$try" --model K41R \
    --firmware 1046 --user "$user" --password "$password" \
    --discovery "127.0.0.1:$try" --discovery-reply-port $((try + 1)) \
    --firmware-sample "$bin/firmware-sample" --log "$bin/devsim-requests.log" >"$out" 2>&1 &
  sim=$!
  launching=
  end_if_signalled
  for _ in $(seq 100); do
    line=$(head -n 1 "$out")
    [[ $line == listening* ]] && break
    kill -0 "$sim" 2>/dev/null || break
    sleep 0.1
  done
  [[ $line == listening* ]] && break
  stop_sim
done
if [[ $line != listening* ]]; then
  echo "The device simulator did not start:" >&2
  cat "$out" >&2
  exit 1
fi
address=${line#listening }
port=${address##*:}
address=${address%:*}

echo "Device simulator (K41R recorder) is running. Log in with:"
echo "  IP:        $address"
echo "  Port:      $port"
echo "  User name: $user"
echo "  Password:  $password"
echo "  Search finds it; Upgrade Firmware takes the folder $bin/firmware-sample"
echo "  (what the simulator receives is logged in $bin/devsim-requests.log)"
set_login_fields "Server Name=$address" "ServerPort=$port" "Username=$user"
launching=1
TAVIX_DISCOVERY_TARGET="$address:$port:$((port + 1))" setsid "$bin/tavix" &
client=$!
launching=
[ -z "$pending" ] || pass_on "$pending"
# A signal ends a wait early; the script waits again until Tavix itself has ended.
while :; do
  caught=
  status=0
  wait "$client" || status=$?
  [ -n "$caught" ] || break
  # The signal cut the wait short, or came just as Tavix ended; then its status is still to be had.
  if ! kill -0 "$client" 2>/dev/null; then
    again=0
    wait "$client" 2>/dev/null || again=$?
    [ "$again" -eq 127 ] || status=$again
    break
  fi
done
exit "$status"
