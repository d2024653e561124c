#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tavix::devsim {

// What the device's log holds and how "/Getlog.cgi" pages it.
struct LogOptions {
  int count = 0;
  int pageSize = 30;
  bool partialRecord = false;  // each page ends with half a record more
  bool longNames = false;      // user names fill all 16 bytes, unterminated
  int holdPage = -1;           // page requests from this one on (0 = the first "LAST") are held, never answered
  std::vector<std::uint32_t> events{0x1, 0x10, 0x4, 0x100, 0xFFFF, 0x20, 0x4000, 0x40000};  // cycled
};

// The log: "COUNT=n;", then "LAST" (the newest page) and "PRE" (the page before) of 32-byte
// records, empty once the log is cleared or walked through.
class ServerLog {
 public:
  explicit ServerLog(LogOptions options) : options_(std::move(options)) {}

  std::string countReply();
  // The page for "LAST" or "PRE"; `hold` set when this page request is the held one.
  std::string page(bool first, bool& hold);
  void clear();

  // The record `index` as the log builds it.
  static std::string record(const LogOptions& options, int index);

 private:
  std::mutex lock_;
  LogOptions options_;
  int cursor_ = 0;
  int pageRequests_ = 0;
  bool cleared_ = false;
};

}  // namespace tavix::devsim
