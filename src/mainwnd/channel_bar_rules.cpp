/*
 * Holds each model's channel-button tables and the paging rules: which row a page starts at, how
 * far one scroll moves, and where each visible button and arrow sits. Rows run dvr entry, then the
 * channels, then the left and right arrows, so a model with N channels has N+3 rows.
 */
#include "mainwnd/channel_bar_rules.h"

#include <array>

using tavix::mainwnd::ChannelBarModel;
using tavix::mainwnd::ChannelRowKind;

namespace {

// Each channel row is 35 by 28 with id 8410 + n and four bitmaps named after n; n = 5 gives id
// 8415 with "BMP/Channel_5_Enable.bmp" first.
#define TAVIX_CHANNEL_ROW(n)                                                                              \
  ChannelButtonRow {                                                                                      \
    35, 28, ChannelRowKind::Channel, 8410 + n, {                                                          \
      "BMP/Channel_" #n "_Enable.bmp", "BMP/Channel_" #n "_Enable_over.bmp", "BMP/Channel_" #n "_Disable.bmp", \
          "BMP/Channel_" #n "_Disable_over.bmp"                                                           \
    }                                                                                                     \
  }

// The dvr entry is wider, at 40, and takes id 8410, the id a channel 0 row would have.
constexpr ChannelButtonRow kDvrRow = {40, 28, ChannelRowKind::Channel, 8410,
                                      {"BMP/Channel_dvr_Enable.bmp", "BMP/Channel_dvr_Enable_over.bmp",
                                       "BMP/Channel_dvr_Disable.bmp", "BMP/Channel_dvr_Disable_over.bmp"}};
// The arrows use their plain bitmap for three of the states and the Down bitmap for the third.
constexpr ChannelButtonRow kLeftRow = {9, 16, ChannelRowKind::ScrollLeft, 8427,
                                       {"BMP/Channel_Left.bmp", "BMP/Channel_Left.bmp", "BMP/Channel_Left_Down.bmp",
                                        "BMP/Channel_Left.bmp"}};
constexpr ChannelButtonRow kRightRow = {9, 16, ChannelRowKind::ScrollRight, 8428,
                                        {"BMP/Channel_Right.bmp", "BMP/Channel_Right.bmp",
                                         "BMP/Channel_Right_Down.bmp", "BMP/Channel_Right.bmp"}};

constexpr ChannelButtonRow kK41RRows[] = {
    kDvrRow,
    TAVIX_CHANNEL_ROW(1), TAVIX_CHANNEL_ROW(2), TAVIX_CHANNEL_ROW(3), TAVIX_CHANNEL_ROW(4),
    TAVIX_CHANNEL_ROW(5), TAVIX_CHANNEL_ROW(6), TAVIX_CHANNEL_ROW(7), TAVIX_CHANNEL_ROW(8),
    TAVIX_CHANNEL_ROW(9), TAVIX_CHANNEL_ROW(10), TAVIX_CHANNEL_ROW(11), TAVIX_CHANNEL_ROW(12),
    TAVIX_CHANNEL_ROW(13), TAVIX_CHANNEL_ROW(14), TAVIX_CHANNEL_ROW(15), TAVIX_CHANNEL_ROW(16),
    kLeftRow, kRightRow,
};
constexpr ChannelButtonRow kK43RRows[] = {
    kDvrRow,
    TAVIX_CHANNEL_ROW(1), TAVIX_CHANNEL_ROW(2), TAVIX_CHANNEL_ROW(3), TAVIX_CHANNEL_ROW(4),
    TAVIX_CHANNEL_ROW(5), TAVIX_CHANNEL_ROW(6), TAVIX_CHANNEL_ROW(7), TAVIX_CHANNEL_ROW(8),
    kLeftRow, kRightRow,
};
constexpr ChannelButtonRow kK45RRows[] = {
    kDvrRow, TAVIX_CHANNEL_ROW(1), TAVIX_CHANNEL_ROW(2), TAVIX_CHANNEL_ROW(3), TAVIX_CHANNEL_ROW(4),
    kLeftRow, kRightRow,
};

#undef TAVIX_CHANNEL_ROW

struct ModelEntry {
  std::string_view productId;
  ChannelBarModel model;
};
constexpr ModelEntry kModels[] = {
    {"K41R", {kK41RRows, 21, 160, 340}},
    {"K43R", {kK43RRows, 21, 160, 350}},
    {"K45R", {kK45RRows, 1, 200, 350}},
};

}  // namespace

