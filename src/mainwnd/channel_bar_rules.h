#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace tavix::mainwnd {

// What a channel-strip row is.
enum class ChannelRowKind : DWORD { Channel = 1, ScrollLeft = 2, ScrollRight = 4 };

}  // namespace tavix::mainwnd

// One button row of a recorder's channel strip; control id and tooltip id are equal.
struct ChannelButtonRow {
  WORD width;
  WORD height;
  tavix::mainwnd::ChannelRowKind kind;
  WORD controlId;
  std::string_view images[4];  // image 0 normal, hover; image 1 normal, hover
};

namespace tavix::mainwnd {

// A recorder model's strip: its rows, the x of the first button and the right limits in
// the narrow and the wide view modes.
struct ChannelBarModel {
  std::span<const ChannelButtonRow> rows;
  WORD left;
  WORD limitNarrow;
  WORD limitWide;
};

constexpr WORD kChannelBarTop = 32;
constexpr WORD kChannelScrollTop = 37;
constexpr WORD kChannelFirstId = 8410;
constexpr WORD kChannelScrollLeftId = 8427;
constexpr WORD kChannelScrollRightId = 8428;

// The strip of a recorder model; nothing for the others.
const ChannelBarModel* ChannelBarModelOf(std::string_view productId);

// The K47R's two channel buttons: rectangle and pictures of channel 1 and channel 2.
struct K47RChannelButton {
  int left, top, right, bottom;
  WORD controlId;
  std::string_view images[4];
};
extern const K47RChannelButton kK47RChannelButtons[2];

// 16 for K41R, 8 for K43R, 4 for K45R, 0 for every other model.
BYTE ChannelCountOf(std::string_view productId);

// View modes 1 and 3 are the narrow ones.
bool IsNarrowViewMode(BYTE viewMode);

// The first visible row for a requested page start, and the rows a scroll moves.
BYTE ChannelPageStart(std::string_view productId, bool narrow, BYTE requested);
BYTE ChannelPageStep(std::string_view productId, bool narrow);

// Where one row of the strip goes on the current page.
struct ChannelPlacement {
  bool visible = false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Places every row of the model's strip for the page starting at `pageStart`.
std::vector<ChannelPlacement> LayoutChannelRows(const ChannelBarModel& model, std::string_view productId, bool narrow,
                                                BYTE pageStart);

}  // namespace tavix::mainwnd
