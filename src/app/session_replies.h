#pragma once

#include <string_view>

#include "net/login_replies.h"

struct KernelObject;

// The R.E.T.R. gate for the device in `app`.
RetrGate RetrGateOf(const KernelObject& app);

// Takes the login reply: the session identifier into g_szSessionID, and the firmware
// version, product code, MAC address text and host name into `app`. Absent items leave
// their fields as they were. Returns whether a usable session identifier was stored.
bool TakeLoginReply(std::string_view reply, KernelObject& app);

// The identity items of the device-information reply that the login worker keeps:
// life time, video standard, user level and the three component versions.
void TakeDeviceInfoIdentity(std::string_view reply, KernelObject& app);

// The whole device-information reply as a session takes it, in the device's order:
// life time, multi-channel flag, linked device or masters, R.E.T.R., video standard,
// user level, versions, PTZ slaves. The peripherals go to `app.C_ControlD`, whose
// 30 rows bound every count the reply gives.
void TakeDeviceInfoReply(std::string_view reply, const RetrGate& gate, KernelObject& app);
