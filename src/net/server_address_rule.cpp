#include "net/server_address_rule.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>
#include <array>
#include <string>

namespace tavix::net {
namespace {

bool IsDigitOrDot(char c) { return c == '.' || (c >= '0' && c <= '9'); }

// The four numbers as the system writes them, which is how the user means them.
std::string PlainDotted(const in_addr& address) {
  std::array<char, INET_ADDRSTRLEN> text{};
  return inet_ntop(AF_INET, &address, text.data(), text.size()) ? std::string(text.data()) : std::string();
}

}  // namespace

bool IsServerAddress(std::string_view text) {
  if (text.empty() || text.find('\0') != std::string_view::npos) return false;
  const std::string typed(text);
  // The connection and the resolver read such a text as the number the system makes of it, in
  // any of its forms (fewer parts, octal, hexadecimal): only the plain form means what it shows.
  if (in_addr number{}; inet_aton(typed.c_str(), &number) != 0) return typed == PlainDotted(number);
  // Digits and dots alone are never looked up as a name: the connection takes them for a number.
  if (std::all_of(typed.begin(), typed.end(), IsDigitOrDot)) return false;
  // The root alone names no device, and an escape would have the resolver look up another name than
  // the one shown.
  if (typed == "." || typed.find('\\') != std::string::npos) return false;
  return res_hnok(typed.c_str()) != 0;
}

}  // namespace tavix::net
