/*
 * Loads both halves of a two-part string into zero-filled buffers and returns the chosen one
 * decoded as UTF-8.
 */
#include "mainwnd/split_string_text.h"

#include <array>

#include "app/device_identity.h"

using tavix::app::kSplitStringSize;

namespace tavix::mainwnd {

QString SplitStringPart(WORD id, bool second) {
  std::array<char, kSplitStringSize> first{};
  std::array<char, kSplitStringSize> other{};
  LoadSplitString(id, first, other);
  return QString::fromUtf8(second ? other.data() : first.data());
}

}  // namespace tavix::mainwnd
