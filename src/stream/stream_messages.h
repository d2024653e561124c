#pragma once

#include <cstdint>

#include "platform/window_messages.h"

// Private messages the stream code posts to the main window and the camera toolbar.
constexpr std::uint32_t WM_POSTALARMAUDIO = tavix::platform::kWmUser + 2;
constexpr std::uint32_t WM_REFRESH_INDICATOR = tavix::platform::kWmUser + 19;
constexpr std::uint32_t WM_CMOS_STATE = tavix::platform::kWmUser + 32;

// lParam of WM_POSTALARMAUDIO.
constexpr std::intptr_t kAlarmAudioStart = 0;
constexpr std::intptr_t kAlarmAudioStop = 2;
