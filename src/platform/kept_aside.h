#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>

namespace tavix::platform {

// A data file that fails its check is kept, never deleted: under "<name>.bad" beside the file its
// links lead to, or "<name>.bad1", "<name>.bad2", ... when that name is taken, so no earlier one is
// replaced. Only a regular file is kept aside: a folder, a device, a pipe or a socket where the
// links lead is left where it is, and so is a file the process may not write (EACCES), which is
// someone else's to move.

// Where a file was kept aside, or the system's reason (errno) it was not.
struct KeptAside {
  std::optional<std::filesystem::path> path;
  int error = 0;

  explicit operator bool() const { return path.has_value(); }
  const std::filesystem::path& operator*() const { return *path; }
  const std::filesystem::path* operator->() const { return &*path; }
};

// Moves the file the links of `path` lead to aside; the links stay, leading to no file until the
// next write makes one there. The name the file has now, or the reason it could not be moved (it
// then stays where it was).
KeptAside moveAside(const std::filesystem::path& path);

// Keeps `bytes`, what was read from the file at `path`, in a new file under that name; the file
// itself stays. The new file's name, or the reason it could not be written whole.
KeptAside copyAside(const std::filesystem::path& path, std::span<const std::byte> bytes);

}  // namespace tavix::platform