namespace tavix::mainwnd {

// Each entry is left, top, right, bottom, with right and bottom exclusive; the two buttons meet at
// x 55.
const K47RChannelButton kK47RChannelButtons[2] = {
    {20, 32, 55, 60, 8411,
     {"BMP/Channel_1_Enable.bmp", "BMP/Channel_1_Enable_over.bmp", "BMP/Channel_1_Disable.bmp",
      "BMP/Channel_1_Disable_over.bmp"}},
    {55, 32, 90, 60, 8412,
     {"BMP/Channel_2_Enable.bmp", "BMP/Channel_2_Enable_over.bmp", "BMP/Channel_2_Disable.bmp",
      "BMP/Channel_2_Disable_over.bmp"}},
};

const ChannelBarModel* ChannelBarModelOf(std::string_view productId) {
  for (const auto& entry : kModels) {
    if (entry.productId == productId) return &entry.model;
  }
  return nullptr;
}

BYTE ChannelCountOf(std::string_view productId) {
  if (productId == "K41R") return 16;
  if (productId == "K43R") return 8;
  if (productId == "K45R") return 4;
  return 0;
}

bool IsNarrowViewMode(BYTE viewMode) { return viewMode == 1 || viewMode == 3; }

// Narrow pages start at a multiple of 4 (a request of 6 gives 4, 9 gives 8). K41R wide has two
// pages, row 0 for requests up to 8 and row 9 above that. K43R wide and every other model start at
// 0. Starts are row indices and row 0 is the dvr entry, so start 4 begins at channel 4.
BYTE ChannelPageStart(std::string_view productId, bool narrow, BYTE requested) {
  const BYTE quad = static_cast<BYTE>(requested & ~3);
  if (productId == "K41R") return narrow ? quad : (requested <= 8 ? 0 : 9);
  if (productId == "K43R") return narrow ? quad : 0;
  return 0;
}

BYTE ChannelPageStep(std::string_view productId, bool narrow) {
  // K41R wide steps 9 to reach its second page at row 9; a step of 0 means that view does not
  // scroll.
  if (productId == "K41R") return narrow ? 4 : 9;
  if (productId == "K43R" || productId == "K45R") return narrow ? 4 : 0;
  return 0;
}

std::vector<ChannelPlacement> LayoutChannelRows(const ChannelBarModel& model, std::string_view productId, bool narrow,
                                                BYTE pageStart) {
  const int limit = narrow ? model.limitNarrow : model.limitWide;
  const std::size_t first = ChannelPageStart(productId, narrow, pageStart);
  std::size_t next = first;
  int x = model.left;
  std::vector<ChannelPlacement> out(model.rows.size());
  for (std::size_t j = 0; j < model.rows.size(); ++j) {
    const ChannelButtonRow& row = model.rows[j];
    ChannelPlacement& place = out[j];
    place.width = row.width;
    place.height = row.height;
    switch (row.kind) {
      case ChannelRowKind::Channel:
        // x is checked before the width is added, so the last placed button can end past the
        // limit; rows before the page start stay unplaced.
        if (j >= first && x < limit) {
          place = {true, x, kChannelBarTop, row.width, row.height};
          x += row.width;
          // Placed rows run on from first without gaps, so next ends as the index of the first row
          // after them.
          ++next;
        }
        break;
      case ChannelRowKind::ScrollLeft:
        // The left arrow shows whenever the page does not start at row 0, placed 12 px left of the
        // strip.
        if (first != 0) place = {true, model.left - 12, kChannelScrollTop, row.width, row.height};
        break;
      case ChannelRowKind::ScrollRight:
        // The right arrow shows only if a channel row follows the placed run, 3 px after it. On
        // K43R, once rows through 8 are placed, next is 9, the left-arrow row, so no right arrow
        // shows.
        if (next < model.rows.size() && model.rows[next].kind == ChannelRowKind::Channel) {
          place = {true, x + 3, kChannelScrollTop, row.width, row.height};
        }
        break;
    }
  }
  return out;
}

}  // namespace tavix::mainwnd
