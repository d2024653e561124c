/*
 * Decides which instruction-set level the resize fast paths may use. DetectLevel probes the
 * processor once, and SupportedFastPathLevel keeps that result. ActiveLevel holds the level in use
 * as an atomic int, starting at the supported level. SetFastPathLevel can lower it but never raise
 * it past what is supported.
 */
#include "resize/fast_path_level.h"

#include <algorithm>
#include <atomic>

namespace tavix::resize {
namespace {

FastPathLevel DetectLevel() {
#if defined(__x86_64__) || defined(__i386__)
  // The compiler's check also asks the operating system whether it saves the wide registers.
  __builtin_cpu_init();
  // AVX2 is tested before SSSE3 so the highest level wins; on builds for other processors both
  // tests drop out and kScalar results.
  if (__builtin_cpu_supports("avx2")) return FastPathLevel::kAvx2;
  if (__builtin_cpu_supports("ssse3")) return FastPathLevel::kSsse3;
#endif
  return FastPathLevel::kScalar;
}

std::atomic<int>& ActiveLevel() {
  static std::atomic<int> level{static_cast<int>(SupportedFastPathLevel())};
  return level;
}

}  // namespace

FastPathLevel SupportedFastPathLevel() {
  static const FastPathLevel supported = DetectLevel();
  return supported;
}

FastPathLevel ActiveFastPathLevel() {
  return static_cast<FastPathLevel>(ActiveLevel().load(std::memory_order_relaxed));
}

FastPathLevel SetFastPathLevel(FastPathLevel level) {
  // std::min uses the enum's rising order, so asking for kAvx2 on an SSSE3-only machine makes
  // kSsse3 active.
  const FastPathLevel active = std::min(level, SupportedFastPathLevel());
  ActiveLevel().store(static_cast<int>(active), std::memory_order_relaxed);
  return active;
}

}  // namespace tavix::resize
