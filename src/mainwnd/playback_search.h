#pragma once

#include <string>
#include <string_view>

#include "net/cgi_query.h"

namespace tavix::mainwnd {

// One search of "Playback Search": from a point in time, or from the next event of a channel.
struct PlaybackSearch {
  bool event = false;
  int channel = 0;     // list position: channel 1 is 0
  bool motion = true;  // event type: motion, else alarm
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  std::string hddNum = "ALL";  // "ALL" or the disk's number
};

// "/SearchPlayBack.cgi" for the search: the cookie when there is a session, the event fields only for
// an event search, then the date (year counted from 2000), the time and the disk.
CCgiQuery BuildPlaybackSearchQuery(const PlaybackSearch& search, std::string_view sessionId);

}  // namespace tavix::mainwnd
