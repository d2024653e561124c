/*
 * Empties the system's neighbour cache by starting a separate process, without waiting for it.
 */
#include "app/arp_cache.h"

#include "platform/process.h"

int ClearArpCache() {
  return tavix::platform::startProcess("/sbin/ip", {"neigh", "flush", "all"}) ? 1 : 0;
}
