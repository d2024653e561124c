/*
 * Maps a Product-ID to a family bit, and checks a field row's gate against a device's family and
 * firmware.
 */
#include "sections/section_device.h"

#include "app/device_identity.h"

namespace tavix::sections {

SectionDevice SectionDevice::For(std::string_view productId, std::string_view firmware) {
  Family family = kFamilyOther;
  // The predicates run in order, so an id that two of them accept takes the first family.
  if (IsDvrModel(productId)) family = kFamilyDvr;
  else if (IsK47RModel(productId)) family = kFamilyK47R;
  else if (IsH6NFamily(productId)) family = kFamilyH6N;
  else if (IsP20TModel(productId)) family = kFamilyP20T;
  return {family, std::string(firmware)};
}

bool Admits(const Gate& gate, const SectionDevice& device) {
  if ((gate.families & device.family) == 0) return false;
  // CompareVersion gives 2 when the reference is newer than the device's firmware.
  if (!gate.from.empty() && CompareVersion(gate.from, device.firmware) == 2) return false;
  // The upper bound is exclusive: firmware equal to `before` does not compare as older, so the row
  // is refused.
  if (!gate.before.empty() && CompareVersion(gate.before, device.firmware) != 2) return false;
  return true;
}

}  // namespace tavix::sections
