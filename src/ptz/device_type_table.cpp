/*
 * Builds, at compile time, the table of device types and the panel keys each type shows, and
 * answers queries against it. BuildDeviceTypeTable calls BuildKey for every pair of type and key.
 * BuildKey starts from the key's seed in kKeys and applies the picture, string and id changes for
 * that key and type in a fixed order. The kPlaced ranges then give the placed keys their flags
 * through PlacedFlags. The result is the global DeviceTypeTable, whose lp_CommandRecord fields the
 * control-file loader writes at run time. FindDeviceType, PanelKeyRect, PanelKeyVisible and the
 * tooltip functions only read rows and key descriptors.
 */
#include "ptz/device_type_table.h"

#include "ptz/user_level_table.h"
#include "res/string_table.h"

namespace tavix::ptz {

namespace {

// The position of a seed in kDeviceTypes is its type number, which BuildDeviceTypeTable stores as
// row.type.
struct DeviceTypeSeed {
  std::string_view name;
  DWORD flags;
};

// The order fixes the type numbers used by kPlaced, kFlagOverrides and kEightCutTypes. For
// example, type 20 is "8CH NETWORK DMR" and type 22 is "RMX 616 DVR", the two eight-cut types.
// BindCtrlFileRecords matches these names against device names from the control file, so renaming
// a type changes which record it gets.
constexpr DeviceTypeSeed kDeviceTypes[kDeviceTypeCount] = {
    {"CAMERA", DEVTYPEFLAG_PANEL | DEVTYPEFLAG_COLLAPSIBLE},
    {"1CH DVR", DEVTYPEFLAG_PANEL},
    {"4CH DVR (FULL)", DEVTYPEFLAG_PANEL},
    {"4CH DVR (BASIC)", DEVTYPEFLAG_PANEL},
    {"4CH DMR", DEVTYPEFLAG_PANEL},
    {"9CH DMR", DEVTYPEFLAG_PANEL},
    {"16CH DMR", DEVTYPEFLAG_PANEL},
    {"4CH DQR", DEVTYPEFLAG_PANEL},
    {"PTZ", DEVTYPEFLAG_PANEL},
    {"4CH MEPG2 DVR", DEVTYPEFLAG_PANEL},
    {"4CH NETWORK DVR", 0},
    {"PTZ SLAVE", 0},
    {"4CH NETWORK DVR (BASIC)", 0},
    {"9CH NETWORK DMR", 0},
    {"16CH NETWORK DMR", 0},
    {"4CH NETWORK MEPG2 DVR", DEVTYPEFLAG_PANEL},
    {"H67N", DEVTYPEFLAG_PANEL},
    {"PTZ SLAVE BASIC", 0},
    {"PTZ PELCO", 0},
    {"RMX 614 DVR", 0},
    {"8CH NETWORK DMR", 0},
    {"4CH NETWORK DMR", 0},
    {"RMX 616 DVR", 0},
    {"RMX 618 DVR", 0},
    {"16CH NETWORK DVR", 0},
    {"PTZ PELCO D", 0},
};

// A key's place in the NTSC windows: left, top, width, height.
struct Box {
  // ToRect turns width and height into right and bottom edges.
  LONG x, y, w, h;
};

// The PAL pictures are 96 lines taller in the VGA-wide window and 48 in the QVGA-wide
// one, so the PAL panels lie that much lower.
constexpr LONG kPalShiftVga = 96;
// For example, CH 1 has a QVGA top of 330, which becomes 378 in the PAL-QVGA rectangle.
constexpr LONG kPalShiftQvga = 48;

using SetPair = std::array<std::string_view, 6>;

// A key whose pictures keep one size in every window: the same set serves all groups,
// so a key that is not reloaded at a skin change still fits its rectangle.
constexpr SetPair Same(std::string_view normal, std::string_view hover, std::string_view single) {
  // FillPictures gives the first three entries to even groups and the last three to odd groups, so
  // repeating them makes every group identical.
  return {normal, hover, single, normal, hover, single};
}

// One key as every device type has it: command id (also its string id), rectangles in
// the NTSC-VGA and NTSC-QVGA windows, and its VGA and QVGA picture sets (normal, hover,
// single). Keys that are never placed in any type share a slot with a key of the same
// size. The arrows and the numbered-picture keys take their pictures from the tables
// below.
struct KeySeed {
  // The same value goes to w_ControlId and w_StringId unless BuildKey later changes one of them.
  WORD controlId;
  Box vga;
  Box qvga;
  SetPair pictures;
};

// The array is indexed by key number, which BuildKey stores as dw_Index. The order must agree with
// the kPanelKey constants, the key ranges in kPlaced and the control-file command slots looked up
// by descriptor index. An entry with {} starts with empty picture names, and BuildKey fills them
// only for keys in the arrow range or listed in kNumberedPictures.
constexpr KeySeed kKeys[kPanelButtonCount] = {
    // 0 CH 1
    {8250, {10, 576, 22, 17}, {8, 330, 22, 17},
     Same("BMP\\ch1.bmp", "BMP\\ch1_over.bmp", "BMP\\ch1_n.bmp")},
    // 1 CH 2
    {8251, {35, 576, 22, 17}, {33, 330, 22, 17},
     Same("BMP\\ch2.bmp", "BMP\\ch2_over.bmp", "BMP\\ch2_n.bmp")},
    // 2 CH 3
    {8252, {60, 576, 22, 17}, {58, 330, 22, 17},
     Same("BMP\\ch3.bmp", "BMP\\ch3_over.bmp", "BMP\\ch3_n.bmp")},
    // 3 CH 4
    {8253, {85, 576, 22, 17}, {83, 330, 22, 17},
     Same("BMP\\ch4.bmp", "BMP\\ch4_over.bmp", "BMP\\ch4_n.bmp")},
    // 4 CH 5
    {8254, {110, 576, 22, 17}, {108, 330, 22, 17},
     Same("BMP\\ch5.bmp", "BMP\\ch5_over.bmp", "BMP\\ch5_n.bmp")},
    // 5 CH 6
    {8255, {135, 576, 22, 17}, {133, 330, 22, 17},
     Same("BMP\\ch6.bmp", "BMP\\ch6_over.bmp", "BMP\\ch6_n.bmp")},
    // 6 CH 7
    {8256, {160, 576, 22, 17}, {8, 349, 22, 17},
     Same("BMP\\ch7.bmp", "BMP\\ch7_over.bmp", "BMP\\ch7_n.bmp")},
    // 7 CH 8
    {8257, {185, 576, 22, 17}, {33, 349, 22, 17},
     Same("BMP\\ch8.bmp", "BMP\\ch8_over.bmp", "BMP\\ch8_n.bmp")},
    // 8 CH 9
    {8258, {10, 597, 22, 17}, {58, 349, 22, 17},
     Same("BMP\\ch9.bmp", "BMP\\ch9_over.bmp", "BMP\\ch9_n.bmp")},
    // 9 CH 10
    {8259, {35, 597, 22, 17}, {83, 349, 22, 17},
     Same("BMP\\ch10.bmp", "BMP\\ch10_over.bmp", "BMP\\ch10_n.bmp")},
    // 10 CH 11
    {8260, {60, 597, 22, 17}, {108, 349, 22, 17},
     Same("BMP\\ch11.bmp", "BMP\\ch11_over.bmp", "BMP\\ch11_n.bmp")},
    // 11 CH 12
    {8261, {85, 597, 22, 17}, {133, 349, 22, 17},
     Same("BMP\\ch12.bmp", "BMP\\ch12_over.bmp", "BMP\\ch12_n.bmp")},
    // 12 CH 13
    {8262, {110, 597, 22, 17}, {8, 368, 22, 17},
     Same("BMP\\ch13.bmp", "BMP\\ch13_over.bmp", "BMP\\ch13_n.bmp")},
    // 13 CH 14
    {8263, {135, 597, 22, 17}, {33, 368, 22, 17},
     Same("BMP\\ch14.bmp", "BMP\\ch14_over.bmp", "BMP\\ch14_n.bmp")},
    // 14 CH 15
    {8264, {160, 597, 22, 17}, {58, 368, 22, 17},
     Same("BMP\\ch15.bmp", "BMP\\ch15_over.bmp", "BMP\\ch15_n.bmp")},
    // 15 CH 16
    {8265, {185, 597, 22, 17}, {83, 368, 22, 17},
     Same("BMP\\ch16.bmp", "BMP\\ch16_over.bmp", "BMP\\ch16_n.bmp")},
    // 16 PIP
    {8322, {109, 620, 30, 17}, {99, 388, 30, 17},
     Same("BMP\\pip_main.bmp", "BMP\\pip_main_over.bmp", "BMP\\pip_main_n.bmp")},
    // 17 Quad
    {8321, {10, 643, 30, 17}, {68, 407, 30, 17},
     Same("BMP\\quad_main.bmp", "BMP\\quad_main_over.bmp", "BMP\\quad_main_n.bmp")},
    // 18 4 CUT
    {8271, {10, 620, 30, 17}, {6, 388, 30, 17},
     Same("BMP\\cut4.bmp", "BMP\\cut4_over.bmp", "BMP\\cut4_n.bmp")},
    // 19 9 CUT
    {8272, {43, 620, 30, 17}, {37, 388, 30, 17},
     Same("BMP\\cut9.bmp", "BMP\\cut9_over.bmp", "BMP\\cut9_n.bmp")},
    // 20 16 CUT
    {8273, {76, 620, 30, 17}, {68, 388, 30, 17},
     Same("BMP\\cut16.bmp", "BMP\\cut16_over.bmp", "BMP\\cut16_n.bmp")},
    // 21 PIP
    {8280, {109, 620, 30, 17}, {99, 388, 30, 17},
     Same("BMP\\pip.bmp", "BMP\\pip_over.bmp", "BMP\\pip_n.bmp")},
    // 22 POP
    {8281, {142, 620, 30, 17}, {130, 388, 30, 17},
     Same("BMP\\pop.bmp", "BMP\\pop_over.bmp", "BMP\\pop_n.bmp")},
    // 23 Multi CUT
    {8282, {142, 620, 30, 17}, {130, 388, 30, 17},
     Same("BMP\\multi_cut.bmp", "BMP\\multi_cut_over.bmp", "BMP\\multi_cut_n.bmp")},
    // 24 AUTO
    {8283, {175, 620, 30, 17}, {6, 407, 30, 17},
     Same("BMP\\auto.bmp", "BMP\\auto_over.bmp", "BMP\\auto_n.bmp")},
    // 25 Search dvr video data
    {8319, {208, 620, 30, 17}, {37, 407, 30, 17},
     Same("BMP\\Second_Col_esc.bmp", "BMP\\Second_Col_esc_over.bmp", "BMP\\Second_Col_esc_n.bmp")},
    // 26 VCR
    {8285, {175, 620, 30, 17}, {6, 407, 30, 17},
     Same("BMP\\vcr.bmp", "BMP\\vcr_over.bmp", "BMP\\vcr_n.bmp")},
    // 27 LIVE
    {8286, {208, 620, 30, 17}, {37, 407, 30, 17},
     Same("BMP\\live.bmp", "BMP\\live_over.bmp", "BMP\\live_n.bmp")},
    // 28 QUAD
    {8287, {10, 643, 30, 17}, {68, 407, 30, 17},
     Same("BMP\\quad.bmp", "BMP\\quad_over.bmp", "BMP\\quad_n.bmp")},
    // 29 FREEZE
    {8288, {10, 643, 30, 17}, {68, 407, 30, 17},
     Same("BMP\\freeze.bmp", "BMP\\freeze_over.bmp", "BMP\\freeze_n.bmp")},
    // 30 ZOOM Tele
    {8291, {388, 632, 26, 20}, {204, 400, 26, 20},
     Same("BMP\\2Col_zoom_in.bmp", "BMP\\2Col_zoom_in_a.bmp", "BMP\\2Col_zoom_in_n.bmp")},
    // 31 ZOOM Wide
    {8292, {423, 632, 26, 20}, {232, 400, 26, 20},
     Same("BMP\\2Col_zoom_out.bmp", "BMP\\2Col_zoom_out_a.bmp", "BMP\\2Col_zoom_out_n.bmp")},
    // 32 FOCUS Near
    {8289, {458, 632, 26, 20}, {260, 400, 26, 20},
     Same("BMP\\2Col_focus_in.bmp", "BMP\\2Col_focus_in_a.bmp", "BMP\\2Col_focus_in_n.bmp")},
    // 33 FOCUS Far
    {8290, {493, 632, 26, 20}, {288, 400, 26, 20},
     Same("BMP\\2Col_focus_out.bmp", "BMP\\2Col_focus_out_a.bmp", "BMP\\2Col_focus_out_n.bmp")},
    // 34 +
    {8313, {43, 643, 22, 17}, {108, 368, 22, 17},
     Same("BMP\\plus.bmp", "BMP\\plus_over.bmp", "BMP\\plus_n.bmp")},
    // 35 -
    {8314, {68, 643, 22, 17}, {133, 368, 22, 17},
     Same("BMP\\minus.bmp", "BMP\\minus_over.bmp", "BMP\\minus_n.bmp")},
    // 36 Remote record
    {8323, {93, 643, 30, 17}, {99, 407, 30, 17},
     Same("BMP\\remote_record.bmp", "BMP\\remote_record_over.bmp", "BMP\\remote_record_n.bmp")},
    // 37 Reboot
    {8324, {126, 643, 30, 17}, {130, 407, 30, 17},
     Same("BMP\\reboot.bmp", "BMP\\reboot_over.bmp", "BMP\\reboot_n.bmp")},
    // 38 Escape
    {8325, {93, 643, 30, 17}, {99, 407, 30, 17},
     Same("BMP\\escape.bmp", "BMP\\escape_over.bmp", "BMP\\escape_n.bmp")},
    // 39 Enter
    {8326, {93, 643, 30, 17}, {99, 407, 30, 17},
     Same("BMP\\enter.bmp", "BMP\\enter_over.bmp", "BMP\\enter_n.bmp")},
    // 40 Stop record
    {8327, {126, 643, 30, 17}, {130, 407, 30, 17},
     Same("BMP\\stop_record.bmp", "BMP\\stop_record_over.bmp", "BMP\\stop_record_n.bmp")},
    // 41 Record
    {8328, {126, 643, 30, 17}, {130, 407, 30, 17},
     Same("BMP\\record.bmp", "BMP\\record_over.bmp", "BMP\\record_n.bmp")},
    // 42 ZOOM
    {8220, {293, 602, 30, 23}, {6, 426, 22, 17},
     {"BMP\\VGA_room.bmp", "BMP\\VGA_room_over.bmp", "BMP\\zoom_n_vga.bmp",
      "BMP\\QVGA_room.bmp", "BMP\\QVGA_room_a.bmp", "BMP\\zoom_n_qvga.bmp"}},
    // 43 SELECT
    {8222, {293, 629, 30, 23}, {31, 426, 22, 17},
     {"BMP\\VGA_select.bmp", "BMP\\VGA_select_over.bmp", "BMP\\select_n_vga.bmp",
      "BMP\\QVGA_select.bmp", "BMP\\QVGA_select_a.bmp", "BMP\\select_n_qvga.bmp"}},
    // 44 LOCK
    {8223, {260, 602, 30, 23}, {56, 426, 22, 17},
     {"BMP\\VGA_lock.bmp", "BMP\\VGA_lock_over.bmp", "BMP\\lock_n_vga.bmp",
      "BMP\\QVGA_lock.bmp", "BMP\\QVGA_lock_a.bmp", "BMP\\lock_n_qvga.bmp"}},
    // 45 SEARCH
    {8224, {260, 629, 30, 23}, {81, 426, 22, 17},
     {"BMP\\VGA_search.bmp", "BMP\\VGA_search_over.bmp", "BMP\\search_n_vga.bmp",
      "BMP\\QVGA_search.bmp", "BMP\\QVGA_search_a.bmp", "BMP\\search_n_qvga.bmp"}},
    // 46 ENTER
    {8225, {493, 603, 30, 23}, {279, 352, 22, 17},
     {"BMP\\control_panel_enter.bmp", "BMP\\control_panel_enter_over.bmp", "BMP\\enter_n_vga.bmp",
      "BMP\\QVGA_enter.bmp", "BMP\\QVGA_enter_a.bmp", "BMP\\enter_n_qvga.bmp"}},
    // 47 STOP
    {8226, {388, 603, 30, 23}, {204, 352, 22, 17},
     {"BMP\\VGA_stop.bmp", "BMP\\VGA_stop_over.bmp", "BMP\\stop_n_vga.bmp",
      "BMP\\QVGA_stop.bmp", "BMP\\QVGA_stop_a.bmp", "BMP\\stop_n_qvga.bmp"}},
    // 48 RECORD
    {8227, {458, 603, 30, 23}, {254, 352, 22, 17},
     {"BMP\\VGA_recording.bmp", "BMP\\VGA_recording_over.bmp", "BMP\\recording_n_vga.bmp",
      "BMP\\QVGA_recording.bmp", "BMP\\QVGA_recording_a.bmp", "BMP\\recording_n_qvga.bmp"}},
    // 49 FAST REWIND
    {8228, {388, 576, 30, 23}, {204, 332, 22, 17},
     {"BMP\\VGA_rew.bmp", "BMP\\VGA_rew_over.bmp", "BMP\\rew_n_vga.bmp",
      "BMP\\QVGA_rew.bmp", "BMP\\QVGA_rew_a.bmp", "BMP\\rew_n_qvga.bmp"}},
    // 50 FAST FORWARD
    {8229, {493, 576, 30, 23}, {279, 332, 22, 17},
     {"BMP\\VGA_fast.bmp", "BMP\\VGA_fast_over.bmp", "BMP\\fast_n_vga.bmp",
      "BMP\\QVGA_fast.bmp", "BMP\\QVGA_fast_a.bmp", "BMP\\fast_n_qvga.bmp"}},
    // 51 PAUSE
    {8230, {423, 603, 30, 23}, {229, 352, 22, 17},
     {"BMP\\VGA_pause.bmp", "BMP\\VGA_pause_over.bmp", "BMP\\pause_n_vga.bmp",
      "BMP\\QVGA_pause.bmp", "BMP\\QVGA_pause_a.bmp", "BMP\\pause_n_qvga.bmp"}},
    // 52 SLOW FORWARD
    {8231, {423, 576, 30, 23}, {229, 332, 22, 17},
     {"BMP\\VGA_slow.bmp", "BMP\\VGA_slow_over.bmp", "BMP\\slow_n_vga.bmp",
      "BMP\\QVGA_slow.bmp", "BMP\\QVGA_slow_a.bmp", "BMP\\slow_n_qvga.bmp"}},
    // 53 PLAY
    {8232, {458, 576, 30, 23}, {254, 332, 22, 17},
     {"BMP\\VGA_play.bmp", "BMP\\VGA_play_over.bmp", "BMP\\play_n_vga.bmp",
      "BMP\\QVGA_play.bmp", "BMP\\QVGA_play_a.bmp", "BMP\\play_n_qvga.bmp"}},
    // 54 LEFT
    {8240, {580, 600, 21, 23}, {305, 360, 16, 18}, {}},
    // 55 UP
    {8241, {610, 577, 21, 18}, {324, 343, 16, 14}, {}},
    // 56 MENU
    {8242, {610, 600, 21, 23}, {324, 360, 16, 18}, {}},
    // 57 DOWN
    {8243, {610, 627, 21, 18}, {324, 381, 16, 14}, {}},
    // 58 RIGHT
    {8244, {639, 600, 18, 23}, {343, 360, 14, 18}, {}},
    // 59 turbo
    {8310, {649, 578, 14, 14}, {343, 341, 14, 14}, {}},
    // 60 PTZ control
    {8312, {584, 578, 14, 14}, {305, 341, 14, 14}, {}},
    // 61 R.E.T.R.
    {8331, {667, 578, 14, 14}, {343, 381, 14, 14}, {}},
    // 62 Continously zoom in
    {8350, {388, 657, 30, 17}, {204, 424, 30, 17},
     Same("BMP\\zoom_continue_in.bmp", "BMP\\zoom_continue_in_over.bmp", "BMP\\zoom_continue_in_n.bmp")},
    // 63 Continously Zoom out
    {8351, {423, 657, 30, 17}, {235, 424, 30, 17},
     Same("BMP\\zoom_continue_out.bmp", "BMP\\zoom_continue_out_over.bmp", "BMP\\zoom_continue_out_n.bmp")},
    // 64 Digital Zoom
    {8353, {458, 657, 30, 17}, {266, 424, 30, 17},
     Same("BMP\\digital_zoom.bmp", "BMP\\digital_zoom_over.bmp", "BMP\\digital_zoom_n.bmp")},
    // 65 Set
    {8354, {493, 657, 30, 17}, {297, 424, 30, 17},
     Same("BMP\\set.bmp", "BMP\\set_over.bmp", "BMP\\set_n.bmp")},
    // 66 Sequence
    {8355, {528, 657, 30, 17}, {328, 424, 30, 17},
     Same("BMP\\sequence.bmp", "BMP\\sequence_over.bmp", "BMP\\sequence_n.bmp")},
    // 67 ACTION/PRESET
    {8356, {493, 657, 30, 17}, {297, 424, 30, 17},
     Same("BMP\\action.bmp", "BMP\\action_over.bmp", "BMP\\action_n.bmp")},
};

// The arrow keys and MENU carry the video standard and window size in their names.
constexpr std::array<std::array<std::string_view, 8>, 5> kArrowPictures = {{
    {"BMP\\N_VGA_LEFT.bmp", "BMP\\N_VGA_LEFT_OVER.bmp", "BMP\\N_QVGA_LEFT.bmp", "BMP\\N_QVGA_LEFT_OVER.bmp",
     "BMP\\P_VGA_LEFT.bmp", "BMP\\P_VGA_LEFT_OVER.bmp", "BMP\\P_QVGA_LEFT.bmp", "BMP\\P_QVGA_LEFT_OVER.bmp"},
    {"BMP\\N_VGA_UP.bmp", "BMP\\N_VGA_UP_OVER.bmp", "BMP\\N_QVGA_UP.bmp", "BMP\\N_QVGA_UP_OVER.bmp",
     "BMP\\P_VGA_UP.bmp", "BMP\\P_VGA_UP_OVER.bmp", "BMP\\P_QVGA_UP.bmp", "BMP\\P_QVGA_UP_OVER.bmp"},
    {"BMP\\N_VGA_MENU.bmp", "BMP\\N_VGA_MENU_OVER.bmp", "BMP\\N_QVGA_MENU.bmp", "BMP\\N_QVGA_MENU_OVER.bmp",
     "BMP\\P_VGA_MENU.bmp", "BMP\\P_VGA_MENU_OVER.bmp", "BMP\\P_QVGA_MENU.bmp", "BMP\\P_QVGA_MENU_OVER.bmp"},
    {"BMP\\N_VGA_DOWN.bmp", "BMP\\N_VGA_DOWN_OVER.bmp", "BMP\\N_QVGA_DOWN.bmp", "BMP\\N_QVGA_DOWN_OVER.bmp",
     "BMP\\P_VGA_DOWN.bmp", "BMP\\P_VGA_DOWN_OVER.bmp", "BMP\\P_QVGA_DOWN.bmp", "BMP\\P_QVGA_DOWN_OVER.bmp"},
    {"BMP\\N_VGA_RIGHT.bmp", "BMP\\N_VGA_RIGHT_OVER.bmp", "BMP\\N_QVGA_RIGHT.bmp", "BMP\\N_QVGA_RIGHT_OVER.bmp",
     "BMP\\P_VGA_RIGHT.bmp", "BMP\\P_VGA_RIGHT_OVER.bmp", "BMP\\P_QVGA_RIGHT.bmp", "BMP\\P_QVGA_RIGHT_OVER.bmp"},
}};

// Numbered-picture keys: (normal, hover) of picture 0, then of picture 1.
struct NumberedPictures {
  // The key number this row of pictures applies to, regardless of device type.
  std::size_t key;
  std::array<std::string_view, 4> pictures;
};
// BuildKey applies each row to its key on every device type, after the arrow pictures, so these
// rows win if the ranges overlap.
constexpr NumberedPictures kNumberedPictures[] = {
    {kPanelKeyTurbo, {"BMP\\tubro_close.bmp", "BMP\\tubro_close_over.bmp", "BMP\\tubro.bmp", "BMP\\tubro_over.bmp"}},
    {kPanelKeyPtzControl, {"BMP\\ptz_off.bmp", "BMP\\ptz_off_over.bmp", "BMP\\ptz_on.bmp", "BMP\\ptz_on_over.bmp"}},
    {kPanelKeyRetr,
     {"BMP\\alarm_enable_close.bmp", "BMP\\alarm_enable_close_over.bmp", "BMP\\alarm_enable.bmp",
      "BMP\\alarm_enable_over.bmp"}},
};
// Used for ACTION/PRESET only on kActionPresetTypes. Each picture also serves as its own hover
// picture.
constexpr std::array<std::string_view, 4> kActionPresetPictures = {"BMP\\ptz_action.bmp", "BMP\\ptz_action.bmp",
                                                                   "BMP\\ptz_preset.bmp", "BMP\\ptz_preset.bmp"};

// The keys each device type places (ranges inclusive).
struct PlacedRange {
  // type is an index into kDeviceTypes; first and last are key numbers, both inclusive.
  BYTE type, first, last;
};
// For example, {1, 45, 59} places keys 45 to 59 on type 1, "1CH DVR". Type 0 has no range here, so
// none of its keys gets flags from this table. Any key not covered keeps the w_Flags it was built
// with.
constexpr PlacedRange kPlaced[] = {
    {1, 45, 59},
    {2, 0, 3}, {2, 34, 35}, {2, 42, 42}, {2, 44, 59},
    {3, 0, 3}, {3, 22, 22}, {3, 34, 35}, {3, 44, 59},
    {4, 0, 3}, {4, 18, 18}, {4, 21, 21}, {4, 42, 42}, {4, 44, 59},
    {5, 0, 8}, {5, 18, 19}, {5, 21, 21}, {5, 42, 44}, {5, 46, 59},
    {6, 0, 15}, {6, 18, 21}, {6, 42, 44}, {6, 46, 59},
    {7, 0, 3}, {7, 24, 24}, {7, 28, 28}, {7, 44, 59},
    {8, 0, 15}, {8, 24, 24}, {8, 30, 33}, {8, 46, 46}, {8, 54, 59}, {8, 62, 63},
    {9, 0, 3}, {9, 34, 35}, {9, 39, 39}, {9, 41, 42}, {9, 44, 45}, {9, 47, 47}, {9, 49, 59},
    {10, 0, 3}, {10, 34, 35}, {10, 42, 42}, {10, 44, 59},
    {11, 0, 15}, {11, 24, 24}, {11, 30, 33}, {11, 46, 46}, {11, 54, 60}, {11, 62, 63},
    {12, 0, 3}, {12, 21, 22}, {12, 28, 28}, {12, 44, 59},
    {13, 0, 8}, {13, 18, 19}, {13, 21, 21}, {13, 42, 44}, {13, 46, 59},
    {14, 0, 15}, {14, 18, 20}, {14, 25, 25}, {14, 34, 35}, {14, 45, 60}, {14, 64, 66},
    {15, 0, 3}, {15, 34, 35}, {15, 39, 39}, {15, 41, 42}, {15, 44, 45}, {15, 47, 47}, {15, 49, 61},
    {16, 0, 3}, {16, 34, 35}, {16, 39, 39}, {16, 41, 42}, {16, 44, 45}, {16, 47, 47}, {16, 49, 60},
    {17, 0, 15}, {17, 24, 24}, {17, 30, 33}, {17, 46, 46}, {17, 54, 60}, {17, 62, 64},
    {18, 0, 15}, {18, 24, 24}, {18, 30, 33}, {18, 46, 46}, {18, 54, 60}, {18, 62, 63}, {18, 67, 67},
    {19, 0, 15}, {19, 18, 20}, {19, 25, 25}, {19, 34, 35}, {19, 45, 61}, {19, 64, 66},
    {20, 0, 7}, {20, 18, 20}, {20, 25, 25}, {20, 34, 35}, {20, 45, 60}, {20, 64, 66},
    {21, 0, 3}, {21, 18, 18}, {21, 25, 25}, {21, 34, 35}, {21, 45, 60}, {21, 64, 66},
    {22, 0, 7}, {22, 18, 20}, {22, 25, 25}, {22, 34, 35}, {22, 45, 61}, {22, 64, 66},
    {23, 0, 3}, {23, 18, 18}, {23, 25, 25}, {23, 34, 35}, {23, 45, 61}, {23, 64, 66},
    {24, 0, 15}, {24, 18, 21}, {24, 42, 44}, {24, 46, 59},
    {25, 0, 15}, {25, 24, 24}, {25, 30, 33}, {25, 46, 46}, {25, 54, 59}, {25, 62, 63}, {25, 67, 67},
};

// Flags of a placed key where its type gives it other flags than its kind does.
struct FlagOverride {
  BYTE type, key;
  WORD flags;
};
// PlacedFlags searches this table before its defaults, and only for placed keys, and the first
// matching pair wins. For example, TURBO on type 14 gets 0x0007 instead of the TURBO default
// 0x010B.
constexpr FlagOverride kFlagOverrides[] = {
    {14, kPanelKeyTurbo, 0x0007},      {19, kPanelKeyTurbo, 0x0007},      {20, kPanelKeyTurbo, 0x0007},
    {22, kPanelKeyTurbo, 0x0007},      {11, kPanelKeyPtzControl, 0x010B}, {17, kPanelKeyPtzControl, 0x010B},
    {18, kPanelKeyPtzControl, 0x010B}, {15, kPanelKeyPtzControl, 0x0103}, {16, kPanelKeyPtzControl, 0x0103},
    {15, kPanelKeyRetr, 0x0023},       {15, kPanelKeyLock, 0x0047},       {16, kPanelKeyLock, 0x0047},
    {18, kPanelKeyAuto, 0x0203},       {25, kPanelKeyAuto, 0x0203},       {18, kPanelKeyActionPreset, 0x008B},
    {25, kPanelKeyActionPreset, 0x008B},
};

// The PTZ types whose channel keys recall presets.
constexpr BYTE kPresetTypes[] = {DEVTYPE_PTZ, DEVTYPE_PTZ_SLAVE, DEVTYPE_PTZ_SLAVE_BASIC, DEVTYPE_PTZ_PELCO,
                                 DEVTYPE_PTZ_PELCO_D};
// Key k from 0 to 15 gets string id 8333 + k. For example, CH 4 (key 3) gets tooltip string 8336
// but keeps control id 8253.
constexpr WORD kPresetStringFirst = 8333;
constexpr std::size_t kChannelKeyCount = 16;

// The recorders with eight channels split their picture in eight, not sixteen.
constexpr BYTE kEightCutTypes[] = {20, 22};
// On the eight-cut types this value replaces both the control id and the string id of the 16 CUT
// key.
constexpr WORD kEightCutControlId = 8573;
constexpr SetPair kEightCutPictures = Same("BMP\\cut8.bmp", "BMP\\cut8_over.bmp", "BMP\\cut8_n.bmp");

// The numbered-picture ACTION/PRESET key of the Pelco cameras.
constexpr BYTE kActionPresetTypes[] = {DEVTYPE_PTZ_PELCO, DEVTYPE_PTZ_PELCO_D};

// The CAMERA type shows its ZOOM to SEARCH keys unrestricted even in the single slot.
constexpr std::size_t kUnrestrictedFirst = 42;
// For CAMERA, keys 42 to 45 get their normal picture copied into the single slot of each group.
constexpr std::size_t kUnrestrictedLast = 45;

// Zoom, focus, transport and arrow keys change their pictures with the window size.
constexpr bool ReloadsAtSkinChange(std::size_t key) {
  // This covers ZOOM Tele through FOCUS Far, and key 42 through RIGHT. PlacedFlags gives these
  // keys 0x0007 unless an override applies.
  return (key >= kPanelKeyZoomTele && key <= kPanelKeyFocusFar) || (key >= 42 && key <= kPanelKeyRight);
}

// A linear search that works in constant evaluation. Each element is compared to `value` after the
// usual arithmetic conversion.
template <typename T, std::size_t N>
constexpr bool Contains(const T (&list)[N], std::size_t value) {
  for (const T& item : list)
    if (item == value) return true;
  return false;
}

// For example, CH 1's VGA box {10, 576, 22, 17} with dy 96 gives left 10, top 672, right 32,
// bottom 689.
constexpr PanelRect ToRect(Box box, LONG dy) { return {box.x, box.y + dy, box.x + box.w, box.y + box.h + dy}; }

// An even group takes the VGA half of `sets` and an odd group takes the QVGA half, which matches
// the rc_Layout order NTSC-VGA, NTSC-QVGA, PAL-VGA, PAL-QVGA. With three pictures per group, group
// 3 reads sets[3] to sets[5].
constexpr void FillPictures(PanelButtonDesc& desc, const SetPair& sets) {
  for (std::size_t group = 0; group < kPanelGroupCount; ++group)
    for (std::size_t i = 0; i < kPanelPicturesPerGroup; ++i)
      desc.lpsz_Pictures[group * kPanelPicturesPerGroup + i] = sets[(group % 2) * kPanelPicturesPerGroup + i];
}

constexpr void FillNumberedPictures(PanelButtonDesc& desc, const std::array<std::string_view, 4>& pictures) {
  // Every slot is emptied first, so names set earlier by FillPictures or the arrow tables do not
  // survive.
  desc.lpsz_Pictures = {};
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    desc.lpsz_Pictures[i] = pictures[i];
    // The four names fill slots 0 to 3 and are repeated in slots 6 to 9.
    desc.lpsz_Pictures[6 + i] = pictures[i];
  }
  desc.w_Style = PANELSTYLE_NUMBERED;
}

// The order of checks is: override table first, then TURBO, then keys that reload at a skin change
// together with PTZ control and R.E.T.R., and finally the plain default.
constexpr WORD PlacedFlags(std::size_t type, std::size_t key) {
  for (const FlagOverride& o : kFlagOverrides)
    if (o.type == type && o.key == key) return o.flags;
  if (key == kPanelKeyTurbo) return 0x010B;
  if (ReloadsAtSkinChange(key) || key == kPanelKeyPtzControl || key == kPanelKeyRetr) return 0x0007;
  return 0x0003;
}

// The steps run in a fixed order and each later step overwrites earlier ones. The order is seed
// pictures, arrow pictures, numbered pictures, Pelco ACTION/PRESET pictures, preset string ids,
// eight-cut id and pictures, and last the CAMERA single-picture copy.
constexpr PanelButtonDesc BuildKey(std::size_t type, std::size_t key) {
  const KeySeed& seed = kKeys[key];
  PanelButtonDesc desc;
  // The rectangles are in group order: NTSC-VGA, NTSC-QVGA, PAL-VGA shifted 96, and PAL-QVGA
  // shifted 48.
  desc.rc_Layout = {ToRect(seed.vga, 0), ToRect(seed.qvga, 0), ToRect(seed.vga, kPalShiftVga),
                    ToRect(seed.qvga, kPalShiftQvga)};
  desc.w_ControlId = seed.controlId;
  desc.w_StringId = seed.controlId;
  desc.w_Style = PANELSTYLE_THREE_PICTURES;
  desc.dw_Index = static_cast<DWORD>(key);
  FillPictures(desc, seed.pictures);
  if (key >= kPanelKeyLeft && key <= kPanelKeyRight) {
    const auto& names = kArrowPictures[key - kPanelKeyLeft];
    for (std::size_t group = 0; group < kPanelGroupCount; ++group) {
      // For each group the arrow table supplies the normal and hover names, and the single slot
      // reuses the normal name. Group 2 reads names[4] and names[5], the P_VGA pair.
      desc.lpsz_Pictures[group * 3] = names[group * 2];
      desc.lpsz_Pictures[group * 3 + 1] = names[group * 2 + 1];
      desc.lpsz_Pictures[group * 3 + 2] = names[group * 2];
    }
  }
  for (const NumberedPictures& numbered : kNumberedPictures)
    if (numbered.key == key) FillNumberedPictures(desc, numbered.pictures);
  if (key == kPanelKeyActionPreset && Contains(kActionPresetTypes, type))
    FillNumberedPictures(desc, kActionPresetPictures);
  // Only the string id changes, so the key still sends its channel control id.
  // PanelKeyTooltipSource uses this string unless the key has a tip flag.
  if (key < kChannelKeyCount && Contains(kPresetTypes, type))
    desc.w_StringId = static_cast<WORD>(kPresetStringFirst + key);
  // The 16 CUT key on types 20 and 22 gets id 8573 for both its control and its tooltip, plus the
  // cut8 pictures for every group.
  if (key == kPanelKeyCut16 && Contains(kEightCutTypes, type)) {
    desc.w_ControlId = desc.w_StringId = kEightCutControlId;
    FillPictures(desc, kEightCutPictures);
  }
  // This step runs last so it copies the final normal picture. In group 1, for example, slot 5
  // takes the name in slot 3.
  if (type == DEVTYPE_CAMERA && key >= kUnrestrictedFirst && key <= kUnrestrictedLast)
    for (std::size_t group = 0; group < kPanelGroupCount; ++group)
      desc.lpsz_Pictures[group * 3 + 2] = desc.lpsz_Pictures[group * 3];
  return desc;
}

// The table is built in two passes. First every key of every type is built, then kPlaced sets
// w_Flags on the placed keys. A key covered twice for one type would just get the same PlacedFlags
// value again.
constexpr std::array<DeviceTypeRow, kDeviceTypeCount> BuildDeviceTypeTable() {
  std::array<DeviceTypeRow, kDeviceTypeCount> table{};
  for (std::size_t type = 0; type < kDeviceTypeCount; ++type) {
    DeviceTypeRow& row = table[type];
    for (std::size_t key = 0; key < kPanelButtonCount; ++key) row.buttons[key] = BuildKey(type, key);
    row.name = kDeviceTypes[type].name;
    row.flags = kDeviceTypes[type].flags;
    row.type = static_cast<DWORD>(type);
    // Rows start unbound until BindCtrlFileRecords runs.
    row.lp_CommandRecord = nullptr;
  }
  for (const PlacedRange& range : kPlaced)
    for (std::size_t key = range.first; key <= range.last; ++key)
      table[range.type].buttons[key].w_Flags = PlacedFlags(range.type, key);
  return table;
}

// Column groups 4 and 5 (small pictures) use the QVGA-wide rectangles of their standard.
constexpr std::size_t kPanelGroupOfColumnGroup[] = {0, 1, 2, 3, 1, 3};
constexpr std::size_t kColumnGroupCount = 6;

// The text is split at the first '$'. For example, "Zoom$Focus" gives "Zoom" as First and "Focus"
// as Second. Text without '$' gives the whole text as First and an empty view as Second.
constexpr std::string_view TooltipPartOf(std::string_view text, TooltipPart part) {
  if (part == TooltipPart::Whole) return text;
  const std::size_t split = text.find('$');
  if (split == std::string_view::npos) return part == TooltipPart::First ? text : std::string_view{};
  return part == TooltipPart::First ? text.substr(0, split) : text.substr(split + 1);
}

}  // namespace

}  // namespace tavix::ptz

