/*
 * Tests CViewMode's choice of view mode, layout and skin against a stream fixture whose app object
 * holds the model, video standard and image resolution that Connect sets. ResetForFamily reads
 * those three inputs, while SetResolution reads the model and a picture size. Both write
 * b_ViewMode, b_ViewModeApplied and w_LayoutIndex on that same app object. The fixture's port
 * counts relayouts and channel bar layouts and records each skin index applied, and the expected
 * values come from case tables.
 */
#include "app/view_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stream/stream_test_support.h"

namespace tavix::stream::test {
namespace {

class ViewModeTest : public ::testing::Test {
 protected:
  // Sets the inputs that ResetForFamily and SetResolution read. The app object keeps its state
  // across the cases of one test, so each case must call this before acting.
  void Connect(const char* model, BYTE standard, DWORD resolution) {
    app().str_ProductID = model;
    app().b_VideoSystem = standard;
    app().CSettingINI.m_dwImageResolution = resolution;
  }
  KernelObject& app() { return fixture.app(); }

  StreamStateFixture fixture;
  CViewMode viewMode;
  int relayouts() { return fixture.port().relayouts(); }
  int channelBarLayouts() { return fixture.port().channelBarLayouts(); }
  std::vector<int> skins() { return fixture.port().skins(); }
};

TEST_F(ViewModeTest, ResetPicksModeAndLayoutByFamilyStandardAndResolution) {
  struct Case {
    const char* model;
    BYTE standard;
    DWORD resolution;
    BYTE mode;
    WORD layout;
  };
  constexpr Case cases[] = {
      {"K47R", 0, 2, 4, 7}, {"H61N", 0, 1, 1, 7}, {"H63N", 0, 0, 0, 6}, {"H65N", 1, 2, 5, 9},
      {"K47R", 1, 1, 3, 9}, {"K47R", 1, 3, 2, 8}, {"P20T", 0, 2, 4, 13}, {"P20T", 1, 1, 1, 13},
      {"P20T", 7, 0, 0, 12}, {"K41R", 0, 2, 4, 1}, {"K43R", 0, 1, 1, 1}, {"K45R", 0, 0, 0, 0},
      {"K41R", 1, 2, 5, 3}, {"K41R", 1, 1, 3, 3}, {"K41R", 1, 9, 2, 2},
  };
  for (const auto& c : cases) {
    Connect(c.model, c.standard, c.resolution);
    // The 99 sentinel proves that ResetForFamily writes both mode fields rather than leaving them
    // unchanged.
    app().b_ViewMode = app().b_ViewModeApplied = 99;
    // For example, K47R with standard 0 and resolution 2 must give mode 4 and layout 7, and the
    // same model with standard 1 and resolution 1 gives mode 3 and layout 9.
    EXPECT_EQ(viewMode.ResetForFamily(), 1);
    EXPECT_EQ(app().b_ViewMode, c.mode) << c.model << " " << int(c.standard) << " " << c.resolution;
    EXPECT_EQ(app().b_ViewModeApplied, c.mode) << c.model;
    EXPECT_EQ(app().w_LayoutIndex, c.layout) << c.model << " " << int(c.standard) << " " << c.resolution;
    EXPECT_EQ(viewMode.GetViewMode(), c.mode);
  }
}

TEST_F(ViewModeTest, ResetWithAnUnknownStandardOnlyMovesSomeLayouts) {
  struct Case {
    const char* model;
    WORD layoutBefore;
    WORD layoutAfter;
  };
  // With standard 2 the mode stays at the 42 sentinel, but some layouts move: K47R maps 10 to 7
  // and 11 to 9 and keeps 4, K41R maps 4 to 1 and 5 to 3 and keeps 10, and the unlisted X99Z keeps
  // everything.
  constexpr Case cases[] = {{"K47R", 10, 7}, {"K47R", 11, 9}, {"K47R", 4, 4}, {"K41R", 4, 1},
                            {"K41R", 5, 3},  {"K41R", 10, 10}, {"X99Z", 4, 4}};
  for (const auto& c : cases) {
    Connect(c.model, 2, 1);
    app().b_ViewMode = app().b_ViewModeApplied = 42;
    app().w_LayoutIndex = c.layoutBefore;
    viewMode.ResetForFamily();
    EXPECT_EQ(app().w_LayoutIndex, c.layoutAfter) << c.model << " " << c.layoutBefore;
    EXPECT_EQ(app().b_ViewMode, 42);
  }
}

TEST_F(ViewModeTest, PictureSizeSetsTheModeLayoutAndSkin) {
  struct Case {
    const char* model;
    WORD width, height;
    BYTE mode;
    WORD layout;
    int channelBar;
    std::vector<int> skins;
  };
  // Each accepted size relays the view exactly once and applies one skin equal to the new mode,
  // and only the K41R, K43R and K45R cases also lay out the channel bar.
  const Case cases[] = {
      {"K47R", 352, 240, 1, 7, 0, {1}},  {"H61N", 352, 288, 3, 9, 0, {3}},  {"K47R", 704, 240, 0, 6, 0, {0}},
      {"K47R", 704, 288, 2, 8, 0, {2}},  {"P20T", 320, 240, 1, 13, 0, {1}}, {"P20T", 640, 480, 0, 12, 0, {0}},
      {"K41R", 320, 228, 1, 1, 1, {1}},  {"K43R", 320, 276, 3, 3, 1, {3}},  {"K45R", 640, 228, 0, 0, 1, {0}},
      {"K41R", 640, 276, 2, 2, 1, {2}},
  };
  for (const auto& c : cases) {
    Connect(c.model, 0, 0);
    app().b_ViewMode = app().b_ViewModeApplied = 77;
    app().w_LayoutIndex = 55;
    // The port is cleared so that the relayout, channel bar and skin counts belong to this case
    // alone.
    fixture.port().clear();
    EXPECT_EQ(viewMode.SetResolution(c.width, c.height), 1);
    EXPECT_EQ(app().b_ViewMode, c.mode) << c.model << " " << c.width << "x" << c.height;
    EXPECT_EQ(app().b_ViewModeApplied, c.mode);
    EXPECT_EQ(app().w_LayoutIndex, c.layout) << c.model << " " << c.width << "x" << c.height;
    EXPECT_EQ(relayouts(), 1);
    EXPECT_EQ(channelBarLayouts(), c.channelBar);
    EXPECT_EQ(skins(), c.skins) << c.model;
    EXPECT_EQ(viewMode.m_wWidth, c.width);
    EXPECT_EQ(viewMode.m_wHeight, c.height);
  }
}

TEST_F(ViewModeTest, RecorderSwitchesToVgaWithTheFirstWidePicture) {
  Connect("K41R", 0, 1);
  viewMode.ResetForFamily();
  ASSERT_EQ(app().b_ViewMode, 1);
  viewMode.SetResolution(640, 228);
  EXPECT_EQ(app().b_ViewMode, 0);
  EXPECT_EQ(app().w_LayoutIndex, 0);
  EXPECT_EQ(skins(), std::vector<int>{0});
  // The same size again re-lays nothing.
  viewMode.SetResolution(640, 228);
  EXPECT_EQ(relayouts(), 1);
  EXPECT_EQ(skins().size(), 1u);
}

TEST_F(ViewModeTest, P20TSmallPictureRelaysWithoutLayoutOrSkin) {
  Connect("P20T", 0, 0);
  viewMode.ResetForFamily();
  // For P20T, 160x120 gives mode 4 with layout 12 and relays the view, but applies no skin.
  viewMode.SetResolution(160, 120);
  EXPECT_EQ(app().b_ViewMode, 4);
  EXPECT_EQ(app().w_LayoutIndex, 12);
  EXPECT_EQ(relayouts(), 1);
  EXPECT_TRUE(skins().empty());
}

TEST_F(ViewModeTest, UnknownSizesAndModelsLeaveTheModeAlone) {
  struct Case {
    const char* model;
    WORD width, height;
  };
  // Each pair is a size that this model does not map, even when another model maps it, or a model
  // that is empty or unknown. The mode, the layout and the relayout count must all stay as they
  // were.
  constexpr Case cases[] = {{"K41R", 352, 240}, {"K47R", 640, 228}, {"P20T", 320, 228}, {"", 640, 228}, {"X1", 320, 240}};
  for (const auto& c : cases) {
    Connect(c.model, 0, 0);
    app().b_ViewMode = app().b_ViewModeApplied = 1;
    app().w_LayoutIndex = 1;
    viewMode.SetResolution(c.width, c.height);
    EXPECT_EQ(app().b_ViewMode, 1) << c.model;
    EXPECT_EQ(app().w_LayoutIndex, 1) << c.model;
  }
  EXPECT_EQ(relayouts(), 0);
}

}  // namespace
}  // namespace tavix::stream::test
