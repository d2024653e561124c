#pragma once

namespace tavix::resize {

// Instruction sets the generic variant's fast paths may use, in rising order. The plain C++ paths
// stay the reference: every fast path gives their bytes exactly.
enum class FastPathLevel { kScalar = 0, kSsse3 = 1, kAvx2 = 2 };

// The highest level this processor and its operating system support.
FastPathLevel SupportedFastPathLevel();

// The level the fast paths use now; the supported one unless changed.
FastPathLevel ActiveFastPathLevel();

// Uses at most `level` (never more than supported) and returns the level now active; tests compare
// every level against kScalar this way.
FastPathLevel SetFastPathLevel(FastPathLevel level);

}  // namespace tavix::resize
