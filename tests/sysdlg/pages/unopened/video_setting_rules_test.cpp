/*
 * Table-driven checks of the video setting rules. Picture sizes, quality values, bit rates and
 * video type bytes each map to a list index, with -1 for anything outside the tables. Index and
 * mode map back to a type byte, a width and a height.
 */
#include "sysdlg/pages/unopened/video_setting_rules.h"

#include <gtest/gtest.h>

using namespace tavix::sysdlg;

namespace {

struct SizeCase {
  int width, height, index;
};

TEST(VideoSettingRules, ResolutionByPictureSize) {
  // Sizes match exactly: 640x480 and 720x480 are not 704x480, and 704x240 mixes two rows, so each
  // gives -1.
  const SizeCase cases[] = {{704, 480, 0}, {704, 576, 0}, {352, 240, 1}, {352, 288, 1}, {176, 112, 2},
                            {176, 144, 2}, {640, 480, -1}, {704, 240, -1}, {0, 0, -1}, {720, 480, -1}};
  for (const SizeCase& c : cases) EXPECT_EQ(ResolutionIndex(c.width, c.height), c.index) << c.width << "x" << c.height;
}

struct BandCase {
  int value, index;
};

TEST(VideoSettingRules, QualityAndBitRateBands) {
  // Quality bands run 1–49, 50–69 and 70–100; 0 and anything above 100 fall outside.
  const BandCase qualities[] = {{0, -1}, {1, 0}, {49, 0}, {50, 1}, {69, 1}, {70, 2}, {100, 2}, {101, -1}, {255, -1}};
  for (const BandCase& c : qualities) EXPECT_EQ(QualityIndex(c.value), c.index) << "quality " << c.value;
  // Bit rates have no upper bound: 153 and 65535 both land in the last band, and 0 lands in the
  // first.
  const BandCase rates[] = {{0, 0},   {17, 0},  {20, 0},  {21, 1},  {33, 1},  {34, 2},    {50, 2},
                            {51, 3},  {67, 3},  {68, 4},  {101, 4}, {102, 5}, {152, 5},   {153, 6},
                            {154, 6}, {65535, 6}};
  for (const BandCase& c : rates) EXPECT_EQ(BitRateIndex(static_cast<std::uint32_t>(c.value)), c.index) << "rate " << c.value;
}

TEST(VideoSettingRules, VideoTypeAndTheShownPair) {
  const BandCase types[] = {{0, 0}, {4, 1}, {1, -1}, {2, -1}, {255, -1}};
  for (const BandCase& c : types) EXPECT_EQ(VideoTypeIndex(c.value), c.index) << "type " << c.value;
  EXPECT_FALSE(ShowsBitRate(0));
  EXPECT_TRUE(ShowsBitRate(1));
  EXPECT_FALSE(ShowsBitRate(-1));  // an unknown type shows the quality pair only
  EXPECT_EQ(VideoTypeByte(0), 0);
  EXPECT_EQ(VideoTypeByte(1), 4);
}

TEST(VideoSettingRules, ListsAndSizesFollowTheVideoStandard) {
  EXPECT_EQ(ResolutionItems(0)[0], "704 x 480");
  EXPECT_EQ(ResolutionItems(1)[2], "176 x 144");
  // Mode 7 gives the same list as mode 0.
  EXPECT_EQ(ResolutionItems(7)[1], "352 x 240");
  struct Case {
    int index, mode, height, width, newHeight;
  };
  // Mode 1 gives the 576-line heights and mode 0 the 480-line ones; mode 2 hands back the height
  // passed in (99), and index -1 gives zero for both.
  const Case cases[] = {{0, 0, 99, 704, 480}, {1, 0, 99, 352, 240}, {2, 1, 99, 176, 144}, {0, 1, 99, 704, 576},
                        {1, 2, 99, 352, 99},  {-1, 0, 99, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ResolutionWidth(c.index), c.width) << c.index;
    EXPECT_EQ(ResolutionHeight(c.index, c.mode, c.height), c.newHeight) << c.index << " mode " << c.mode;
  }
}

}  // namespace
