#include "net/server_address_rule.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>
#include <array>
#include <string>

namespace tavix::net {
namespace {

// From here up the addresses are multicast, reserved or the broadcast address.
constexpr std::uint32_t kFirstNonUnicastOctet = 224;

bool IsDigitOrDot(char c) { return c == '.' || (c >= '0' && c <= '9'); }

// The four numbers as the system writes them, which is how the user means them.
std::string PlainDotted(const in_addr& address) {
  std::array<char, INET_ADDRSTRLEN> text{};
  return inet_ntop(AF_INET, &address, text.data(), text.size()) ? std::string(text.data()) : std::string();
}

bool IsDeviceNumber(std::uint32_t address) {
  const std::uint32_t first = address >> 24;
  return first != 0 && first < kFirstNonUnicastOctet;
}

}  // namespace

std::optional<std::uint32_t> PlainAddressNumber(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string typed(text);
  // The connection and the resolver read such a text as the number the system makes of it, in
  // any of its forms (fewer parts, octal, hexadecimal): only the plain form means what it shows.
  in_addr number{};
  if (inet_aton(typed.c_str(), &number) == 0 || typed != PlainDotted(number)) return std::nullopt;
  return ntohl(number.s_addr);
}

std::string PlainAddressText(std::uint32_t address) {
  in_addr number{};
  number.s_addr = htonl(address);
  return PlainDotted(number);
}

bool IsServerAddress(std::string_view text) {
  if (text.empty() || text.find('\0') != std::string_view::npos) return false;
  if (const std::optional<std::uint32_t> number = PlainAddressNumber(text)) return IsDeviceNumber(*number);
  const std::string typed(text);
  // Any other number the system reads (or digits and dots that are none) never names a device: the
  // connection takes it for a number, not a name to look up.
  if (in_addr other{}; inet_aton(typed.c_str(), &other) != 0) return false;
  if (std::all_of(typed.begin(), typed.end(), IsDigitOrDot)) return false;
  // The root alone names no device, and an escape would have the resolver look up another name than
  // the one shown.
  if (typed == "." || typed.find('\\') != std::string::npos) return false;
  return res_hnok(typed.c_str()) != 0;
}

}  // namespace tavix::net
