#pragma once

#include <stdlib.h>
#include <sys/un.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tavix::test {

// A fresh folder to be a program's TMPDIR, removed with everything in it. The player link's socket
// ("<folder>/tavix-player-XXXXXX/link") must fit in a local socket's path beneath it, so it is made
// under the machine's TMPDIR when that leaves room, and under /tmp when that TMPDIR is too long.
class PlayerLinkTemporaryFolder {
 public:
  PlayerLinkTemporaryFolder() {
    constexpr std::string_view kLinkBeneath = "/tavix-player-XXXXXX/link";
    constexpr std::size_t kMostSocketPath = sizeof(sockaddr_un::sun_path) - 1;
    std::error_code noTemporary;
    for (const std::filesystem::path& base : {std::filesystem::temp_directory_path(noTemporary),
                                              std::filesystem::path("/tmp")}) {
      std::string pattern = (base / "tavix-t-XXXXXX").string();
      if (base.empty() || pattern.size() + kLinkBeneath.size() > kMostSocketPath) continue;
      if (::mkdtemp(pattern.data())) {
        path_ = pattern;
        return;
      }
    }
  }
  ~PlayerLinkTemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PlayerLinkTemporaryFolder(const PlayerLinkTemporaryFolder&) = delete;
  PlayerLinkTemporaryFolder& operator=(const PlayerLinkTemporaryFolder&) = delete;

  // Empty when no folder could be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tavix::test
