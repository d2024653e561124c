#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mainwnd/color_values.h"

using tavix::mainwnd::ColorFamily;
using tavix::mainwnd::ColorValues;
using tavix::mainwnd::DeviceColorValues;
using tavix::mainwnd::DialogColorValues;
using tavix::mainwnd::ParseGetColorReply;
using tavix::mainwnd::TypedColorValue;

// Feeds arbitrary bytes to the colour dialog's readers: the "/GetColor.cgi" reply, the
// values it gives through both families, and the typed number fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto device = ParseGetColorReply(text)) {
    for (const ColorFamily family : {ColorFamily::Shifted, ColorFamily::Plain, ColorFamily::None}) {
      (void)DeviceColorValues(family, DialogColorValues(family, *device));
    }
  }
  if (const auto typed = TypedColorValue(text); typed && (*typed < 0 || *typed > 255)) __builtin_trap();
  return 0;
}
