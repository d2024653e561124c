#!/usr/bin/env bash
# The start script's writing of the login fields into Setting.ini: where the program reads them (by
# the program's own reading of the file), with every byte it does not change kept, a last line
# without a line end too; a Setting.ini that is not a regular file or cannot be written is refused in
# the script's own words, naming the file, as is a value with a line break or another control
# character, and a port the login window would not take; values are written as they stand; the
# script's temporary folders are its own (mode 700); and nothing planted under a name the script
# draws for a temporary file is opened through or removed. Stand-ins for Tavix (ending at once) and
# the simulator take their places, so no program of the build is needed but ini_read.
# start_settings_test.sh START-SCRIPT WORK-FOLDER INI-READ
set -euo pipefail
start=$1
mkdir -p "$2"
# The run works in a folder of its own under WORK-FOLDER, so another run at the same time (the test
# of a second copy of the suite in the same build folder) does not change this run's files. A run
# that passes removes its folder; one that fails keeps it and names it. An ordinary user runs the
# script in some cases, so the folder lets others through.
work=$(mktemp -d "$(cd "$2" && pwd)/run.XXXXXX")
chmod 755 "$work"
ini_read=$3

failures=0
fail() {
  echo "FAIL ($case_name): $*" >&2
  failures=$((failures + 1))
}

# A program folder with stand-ins for Tavix, which ends at once, and for the simulator, which says
# where it listens and waits to be stopped.
program_folder() {
  rm -rf "$1"
  mkdir -p "$1"
  printf '#!/bin/sh\nexit 0\n' >"$1/tavix"
  printf '#!/bin/sh\nwhile [ $# -gt 0 ] && [ "$1" != --listen ]; do shift; done\necho "listening $2"\nexec sleep 600\n' \
    >"$1/devsim"
  chmod 755 "$1" "$1/tavix" "$1/devsim"
}

