#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "skin/layout_table.h"

// The skin's picture files, as the windows name them (relative to the program folder,
// '\\' separators; ResolveSkinPath finds them on disk). Tables indexed by column group
// follow the layout table's groups 0-5; those indexed by panel set follow its groups
// 0-3 (NTSC-VGA, NTSC-QVGA, PAL-VGA, PAL-QVGA).

namespace tavix::skin {

struct HoverPictures {
  std::string_view normal;
  std::string_view hover;
};

// The window's background while collapsed, while expanded, and its status bar.
struct BackgroundPictures {
  std::string_view background;
  std::string_view backgroundEx;
  std::string_view statusBar;
};
extern const std::array<BackgroundPictures, kLayoutColumnGroupCount> kBackgroundPictures;

// The column groups in the order their backgrounds load; a missing file ends the load.
constexpr std::array<std::size_t, kLayoutColumnGroupCount> kBackgroundLoadOrder = {4, 1, 0, 5, 3, 2};

constexpr std::string_view kOnlineUserIconPicture = "BMP\\Online_User_ICON.bmp";
constexpr std::string_view kAlarmIconPicture = "BMP\\alarm.bmp";

// Title-bar buttons hide, full screen, close and help (the last is never created).
constexpr std::size_t kTitleBarButtonCount = 4;
extern const std::array<HoverPictures, kTitleBarButtonCount> kTitleBarPictures;

// The power button's normal, hover and pressed pictures.
extern const std::array<std::string_view, 3> kPowerPictures;

// The panel set a column group's keys, expand and collapse buttons and turbo arrows use.
constexpr std::array<std::size_t, kLayoutColumnGroupCount> kPanelSetOfColumnGroup = {0, 1, 2, 3, 1, 3};
constexpr std::size_t kPanelSetCount = 4;

// The expand (PANELUP) and collapse (PANELDOWN) buttons per panel set.
extern const std::array<HoverPictures, kPanelSetCount> kPanelUpPictures;
extern const std::array<HoverPictures, kPanelSetCount> kPanelDownPictures;

// Turbo pictures of the arrow keys LEFT, UP, DOWN, RIGHT per panel set, and of the zoom
// and focus keys (ZOOM Tele, ZOOM Wide, FOCUS Near, FOCUS Far) in every set.
constexpr std::array<std::size_t, 4> kTurboArrowKeys = {54, 55, 57, 58};
extern const std::array<std::array<HoverPictures, 4>, kPanelSetCount> kTurboArrowPictures;
constexpr std::array<std::size_t, 4> kTurboZoomFocusKeys = {30, 31, 32, 33};
extern const std::array<HoverPictures, 4> kTurboZoomFocusPictures;

}  // namespace tavix::skin
