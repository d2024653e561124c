#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sections/section_device.h"

namespace tavix::sysdlg {

class SectionSet;

// One logged-in user of "ONLINE" as the Online User Info page lists it: name, address, level,
// picture size, quality and, on multi-channel recorders, the channel.
using OnlineUserRow = std::array<std::string, 6>;

struct OnlineListKind {
  tavix::sections::Family family = tavix::sections::kFamilyDvr;
  bool pal = false;   // the device's video standard
  bool p20t = false;  // the P20T lists its own picture sizes
  bool wide = false;  // a multi-channel recorder: the channel column is shown
};

// The rows of the first five entries that have a name, in order.
std::vector<OnlineUserRow> OnlineUserRows(const SectionSet& sections, const OnlineListKind& kind);

// The cell texts for one entry's codes; a code outside its list gives an empty cell.
std::string OnlineLevelText(int level);
std::string OnlinePictureSizeText(int size, const OnlineListKind& kind);
std::string OnlineQualityText(int quality);
std::string OnlineChannelText(int channel);

}  // namespace tavix::sysdlg
