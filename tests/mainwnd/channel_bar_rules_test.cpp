/*
 * Tests the channel bar rules for each recorder model, in a narrow or a wide bar: which page a
 * requested channel falls on, how far a page step moves, which rows a page shows, where the
 * buttons go, and the per-model channel counts and row tables. visibleRows lays out a model's rows
 * and turns the visible ones into a short string, so a whole page is compared in one check.
 */
#include "mainwnd/channel_bar_rules.h"

#include <gtest/gtest.h>

#include <string>

using tavix::mainwnd::ChannelBarModel;
using tavix::mainwnd::ChannelBarModelOf;
using tavix::mainwnd::ChannelCountOf;
using tavix::mainwnd::ChannelPageStart;
using tavix::mainwnd::ChannelPageStep;
using tavix::mainwnd::ChannelRowKind;
using tavix::mainwnd::LayoutChannelRows;

// In every case the start is the requested channel rounded down to a multiple of the step (K41R
// narrow: 7 becomes 4; wide: 12 becomes 9). A step of 0, as for wide K43R or K45R, K47R and P20T,
// leaves the start at 0.
TEST(ChannelBarRules, PageStartAndStep) {
  struct Case {
    const char* model;
    bool narrow;
    BYTE requested;
    BYTE start;
    BYTE step;
  };
  constexpr Case kCases[] = {
      {"K41R", false, 0, 0, 9},  {"K41R", false, 8, 0, 9},  {"K41R", false, 9, 9, 9},  {"K41R", false, 12, 9, 9},
      {"K41R", true, 7, 4, 4},   {"K41R", true, 16, 16, 4}, {"K43R", false, 7, 0, 0},  {"K43R", true, 7, 4, 4},
      {"K45R", true, 3, 0, 4},   {"K45R", false, 4, 0, 0},  {"K47R", true, 2, 0, 0},   {"P20T", false, 2, 0, 0},
  };
  for (const auto& c : kCases) {
    // The requested channel is streamed as an int because a BYTE would print as a character.
    EXPECT_EQ(ChannelPageStart(c.model, c.narrow, c.requested), c.start) << c.model << " " << int(c.requested);
    EXPECT_EQ(ChannelPageStep(c.model, c.narrow), c.step) << c.model;
  }
}

namespace {

// The visible rows as "0 1 2 < >" for the DVR button, channels and scroll buttons.
std::string visibleRows(const char* model, bool narrow, BYTE start) {
  // Only models with a bar are passed in, because ChannelBarModelOf gives nullptr for K47R.
  const ChannelBarModel* bar = ChannelBarModelOf(model);
  const auto places = LayoutChannelRows(*bar, model, narrow, start);
  std::string out;
  for (std::size_t j = 0; j < places.size(); ++j) {
    if (!places[j].visible) continue;
    if (!out.empty()) out += ' ';
    // Places and rows share one index, so j names the row: 0 is the DVR button, and the scroll
    // rows print as < and >.
    const auto kind = bar->rows[j].kind;
    out += kind == ChannelRowKind::ScrollLeft ? "<" : kind == ChannelRowKind::ScrollRight ? ">" : std::to_string(j);
  }
  return out;
}

}  // namespace

// K41R wide with start 12 shows the same page as start 9, without the DVR button. Wide K43R and
// K45R show every channel and no scroll buttons, whatever the start.
TEST(ChannelBarRules, ShowsOnePageOfButtons) {
  struct Case {
    const char* model;
    bool narrow;
    BYTE start;
    const char* visible;
  };
  const Case cases[] = {
      {"K41R", false, 0, "0 1 2 3 4 5 6 7 8 >"},
      {"K41R", false, 12, "9 10 11 12 13 14 15 16 <"},
      {"K41R", true, 0, "0 1 2 3 >"},
      {"K41R", true, 16, "16 <"},
      {"K43R", false, 5, "0 1 2 3 4 5 6 7 8"},
      {"K43R", true, 4, "4 5 6 7 < >"},
      {"K45R", true, 4, "0 1 2 3 4"},
      {"K45R", false, 0, "0 1 2 3 4"},
  };
  for (const auto& c : cases) EXPECT_EQ(visibleRows(c.model, c.narrow, c.start), c.visible) << c.model;
}

// The DVR button sits at x 21 and is 40 wide, and channels follow 35 apart from x 61. The right
// scroll button sits 3 past the eighth channel's slot (61 + 8*35 + 3 = 344), at y 37. On the
// second page the left scroll button takes x 9, and channel 9 takes the DVR button's x 21.
TEST(ChannelBarRules, PlacesScrollButtonsBesideThePage) {
  const ChannelBarModel* bar = ChannelBarModelOf("K41R");
  const auto places = LayoutChannelRows(*bar, "K41R", false, 0);
  EXPECT_EQ(places[0].x, 21);
  EXPECT_EQ(places[0].width, 40);
  EXPECT_EQ(places[1].x, 61);
  EXPECT_EQ(places[8].x, 61 + 7 * 35);
  EXPECT_EQ(places[18].x, 61 + 8 * 35 + 3);
  EXPECT_EQ(places[18].y, 37);
  const auto second = LayoutChannelRows(*bar, "K41R", false, 9);
  EXPECT_EQ(second[17].x, 9);
  EXPECT_EQ(second[9].x, 21);
}

// Each bar has three rows besides its channels (16 + 3 = 19, 8 + 3 = 11, 4 + 3 = 7). K47R has no
// channels and no bar model.
TEST(ChannelBarRules, CountsAndModels) {
  EXPECT_EQ(ChannelCountOf("K41R"), 16);
  EXPECT_EQ(ChannelCountOf("K43R"), 8);
  EXPECT_EQ(ChannelCountOf("K45R"), 4);
  EXPECT_EQ(ChannelCountOf("K47R"), 0);
  EXPECT_EQ(ChannelBarModelOf("K41R")->rows.size(), 19u);
  EXPECT_EQ(ChannelBarModelOf("K43R")->rows.size(), 11u);
  EXPECT_EQ(ChannelBarModelOf("K45R")->rows.size(), 7u);
  EXPECT_EQ(ChannelBarModelOf("K47R"), nullptr);
  EXPECT_EQ(ChannelBarModelOf("K41R")->rows[12].controlId, 8422);
  EXPECT_EQ(ChannelBarModelOf("K41R")->rows[12].images[2], "BMP/Channel_12_Disable.bmp");
}
