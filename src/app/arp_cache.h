#pragma once

// Starts the system command that empties the neighbour (ARP) cache, without waiting for
// it; 1 when it could be started, else 0.
int ClearArpCache();
