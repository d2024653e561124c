/*
 * Turns the first five entries of "ONLINE" into rows of text for the Online User Info page.
 * Entries whose name is missing or empty are skipped. Each numeric code goes through a lookup that
 * gives an empty cell for a code outside its list. The picture-size lookup chooses one of three
 * size tables by device kind and video standard.
 */
#include "sysdlg/pages/general/online_user_rows.h"

#include <cstdio>

#include "res/string_table.h"
#include "sections/field_descriptor.h"
#include "sysdlg/sheet/section_set.h"

using enum tavix::sections::FieldId;
namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

// The entries are read at indices 0 to 4.
constexpr int kListedEntries = 5;

// There are three texts per video standard, indexed by picture-size codes 0 to 2.
struct SizeTexts {
  const char* pal[3];
  const char* ntsc[3];
};
constexpr SizeTexts kServerSizes = {{"704*576", "352*288", "176*144"}, {"704*480", "352*240", "176*120"}};
constexpr SizeTexts kP20TSizes = {{"640*480", "320*240", "160*120"}, {"640*480", "320*240", "160*120"}};
constexpr SizeTexts kRecorderSizes = {{"640*552", "320*276", "160*138"}, {"640*456", "320*228", "160*114"}};

std::string Text(unsigned id) { return std::string(tavix::res::LoadStringText(id)); }

}  // namespace

std::string OnlineLevelText(int level) {
  switch (level) {
    case 0: return Text(3013);
    case 10: return Text(3012);
    case 20: return Text(8332);
    case 30: return Text(3011);
    default: return {};
  }
}

std::string OnlinePictureSizeText(int size, const OnlineListKind& kind) {
  // The range check comes before the lookup, which indexes arrays of three.
  if (size < 0 || size > 2) return {};
  // P20T takes priority over the family test. The family is tested as a bit mask, so either bit
  // selects the server sizes. For example, a server family with pal set and size 1 gives
  // "352*288".
  const SizeTexts& texts = kind.p20t                                                           ? kP20TSizes
                           : kind.family & (ts::kFamilyK47R | ts::kFamilyH6N) ? kServerSizes
                                                                                           : kRecorderSizes;
  return (kind.pal ? texts.pal : texts.ntsc)[size];
}

std::string OnlineQualityText(int quality) {
  if (quality < 0 || quality > 2) return {};
  // Codes 0, 1 and 2 map to the consecutive string IDs 2107, 2108 and 2109.
  return Text(2107 + static_cast<unsigned>(quality));
}

std::string OnlineChannelText(int channel) {
  if (channel == 0) return "DVR";
  // "%2d" pads to a width of two, so channel 5 shows as " 5" and channel 12 as "12".
  char text[8];
  std::snprintf(text, sizeof text, "%2d", channel);
  return text;
}

std::vector<OnlineUserRow> OnlineUserRows(const SectionSet& sections, const OnlineListKind& kind) {
  std::vector<OnlineUserRow> rows;
  for (int i = 0; i < kListedEntries; ++i) {
    std::string name = sections.text(OnlineUserName, i).value_or("");
    if (name.empty()) continue;
    const auto address = static_cast<std::uint32_t>(sections.number(OnlineAddress, i).value_or(0));
    char dotted[16];
    std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", address >> 24 & 0xFF, address >> 16 & 0xFF,
                  address >> 8 & 0xFF, address & 0xFF);
    // A missing code defaults to -1, which falls outside every list and so gives an empty cell.
    // The sixth cell stays empty unless the list is wide.
    OnlineUserRow row{std::move(name), dotted,
                      OnlineLevelText(static_cast<int>(sections.number(OnlineUserLevel, i).value_or(-1))),
                      OnlinePictureSizeText(static_cast<int>(sections.number(OnlinePictureSize, i).value_or(-1)), kind),
                      OnlineQualityText(static_cast<int>(sections.number(OnlineQuality, i).value_or(-1))), ""};
    if (kind.wide) row[5] = OnlineChannelText(static_cast<int>(sections.number(OnlineChannel, i).value_or(0)));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace tavix::sysdlg
