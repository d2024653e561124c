/*
 * Parses option text into RecorderOptions. setRecorderValue accepts only keys found in kDateKeys
 * or kRecordKeys and stores them as override values. setDiskList replaces the whole disk list, but
 * only when every part is valid.
 */
#include "recorder_options.h"

#include <algorithm>
#include <sstream>

#include "options.h"
#include "recorder_state.h"

namespace tavix::devsim {

bool setRecorderValue(RecorderOptions& options, const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos) return false;
  const std::string key = text.substr(0, eq);
  const auto known = [&key](const auto& keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
  if (!known(kDateKeys) && !known(kRecordKeys)) return false;
  auto number = parseNumber(text.substr(eq + 1));
  if (!number) return false;
  options.values[key] = *number;
  return true;
}

bool setDiskList(RecorderOptions& options, const std::string& text) {
  std::vector<int> disks;
  std::istringstream in(text);
  std::string part;
  // Empty parts are skipped, so "0,,2" gives {0, 2} and an empty text gives no disks.
  while (std::getline(in, part, ',')) {
    if (part.empty()) continue;
    auto number = parseNumber(part);
    // A bad part returns before the assignment below, so the previous disk list is kept.
    if (!number || *number < 0 || *number > 255) return false;
    disks.push_back(static_cast<int>(*number));
  }
  options.disks = std::move(disks);
  return true;
}

}  // namespace tavix::devsim
