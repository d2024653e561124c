#pragma once

#include <array>
#include <optional>
#include <string_view>

class CCgiQuery;

namespace tavix::net {

// The recorder's record settings, named after the reply's keys and in their order.
enum DvrRecordField {
  kRecManual, kRecEvent, kRecTimer, kRecVideoType, kRecMode, kRecManualRateType, kRecMotionRateType,
  kRecTimerRateType, kRecOverwrite, kRecQuality, kRecRecordFix, kRecSupportMode, kRecSupportIpsShare,
  kRecFieldCount
};

inline constexpr std::array<std::string_view, kRecFieldCount> kDvrRecordKeys = {
    "MANUAL", "EVENT", "TIMER", "VIDEOTYPE", "RECMODE", "MANUALRATETYPE", "MOTIONRATETYPE", "TIMERRATETYPE",
    "OVERWRITE", "QUALITY", "RECORDFIX", "SUPPORTMODE", "SUPPORTIPSSHARE"};

using DvrRecordValues = std::array<int, kRecFieldCount>;

// First occurrence of each key, low 8 bits of its number; a missing key keeps the value.
void ParseDvrRecordReply(std::string_view reply, DvrRecordValues& values);

// The four IPS choices of a channel count (16, 8, or anything else as 4), video type
// (0-1) and picture size (0 frame, 1 field, 2 CIF); nothing outside the table.
std::optional<std::array<int, 4>> IpsChoices(int channelCount, int videoType, int recordMode);

// The "RECORD QUALITY" list: the quality code of each entry.
inline constexpr std::array<int, 4> kQualityCodes = {6, 8, 10, 16};
// The list index of a quality code, -1 for a code the list does not hold.
int QualityIndexOf(int code);

// What the page shows when APPLY reads it. An IPS list without a selection (-1) counts
// as unchanged.
struct DvrRecordChoices {
  int manual = 0, event = 0, timer = 0, overwrite = 0;
  int qualityCode = 0;
  int recordMode = 0;
  int motionRate = -1, manualRate = -1, timerRate = -1;
  int recordFix = 0;
};

// "/SetRecordSetting.cgi": Cookie (when there is one), then each setting's change flag,
// with its value only when it changed, always ending "CHIPSSHARE=1&RECORDFIX=x".
void AddSetRecordSettingParams(CCgiQuery& query, std::string_view sessionId, const DvrRecordValues& read,
                               const DvrRecordChoices& choices);

}  // namespace tavix::net
