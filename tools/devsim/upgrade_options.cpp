/*
 * Parses one N=mode upgrade fault option into the fault map, keyed by upload request number. A
 * later option for the same N replaces the earlier one, and any malformed text returns false and
 * leaves the map unchanged.
 */
#include "upgrade_options.h"

#include "options.h"

namespace tavix::devsim {

bool addUpgradeFault(UpgradeOptions& options, const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos) return false;
  const auto chunk = parseNumber(text.substr(0, eq));
  const std::string mode = text.substr(eq + 1);
  if (!chunk || *chunk < 0) return false;
  if (mode == "busy") {
    options.faults[*chunk] = UpgradeFault::Busy;
  } else if (mode == "close") {
    options.faults[*chunk] = UpgradeFault::Close;
  } else if (mode == "stall") {
    options.faults[*chunk] = UpgradeFault::Stall;
  } else {
    return false;
  }
  return true;
}

}  // namespace tavix::devsim
