/*
 * Table-driven checks of the video-frame rules: whether a picture fits the painter, the alarm
 * channel text, frame and data rate sampling and their texts, when statistics are due, and the
 * camera info text.
 */
#include "stream/video_frame_rules.h"

#include <gtest/gtest.h>

#include <string>

using tavix::stream::AlarmChannelText;
using tavix::stream::CameraInfoText;
using tavix::stream::DataRateText;
using tavix::stream::FrameRateText;
using tavix::stream::PictureFitsPainter;
using tavix::stream::SampleStream;
using tavix::stream::StatisticsDue;
using tavix::stream::StreamSample;

namespace {

TEST(VideoFrameRules, WidePicturesMustFitTheWorkBufferDoubled) {
  struct Case {
    bool p20t;
    WORD width, height;
    bool fits;
  };
  // The pairs 1024x512 / 1024x513 and 640x409 / 640x410 pin each limit to a single row.
  constexpr Case cases[] = {
      {false, 704, 288, true}, {false, 704, 576, false}, {false, 1024, 512, false}, {true, 1024, 512, true},
      {true, 1024, 513, false}, {false, 639, 800, true}, {false, 640, 409, true},  {false, 640, 410, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PictureFitsPainter(c.width, c.height, c.p20t), c.fits) << c.p20t << " " << c.width << "x" << c.height;
}

TEST(VideoFrameRules, AlarmTextNamesTheLowestAlarmedChannel) {
  struct Case {
    WORD word;
    const char* text;
  };
  // The lowest set bit names the channel, counting from 1: 0x0006 has bits 1 and 2 set and gives
  // "2"; a word with no bit set gives empty text.
  constexpr Case kCases[] = {{0x0000, ""}, {0x0006, "2"}, {0x0004, "3"}, {0x0001, "1"}, {0x8000, "16"}};
  for (const auto& c : kCases) EXPECT_EQ(AlarmChannelText(c.word), c.text) << c.word;
}

TEST(VideoFrameRules, StatisticsTextsOfASample) {
  // 125 - 100 = 25 frames in 2000 ms is 12.50 fps; 86528 bytes in 2 s is 43264 bytes a second,
  // which at 128 bytes per kilobit is 338.
  const StreamSample sample = SampleStream(125, 100, 338 * 128 * 2, 2000);
  EXPECT_EQ(FrameRateText(sample.frameRate) + DataRateText(sample.kilobitRate), "FR:12.50 fps DR:338 kbps ");
}

TEST(VideoFrameRules, SampleCountsFramesEitherWayAndLargeByteCounts) {
  EXPECT_FLOAT_EQ(SampleStream(100, 125, 0, 2500).frameRate, 10.0f);
  // Ten million bytes in two seconds: the product with 1000 needs more than 32 bits.
  EXPECT_EQ(SampleStream(0, 0, 10'000'000, 2000).kilobitRate, 39062u);
}

TEST(VideoFrameRules, StatisticsAreDueFrom2000Ms) {
  struct Case {
    DWORD now, start;
    bool due;
  };
  // The last case wraps past 2^32 and is still due 2000 ms later; a now earlier than the start is
  // not due.
  constexpr Case kCases[] = {
      {2999, 1000, false}, {3000, 1000, true}, {900, 1000, false}, {0xFFFFFFF0u + 2000, 0xFFFFFFF0u, true}};
  for (const auto& c : kCases) EXPECT_EQ(StatisticsDue(c.now, c.start), c.due) << c.now << " - " << c.start;
}

TEST(VideoFrameRules, InfoTextCarriesTheCameraTitle) {
  EXPECT_EQ(CameraInfoText(""), "");
  EXPECT_EQ(CameraInfoText("27"), "HU: 27");
}

}  // namespace
