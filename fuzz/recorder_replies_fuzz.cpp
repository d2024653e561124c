/*
 * Each case checks a parsed result against bounds that follow from the body alone: counts no
 * larger than the bytes could hold, lookups that agree with the list they index, and field values
 * inside their integer ranges.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/dvr_date_settings.h"
#include "net/dvr_hdd_reply.h"
#include "net/dvr_record_settings.h"
#include "net/search_list_reply.h"

// Feeds arbitrary bytes to the recorder's reply readers: the first byte picks the disk
// list (0), a search-list page (1), the date reply (2) or the record-setting reply (3).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      if (auto reply = tavix::net::ParseDvrHddReply(body)) {
        auto list = tavix::net::HddList(*reply);
        if (list.size() > 256) __builtin_trap();
        for (std::size_t i = 0; i < list.size(); ++i) {
          // The index lookup must name the same disk as the list entry at that position, for every
          // position.
          if (tavix::net::HddOfIndex(*reply, static_cast<int>(i)) != list[i].disk) __builtin_trap();
        }
      } else if (body.size() >= tavix::net::kDvrHddReplySize) {
        __builtin_trap();
      }
      break;
    case 1:
      if (auto page = tavix::net::ParseSearchListPage(body)) {
        // Each record needs 16 bytes after a 4-byte lead, so a 36-byte body holds at most 2
        // records (4 + 32 fits, 4 + 48 does not).
        if (page->size() > tavix::net::kSearchPageMaxRecords || 4 + 16 * page->size() > body.size()) __builtin_trap();
        for (std::size_t i = 0; i < page->size(); ++i) {
          // Record numbers passed here are one-based.
          auto cells = tavix::net::RecordCellsOf((*page)[i], static_cast<int>(i) + 1);
          if (cells.time.size() > 32) __builtin_trap();
        }
      }
      break;
    case 2: {
      tavix::net::DvrDateValues values{};
      tavix::net::ParseDvrDateReply(body, values);
      for (std::size_t f = 0; f < values.size(); ++f) {
        // Fields up to kDateSecond may hold 16-bit values; later fields only 8-bit ones.
        if (values[f] < 0 || values[f] > (f <= tavix::net::kDateSecond ? 0xFFFF : 0xFF)) __builtin_trap();
      }
      break;
    }
    default: {
      tavix::net::DvrRecordValues values{};
      tavix::net::ParseDvrRecordReply(body, values);
      for (int v : values) {
        if (v < 0 || v > 0xFF) __builtin_trap();
      }
      (void)tavix::net::IpsChoices(8, values[tavix::net::kRecVideoType], values[tavix::net::kRecMode]);
      break;
    }
  }
  return 0;
}
