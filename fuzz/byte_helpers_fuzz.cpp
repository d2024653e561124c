#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "net/byte_helpers.h"

namespace {

constexpr std::uint8_t kGuard = 0x5A;

void checkGuard(const std::vector<BYTE>& buffer, std::size_t used) {
  for (std::size_t i = used; i < buffer.size(); ++i)
    if (buffer[i] != kGuard) std::abort();
}

}  // namespace

// Feeds any text to the readers of addresses the device and the user type: hex bytes
// ("00-E0-A1"), dotted numbers ("192.168.1.10") and a MAC address of twelve digits. The
// first byte picks the output size, the second the separator; no reader may write
// beyond its output.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t outSize = data[0] % 17;
  const char separator = static_cast<char>(data[1]);
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  std::vector<BYTE> out(outSize + 8, kGuard);
  HexStringToBytes(text, std::span<BYTE>(out.data(), outSize), separator);
  checkGuard(out, outSize);

  std::fill(out.begin(), out.end(), kGuard);
  SplitStringToBytes(text, std::span<BYTE>(out.data(), outSize), std::string(1, separator) + ".:");
  checkGuard(out, outSize);

  std::vector<BYTE> mac(6 + 8, kGuard);
  ParseMacAddress(text, mac.data());
  checkGuard(mac, 6);
  return 0;
}
