#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace tavix::mainwnd {

constexpr std::size_t kToolButtonRows = 7;
constexpr std::size_t kToolButtonMax = 10;

// Button styles of the skinned button that the tool row uses.
constexpr BYTE kToolStyleHover = 0x01;
constexpr BYTE kToolStyleStepped = 0x10;
constexpr BYTE kToolStylePush = 0x20;
constexpr BYTE kToolStyleNumbered = 0x40;

}  // namespace tavix::mainwnd

// One tool button: its place in the two window widths, the models that have it, its
// pictures for accounts with and without the right, who may use it and the state bit
// SetStateByFlag finds it by.
struct PanelButtonLayoutDesc {
  int vgaLeft, vgaTop, vgaRight, vgaBottom;
  int qvgaLeft, qvgaTop, qvgaRight, qvgaBottom;
  WORD modelMask;
  WORD tooltipId;
  std::array<std::string_view, 6> images;
  std::array<std::string_view, 6> restrictedImages;
  BYTE style;
  BYTE userLevelMask;
  WORD controlId;
  DWORD stateBit;
};

namespace tavix::mainwnd {

extern const std::array<PanelButtonLayoutDesc, kToolButtonRows> kPanelButtonLayout;

// How many tool buttons a model gets and which rows it takes; nothing for a product id
// outside the eight models.
struct ToolRowModel {
  BYTE count;
  BYTE modelMask;
};
std::optional<ToolRowModel> ToolRowModelOf(std::string_view productId, BYTE multiChannel);

// The table rows of the model's buttons, in button order.
std::vector<std::size_t> ToolRowsOf(const ToolRowModel& model);

// Whether an account of the user-level row may use the button.
bool ToolButtonAllowed(const PanelButtonLayoutDesc& row, BYTE userLevelIndex);

// The number of image pairs a numbered button loads: the row's leading named pictures,
// halved rounding up.
int ToolImagePairs(const PanelButtonLayoutDesc& row);

struct ToolRect {
  int left, top, width, height;
};

// Button n of `count` for the layout group: right-aligned at the table's rectangle.
ToolRect ToolButtonRect(int layoutGroup, int count, int n);

}  // namespace tavix::mainwnd
