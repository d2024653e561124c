#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/types.h"

namespace tavix::mainwnd {

// What the main window shows for a status the re-login worker reports: a status text,
// an image for the connect button, or the waiting mark.
struct ReloginStatusView {
  std::optional<std::string> text;
  std::optional<int> connectImage;
  bool waiting = false;
};

// Code 0 gives the elapsed time from `seconds` as minutes and seconds.
ReloginStatusView ReloginStatusViewOf(LONG code, std::uintptr_t seconds);

}  // namespace tavix::mainwnd
