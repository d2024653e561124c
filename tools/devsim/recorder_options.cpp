#include "recorder_options.h"

#include <sstream>

#include "options.h"

namespace tavix::devsim {

bool setDiskList(RecorderOptions& options, const std::string& text) {
  std::vector<int> disks;
  std::istringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    if (part.empty()) continue;
    auto number = parseNumber(part);
    if (!number || *number < 0 || *number > 255) return false;
    disks.push_back(static_cast<int>(*number));
  }
  options.disks = std::move(disks);
  return true;
}

}  // namespace tavix::devsim
