/*
 * Small helpers for reply texts and byte buffers: extracting a key's value, masking a text,
 * searching for bytes and byte patterns, and checking a socket version. Each works only inside the
 * view or span it is given and keeps no state between calls. GetStreamError only reads
 * g_dwStreamError.
 */
#include "app/startup_utilities.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/session_globals.h"

namespace {

// Socket interface versions, as (major, minor), that requests may name.
constexpr std::array<unsigned, 2> kLowestSocketVersion{1, 0};
constexpr std::array<unsigned, 2> kHighestSocketVersion{2, 2};

constexpr std::string_view kOnlineUserText = "online-user-num";

constexpr std::array<BYTE, 4> kEndMarkerRun{0xFF, 0xD9, 0xFF, 0xFF};

}  // namespace

DWORD GetStreamError() { return g_dwStreamError.load(); }

int ExtractKeyValue(std::string_view text, std::span<char> output, std::string_view key, char end) {
  if (output.empty()) return -1;
  output[0] = '\0';
  const std::size_t found = text.find(key);
  if (found == std::string_view::npos) return -1;
  std::size_t pos = found + key.size();
  std::size_t written = 0;
  // Example: with text "a=12;", key "a=" and end ';', the loop copies '1' and then '2' and stops
  // with pos on ';', so it returns 4 and output holds "12".
  do {
    if (pos >= text.size()) {
      output[written] = '\0';
      return -1;
    }
    // One byte of output is always kept for the terminator, so an output of size 3 holds at most
    // two value characters.
    if (written + 1 >= output.size()) {
      output[written] = '\0';
      return -1;
    }
    output[written++] = text[pos++];
  } while (pos >= text.size() || text[pos] != end);
  output[written] = '\0';
  return static_cast<int>(pos);
}

void MaskOnlineUserText(std::span<char> buffer, std::size_t length) {
  length = std::min(length, buffer.size());
  const std::size_t textLength = strnlen(buffer.data(), length);
  // Only a buffer longer than 16 bytes whose text ends within its first 16 bytes is rewritten.
  if (textLength >= 16 || length <= 16) return;
  std::size_t matched = 0;
  // Matching is greedy. Each byte equal to the next wanted character is kept and advances the
  // match, and every other byte becomes '0'. Once all 15 characters have matched, the bytes after
  // them are left as they are.
  for (std::size_t i = 0; i < length && matched < kOnlineUserText.size(); ++i) {
    if (buffer[i] == kOnlineUserText[matched]) {
      ++matched;
    } else {
      buffer[i] = '0';
    }
  }
}

std::size_t FindFirstFF(std::span<const BYTE> bytes) {
  return static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), BYTE{0xFF}) - bytes.begin());
}

std::size_t FindStringInBuffer(std::span<const BYTE> bytes, std::span<const BYTE> pattern) {
  if (bytes.size() < pattern.size()) return 0;
  const std::size_t lastStart = bytes.size() - pattern.size();
  // Starts run from 0 up to lastStart - 1. A pattern exactly as long as the buffer gives lastStart
  // 0, so it is never tried.
  for (std::size_t i = 0; i < lastStart; ++i) {
    if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + i)) return i;
  }
  return 0;
}

BOOL StartSockets(unsigned major, unsigned minor) {
  // POSIX sockets need no start-up; the check keeps the version contract of the
  // request: the interface answers with the lower of the request and its highest
  // version, and a request below its lowest version fails.
  const std::array<unsigned, 2> asked{major & 0xFF, minor & 0xFF};
  // The arrays compare lexicographically. (0, 9) is below (1, 0) and fails. (2, 3) is lowered to
  // (2, 2), no longer equals the request and gives 0. (1, 1) is offered as asked and gives 1.
  if (asked < kLowestSocketVersion) return 0;
  const std::array<unsigned, 2> offered = std::min(asked, kHighestSocketVersion);
  return offered == asked ? 1 : 0;
}

std::size_t FindEndMarkerRun(std::span<const BYTE> bytes) {
  const auto it = std::search(bytes.begin(), bytes.end(), kEndMarkerRun.begin(), kEndMarkerRun.end());
  // One is added so that 0 can mean none: a run at index 5 returns 6.
  return it == bytes.end() ? 0 : static_cast<std::size_t>(it - bytes.begin()) + 1;
}
