#include <cstddef>
#include <cstdint>
#include <span>

#include "login/ip_record_file.h"

using tavix::login::DecodeIPRecords;
using tavix::login::EncodeIPRecord;
using tavix::login::IPRecordLoad;
using tavix::login::kIPRecordSize;
using tavix::login::kIPRecordTextSize;

// Feeds arbitrary bytes to the address book's reader as IPRecord.dat; each entry it
// takes must survive being written back and read again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const IPRecordLoad load = DecodeIPRecords(std::span(reinterpret_cast<const std::byte*>(data), size));
  if (load.entries.size() > size / kIPRecordSize) __builtin_trap();
  for (const auto& entry : load.entries) {
    for (const auto* text : {&entry.user, &entry.address, &entry.comment}) {
      if (text->size() > kIPRecordTextSize) __builtin_trap();
    }
    const auto bytes = EncodeIPRecord(entry);
    const IPRecordLoad again = DecodeIPRecords(bytes);
    if (again.entries.size() != 1 || again.damaged) __builtin_trap();
  }
  return 0;
}
