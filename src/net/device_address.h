#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// The device every request goes to: the address text (a dotted address, or a host name
// until the login has looked it up), the web port, and the host name the user typed.
// The values live in the settings object; these accessors are the one place the
// transport reaches them.
std::string DeviceServerName();
void SetDeviceServerName(std::string_view name);
WORD DeviceWebPort();
void SetDeviceWebPort(WORD port);
std::string DeviceTypedName();
void SetDeviceTypedName(std::string_view name);
