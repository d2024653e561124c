/*
 * Builds the main window's geometry table at compile time. Each of the 18 rows takes the shared
 * values of its column group (row index modulo 6) and its own rectangle from kVideoRects. Put
 * copies each small array into consecutive columns starting at a LayoutColumn offset, and the
 * background rectangle repeats the collapsed one. The three P20T status exceptions are written
 * only after every row is filled, so they override the group value.
 */
#include "skin/layout_table.h"

using tavix::skin::kLayoutColumnGroupCount;
using tavix::skin::kLayoutRowCount;
using tavix::skin::LAYOUT_BACKGROUND_RECT;
using tavix::skin::LAYOUT_COLLAPSE_BUTTON;
using tavix::skin::LAYOUT_COLLAPSED_RECT;
using tavix::skin::LAYOUT_EXPAND_BUTTON;
using tavix::skin::LAYOUT_EXPANDED_RECT;
using tavix::skin::LAYOUT_INFO_ORIGIN;
using tavix::skin::LAYOUT_ONLINE_ICON_RECT;
using tavix::skin::LAYOUT_POWER_BUTTON;
using tavix::skin::LAYOUT_STATUS_RECT;
using tavix::skin::LAYOUT_TITLE_BUTTONS;
using tavix::skin::LAYOUT_VIDEO_RECT;
using tavix::skin::LayoutColumnGroup;
using tavix::skin::LayoutTableRow;

namespace {

// The values every family shares within a column group.
struct GroupValues {
  // Fields follow the LayoutColumn order; each array's length is the number of columns its Put
  // fills.
  std::array<WORD, 4> collapsed;
  std::array<WORD, 4> expanded;
  std::array<WORD, 4> status;
  std::array<WORD, 4> power;
  std::array<WORD, 4> expandButton;
  std::array<WORD, 4> collapseButton;
  std::array<WORD, 5> titleButtons;
  std::array<WORD, 2> infoOrigin;
  std::array<WORD, 4> onlineIcon;
};

// Indexed by column group; groups 4 and 5 repeat groups 1 and 3 value for value.
constexpr GroupValues kGroups[kLayoutColumnGroupCount] = {
    {{0, 0, 722, 608}, {0, 0, 722, 680}, {6, 63, 714, 83}, {26, 26, 584, 34}, {345, 571, 32, 32},
     {345, 643, 32, 32}, {663, 8, 13, 13, 4}, {542, 7}, {685, 65, 698, 81}},
    {{0, 0, 370, 366}, {0, 0, 370, 461}, {6, 63, 362, 83}, {26, 26, 232, 35}, {166, 329, 32, 32},
     {166, 424, 32, 32}, {311, 8, 13, 13, 4}, {190, 7}, {333, 65, 346, 81}},
    {{0, 0, 722, 705}, {0, 0, 722, 776}, {6, 63, 714, 83}, {26, 26, 584, 34}, {345, 668, 32, 32},
     {345, 740, 32, 32}, {663, 8, 13, 13, 4}, {542, 7}, {685, 65, 698, 81}},
    {{0, 0, 370, 414}, {0, 0, 370, 509}, {6, 63, 362, 83}, {26, 26, 232, 35}, {166, 377, 32, 32},
     {166, 472, 32, 32}, {311, 8, 13, 13, 4}, {190, 7}, {333, 65, 346, 81}},
    {{0, 0, 370, 366}, {0, 0, 370, 461}, {6, 63, 362, 83}, {26, 26, 232, 35}, {166, 329, 32, 32},
     {166, 424, 32, 32}, {311, 8, 13, 13, 4}, {190, 7}, {333, 65, 346, 81}},
    {{0, 0, 370, 414}, {0, 0, 370, 509}, {6, 63, 362, 83}, {26, 26, 232, 35}, {166, 377, 32, 32},
     {166, 472, 32, 32}, {311, 8, 13, 13, 4}, {190, 7}, {333, 65, 346, 81}},
};

// The video rectangle of each row, framing its picture size.
constexpr std::array<WORD, 4> kVideoRects[kLayoutRowCount] = {
    {42, 96, 682, 552}, {24, 90, 344, 318},  {42, 96, 682, 648},  {24, 90, 344, 366},
    {96, 148, 272, 260}, {96, 132, 272, 276}, {8, 86, 712, 566},   {8, 84, 360, 324},
    {10, 86, 714, 660}, {8, 86, 360, 372},   {96, 148, 272, 260}, {96, 132, 272, 276},
    {40, 86, 680, 566}, {24, 84, 344, 324},  {42, 86, 682, 660},  {24, 86, 344, 372},
    {104, 148, 264, 260}, {104, 132, 264, 276},
};

// Rows of the P20T whose status rectangle departs from their group's.
struct StatusException {
  std::size_t row;
  std::array<WORD, 4> status;
};
// Row 13 lies in group 1 (13 % 6), so its status rectangle changes from {6, 63, 362, 83} to {14,
// 63, 362, 83}; rows 14 and 15 likewise replace the values of groups 2 and 3.
constexpr StatusException kStatusExceptions[] = {
    {13, {14, 63, 362, 83}},
    {14, {38, 63, 682, 83}},
    {15, {22, 63, 346, 83}},
};

// Writes values[0..N-1] to columns column..column+N-1, which must stay below 79; the last use, the
// online icon at 75 with four values, ends exactly at column 78.
template <std::size_t N>
constexpr void Put(LayoutTableRow& row, std::size_t column, const std::array<WORD, N>& values) {
  for (std::size_t i = 0; i < N; ++i) row[column + i] = values[i];
}

constexpr std::array<LayoutTableRow, kLayoutRowCount> BuildLayoutTable() {
  // Value-initialized, so columns 37-68 and 71-74, which no Put writes, read as 0.
  std::array<LayoutTableRow, kLayoutRowCount> table{};
  for (std::size_t index = 0; index < kLayoutRowCount; ++index) {
    LayoutTableRow& row = table[index];
    const GroupValues& group = kGroups[LayoutColumnGroup(index)];
    Put(row, LAYOUT_COLLAPSED_RECT, group.collapsed);
    Put(row, LAYOUT_EXPANDED_RECT, group.expanded);
    Put(row, LAYOUT_BACKGROUND_RECT, group.collapsed);
    Put(row, LAYOUT_VIDEO_RECT, kVideoRects[index]);
    Put(row, LAYOUT_STATUS_RECT, group.status);
    Put(row, LAYOUT_POWER_BUTTON, group.power);
    Put(row, LAYOUT_EXPAND_BUTTON, group.expandButton);
    Put(row, LAYOUT_COLLAPSE_BUTTON, group.collapseButton);
    Put(row, LAYOUT_TITLE_BUTTONS, group.titleButtons);
    Put(row, LAYOUT_INFO_ORIGIN, group.infoOrigin);
    Put(row, LAYOUT_ONLINE_ICON_RECT, group.onlineIcon);
  }
  for (const StatusException& exception : kStatusExceptions)
    Put(table[exception.row], LAYOUT_STATUS_RECT, exception.status);
  return table;
}

}  // namespace

// constinit makes this constant initialization, so code in other files that reads the table during
// static initialization already sees the finished rows.
constinit const std::array<LayoutTableRow, kLayoutRowCount> LayoutTable = BuildLayoutTable();
