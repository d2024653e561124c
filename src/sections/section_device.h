#pragma once

#include <string>
#include <string_view>

// Which device a section's bytes come from: its family and firmware decide which fields the bytes hold.
namespace tavix::sections {

enum Family : unsigned {
  kFamilyDvr = 1,
  kFamilyK47R = 2,
  kFamilyH6N = 4,
  kFamilyP20T = 8,
  kFamilyOther = 16,
};
inline constexpr unsigned kCompactFamilies = kFamilyK47R | kFamilyH6N | kFamilyP20T;
inline constexpr unsigned kNotDvr = kCompactFamilies | kFamilyOther;
inline constexpr unsigned kAnyFamily = kFamilyDvr | kNotDvr;

struct SectionDevice {
  Family family = kFamilyOther;
  std::string firmware;  // four characters, as the device reports it

  // The family of a Product-ID, through the runtime's model predicates.
  static SectionDevice For(std::string_view productId, std::string_view firmware);
};

// Families a field row applies to, and the firmware range: from `from` on (when set) and older than
// `before` (when set). A version that does not compare counts as new, as in the section transfer.
struct Gate {
  unsigned families = kAnyFamily;
  std::string_view from;
  std::string_view before;
};

bool Admits(const Gate& gate, const SectionDevice& device);

}  // namespace tavix::sections
