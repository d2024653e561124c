/*
 * Finds where a reply header ends and reads its status code and Content-Length. Only plain decimal
 * digits are accepted, and any value that cannot be read becomes 0.
 */
#include "net/cgi_reply_header.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tavix::net {

namespace {

// The status digits of the device's status line fit 127 characters.
constexpr std::size_t kStatusTextMax = 127;

// Leading decimal digits as atoi reads them, bounded to `limit`; 0 when there are none
// or the number passes the limit.
unsigned long long leadingNumber(std::string_view text, unsigned long long limit) {
  // The limit is checked after each digit, so the value never exceeds ten times the limit plus 9
  // and cannot overflow 64 bits.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  unsigned long long value = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > limit) return 0;
    any = true;
  }
  return any ? value : 0;
}

}  // namespace

std::size_t FindCgiHeaderEnd(std::string_view received) {
  const std::size_t at = received.find("\r\n\r\n");
  return at == std::string_view::npos ? 0 : at + 4;
}

CgiReplyHeader ParseCgiReplyHeader(std::string_view header) {
  CgiReplyHeader result;
  // For "HTTP/1.1 200 OK" the spaces fall at 8 and 12, giving the field "200".
  const std::size_t first = header.find(' ');
  if (first != std::string_view::npos) {
    const std::size_t second = header.find(' ', first + 1);
    if (second != std::string_view::npos && second - first - 1 <= kStatusTextMax) {
      result.status = static_cast<int>(leadingNumber(header.substr(first + 1, second - first - 1), 999999));
    }
  }

  // The search runs on an upper-cased copy, so any letter case of the name matches; the first
  // occurrence is the one used.
  std::string upper(header);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const std::size_t name = upper.find("CONTENT-LENGTH");
  if (name != std::string::npos) {
    // Skips the 14 letters of the name, then any colons, spaces and tabs before the digits.
    std::size_t at = name + 14;
    while (at < upper.size() && (upper[at] == ':' || upper[at] == ' ' || upper[at] == '\t')) ++at;
    // The value stops at the line's CRLF, or at the end of the text when there is none.
    const std::size_t end = std::min(upper.find("\r\n", at), upper.size());
    result.contentLength = static_cast<DWORD>(leadingNumber(std::string_view(upper).substr(at, end - at), 0xFFFFFFFFull));
  }
  return result;
}

}  // namespace tavix::net
