#pragma once

#include <algorithm>
#include <string_view>

namespace tavix::burn {

// Whether two names on a disc name the same file: letter case is ignored, as the disc's ISO 9660 and
// Joliet names compare. The writer's merge and our engine both decide by this.
inline bool SameIsoName(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace tavix::burn
