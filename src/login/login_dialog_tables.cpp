/*
 * Fixed layout data for the login window: the rectangles, control ids and picture paths for its
 * buttons, picture labels, edits, frame pieces and version digits. Nothing here is computed at run
 * time except through ltrb, which turns edge coordinates into a QRect. The window reads these
 * tables by index or in order. LoginFramePictures is indexed by the LoginFramePicture enum, and
 * each LoginFrameLayout row names the picture it draws.
 */
#include "login/login_dialog_tables.h"

using tavix::login::IDC_LOGIN_ADDRESS;
using tavix::login::IDC_LOGIN_CANCEL;
using tavix::login::IDC_LOGIN_CONNECT;
using tavix::login::IDC_LOGIN_COPY;
using tavix::login::IDC_LOGIN_PLAYER;
using tavix::login::IDC_LOGIN_SEARCH;
using tavix::login::IDC_LOGIN_UPGRADE;
using tavix::login::LoginButtonRow;
using tavix::login::LoginLabelRow;

namespace {

// Rectangles are given as left, top, right, bottom.
constexpr QRect ltrb(int left, int top, int right, int bottom) {
  // QRect's right() and bottom() are inclusive, so the exclusive edges are pulled in by one. For
  // example, ltrb(30, 50, 64, 84) starts at 30,50, is 34 wide and 34 high, and has right() 63.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

// Each row gives the place, the control id, the tooltip string id (the same value), and the
// normal, hover and pressed pictures. The rows follow creation order, not left to right: the
// upgrade button at x 230 comes before the copy button at x 180.
const std::array<LoginButtonRow, 7> LoginButtonTable = {{
    {ltrb(30, 50, 64, 84), IDC_LOGIN_ADDRESS, IDC_LOGIN_ADDRESS, "BMP\\LOGIN\\address.bmp",
     "BMP\\LOGIN\\address_over.bmp", "BMP\\LOGIN\\address_down.bmp"},
    {ltrb(80, 50, 114, 84), IDC_LOGIN_SEARCH, IDC_LOGIN_SEARCH, "BMP\\LOGIN\\search.bmp",
     "BMP\\LOGIN\\search_over.bmp", "BMP\\LOGIN\\search_down.bmp"},
    {ltrb(130, 50, 164, 84), IDC_LOGIN_PLAYER, IDC_LOGIN_PLAYER, "BMP\\LOGIN\\player.bmp",
     "BMP\\LOGIN\\player_over.bmp", "BMP\\LOGIN\\player_down.bmp"},
    {ltrb(230, 50, 264, 84), IDC_LOGIN_UPGRADE, IDC_LOGIN_UPGRADE, "BMP\\LOGIN\\download.BMP",
     "BMP\\LOGIN\\download_over.bmp", "BMP\\LOGIN\\download_down.bmp"},
    {ltrb(180, 50, 214, 84), IDC_LOGIN_COPY, IDC_LOGIN_COPY, "BMP\\LOGIN\\copy.bmp", "BMP\\LOGIN\\copy_over.bmp",
     "BMP\\LOGIN\\copy_down.bmp"},
    {ltrb(50, 275, 82, 307), IDC_LOGIN_CONNECT, IDC_LOGIN_CONNECT, "BMP\\LOGIN\\enter.bmp",
     "BMP\\LOGIN\\enter_over.bmp", "BMP\\LOGIN\\enter_down.bmp"},
    {ltrb(215, 275, 247, 307), IDC_LOGIN_CANCEL, IDC_LOGIN_CANCEL, "BMP\\LOGIN\\cancel.bmp",
     "BMP\\LOGIN\\cancel_over.bmp", "BMP\\LOGIN\\cancel_down.bmp"},
}};

// The labels are 28 by 28 and 36 pixels apart (tops 100, 136, 172, 208), the same tops as the edit
// rows.
const std::array<LoginLabelRow, 4> LoginLabelTable = {{
    {ltrb(30, 100, 58, 128), 8528, 8528, "BMP\\LOGIN\\name.BMP"},
    {ltrb(30, 136, 58, 164), 8529, 8529, "BMP\\LOGIN\\password.BMP"},
    {ltrb(30, 172, 58, 200), 8530, 8530, "BMP\\LOGIN\\ip.BMP"},
    {ltrb(30, 208, 58, 236), 8531, 8531, "BMP\\LOGIN\\port.BMP"},
}};

namespace tavix::login {

// These rows use QRect's x, y, width, height form rather than ltrb. The port edit is the narrow
// one: 100 wide when placed, against 180 for the others.
const std::array<LoginEditRow, 4> LoginEditTable = {{
    {IDC_LOGIN_USER, QRect(93, 100, 180, 28), QRect(72, 100, 162, 28)},
    {IDC_LOGIN_PASSWORD, QRect(93, 136, 180, 28), QRect(72, 136, 162, 28)},
    {IDC_LOGIN_IP, QRect(93, 172, 180, 28), QRect(72, 172, 162, 28)},
    {IDC_LOGIN_PORT, QRect(93, 208, 100, 28), QRect(72, 208, 54, 28)},
}};

// Indexed by LoginFramePicture, so an added enum value needs its path inserted at the same
// position.
const std::array<std::string_view, kLoginFramePictureCount> LoginFramePictures = {
    "BMP\\LOGIN\\spacer.bmp",      "BMP\\LOGIN\\left_top.bmp",     "BMP\\LOGIN\\right_top.bmp",
    "BMP\\LOGIN\\top_middle1.bmp", "BMP\\LOGIN\\top_middle2.bmp",  "BMP\\LOGIN\\left_middle.bmp",
    "BMP\\LOGIN\\right_middle.bmp", "BMP\\LOGIN\\left_down.bmp",   "BMP\\LOGIN\\right_down.bmp",
    "BMP\\LOGIN\\down_middle.bmp", "BMP\\LOGIN\\running.bmp",
};

// Index n below 10 is the picture of digit n; the last index, kLoginDigitPoint, is the point.
const std::array<std::string_view, 11> LoginDigitPictures = {
    "BMP\\LOGIN\\login_0.bmp", "BMP\\LOGIN\\login_1.bmp", "BMP\\LOGIN\\login_2.bmp", "BMP\\LOGIN\\login_3.bmp",
    "BMP\\LOGIN\\login_4.bmp", "BMP\\LOGIN\\login_5.bmp", "BMP\\LOGIN\\login_6.bmp", "BMP\\LOGIN\\login_7.bmp",
    "BMP\\LOGIN\\login_8.bmp", "BMP\\LOGIN\\login_9.bmp", "BMP\\LOGIN\\login_point.bmp",
};

// There are ten rows for eleven pictures, because kLoginRunning has no place here. The background
// covers the whole 304 by 341 window and is drawn first. The top strips span x 21 to 278, between
// the corners. The bottom strip spans 25 to 280, because the lower corners are wider.
const std::array<LoginFrameRect, 10> LoginFrameLayout = {{
    {kLoginBackground, ltrb(0, 0, 304, 341)},
    {kLoginLeftTop, ltrb(0, 0, 21, 34)},
    {kLoginRightTop, ltrb(278, 0, 304, 34)},
    {kLoginLeftDown, ltrb(0, 319, 25, 341)},
    {kLoginRightDown, ltrb(280, 319, 304, 341)},
    {kLoginTopMiddle1, ltrb(21, 0, 278, 12)},
    {kLoginTopMiddle2, ltrb(21, 12, 278, 34)},
    {kLoginLeftMiddle, ltrb(0, 34, 21, 319)},
    {kLoginRightMiddle, ltrb(278, 34, 304, 319)},
    {kLoginDownMiddle, ltrb(25, 319, 280, 341)},
}};

}  // namespace tavix::login
