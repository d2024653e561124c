#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "net/server_log_records.h"

// Feeds arbitrary bytes to the server-log readers as a COUNT reply and as a page of records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavix::net;
  (void)ReadLogCount(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::span<const std::uint8_t> page(data, size);
  for (std::size_t i = 0; i < size / kServerLogRecordSize; ++i) {
    const ServerLogRecord record = LogRecordAt(page, i);
    if (record.userName.size() > 16) __builtin_trap();
    if (LogTimeText(record).size() > 31) __builtin_trap();
  }
  return 0;
}
