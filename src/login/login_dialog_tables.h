#pragma once

#include <QRect>

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/types.h"

// The login window's fixed geometry and pictures.

namespace tavix::login {

inline constexpr int kLoginWindowWidth = 304;
inline constexpr int kLoginWindowHeight = 341;
inline constexpr int kLoginCornerEllipse = 15;

// Command buttons, in the order the window creates them.
struct LoginButtonRow {
  QRect rect;
  WORD id;
  WORD tooltip;  // string id, equal to the control id
  std::string_view normal;
  std::string_view hover;
  std::string_view pressed;
};

inline constexpr WORD IDC_LOGIN_ADDRESS = 8440;
inline constexpr WORD IDC_LOGIN_SEARCH = 8441;
inline constexpr WORD IDC_LOGIN_PLAYER = 8442;
inline constexpr WORD IDC_LOGIN_COPY = 8443;
inline constexpr WORD IDC_LOGIN_CONNECT = 8444;
inline constexpr WORD IDC_LOGIN_CANCEL = 8445;
inline constexpr WORD IDC_LOGIN_UPGRADE = 8527;

}  // namespace tavix::login

extern const std::array<tavix::login::LoginButtonRow, 7> LoginButtonTable;

namespace tavix::login {

// Picture labels in front of the four edits.
struct LoginLabelRow {
  QRect rect;
  WORD id;
  WORD tooltip;
  std::string_view picture;
};

}  // namespace tavix::login

extern const std::array<tavix::login::LoginLabelRow, 4> LoginLabelTable;

namespace tavix::login {

// The edits and where the set-up puts them (client pixels).
inline constexpr WORD IDC_LOGIN_USER = 1040;
inline constexpr WORD IDC_LOGIN_IP = 1042;
inline constexpr WORD IDC_LOGIN_PASSWORD = 1043;
inline constexpr WORD IDC_LOGIN_PORT = 1044;
inline constexpr WORD IDC_LOGIN_BITRATE = 1376;

struct LoginEditRow {
  WORD id;
  QRect placed;    // after a complete set-up
  QRect template_;  // where the dialog template puts it (dialog units at 2 pixels each)
};

extern const std::array<LoginEditRow, 4> LoginEditTable;

// The frame pictures, in the order they are loaded and checked: background, the four
// corners, the two title strips, the left, right and bottom edges, the running picture.
enum LoginFramePicture {
  kLoginBackground,
  kLoginLeftTop,
  kLoginRightTop,
  kLoginTopMiddle1,
  kLoginTopMiddle2,
  kLoginLeftMiddle,
  kLoginRightMiddle,
  kLoginLeftDown,
  kLoginRightDown,
  kLoginDownMiddle,
  kLoginRunning,
  kLoginFramePictureCount
};

extern const std::array<std::string_view, kLoginFramePictureCount> LoginFramePictures;

// "login_0.bmp" .. "login_9.bmp", then the point.
inline constexpr int kLoginDigitPoint = 10;
extern const std::array<std::string_view, 11> LoginDigitPictures;

// Where the frame pictures are drawn, by picture; the background fills the window.
struct LoginFrameRect {
  LoginFramePicture picture;
  QRect rect;
};
extern const std::array<LoginFrameRect, 10> LoginFrameLayout;

// The version digits: 10 x 20 cells from 182,13, at most 10 characters.
inline constexpr QPoint kLoginVersionOrigin{182, 13};
inline constexpr QSize kLoginVersionCell{10, 20};
inline constexpr int kLoginVersionMaxChars = 10;

// The running picture's track and the failure text start here.
inline constexpr QPoint kLoginTrackOrigin{74, 245};
inline constexpr int kLoginAnimateSteps = 18;

}  // namespace tavix::login
