/*
 * Downloads the device's server log in two stages through the callbacks of a ServerLogExchange.
 * First a COUNT request gives the number of records wanted, capped by the caller's limit. Then a
 * LAST page and PRE pages land one after another in the caller's buffer. Progress is shown over
 * the wanted count and hidden on every exit after it was shown.
 */
#include "sysdlg/server_log/server_log_download.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "net/server_log_records.h"
#include "sysdlg/sheet/progress_status.h"

namespace tavix::sysdlg {
namespace {

constexpr std::size_t kCountReplySize = 256;
constexpr std::uint32_t kFullPage = 30;

}  // namespace

ServerLogResult DownloadServerLog(const ServerLogExchange& exchange, std::span<std::uint8_t> buffer, int limit,
                                  std::uint32_t& count) {
  using tavix::net::kServerLogMaxRecords;
  using tavix::net::kServerLogRecordSize;
  count = 0;
  // Whole records the buffer can hold, never more than kServerLogMaxRecords.
  const std::size_t room = std::min(buffer.size() / kServerLogRecordSize, kServerLogMaxRecords);
  // The reply text ends inside its 256 bytes.
  std::array<std::uint8_t, kCountReplySize> countReply{};
  std::uint32_t length = 0;
  // The count reply gets 255 of the 256 zeroed bytes, so the text always ends in a NUL within the
  // array.
  if (!exchange.request("COUNT", std::span(countReply).first(kCountReplySize - 1), length))
    return exchange.stopRequested() ? kServerLogStopped : kServerLogFailed;
  const std::string_view text(reinterpret_cast<const char*>(countReply.data()), std::min<std::size_t>(length, 255));
  std::uint32_t wanted = tavix::net::ReadLogCount(text.substr(0, text.find('\0')));
  // A negative limit counts as 0, which returns kServerLogEmpty before any page is asked for.
  wanted = std::min(wanted, static_cast<std::uint32_t>(std::max(limit, 0)));
  if (wanted == 0) return kServerLogEmpty;

  exchange.progress(PROGRESS_SHOW, 0);
  exchange.progress(PROGRESS_RANGE, static_cast<int>(wanted));
  auto stopped = [&] {
    exchange.progress(PROGRESS_HIDE, 0);
    return kServerLogStopped;
  };
  std::uint32_t received = 0;
  for (bool first = true;; first = false) {
    if (exchange.stopRequested()) return stopped();
    // A page lands behind what arrived, cut at the space left.
    const std::span<std::uint8_t> space = buffer.subspan(received * kServerLogRecordSize,
                                                         (room - received) * kServerLogRecordSize);
    length = 0;
    const bool ok = exchange.request(first ? "LAST" : "PRE", space, length);
    if (exchange.stopRequested()) return stopped();
    if (!ok) {
      exchange.progress(PROGRESS_HIDE, 0);
      return kServerLogFailed;
    }
    const auto records = static_cast<std::uint32_t>(std::min<std::size_t>(length, space.size()) / kServerLogRecordSize);
    if (records == 0) break;
    received += records;
    count = received;
    // Example: with 100 wanted and full pages of 30, the fourth page brings received to 120 and
    // the loop ends; count is then cut back to 100.
    if (records < kFullPage) break;
    exchange.progress(PROGRESS_POS, static_cast<int>(std::min(received, wanted)));
    if (received >= room || received >= wanted) break;
  }
  count = std::min(count, wanted);
  exchange.progress(PROGRESS_HIDE, 0);
  return kServerLogDownloaded;
}

}  // namespace tavix::sysdlg
