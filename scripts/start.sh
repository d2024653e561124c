#!/usr/bin/env bash
# Starts the built Tavix from its program folder: start.sh PROGRAM-FOLDER [DEVICE-ADDRESS [PORT]]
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

# The simulator once started, and the temporary files that exist: the simulator's output, and
# Setting.ini's next image until it replaces the file. The exit trap removes and stops them; a
# signal then, when the script ends anyway, would only cut that short.
sim=
out=
new_settings=
stop_sim() {
  if [ -n "$sim" ]; then
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
  fi
  sim=
}
trap 'trap "" HUP INT TERM; rm -f -- ${out:+"$out"} ${new_settings:+"$new_settings"}; stop_sim' EXIT
set -euo pipefail
bin=$(cd "$1" && pwd)
shift

# Runs a command that the close signals do not end, so a file it makes is never left without the
# script knowing its name.
unsignalled() { (trap '' HUP INT TERM; exec "$@"); }

# Makes a temporary file (mktemp's arguments $2...) and names it in variable $1, which the exit
# trap removes: the script takes a signal only once the whole command, the name set, is done.
make_temporary() {
  local -n name=$1
  shift
  name=$(unsignalled mktemp "$@")
}

# Sets KEY=VALUE pairs in the [Lumora] section of Setting.ini, keeping every other line
# (and the file's line ends) as they are. A Setting.ini that is a symbolic link is written where its
# links lead, and keeps the permissions it has.
set_login_fields() {
  local file
  if ! file=$(readlink -f -- "$bin/Setting.ini"); then
    echo "Setting.ini is a loop of links or lies in a folder that is missing" >&2
    exit 1
  fi
  touch -- "$file"
  make_temporary new_settings "${file%/*}/.Setting.ini.XXXXXX"
  chmod --reference="$file" -- "$new_settings"
  awk -v pairs="$(printf '%s\n' "$@")" '
    BEGIN {
      n = split(pairs, list, "\n")
      for (i = 1; i <= n; i++) if (list[i] != "") {
        eq = index(list[i], "="); k = substr(list[i], 1, eq - 1)
        keys[++count] = k; value[tolower(k)] = substr(list[i], eq + 1)
      }
      eol = ""
    }
    function flush(   i) {
      for (i = 1; i <= count; i++) if (!(tolower(keys[i]) in done)) print keys[i] "=" value[tolower(keys[i])] eol
    }
    {
      line = $0; cr = sub(/\r$/, "", line); if (NR == 1 && cr) eol = "\r"
      if (line ~ /^[ \t]*\[/) {
        if (inside) { flush(); placed = 1 }
        name = line; gsub(/^[ \t]*\[|\][ \t]*$/, "", name)
        inside = tolower(name) == "lumora"
        print $0; next
      }
      if (inside && index(line, "=")) {
        k = substr(line, 1, index(line, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", k)
        if (tolower(k) in value) { print k "=" value[tolower(k)] eol; done[tolower(k)] = 1; next }
      }
      print $0
    }
    END {
      if (inside) { flush(); placed = 1 }
      if (!placed) { print "[Lumora]" eol; flush() }
    }' "$file" >"$new_settings"
  mv -- "$new_settings" "$file"
  new_settings=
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
make_temporary out

# Tavix and the simulator run in sessions of their own, so a Ctrl-C or a hang-up of the terminal
# reaches only this script, which hands each one to Tavix; the simulator stays until Tavix is gone.
# A signal before Tavix runs ends the script, once the simulator it may have started is known (and
# so stopped with it).

# Whether Tavix takes signal $1 yet: one that comes before its handler would kill it.
takes() {
  local mask number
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
