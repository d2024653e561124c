#pragma once

#include <string_view>

#include "platform/types.h"

// 1 when a TCP connection to the device's address (dotted, or a host name to look up)
// and web port could be opened; the connection is closed at once and nothing is sent.
int DectectSocketConnection(std::string_view server, WORD port);
