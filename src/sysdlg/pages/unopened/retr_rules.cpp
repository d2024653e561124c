#include "sysdlg/pages/unopened/retr_rules.h"

#include <algorithm>

#include "app/device_identity.h"

namespace tavix::sysdlg {

std::optional<int> TypedClockValue(std::string text, int maximum) {
  if (!KeepDigits(text, 1) || text.empty()) return std::nullopt;
  // Saturates instead of overflowing on a long run of digits.
  long long value = 0;
  for (char c : text) value = std::min<long long>(value * 10 + (c - '0'), maximum);
  return static_cast<int>(std::clamp<long long>(value, 0, maximum));
}

}  // namespace tavix::sysdlg
