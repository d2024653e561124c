#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/cgi_reply_header.h"

using tavix::net::CgiReplyHeader;
using tavix::net::FindCgiHeaderEnd;
using tavix::net::ParseCgiReplyHeader;

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The body length the header's bytes state, read independently of the parser: the
// first "Content-Length" in any letter case, the separators after it, then the digits
// up to the line's end; 0 without digits or beyond 32 bits.
std::uint64_t statedLength(std::string_view header) {
  constexpr std::string_view kName = "CONTENT-LENGTH";
  std::size_t at = std::string_view::npos;
  for (std::size_t i = 0; i + kName.size() <= header.size() && at == std::string_view::npos; ++i) {
    std::size_t k = 0;
    while (k < kName.size() && upper(header[i + k]) == kName[k]) ++k;
    if (k == kName.size()) at = i + k;
  }
  if (at == std::string_view::npos) return 0;
  while (at < header.size() && (header[at] == ':' || header[at] == ' ' || header[at] == '\t')) ++at;
  while (at < header.size() && (header[at] == ' ' || header[at] == '\t')) ++at;
  std::uint64_t value = 0;
  for (; at < header.size() && header[at] >= '0' && header[at] <= '9'; ++at) {
    value = value * 10 + static_cast<unsigned>(header[at] - '0');
    if (value > 0xFFFFFFFFull) return 0;
  }
  return value;
}

}  // namespace

// Feeds arbitrary bytes to the transport's reply-header reading: the search for the
// header's end, the status range and the Content-Length against what the bytes state.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view received(reinterpret_cast<const char*>(data), size);
  const std::size_t end = FindCgiHeaderEnd(received);
  if (end > received.size()) __builtin_trap();
  const std::string_view header = end ? received.substr(0, end) : received;
  const CgiReplyHeader parsed = ParseCgiReplyHeader(header);
  if (parsed.status < 0 || parsed.status > 999999) __builtin_trap();
  if (parsed.contentLength != statedLength(header)) __builtin_trap();
  return 0;
}
