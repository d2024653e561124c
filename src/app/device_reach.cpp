/*
 * Fills the network probes' arguments from the shared settings, the discovery settings and the
 * PC's own address.
 */
#include "app/device_reach.h"

#include "app/kernel_object.h"
#include "app/session_globals.h"

int DectectSocketConnection() {
  if (!g_lpApp) return 0;
  const CIniSettings& settings = g_lpApp->CSettingINI;
  return DectectSocketConnection(settings.m_strServerName.get(), settings.m_wWebPort.load());
}

int SendBroadCast(DiscoveryPacket packet) {
  return tavix::net::SendDiscoveryRequest(CurrentDiscoverySettings(), LocalIpAddress.get(), packet);
}
