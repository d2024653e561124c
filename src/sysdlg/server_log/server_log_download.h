#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace tavix::sysdlg {

// How a server-log download ends; the General page gets the value as the done message's wParam.
enum ServerLogResult : int {
  kServerLogStopped = 0,     // asked to stop: nothing is posted
  kServerLogDownloaded = 1,  // records in the buffer
  kServerLogEmpty = 2,       // the device holds none, or the limit is 0
  kServerLogFailed = 4,      // a request failed
};

// What a download does outside itself: one "/Getlog.cgi" request with its "STATE" (reply into
// `reply`, length stored into `length`; true on 200), whether it was asked to stop, and the
// sheet's progress bar (the progress record's codes).
struct ServerLogExchange {
  std::function<bool(std::string_view state, std::span<std::uint8_t> reply, std::uint32_t& length)> request;
  std::function<bool()> stopRequested;
  std::function<void(int code, int value)> progress;
};

// Downloads at most `limit` records into `buffer` (65,536 bytes): the COUNT, then the "LAST" page
// and "PRE" pages, whole records only, until a page under 30 records, the count or 2048 records.
// `count` gets the records held.
ServerLogResult DownloadServerLog(const ServerLogExchange& exchange, std::span<std::uint8_t> buffer, int limit,
                                  std::uint32_t& count);

}  // namespace tavix::sysdlg
