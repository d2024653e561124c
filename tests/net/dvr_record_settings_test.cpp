/*
 * Tests the record settings page's helpers. These are the frame-rate choice table (by channel
 * count, video type and record mode), the reply parser and the map from quality codes to list
 * entries. They also include the SetRecordSetting query, which compares the values read with the
 * choices made. That query always carries every change flag, and a value only when its flag is 1.
 */
#include "net/dvr_record_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "net/cgi_command_table.h"
#include "net/cgi_query.h"

using namespace tavix::net;

namespace {

TEST(IpsChoices, IndexesTheTableByChannelsTypeAndMode) {
  struct Case {
    int channels, videoType, mode;
    std::optional<std::array<int, 4>> want;
  };
  // Counts other than 8 and 16 read as 4. A video type of 2 or a mode of 3 finds no row and gives
  // nullopt.
  const Case cases[] = {
      {8, 0, 1, std::array<int, 4>{120, 60, 30, 15}},
      {16, 0, 0, std::array<int, 4>{120, 60, 30, 15}},
      {16, 1, 2, std::array<int, 4>{400, 200, 100, 50}},
      {4, 1, 0, std::array<int, 4>{25, 12, 6, 3}},
      {0, 0, 2, std::array<int, 4>{120, 60, 30, 15}},  // any other count reads as 4 channels
      {8, 2, 0, std::nullopt},
      {8, 0, 3, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IpsChoices(c.channels, c.videoType, c.mode), c.want) << c.channels << "/" << c.videoType << "/" << c.mode;
  }
}

constexpr const char* kReply =
    "MANUAL=1;EVENT=1;TIMER=0;VIDEOTYPE=0;RECMODE=0;MANUALRATETYPE=1;MOTIONRATETYPE=0;TIMERRATETYPE=2;OVERWRITE=1;"
    "QUALITY=8;RECORDFIX=1;SUPPORTMODE=7;SUPPORTIPSSHARE=3;";

DvrRecordChoices recordShown(const DvrRecordValues& v) {
  DvrRecordChoices c;
  c.manual = v[kRecManual];
  c.event = v[kRecEvent];
  c.timer = v[kRecTimer];
  c.overwrite = v[kRecOverwrite];
  c.qualityCode = v[kRecQuality];
  c.recordMode = v[kRecMode];
  // Rate types above 3 have no list entry and show as -1.
  c.motionRate = v[kRecMotionRateType] <= 3 ? v[kRecMotionRateType] : -1;
  c.manualRate = v[kRecManualRateType] <= 3 ? v[kRecManualRateType] : -1;
  c.timerRate = v[kRecTimerRateType] <= 3 ? v[kRecTimerRateType] : -1;
  c.recordFix = v[kRecRecordFix];
  return c;
}

std::string queryOf(const DvrRecordValues& read, const DvrRecordChoices& choices) {
  CCgiQuery query(kCgiSetRecordSetting);
  AddSetRecordSettingParams(query, "S1", read, choices);
  return query.Target();
}

TEST(RecordSettingApply, SendsEachFlagAndOnlyChangedValues) {
  DvrRecordValues read{};
  ParseDvrRecordReply(kReply, read);
  struct Case {
    const char* what;
    void (*edit)(DvrRecordValues&, DvrRecordChoices&);
    const char* query;
  };
  // CHIPSSHARE=1 and RECORDFIX appear in every query. In the CIF case the motion rate was already
  // 0, so only the manual and timer rates are flagged and sent. A read 4 shown as -1 sends
  // nothing, and so does a quality equal to the one read.
  const Case cases[] = {
      {"untouched", [](DvrRecordValues&, DvrRecordChoices&) {},
       "/SetRecordSetting.cgi?Cookie=S1&CHMANUALREC=0&CHEVENTREC=0&CHTIMERREC=0&CHOV=0&CHQT=0&CHRECMODE=0&"
       "CHMOTIONRATE=0&CHMANUALRATE=0&CHTIMERRATE=0&CHIPSSHARE=1&RECORDFIX=1"},
      {"FRAME to CIF", [](DvrRecordValues&, DvrRecordChoices& c) {
         c.recordMode = 2;
         c.motionRate = c.manualRate = c.timerRate = 0;
         c.recordFix = 1;
       },
       "/SetRecordSetting.cgi?Cookie=S1&CHMANUALREC=0&CHEVENTREC=0&CHTIMERREC=0&CHOV=0&CHQT=0&CHRECMODE=1&RECMODE=2&"
       "CHMOTIONRATE=0&CHMANUALRATE=1&MANUALRATETYPE=0&CHTIMERRATE=1&TIMERRATETYPE=0&CHIPSSHARE=1&RECORDFIX=1"},
      {"QUALITY 7 not picked", [](DvrRecordValues& r, DvrRecordChoices& c) { r[kRecQuality] = c.qualityCode = 7; },
       "/SetRecordSetting.cgi?Cookie=S1&CHMANUALREC=0&CHEVENTREC=0&CHTIMERREC=0&CHOV=0&CHQT=0&CHRECMODE=0&"
       "CHMOTIONRATE=0&CHMANUALRATE=0&CHTIMERRATE=0&CHIPSSHARE=1&RECORDFIX=1"},
      {"IPS choice 4 not shown", [](DvrRecordValues& r, DvrRecordChoices& c) {
         r[kRecTimerRateType] = 4;
         c.timerRate = -1;
       },
       "/SetRecordSetting.cgi?Cookie=S1&CHMANUALREC=0&CHEVENTREC=0&CHTIMERREC=0&CHOV=0&CHQT=0&CHRECMODE=0&"
       "CHMOTIONRATE=0&CHMANUALRATE=0&CHTIMERRATE=0&CHIPSSHARE=1&RECORDFIX=1"},
      {"timer on, GROUP", [](DvrRecordValues&, DvrRecordChoices& c) {
         c.timer = 1;
         c.recordFix = 0;
       },
       "/SetRecordSetting.cgi?Cookie=S1&CHMANUALREC=0&CHEVENTREC=0&CHTIMERREC=1&TIMER=1&CHOV=0&CHQT=0&CHRECMODE=0&"
       "CHMOTIONRATE=0&CHMANUALRATE=0&CHTIMERRATE=0&CHIPSSHARE=1&RECORDFIX=0"},
  };
  for (const auto& c : cases) {
    // Each case edits its own copy, so the parsed values stay intact for the next case.
    DvrRecordValues values = read;
    DvrRecordChoices choices = recordShown(values);
    c.edit(values, choices);
    EXPECT_EQ(queryOf(values, choices), c.query) << c.what;
  }
}

TEST(RecordSettingReply, LongKeysFirstHideTheShortOnes) {
  DvrRecordValues values{};
  values[kRecManual] = 9;
  ParseDvrRecordReply("MANUALRATETYPE=1;MANUAL=1;", values);
  // MANUAL is found inside MANUALRATETYPE first and reads 0 there, overwriting the preset 9.
  EXPECT_EQ(values[kRecManual], 0);
  EXPECT_EQ(values[kRecManualRateType], 1);
}

TEST(RecordQuality, MapsCodesToListEntries) {
  // Quality codes map to list positions: 6 to 0 and 16 to 3. A code without an entry, such as 7,
  // gives -1.
  EXPECT_EQ(QualityIndexOf(6), 0);
  EXPECT_EQ(QualityIndexOf(16), 3);
  EXPECT_EQ(QualityIndexOf(7), -1);
}

}  // namespace
