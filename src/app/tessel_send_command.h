#pragma once

#include <string>

#include "net/cgi_exchange.h"
#include "platform/types.h"

// Sends one device request to the session's device (the settings' address and web
// port, "Host:" the PC's own address) as SendCgiRequest does, and keeps what it
// learnt: a login that looked the device's host name up stores the typed name and the
// address it found, and a 200 answer takes over a pending address or port. 1 when the
// device answered 200, else 0.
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

}  // namespace tavix::app
