#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/cgi_exchange.h"
#include "platform/types.h"
#include "settings/ini_settings.h"

// Sends one device request to the session's device (the settings' address and web
// port, "Host:" the PC's own address) as SendCgiRequest does, and keeps what it
// learnt: a login that looked the device's host name up connects the rest of the login
// by the address it found, and a 200 answer takes over a pending address or port (the
// device's new address then replaces a name kept for the re-login and the save). 1 when
// the device answered 200, else 0.
// A connection that times out also puts "Create connection is time out" on the main
// window's status line.
int TesselSendCommand(BYTE command, const char* target, int targetLength, const void* body, DWORD bodyLength,
                      CgiStatusRecord* status, int statusSize, void* reply, DWORD replyCapacity, DWORD* replyLength,
                      WORD sendTimeout, WORD receiveTimeout, WORD flag);

namespace tavix::app {

inline constexpr char kConnectTimeoutText[] = "Create connection is time out";

// Why the calling thread's last TesselSendCommand failed, as a text for the diagnostic
// log ("connection time-out", "status 202", ...); never a part of the request.
std::string LastSendFailureText();

// Whether the calling thread's last TesselSendCommand found no address to connect to: a name
// that could not be looked up (or a text the address rule refuses).
bool LastSendFoundNoAddress();

// Where the calling thread's last TesselSendCommand found its name to lead when that is an address
// no device can be reached at (0.0.0.0/8, 224.0.0.0 and above; host byte order); none otherwise.
std::optional<std::uint32_t> LastSendUnreachableAddress();

// Settles the calling thread's last login request once its caller knows whether the device
// accepted it. An accepted login makes its device the one every later request, re-login and
// save goes to: the host name it was sent to is kept (to be looked up again by the re-login
// and saved as typed), and a login by number forgets a name kept before. A refused one keeps
// nothing: a name it looked up is put back where the address it found stood. Nothing is
// changed when a device's new address was taken with the login's answer.
void SettleLoginAddress(CIniSettings& settings, bool accepted);

// After a set-up or re-login attempt that failed behind an accepted login: requests go by the host
// name that login kept again, so the next attempt looks it up afresh (the address the failed one
// found may belong to another device by then). A login by number, or a device's new address taken
// since, keeps no name and changes nothing.
void ReturnToKeptServerName(CIniSettings& settings);

}  // namespace tavix::app
