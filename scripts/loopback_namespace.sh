# Sourced by the scripts that run tests. Sets `loopback_only` to the words that run a command in a
# private network namespace with only loopback up, where no test can reach another address even by
# mistake, or leaves it empty where this user may make no such namespace (or `ip` is missing).
# The computer is named `localhost` there (a host-name namespace of its own): with only loopback up
# the program takes its own address from its name, which the hosts file then answers without asking
# a name server. The name is set by the sethostname call (`hostname`), which the root of a user's
# own namespace may make; /proc/sys/kernel/hostname belongs to the machine's root, and only that
# root may write it.
# When the set-up inside fails, the command is not run and the words exit with status 125, after a
# line on standard error naming the step.
loopback_only=()
loopback_only_setup='ip link set lo up || { echo "loopback-only: loopback could not be brought up" >&2; exit 125; }
hostname localhost || { echo "loopback-only: the computer could not be named localhost" >&2; exit 125; }
exec "$@"'
# The machine's root makes the namespaces directly; any other user as the root of a user namespace
# of its own, where the machine allows one.
if command -v ip >/dev/null; then
  if unshare --net --uts true 2>/dev/null; then
    loopback_only=(unshare --net --uts)
  elif unshare --net --uts --map-root-user true 2>/dev/null; then
    loopback_only=(unshare --net --uts --map-root-user)
  fi
fi
[ ${#loopback_only[@]} -eq 0 ] || loopback_only+=(sh -c "$loopback_only_setup" loopback-only)
unset loopback_only_setup
