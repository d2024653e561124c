// Does one file task as an ordinary user (user and group 65534), for the tests of what such a
// user may not read or write: root reads and writes any file. Started with exec by a test, so no
// threaded test program is forked to change its user. It prints one line telling what came of the
// task and exits 0; 2 for words it does not know, 99 when it cannot become that user. `--self`
// first does the task as the user it is instead, without a root's powers (for a test that could
// give no file to another user, as the root of a user namespace that maps no other user); `--group
// GID` makes user 65534 a member of that group too, as another user of a shared folder is.
//
//   as_nobody replace FILE TEXT      platform::replaceFile: "done", or "kept: <reason>"
//   as_nobody move-aside FILE        platform::moveAside: "moved to NAME", or "kept: <reason>"
//   as_nobody save-setting FILE      IniFile::load, a key set, IniFile::save: the same words
//   as_nobody load-firmware FOLDER   LoadFirmwareComponents for a K41R: "loaded N", or
//                                    "refused NAME: <reason>"
//   as_nobody lock FILE              platform::SharedFileLock::beside: "held", or
//                                    "refused: <reason>"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/firmware_components.h"
#include "platform/error_text.h"
#include "platform/file_io.h"
#include "platform/kept_aside.h"
#include "platform/shared_file_lock.h"
#include "settings/ini_file.h"
#include "support/ordinary_user.h"

namespace {

constexpr int kUnknownWords = 2;
constexpr int kCannotDropRights = 99;

int tell(const std::string& line) {
  std::printf("%s\n", line.c_str());
  return 0;
}

int tellReplacement(const tavix::platform::FileReplacement& result) {
  return tell(result.done() ? "done" : "kept: " + tavix::platform::errorText(result.error));
}

}  // namespace

int main(int argc, char** argv) {
  const tavix::test::OrdinaryUser who = tavix::test::takeOrdinaryUserWord(argc, argv);
  std::vector<gid_t> groups;
  if (argc > 2 && std::string_view(argv[1]) == "--group") {
    groups.push_back(static_cast<gid_t>(std::strtoul(argv[2], nullptr, 10)));
    argc -= 2;
    argv += 2;
  }
  if (!tavix::test::becomeOrdinaryUser(who, groups)) return kCannotDropRights;
  const std::string_view task = argc > 1 ? argv[1] : "";
  if (task == "replace" && argc == 4) return tellReplacement(tavix::platform::replaceFile(argv[2], argv[3]));
  if (task == "move-aside" && argc == 3) {
    const tavix::platform::KeptAside aside = tavix::platform::moveAside(argv[2]);
    return tell(aside ? "moved to " + aside->filename().string() : "kept: " + tavix::platform::errorText(aside.error));
  }
  if (task == "save-setting" && argc == 3) {
    tavix::settings::IniFile ini = tavix::settings::IniFile::load(argv[2]);
    ini.setString("Login", "ServerPort", "5556");
    return tellReplacement(ini.save(argv[2]));
  }
  if (task == "load-firmware" && argc == 3) {
    const auto components = LoadFirmwareComponents(argv[2], *tavix::net::FirmwareComponentTableOf("K41R"));
    if (components.unreadable) return tell("refused " + components.unreadable->name + ": " + components.unreadable->reason);
    return tell("loaded " + std::to_string(components.items.size()));
  }
  if (task == "lock" && argc == 3) {
    const auto lock = tavix::platform::SharedFileLock::beside(argv[2], {.ms = 0});
    return tell(lock.held() ? "held" : "refused: " + tavix::platform::errorText(lock.error()));
  }
  return kUnknownWords;
}
