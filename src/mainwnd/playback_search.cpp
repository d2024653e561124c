/*
 * Builds the playback-search query from a PlaybackSearch. The cookie and the event fields are
 * optional, while the date, time and disk are always sent.
 */
#include "mainwnd/playback_search.h"

namespace tavix::mainwnd {
namespace {

constexpr BYTE kSearchPlayBackCommand = 39;  // "/SearchPlayBack.cgi"

}  // namespace

CCgiQuery BuildPlaybackSearchQuery(const PlaybackSearch& search, std::string_view sessionId) {
  CCgiQuery query(kSearchPlayBackCommand);
  if (!sessionId.empty()) query.AddParam("Cookie", sessionId);
  if (search.event) {
    query.AddParam("searchType", "event");
    query.AddParam("channelNum", search.channel);
    // eventType is 1 for a motion search and 0 for an alarm search.
    query.AddParam("eventType", search.motion ? 1 : 0);
  } else {
    query.AddParam("searchType", "time");
  }
  // The year is sent relative to 2000, so a year of 2000 sends 0.
  query.AddParam("year", search.year - 2000);
  query.AddParam("month", search.month);
  query.AddParam("day", search.day);
  query.AddParam("hour", search.hour);
  query.AddParam("min", search.minute);
  query.AddParam("sec", search.second);
  query.AddParam("hddNum", search.hddNum);
  return query;
}

}  // namespace tavix::mainwnd
