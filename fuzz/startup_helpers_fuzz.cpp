/*
 * Hands views of the same input to each helper. A 0x5A guard byte sits just past every buffer a
 * helper writes into, and the target aborts when a guard changes or a returned position lies past
 * the input.
 */
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/device_info_block.h"
#include "app/search_datagram.h"
#include "app/startup_utilities.h"
#include "stream/firmware_header.h"
#include "stream/pes_time_stamp.h"

using tavix::stream::CheckFirmwareHeader;
using tavix::stream::ReadPesTimeStamp;

// Feeds any bytes, as device replies, packets and file heads, to the helpers that scan
// them, and checks that none writes past the buffer it was given.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const BYTE> bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Output capacity runs from 0 to 23, taken from the first byte; the key is searched in the
  // remaining bytes.
  const std::size_t outputSize = size == 0 ? 0 : data[0] % 24;
  std::vector<char> output(outputSize + 1, '\x5A');
  const int end = ExtractKeyValue(text.substr(size > 0 ? 1 : 0), std::span<char>(output.data(), outputSize),
                                  "Session-ID=", ';');
  if (output[outputSize] != '\x5A') std::abort();
  // A non-negative end must be a position inside the input.
  if (end >= 0 && static_cast<std::size_t>(end) >= size) std::abort();

  std::vector<char> masked(text.begin(), text.end());
  masked.push_back('\x5A');
  // The limit given is 100 more than the span holds; the guard shows whether writes stay inside
  // the span.
  MaskOnlineUserText(std::span<char>(masked.data(), size), size + 100);
  if (masked[size] != '\x5A') std::abort();

  const std::size_t split = size / 3;
  // The first third is sought in the rest; positions up to size are accepted.
  if (FindStringInBuffer(bytes.subspan(split), bytes.first(split)) > size) std::abort();
  if (FindEndMarkerRun(bytes) > size) std::abort();
  if (FindFirstFF(bytes) > size) std::abort();

  ReadPesTimeStamp(bytes);
  DWORD headerLength = 0;
  // A zero result must come with a header length of at most 100.
  if (CheckFirmwareHeader(bytes, "1000", headerLength) == 0 && headerLength > 100) std::abort();
  // Only a datagram of exactly kSearchDatagramSize bytes may be accepted.
  if (ParseSearchAnswer(bytes) && size != kSearchDatagramSize) std::abort();
  DeviceInfoBlock block;
  // No result is checked here; only a memory error would show.
  UnpackDeviceInfo(bytes, block);
  return 0;
}
