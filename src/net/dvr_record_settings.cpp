/*
 * Reads the record-settings reply into a value array and looks up the IPS and quality entries for
 * the page's lists. It then builds the APPLY request by comparing the page's choices with the
 * values read. The reply must be parsed before the request is built, since each setting's change
 * flag depends on the value read for it.
 */
#include "net/dvr_record_settings.h"

#include <algorithm>

#include "net/cgi_query.h"
#include "net/reply_items.h"

namespace tavix::net {

namespace {

// Entry 24c + 12v + 4m + i: channel class c (16, 8, 4 channels), video type v, picture
// size m, choice i.
constexpr int kIpsTable[72] = {
    120, 60, 30, 15, 240, 120, 60, 30, 480, 240, 120, 60,  // 16 channels, type 0
    100, 50, 25, 12, 200, 100, 50, 25, 400, 200, 100, 50,  // 16 channels, type 1
    60,  30, 15, 7,  120, 60,  30, 15, 240, 120, 60,  30,  // 8 channels, type 0
    50,  25, 12, 6,  100, 50,  25, 12, 200, 100, 50,  25,  // 8 channels, type 1
    30,  15, 7,  3,  60,  30,  15, 7,  120, 60,  30,  15,  // 4 channels, type 0
    25,  12, 6,  3,  50,  25,  12, 6,  100, 50,  25,  12,  // 4 channels, type 1
};

}  // namespace

void ParseDvrRecordReply(std::string_view reply, DvrRecordValues& values) {
  for (std::size_t field = 0; field < kDvrRecordKeys.size(); ++field) {
    // Only the low 8 bits are kept, so a number of 300 is stored as 44.
    if (auto item = FindReplyItem(reply, kDvrRecordKeys[field])) values[field] = ReplyItemNumber(*item) & 0xFF;
  }
}

std::optional<std::array<int, 4>> IpsChoices(int channelCount, int videoType, int recordMode) {
  if (videoType < 0 || videoType > 1 || recordMode < 0 || recordMode > 2) return std::nullopt;
  const int channelClass = channelCount == 16 ? 0 : channelCount == 8 ? 1 : 2;
  // Traced: 8 channels, type 1 and mode 2 give class 1 and first = 24 + 12 + 8 = 44, so the
  // choices are entries 44-47: 200, 100, 50, 25.
  const int first = 24 * channelClass + 12 * videoType + 4 * recordMode;
  return std::array<int, 4>{kIpsTable[first], kIpsTable[first + 1], kIpsTable[first + 2], kIpsTable[first + 3]};
}

int QualityIndexOf(int code) {
  auto at = std::find(kQualityCodes.begin(), kQualityCodes.end(), code);
  // For example, code 10 gives 2 and code 7 gives -1.
  return at == kQualityCodes.end() ? -1 : static_cast<int>(at - kQualityCodes.begin());
}

void AddSetRecordSettingParams(CCgiQuery& query, std::string_view sessionId, const DvrRecordValues& read,
                               const DvrRecordChoices& c) {
  if (!sessionId.empty()) query.AddParam("Cookie", sessionId);
  struct Setting {
    const char* flag;
    const char* name;
    int shown;
    int field;
  };
  // Parameters are sent in this array's order, not the enum's; `field` ties each row to its slot
  // in `read`.
  const Setting settings[] = {
      {"CHMANUALREC", "MANUAL", c.manual, kRecManual},
      {"CHEVENTREC", "EVENT", c.event, kRecEvent},
      {"CHTIMERREC", "TIMER", c.timer, kRecTimer},
      {"CHOV", "OVERWRITE", c.overwrite, kRecOverwrite},
      {"CHQT", "QUALITY", c.qualityCode, kRecQuality},
      {"CHRECMODE", "RECMODE", c.recordMode, kRecMode},
      {"CHMOTIONRATE", "MOTIONRATETYPE", c.motionRate, kRecMotionRateType},
      {"CHMANUALRATE", "MANUALRATETYPE", c.manualRate, kRecManualRateType},
      {"CHTIMERRATE", "TIMERRATETYPE", c.timerRate, kRecTimerRateType},
  };
  for (const auto& s : settings) {
    // A negative choice never counts as changed. For example, a read quality of 8 with 10 shown
    // adds "CHQT=1&QUALITY=10", while an unselected motion rate (-1) adds only "CHMOTIONRATE=0".
    const bool changed = s.shown >= 0 && s.shown != read[static_cast<std::size_t>(s.field)];
    query.AddParam(s.flag, changed ? 1 : 0);
    if (changed) query.AddParam(s.name, s.shown);
  }
  query.AddParam("CHIPSSHARE", 1);
  query.AddParam("RECORDFIX", c.recordFix);
}

}  // namespace tavix::net
