#pragma once

#include <filesystem>

namespace tavix::stream {

// `wanted` when no file of that name exists, else the first free "name_N.ext" beside
// it (N from 1), so that a new file never replaces an old one.
std::filesystem::path UniqueFilePath(const std::filesystem::path& wanted);

}  // namespace tavix::stream
