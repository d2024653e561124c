#pragma once

#include <optional>
#include <vector>

#include "net/cgi_query.h"
#include "platform/types.h"

class CPtzSlaveList;

namespace tavix::mainwnd {

constexpr int kHotPointColumns = 16;
constexpr int kHotPointRows = 12;
constexpr int kFullScreenHotPointMargin = 8;

struct HotPointRect {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// The grid cell of a click into the video: column 1-16 and row 1-12 from the top-left,
// and the cell byte the camera takes ((row mod 16) x 16 + column mod 16).
struct HotPointCell {
  int column = 0;
  int row = 0;
  BYTE cell = 0;
};

// The cell of a click at (x, y); nothing when the click is not strictly inside the
// video (in full screen, inside it shrunk by 8 pixels each side).
std::optional<HotPointCell> HotPointCellOf(const HotPointRect& video, int x, int y, bool fullScreen);

// The positioning body for a peripheral type: PTZ (8), the PTZ slaves and Pelco types
// (11, 18, 25, with the operator's rank and a checksum), three zero bytes for others.
std::vector<BYTE> HotPointBody(BYTE deviceType, BYTE busNumber, BYTE rank, BYTE cell);

// Where the cross marker goes, in picture pixels.
struct HotPointMark {
  WORD x = 0;
  WORD y = 0;
};
// In full screen the click is scaled from the work area to the picture of the layout's
// video rectangle, with product and divisor cut to 16 bits as the device family does.
HotPointMark HotPointMarkOf(const HotPointRect& video, int x, int y, bool fullScreen, int pictureWidth,
                            int pictureHeight);

// Who the positioning request addresses.
struct HotPointTarget {
  bool dvrMultiChannel = false;  // a recorder with MULTICH
  bool kind2ServerModel = false; // K47R, the H6N family or the P20T
};

// "/RS485Cmd.cgi" for the hot-point click of the current peripheral, "Cookie" last.
CCgiQuery HotPointQuery(const CPtzSlaveList& list, const HotPointTarget& target);

}  // namespace tavix::mainwnd
