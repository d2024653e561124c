#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>

namespace tavix::platform {

// A data file that fails its check is kept, never deleted: under "<name>.bad" beside the file its
// links lead to, or "<name>.bad1", "<name>.bad2", ... when that name is taken, so no earlier one is
// replaced.

// Moves the file the links of `path` lead to aside; the links stay, leading to no file until the
// next write makes one there. The name the file has now, or nothing when it could not be moved (it
// then stays where it was).
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path);

// Keeps `bytes`, what was read from the file at `path`, in a new file under that name; the file
// itself stays. The new file's name, or nothing when it could not be written whole.
std::optional<std::filesystem::path> copyAside(const std::filesystem::path& path, std::span<const std::byte> bytes);

}  // namespace tavix::platform