# Runs the start script with the arguments "$@" (as the command "${as_user[@]}" runs it) and sets
# `status` and `log`. A script held (by a pipe it opened) is ended at a ceiling no sound run nears.
as_user=()
run_start() {
  status=0
  timeout -k 5 20 "${as_user[@]}" bash "$start" "$@" >"$work/start.log" 2>&1 || status=$?
  log=$(cat "$work/start.log")
  [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "the script was still running after 20 s: $log"
}

# Sets variable $1 to the bytes of file $2, every line end kept (the files hold no NUL).
read_bytes() {
  local -n bytes=$1
  bytes=
  IFS= read -r -d '' bytes <"$2" || true
}

# The names in folder $1, hidden ones too, in one line.
names_in() { ls -A "$1" | tr '\n' ' '; }

# Each case: its name, Setting.ini before, and after the login fields 127.0.0.1 and 8000 are set.
# Sections and keys are found as the program finds them: a header is a line whose first letter is
# "[", its name what lies before the first "]", without blanks around it; names match whatever their
# letter case; the first section of a name and the first key of a name in it are the ones the
# program reads, so only those change; a comment is no key.
names=(
  "CR LF, a last line without a line end after the section"
  "CR LF, the section last, its last line without a line end"
  "LF, no section, a last line without a line end"
  "each line keeps its own line end"
  "CR LF, every line ended"
  "blanks around the section's name"
  "blanks before the header, a note after it"
  "letters after the section's closing bracket"
  "the names in other letter cases, blanks around the key's"
  "a second section of the name"
  "a second key of the name"
  "a comment that reads like the key"
)
befores=(
  $'; kept\r\n[Lumora]\r\nServer Name=old\r\n[Other]\r\nx=1'
  $'[Lumora]\r\nServer Name=old'
  $'[Other]\nx=1'
  $'[Lumora]\r\nServer Name=old\nk=1\r\n'
  $'[Lumora]\r\nServerPort=1\r\n'
  $'[ Lumora ]\r\nServer Name=old\r\n[Other]\r\n'
  $'  [Lumora] ; note\nServer Name=old\n'
  $'[Lumora]x\nServerPort=1\n'
  $'[LUMORA]\n  server NAME = old \nSERVERPORT=1\n'
  $'[Lumora]\nServerPort=1\n[lumora]\nServer Name=second\nServerPort=2\n'
  $'[Lumora]\nServer Name=first\nServer Name=second\n'
  $'[Lumora]\n;Server Name=note\n'
)
afters=(
  $'; kept\r\n[Lumora]\r\nServer Name=127.0.0.1\r\nServerPort=8000\r\n[Other]\r\nx=1'
  $'[Lumora]\r\nServer Name=127.0.0.1\r\nServerPort=8000\r\n'
  $'[Other]\nx=1\n[Lumora]\nServer Name=127.0.0.1\nServerPort=8000\n'
  $'[Lumora]\r\nServer Name=127.0.0.1\nk=1\r\nServerPort=8000\r\n'
  $'[Lumora]\r\nServerPort=8000\r\nServer Name=127.0.0.1\r\n'
  $'[ Lumora ]\r\nServer Name=127.0.0.1\r\nServerPort=8000\r\n[Other]\r\n'
  $'  [Lumora] ; note\nServer Name=127.0.0.1\nServerPort=8000\n'
  $'[Lumora]x\nServerPort=8000\nServer Name=127.0.0.1\n'
  $'[LUMORA]\nserver NAME=127.0.0.1\nSERVERPORT=8000\n'
  $'[Lumora]\nServerPort=8000\nServer Name=127.0.0.1\n[lumora]\nServer Name=second\nServerPort=2\n'
  $'[Lumora]\nServer Name=127.0.0.1\nServer Name=second\nServerPort=8000\n'
  $'[Lumora]\n;Server Name=note\nServer Name=127.0.0.1\nServerPort=8000\n'
)
# What the program reads from each file the script wrote.
want_read=$'Server Name=127.0.0.1\nServerPort=8000'
folder=$work/bytes
for i in "${!names[@]}"; do
  case_name=${names[i]}
  program_folder "$folder"
  printf '%s' "${befores[i]}" >"$folder/Setting.ini"
  run_start "$folder" 127.0.0.1 8000
  [ "$status" -eq 0 ] || fail "the script exited with $status: $log"
  read_bytes got "$folder/Setting.ini"
  [ "$got" = "${afters[i]}" ] || fail "Setting.ini holds $(printf '%s' "$got" | od -An -c)"
  read=$("$ini_read" "$folder/Setting.ini" Lumora "Server Name" ServerPort) ||
    fail "the program did not read Setting.ini whole"
  [ "$read" = "$want_read" ] || fail "the program reads $read"
  [ "$(names_in "$folder")" = "Setting.ini devsim tavix " ] || fail "the folder holds $(names_in "$folder")"
done

# A Setting.ini that is no regular file, itself or where its link leads: the script stops with its
# own message naming it, before it opens it (a pipe would hold it), and leaves it as it was. Each
# case: what Setting.ini is, its name.
kinds=("pipe:a named pipe" "folder:a folder" "device:a device" "link pipe:a link to a named pipe"
  "link folder:a link to a folder")
for entry in "${kinds[@]}"; do
  case_name=${entry#*:}
  read -r link kind <<<"${entry%%:*}"
  [ -n "$kind" ] || kind=$link link=
  folder=$work/not-regular
  program_folder "$folder"
  target=$folder/Setting.ini
  [ -z "$link" ] || { target=$folder/kept; ln -s kept "$folder/Setting.ini"; }
  case $kind in
    pipe) mkfifo "$target" ;;
    folder) mkdir "$target" ;;
    # A node of its own with the null device's numbers, where the system lets the test make one.
    device) mknod "$target" c 1 3 2>/dev/null || { echo "skipped ($case_name): no device node can be made" >&2; continue; } ;;
  esac
  type_before=$(stat -c %F "$target")
  before=$(names_in "$folder")
  run_start "$folder" 127.0.0.1 8000
  [ "$status" -eq 1 ] || fail "the script exited with $status, not 1: $log"
  [ "$log" = "Cannot write $target: it is not a regular file" ] || fail "the script said: $log"
  [ "$(names_in "$folder")" = "$before" ] || fail "the folder holds $(names_in "$folder"), not $before"
  [ "$(stat -c %F "$target")" = "$type_before" ] || fail "$target is now a $(stat -c %F "$target")"
  [ ! -d "$target" ] || [ -z "$(names_in "$target")" ] || fail "the folder Setting.ini holds $(names_in "$target")"
done

