/*
 * Checks the hot-point helpers against a 640 x 456 video rectangle: which grid cell a click maps
 * to, the byte body built for each peripheral type, where the marker lands in picture pixels, and
 * the RS485 query that addresses the current entry of a slave list. The query test rewrites the
 * global session id, so the cookie part of each expected target follows the value set just before
 * it.
 */
#include "mainwnd/hot_point.h"

#include <gtest/gtest.h>

#include "app/session_globals.h"
#include "ptz/ptz_slave_list.h"

using tavix::mainwnd::HotPointBody;
using tavix::mainwnd::HotPointCellOf;
using tavix::mainwnd::HotPointMarkOf;
using tavix::mainwnd::HotPointQuery;
using tavix::mainwnd::HotPointRect;
using tavix::ptz::SLAVE_KIND2;
using tavix::ptz::SLAVE_KIND4;

namespace {
// The NTSC-VGA recorder layout's video rectangle: 640 x 456, cells 40 x 38.
constexpr HotPointRect kVideo{42, 96, 682, 552};
}  // namespace

// Every expected cell fits a low nibble of column plus one and a high nibble of row plus one,
// counted from the first pixel inside the border. For the centre, (362 - 43) / 40 = 7 gives nibble
// 8 and (324 - 97) / 38 = 5 gives row nibble 6. The sixteenth column wraps to nibble 0.
TEST(HotPoint, CellOfAClick) {
  struct Case {
    int x, y;
    bool fullScreen;
    int cell;  // -1: nothing sent
  };
  constexpr Case kCases[] = {
      {43, 97, false, 0x11},          // just inside the top-left corner
      {681, 97, false, 0x10},         // last column sends nibble 0
      {43, 551, false, 0xC1},         // bottom-left
      {681, 551, false, 0xC0},        // bottom-right
      {362, 324, false, 0x68},        // centre: column 8, row 6
      {42, 200, false, -1},           // on the left border
      {300, 552, false, -1},          // on the bottom border
      {50, 100, true, -1},            // inside the full-screen margin
      {51, 105, true, 0x11},
  };
  for (const auto& c : kCases) {
    auto cell = HotPointCellOf(kVideo, c.x, c.y, c.fullScreen);
    if (c.cell < 0) {
      EXPECT_FALSE(cell) << c.x << "," << c.y;
    } else {
      ASSERT_TRUE(cell) << c.x << "," << c.y;
      EXPECT_EQ(cell->cell, c.cell) << c.x << "," << c.y;
    }
  }
}

TEST(HotPoint, BodyByPeripheralType) {
  // The checksum byte is the low byte of the sum of the five bytes before it, so it wraps past
  // 255.
  const BYTE sum = static_cast<BYTE>(0xD0 + 1 + 60 + 0x52 + 0x23);
  EXPECT_EQ(HotPointBody(11, 1, 60, 0x23), (std::vector<BYTE>{7, 0xD0, 1, 60, 0x52, 0x23, 0, sum, 1, 0x32}));
  EXPECT_EQ(HotPointBody(25, 1, 60, 0x23).size(), 10u);
  EXPECT_EQ(HotPointBody(8, 4, 60, 0x68), (std::vector<BYTE>{5, 0xD0, 4, 0x52, 0x68, 0, 1, 0x32}));
  // Type 14 gets three zero bytes instead of a command.
  EXPECT_EQ(HotPointBody(14, 4, 60, 0x68), (std::vector<BYTE>{0, 0, 0}));
}

TEST(HotPoint, MarkerInPicturePixels) {
  // The rectangle is the same size as the picture, so the offset (142 - 42, 196 - 96) = (100, 100)
  // comes through unscaled.
  auto mark = HotPointMarkOf(kVideo, 142, 196, false, 640, 456);
  EXPECT_EQ(mark.x, 100);
  EXPECT_EQ(mark.y, 100);
  const HotPointRect work{0, 0, 1280, 1024};
  mark = HotPointMarkOf(work, 640, 512, true, 640, 456);
  // 640 x 640 cut to 16 bits is 16384; / 1280 gives 12.
  EXPECT_EQ(mark.x, 12);
}

TEST(HotPoint, QueryAddressesTheCurrentPeripheral) {
  g_szSessionID.set("S1");
  CPtzSlaveList list;
  list.Add(0, 0, 14, SLAVE_KIND2);
  list.Add(2400, 3, 18, SLAVE_KIND2);
  // Making the second entry current puts its channel and the PELCO fields in the query, while
  // making the first current leaves only MASTER=1.
  list.MakeCurrent(SLAVE_KIND2, 1);
  EXPECT_EQ(HotPointQuery(list, {true, false}).Target(),
            "/RS485Cmd.cgi?Control=K41R&CH=0&MASTER=0&PELOCO=1&PROTOCOL=PELCO&Cookie=S1");
  list.MakeCurrent(SLAVE_KIND2, 0);
  EXPECT_EQ(HotPointQuery(list, {true, false}).Target(), "/RS485Cmd.cgi?Control=K41R&MASTER=1&Cookie=S1");

  list.Reset();
  list.Add(0, 0, 14, SLAVE_KIND2);
  list.Add(2400, 5, 18, SLAVE_KIND4);
  list.MakeCurrent(SLAVE_KIND4, 0);
  EXPECT_EQ(HotPointQuery(list, {false, false}).Target(),
            "/RS485Cmd.cgi?Control=K41R&CH=0&MASTER=0&PELOCO=1&PROTOCOL=PELCO&Cookie=S1");

  list.Reset();
  list.Add(0, 0, 8, SLAVE_KIND2);
  list.Add(0, 0, 11, SLAVE_KIND2);
  list.MakeCurrent(SLAVE_KIND2, 1);
  // An empty session id drops the Cookie field from the target.
  g_szSessionID.set("");
  EXPECT_EQ(HotPointQuery(list, {false, true}).Target(), "/RS485Cmd.cgi?Control=K41R&CH=1&MASTER=1");
  EXPECT_EQ(HotPointQuery(list, {false, false}).Target(), "/RS485Cmd.cgi?Control=K41R&MASTER=1");
}
