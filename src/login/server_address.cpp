#include "login/server_address.h"

#include "res/string_table.h"

namespace tavix::login {
namespace {

constexpr unsigned kNotAnAddressText = 4134;

}  // namespace

std::string NotAServerAddressText(std::string_view boxName) {
  return std::string(tavix::res::LoadStringText(kNotAnAddressText)) + "\n" + std::string(boxName);
}

}  // namespace tavix::login
