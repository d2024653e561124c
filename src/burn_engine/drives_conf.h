#pragma once

#include <optional>
#include <string>
#include <string_view>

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

}  // namespace tavix::burn_engine
