#pragma once

#include "platform/types.h"

namespace tavix::mainwnd {

// Control ids of the main window; each control's objectName is its id.
inline constexpr WORD IDC_PANEL_EXPAND = 8192;
inline constexpr WORD IDC_PANEL_COLLAPSE = 8193;
inline constexpr WORD IDC_TITLE_MINIMIZE = 8200;
inline constexpr WORD IDC_TITLE_FULLSCREEN = 8201;
inline constexpr WORD IDC_TITLE_CLOSE = 8202;
inline constexpr WORD IDC_POWER = 8311;
inline constexpr WORD IDC_TURBO = 8310;
inline constexpr WORD IDC_PTZ_CONTROL = 8312;
inline constexpr WORD IDC_RETR = 8331;
inline constexpr WORD IDC_ACTION_PRESET = 8356;
inline constexpr WORD IDC_SLOW_FORWARD = 8231;
inline constexpr WORD IDC_CONNECT = 1002;
inline constexpr WORD IDC_RESOLUTION = 1007;
inline constexpr WORD IDC_QUALITY = 1008;

inline constexpr int kTitleButtonCount = 3;
inline constexpr int kChannelButtonCount = 19;
inline constexpr int kToolButtonCount = 10;

// Entries of a user-level row the window applies itself.
inline constexpr std::size_t kUserLevelExpandEntry = 6;
inline constexpr std::size_t kUserLevelCollapseEntry = 7;
inline constexpr std::size_t kUserLevelPowerEntry = 8;

}  // namespace tavix::mainwnd
