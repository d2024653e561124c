#pragma once

#include <stdlib.h>
#include <sys/un.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tavix::test {

// The longest path a local socket's name holds.
inline constexpr std::size_t kMostSocketPath = sizeof(sockaddr_un::sun_path) - 1;
// What the program puts beneath its TMPDIR for the player link's socket.
inline constexpr std::size_t kPlayerLinkBeneath = std::string_view("/tavix-player-XXXXXX/link").size();

// A fresh folder, removed with everything in it, whose path leaves room for `beneath` more bytes
// within `most` (a socket's name, a folder the program takes only so long): made under the machine's
// TMPDIR when that leaves the room, and under /tmp when that TMPDIR is too long, so a test's result
// never depends on the length of the machine's paths.
class ShortTemporaryFolder {
 public:
  ShortTemporaryFolder(std::size_t most, std::size_t beneath) {
    std::error_code noTemporary;
    for (const std::filesystem::path& base : {std::filesystem::temp_directory_path(noTemporary),
                                              std::filesystem::path("/tmp")}) {
      std::string pattern = (base / "tavix-t-XXXXXX").string();
      if (base.empty() || pattern.size() + beneath > most) continue;
      if (::mkdtemp(pattern.data())) {
        path_ = pattern;
        return;
      }
    }
  }
  ~ShortTemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ShortTemporaryFolder(const ShortTemporaryFolder&) = delete;
  ShortTemporaryFolder& operator=(const ShortTemporaryFolder&) = delete;

  // Empty when no folder could be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A folder to be the program's TMPDIR, with room beneath it for the player link's socket.
class PlayerLinkTemporaryFolder : public ShortTemporaryFolder {
 public:
  PlayerLinkTemporaryFolder() : ShortTemporaryFolder(kMostSocketPath, kPlayerLinkBeneath) {}
};

}  // namespace tavix::test
