#pragma once

#include "platform/types.h"

namespace tavix::mainwnd {

// Command ids (rows of the CGI path table) of the requests the main window and its
// small windows send.
inline constexpr BYTE kCgiSetChannel = 2;
inline constexpr BYTE kCgiSetresolution = 3;
inline constexpr BYTE kCgiSetquality = 4;
inline constexpr BYTE kCgiSetRetr = 16;
inline constexpr BYTE kCgiPTZReset = 19;
inline constexpr BYTE kCgiGetColor = 20;
inline constexpr BYTE kCgiSetColor = 21;
inline constexpr BYTE kCgiOV9653Zoom = 30;
inline constexpr BYTE kCgiOV9653Rotate = 31;

}  // namespace tavix::mainwnd
