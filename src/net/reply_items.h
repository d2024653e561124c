#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavix::net {

// One item of a device text reply ("key=value;").
struct ReplyItem {
  std::string_view value;
  // Offset of the ";" that closes the item, or the reply's size for a last item without one.
  std::size_t end = 0;
};

// Finds `key` from `from` on, with its letter case, at its first occurrence. A key
// written with its "=" has its value right after it; a key written without skips one
// character (the "="). The value runs to the first ";" at or after the key, or to the
// end of the reply when no ";" follows; a key that is not there is absent.
std::optional<ReplyItem> FindReplyItem(std::string_view reply, std::string_view key, std::size_t from = 0);

// The value as text, cut to 255 characters.
std::string ReplyItemText(const ReplyItem& item);

// The value read as atoi reads it (leading blanks, a sign, digits), held to the int
// range; 0 when it holds no number.
int ReplyItemNumber(const ReplyItem& item);

// A session identifier is used only when it is 1 to 63 printable characters with none
// that could end or split a header line or a query parameter.
bool IsValidSessionId(std::string_view id);

}  // namespace tavix::net
