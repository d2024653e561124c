#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/server_address_rule.h"

namespace tavix::login {

// The rule every typed or saved address of the login windows is checked by.
using tavix::net::IsServerAddress;

// The refusal of an address the rule refuses, naming the box it was typed in.
std::string NotAServerAddressText(std::string_view boxName);

// What the user is told when the name a login was to connect to could not be looked up, naming it.
std::string AddressNotFoundText(std::string_view name);

// What the user is told when that name leads to an address no device can be reached at (host byte
// order), naming both.
std::string UnreachableAddressText(std::string_view name, std::uint32_t address);

}  // namespace tavix::login
