#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/types.h"

struct CtrlFileCommand;

namespace tavix::ptz {

// A request body holds at most this many bytes: the count, the command bytes, the
// repeat count and the repeat interval.
inline constexpr std::size_t kRS485BodyMax = 64;
inline constexpr BYTE kRS485RepeatInterval = 0x32;

// What the placeholders of a command stand for when it is sent.
struct RS485Fill {
  BYTE kind2Bus = 0;  // %D
  BYTE busB = 0;      // %B
  BYTE rank = 0;      // %1
  bool retrEnable = false;
  bool presetMode = false;
};

// The body of "/RS485Cmd.cgi" for a command: n, the n output bytes (placeholders
// filled, running sums for %2 and %6), then the repeat count and 0x32, except in the
// escape form. Nothing when the command does not fit the body or its variant marker
// or terminator is missing.
std::optional<std::vector<BYTE>> BuildRS485Body(const CtrlFileCommand& command, BYTE repeat, const RS485Fill& fill);

}  // namespace tavix::ptz
