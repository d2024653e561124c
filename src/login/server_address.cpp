#include "login/server_address.h"

#include "res/string_table.h"

namespace tavix::login {
namespace {

constexpr unsigned kNotAnAddressText = 4134;
constexpr unsigned kAddressNotFoundText = 4173;

std::string textNaming(unsigned id, std::string_view named) {
  return std::string(tavix::res::LoadStringText(id)) + "\n" + std::string(named);
}

}  // namespace

std::string NotAServerAddressText(std::string_view boxName) { return textNaming(kNotAnAddressText, boxName); }

std::string AddressNotFoundText(std::string_view name) { return textNaming(kAddressNotFoundText, name); }

}  // namespace tavix::login
