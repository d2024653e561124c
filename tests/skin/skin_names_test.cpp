/*
 * Pins entries of the skin name tables: background pictures of groups 4 and 5 repeat those of
 * groups 1 and 3, groups 0 and 2 share one status bar while the rest share another, and panel
 * pictures are reached through kPanelSetOfColumnGroup.
 */
#include "skin/skin_names.h"

#include <gtest/gtest.h>

using tavix::skin::kBackgroundPictures;
using tavix::skin::kPanelDownPictures;
using tavix::skin::kPanelSetOfColumnGroup;
using tavix::skin::kPanelUpPictures;
using tavix::skin::kTurboArrowPictures;

TEST(SkinNames, SmallPictureGroupsReuseTheQvgaPictures) {
  EXPECT_EQ(kBackgroundPictures[4].background, kBackgroundPictures[1].background);
  EXPECT_EQ(kBackgroundPictures[5].backgroundEx, kBackgroundPictures[3].backgroundEx);
  EXPECT_EQ(kBackgroundPictures[0].statusBar, "BMP\\VGA_Status_Bar.bmp");
  EXPECT_EQ(kBackgroundPictures[2].statusBar, "BMP\\VGA_Status_Bar.bmp");
  // The names keep backslash separators exactly as stored in the tables.
  for (std::size_t group : {1, 3, 4, 5}) EXPECT_EQ(kBackgroundPictures[group].statusBar, "BMP\\StatusBar.bmp");
  EXPECT_EQ(kBackgroundPictures[2].backgroundEx, "BMP\\P_VGA_BG_EX.bmp");
  EXPECT_EQ(kPanelUpPictures[kPanelSetOfColumnGroup[5]].hover, "BMP\\P_QVGA_PANELUP_OVER.bmp");
  EXPECT_EQ(kPanelDownPictures[kPanelSetOfColumnGroup[4]].normal, "BMP\\N_QVGA_PANELDOWN.bmp");
  EXPECT_EQ(kTurboArrowPictures[3][0].normal, "BMP\\P_QVGA_LEFT_TURBO.bmp");
  EXPECT_EQ(kTurboArrowPictures[3][0].hover, "BMP\\P_QVGA_LEFT_TURBO_OVER.bmp");
}
