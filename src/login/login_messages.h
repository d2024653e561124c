#pragma once

#include <cstdint>

#include "platform/window_messages.h"

// Messages the login window's threads and its Enter key post to it.
inline constexpr std::uint32_t WM_LOGIN_FAILED = tavix::platform::kWmUser + 15;   // wParam: failure code
inline constexpr std::uint32_t WM_LOGIN_ANIMATE = tavix::platform::kWmUser + 16;  // one animation step
inline constexpr std::uint32_t WM_LOGIN_CONNECT = tavix::platform::kWmUser + 33;  // start a login
inline constexpr std::uint32_t WM_LOGIN_SUCCESS = tavix::platform::kWmUser + 34;  // end the window with 1
