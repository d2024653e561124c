#pragma once

#include <grp.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <span>
#include <string_view>

namespace tavix::test {

// The user a helper of the permission tests acts as: user and group 65534, or the user the helper
// is, for a test that could give no file to another user.
enum class OrdinaryUser { kNobody, kSelf };

// The helpers' word for kSelf, given before their task.
inline constexpr char kAsSelfWord[] = "--self";

// The user a helper's words ask for: kSelf when they start with kAsSelfWord, which is then taken off.
inline OrdinaryUser takeOrdinaryUserWord(int& argc, char**& argv) {
  if (argc < 2 || std::string_view(argv[1]) != kAsSelfWord) return OrdinaryUser::kNobody;
  --argc;
  ++argv;
  return OrdinaryUser::kSelf;
}

// Makes this process the ordinary user `who`: 65534 (with `groups` as its other groups), which only
// a root that may set any user can become; or the user it is without a capability, so the modes of
// its own files hold for it as for any user (the root of a user namespace passes them otherwise).
// A program it starts after that gains none back. False when that cannot be done here.
inline bool becomeOrdinaryUser(OrdinaryUser who, std::span<const gid_t> groups) {
  constexpr uid_t kNobody = 65534;
  if (who == OrdinaryUser::kNobody)
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
  if (!groups.empty()) return false;
  // A root's program would take every capability back at its start; the locked bits keep it from it.
  // Only a root may set them, and only a root needs them.
  if (::prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED) != 0 && ::geteuid() == 0) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
  return ::syscall(SYS_capset, &header, none) == 0;
}

}  // namespace tavix::test
