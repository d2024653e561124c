#pragma once

#include <cstdint>

// The stream code posts WM_POSTALARMAUDIO and WM_REFRESH_INDICATOR to the main window
// and WM_CMOS_STATE to the camera toolbar.
#include "platform/window_message_ids.h"

namespace tavix::stream {

// lParam of WM_POSTALARMAUDIO.
constexpr std::intptr_t kAlarmAudioStart = 0;
constexpr std::intptr_t kAlarmAudioStop = 2;

}  // namespace tavix::stream
