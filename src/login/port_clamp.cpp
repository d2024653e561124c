#include "login/port_clamp.h"

#include <algorithm>

namespace {

constexpr int kClampMaxPort = 9999;

}  // namespace

namespace tavix::login {

std::optional<std::string> ClampPortText(std::string_view text, int& lastValue) {
  if (text.empty()) return std::nullopt;
  bool anyDigit = false;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    anyDigit = true;
    // Held just above the limit, so a long run of digits cannot overflow.
    value = std::min<long long>(value * 10 + (c - '0'), kClampMaxPort + 1);
  }
  if (anyDigit) lastValue = static_cast<int>(value);
  lastValue = std::clamp(lastValue, 0, kClampMaxPort);
  return std::to_string(lastValue);
}

}  // namespace tavix::login
