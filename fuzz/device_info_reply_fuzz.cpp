#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/kernel_object.h"
#include "mainwnd/device_info_reply.h"
#include "ptz/ptz_slave_list.h"

using tavix::mainwnd::ApplyDeviceInfoReply;
using tavix::mainwnd::DeviceInfoContext;
using tavix::mainwnd::DeviceInfoReply;
using tavix::mainwnd::ParseDeviceInfoReply;

namespace {

constexpr const char* kModels[] = {"K41R", "K43R", "K45R", "K47R", "P20T", "H61N", "H63N", "H65N"};
constexpr const char* kFirmwares[] = {"1003", "1035", "1046", "1078"};

}  // namespace

// Feeds arbitrary bytes to the main window's device-information reading: the first byte
// picks the model, firmware, capability and multi-channel flag, the rest is the reply,
// parsed and written into the shared state.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto app = std::make_unique<KernelObject>();
  if (size == 0) return 0;
  const std::uint8_t knobs = data[0];
  const DeviceInfoContext context{kModels[knobs & 7], kFirmwares[(knobs >> 3) & 3], (knobs & 0x20) ? 0xFFFFFFFFu : 0u,
                                  static_cast<BYTE>((knobs >> 6) & 1)};
  const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
  const DeviceInfoReply parsed = ParseDeviceInfoReply(reply, context);
  // Masters (or the linked device) and slaves, each count bounded by the list's rows; the
  // list itself keeps no more than its rows.
  if (parsed.peripherals.size() > 2 * static_cast<std::size_t>(CPtzSlaveList::kMaxEntries) + 1) __builtin_trap();
  app->C_ControlD.Reset();
  ApplyDeviceInfoReply(parsed, *app);
  if (app->C_ControlD.Count() > CPtzSlaveList::kMaxEntries) __builtin_trap();
  return 0;
}
