#pragma once

#include <string_view>

namespace tavix::net {

// Whether a login may connect to the text as typed: an IPv4 address written as four plain
// numbers (0 to 255, no leading zeros), or a host name the system's resolver looks up as a name
// (a final "." and "_" included). Every other text the system reads as a number ("127.1",
// "127.0.0.010" in octal, "0x7f000001") is refused, as is a text of digits and dots that is none.
bool IsServerAddress(std::string_view text);

}  // namespace tavix::net
