#include "net/device_address.h"

#include <atomic>

#include "platform/shared_text.h"

namespace {

struct DeviceAddress {
  tavix::platform::SharedText serverName{"192.168.1.10"};
  std::atomic<WORD> webPort{80};
  tavix::platform::SharedText typedName;
};

DeviceAddress& address() {
  static DeviceAddress a;
  return a;
}

}  // namespace

std::string DeviceServerName() { return address().serverName.get(); }
void SetDeviceServerName(std::string_view name) { address().serverName.set(name); }
WORD DeviceWebPort() { return address().webPort.load(); }
void SetDeviceWebPort(WORD port) { address().webPort.store(port); }
std::string DeviceTypedName() { return address().typedName.get(); }
void SetDeviceTypedName(std::string_view name) { address().typedName.set(name); }
