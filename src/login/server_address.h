#pragma once

#include <string>
#include <string_view>

namespace tavix::login {

// Whether the text names a device the login can connect to as typed: an IPv4 address (four
// numbers from 0 to 255 separated by dots, without leading zeros, which the connection would read
// as octal) or a host name (labels of letters, digits and "-", not starting or ending with "-",
// separated by dots). Anything else, a text of digits and dots that is not such an address
// included, is neither.
bool IsServerAddress(std::string_view text);

// The refusal of an address that is neither, naming the box it was typed in.
std::string NotAServerAddressText(std::string_view boxName);

}  // namespace tavix::login
