/*
 * Turns a click on the video into a PTZ hot-point positioning request. HotPointCellOf maps the
 * click to a cell of a 16 by 12 grid. HotPointBody packs that cell into the serial body for the
 * peripheral's type. HotPointMarkOf places the cross marker in picture pixels, and HotPointQuery
 * builds the query that addresses the current peripheral. The functions share no state; the caller
 * chains them.
 */
#include "mainwnd/hot_point.h"

#include <string>

#include "app/session_globals.h"
#include "net/cgi_command_table.h"
#include "ptz/ptz_slave_list.h"

using tavix::net::kCgiRS485Cmd;
using tavix::ptz::DEVTYPE_PTZ_PELCO;

namespace {

constexpr BYTE kPtzType = 8;
constexpr BYTE kPositionStart = 0xD0;
constexpr BYTE kPositionCommand = 0x52;
constexpr BYTE kHotPointRepeatOnce = 1;
constexpr BYTE kHotPointInterval = 0x32;

void addPelco(CCgiQuery& query) {
  query.AddParam("PELOCO", "1");
  query.AddParam("PROTOCOL", "PELCO");
}

}  // namespace

namespace tavix::mainwnd {

std::optional<HotPointCell> HotPointCellOf(const HotPointRect& video, int x, int y, bool fullScreen) {
  const int margin = fullScreen ? kFullScreenHotPointMargin : 0;
  // The bounds are strict, so a click exactly on an edge, or inside the full-screen margin, yields
  // no cell.
  if (x <= video.left + margin || x >= video.right - margin || y <= video.top + margin ||
      y >= video.bottom - margin) {
    return std::nullopt;
  }
  const int cellWidth = video.width() / kHotPointColumns;
  const int cellHeight = video.height() / kHotPointRows;
  HotPointCell out;
  // This counts the cell edges left of x, capped at 16. With left 0, a 640-wide video (cellWidth
  // 40) and x 100, edges 0, 40 and 80 are below 100, so column is 3.
  for (int edge = video.left; out.column <= kHotPointColumns - 1 && edge < x; edge += cellWidth) ++out.column;
  for (int edge = video.top; out.row <= kHotPointRows - 1 && edge < y; edge += cellHeight) ++out.row;
  // The row goes in the high nibble and the column in the low nibble: row 2 and column 3 give
  // 0x23, and column 16 becomes 0 in the low nibble.
  out.cell = static_cast<BYTE>((out.row % 16) * 16 + out.column % 16);
  return out;
}

std::vector<BYTE> HotPointBody(BYTE deviceType, BYTE busNumber, BYTE rank, BYTE cell) {
  if (deviceType == kPtzType) {
    return {5, kPositionStart, busNumber, kPositionCommand, cell, 0x00, kHotPointRepeatOnce, kHotPointInterval};
  }
  if (deviceType == DEVTYPE_PTZ_SLAVE || deviceType == DEVTYPE_PTZ_PELCO || deviceType == DEVTYPE_PTZ_PELCO_D) {
    // The checksum is the low byte of the five bytes before the zero. With bus 1, rank 2 and cell
    // 0x23, the sum is 0xD0+1+2+0x52+0x23 = 0x148, so the checksum is 0x48.
    const BYTE sum = static_cast<BYTE>(kPositionStart + busNumber + rank + kPositionCommand + cell);
    return {7, kPositionStart, busNumber, rank, kPositionCommand, cell, 0x00, sum, kHotPointRepeatOnce, kHotPointInterval};
  }
  return {0, 0, 0};
}

HotPointMark HotPointMarkOf(const HotPointRect& video, int x, int y, bool fullScreen, int pictureWidth,
                            int pictureHeight) {
  const int dx = x - video.left;
  const int dy = y - video.top;
  // Outside full screen, the offset from the video's top-left corner is the mark unchanged.
  if (!fullScreen) return {static_cast<WORD>(dx), static_cast<WORD>(dy)};
  const WORD width = static_cast<WORD>(video.width());
  const WORD height = static_cast<WORD>(video.height());
  // A click 100 pixels in, on a 640-wide video with a 320-wide picture, gives 100*320 = 32000, and
  // 32000/640 = 50.
  const WORD px = static_cast<WORD>(dx * pictureWidth);
  const WORD py = static_cast<WORD>(dy * pictureHeight);
  // A zero width or height yields 0 instead of dividing by zero.
  return {static_cast<WORD>(width ? px / width : 0), static_cast<WORD>(height ? py / height : 0)};
}

CCgiQuery HotPointQuery(const CPtzSlaveList& list, const HotPointTarget& target) {
  CCgiQuery query(kCgiRS485Cmd);
  query.AddParam("Control", "K41R");
  const int ordinal = list.CurrentOrdinal();
  // On a multi-channel recorder, ordinal 0 is the master itself; any other ordinal is channel
  // ordinal-1, with Pelco parameters when the current type is Pelco.
  if (target.dvrMultiChannel) {
    if (ordinal == 0) {
      query.AddParam("MASTER", "1");
    } else {
      query.AddParam("CH", ordinal - 1);
      query.AddParam("MASTER", "0");
      if (list.GetCurrentType() == DEVTYPE_PTZ_PELCO) addPelco(query);
    }
  } else if (!list.IsCurrentSlave()) {
    query.AddParam("CH", ordinal);
    query.AddParam("MASTER", "0");
    if (list.TypeOfKind4At(static_cast<BYTE>(ordinal)) == DEVTYPE_PTZ_PELCO) addPelco(query);
  } else if (target.kind2ServerModel) {
    query.AddParam("CH", ordinal);
    if (list.TypeOfCurrentKind2() == DEVTYPE_PTZ_PELCO) addPelco(query);
    query.AddParam("MASTER", "1");
  } else {
    query.AddParam("MASTER", "1");
  }
  // The cookie is added last, and only when the session id is non-empty.
  const std::string id = g_szSessionID.get();
  if (!id.empty()) query.AddParam("Cookie", id);
  return query;
}

}  // namespace tavix::mainwnd
