/*
 * Compares engine versions part by part and translates media-type masks between the system's DVD
 * set and the narrower DVD sets of older engines. AdaptMediaTypeMask asks the engine for its
 * version on every call.
 */
#include "burn/nero_version.h"

#include <tuple>

#include "burn/nero_api.h"
#include "burn/nero_records.h"

namespace tavix::burn {

bool NeroVersionAtLeast(NeroVersion a, NeroVersion b) {
  return std::tie(a.major, a.minor, a.release, a.build) >= std::tie(b.major, b.minor, b.release, b.build);
}

std::optional<NeroVersion> EngineVersion() {
  NeroVersion v{};
  if (NeroGetAPIVersionEx(&v.major, &v.minor, &v.release, &v.build, nullptr) == 0) return std::nullopt;
  return v;
}

bool OlderThan(const std::optional<NeroVersion>& version, NeroVersion limit) {
  return !version || !NeroVersionAtLeast(*version, limit);
}

std::uint32_t AdaptMediaTypeMask(std::uint32_t mask, MaskDirection direction) {
  const std::optional<NeroVersion> version = EngineVersion();
  if (!OlderThan(version, {6, 3, 0, 5})) return mask;
  const std::uint32_t engineSet = OlderThan(version, {6, 0, 0, 10}) ? kMediaDvdBefore60010 : kMediaDvdBefore6305;
  const auto holds = [mask](std::uint32_t set) { return (mask & set) == set; };
  // The whole mask is swapped only when it holds every bit of the set; for example, 0xC001C sent
  // toward a 6.2 engine becomes 0x1C.
  if (direction == MaskDirection::kTowardEngine) return holds(kMediaDvdAny) ? engineSet : mask;
  return holds(engineSet) ? kMediaDvdAny : mask;
}

}  // namespace tavix::burn
