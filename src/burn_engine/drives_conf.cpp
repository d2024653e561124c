/*
 * Turns drives.conf into a DrivesConf. ReadDrivesConf reads at most one byte past
 * kMostDrivesConfBytes. It refuses the whole file when the file cannot be opened or read, or when
 * it is longer than that bound. Otherwise it splits the text at line feeds and keeps, in file
 * order, each line that ParseDrivesConfLine accepts; other lines are dropped without a word.
 */
#include "burn_engine/drives_conf.h"

#include <cerrno>
#include <sstream>

#include "platform/error_text.h"
#include "platform/regular_file.h"

namespace tavix::burn_engine {

std::optional<DrivesConfLine> ParseDrivesConfLine(std::string_view line) {
  constexpr std::string_view kStdio = "stdio:";
  // getline on a file with CRLF line ends leaves the '\r' in place; dropping it lets "scan\r"
  // match.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line == "scan") return DrivesConfLine{true, {}, {}};
  // At least one character must follow "stdio:", so a bare "stdio:" is dropped. The name is the
  // whole line cut to 63 characters, and the address is the whole line.
  if (line.size() > kStdio.size() && line.substr(0, kStdio.size()) == kStdio) {
    return DrivesConfLine{false, std::string(line.substr(0, kDriveNameLimit)), std::string(line)};
  }
  return std::nullopt;
}

DrivesConf ReadDrivesConf(const std::filesystem::path& file) {
  DrivesConf conf;
  platform::RegularFile opened(file);
  // A missing file gives the default kMissing with no lines.
  if (opened.status() == platform::RegularFile::Open::kMissing) return conf;
  // One byte past the bound tells a longer file apart.
  const std::optional<std::string> bytes = opened.isOpen() ? opened.readRest(kMostDrivesConfBytes + 1) : std::nullopt;
  if (!bytes || bytes->size() > kMostDrivesConfBytes) {
    conf.read = DrivesConf::Read::kRefused;
    // An oversized file reports EFBIG; otherwise the message comes from the file object's open or
    // read error.
    conf.refusal = file.string() + ": " + platform::errorText(bytes ? EFBIG : opened.error());
    return conf;
  }
  conf.read = DrivesConf::Read::kRead;
  std::istringstream text(*bytes);
  std::string line;
  while (std::getline(text, line))
    if (const auto entry = ParseDrivesConfLine(line)) conf.lines.push_back(*entry);
  return conf;
}

}  // namespace tavix::burn_engine
