#pragma once

#include <string_view>

struct KernelObject;

namespace tavix::login {

// Why the logged-in device may not take a firmware upgrade from here (the text to show),
// or an empty view when it may: only a supervisor account, only the recorder family
// (from firmware "1031" on), K47R, P20T and the H6N family.
std::string_view UpgradeRefusal(const KernelObject& app);

}  // namespace tavix::login
