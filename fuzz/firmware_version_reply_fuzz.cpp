#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/firmware_requests.h"

using tavix::net::FirmwareVersionReplyText;

// Feeds arbitrary bytes to the upgrade window's reading of the "/GetVersion.cgi" reply;
// the first two bytes are the length the transport reported.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t length = static_cast<std::size_t>(data[0]) << 8 | data[1];
  const std::string_view reply(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string text = FirmwareVersionReplyText(reply, length);
  if (text.size() > reply.size() || text.size() > length || text.find('\0') != std::string::npos) __builtin_trap();
  return 0;
}
