#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavix::login {

// The login window's port edit after a change: only its digits count, the number they
// make is held to 0..9999 and written back in decimal. `lastValue` keeps the last number
// read and stands when the digits make none. An empty text stays empty (nothing).
std::optional<std::string> ClampPortText(std::string_view text, int& lastValue);

}  // namespace tavix::login
