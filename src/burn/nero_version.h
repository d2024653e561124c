#pragma once

#include <cstdint>
#include <optional>

namespace tavix::burn {

struct NeroVersion {
  std::uint16_t major, minor, release, build;
};

// Part by part, major first: true when `a` is `b` or newer.
bool NeroVersionAtLeast(NeroVersion a, NeroVersion b);

// The engine's version through NeroGetAPIVersionEx; nothing when it is unknown, which every gate
// treats as the oldest.
std::optional<NeroVersion> EngineVersion();

// True when the version is unknown or older than `limit`.
bool OlderThan(const std::optional<NeroVersion>& version, NeroVersion limit);

enum class MaskDirection { kTowardEngine, kFromEngine };

// The media-type mask in the DVD naming of the loaded engine (toward it) or of the system (from it).
std::uint32_t AdaptMediaTypeMask(std::uint32_t mask, MaskDirection direction);

}  // namespace tavix::burn
