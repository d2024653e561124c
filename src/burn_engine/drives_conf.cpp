#include "burn_engine/drives_conf.h"

namespace tavix::burn_engine {

std::optional<DrivesConfLine> ParseDrivesConfLine(std::string_view line) {
  constexpr std::string_view kStdio = "stdio:";
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line == "scan") return DrivesConfLine{true, {}, {}};
  if (line.size() > kStdio.size() && line.substr(0, kStdio.size()) == kStdio) {
    return DrivesConfLine{false, std::string(line.substr(0, kDriveNameLimit)), std::string(line)};
  }
  return std::nullopt;
}

}  // namespace tavix::burn_engine
