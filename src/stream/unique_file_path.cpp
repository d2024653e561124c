/*
 * Returns a path for a new file by trying name_1, name_2, ... beside the wanted one, with no upper
 * bound on N.
 */
#include "stream/unique_file_path.h"

#include <string>

namespace tavix::stream {

std::filesystem::path UniqueFilePath(const std::filesystem::path& wanted) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as taken; a failed lookup
  // reads as no file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(wanted, ec))) return wanted;
  const auto stem = wanted.stem().string();
  const auto extension = wanted.extension().string();
  for (unsigned n = 1;; ++n) {
    auto candidate = wanted.parent_path() / (stem + "_" + std::to_string(n) + extension);
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
  }
}

}  // namespace tavix::stream
