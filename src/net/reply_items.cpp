/*
 * Finds and reads the items of a device's text reply and checks session identifiers. FindReplyItem
 * returns a view into the reply plus the offset of the closing ";", which a caller can pass back
 * as `from` to search further. The readers then turn that view into text or a number.
 */
#include "net/reply_items.h"

#include <climits>

namespace tavix::net {

namespace {

constexpr std::size_t kValueMax = 255;
constexpr std::size_t kSessionIdMax = 63;
constexpr std::string_view kSessionIdSeparators = "&;=?#%/\\\"'+<>";

}  // namespace

std::optional<ReplyItem> FindReplyItem(std::string_view reply, std::string_view key, std::size_t from) {
  if (key.empty() || from >= reply.size()) return std::nullopt;
  const std::size_t at = reply.find(key, from);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t close = reply.find(';', at);
  if (close == std::string_view::npos) close = reply.size();
  // For "LIFETIME" in "LIFETIME=30;", start skips the "=" and lands on "3", so the value is "30".
  const std::size_t start = at + key.size() + (key.back() == '=' ? 0 : 1);
  // A key at the very end of the reply, or one followed at once by ";" (as in "LIFETIME;"), puts
  // start past close; the item is then present but empty.
  if (start > close) return ReplyItem{std::string_view{}, close};
  return ReplyItem{reply.substr(start, close - start), close};
}

std::string ReplyItemText(const ReplyItem& item) { return std::string(item.value.substr(0, kValueMax)); }

int ReplyItemNumber(const ReplyItem& item) {
  const std::string_view v = item.value;
  std::size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t' || v[i] == '\n' || v[i] == '\r' || v[i] == '\f' || v[i] == '\v')) {
    ++i;
  }
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  long long value = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    value = value * 10 + (v[i] - '0');
    // Stopping once the value passes INT_MAX + 1 keeps the long long from overflowing and still
    // leaves room for INT_MIN, whose magnitude is INT_MAX + 1.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool IsValidSessionId(std::string_view id) {
  if (id.empty() || id.size() > kSessionIdMax) return false;
  for (const char c : id) {
    // Control characters, space, DEL and every byte from 0x80 up are rejected, whether char is
    // signed or not.
    if (c <= 0x20 || c >= 0x7F) return false;
    if (kSessionIdSeparators.find(c) != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace tavix::net