# A Setting.ini the script may not write, or may not make: the script stops with its own message
# naming Setting.ini, and leaves the folder as it was: a program folder that takes no new file, with
# Setting.ini in it or not, and a read-only Setting.ini (mode 0444) of the user's in a folder the
# user may write. Root may write any file and into any folder, so the script runs as an ordinary
# user then.
user_run=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  user_run=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
for refused in "no new file, Setting.ini present" "no new file, Setting.ini missing" "a read-only Setting.ini"; do
  case_name=$refused
  folder=$work/refusing
  program_folder "$folder"
  if [ "$refused" != "no new file, Setting.ini missing" ]; then
    printf '[Lumora]\r\nServer Name=old\r\n' >"$folder/Setting.ini"
  fi
  [ "$refused" != "a read-only Setting.ini" ] || chmod 444 "$folder/Setting.ini"
  if [ "$(id -u)" -eq 0 ]; then
    if [ ${#user_run[@]} -eq 0 ] || ! "${user_run[@]}" test -x "$folder" -a -r "$start"; then
      echo "skipped ($case_name): no ordinary user reaches the folder" >&2
      continue
    fi
    [ ! -e "$folder/Setting.ini" ] || chown 65534:65534 "$folder/Setting.ini"
    [ "$refused" != "a read-only Setting.ini" ] || chown 65534:65534 "$folder"
  elif [ "$refused" != "a read-only Setting.ini" ]; then
    chmod 555 "$folder"
  fi
  before=$(names_in "$folder")
  [ ! -e "$folder/Setting.ini" ] || read_bytes settings_before "$folder/Setting.ini"
  as_user=("${user_run[@]}")
  run_start "$folder" 127.0.0.1 8000
  as_user=()
  chmod 755 "$folder"
  [ "$status" -eq 1 ] || fail "the script exited with $status, not 1: $log"
  [[ $log == "Cannot write $folder/Setting.ini: "* && $log != *$'\n'* && $log != *.Setting.ini.* ]] ||
    fail "the script said, not in one line of its own naming Setting.ini: $log"
  [ "$(names_in "$folder")" = "$before" ] || fail "the folder holds $(names_in "$folder"), not $before"
  if [ -e "$folder/Setting.ini" ]; then
    read_bytes got "$folder/Setting.ini"
    [ "$got" = "$settings_before" ] || fail "Setting.ini changed"
  fi
done

# A link planted under the first name the script draws for a temporary file in each folder (TMPDIR,
# beside Setting.ini), by a mktemp that plants it as it hands the name out: to a named pipe (which
# the test holds open, so a write through it neither waits nor goes unseen), to a folder, or to a
# file. Nothing is opened through it or written, it is not removed, and the script does its work.
planting=$work/planting
rm -rf "$planting"
mkdir -p "$planting/path" "$planting/tmp" "$planting/decoys"
{
  echo '#!/usr/bin/env bash'
  printf 'real_mktemp=%q\n' "$(command -v mktemp)"
  cat <<'EOF'
name=$("$real_mktemp" "$@") || exit
record=${name%/*}
record=$PLANTED/${record//\//_}
if [ "$1" = -u ] && [ ! -e "$record" ]; then
  ln -s "$PLANT_TARGET" "$name"
  echo "$name" >"$record"
fi
echo "$name"
EOF
} >"$planting/path/mktemp"
chmod +x "$planting/path/mktemp"
for target in pipe folder file; do
  case_name="a link planted to a $target"
  rm -rf "$planting/decoys"/* "$planting/planted" "$planting/tmp"
  mkdir -p "$planting/planted" "$planting/decoys/folder" "$planting/tmp"
  mkfifo "$planting/decoys/pipe"
  exec {held}<>"$planting/decoys/pipe"
  printf 'kept\n' >"$planting/decoys/file"
  chmod 600 "$planting/decoys/pipe" "$planting/decoys/file"
  folder=$planting/bin
  program_folder "$folder"
  printf '[Lumora]\nServer Name=old\n' >"$folder/Setting.ini"
  PLANT_TARGET=$planting/decoys/$target PLANTED=$planting/planted PATH=$planting/path:$PATH \
    TMPDIR=$planting/tmp TAVIX_SIM_PASSWORD=secret run_start "$folder"
  [ "$status" -eq 0 ] || fail "the script exited with $status: $log"
  planted=("$planting/planted"/*)
  [ ${#planted[@]} -eq 2 ] || fail "names were drawn in ${#planted[@]} folders, not in TMPDIR and beside Setting.ini"
  for record in "${planted[@]}"; do
    [ -e "$record" ] || continue
    read -r name <"$record"
    [ -L "$name" ] && [ "$(readlink "$name")" = "$planting/decoys/$target" ] || fail "the link $name was removed or changed"
  done
  ! read -r -t 0 -u "$held" || fail "something was written into the pipe"
  [ -z "$(names_in "$planting/decoys/folder")" ] || fail "the folder got $(names_in "$planting/decoys/folder")"
  read_bytes got "$planting/decoys/file"
  [ "$got" = $'kept\n' ] || fail "the file holds $got"
  [ "$(stat -c %a "$planting/decoys/pipe" "$planting/decoys/file")" = $'600\n600' ] || fail "the modes changed"
  [ -f "$folder/Setting.ini" ] && [ ! -L "$folder/Setting.ini" ] || fail "Setting.ini is no longer a file of its own"
  read=$("$ini_read" "$folder/Setting.ini" Lumora "Server Name" Username) || true
  [ "$read" = $'Server Name=127.0.0.1\nUsername=admin' ] || fail "the program reads $read"
  [ "$(ls -A "$planting/tmp" | wc -l)" -eq 1 ] || fail "TMPDIR holds $(names_in "$planting/tmp")"
  [ "$(ls -A "$folder" | wc -l)" -eq 4 ] || fail "the program folder holds $(names_in "$folder")"
  exec {held}>&-
done

# A value is written as it stands: backslashes are bytes like any other, never escapes read in them.
# Each case: ADDRESS and PORT, written as those bytes and read so by the program.
stands=('dvr\056a' 8000 '127.0.0.\061\061' 8000 '127.0.0.9\nUsername=eve' 8000)
folder=$work/as-it-stands
for ((i = 0; i < ${#stands[@]}; i += 2)); do
  address=${stands[i]} port=${stands[i + 1]}
  case_name="the value $address $port"
  program_folder "$folder"
  printf '[Lumora]\nServer Name=old\n' >"$folder/Setting.ini"
  run_start "$folder" "$address" "$port"
  [ "$status" -eq 0 ] || fail "the script exited with $status: $log"
  read_bytes got "$folder/Setting.ini"
  [ "$got" = $'[Lumora]\nServer Name='"$address"$'\nServerPort='"$port"$'\n' ] ||
    fail "Setting.ini holds $(printf '%s' "$got" | od -An -c)"
  read=$("$ini_read" "$folder/Setting.ini" Lumora "Server Name" ServerPort Username) || true
  # No Username line was added: the program finds none.
  [ "$read" = "Server Name=$address"$'\n'"ServerPort=$port"$'\n'Username ] || fail "the program reads $read"
done

# Runs the start script with the arguments "$@" on a program folder whose Setting.ini holds $1, and
# checks that it stopped (status 1) saying $2, with Setting.ini and its folder as they were.
expect_refused() {
  local settings_before before got
  program_folder "$folder"
  printf '%s' "$1" >"$folder/Setting.ini"
  read_bytes settings_before "$folder/Setting.ini"
  before=$(names_in "$folder")
  run_start "$folder" "${@:3}"
  [ "$status" -eq 1 ] || fail "the script exited with $status, not 1: $log"
  [ "$log" = "$2" ] || fail "the script said: $log"
  read_bytes got "$folder/Setting.ini"
  [ "$got" = "$settings_before" ] || fail "Setting.ini changed: $(printf '%s' "$got" | od -An -c)"
  [ "$(names_in "$folder")" = "$before" ] || fail "the folder holds $(names_in "$folder"), not $before"
}

# A value with a line break or another control character is refused, naming it, before anything is
# made or written: Setting.ini and its folder stay as they were. Each case: ADDRESS and PORT.
controls=(
  $'127.0.0.9\nUsername=eve' 8000
  $'127.0.0.9\n' 8000
  $'127.0.0.9\r' 8000
  $'dvr\ta' 8000
  $'dvr\x1ba' 8000
  $'dvr\x7fa' 8000
  127.0.0.9 $'8000\nServerPort=1'
  127.0.0.9 $'80\r'
)
for ((i = 0; i < ${#controls[@]}; i += 2)); do
  address=${controls[i]} port=${controls[i + 1]}
  case_name="the value $(printf '%q %q' "$address" "$port")"
  if [ "$address" != 127.0.0.9 ]; then key="Server Name" value=$address; else key=ServerPort value=$port; fi
  expect_refused $'[Lumora]\r\nServer Name=old\r\n' \
    "Cannot write Setting.ini: the value of $key, $(printf '%q' "$value"), holds a line break or another control character" \
    "$address" "$port"
done

# A port the login window would not take as it stands is refused, naming it, before anything is
# made or written: Setting.ini and its folder stay as they were. Ports it takes are written.
refused_ports=(99999 0 10000 08080 '80\r' 80x +80 ' 80' '' ８０)
for port in "${refused_ports[@]}"; do
  case_name="the port $(printf '%q' "$port")"
  expect_refused $'[Lumora]\r\nServer Name=old\r\nServerPort=8000\r\n' \
    "Cannot write Setting.ini: the port $(printf '%q' "$port") is not one the login window takes (1 to 9999)" \
    127.0.0.9 "$port"
done
for port in 1 80 9999; do
  case_name="the port $port"
  program_folder "$folder"
  printf '[Lumora]\nServerPort=8000\n' >"$folder/Setting.ini"
  run_start "$folder" 127.0.0.9 "$port"
  [ "$status" -eq 0 ] || fail "the script exited with $status: $log"
  read=$("$ini_read" "$folder/Setting.ini" Lumora ServerPort) || fail "the program did not read Setting.ini whole"
  [ "$read" = "ServerPort=$port" ] || fail "the program reads $read"
done

# The folders the script makes for its temporary files (beside Setting.ini, and in TMPDIR for the
# simulator's output) are its own whatever the umask: mode 700, so no one else puts a file in them.
# mkdir is watched through PATH, which notes each folder's mode as it is made.
case_name="the script's own folders"
watching=$work/watching
rm -rf "$watching"
mkdir -p "$watching/path" "$watching/tmp"
# The paths it names are written in as quoted words, whatever they hold.
{
  echo '#!/usr/bin/env bash'
  printf 'real_mkdir=%q made=%q\n' "$(command -v mkdir)" "$watching/made"
  cat <<'WATCH'
"$real_mkdir" "$@" || exit
for name; do
  [ ! -d "$name" ] || echo "$(stat -c %a -- "$name") $name" >>"$made"
done
WATCH
} >"$watching/path/mkdir"
chmod +x "$watching/path/mkdir"
folder=$watching/bin
program_folder "$folder"
printf '[Lumora]\nServer Name=old\n' >"$folder/Setting.ini"
umask_before=$(umask)
umask 022
PATH=$watching/path:$PATH TMPDIR=$watching/tmp TAVIX_SIM_PASSWORD=secret run_start "$folder"
umask "$umask_before"
[ "$status" -eq 0 ] || fail "the script exited with $status: $log"
[ "$(grep -c . "$watching/made" 2>/dev/null)" = 2 ] || fail "folders made: $(cat "$watching/made" 2>/dev/null)"
while read -r mode name; do
  [ "$mode" = 700 ] || fail "$name was made with mode $mode"
done <"$watching/made"

# On a full disk, or past a file-size limit, the script names Setting.ini with the reason and leaves
# it as it was. A file-size limit of the test's own subshell stands for the full disk, which no test
# can fill; it holds for root as for any user.
case_name="a write past the file-size limit"
folder=$work/limited
program_folder "$folder"
{
  printf '[Lumora]\r\nServer Name=old\r\n'
  for i in $(seq 100); do printf 'key%d=%060d\r\n' "$i" 0; done
} >"$folder/Setting.ini"
read_bytes settings_before "$folder/Setting.ini"
before=$(names_in "$folder")
# The limit (in KiB) lies below the size of the image the script writes.
(ulimit -f 4 && run_start "$folder" 127.0.0.9 8000 && echo "$status" >"$work/limited.status")
status=$(cat "$work/limited.status")
log=$(cat "$work/start.log")
[ "$status" -eq 1 ] || fail "the script exited with $status, not 1: $log"
[ "$log" = "Cannot write $folder/Setting.ini: File too large" ] || fail "the script said: $log"
read_bytes got "$folder/Setting.ini"
[ "$got" = "$settings_before" ] || fail "Setting.ini changed"
[ "$(names_in "$folder")" = "$before" ] || fail "the folder holds $(names_in "$folder"), not $before"

if [ "$failures" -gt 0 ]; then
  echo "what the run made is kept in $work" >&2
  exit 1
fi
rm -rf "$work"
echo "Setting.ini kept every byte it did not change, where the program reads it; a refused write was told;" \
  "nothing planted was opened through or removed"
