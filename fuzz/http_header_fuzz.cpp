#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/cgi_reply_header.h"

using tavix::net::CgiReplyHeader;
using tavix::net::FindCgiHeaderEnd;
using tavix::net::ParseCgiReplyHeader;

// Feeds arbitrary bytes to the transport's reply-header reading: the search for the
// header's end and the status and Content-Length parsing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view received(reinterpret_cast<const char*>(data), size);
  const std::size_t end = FindCgiHeaderEnd(received);
  if (end > received.size()) __builtin_trap();
  const CgiReplyHeader header = ParseCgiReplyHeader(end ? received.substr(0, end) : received);
  if (header.status < 0 || header.status > 999999) __builtin_trap();
  return 0;
}
