#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

struct KernelObject;
class CPtzSlaveList;

// What decides whether the device-information reply's "RETR" item is honoured: on a
// recorder with newer firmware only when its capability mask allows it.
struct RetrGate {
  bool needsCapability = false;
  bool capable = false;
};

// The gate for the device in `app`: a recorder (K41R, K43R, K45R) with firmware not
// older than "1035" honours "RETR" only with capability bit 0x1.
RetrGate RetrGateOf(const KernelObject& app);

// The usable session identifier of a login reply ("Session-ID=", at most 63
// characters kept), or an empty text when the item is missing or unusable.
std::string LoginReplySessionId(std::string_view reply);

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

// The peripheral items alone (LINKDEVICE, MASTERNUM/MID/MTYPE, RETR, SLAVENUM/SID/
// STYPE/SPROTOCOL), added to `list`; `multiChannel` chooses the slaves' kind.
void AddReplyPeripherals(std::string_view reply, const RetrGate& gate, bool multiChannel, CPtzSlaveList& list);
