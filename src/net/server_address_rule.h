#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavix::net {

// Whether a login may connect to the text as typed: an IPv4 address written as four plain
// numbers (0 to 255, no leading zeros) that a device can have, or a host name the system's resolver
// looks up as a name (a final "." and "_" included). Every other text the system reads as a number
// ("127.1", "127.0.0.010" in octal, "0x7f000001") is refused, as is a text of digits and dots that is
// none, and an address no device is reached at: 0.0.0.0/8 (this host) and 224.0.0.0 and above
// (multicast, reserved, the broadcast address).
bool IsServerAddress(std::string_view text);

// The address the text writes as four plain numbers (host byte order), whatever it is; none for any
// other text, a name or a number in another form alike.
std::optional<std::uint32_t> PlainAddressNumber(std::string_view text);

// The address (host byte order) as four plain numbers, the form PlainAddressNumber reads.
std::string PlainAddressText(std::uint32_t address);

}  // namespace tavix::net
