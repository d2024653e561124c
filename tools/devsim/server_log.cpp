/*
 * Builds the device's simulated event log: fixed 32-byte records made from the record index, a
 * record count, and paging through "LAST" and "PRE" requests. A single mutex guards the page
 * cursor, the held-page counter and the cleared flag shared across connections.
 */
#include "server_log.h"

#include <algorithm>

namespace tavix::devsim {

std::string ServerLog::record(const LogOptions& options, int index) {
  std::string bytes(32, '\0');
  // Events cycle by index; an empty list makes every event 0x1.
  const std::uint32_t event = options.events.empty() ? 0x1 : options.events[index % options.events.size()];
  for (int b = 0; b < 4; ++b) bytes[b] = static_cast<char>(event >> (8 * b));
  // For index 30 the six bytes are 26, 12, 3, 6, 30, 30 (30*7=210, and 210%60=30).
  const int values[] = {26, 12, 1 + index % 28, index % 24, index % 60, (index * 7) % 60};
  for (int i = 0; i < 6; ++i) bytes[4 + i] = static_cast<char>(values[i]);
  bytes[10] = static_cast<char>(1 << (index % 8));
  const std::string name = options.longNames ? "operator-name-16" : "admin";
  // "operator-name-16" is 16 bytes and fills bytes 11 to 26 with no terminator. "admin" leaves
  // zeros after it.
  bytes.replace(11, name.size(), name);
  bytes[27] = static_cast<char>(index % 2);
  return bytes;
}

std::string ServerLog::countReply() {
  std::lock_guard guard(lock_);
  return "COUNT=" + std::to_string(cleared_ ? 0 : options_.count) + ";";
}

std::string ServerLog::page(bool first, bool& hold) {
  std::lock_guard guard(lock_);
  // The counter advances only when holding is enabled. With holdPage 0, the first page request and
  // every later one are held.
  hold = options_.holdPage >= 0 && pageRequests_++ >= options_.holdPage;
  if (first)
    cursor_ = 0;
  else
    cursor_ += options_.pageSize;
  const int total = cleared_ ? 0 : options_.count;
  std::string body;
  // With count 70 and pageSize 30: first gives records 0 to 29, then 30 to 59, then 60 to 69, then
  // empty pages.
  for (int i = cursor_; i < std::min(total, cursor_ + options_.pageSize); ++i) body += record(options_, i);
  if (options_.partialRecord && !body.empty()) body += std::string(16, '\x5A');
  return body;
}

void ServerLog::clear() {
  std::lock_guard guard(lock_);
  cleared_ = true;
}

}  // namespace tavix::devsim
