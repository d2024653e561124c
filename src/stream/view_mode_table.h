#pragma once

#include <optional>
#include <string_view>

#include "platform/types.h"

namespace tavix::stream {

// View modes: the picture class and video standard the main window is laid out for.
constexpr BYTE kViewModeVgaNtsc = 0;
constexpr BYTE kViewModeQvgaNtsc = 1;
constexpr BYTE kViewModeVgaPal = 2;
constexpr BYTE kViewModeQvgaPal = 3;

// The device families whose windows follow the view mode.
enum class ViewFamily { kK47R, kP20T, kRecorder, kOther };

// The family of a Product-ID: the H6N models go with the K47R.
ViewFamily ViewFamilyOf(std::string_view productId);

// A view mode with its window layout.
struct ViewLayout {
  BYTE viewMode;
  WORD layout;
};

// The view mode and layout a family starts with, by video standard and the "Image
// Resolution" setting; none for a family that has no row for them.
std::optional<ViewLayout> StartingViewLayout(ViewFamily family, BYTE standard, DWORD resolution);

// With an unknown video standard: the layout that `layout` moves to, when it moves.
std::optional<WORD> UnknownStandardLayout(ViewFamily family, WORD layout);

// The view mode of a picture size, when the family lists the size.
std::optional<BYTE> ViewModeOfSize(ViewFamily family, WORD width, WORD height);

// The layout of a view mode, where the family changes it.
std::optional<WORD> LayoutOfViewMode(ViewFamily family, BYTE viewMode);

// Whether the view mode comes with a skin of its own in the family.
bool HasOwnSkin(ViewFamily family, BYTE viewMode);

}  // namespace tavix::stream
