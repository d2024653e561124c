#pragma once

#include <cstdint>

#include "platform/window_messages.h"

// Every private message posted to the program's windows, in one table. The windows take
// them through the Qt layer's window-message bridge.
inline constexpr std::uint32_t WM_POSTALARMAUDIO = tavix::platform::kWmUser + 2;      // lParam: start 0, stop 2
inline constexpr std::uint32_t WM_SHOW_MESSAGEBOX = tavix::platform::kWmUser + 6;     // wParam: text id
inline constexpr std::uint32_t WM_VIDEO_CLICK_PTZ = tavix::platform::kWmUser + 10;    // pick the camera under a click
inline constexpr std::uint32_t WM_CLOSE_REQUEST = tavix::platform::kWmUser + 12;      // the session's life ended
inline constexpr std::uint32_t WM_LOGIN_FAILED = tavix::platform::kWmUser + 15;       // wParam: failure code
inline constexpr std::uint32_t WM_LOGIN_ANIMATE = tavix::platform::kWmUser + 16;      // one animation step
inline constexpr std::uint32_t WM_SERVERLOG_DONE = tavix::platform::kWmUser + 17;     // wParam: result, lParam: generation
inline constexpr std::uint32_t WM_BACKUP_STATUS = tavix::platform::kWmUser + 18;      // wParam: backup status, lParam: percent
inline constexpr std::uint32_t WM_REFRESH_INDICATOR = tavix::platform::kWmUser + 19;  // repaint the alarm mark
inline constexpr std::uint32_t WM_BACKUP_PLAY = tavix::platform::kWmUser + 20;        // open the backup in the player
inline constexpr std::uint32_t WM_SHOW_BACKUP_PAGE = tavix::platform::kWmUser + 21;   // to the system dialog
inline constexpr std::uint32_t WM_RELOGIN_STATUS = tavix::platform::kWmUser + 27;     // lParam: re-login status
inline constexpr std::uint32_t WM_SNTP_CHANGED = tavix::platform::kWmUser + 28;       // the time server page synchronises
inline constexpr std::uint32_t WM_CMOS_STATE = tavix::platform::kWmUser + 32;         // to the camera toolbar
inline constexpr std::uint32_t WM_LOGIN_CONNECT = tavix::platform::kWmUser + 33;      // start a login
inline constexpr std::uint32_t WM_LOGIN_SUCCESS = tavix::platform::kWmUser + 34;      // end the window with 1
inline constexpr std::uint32_t WM_UPGRADE_ENABLE = tavix::platform::kWmUser + 40;     // unlock the upgrade button
inline constexpr std::uint32_t WM_UPGRADE_DISABLE = tavix::platform::kWmUser + 41;    // an upload runs: lock the button
inline constexpr std::uint32_t WM_UPGRADE_END = tavix::platform::kWmUser + 42;        // close the upgrade window
inline constexpr std::uint32_t WM_CONNECT_RESULT = tavix::platform::kWmUser + 43;     // lParam: 1 logged in, -1 failed
inline constexpr std::uint32_t WM_RECORD_FAILED = tavix::platform::kWmUser + 44;      // wParam: text id, lParam: kind
// Exchanged with the companion player over its link.
inline constexpr std::uint32_t WM_PLAYER_HELLO = tavix::platform::kWmUser + 0xE00;  // lParam: the backup dialog
inline constexpr std::uint32_t WM_PLAYER_ACK = tavix::platform::kWmUser + 0xE01;    // wParam: step in KiB, lParam: player
inline constexpr std::uint32_t WM_PLAYER_DATA = tavix::platform::kWmUser + 0xE02;   // lParam: bytes appended
inline constexpr std::uint32_t WM_PLAYER_END = tavix::platform::kWmUser + 0xE03;    // wParam: 0 complete, 1 not
inline constexpr std::uint32_t WM_PLAYER_ABORT = tavix::platform::kWmUser + 0xE04;  // lParam: failure code
