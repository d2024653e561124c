#pragma once

#include "net/detect_socket_connection.h"
#include "net/discovery_exchange.h"

// DectectSocketConnection on the settings' device address and web port; 0 without a
// shared state.
int DectectSocketConnection();

// Sends one search request from the PC's own address (LocalIpAddress) to the search
// destination; a failure shows "SendBroadCast is wrong". Returns 1.
int SendBroadCast(DiscoveryPacket packet);
