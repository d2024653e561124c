/*
 * Maps a device's Product-ID to a view family and answers the main window's layout questions from
 * constant tables searched in order. Most lookups return the first row that matches. Rows with a
 * specific resolution or height must therefore stay ahead of their family's catch-all row. A
 * family with no matching row yields no value.
 */
#include "stream/view_mode_table.h"

#include "net/device_model.h"

namespace tavix::stream {

namespace {

using Family = ViewFamily;

// kAnyStandard and kOtherResolution mark wildcard rows, and a height of 0 in kSizeTable does the
// same, so a real height of 0 also matches those rows.
constexpr BYTE kAnyStandard = 0xFF;
constexpr DWORD kOtherResolution = 0xFFFFFFFF;
constexpr WORD kOtherHeight = 0;

// The view mode and layout a family starts with, by video standard and the
// "Image Resolution" setting (kOtherResolution: any value not listed before).
struct ResetRow {
  Family family;
  BYTE standard;
  DWORD resolution;
  BYTE viewMode;
  WORD layout;
};
// K47R with standard 1 and resolution 1 stops at the fifth row and gives view mode 3 with layout
// 9. With resolution 7 it reaches the catch-all row and gives 2 with 8. P20T rows match any
// standard.
constexpr ResetRow kResetTable[] = {
    {Family::kK47R, 0, 2, 4, 7},
    {Family::kK47R, 0, 1, 1, 7},
    {Family::kK47R, 0, kOtherResolution, 0, 6},
    {Family::kK47R, 1, 2, 5, 9},
    {Family::kK47R, 1, 1, 3, 9},
    {Family::kK47R, 1, kOtherResolution, 2, 8},
    {Family::kP20T, kAnyStandard, 2, 4, 13},
    {Family::kP20T, kAnyStandard, 1, 1, 13},
    {Family::kP20T, kAnyStandard, kOtherResolution, 0, 12},
    {Family::kRecorder, 0, 2, 4, 1},
    {Family::kRecorder, 0, 1, 1, 1},
    {Family::kRecorder, 0, kOtherResolution, 0, 0},
    {Family::kRecorder, 1, 2, 5, 3},
    {Family::kRecorder, 1, 1, 3, 3},
    {Family::kRecorder, 1, kOtherResolution, 2, 2},
};

// With an unknown video standard only these layouts move.
struct LayoutFix {
  Family family;
  WORD from;
  WORD to;
};
// With an unknown standard, K47R layout 10 moves to 7; a layout that is not listed, or one of
// another family, gives no value and stays.
constexpr LayoutFix kUnknownStandardFixes[] = {
    {Family::kK47R, 10, 7},
    {Family::kK47R, 11, 9},
    {Family::kRecorder, 4, 1},
    {Family::kRecorder, 5, 3},
};

// The view mode of a picture size (kOtherHeight: any height not listed before).
struct SizeRow {
  Family family;
  WORD width;
  WORD height;
  BYTE viewMode;
};
// K47R 352x240 matches its own row, while 352x288 falls through to the catch-all row and gives
// view mode 3; a width that is not listed, such as 800, gives no value.
constexpr SizeRow kSizeTable[] = {
    {Family::kK47R, 352, 240, 1},     {Family::kK47R, 352, kOtherHeight, 3},
    {Family::kK47R, 704, 240, 0},     {Family::kK47R, 704, kOtherHeight, 2},
    {Family::kP20T, 320, 240, 1},     {Family::kP20T, 640, 480, 0},
    {Family::kP20T, 160, 120, 4},     {Family::kRecorder, 320, 228, 1},
    {Family::kRecorder, 320, kOtherHeight, 3}, {Family::kRecorder, 640, 228, 0},
    {Family::kRecorder, 640, kOtherHeight, 2},
};

// The layout of a view mode, where the family changes it.
struct LayoutRow {
  Family family;
  BYTE viewMode;
  WORD layout;
};
constexpr LayoutRow kLayoutTable[] = {
    {Family::kK47R, 1, 7},      {Family::kK47R, 0, 6},      {Family::kK47R, 3, 9},
    {Family::kK47R, 2, 8},      {Family::kP20T, 1, 13},     {Family::kP20T, 0, 12},
    {Family::kRecorder, 0, 0},  {Family::kRecorder, 1, 1},  {Family::kRecorder, 2, 2},
    {Family::kRecorder, 3, 3},
};

// The view modes that come with a skin of their own, per family.
struct SkinRow {
  Family family;
  BYTE viewMode;
};
constexpr SkinRow kSkinTable[] = {
    {Family::kK47R, 0},     {Family::kK47R, 1},     {Family::kK47R, 2},     {Family::kK47R, 3},
    {Family::kP20T, 0},     {Family::kP20T, 1},     {Family::kRecorder, 0}, {Family::kRecorder, 1},
    {Family::kRecorder, 2}, {Family::kRecorder, 3},
};

}  // namespace

ViewFamily ViewFamilyOf(std::string_view productId) {
  // K47R and H6N are tested first, so a Product-ID that would also pass a later test stays in that
  // family.
  if (IsK47RModel(productId) || IsH6NFamily(productId)) return Family::kK47R;
  if (IsP20TModel(productId)) return Family::kP20T;
  if (IsDvrModel(productId)) return Family::kRecorder;
  return Family::kOther;
}

std::optional<ViewLayout> StartingViewLayout(ViewFamily family, BYTE standard, DWORD resolution) {
  for (const ResetRow& row : kResetTable) {
    if (row.family != family || (row.standard != kAnyStandard && row.standard != standard)) continue;
    if (row.resolution != kOtherResolution && row.resolution != resolution) continue;
    return ViewLayout{row.viewMode, row.layout};
  }
  return std::nullopt;
}

std::optional<WORD> UnknownStandardLayout(ViewFamily family, WORD layout) {
  for (const LayoutFix& fix : kUnknownStandardFixes)
    if (fix.family == family && fix.from == layout) return fix.to;
  return std::nullopt;
}

std::optional<BYTE> ViewModeOfSize(ViewFamily family, WORD width, WORD height) {
  for (const SizeRow& row : kSizeTable)
    if (row.family == family && row.width == width && (row.height == kOtherHeight || row.height == height))
      return row.viewMode;
  return std::nullopt;
}

std::optional<WORD> LayoutOfViewMode(ViewFamily family, BYTE viewMode) {
  std::optional<WORD> layout;
  // Unlike the other lookups this loop does not stop at a match, so a later matching row would
  // win; P20T view mode 4 has no row and gives no value.
  for (const LayoutRow& row : kLayoutTable)
    if (row.family == family && row.viewMode == viewMode) layout = row.layout;
  return layout;
}

// A pair that is not listed, such as P20T view mode 4, has no skin of its own.
bool HasOwnSkin(ViewFamily family, BYTE viewMode) {
  for (const SkinRow& row : kSkinTable)
    if (row.family == family && row.viewMode == viewMode) return true;
  return false;
}

}  // namespace tavix::stream
