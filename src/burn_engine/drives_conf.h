#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavix::burn_engine {

// What one line of drives.conf asks for: the drives libburn finds ("scan"), or one
// pseudo-drive, a disc image file ("stdio:<path>", shown by its first 63 characters).
struct DrivesConfLine {
  bool scan = false;
  std::string name;
  std::string address;
};

inline constexpr std::size_t kDriveNameLimit = 63;

// One line without its line feed (a trailing carriage return is dropped); nothing for
// any other line.
std::optional<DrivesConfLine> ParseDrivesConfLine(std::string_view line);

// A few lines per drive; a bigger file is not one.
inline constexpr std::size_t kMostDrivesConfBytes = 64 * 1024;

// What drives.conf holds: no file, its lines, or nothing taken from it with the reason (a file that
// is there but could not be read whole, or is past kMostDrivesConfBytes, whose cut last line would
// name an image no one asked for).
struct DrivesConf {
  enum class Read { kMissing, kRead, kRefused };
  Read read = Read::kMissing;
  std::vector<DrivesConfLine> lines;
  std::string refusal;  // kRefused: the file's path and the reason
};

DrivesConf ReadDrivesConf(const std::filesystem::path& file);

}  // namespace tavix::burn_engine
