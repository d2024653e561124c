#!/usr/bin/env bash
# The start script's writing of the login fields into Setting.ini: every byte it does not change is
# kept, a last line without a line end too; and when Setting.ini cannot be written, it says so in
# its own words, naming the file. A stand-in for Tavix ends at once, so no program of the build is
# needed. start_settings_test.sh START-SCRIPT WORK-FOLDER
set -euo pipefail
start=$1
mkdir -p "$2"
work=$(cd "$2" && pwd)

failures=0
fail() {
  echo "FAIL ($case_name): $*" >&2
  failures=$((failures + 1))
}

# A program folder with a stand-in for Tavix that ends at once.
program_folder() {
  rm -rf "$1"
  mkdir -p "$1"
  printf '#!/bin/sh\nexit 0\n' >"$1/tavix"
  chmod 755 "$1" "$1/tavix"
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
names=(
  "CR LF, a last line without a line end after the section"
  "CR LF, the section last, its last line without a line end"
  "LF, no section, a last line without a line end"
  "each line keeps its own line end"
  "CR LF, every line ended"
)
befores=(
  $'; kept\r\n[Lumora]\r\nServer Name=old\r\n[Other]\r\nx=1'
  $'[Lumora]\r\nServer Name=old'
  $'[Other]\nx=1'
  $'[Lumora]\r\nServer Name=old\nk=1\r\n'
  $'[Lumora]\r\nServerPort=1\r\n'
)
afters=(
  $'; kept\r\n[Lumora]\r\nServer Name=127.0.0.1\r\nServerPort=8000\r\n[Other]\r\nx=1'
  $'[Lumora]\r\nServer Name=127.0.0.1\r\nServerPort=8000\r\n'
  $'[Other]\nx=1\n[Lumora]\nServer Name=127.0.0.1\nServerPort=8000\n'
  $'[Lumora]\r\nServer Name=127.0.0.1\nk=1\r\nServerPort=8000\r\n'
  $'[Lumora]\r\nServerPort=8000\r\nServer Name=127.0.0.1\r\n'
)
folder=$work/bytes
for i in "${!names[@]}"; do
  case_name=${names[i]}
  program_folder "$folder"
  printf '%s' "${befores[i]}" >"$folder/Setting.ini"
  status=0
  bash "$start" "$folder" 127.0.0.1 8000 >"$work/bytes.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "the script exited with $status: $(cat "$work/bytes.log")"
  read_bytes got "$folder/Setting.ini"
  [ "$got" = "${afters[i]}" ] || fail "Setting.ini holds $(printf '%s' "$got" | od -An -c)"
  [ "$(names_in "$folder")" = "Setting.ini tavix " ] || fail "the folder holds $(names_in "$folder")"
done

# A program folder that takes no new file, with Setting.ini in it or not: the script stops with its
# own message naming Setting.ini, and leaves the folder as it was. Root may write into any folder,
# so the script runs as an ordinary user then.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
fi
for present in yes no; do
  case_name="a folder that takes no new file, Setting.ini present: $present"
  folder=$work/refusing-$present
  program_folder "$folder"
  if [ "$present" = yes ]; then printf '[Lumora]\r\nServer Name=old\r\n' >"$folder/Setting.ini"; fi
  if [ "$(id -u)" -eq 0 ]; then
    if [ ${#as_user[@]} -eq 0 ] || ! "${as_user[@]}" test -x "$folder" -a -r "$start"; then
      echo "skipped ($case_name): no ordinary user reaches the folder" >&2
      continue
    fi
    [ "$present" = no ] || chown 65534:65534 "$folder/Setting.ini"
  else
    chmod 555 "$folder"
  fi
  before=$(names_in "$folder")
  [ "$present" = no ] || read_bytes settings_before "$folder/Setting.ini"
  status=0
  "${as_user[@]}" bash "$start" "$folder" 127.0.0.1 8000 >"$work/refusing.log" 2>&1 || status=$?
  chmod 755 "$folder"
  log=$(cat "$work/refusing.log")
  [ "$status" -eq 1 ] || fail "the script exited with $status, not 1: $log"
  [[ $log == "Cannot write $folder/Setting.ini: "* && $log != *$'\n'* ]] ||
    fail "the script said, not in one line of its own naming Setting.ini: $log"
  [ "$(names_in "$folder")" = "$before" ] || fail "the folder holds $(names_in "$folder"), not $before"
  if [ "$present" = yes ]; then
    read_bytes got "$folder/Setting.ini"
    [ "$got" = "$settings_before" ] || fail "Setting.ini changed"
  fi
done

[ "$failures" -eq 0 ] && echo "Setting.ini kept every byte it did not change; a refused write was told"
exit $((failures > 0))
