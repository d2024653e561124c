/*
 * Parses each newline-split line; any entry that is not a scan must have a "stdio:" address with
 * text after it, no newline, and a name within the limit.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "burn_engine/drives_conf.h"

using tavix::burn_engine::kDriveNameLimit;
using tavix::burn_engine::ParseDrivesConfLine;

// Feeds arbitrary bytes to the disc engine's reading of drives.conf, line by line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A final line without a newline takes the rest, so the loop ends; empty lines between
    // newlines still reach the parser.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const auto entry = ParseDrivesConfLine(line);
    if (!entry || entry->scan) continue;
    if (entry->address.rfind("stdio:", 0) != 0 || entry->address.size() <= 6) __builtin_trap();
    if (entry->name.size() > kDriveNameLimit || entry->address.find('\n') != std::string::npos) __builtin_trap();
  }
  return 0;
}
