/*
 * Builds the login windows' address messages: each is a string-table text, a new line, and the
 * name the message is about.
 */
#include "login/server_address.h"

#include "res/string_table.h"

namespace tavix::login {
namespace {

constexpr unsigned kNotAnAddressText = 4134;
constexpr unsigned kAddressNotFoundText = 4173;
constexpr unsigned kUnreachableAddressText = 4175;
constexpr std::string_view kAddressPlace = "%1";

std::string textNaming(unsigned id, std::string_view named) {
  return std::string(tavix::res::LoadStringText(id)) + "\n" + std::string(named);
}

}  // namespace

std::string NotAServerAddressText(std::string_view boxName) { return textNaming(kNotAnAddressText, boxName); }

std::string AddressNotFoundText(std::string_view name) { return textNaming(kAddressNotFoundText, name); }

std::string UnreachableAddressText(std::string_view name, std::uint32_t address) {
  std::string text = textNaming(kUnreachableAddressText, name);
  // Only the first %1 in the joined text is replaced with the address in plain form; a text
  // without one is returned unchanged.
  if (const std::size_t place = text.find(kAddressPlace); place != std::string::npos)
    text.replace(place, kAddressPlace.size(), tavix::net::PlainAddressText(address));
  return text;
}

}  // namespace tavix::login
