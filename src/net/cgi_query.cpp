/*
 * Builds a CGI request target by appending percent-encoded parameters to the command's path. The
 * parameter count decides between '?' and '&', and Reset looks the path up again from the stored
 * command.
 */
#include "net/cgi_query.h"

#include "net/cgi_command_table.h"

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

namespace tavix::net {

// Each byte outside the unreserved set becomes three characters, for example "a b&" becomes
// "a%20b%26". Multi-byte UTF-8 is encoded byte by byte.
std::string PercentEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

}  // namespace tavix::net

CCgiQuery::CCgiQuery(BYTE command) : m_strUrl(CgiPath(command)), m_bCommand(command) {}

void CCgiQuery::Append(std::string_view name, std::string_view encodedValue) {
  m_strUrl.push_back(m_wParamCount == 0 ? '?' : '&');
  m_strUrl.append(name);
  m_strUrl.push_back('=');
  m_strUrl.append(encodedValue);
  ++m_wParamCount;
}

bool CCgiQuery::AddParam(std::string_view name, std::string_view value) {
  Append(name, tavix::net::PercentEncode(value));
  return true;
}

// Numbers go in decimal; a minus sign is unreserved, so it passes through unencoded.
bool CCgiQuery::AddParam(std::string_view name, int value) {
  Append(name, std::to_string(value));
  return true;
}

bool CCgiQuery::Reset() {
  m_strUrl.assign(CgiPath(m_bCommand));
  m_wParamCount = 0;
  return true;
}