// constinit requires BuildDeviceTypeTable and all its helpers to finish at compile time, so any
// change to them must stay constexpr. The array stays writable so the control-file bindings can be
// set.
constinit std::array<tavix::ptz::DeviceTypeRow, tavix::ptz::kDeviceTypeCount> DeviceTypeTable =
    tavix::ptz::BuildDeviceTypeTable();

namespace tavix::ptz {

// Returns null for any type number at or past the table size.
DeviceTypeRow* FindDeviceType(std::size_t type) {
  return type < DeviceTypeTable.size() ? &DeviceTypeTable[type] : nullptr;
}

const PanelRect& PanelKeyRect(const PanelButtonDesc& key, std::size_t layoutIndex) {
  // The index is reduced modulo 6, so any layout index is valid. For example, 7 maps to column
  // group 1, which uses rectangle 1 (NTSC-QVGA).
  return key.rc_Layout[kPanelGroupOfColumnGroup[layoutIndex % kColumnGroupCount]];
}

// An unplaced key is always hidden. The supervisor flag is checked before the rank flag, so a key
// with both flags is shown only to the supervisor level.
bool PanelKeyVisible(const PanelButtonDesc& key, const UserLevelRow& user) {
  if (!(key.w_Flags & PANELFLAG_PLACED)) return false;
  if (key.w_Flags & PANELFLAG_SUPERVISOR) return user.userLevel == kSupervisorUserLevel;
  if (key.w_Flags & PANELFLAG_RANKED) return user.rank >= kRankedMinimumRank;
  return true;
}

// A tip flag takes the tooltip from the control id, which bypasses the preset string ids set in
// BuildKey. TIPFIRST is checked before TIPSECOND.
PanelTooltip PanelKeyTooltipSource(const PanelButtonDesc& key) {
  if (key.w_Flags & PANELFLAG_TIPFIRST) return {key.w_ControlId, TooltipPart::First};
  if (key.w_Flags & PANELFLAG_TIPSECOND) return {key.w_ControlId, TooltipPart::Second};
  return {key.w_StringId, TooltipPart::Whole};
}

// Loads the selected string and then keeps the whole text or one side of its '$'.
std::string_view PanelKeyTooltip(const PanelButtonDesc& key) {
  const PanelTooltip source = PanelKeyTooltipSource(key);
  return TooltipPartOf(tavix::res::LoadStringText(source.stringId), source.part);
}

}  // namespace tavix::ptz
