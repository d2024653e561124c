/*
 * Defines both process-wide IP-type bytes, starting at 0 (static).
 */
#include "sysdlg/pages/network/ip_type.h"

BYTE g_bCurrentIpType = 0;
BYTE g_bIpType = 0;
