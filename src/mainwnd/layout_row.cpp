/*
 * Builds the window layout table once, from compact pieces: one video rectangle per row, six
 * column groups shared by rows with the same index mod 6, and a few rows whose status strip
 * differs. LayoutRowAt hands out rows of that table and falls back to row 0 for an index past its
 * end.
 */
#include "mainwnd/layout_row.h"

#include <initializer_list>

namespace {

// Columns that are the same in every family, by column group.
struct GroupColumns {
  // Each array fills as many consecutive columns as it has entries, starting at its group's column
  // constant.
  std::array<WORD, 4> window, expanded, status, power, expand, collapse;
  std::array<WORD, 5> title;
  std::array<WORD, 2> info;
  std::array<WORD, 4> userIcon;
};
// Indexed by row mod 6. Groups 0 and 2 are 722 pixels wide and the others 370; group 4 repeats
// group 1 and group 5 repeats group 3.
constexpr GroupColumns kGroups[6] = {
    {{0, 0, 722, 608}, {0, 0, 722, 680}, {6, 63, 714, 83}, {26, 26, 584, 34}, {345, 571, 32, 32}, {345, 643, 32, 32},
     {663, 8, 13, 13, 4}, {542, 7}, {685, 65, 698, 81}},
    {{0, 0, 370, 366}, {0, 0, 370, 461}, {6, 63, 362, 83}, {26, 26, 232, 35}, {166, 329, 32, 32}, {166, 424, 32, 32},
     {311, 8, 13, 13, 4}, {190, 7}, {333, 65, 346, 81}},
    {{0, 0, 722, 705}, {0, 0, 722, 776}, {6, 63, 714, 83}, {26, 26, 584, 34}, {345, 668, 32, 32}, {345, 740, 32, 32},
     {663, 8, 13, 13, 4}, {542, 7}, {685, 65, 698, 81}},
    {{0, 0, 370, 414}, {0, 0, 370, 509}, {6, 63, 362, 83}, {26, 26, 232, 35}, {166, 377, 32, 32}, {166, 472, 32, 32},
     {311, 8, 13, 13, 4}, {190, 7}, {333, 65, 346, 81}},
    {{0, 0, 370, 366}, {0, 0, 370, 461}, {6, 63, 362, 83}, {26, 26, 232, 35}, {166, 329, 32, 32}, {166, 424, 32, 32},
     {311, 8, 13, 13, 4}, {190, 7}, {333, 65, 346, 81}},
    {{0, 0, 370, 414}, {0, 0, 370, 509}, {6, 63, 362, 83}, {26, 26, 232, 35}, {166, 377, 32, 32}, {166, 472, 32, 32},
     {311, 8, 13, 13, 4}, {190, 7}, {333, 65, 346, 81}},
};

// One rectangle (left, top, right, bottom) per row, because the video area is the part that
// differs from row to row.
constexpr std::array<WORD, 4> kVideo[kLayoutRows] = {
    {42, 96, 682, 552}, {24, 90, 344, 318},  {42, 96, 682, 648},  {24, 90, 344, 366},  {96, 148, 272, 260},
    {96, 132, 272, 276}, {8, 86, 712, 566},  {8, 84, 360, 324},   {10, 86, 714, 660},  {8, 86, 360, 372},
    {96, 148, 272, 260}, {96, 132, 272, 276}, {40, 86, 680, 566}, {24, 84, 344, 324},  {42, 86, 682, 660},
    {24, 86, 344, 372},  {104, 148, 264, 260}, {104, 132, 264, 276},
};

struct StatusException {
  std::size_t row;
  std::array<WORD, 4> status;
};
// Rows 13 to 15 replace their group's status rectangle.
constexpr StatusException kStatusExceptions[] = {
    {13, {14, 63, 362, 83}}, {14, {38, 63, 682, 83}}, {15, {22, 63, 346, 83}}};

template <std::size_t N>
void put(LayoutRow& row, std::size_t column, const std::array<WORD, N>& values) {
  // The caller keeps column + N within the row.
  for (std::size_t i = 0; i < N; ++i) row[column + i] = values[i];
}

std::array<LayoutRow, kLayoutRows> buildTable() {
  std::array<LayoutRow, kLayoutRows> table{};
  for (std::size_t r = 0; r < kLayoutRows; ++r) {
    // Rows r and r+6 share a group, so row 7 uses group 1.
    const GroupColumns& g = kGroups[r % 6];
    LayoutRow& row = table[r];
    put(row, kLayoutWindowCollapsed, g.window);
    put(row, kLayoutWindowExpanded, g.expanded);
    // The background gets the same rectangle as the collapsed window.
    put(row, kLayoutBackground, g.window);
    put(row, kLayoutVideo, kVideo[r]);
    put(row, kLayoutStatus, g.status);
    put(row, kLayoutPower, g.power);
    put(row, kLayoutExpandButton, g.expand);
    put(row, kLayoutCollapseButton, g.collapse);
    put(row, kLayoutTitleButtons, g.title);
    put(row, kLayoutInfoLine, g.info);
    put(row, kLayoutUserIcon, g.userIcon);
  }
  // This runs after the group fill so that the exceptions overwrite the group's status columns.
  for (const StatusException& e : kStatusExceptions) put(table[e.row], kLayoutStatus, e.status);
  return table;
}

}  // namespace

const LayoutRow& LayoutRowAt(WORD index) {
  // Built on the first call; a function-local static is initialized exactly once, even when the
  // first callers arrive concurrently.
  static const std::array<LayoutRow, kLayoutRows> table = buildTable();
  // An index past the table reads row 0.
  return table[index < kLayoutRows ? index : 0];
}
