/*
 * Splits the status bar into status-text and camera-text spans that stop short of the icons.
 */
#include "mainwnd/status_line_spans.h"

#include <algorithm>

using tavix::skin::LAYOUT_ONLINE_ICON_RECT;
using tavix::skin::LAYOUT_STATUS_RECT;

namespace tavix::mainwnd {
namespace {

constexpr int kStatusIndent = 5;
constexpr int kInfoIndent = 160;
// The alarm icon stands this far left of the online-user icon.
constexpr int kAlarmIconLead = 34;
constexpr int kGap = 4;

}  // namespace

StatusLineSpans StatusLineSpansOf(const tavix::skin::LayoutTableRow& row, bool withInfo) {
  const int barLeft = row[LAYOUT_STATUS_RECT];
  const int barRight = row[LAYOUT_STATUS_RECT + 2];
  // Example: bar 0 to 600, online icon at 500: the icons limit is 462, info spans 160 to 462,
  // status spans 5 to 156 with info, else 5 to 458.
  const int icons = std::min<int>(barRight, row[LAYOUT_ONLINE_ICON_RECT] - kAlarmIconLead) - kGap;
  StatusLineSpans spans{};
  spans.statusLeft = barLeft + kStatusIndent;
  spans.infoLeft = std::min(barLeft + kInfoIndent, icons);
  // The max calls keep each span's right at least its left.
  spans.infoRight = std::max(spans.infoLeft, icons);
  spans.statusRight = std::max(spans.statusLeft, (withInfo ? spans.infoLeft : icons) - kGap);
  return spans;
}

}  // namespace tavix::mainwnd
