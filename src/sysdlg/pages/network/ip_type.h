#pragma once

#include "platform/types.h"

// The IP type chosen on the Network page (0 static, 1 PPPoE, 2 DHCP): set from "IP" when the page
// loads and by its radio buttons; the DDNS page reads it each time it is shown. Both live for the
// process and keep the last choice after the sheet is closed.
extern BYTE g_bCurrentIpType;
extern BYTE g_bIpType;
