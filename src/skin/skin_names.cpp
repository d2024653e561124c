/*
 * Holds the skin's picture names as constant tables of string_views, each indexed the way its
 * header declares: backgrounds by column group, panel buttons and turbo arrows by panel set,
 * title-bar and zoom/focus pictures by button. The names stay relative with '\\' separators and
 * become disk paths only through ResolveSkinPath. Every table is constinit, so it is filled before
 * any dynamic initialization runs.
 */
#include "skin/skin_names.h"

namespace tavix::skin {

// The small groups 4 and 5 reuse the QVGA pictures of groups 1 and 3; the VGA groups share
// VGA_Status_Bar.bmp and the QVGA ones StatusBar.bmp.
constinit const std::array<BackgroundPictures, kLayoutColumnGroupCount> kBackgroundPictures = {{
    {"BMP\\N_VGA_BG.bmp", "BMP\\N_VGA_BG_EX.bmp", "BMP\\VGA_Status_Bar.bmp"},
    {"BMP\\N_QVGA_BG.bmp", "BMP\\N_QVGA_BG_EX.bmp", "BMP\\StatusBar.bmp"},
    {"BMP\\P_VGA_BG.bmp", "BMP\\P_VGA_BG_EX.bmp", "BMP\\VGA_Status_Bar.bmp"},
    {"BMP\\P_QVGA_BG.bmp", "BMP\\P_QVGA_BG_EX.bmp", "BMP\\StatusBar.bmp"},
    {"BMP\\N_QVGA_BG.bmp", "BMP\\N_QVGA_BG_EX.bmp", "BMP\\StatusBar.bmp"},
    {"BMP\\P_QVGA_BG.bmp", "BMP\\P_QVGA_BG_EX.bmp", "BMP\\StatusBar.bmp"},
}};

// Each pair is normal then hover (the _a picture), in the hide, full screen, close, help order of
// the title-bar buttons.
constinit const std::array<HoverPictures, kTitleBarButtonCount> kTitleBarPictures = {{
    {"BMP\\Title_Bar_Hide.bmp", "BMP\\Title_Bar_Hide_a.bmp"},
    {"BMP\\Title_Bar_Fullscreen.bmp", "BMP\\Title_Bar_Fullscreen_a.bmp"},
    {"BMP\\Title_Bar_Close.bmp", "BMP\\Title_Bar_Close_a.bmp"},
    {"BMP\\Title_Bar_Help.bmp", "BMP\\Title_Bar_Help_a.bmp"},
}};

constinit const std::array<std::string_view, 3> kPowerPictures = {"BMP\\power.bmp", "BMP\\power_over.bmp",
                                                                  "BMP\\power_down.bmp"};

// A column group reaches its entry through kPanelSetOfColumnGroup: group 4 maps to set 1, so it
// uses the N_QVGA pictures.
constinit const std::array<HoverPictures, kPanelSetCount> kPanelUpPictures = {{
    {"BMP\\N_VGA_PANELUP.bmp", "BMP\\N_VGA_PANELUP_OVER.bmp"},
    {"BMP\\N_QVGA_PANELUP.bmp", "BMP\\N_QVGA_PANELUP_OVER.bmp"},
    {"BMP\\P_VGA_PANELUP.bmp", "BMP\\P_VGA_PANELUP_OVER.bmp"},
    {"BMP\\P_QVGA_PANELUP.bmp", "BMP\\P_QVGA_PANELUP_OVER.bmp"},
}};

constinit const std::array<HoverPictures, kPanelSetCount> kPanelDownPictures = {{
    {"BMP\\N_VGA_PANELDOWN.bmp", "BMP\\N_VGA_PANELDOWN_OVER.bmp"},
    {"BMP\\N_QVGA_PANELDOWN.bmp", "BMP\\N_QVGA_PANELDOWN_OVER.bmp"},
    {"BMP\\P_VGA_PANELDOWN.bmp", "BMP\\P_VGA_PANELDOWN_OVER.bmp"},
    {"BMP\\P_QVGA_PANELDOWN.bmp", "BMP\\P_QVGA_PANELDOWN_OVER.bmp"},
}};

// The inner order LEFT, UP, DOWN, RIGHT matches kTurboArrowKeys position by position, so picture 2
// of a set belongs to key 57.
constinit const std::array<std::array<HoverPictures, 4>, kPanelSetCount> kTurboArrowPictures = {{
    {{{"BMP\\N_VGA_LEFT_TURBO.bmp", "BMP\\N_VGA_LEFT_TURBO_OVER.bmp"},
      {"BMP\\N_VGA_UP_TURBO.bmp", "BMP\\N_VGA_UP_TURBO_OVER.bmp"},
      {"BMP\\N_VGA_DOWN_TURBO.bmp", "BMP\\N_VGA_DOWN_TURBO_OVER.bmp"},
      {"BMP\\N_VGA_RIGHT_TURBO.bmp", "BMP\\N_VGA_RIGHT_TURBO_OVER.bmp"}}},
    {{{"BMP\\N_QVGA_LEFT_TURBO.bmp", "BMP\\N_QVGA_LEFT_TURBO_OVER.bmp"},
      {"BMP\\N_QVGA_UP_TURBO.bmp", "BMP\\N_QVGA_UP_TURBO_OVER.bmp"},
      {"BMP\\N_QVGA_DOWN_TURBO.bmp", "BMP\\N_QVGA_DOWN_TURBO_OVER.bmp"},
      {"BMP\\N_QVGA_RIGHT_TURBO.bmp", "BMP\\N_QVGA_RIGHT_TURBO_OVER.bmp"}}},
    {{{"BMP\\P_VGA_LEFT_TURBO.bmp", "BMP\\P_VGA_LEFT_TURBO_OVER.bmp"},
      {"BMP\\P_VGA_UP_TURBO.bmp", "BMP\\P_VGA_UP_TURBO_OVER.bmp"},
      {"BMP\\P_VGA_DOWN_TURBO.bmp", "BMP\\P_VGA_DOWN_TURBO_OVER.bmp"},
      {"BMP\\P_VGA_RIGHT_TURBO.bmp", "BMP\\P_VGA_RIGHT_TURBO_OVER.bmp"}}},
    {{{"BMP\\P_QVGA_LEFT_TURBO.bmp", "BMP\\P_QVGA_LEFT_TURBO_OVER.bmp"},
      {"BMP\\P_QVGA_UP_TURBO.bmp", "BMP\\P_QVGA_UP_TURBO_OVER.bmp"},
      {"BMP\\P_QVGA_DOWN_TURBO.bmp", "BMP\\P_QVGA_DOWN_TURBO_OVER.bmp"},
      {"BMP\\P_QVGA_RIGHT_TURBO.bmp", "BMP\\P_QVGA_RIGHT_TURBO_OVER.bmp"}}},
}};

// One table for every panel set; entry i belongs to key kTurboZoomFocusKeys[i], so the
// zoom_turbo_out pair goes to key 31.
constinit const std::array<HoverPictures, 4> kTurboZoomFocusPictures = {{
    {"BMP\\2Col_zoom_turbo_in.bmp", "BMP\\2Col_zoom_turbo_in_a.bmp"},
    {"BMP\\2Col_zoom_turbo_out.bmp", "BMP\\2Col_zoom_turbo_out_a.bmp"},
    {"BMP\\2Col_focus_turbo_in.bmp", "BMP\\2Col_focus_turbo_in_a.bmp"},
    {"BMP\\2Col_focus_turbo_out.bmp", "BMP\\2Col_focus_turbo_out_a.bmp"},
}};

}  // namespace tavix::skin
