/*
 * Cuts a path at its last '/' within its first 255 characters: "a/b/c" gives "a/b", and "/c" or
 * "c" give empty text.
 */
#include "stream/folder_of_path.h"

#include <algorithm>

namespace tavix::stream {

namespace {

constexpr std::size_t kPathLimit = 255;

}  // namespace

std::string FolderOfPath(std::string_view path) {
  path = path.substr(0, std::min(path.size(), kPathLimit));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return {};
  return std::string(path.substr(0, slash));
}

}  // namespace tavix::stream
