#pragma once

#include "net/cgi_exchange.h"
#include "platform/types.h"

// Sends one device request to the session's device (the settings' address and web
// port, "Host:" the PC's own address) as SendCgiRequest does, and keeps what it
// learnt: a login that looked the device's host name up stores the typed name and the
// address it found, and a 200 answer takes over a pending address or port. 1 when the
// device answered 200, else 0.
int TesselSendCommand(BYTE command, const char* target, int targetLength, const void* body, DWORD bodyLength,
                      CgiStatusRecord* status, int statusSize, void* reply, DWORD replyCapacity, DWORD* replyLength,
                      WORD sendTimeout, WORD receiveTimeout, WORD flag);
