#pragma once

#include <sys/un.h>

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "settings/temp_folder.h"

namespace tavix::test {

// The longest path a local socket's name holds.
inline constexpr std::size_t kMostSocketPath = sizeof(sockaddr_un::sun_path) - 1;
// What the program puts beneath its TMPDIR for the player link's socket.
inline constexpr std::size_t kPlayerLinkBeneath = std::string_view("/tavix-player-XXXXXX/link").size();

// A fresh folder, removed with everything in it, whose path leaves room for `beneath` more bytes
// within `most` (a socket's name, a folder the program takes only so long): made under the machine's
// TMPDIR when that leaves the room, and under /tmp when that TMPDIR is too long, so a test's result
// never depends on the length of the machine's paths.
class ShortTemporaryFolder : public TempFolder {
 public:
  ShortTemporaryFolder(std::size_t most, std::size_t beneath) : TempFolder(BaseWithRoom(most, beneath)) {}

 private:
  static std::filesystem::path BaseWithRoom(std::size_t most, std::size_t beneath) {
    std::error_code noTemporary;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(noTemporary);
    const std::size_t made = temporary.native().size() + 1 + kName.size();
    return !temporary.empty() && made + beneath <= most ? temporary : std::filesystem::path("/tmp");
  }
};

// A folder to be the program's TMPDIR, with room beneath it for the player link's socket.
class PlayerLinkTemporaryFolder : public ShortTemporaryFolder {
 public:
  PlayerLinkTemporaryFolder() : ShortTemporaryFolder(kMostSocketPath, kPlayerLinkBeneath) {}
};

}  // namespace tavix::test
