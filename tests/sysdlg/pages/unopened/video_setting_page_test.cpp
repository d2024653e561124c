/*
 * Tests the Video Setting page and SendImageSizeBlock. open() sets the picture size and video mode
 * on app, loads the snapshot from them and then builds and loads the page, so each case must set
 * cfg_ImageSize before open(). The page selects list entries from the block. The type list
 * switches between showing the quality pair and the bit-rate pair. The sender compares the chosen
 * values with the snapshot, writes a changed block into app and returns 1 when the stream must
 * restart.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cstring>
#include <memory>

#include "platform/sync.h"
#include "sections/field_descriptor.h"
#include "sysdlg/pages/unopened/image_size_sender.h"
#include "sysdlg/sheet/page_context_fixture.h"
#include "sysdlg/pages/unopened/video_setting_page.h"

using namespace tavix::sysdlg;
using tavix::sections::FieldId;

namespace {

class VideoSettingPageTest : public tavix::test::PageContextFixture {
 protected:
  void open(WORD width, WORD height, BYTE mode = 0) {
    app->w_ImageWidth = width;
    app->w_ImageHeight = height;
    app->b_VideoMode = mode;
    snapshot = LoadPagesFromConfig(sections, *app);
    page = std::make_unique<CSetTesselCmdPage>(record, context, nullptr);
    page->load();
  }
  QComboBox* list(int id) const { return page->control<QComboBox>(id); }
  QString shown(int id) const { return list(id)->currentText(); }
  // Visible on the page, whether or not the page itself is on screen.
  bool showing(int id) const { return !page->control<QWidget>(id)->isHidden(); }
  // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand to run the
  // type handler.
  void choose(int id, int index) {
    list(id)->setCurrentIndex(index);
    emit list(id)->activated(index);
  }

  VideoSettingRecord record;
  std::unique_ptr<CSetTesselCmdPage> page;
};

// With an all-zero block, type 0 shows as JPEG and the quality pair is shown with nothing
// selected. The hidden bit-rate list still holds its first entry. Controls 1377 and 1040 are both
// hidden and disabled.
TEST_F(VideoSettingPageTest, AZeroBlockWithA704By480PictureShowsJpegWithNoQuality) {
  open(704, 480);
  EXPECT_EQ(shown(1195), "704 x 480");
  EXPECT_EQ(shown(1196), "JPEG");
  EXPECT_TRUE(showing(1197));
  EXPECT_TRUE(showing(1379));
  EXPECT_EQ(list(1197)->currentIndex(), -1);
  EXPECT_FALSE(showing(1198));
  EXPECT_FALSE(showing(1378));
  EXPECT_EQ(shown(1198), "512K");
  for (int id : {1377, 1040}) {
    EXPECT_FALSE(showing(id)) << id;
    EXPECT_FALSE(page->control<QWidget>(id)->isEnabled()) << id;
  }
}

struct BlockCase {
  const char* what;
  WORD width, height;
  BYTE mode;
  int type, rate, quality;
  const char* resolution;  // "" for none
  const char* typeText;
  const char* rateText;
  int qualityIndex;
  bool bitRatePair;
};

// The bit rate is stored little-endian in bytes 4 and 5. For example, 9000 is 0x2328, giving byte
// 4 = 40 and byte 5 = 35. Rate 20 shows 512K and 21 shows 640K, while 153 and anything above it
// show Local. A size missing from the list, such as 640 x 480, or a type the list lacks, such as
// 2, selects no entry.
TEST_F(VideoSettingPageTest, BlockValuesSelectTheirListEntries) {
  const BlockCase cases[] = {
      {"rate 20", 352, 240, 0, 4, 20, 0, "352 x 240", "MPEG4", "512K", -1, true},
      {"rate 21", 352, 240, 0, 4, 21, 0, "352 x 240", "MPEG4", "640K", -1, true},
      {"rate 153", 176, 112, 0, 4, 153, 0, "176 x 112", "MPEG4", "Local", -1, true},
      {"rate 9000", 176, 112, 0, 4, 9000, 0, "176 x 112", "MPEG4", "Local", -1, true},
      {"640 x 480", 640, 480, 0, 0, 0, 60, "", "JPEG", "512K", 1, false},
      {"PAL", 704, 576, 1, 0, 0, 85, "704 x 576", "JPEG", "512K", 2, false},
      {"PAL small", 176, 144, 1, 0, 0, 1, "176 x 144", "JPEG", "512K", 0, false},
      {"another type", 704, 480, 0, 2, 68, 49, "704 x 480", "", "2M", 0, false},
  };
  for (const BlockCase& c : cases) {
    // Cleared for each case, so bytes a case does not set stay zero rather than carrying over.
    std::memset(app->cfg_ImageSize, 0, sizeof app->cfg_ImageSize);
    app->cfg_ImageSize[2] = static_cast<BYTE>(c.type);
    app->cfg_ImageSize[4] = static_cast<BYTE>(c.rate & 0xff);
    app->cfg_ImageSize[5] = static_cast<BYTE>(c.rate >> 8);
    app->cfg_ImageSize[11] = static_cast<BYTE>(c.quality);
    open(c.width, c.height, c.mode);
    EXPECT_EQ(shown(1195), c.resolution) << c.what;
    EXPECT_EQ(shown(1196), c.typeText) << c.what;
    EXPECT_EQ(shown(1198), c.rateText) << c.what;
    EXPECT_EQ(list(1197)->currentIndex(), c.qualityIndex) << c.what;
    EXPECT_EQ(showing(1198), c.bitRatePair) << c.what;
    EXPECT_EQ(showing(1378), c.bitRatePair) << c.what;
    // Never both pairs on top of each other.
    EXPECT_NE(showing(1197), c.bitRatePair) << c.what;
    EXPECT_NE(showing(1379), c.bitRatePair) << c.what;
  }
}

TEST_F(VideoSettingPageTest, ChoosingTheTypeSwapsThePairs) {
  open(704, 480);
  choose(1196, 1);
  EXPECT_TRUE(showing(1198));
  EXPECT_FALSE(showing(1197));
  EXPECT_EQ(record.m_nVideoType, 1);
  choose(1196, 0);
  EXPECT_TRUE(showing(1197));
  EXPECT_FALSE(showing(1198));
}

TEST_F(VideoSettingPageTest, TheImageSizeSenderWritesChangedValuesAndRestartsTheStream) {
  // Both events are created before the sender runs; the test later polls the first one to see
  // whether a stream restart was requested.
  app->h_NotifyGetJPEGImageThreadResetEvent = tavix::platform::createEvent(true, false);
  app->h_FeedBackForNotifyResetEvent = tavix::platform::createEvent(true, true);
  open(704, 480);
  // With no page, the sender does nothing and returns 0.
  EXPECT_EQ(SendImageSizeBlock(nullptr, record, snapshot, sections, *app), 0);
  // Nothing chosen: nothing written, no restart.
  EXPECT_EQ(SendImageSizeBlock(page.get(), record, snapshot, sections, *app), 0);
  for (BYTE b : app->cfg_ImageSize) EXPECT_EQ(b, 0);

  list(1195)->setCurrentIndex(1);  // 352 x 240
  list(1196)->setCurrentIndex(1);  // MPEG4
  list(1198)->setCurrentIndex(3);  // 1.5M
  list(1197)->setCurrentIndex(2);  // High
  // Changing the size and type returns 1 and signals the reset event, which a zero-timeout wait
  // then finds set.
  EXPECT_EQ(SendImageSizeBlock(page.get(), record, snapshot, sections, *app), 1);
  const BYTE expected[16] = {0, 0, 4, 0, 51, 0, 0, 2, 1, 22, 15, 70, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(app->cfg_ImageSize, expected, sizeof expected), 0);
  EXPECT_EQ(tavix::platform::waitOne(app->h_NotifyGetJPEGImageThreadResetEvent, 0), 0);
  // Cleared so the next check sees only a signal from the next send.
  tavix::platform::resetEvent(app->h_NotifyGetJPEGImageThreadResetEvent);

  // Only the bit rate changes: written, but the stream keeps running.
  snapshot = LoadPagesFromConfig(sections, *app);
  snapshot.pictureWidth = 352;
  snapshot.pictureHeight = 240;
  list(1198)->setCurrentIndex(6);
  EXPECT_EQ(SendImageSizeBlock(page.get(), record, snapshot, sections, *app), 0);
  // Bit-rate index 6 writes 153, which the block test shows as Local; the block changes but the
  // sender returns 0 and raises no restart.
  EXPECT_EQ(app->cfg_ImageSize[4], 153);
  EXPECT_NE(tavix::platform::waitOne(app->h_NotifyGetJPEGImageThreadResetEvent, 0), 0);
}

TEST_F(VideoSettingPageTest, SizesOutsideTheListsFallBackTo320By240) {
  // A mode-2 block with no resolution chosen and a height of 100 matches no list. The sender falls
  // back to 320 x 240, writes the new size into app and reports a restart.
  open(640, 480, 2);  // no resolution chosen, an unknown video standard
  record.m_wHeight = 100;
  EXPECT_EQ(SendImageSizeBlock(page.get(), record, snapshot, sections, *app), 1);
  EXPECT_EQ(app->w_ImageWidth, 320);
  EXPECT_EQ(app->w_ImageHeight, 240);
  EXPECT_EQ(app->cfg_ImageSize[9], 20);   // 320's code
  EXPECT_EQ(app->cfg_ImageSize[10], 15);  // 240's code
}

}  // namespace
