/*
 * Describes the seven tool buttons of the panel and works out which of them a device model shows,
 * who may press them, how many pictures each loads and where each sits. ToolRowModelOf turns a
 * product id into a count and a model bit. ToolRowsOf uses that bit to pick table rows.
 * ToolButtonAllowed, ToolImagePairs and ToolButtonRect then read single rows.
 */
#include "mainwnd/tool_button_table.h"

#include "app/device_identity.h"

namespace {

// ToolButtonAllowed tests bit i of these masks for user-level index i. So 0x0F admits indices 0 to
// 3, 0x03 admits 0 and 1, 0x0B admits 0, 1 and 3, and 0x01 admits only 0.
constexpr BYTE kAllLevels = 0x0F;
constexpr BYTE kRankedLevels = 0x03;
constexpr BYTE kNotGuest = 0x0B;
constexpr BYTE kSupervisorOnly = 0x01;

}  // namespace

namespace tavix::mainwnd {

// Every row has the same rectangles, and ToolButtonRect reads only the first. Picture lists
// shorter than six leave their remaining entries as empty views, and ToolImagePairs stops counting
// at the first of them.
const std::array<PanelButtonLayoutDesc, kToolButtonRows> kPanelButtonLayout = {{
    {688, 34, 714, 60, 336, 35, 362, 61, 7, 1002,
     {"BMP/link.bmp", "BMP/link_over.bmp", "BMP/link_off.bmp", "BMP/link_off_over.bmp"},
     {"BMP/link_n.bmp", "BMP/link_n.bmp", "BMP/link_off_n.bmp", "BMP/link_off_n.bmp"},
     kToolStyleNumbered, kAllLevels, 1002, 0x01},
    {688, 34, 714, 60, 336, 35, 362, 61, 7, 1007,
     {"BMP/qvga.bmp", "BMP/qvga_over.bmp", "BMP/vga.bmp", "BMP/vga_over.bmp"},
     {"BMP/qvga_n.bmp", "BMP/qvga_n.bmp", "BMP/vga_n.bmp", "BMP/vga_n.bmp"},
     kToolStyleStepped, kRankedLevels, 1007, 0x02},
    {688, 34, 714, 60, 336, 35, 362, 61, 7, 1008,
     {"BMP/high.bmp", "BMP/mid_over.bmp", "BMP/mid.bmp", "BMP/low_over.bmp", "BMP/low.bmp", "BMP/high_over.bmp"},
     {"BMP/high_n.bmp", "BMP/high_n.bmp", "BMP/mid_n.bmp", "BMP/mid_n.bmp", "BMP/low_n.bmp", "BMP/low_n.bmp"},
     kToolStyleStepped, kRankedLevels, 1008, 0x04},
    {688, 34, 714, 60, 336, 35, 362, 61, 6, 999,
     {"BMP/Image_Quality.bmp", "BMP/Image_Quality_over.bmp", "BMP/Image_Quality_over.bmp"},
     {"BMP/Image_Quality_n.bmp", "BMP/Image_Quality_n.bmp", "BMP/Image_Quality_n.bmp"},
     kToolStyleHover, kRankedLevels, 999, 0x08},
    {688, 34, 714, 60, 336, 35, 362, 61, 7, 1004,
     {"BMP/snapshoot.bmp", "BMP/snapshoot_over.bmp", "BMP/snapshoot_down.bmp"},
     {"BMP/snapshoot_n.bmp", "BMP/snapshoot_n.bmp", "BMP/snapshoot_n.bmp"},
     kToolStylePush, kNotGuest, 1004, 0x10},
    {688, 34, 714, 60, 336, 35, 362, 61, 7, 1005,
     {"BMP/Record_Button.bmp", "BMP/Record_Button_over.bmp", "BMP/Recording_Button.bmp",
      "BMP/Recording_Button_over.bmp"},
     {"BMP/Record_Button_n.bmp", "BMP/Record_Button_n.bmp", "BMP/Record_Button_n.bmp", "BMP/Record_Button_n.bmp"},
     kToolStyleNumbered, kNotGuest, 1005, 0x20},
    {688, 34, 714, 60, 336, 35, 362, 61, 7, 1006,
     {"BMP/system_setting.bmp", "BMP/system_setting_over.bmp", "BMP/system_setting_over.bmp"},
     {"BMP/system_setting_n.bmp", "BMP/system_setting_n.bmp", "BMP/system_setting_n.bmp"},
     kToolStyleHover, kSupervisorOnly, 1006, 0x40},
}};

// The returned mask selects rows by their modelMask. Mask 1 with a count of 6 takes every row
// except the one whose mask is 6; masks 2 and 4 match all seven rows.
std::optional<ToolRowModel> ToolRowModelOf(std::string_view productId, BYTE multiChannel) {
  if (IsDvrModel(productId)) return multiChannel ? ToolRowModel{7, 2} : ToolRowModel{6, 1};
  if (IsK47RModel(productId) || IsP20TModel(productId)) return ToolRowModel{7, 2};
  if (IsH6NFamily(productId)) return ToolRowModel{7, 4};
  return std::nullopt;
}

// Rows are kept in table order and the scan stops once count rows are found. For example, {6, 1}
// yields rows 0, 1, 2, 4, 5 and 6.
std::vector<std::size_t> ToolRowsOf(const ToolRowModel& model) {
  std::vector<std::size_t> rows;
  for (std::size_t r = 0; r < kPanelButtonLayout.size() && rows.size() < model.count; ++r) {
    if (kPanelButtonLayout[r].modelMask & model.modelMask) rows.push_back(r);
  }
  return rows;
}

bool ToolButtonAllowed(const PanelButtonLayoutDesc& row, BYTE userLevelIndex) {
  // Indices of 8 or more are refused before shifting, so they never test a bit of the byte.
  return userLevelIndex < 8 && (row.userLevelMask >> userLevelIndex) & 1;
}

// Picture entries are counted up to the first empty one. A row with six pictures gives 3 pairs,
// and a row with three gives 2, because of rounding up.
int ToolImagePairs(const PanelButtonLayoutDesc& row) {
  int named = 0;
  while (named < static_cast<int>(row.images.size()) && !row.images[static_cast<std::size_t>(named)].empty()) ++named;
  return (named + 1) / 2;
}

ToolRect ToolButtonRect(int layoutGroup, int count, int n) {
  const PanelButtonLayoutDesc& first = kPanelButtonLayout[0];
  // Layout groups 0 and 2 take the vga rectangle, and every other group takes the qvga one.
  const bool vga = layoutGroup == 0 || layoutGroup == 2;
  const int left = vga ? first.vgaLeft : first.qvgaLeft;
  const int top = vga ? first.vgaTop : first.qvgaTop;
  const int width = vga ? first.vgaRight - first.vgaLeft : first.qvgaRight - first.qvgaLeft;
  const int height = vga ? first.vgaBottom - first.vgaTop : first.qvgaBottom - first.qvgaTop;
  // Buttons stack leftwards from the table's left edge, with the last one sitting on it. With
  // 26-pixel vga buttons and a count of 7, button 6 is at 688 and button 0 is at 688 - 6*26 = 532.
  return {left - (count - 1 - n) * width, top, width, height};
}

}  // namespace tavix::mainwnd
