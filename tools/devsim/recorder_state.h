#pragma once

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tavix::devsim {

// The recorder's clock and daylight-saving rule, in the order of its reply keys.
inline constexpr std::array<std::string_view, 20> kDateKeys = {
    "YEAR",           "MONTH",          "DAY",        "HOUR",         "MINUTE",
    "SECOND",         "FORMAT",         "DAYLIGHTSAVING", "STARTWEEKINDEX", "STARTDAYOFWEEK",
    "STARTMONTH",     "STARTHOUR",      "STARTMINUTE", "ENDWEEKINDEX", "ENDDAYOFWEEK",
    "ENDMONTH",       "ENDHOUR",        "ENDMINUTE",  "ADJUSTHOUR",   "ADJUSTMINUTE"};

// The record settings, in the order of their reply keys.
inline constexpr std::array<std::string_view, 13> kRecordKeys = {
    "MANUAL",    "EVENT",     "TIMER",      "VIDEOTYPE",   "RECMODE",    "MANUALRATETYPE", "MOTIONRATETYPE",
    "TIMERRATETYPE", "OVERWRITE", "QUALITY", "RECORDFIX", "SUPPORTMODE", "SUPPORTIPSSHARE"};

// What a recorder keeps between requests: its date and record settings, the search-list
// cursor of each login and the backup streams a cancel may end.
class RecorderState {
 public:
  RecorderState(int supportMode, int supportIpsShare);

  std::map<std::string, long> date() const;
  void setDate(const std::map<std::string, long>& values);
  std::map<std::string, long> record() const;
  void setRecord(const std::map<std::string, long>& values);

  // Next record index of a login's search list; LAST starts again at 0.
  int takeCursor(const std::string& session, bool restart, int count);

  // The flag a backup stream of this login watches; a cancel raises it.
  std::shared_ptr<bool> openBackup(const std::string& session);
  void closeBackup(const std::string& session, const std::shared_ptr<bool>& flag);
  void cancelBackup(const std::string& session);
  bool cancelled(const std::shared_ptr<bool>& flag) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, long> date_;
  std::map<std::string, long> record_;
  std::map<std::string, int> cursors_;
  std::multimap<std::string, std::shared_ptr<bool>> backups_;
};

}  // namespace tavix::devsim
