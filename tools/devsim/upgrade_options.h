#pragma once

#include <map>
#include <optional>
#include <string>

namespace tavix::devsim {

// What the firmware upload does to one chunk request.
enum class UpgradeFault { Busy, Close, Stall };

struct UpgradeOptions {
  std::optional<std::string> version;   // "/GetVersion.cgi" answer; none: the firmware text
  std::map<long, UpgradeFault> faults;  // by the number of the upload request (chunk or streamed item), from 0
  std::string sampleFolder;             // where to write sample firmware at start; empty: none
};

// "N=busy|close|stall"
bool addUpgradeFault(UpgradeOptions& options, const std::string& text);

}  // namespace tavix::devsim
