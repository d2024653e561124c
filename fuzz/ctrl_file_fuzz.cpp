/*
 * Parses the whole image into one device table, then traps unless each record's name stays under
 * the name size and each key's byte count and owner agree with its record.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/message_box.h"
#include "ptz/ctrl_file.h"

using tavix::ptz::CtrlFileDevices;
using tavix::ptz::ParseCtrlFileImage;
using tavix::ptz::kCtrlDeviceNameSize;

// Feeds arbitrary bytes to the CtrlFile.ini reader as a whole file image.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Set once per process, so the reader's warnings go to an empty sink rather than a box.
  static const bool quiet = [] {
    tavix::platform::setMessageBoxSink([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  CtrlFileDevices devices;
  ParseCtrlFileImage(std::string_view(reinterpret_cast<const char*>(data), size), devices);
  for (DWORD i = 0; i < devices.count; ++i) {
    const CtrlFileDeviceRecord& record = devices.records[i];
    if (record.deviceName().size() >= kCtrlDeviceNameSize) __builtin_trap();
    for (const CtrlFileCommand& command : record.keys) {
      if (command.bytes.size() != command.count) __builtin_trap();
      if (!command.empty() && command.owner != &record) __builtin_trap();
    }
  }
  return 0;
}
